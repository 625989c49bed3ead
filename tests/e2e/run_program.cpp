/*
 * Runs a program as a child process and gathers its exit status and output. run() builds the
 * environment, forks, calls the optional hook that precedes the input, feeds the input through a
 * pipe, closes it, calls the second hook and waits for the end. Output and errors go to two files,
 * read back and removed once the child is reaped. One deadline, counted from just after the fork,
 * covers these steps, but a hook that blocks is not cut short by it.
 */
#include "run_program.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/display.h"
#include "tests/support/ficheros.h"
#include "tests/support/golden.h"

namespace fs = std::filesystem;

namespace e2e {

namespace {

// The map gives each name one value, and later writes win: inherited variables first, then the
// headless default, then `extra`. So an `extra` of PIC_DISPLAY=window replaces "none".
std::vector<std::string> environment(const std::map<std::string, std::string>& extra) {
    std::map<std::string, std::string> vars;
    for (char** e = environ; *e != nullptr; ++e) {
        std::string kv = *e;
        size_t eq = kv.find('=');
        if (eq == std::string::npos) continue;
        std::string k = kv.substr(0, eq);
        // Only our own settings reach the program: nothing leaks in from
        // the shell that runs the tests, but the choice of the plain code
        // (the suite runs once more with it).
        if (k.rfind("PIC_", 0) == 0 && k != "PIC_VECTORS") continue;
        vars[k] = kv.substr(eq + 1);
    }
    vars["PIC_DISPLAY"] = "none";
    for (const auto& [k, v] : extra) vars[k] = v;
    std::vector<std::string> out;
    for (const auto& [k, v] : vars) out.push_back(k + "=" + v);
    return out;
}

}   // namespace

Result run(const std::string& exe, const std::vector<std::string>& args, const std::string& cwd,
           const std::string& input, const std::map<std::string, std::string>& env, const Options& options) {
    // Beside the folder, never in it: the program may list it.
    const std::string base = cwd + ".run";
    // Files rather than pipes: the child can write any amount without blocking while the parent is
    // busy with the input or a hook.
    const std::string out_path = base + ".stdout";
    const std::string err_path = base + ".stderr";

    // envp and argv hold bare pointers into these strings, so `envs`, `args` and `exe` must stay
    // unchanged until execve.
    std::vector<std::string> envs = environment(env);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(exe.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& e : envs) envp.push_back(e.data());
    envp.push_back(nullptr);

    Result r;
    int tubo[2];
    // A failed pipe or fork returns the default status -1; failures inside the child show up as
    // 126 or 127 instead.
    if (pipe(tubo) != 0) return r;
    pid_t pid = fork();
    if (pid == 0) {
        // A test that dies takes its program with it.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // Opened before chdir, so a relative `cwd` still names the same place for both files. A
        // relative `exe` is looked up after it, from inside `cwd`.
        int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || err < 0 || chdir(cwd.c_str()) != 0) _exit(126);
        dup2(tubo[0], 0);
        close(tubo[0]);
        // If the child kept its own copy of the write end, it would never see end of file on
        // standard input.
        close(tubo[1]);
        dup2(out, 1);
        dup2(err, 2);
        execve(exe.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    close(tubo[0]);
    if (pid < 0) {
        close(tubo[1]);
        return r;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.timeout_s);
    int st = 0;
    // Polls without blocking and, past the deadline, kills and reaps the child. Once it has
    // returned true it must not be called again: the pid is gone, waitpid can no longer return it,
    // and the wait loop would never finish. Hence every caller tests `done` first.
    auto ended = [&] {
        if (waitpid(pid, &st, WNOHANG) == pid) return true;
        if (std::chrono::steady_clock::now() < deadline) return false;
        kill(pid, SIGKILL);
        while (waitpid(pid, &st, 0) < 0) {
        }
        return true;
    };
    bool done = false;
    if (options.at_prompt) {
        std::error_code ec;
        while (!(done = ended()) && fs::file_size(out_path, ec) == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (!done) options.at_prompt();
    }
    // A program that has ended (or stops reading) must not end us by SIGPIPE.
    signal(SIGPIPE, SIG_IGN);
    // With a blocking pipe, a program that does not read would hold the write past the deadline.
    // Here a full pipe gives EAGAIN, the deadline is polled, and writing resumes at `sent`.
    fcntl(tubo[1], F_SETFL, O_NONBLOCK);
    for (size_t sent = 0; !done && sent < input.size();) {
        const ssize_t n = ::write(tubo[1], input.data() + sent, input.size() - sent);
        if (n > 0) sent += static_cast<size_t>(n);
        else if (n < 0 && errno == EAGAIN && !(done = ended()))
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        else if (n <= 0 && errno != EAGAIN) break;
    }
    // This is the end of input for the program, and it comes before the `running` hook.
    close(tubo[1]);
    if (!done && options.running) options.running(pid);
    while (!done && !(done = ended())) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // An exit with 3 gives 3; a kill at the deadline (signal 9) gives 128 + 9 = 137.
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    r.out = read_file(out_path);
    r.err = read_file(err_path);
    for (const auto& p : {out_path, err_path}) fs::remove(p);
    return r;
}

std::string read_file(const std::string& path) { return prueba::lee_texto(path); }

void write_file(const std::string& path, const std::string& data) { prueba::escribe_texto(path, data); }

bool exists(const std::string& path) { return fs::exists(path); }

std::string compare_golden(const std::string& actual_png, const std::string& name) {
    pc::Frame actual;
    if (!pc::read_png(actual_png, &actual)) return "no snapshot at " + actual_png;
    return prueba::compare(actual, fs::path(PIC_SOURCE_DIR) / "tests" / "e2e" / "golden" / name);
}

}   // namespace e2e
