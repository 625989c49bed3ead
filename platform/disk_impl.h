// Inside of pc::Disk: drives, path resolution, handles and searches. The
// free calls of dos.h forward here; tests use it without a machine.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/disk.h"

struct ffblk;

namespace pc {

// A folder entry as a directory search reports it.
struct DosEntry {
    std::string host;         // name on the host
    std::string short_name;   // 8.3, upper case
    uint8_t attrib = 0;
    uint16_t time = 0;
    uint16_t date = 0;
    int32_t size = 0;
};

// True for a name that is already a valid upper-case 8.3 name.
bool valid_83(const std::string& name);
// The 8.3 name of every host name of one folder, in the order given
// (which must be sorted for the aliases to be stable). A name that was
// given an alias before (`earlier`, host name -> alias) keeps it while no
// name that is its own 8.3 name takes it: aliases stay put for the run when
// other names come and go.
std::vector<std::string> short_names(const std::vector<std::string>& sorted_host_names,
                                     const std::unordered_map<std::string, std::string>* earlier = nullptr);
// DOS wildcard match of an 8.3 name ("*.*", "*.VEV", "FOTO?.*").
bool dos_match(const std::string& mask, const std::string& name);

struct Disk::Impl {
    Impl(const std::string& drive_table, bool local_time);
    ~Impl();

    // Drives, 0 = A.
    int current_drive();
    int drive_count() const;
    bool drive_present(int drive) const;
    int set_drive(int drive);   // as setdisk
    // The DOS form of a drive's current directory; false for a bad drive
    // or one that does not fit in kMaxDir bytes.
    bool current_dir(int drive, std::string* dos_dir);
    int change_dir(const std::string& path);

    // A DOS or host path to the host path it stands for. With `st`, what a
    // stat of it gives when the lookup already learnt it (a file that is no
    // link), else st_mode 0.
    bool resolve(const std::string& path, std::string* host, struct stat* st = nullptr);

    // Failures set errno: ENOENT (no such file or folder), EACCES (not
    // writable), EISDIR (a folder), ENODEV (a device, pipe or socket: only
    // regular files open, and opening never blocks), or the host's error.
    int access(const std::string& path, int mode);
    int open(const std::string& path, int dos_access);
    int creat(const std::string& path, int amode);
    long lseek(int handle, long offset, int whence);
    int read(int handle, void* buf, unsigned len);
    int write(int handle, const void* buf, unsigned len);
    int close(int handle);   // a replacement still open is dropped
    long filelength(int handle);
    int unlink(const std::string& path);
    int rename(const std::string& from, const std::string& to);

    // A whole-file replacement: a new file in the folder of `path` (which,
    // if it exists, must be a regular writable file; a link is followed),
    // written through its handle and put in place of `path` in one step by
    // commit_replacement. Until then, and after any failure, `path` keeps
    // its old content.
    int open_replacement(const std::string& path);
    int commit_replacement(int handle);
    bool same_file(const std::string& a, const std::string& b);
    // The host's stat of what `path` names (links followed); false when
    // nothing is there.
    bool stat_of(const std::string& path, struct stat* st);

    // The host path of `name` (a plain file name) in this run's scratch
    // folder, made on first use and removed, with its files, with the disk
    // or when the process ends.
    bool scratch_path(const std::string& name, std::string* host);

    int findfirst(const std::string& pathname, ffblk* blk, int attrib, bool folders_only = false);
    int findnext(ffblk* blk);
    size_t open_searches() const { return searches.size(); }

    const bool local_time;   // files' times in the host's time zone

    static constexpr int kFirstHandle = 5;
    static constexpr int kMaxHandles = 250;
    static constexpr size_t kMaxSearches = 16;
    static constexpr unsigned kMaxTransfer = 65535;

    struct Drive {
        bool present = false;
        std::string root;   // canonical host folder
        std::string cwd;    // canonical host folder at or below root
    };
    struct Search {
        uint32_t id = 0;
        uint64_t stamp = 0;
        std::vector<DosEntry> results;
        size_t pos = 0;
    };
    struct Resolved {
        std::string root;                 // where ".." stops
        std::vector<std::string> comps;   // host names below root
        bool seen = false;                // st holds the lstat of host()
        struct stat st {};
        std::string host() const;
    };

    // A folder's sorted host names and their 8.3 names, kept while the
    // folder does not change.
    struct Folder {
        std::vector<std::string> names, shorts;
        std::vector<uint8_t> kinds;   // each name's d_type
        std::unordered_map<std::string, size_t> by_short, by_upper;
        bool read = false, settled = false;
        dev_t dev = 0;
        ino_t ino = 0;
        timespec mtime{}, ctime{};
        uint64_t used = 0;
    };
    static constexpr size_t kMaxFolders = 32;
    const Folder* folder(const std::string& host_dir);   // null: not a readable folder
    // `absent`: a path already known not to exist as written.
    std::string match_component(const std::string& dir, const std::string& c, const std::string& absent = {});

    struct Replacement {
        std::string temp, target;   // host paths
    };

    void sync();
    int drive_of(const std::string& host_dir) const;   // longest match, -1
    bool resolve_parts(const std::string& path, Resolved* r, int* drive_letter);
    // folders_only: plain files are left out unlooked at.
    std::vector<DosEntry> list(const std::string& host_dir, int attrib, const std::string& mask, bool folders_only = false);
    void fill(const DosEntry& e, uint32_t id, ffblk* blk) const;

    std::array<Drive, 26> drives;
    int cur = 0;
    std::map<int, int> handles;   // DOS handle -> host fd
    std::map<int, Replacement> replacements;
    std::map<std::string, Folder> folders;
    // Every alias handed out this run, by host folder and host name.
    std::map<std::string, std::unordered_map<std::string, std::string>> aliases_given;
    uint64_t folder_clock = 0;
    std::string synced_cwd;       // the process's folder at the last sync()
    std::string scratch;          // this run's scratch folder, once made
    pid_t scratch_owner = 0;
    std::vector<Search> searches;
    uint32_t next_search = 1;
    uint64_t search_clock = 0;
};

// Bytes getcurdir may write, terminator included (MAXDIR of dos.h).
constexpr size_t kMaxDir = 66;

}  // namespace pc
