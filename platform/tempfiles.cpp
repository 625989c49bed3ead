#include "platform/tempfiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>

namespace pc::tempfiles {

namespace {

constexpr char kFilePrefix[] = ".pictool-";
constexpr char kFolderPrefix[] = "pictool-";

// [SECTION] what a signal handler removes

// A fixed table: the handler may read it at any moment, so a slot is
// filled before it is marked used and marked free before it is reused.
enum Kind : int { kFree = 0, kFile = 1, kFolder = 2 };
struct Slot {
    volatile sig_atomic_t kind;
    pid_t owner;   // a forked child inherits the table, not what it names
    char path[PATH_MAX];
};
constexpr int kSlots = 32;
Slot g_slots[kSlots];

bool record(Kind kind, const std::string& path) {
    if (path.size() >= PATH_MAX) return false;
    static const bool hooked = std::atexit([] { remove_all(); }) == 0;
    (void)hooked;
    for (Slot& s : g_slots) {
        if (s.kind != kFree) continue;
        std::memcpy(s.path, path.c_str(), path.size() + 1);
        s.owner = ::getpid();
        std::atomic_signal_fence(std::memory_order_seq_cst);
        s.kind = kind;
        return true;
    }
    return false;
}

void unrecord(const std::string& path) {
    for (Slot& s : g_slots)
        if (s.kind != kFree && s.owner == ::getpid() && path == s.path) s.kind = kFree;
}

// Removes every entry of a folder that is not a folder itself, through
// the system call (no allocation, so a signal handler may use it).
#ifdef __EMSCRIPTEN__
// The page has neither the raw call nor signals that end it: a listing.
void empty_folder(int dir_fd) noexcept {
    const int copia = ::dup(dir_fd);
    DIR* d = copia >= 0 ? ::fdopendir(copia) : nullptr;
    if (d == nullptr) return;
    while (dirent* e = ::readdir(d))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) ::unlinkat(dir_fd, e->d_name, 0);
    ::closedir(d);
}
#else
void empty_folder(int dir_fd) noexcept {
    alignas(8) static char buf[4096];
    for (int pass = 0; pass < 8; ++pass) {
        bool removed = false;
        ::lseek(dir_fd, 0, SEEK_SET);
        for (;;) {
            const long n = ::syscall(SYS_getdents64, dir_fd, buf, sizeof buf);
            if (n <= 0) break;
            for (long off = 0; off < n;) {
                const char* rec = buf + off;
                unsigned short len;
                std::memcpy(&len, rec + 16, sizeof len);
                const char* name = rec + 19;
                if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0 && ::unlinkat(dir_fd, name, 0) == 0)
                    removed = true;
                off += len;
            }
        }
        if (!removed) return;
    }
}
#endif

void remove_folder(const char* path) noexcept {
    const int fd = ::open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        empty_folder(fd);
        ::close(fd);
    }
    ::rmdir(path);
}

// [SECTION] leftovers of earlier runs

