// A virtual X server of the test's own: Xvfb takes the first display
// number no other server holds (its lock files make that safe when several
// suites start servers at once) and says which. Gone with the object, and
// with the test program if that dies first.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace prueba {

class ServidorX {
public:
    explicit ServidorX(const char* pantalla = "1280x1024x24") {
        const std::string exe = busca("Xvfb");
        if (exe.empty()) {
            por_que_ = "Xvfb is not installed (scripts/deps.sh)";
            return;
        }
        int tubo[2];
        if (::pipe(tubo) != 0) {
            por_que_ = "no pipe for Xvfb";
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            // Quiet, and nothing of the test runner's output held open.
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            const int nada = ::open("/dev/null", O_RDWR);
            ::dup2(nada, 0);
            ::dup2(nada, 1);
            ::dup2(nada, 2);
            ::close(tubo[0]);
            const std::string fd = std::to_string(tubo[1]);
            ::execl(exe.c_str(), exe.c_str(), "-displayfd", fd.c_str(), "-screen", "0", pantalla, "-nolisten", "tcp",
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(tubo[1]);
        // The number comes once the server takes connections.
        std::string numero;
        pollfd p{tubo[0], POLLIN, 0};
        while (pid_ > 0 && ::poll(&p, 1, 20000) == 1) {
            char c;
            if (::read(tubo[0], &c, 1) != 1 || c == '\n') break;
            numero += c;
        }
        ::close(tubo[0]);
        if (pid_ > 0 && !numero.empty()) display_ = ":" + numero;
        else por_que_ = "Xvfb did not start";
    }
    ~ServidorX() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    ServidorX(const ServidorX&) = delete;
    ServidorX& operator=(const ServidorX&) = delete;

    // ":N", or empty (por_que() says why).
    const std::string& display() const { return display_; }
    const std::string& por_que() const { return por_que_; }

private:
    static std::string busca(const char* programa) {
        const char* path = std::getenv("PATH");
        std::string todo = path ? path : "/usr/bin:/bin";
        for (size_t i = 0; i <= todo.size();) {
            const size_t fin = std::min(todo.find(':', i), todo.size());
            const std::string ruta = todo.substr(i, fin - i) + "/" + programa;
            if (fin > i && ::access(ruta.c_str(), X_OK) == 0) return ruta;
            i = fin + 1;
        }
        return {};
    }

    pid_t pid_ = -1;
    std::string display_;
    std::string por_que_;
};

}  // namespace prueba
