// The file, directory and drive calls of dos.h: a thin layer over the
// machine's disk. Failures leave errno set (see disk_impl.h).
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <string>

#include "platform/disk_impl.h"
#include "platform/dos.h"
#include "platform/machine.h"

namespace {

// Each call that comes through here services the machine before it touches the disk, so a program
// that does nothing but file work for a long stretch still gets it serviced.
pc::Disk::Impl& disk() {
    pc::Machine& m = pc::machine();
    m.service();
    return m.disk().impl();
}

std::string str(const char* s) { return s ? std::string(s) : std::string(); }

}  // namespace

// A null pathname is answered here with -1, before disk() runs, so the machine is not serviced for
// it.
int findfirst(const char* pathname, ffblk* blk, int attrib) {
    if (!pathname) return -1;
    return disk().findfirst(pathname, blk, attrib);
}

int findnext(ffblk* blk) { return disk().findnext(blk); }

int findfirst_folders(const char* pathname, ffblk* blk, int attrib) {
    if (!pathname) return -1;
    return disk().findfirst(pathname, blk, attrib, true);
}

int getdisk() { return disk().current_drive(); }

int setdisk(int drive) { return disk().set_drive(drive); }

int getcurdir(int drive, char* dir) {
    pc::Disk::Impl& d = disk();
    // Drive 0 means the current drive and 1 is the first one, while the disk counts from 0: a
    // drive of 3 becomes index 2.
    int which = drive == 0 ? d.current_drive() : drive - 1;
    std::string s;
    if (!dir || !d.current_dir(which, &s)) return -1;
    // No length is passed in, so dir must have room for the directory and its terminator, which
    // the + 1 copies too.
    std::memcpy(dir, s.c_str(), s.size() + 1);
    return 0;
}

namespace dos {

int access(const char* path, int mode) { return path ? disk().access(path, mode) : -1; }
int open(const char* path, int access) { return path ? disk().open(path, access) : -1; }
int creat(const char* path, int amode) { return path ? disk().creat(path, amode) : -1; }
long lseek(int handle, long offset, int whence) { return disk().lseek(handle, offset, whence); }
int read(int handle, void* buf, unsigned len) { return disk().read(handle, buf, len); }
int write(int handle, const void* buf, unsigned len) { return disk().write(handle, buf, len); }
int close(int handle) { return disk().close(handle); }
long filelength(int handle) { return disk().filelength(handle); }
int chdir(const char* path) { return path ? disk().change_dir(path) : -1; }
int unlink(const char* path) { return path ? disk().unlink(path) : -1; }
int rename(const char* from, const char* to) { return from && to ? disk().rename(from, to) : -1; }

int creat_replacement(const char* path) { return path ? disk().open_replacement(path) : -1; }
int commit_replacement(int handle) { return disk().commit_replacement(handle); }
bool same_file(const char* a, const char* b) { return a && b && disk().same_file(a, b); }

// out must not be null: it is reset before path is looked at, so a false return leaves a default
// stamp and not the caller's old values.
bool file_stamp(const char* path, FileStamp* out) {
    *out = FileStamp{};
    struct stat st;
    if (!path || !disk().stat_of(path, &st)) return false;
    out->dev = static_cast<uint64_t>(st.st_dev);
    out->ino = static_cast<uint64_t>(st.st_ino);
    out->size = static_cast<int64_t>(st.st_size);
    // The seconds are widened to 64 bits before the multiplication, so the product is not computed
    // in a narrower time type. 5 s and 20 ns give 5000000020.
    out->mtime_ns = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    out->ctime_ns = static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    out->mode = static_cast<uint32_t>(st.st_mode);
    return true;
}

namespace {

// False (and out emptied when it has room) for a text that does not fit.
bool copy_out(const std::string& s, char* out, size_t out_size) {
    // The test is >= because the terminator needs a byte as well: a text of 11 characters needs an
    // out_size of 12.
    if (!out || s.size() >= out_size) {
        if (out && out_size) out[0] = '\0';
        return false;
    }
    std::memcpy(out, s.c_str(), s.size() + 1);
    return true;
}

}  // namespace

bool scratch_path(const char* name, char* out, size_t out_size) {
    std::string h;
    return name && disk().scratch_path(name, &h) && copy_out(h, out, out_size);
}

bool program_dir(char* out, size_t out_size) {
    // Where the program was started from does not change while it runs.
    static const std::string dir = [] {
        char buf[PATH_MAX];
        // readlink writes no terminator, so the string below is built from the count n. The result
        // is kept for the whole run, an empty one after a failure included.
        const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
        if (n <= 0) return std::string();
        std::string p(buf, static_cast<size_t>(n));
        const size_t slash = p.rfind('/');
        // The slash is dropped unless it is the root itself: "/opt/app/run" gives "/opt/app", but
        // "/run" gives "/" and not an empty text.
        return slash == 0 ? std::string("/") : p.substr(0, slash);
    }();
    if (dir.empty()) return copy_out("", out, 0) && false;
    return copy_out(dir, out, out_size);
}

bool host_path(const char* path, char* out, size_t out_size) {
    std::string h;
    // The steps run in order, so a null path is never resolved, and a path that does not fit
    // counts as a failure just like one that does not resolve. Both leave out empty when it has
    // room.
    bool ok = path && disk().resolve(str(path), &h) && h.size() < out_size;
    if (out && out_size) {
        if (ok) {
            std::memcpy(out, h.c_str(), h.size() + 1);
        } else {
            out[0] = '\0';
        }
    }
    return ok && out;
}

}  // namespace dos