bool alive(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

// The process named in `name` ("PREFIXPID-XXXXXX"), or 0 when the name is
// not one of ours.
pid_t owner_in_name(const char* name, const char* prefix) {
    const size_t n = std::strlen(prefix);
    if (std::strncmp(name, prefix, n) != 0) return 0;
    const char* p = name + n;
    long pid = 0;
    int digits = 0;
    for (; *p >= '0' && *p <= '9' && digits < 10; ++p, ++digits) pid = pid * 10 + (*p - '0');
    if (digits == 0 || *p != '-' || std::strlen(p + 1) != 6 || pid <= 0 || pid > INT_MAX) return 0;
    for (const char* q = p + 1; *q; ++q)
        if (!((*q >= 'a' && *q <= 'z') || (*q >= 'A' && *q <= 'Z') || (*q >= '0' && *q <= '9'))) return 0;
    return static_cast<pid_t>(pid);
}

// Removes from `dir` the temporaries (or scratch folders) of runs that are
// gone: ours by name and user, their process gone, and nobody holding
// their lock (a process in another pid namespace may look gone).
void sweep(const std::string& dir, bool folders) {
    DIR* d = ::opendir(dir.c_str());
    if (d == nullptr) return;
    const int dfd = ::dirfd(d);
    const char* prefix = folders ? kFolderPrefix : kFilePrefix;
    while (dirent* e = ::readdir(d)) {
        const pid_t pid = owner_in_name(e->d_name, prefix);
        if (pid == 0 || pid == ::getpid() || alive(pid)) continue;
        const int flags = folders ? O_RDONLY | O_DIRECTORY : O_RDONLY | O_NONBLOCK | O_NOCTTY;
        const int fd = ::openat(dfd, e->d_name, flags | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st, now;
        const bool ours = ::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() &&
                          (folders ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode)) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
                          ::fstatat(dfd, e->d_name, &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_dev == st.st_dev &&
                          now.st_ino == st.st_ino;
        if (ours) {
            if (folders) empty_folder(fd);
            ::unlinkat(dfd, e->d_name, folders ? AT_REMOVEDIR : 0);
        }
        ::close(fd);
    }
    ::closedir(d);
}

std::string join(const std::string& dir, const std::string& name) {
    if (dir.empty() || dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

// Lock descriptors of our scratch folders.
std::map<std::string, int>& folder_locks() {
    static auto* locks = new std::map<std::string, int>();
    return *locks;
}

}  // namespace

// [SECTION] temporaries

int make_temporary(const std::string& dir, mode_t mode, std::string* path) {
    sweep(dir, false);
    // A short name: the target's own may already be as long as a name can be.
    std::string temp = join(dir, kFilePrefix + std::to_string(::getpid()) + "-XXXXXX");
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return -1;
    int e = 0;
    if (::flock(fd, LOCK_EX) != 0 || ::fchmod(fd, mode) != 0) e = errno;
    else if (!record(kFile, temp)) e = EMFILE;
    if (e != 0) {
        ::close(fd);
        ::unlink(temp.c_str());
        errno = e;
        return -1;
    }
    *path = temp;
    return fd;
}

void forget(const std::string& path) { unrecord(path); }

void discard(const std::string& path) {
    unrecord(path);
    ::unlink(path.c_str());
}

// [SECTION] scratch folders

bool make_scratch(std::string* path) {
    const char* tmp = std::getenv("TMPDIR");
    struct stat st;
    const std::string base = tmp != nullptr && *tmp != '\0' && ::stat(tmp, &st) == 0 && S_ISDIR(st.st_mode) ? tmp : "/tmp";
    sweep(base, true);
    std::string dir = join(base, kFolderPrefix + std::to_string(::getpid()) + "-XXXXXX");
    if (::mkdtemp(dir.data()) == nullptr) return false;
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0 || !record(kFolder, dir)) {
        const int e = fd < 0 ? errno : EMFILE;
        if (fd >= 0) ::close(fd);
        ::rmdir(dir.c_str());
        errno = e;
        return false;
    }
    folder_locks()[dir] = fd;
    *path = dir;
    return true;
}

void remove_scratch(const std::string& path) {
    unrecord(path);
    auto it = folder_locks().find(path);
    if (it != folder_locks().end()) {
        ::close(it->second);
        folder_locks().erase(it);
    }
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

void remove_all() noexcept {
    const pid_t me = ::getpid();
    for (Slot& s : g_slots) {
        const sig_atomic_t kind = s.kind;
        if (kind == kFree || s.owner != me) continue;
        if (kind == kFile) ::unlink(s.path);
        else remove_folder(s.path);
        s.kind = kFree;
    }
}

// [SECTION] whole-file replacement

bool replace_file(const std::string& target, const void* data, size_t size, std::string* why) {
    why->clear();
    auto fail = [why](const char* text) {
        *why = text;
        return false;
    };
    std::string final_path = target;
    struct stat st;
    bool exists = ::lstat(target.c_str(), &st) == 0;
    if (!exists && errno != ENOENT) return fail(std::strerror(errno));
    if (exists && S_ISLNK(st.st_mode)) {
        // Written where the link leads; a link to nothing is not followed.
        char real[PATH_MAX];
        if (::stat(target.c_str(), &st) != 0 || ::realpath(target.c_str(), real) == nullptr)
            return fail("a link to nothing");
        final_path = real;
    }
    mode_t mode;
    if (exists) {
        if (S_ISDIR(st.st_mode)) return fail("a folder");
        if (!S_ISREG(st.st_mode)) return fail("not a regular file (a device, pipe or socket)");
        if (::access(final_path.c_str(), W_OK) != 0) return fail(std::strerror(errno));
        mode = st.st_mode & 07777;
    } else {
#ifdef __EMSCRIPTEN__
        const mode_t mask = 022;   // the page's umask() is a stub that answers 0777
#else
        const mode_t mask = ::umask(0);
        ::umask(mask);
#endif
        mode = 0666 & ~mask;
    }
    const size_t slash = final_path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : final_path.substr(0, slash));
    std::string temp;
    const int fd = make_temporary(dir, mode, &temp);
    if (fd < 0) return fail(std::strerror(errno));
    const auto* p = static_cast<const char*>(data);
    bool ok = true;
    for (size_t done = 0; ok && done < size;) {
        const ssize_t n = ::write(fd, p + done, size - done);
        if (n > 0) done += static_cast<size_t>(n);
        else if (n < 0 && errno == EINTR) continue;
        else ok = false;
    }
    // A full disk may show only when the data is flushed or the file closed
    // (the page's files are in memory: nothing to flush, and its flush
    // would have to wait for the browser).
#ifndef __EMSCRIPTEN__
    ok = ok && ::fsync(fd) == 0;
#endif
    int e = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        e = errno;
    }
    if (ok && ::rename(temp.c_str(), final_path.c_str()) != 0) {
        ok = false;
        e = errno;
    }
    if (!ok) {
        discard(temp);
        return fail(std::strerror(e));
    }
    forget(temp);
    return true;
}

}  // namespace pc::tempfiles
