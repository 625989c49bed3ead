// What a program leaves on the disk when it is ended from outside: a tiny
// program of ours, run as a process of its own, caught while it replaces a
// file and holds a scratch folder, then signalled or killed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "platform/dos.h"
#include "tests/support/ficheros.h"
#include "tests/support/maquina.h"

// After dos.h, whose names the host's open flags would hide.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::set<std::string> names(const fs::path& dir) {
    std::set<std::string> n;
    for (const auto& e : fs::directory_iterator(dir)) n.insert(e.path().filename().string());
    return n;
}

// The tiny program, started in `dir` with TMPDIR `tmp`: it has a
// replacement of out.vev half written and a save file in its scratch
// folder, and waits for a key on a pipe that never gives one.
class Tiny {
public:
    Tiny(const fs::path& dir, const fs::path& tmp) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            close(in[1]);
            close(out[0]);
            if (chdir(dir.c_str()) != 0) _exit(126);
            setenv("PIC_TINY_LEFTOVERS", "1", 1);
            setenv("PIC_DISPLAY", "none", 1);
            setenv("TMPDIR", tmp.c_str(), 1);
            char self[4096];
            const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
            if (n <= 0) _exit(127);
            self[n] = '\0';
            execl(self, self, "--gtest_filter=Leftovers.TinyProgram", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        keys_ = in[1];
        // Past what the test framework prints first, to the sign it is ready.
        char c = 0;
        while (pid_ > 0 && ::read(out[0], &c, 1) == 1 && c != '\x06') {
        }
        ready_ = c == '\x06';
        close(out[0]);
    }
    ~Tiny() {
        if (pid_ > 0 && !ended_) {
            kill(pid_, SIGKILL);
            ends();
        }
        if (keys_ >= 0) close(keys_);
    }
    bool ready() const { return ready_; }
    pid_t pid() const { return pid_; }
    // Its exit status, 128 + the signal that ended it.
    int ends() {
        int st = 0;
        while (waitpid(pid_, &st, 0) < 0) {
        }
        ended_ = true;
        return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    }

private:
    pid_t pid_ = -1;
    int keys_ = -1;
    bool ready_ = false, ended_ = false;
};

// A process id nobody has any more.
pid_t gone() {
    const pid_t p = fork();
    if (p == 0) _exit(0);
    int st;
    waitpid(p, &st, 0);
    return p;
}

}  // namespace

TEST(Leftovers, TinyProgram) {
    if (std::getenv("PIC_TINY_LEFTOVERS") == nullptr) GTEST_SKIP() << "the body of the runs below";
    const int h = dos::creat_replacement("out.vev");
    const std::string half(1000, 'n');
    char save[4096];
    if (h < 0 || dos::write(h, half.data(), 1000) != 1000 || !dos::scratch_path("temp.dat", save, sizeof save)) _exit(10);
    std::ofstream(save) << "pantalla";
    if (::write(1, "\x06", 1) != 1) _exit(11);
    getch();
    _exit(12);
}

TEST(Leftovers, ASignalRemovesTheNewFileAndTheScratchFolder) {
    for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
        prueba::Carpeta dir("leftovers_signal", false);
        const fs::path tmp = dir.ruta("tmp");
        fs::create_directory(tmp);
        std::ofstream(dir.ruta("out.vev")) << "vieja";
        Tiny t(dir.ruta(), tmp);
        ASSERT_TRUE(t.ready()) << sig;
        EXPECT_EQ(names(dir.ruta()).size(), 3u) << "out.vev, tmp and the new picture";
        EXPECT_EQ(names(tmp).size(), 1u) << "the scratch folder";
        kill(t.pid(), sig);
        EXPECT_EQ(t.ends(), 128 + sig);
        EXPECT_EQ(names(dir.ruta()), (std::set<std::string>{"out.vev", "tmp"})) << sig;
        EXPECT_EQ(prueba::lee_texto(dir.ruta("out.vev")), "vieja");
        EXPECT_TRUE(fs::is_empty(tmp)) << sig;
    }
}

TEST(Leftovers, WhatAKilledRunLeavesTheNextOneRemovesAndNothingElse) {
    prueba::Carpeta dir("leftovers_kill", false);
    const fs::path tmp = dir.ruta("tmp");
    fs::create_directory(tmp);
    std::ofstream(dir.ruta("out.vev")) << "vieja";
    pid_t muerto = 0;
    std::set<std::string> left, left_tmp;
    {
        Tiny a(dir.ruta(), tmp);
        ASSERT_TRUE(a.ready());
        muerto = a.pid();
        kill(muerto, SIGKILL);
        EXPECT_EQ(a.ends(), 128 + SIGKILL);
        left = names(dir.ruta());
        left_tmp = names(tmp);
        left.erase("out.vev");
        left.erase("tmp");
        ASSERT_EQ(left.size(), 1u) << "a SIGKILL leaves the new picture";
        ASSERT_EQ(left_tmp.size(), 1u) << "and the scratch folder";
    }
    // Names like ours that are not what a run of ours left: another name,
    // a live process, a link, a folder where a file was, a file where a
    // folder was, one whose lock is held (its process may live in another
    // pid namespace).
    const std::string muerto_s = std::to_string(muerto), vivo = std::to_string(getpid());
    const std::string otro = std::to_string(gone());
    std::ofstream(dir.ruta(".pictool-x")) << "1";
    std::ofstream(dir.ruta(".pictool-" + vivo + "-abcdef")) << "2";
    fs::create_symlink("out.vev", dir.ruta(".pictool-" + muerto_s + "-enlace"));
    fs::create_directory(dir.ruta(".pictool-" + otro + "-carpet"));
    std::ofstream(dir.ruta(".pictool-" + otro + "-cerrad")) << "3";
    std::ofstream(tmp / ("pictool-" + otro + "-fichro")) << "4";
    fs::create_directory(tmp / ("pictool-" + vivo + "-abcdef"));
    const int cerrojo = open(dir.ruta(".pictool-" + otro + "-cerrad").c_str(), O_RDONLY);
    ASSERT_EQ(flock(cerrojo, LOCK_EX), 0);
    const std::set<std::string> decoys = names(dir.ruta()), decoys_tmp = names(tmp);

    Tiny b(dir.ruta(), tmp);
    ASSERT_TRUE(b.ready());
    std::set<std::string> now = names(dir.ruta()), now_tmp = names(tmp);
    // The killed run's own are gone; everything else stays.
    for (const std::string& n : decoys) EXPECT_EQ(now.count(n), left.count(n) ? 0u : 1u) << n;
    for (const std::string& n : decoys_tmp) EXPECT_EQ(now_tmp.count(n), left_tmp.count(n) ? 0u : 1u) << n;
    EXPECT_EQ(prueba::lee_texto(dir.ruta("out.vev")), "vieja");
    close(cerrojo);
}
