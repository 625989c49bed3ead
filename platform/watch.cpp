#include "platform/watch.h"

#if defined(__linux__) && !defined(__EMSCRIPTEN__)

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <set>

namespace pc {
namespace {

// Set by the kernel's signal that the queue has events.
volatile sig_atomic_t g_events = 0;

void on_events(int) { g_events = 1; }

struct Watches {
    int fd = -2;   // -2 not made yet, -1 not to be had
    bool failed = false;
    uint64_t count = 0;
    std::map<int, std::string> by_wd;
    std::set<std::string> dirs;
};

Watches& watches() {
    static Watches w;
    return w;
}

// A child shares the parent's event queue, and the signals go to the
// parent: it starts afresh, counting on from where the parent was.
void forget_after_fork() {
    Watches& w = watches();
    if (w.fd >= 0) ::close(w.fd);
    const uint64_t count = w.count;
    w = Watches{};
    w.count = count + 1;
}

// The queue, reading without blocking and signalling this process when it
// has events; -1 when there is none to be had.
int queue() {
    Watches& w = watches();
    if (w.fd != -2) return w.fd;
    w.fd = -1;
    static const bool hooked = ::pthread_atfork(nullptr, nullptr, &forget_after_fork) == 0;
    struct sigaction sa {};
    sa.sa_handler = &on_events;
    sa.sa_flags = SA_RESTART;
    sigemptyset(&sa.sa_mask);
    struct sigaction old {};
    // Another handler of the signal stays: nothing is watched then.
    if (!hooked || ::sigaction(SIGIO, nullptr, &old) != 0 ||
        (old.sa_handler != SIG_DFL && old.sa_handler != SIG_IGN && old.sa_handler != &on_events) ||
        ::sigaction(SIGIO, &sa, nullptr) != 0)
        return -1;
    const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0) return -1;
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETOWN, ::getpid()) != 0 || ::fcntl(fd, F_SETFL, flags | O_ASYNC) != 0) {
        ::close(fd);
        return -1;
    }
    w.fd = fd;
    return fd;
}

// Takes every event waiting; false when the queue failed.
bool drain(Watches& w) {
    alignas(inotify_event) char buf[4096];
    for (;;) {
        const ssize_t n = ::read(w.fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno == EAGAIN;
        if (n == 0) return true;
        for (ssize_t i = 0; i < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buf + i);
            if (e->mask & IN_Q_OVERFLOW) ++w.count;
            if (e->mask & IN_IGNORED) {
                // The folder went away: it is watched anew when looked at.
                auto it = w.by_wd.find(e->wd);
                if (it != w.by_wd.end()) {
                    w.dirs.erase(it->second);
                    w.by_wd.erase(it);
                }
            }
            i += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        }
    }
}

}  // namespace

bool watch_folder(const std::string& dir) {
    Watches& w = watches();
    if (w.dirs.count(dir) != 0) return true;
    const int fd = queue();
    const int wd = fd < 0 ? -1
                          : ::inotify_add_watch(fd, dir.c_str(),
                                                IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MODIFY |
                                                    IN_CLOSE_WRITE | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF |
                                                    IN_ONLYDIR);
    if (wd < 0) {
        // A folder that is not there holds nothing to keep; anything else
        // leaves changes unseen.
        if (fd < 0 || (errno != ENOENT && errno != ENOTDIR)) w.failed = true;
        return false;
    }
    w.by_wd[wd] = dir;
    w.dirs.insert(dir);
    return true;
}

uint64_t folder_changes() {
    Watches& w = watches();
    if (w.failed) return ++w.count;
    if (w.fd < 0 || g_events == 0) return w.count;
    // Cleared before the read: an event from then on signals again.
    g_events = 0;
    if (!drain(w)) w.failed = true;
    return ++w.count;
}

void folders_moved() { ++watches().count; }

}  // namespace pc

#else

// No watches to be had: nothing is kept.
namespace pc {
namespace {
uint64_t g_count = 0;
}
bool watch_folder(const std::string&) { return false; }
uint64_t folder_changes() { return ++g_count; }
void folders_moved() { ++g_count; }
}  // namespace pc

#endif
