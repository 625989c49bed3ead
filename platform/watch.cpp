#include "platform/watch.h"

#include <pthread.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <map>
#include <set>

namespace pc {
namespace {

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

// A child shares the parent's event queue: reading it would take the
// parent's events. It starts afresh.
void forget_after_fork() {
    Watches& w = watches();
    if (w.fd >= 0) ::close(w.fd);
    w = Watches{};
    ++w.count;
}

int queue() {
    Watches& w = watches();
    if (w.fd == -2) {
        static const bool hooked = ::pthread_atfork(nullptr, nullptr, &forget_after_fork) == 0;
        w.fd = hooked ? ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC) : -1;
    }
    return w.fd;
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
    if (w.fd < 0 || w.dirs.empty()) return w.count;
    alignas(inotify_event) char buf[4096];
    bool changed = false;
    for (;;) {
        const ssize_t n = ::read(w.fd, buf, sizeof buf);
        if (n <= 0) {
            // Anything but an empty queue: trust nothing.
            if (n < 0 && errno != EAGAIN && errno != EINTR) w.failed = true;
            if (n < 0 && errno == EINTR) continue;
            break;
        }
        changed = true;
        for (ssize_t i = 0; i < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buf + i);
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
    if (changed || w.failed) ++w.count;
    return w.count;
}

std::string current_folder() {
    char buf[PATH_MAX];
    return ::getcwd(buf, sizeof buf) != nullptr ? std::string(buf) : std::string();
}

}  // namespace pc
