#include "run_program.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/display.h"
#include "support/golden.h"

namespace fs = std::filesystem;

namespace e2e {

namespace {

std::vector<std::string> environment(const std::map<std::string, std::string>& extra)
{
    std::map<std::string, std::string> vars;
    for (char** e = environ; *e != nullptr; ++e) {
        std::string kv = *e;
        size_t eq = kv.find('=');
        if (eq == std::string::npos)
            continue;
        std::string k = kv.substr(0, eq);
        // Only our own settings reach the program: nothing leaks in from
        // the shell that runs the tests.
        if (k.rfind("PIC_", 0) == 0)
            continue;
        vars[k] = kv.substr(eq + 1);
    }
    vars["PIC_DISPLAY"] = "none";
    for (const auto& [k, v] : extra)
        vars[k] = v;
    std::vector<std::string> out;
    for (const auto& [k, v] : vars)
        out.push_back(k + "=" + v);
    return out;
}

}  // namespace

Result run(const std::string& exe, const std::vector<std::string>& args, const std::string& cwd,
           const std::string& input, const std::map<std::string, std::string>& env)
{
    const std::string in_path = cwd + "/.stdin";
    const std::string out_path = cwd + "/.stdout";
    const std::string err_path = cwd + "/.stderr";
    write_file(in_path, input);

    std::vector<std::string> envs = environment(env);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(exe.c_str()));
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& e : envs)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    Result r;
    pid_t pid = fork();
    if (pid == 0) {
        int in = ::open(in_path.c_str(), O_RDONLY);
        int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0 || chdir(cwd.c_str()) != 0)
            _exit(126);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        execve(exe.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    if (pid < 0)
        return r;
    int st = 0;
    while (waitpid(pid, &st, 0) < 0) {
    }
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    r.out = read_file(out_path);
    r.err = read_file(err_path);
    for (const auto& p : {in_path, out_path, err_path})
        fs::remove(p);
    return r;
}

TempDir::TempDir(const std::string& name)
{
    // ctest runs the tests of this binary as parallel processes.
    static int serie = 0;
    path_ = std::string(PIC_BINARY_DIR) + "/e2e_work/" + name + "." + std::to_string(getpid()) + "." +
            std::to_string(++serie);
    fs::remove_all(path_);
    fs::create_directories(path_);
}

TempDir::~TempDir()
{
    std::error_code ec;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

std::string read_file(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

void write_file(const std::string& path, const std::string& data)
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(data.data(), static_cast<std::streamsize>(data.size()));
}

bool exists(const std::string& path)
{
    return fs::exists(path);
}

std::string compare_golden(const std::string& actual_png, const std::string& name)
{
    pc::Frame actual;
    if (!pc::read_png(actual_png, &actual))
        return "no snapshot at " + actual_png;
    return golden_test::compare(actual, fs::path(PIC_SOURCE_DIR) / "tests" / "e2e" / "golden" / name);
}

}  // namespace e2e
