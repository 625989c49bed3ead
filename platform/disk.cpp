// DOS drives and files over host folders.
//
// Paths are resolved one component at a time against the host folder: an
// exact name first, then a case-insensitive one, then an 8.3 alias, so the
// names the directory search reports always open the file behind them.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <set>
#include <unordered_map>
#include <unordered_set>

// The host's open flags and the DOS ones share names; keep the host values
// and let dos.h define its own.
namespace host {
constexpr int rdonly = O_RDONLY;
constexpr int wronly = O_WRONLY;
constexpr int rdwr = O_RDWR;
constexpr int creat = O_CREAT;
constexpr int trunc = O_TRUNC;
constexpr int cloexec = O_CLOEXEC;
}  // namespace host
#undef O_RDONLY
#undef O_WRONLY
#undef O_RDWR
#undef O_BINARY

#include "platform/disk_impl.h"
#include "platform/dos.h"
#include "platform/tempfiles.h"
#include "platform/watch.h"

static_assert(pc::kMaxDir == MAXDIR);

namespace pc {

namespace {

// [SECTION] names

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string upper(const std::string& s) {
    std::string r = s;
    for (char& c : r) c = upper(c);
    return r;
}

bool valid_83_char(char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return std::strchr("!#$%&'()-@^_`{}~", c) != nullptr && c != '\0';
}

bool is_sep(char c) { return c == '\\' || c == '/'; }

std::string alias_for(const std::string& name, int n) {
    size_t start = name.find_first_not_of('.');
    std::string base_part, ext_part;
    if (start != std::string::npos) {
        size_t dot = name.rfind('.');
        if (dot != std::string::npos && dot > start) {
            base_part = name.substr(start, dot - start);
            ext_part = name.substr(dot + 1);
        } else {
            base_part = name.substr(start);
        }
    }
    std::string base, ext;
    for (char c : base_part) {
        c = upper(c);
        if (valid_83_char(c)) base += c;
    }
    for (char c : ext_part) {
        c = upper(c);
        if (valid_83_char(c) && ext.size() < 3) ext += c;
    }
    if (base.empty()) base = "_";
    std::string digits = std::to_string(n);
    size_t keep = std::min<size_t>(6, digits.size() < 7 ? 7 - digits.size() : 0);
    std::string r = base.substr(0, keep) + "~" + digits;
    if (!ext.empty()) r += "." + ext;
    return r;
}

// Expands an 8.3 name or mask into the 11 blank-padded characters of its
// two fields; '*' fills the rest of its field with '?'.
std::string fcb_form(const std::string& s) {
    std::string r(11, ' ');
    if (s == "." || s == "..") {
        r.replace(0, s.size(), s);
        return r;
    }
    size_t dot = s.find('.');
    std::string base = s.substr(0, dot);
    std::string ext = dot == std::string::npos ? "" : s.substr(dot + 1);
    auto put = [&r](const std::string& field, size_t at, size_t width) {
        for (size_t i = 0; i < field.size() && i < width; ++i) {
            if (field[i] == '*') {
                for (size_t j = i; j < width; ++j) r[at + j] = '?';
                return;
            }
            r[at + i] = upper(field[i]);
        }
    };
    put(base, 0, 8);
    put(ext, 8, 3);
    return r;
}

// [SECTION] host folders

bool is_dir(const std::string& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// DOS keeps a read-only file read-only for everyone, so a file without any
// write permission bit is never writable, even when we could override it.
// `known`, when given, is the stat of p already taken.
bool writable(const std::string& p, const struct stat* known = nullptr) {
    struct stat st;
    if (known != nullptr) st = *known;
    else if (::stat(p.c_str(), &st) != 0) return false;
    return (st.st_mode & 0222) != 0 && ::access(p.c_str(), W_OK) == 0;
}

// The names of a folder in order, and what the folder says each is
// (DT_REG, DT_DIR... or DT_UNKNOWN).
bool list_names(const std::string& dir, std::vector<std::string>* out, std::vector<uint8_t>* kinds) {
    out->clear();
    kinds->clear();
    DIR* d = ::opendir(dir.c_str());
    if (!d) return false;
    std::vector<std::pair<std::string, uint8_t>> found;
    while (dirent* e = ::readdir(d)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        found.emplace_back(e->d_name, e->d_type);
    }
    ::closedir(d);
    std::sort(found.begin(), found.end());
    out->reserve(found.size());
    kinds->reserve(found.size());
    for (auto& [name, kind] : found) {
        out->push_back(std::move(name));
        kinds->push_back(kind);
    }
    return true;
}

std::string join(const std::string& dir, const std::string& name) {
    if (dir.empty() || dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

bool under(const std::string& path, const std::string& root) {
    if (root == "/") return !path.empty() && path[0] == '/';
    return path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                            path[root.size()] == '/');
}

std::vector<std::string> split_host(const std::string& p) {
    std::vector<std::string> r;
    size_t i = 0;
    while (i < p.size()) {
        size_t j = p.find('/', i);
        if (j == std::string::npos) j = p.size();
        if (j > i) r.push_back(p.substr(i, j - i));
        i = j + 1;
    }
    return r;
}

std::vector<std::string> below(const std::string& path, const std::string& root) {
    if (root == "/") return split_host(path);
    return split_host(path.substr(root.size()));
}

bool canonical(const std::string& p, std::string* out) {
    char buf[PATH_MAX];
    if (!::realpath(p.c_str(), buf)) return false;
    *out = buf;
    return true;
}

bool host_cwd(std::string* out) {
    char buf[PATH_MAX];
    if (!::getcwd(buf, sizeof buf)) return false;
    *out = buf;
    return true;
}

bool parse_table(const std::string& table, std::vector<std::pair<int, std::string>>* out,
                std::string* why) {
    out->clear();
    std::set<int> seen;
    size_t i = 0;
    while (i <= table.size()) {
        size_t j = table.find(';', i);
        if (j == std::string::npos) j = table.size();
        std::string item = table.substr(i, j - i);
        i = j + 1;
        if (item.empty()) continue;
        char letter = upper(item[0]);
        if (item.size() < 4 || letter < 'A' || letter > 'Z' || item[1] != ':' || item[2] != '=') {
            if (why) *why = "malformed drive \"" + item + "\" (expected X:=FOLDER)";
            return false;
        }
        std::string folder = item.substr(3);
        if (!is_dir(folder)) {
            if (why) *why = "drive " + std::string(1, letter) + ": folder \"" + folder + "\" does not exist";
            return false;
        }
        if (!seen.insert(letter - 'A').second) {
            if (why) *why = "drive " + std::string(1, letter) + ": given twice";
            return false;
        }
        out->emplace_back(letter - 'A', folder);
    }
    if (out->empty()) {
        if (why) *why = "no drives given";
        return false;
    }
    return true;
}

}  // namespace

bool valid_83(const std::string& name) {
    size_t dot = name.find('.');
    std::string base = name.substr(0, dot);
    std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
    if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
    if (dot != std::string::npos && ext.empty()) return false;
    for (char c : base + ext) {
        if (!valid_83_char(c)) return false;
    }
    return true;
}

// Linear in the number of names: the aliases of one base and extension
// come in the order 1, 2, 3..., so each group resumes where its last name
// stopped instead of searching from ~1 again.
std::vector<std::string> short_names(const std::vector<std::string>& names,
                                     const std::unordered_map<std::string, std::string>* earlier) {
    std::vector<std::string> r(names.size());
    std::unordered_set<std::string> taken;
    taken.reserve(names.size() * 2);
    for (size_t i = 0; i < names.size(); ++i) {
        std::string u = upper(names[i]);
        if (valid_83(u) && taken.insert(u).second) r[i] = std::move(u);
    }
    if (earlier != nullptr && !earlier->empty()) {
        for (size_t i = 0; i < names.size(); ++i) {
            if (!r[i].empty()) continue;
            auto it = earlier->find(names[i]);
            if (it != earlier->end() && taken.insert(it->second).second) r[i] = it->second;
        }
    }
    // alias_for keeps at most six characters of the base, so names that
    // agree on those and on the extension share one sequence of aliases.
    std::unordered_map<std::string, int> next;
    for (size_t i = 0; i < names.size(); ++i) {
        if (!r[i].empty()) continue;
        const std::string key = alias_for(names[i], 1);
        int& n = next.try_emplace(key, 1).first->second;
        for (;; ++n) {
            std::string a = alias_for(names[i], n);
            if (taken.insert(a).second) {
                r[i] = std::move(a);
                ++n;
                break;
            }
        }
    }
    return r;
}

namespace {

// A name against a mask already in its 11-character form.
bool fcb_match(const std::string& fcb_mask, const std::string& name) {
    const std::string n = fcb_form(name);
    for (size_t i = 0; i < 11; ++i) {
        if (fcb_mask[i] != '?' && fcb_mask[i] != n[i]) return false;
    }
    return true;
}

}  // namespace

bool dos_match(const std::string& mask, const std::string& name) {
    return fcb_match(fcb_form(mask.empty() ? "*.*" : mask), name);
}

void dos_packed_stamp(long unix_seconds, bool local_time, uint16_t* packed_time, uint16_t* packed_date) {
    time_t t = static_cast<time_t>(unix_seconds);
    struct tm tm;
    if (!(local_time ? ::localtime_r(&t, &tm) : ::gmtime_r(&t, &tm)) || tm.tm_year < 80) {
        *packed_time = 0;
        *packed_date = static_cast<uint16_t>((1 << 5) | 1);
    } else if (tm.tm_year > 207) {
        *packed_time = static_cast<uint16_t>((23 << 11) | (59 << 5) | 29);
        *packed_date = static_cast<uint16_t>((127 << 9) | (12 << 5) | 31);
    } else {
        const int sec = std::min(tm.tm_sec, 59);   // a leap second still fits
        *packed_time = static_cast<uint16_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (sec / 2));
        *packed_date = static_cast<uint16_t>(((tm.tm_year - 80) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
    }
}

uint16_t dos_packed_time(long unix_seconds, bool local_time) {
    uint16_t t, d;
    dos_packed_stamp(unix_seconds, local_time, &t, &d);
    return t;
}

uint16_t dos_packed_date(long unix_seconds, bool local_time) {
    uint16_t t, d;
    dos_packed_stamp(unix_seconds, local_time, &t, &d);
    return d;
}

// [SECTION] Disk

Disk::Disk(const std::string& drive_table, bool local_time) : impl_(new Impl(drive_table, local_time)) {}
Disk::~Disk() { delete impl_; }

bool Disk::valid_table(const std::string& drive_table, std::string* why) {
    std::vector<std::pair<int, std::string>> parsed;
    return parse_table(drive_table, &parsed, why);
}

Disk::Impl::Impl(const std::string& drive_table, bool local) : local_time(local) {
    pc::folders_moved();
    std::vector<std::pair<int, std::string>> parsed;
    if (!parse_table(drive_table, &parsed, nullptr)) parsed = {{2, "/"}};
    for (auto& [d, folder] : parsed) {
        std::string root;
        if (!canonical(folder, &root)) continue;
        drives[d].present = true;
        drives[d].root = root;
        drives[d].cwd = root;
    }
    if (std::none_of(drives.begin(), drives.end(), [](const Drive& dr) { return dr.present; })) {
        drives[2] = Drive{true, "/", "/"};
    }
    cur = -1;
    std::string cwd;
    if (host_cwd(&cwd)) cur = drive_of(cwd);
    if (cur >= 0) {
        drives[cur].cwd = cwd;
    } else {
        for (int d = 0; d < 26 && cur < 0; ++d) {
            if (drives[d].present) cur = d;
        }
    }
}

Disk::Impl::~Impl() {
    for (auto& [h, fd] : handles) ::close(fd);
    for (auto& [h, r] : replacements) tempfiles::discard(r.temp);
    if (!scratch.empty() && scratch_owner == ::getpid()) tempfiles::remove_scratch(scratch);
}

int Disk::Impl::drive_of(const std::string& host_dir) const {
    int best = -1;
    size_t best_len = 0;
    for (int d = 0; d < 26; ++d) {
        const Drive& dr = drives[d];
        if (!dr.present || !under(host_dir, dr.root)) continue;
        if (best < 0 || dr.root.size() > best_len) {
            best = d;
            best_len = dr.root.size();
        }
    }
    return best;
}

// The process may have changed folder behind our back (or chdir moved it):
// the current drive's directory follows the process.
void Disk::Impl::sync() {
    std::string cwd;
    if (!host_cwd(&cwd)) return;
    if (cwd != synced_cwd) {
        // Relative names are found from elsewhere now.
        synced_cwd = cwd;
        pc::folders_moved();
    }
    if (under(cwd, drives[cur].root)) {
        drives[cur].cwd = cwd;
        return;
    }
    int d = drive_of(cwd);
    if (d >= 0) {
        cur = d;
        drives[d].cwd = cwd;
    }
}

int Disk::Impl::current_drive() {
    sync();
    return cur;
}

int Disk::Impl::drive_count() const {
    int n = 0;
    for (int d = 0; d < 26; ++d) {
        if (drives[d].present) n = d + 1;
    }
    return n;
}

bool Disk::Impl::drive_present(int drive) const {
    return drive >= 0 && drive < 26 && drives[drive].present;
}

// [SECTION] folders and their 8.3 names

namespace {

bool same_time(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// Folder times tick coarsely (a few milliseconds, two seconds on FAT): a
// listing taken well after the folder's last change would see any later
// change as a new time; one taken sooner must look at the names again.
constexpr long kSettledSeconds = 2;

}  // namespace

const Disk::Impl::Folder* Disk::Impl::folder(const std::string& dir) {
    struct stat st;
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        folders.erase(dir);
        return nullptr;
    }
    Folder& f = folders[dir];
    f.used = ++folder_clock;
    const bool same_stamp = f.read && f.dev == st.st_dev && f.ino == st.st_ino && same_time(f.mtime, st.st_mtim) &&
                            same_time(f.ctime, st.st_ctim);
    if (same_stamp && f.settled) return &f;
    std::vector<std::string> names;
    std::vector<uint8_t> kinds;
    if (!list_names(dir, &names, &kinds)) {
        folders.erase(dir);
        return nullptr;
    }
    f.kinds = std::move(kinds);
    if (!f.read || names != f.names) {
        // Paths the program keeps (a slot's file, the folder a dialog
        // returns to) hold aliases: they must keep naming the same file.
        auto& dadas = aliases_given[dir];
        f.shorts = short_names(names, &dadas);
        for (size_t i = 0; i < names.size(); ++i)
            if (f.shorts[i] != upper(names[i])) dadas[names[i]] = f.shorts[i];
        f.names = std::move(names);
        f.by_short.clear();
        f.by_upper.clear();
        for (size_t i = 0; i < f.names.size(); ++i) {
            f.by_short.emplace(f.shorts[i], i);
            f.by_upper.emplace(upper(f.names[i]), i);   // the first in order wins
        }
    }
    f.read = true;
    f.dev = st.st_dev;
    f.ino = st.st_ino;
    f.mtime = st.st_mtim;
    f.ctime = st.st_ctim;
    // Every change of a name sets the change time, which nothing sets back.
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const long double age = static_cast<long double>(now.tv_sec - st.st_ctim.tv_sec) +
                            static_cast<long double>(now.tv_nsec - st.st_ctim.tv_nsec) / 1e9L;
    f.settled = age > kSettledSeconds;
    if (folders.size() > kMaxFolders) {
        auto oldest = folders.begin();
        for (auto it = folders.begin(); it != folders.end(); ++it)
            if (it->second.used < oldest->second.used) oldest = it;
        if (&oldest->second != &f) folders.erase(oldest);
    }
    return &folders[dir];
}

// The host entry a DOS component names: the exact name, a name that differs
// only in case, or the file an 8.3 alias stands for; else the component.
std::string Disk::Impl::match_component(const std::string& dir, const std::string& c, const std::string& absent) {
    struct stat st;
    const std::string exact = join(dir, c);
    if (exact != absent && ::lstat(exact.c_str(), &st) == 0) return c;
    const Folder* f = folder(dir);
    if (!f) return c;
    const std::string u = upper(c);
    auto it = f->by_upper.find(u);
    if (it != f->by_upper.end()) return f->names[it->second];
    it = f->by_short.find(u);
    if (it != f->by_short.end()) return f->names[it->second];
    return c;
}

int Disk::Impl::set_drive(int drive) {
    sync();
    if (drive_present(drive) && drive != cur) {
        Drive& dr = drives[drive];
        if (::chdir(dr.cwd.c_str()) == 0) {
            cur = drive;
        } else if (::chdir(dr.root.c_str()) == 0) {
            dr.cwd = dr.root;
            cur = drive;
        }
    }
    return drive_count();
}

bool Disk::Impl::current_dir(int drive, std::string* dos_dir) {
    sync();
    if (!drive_present(drive)) return false;
    const Drive& dr = drives[drive];
    std::string dir = dr.root;
    std::string r;
    for (const std::string& c : below(dr.cwd, dr.root)) {
        std::string s = upper(c);
        if (const Folder* f = folder(dir)) {
            auto it = std::lower_bound(f->names.begin(), f->names.end(), c);
            if (it != f->names.end() && *it == c) s = f->shorts[static_cast<size_t>(it - f->names.begin())];
        }
        if (!r.empty()) r += '\\';
        r += s;
        dir = join(dir, c);
    }
    if (r.size() >= kMaxDir) return false;
    *dos_dir = r;
    return true;
}

std::string Disk::Impl::Resolved::host() const {
    std::string h = root;
    for (const std::string& c : comps) h = join(h, c);
    return h;
}

bool Disk::Impl::resolve_parts(const std::string& path, Resolved* r, int* drive_letter) {
    // A host path from the root names no drive's directory: the process's
    // folder does not matter to it.
    if (path.empty() || path[0] != '/') sync();
    *drive_letter = -1;
    std::string rest = path;
    const char c0 = path.empty() ? '\0' : upper(path[0]);
    if (path.size() >= 2 && path[1] == ':' && c0 >= 'A' && c0 <= 'Z') {
        int d = c0 - 'A';
        if (!drives[d].present) return false;
        *drive_letter = d;
        rest = path.substr(2);
        r->root = drives[d].root;
        r->comps = (!rest.empty() && is_sep(rest[0])) ? std::vector<std::string>{}
                                                      : below(drives[d].cwd, drives[d].root);
    } else if (!path.empty() && path[0] == '/') {
        r->root = "/";
        r->comps.clear();
    } else if (!path.empty() && path[0] == '\\') {
        r->root = drives[cur].root;
        r->comps.clear();
    } else {
        // Relative names follow the process's folder, which is the current
        // drive's directory whenever it lies on a drive.
        std::string cwd;
        if (!host_cwd(&cwd)) cwd = drives[cur].cwd;
        r->root = under(cwd, drives[cur].root) ? drives[cur].root : "/";
        r->comps = below(cwd, r->root);
    }
    // Most names are exact: when the whole path exists as written, every
    // component of it does too (the host walked through each), so matching
    // them one by one would give the same names. One look then.
    const std::vector<std::string> from = r->comps;
    // Appends rest's components to r->comps, each through `name`.
    auto walk = [&](auto&& name) {
        for (size_t i = 0; i <= rest.size();) {
            size_t j = i;
            while (j < rest.size() && !is_sep(rest[j])) ++j;
            std::string c = rest.substr(i, j - i);
            i = j + 1;
            if (c.empty() || c == ".") continue;
            if (c == "..") {
                if (!r->comps.empty()) r->comps.pop_back();
                continue;
            }
            r->comps.push_back(name(std::move(c)));
        }
    };
    bool exact = true;
    walk([&](std::string c) {
        exact = false;
        return c;
    });
    r->seen = false;
    if (exact) return true;   // nothing to match: the components came from a folder
    const std::string tried = r->host();
    if (::lstat(tried.c_str(), &r->st) == 0) {
        r->seen = true;
        return true;
    }
    r->comps = from;
    walk([&](const std::string& c) { return match_component(r->host(), c, tried); });
    return true;
}

bool Disk::Impl::resolve(const std::string& path, std::string* host, struct stat* st) {
    Resolved r;
    int letter;
    if (!resolve_parts(path, &r, &letter)) return false;
    *host = r.host();
    if (st != nullptr) {
        // Only a file that is not a link is what a stat would find.
        if (r.seen && !S_ISLNK(r.st.st_mode)) *st = r.st;
        else st->st_mode = 0;
    }
    return true;
}

int Disk::Impl::change_dir(const std::string& path) {
    Resolved r;
    int letter;
    if (path.empty() || !resolve_parts(path, &r, &letter)) return -1;
    std::string target;
    if (!canonical(r.host(), &target) || !is_dir(target)) return -1;
    int d = letter;
    if (d < 0) d = under(target, drives[cur].root) ? cur : drive_of(target);
    // A link that leads off the drive has no DOS name there.
    if (d < 0 || !under(target, drives[d].root)) return -1;
    if (d == cur && ::chdir(target.c_str()) != 0) return -1;
    drives[d].cwd = target;
    return 0;
}

// [SECTION] files

int Disk::Impl::access(const std::string& path, int mode) {
    std::string h;
    struct stat st;
    if (!resolve(path, &h, &st)) {
        errno = ENOENT;
        return -1;
    }
    // A file the lookup saw exists; reading is asked of the host.
    if ((st.st_mode == 0 || (mode & 4)) && ::access(h.c_str(), (mode & 4) ? R_OK : F_OK) != 0) return -1;
    if ((mode & 2) && !writable(h, st.st_mode != 0 ? &st : nullptr)) {
        errno = EACCES;
        return -1;
    }
    return 0;
}

namespace {

int new_handle(std::map<int, int>& handles, int fd) {
    for (int h = Disk::Impl::kFirstHandle; h < Disk::Impl::kFirstHandle + Disk::Impl::kMaxHandles; ++h) {
        if (!handles.count(h)) {
            handles[h] = fd;
            return h;
        }
    }
    ::close(fd);
    errno = EMFILE;
    return -1;
}

int not_regular(const struct stat& st) {
    errno = S_ISDIR(st.st_mode) ? EISDIR : ENODEV;
    return -1;
}

// Regular files only. The open never waits (a pipe without a writer would
// hold it for ever); the file is then read and written blocking as usual.
int host_open(const std::string& h, int flags, mode_t mode) {
    int fd;
    do {
        fd = ::open(h.c_str(), flags | host::cloexec | O_NONBLOCK | O_NOCTTY, mode);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return -1;
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        const int e = errno;
        ::close(fd);
        errno = e;
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return not_regular(st);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// An existing path must be a regular file we may write; false sets errno.
// `known`: its stat, when already taken.
bool may_overwrite(const std::string& h, const struct stat* known = nullptr) {
    struct stat st;
    if (known != nullptr) st = *known;
    else if (::stat(h.c_str(), &st) != 0) return errno == ENOENT;
    if (!S_ISREG(st.st_mode)) return not_regular(st) == 0;
    if (!writable(h, &st)) {
        errno = EACCES;
        return false;
    }
    return true;
}

// The host's refusals to write a file, as DOS reports them all.
bool refused(int e) { return e == EACCES || e == EPERM || e == EROFS || e == ETXTBSY; }

}  // namespace

int Disk::Impl::open(const std::string& path, int dos_access) {
    std::string h;
    struct stat st;
    if (!resolve(path, &h, &st)) {
        errno = ENOENT;
        return -1;
    }
    int flags;
    if (dos_access & dos::O_RDWR) {
        flags = host::rdwr;
    } else if (dos_access & dos::O_WRONLY) {
        flags = host::wronly;
    } else {
        flags = host::rdonly;
    }
    if (flags != host::rdonly) {
        // An existing regular file with a write bit; whether we may write it
        // is the open's own answer.
        if (st.st_mode == 0 && ::stat(h.c_str(), &st) != 0) return -1;
        if (!S_ISREG(st.st_mode)) return not_regular(st);
        if ((st.st_mode & 0222) == 0) {
            errno = EACCES;
            return -1;
        }
    }
    int fd = host_open(h, flags, 0);
    if (fd < 0 && flags != host::rdonly && refused(errno)) errno = EACCES;
    return fd < 0 ? -1 : new_handle(handles, fd);
}

int Disk::Impl::creat(const std::string& path, int amode) {
    std::string h;
    struct stat st;
    if (!resolve(path, &h, &st)) {
        errno = ENOENT;
        return -1;
    }
    mode_t mode = (amode & dos::S_IWRITE) ? 0666 : 0444;
    // Checked before opening: truncation must never reach a device.
    if (!may_overwrite(h, st.st_mode != 0 ? &st : nullptr)) return -1;
    int fd = host_open(h, host::rdwr | host::creat | host::trunc, mode);
    return fd < 0 ? -1 : new_handle(handles, fd);
}

long Disk::Impl::lseek(int handle, long offset, int whence) {
    auto it = handles.find(handle);
    if (it == handles.end()) return -1;
    int w;
    switch (whence) {
        case dos::SEEK_SET_: w = SEEK_SET; break;
        case dos::SEEK_CUR_: w = SEEK_CUR; break;
        case dos::SEEK_END_: w = SEEK_END; break;
        default: return -1;
    }
    off_t r = ::lseek(it->second, static_cast<off_t>(offset), w);
    return r < 0 ? -1 : static_cast<long>(r);
}

int Disk::Impl::read(int handle, void* buf, unsigned len) {
    auto it = handles.find(handle);
    if (it == handles.end() || len > kMaxTransfer || (!buf && len)) return -1;
    auto* p = static_cast<uint8_t*>(buf);
    unsigned done = 0;
    while (done < len) {
        ssize_t n = ::read(it->second, p + done, len - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return done ? static_cast<int>(done) : -1;
        if (n == 0) break;
        done += static_cast<unsigned>(n);
    }
    return static_cast<int>(done);
}

// A count of 0 writes nothing; it never cuts the file at the position.
int Disk::Impl::write(int handle, const void* buf, unsigned len) {
    auto it = handles.find(handle);
    if (it == handles.end() || len > kMaxTransfer || (!buf && len)) return -1;
    const auto* p = static_cast<const uint8_t*>(buf);
    unsigned done = 0;
    while (done < len) {
        ssize_t n = ::write(it->second, p + done, len - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return done ? static_cast<int>(done) : -1;
        done += static_cast<unsigned>(n);
    }
    return static_cast<int>(done);
}

int Disk::Impl::close(int handle) {
    auto it = handles.find(handle);
    if (it == handles.end()) {
        errno = EBADF;
        return -1;
    }
    int r = ::close(it->second);
    handles.erase(it);
    auto rep = replacements.find(handle);
    if (rep != replacements.end()) {
        tempfiles::discard(rep->second.temp);
        replacements.erase(rep);
    }
    return r == 0 ? 0 : -1;
}

long Disk::Impl::filelength(int handle) {
    auto it = handles.find(handle);
    struct stat st;
    if (it == handles.end() || ::fstat(it->second, &st) != 0) return -1;
    return static_cast<long>(st.st_size);
}

int Disk::Impl::unlink(const std::string& path) {
    std::string h;
    if (!resolve(path, &h)) {
        errno = ENOENT;
        return -1;
    }
    if (!writable(h)) {
        if (errno != ENOENT) errno = EACCES;
        return -1;
    }
    return ::unlink(h.c_str()) == 0 ? 0 : -1;
}

int Disk::Impl::rename(const std::string& from, const std::string& to) {
    std::string a, b;
    if (!resolve(from, &a) || !resolve(to, &b)) {
        errno = ENOENT;
        return -1;
    }
    return ::rename(a.c_str(), b.c_str()) == 0 ? 0 : -1;
}

// [SECTION] whole-file replacement

int Disk::Impl::open_replacement(const std::string& path) {
    std::string h;
    if (!resolve(path, &h)) {
        errno = ENOENT;
        return -1;
    }
    if (!may_overwrite(h)) return -1;
    std::string target = h;
    struct stat st;
    const bool exists = ::stat(h.c_str(), &st) == 0;
    if (exists && !canonical(h, &target)) return -1;
    const size_t slash = target.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
    if (!is_dir(dir)) {
        errno = ENOENT;
        return -1;
    }
    mode_t mode = 0;
    if (exists) {
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    std::string temp;
    const int fd = tempfiles::make_temporary(dir, mode, &temp);
    if (fd < 0) return -1;
    int handle = new_handle(handles, fd);
    if (handle < 0) {
        tempfiles::discard(temp);
        errno = EMFILE;
        return -1;
    }
    replacements[handle] = Replacement{temp, target};
    return handle;
}

int Disk::Impl::commit_replacement(int handle) {
    auto rep = replacements.find(handle);
    auto it = handles.find(handle);
    if (rep == replacements.end() || it == handles.end()) {
        errno = EBADF;
        return -1;
    }
    const Replacement r = rep->second;
    replacements.erase(rep);
    const int fd = it->second;
    handles.erase(it);
    // A full disk may show only when the data is flushed or the file closed.
    bool ok = ::fsync(fd) == 0;
    int e = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        e = errno;
    }
    if (ok && ::rename(r.temp.c_str(), r.target.c_str()) != 0) {
        ok = false;
        e = errno;
    }
    if (!ok) {
        tempfiles::discard(r.temp);
        errno = e;
        return -1;
    }
    tempfiles::forget(r.temp);
    return 0;
}

bool Disk::Impl::same_file(const std::string& a, const std::string& b) {
    std::string ha, hb;
    struct stat sa, sb;
    return resolve(a, &ha) && resolve(b, &hb) && ::stat(ha.c_str(), &sa) == 0 && ::stat(hb.c_str(), &sb) == 0 &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool Disk::Impl::stat_of(const std::string& path, struct stat* st) {
    std::string h;
    if (!resolve(path, &h, st)) {
        errno = ENOENT;
        return false;
    }
    return st->st_mode != 0 || ::stat(h.c_str(), st) == 0;
}

// [SECTION] scratch folder


bool Disk::Impl::scratch_path(const std::string& name, std::string* host) {
    if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\:") != std::string::npos) {
        errno = EINVAL;
        return false;
    }
    if (scratch.empty() || scratch_owner != ::getpid()) {
        std::string dir;
        if (!tempfiles::make_scratch(&dir)) return false;
        scratch = dir;
        scratch_owner = ::getpid();
    }
    *host = join(scratch, name);
    return true;
}

// [SECTION] directory search

namespace {

// Who may write what in one listing, from the permission bits (asking the
// host for every entry of a large folder would double its cost).
class Writers {
public:
    explicit Writers(int dir_fd) : uid_(::geteuid()), gid_(::getegid()) {
        struct statvfs fs;
        read_only_ = ::fstatvfs(dir_fd, &fs) == 0 && (fs.f_flag & ST_RDONLY) != 0;
        const int n = ::getgroups(0, nullptr);
        if (n > 0) {
            groups_.resize(static_cast<size_t>(n));
            groups_.resize(static_cast<size_t>(std::max(0, ::getgroups(n, groups_.data()))));
        }
    }
    // As writable(): a file without any write bit is read-only for everyone.
    bool may_write(const struct stat& st) const {
        if (read_only_ || (st.st_mode & 0222) == 0) return false;
        if (uid_ == 0) return true;
        if (st.st_uid == uid_) return (st.st_mode & S_IWUSR) != 0;
        if (st.st_gid == gid_ || std::find(groups_.begin(), groups_.end(), st.st_gid) != groups_.end())
            return (st.st_mode & S_IWGRP) != 0;
        return (st.st_mode & S_IWOTH) != 0;
    }

private:
    uid_t uid_;
    gid_t gid_;
    std::vector<gid_t> groups_;
    bool read_only_ = false;
};

DosEntry entry_from_stat(const std::string& host, const std::string& short_name, const Writers& writers,
                         const struct stat& st, bool local_time) {
    DosEntry e;
    e.host = host;
    e.short_name = short_name;
    if (S_ISDIR(st.st_mode)) {
        e.attrib = FA_DIREC;
    } else {
        e.attrib = FA_ARCH;
        e.size = static_cast<int32_t>(std::min<long long>(st.st_size, INT32_MAX));
    }
    if (!writers.may_write(st)) e.attrib |= FA_RDONLY;
    if (!host.empty() && host[0] == '.' && host != "." && host != "..") e.attrib |= FA_HIDDEN;
    dos_packed_stamp(static_cast<long>(st.st_mtime), local_time, &e.time, &e.date);
    return e;
}

// Opens a folder for the lookups of one listing; closes itself.
class DirFd {
public:
    explicit DirFd(const std::string& dir) : fd_(::open(dir.c_str(), host::rdonly | O_DIRECTORY | host::cloexec)) {}
    ~DirFd() {
        if (fd_ >= 0) ::close(fd_);
    }
    DirFd(const DirFd&) = delete;
    DirFd& operator=(const DirFd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

bool wanted(uint8_t attrib, int mask) {
    const int special = FA_HIDDEN | FA_SYSTEM | FA_DIREC;
    return (attrib & special & ~mask) == 0;
}

}  // namespace

std::vector<DosEntry> Disk::Impl::list(const std::string& dir, int attrib, const std::string& mask, bool folders_only) {
    std::vector<DosEntry> out;
    const Folder* f = folder(dir);
    DirFd dfd(dir);
    if (!f || dfd.get() < 0) return out;
    const Writers writers(dfd.get());
    const std::vector<std::string>& names = f->names;
    const std::vector<std::string>& shorts = f->shorts;
    const std::string m = fcb_form(mask.empty() ? "*.*" : mask);
    bool at_root = dir == "/";
    for (const Drive& dr : drives) {
        if (dr.present && dr.root == dir) at_root = true;
    }
    if (!at_root && (attrib & FA_DIREC)) {
        const char* dots[] = {".", ".."};
        for (const char* d : dots) {
            struct stat st;
            if (!fcb_match(m, d) || ::fstatat(dfd.get(), d, &st, 0) != 0) continue;
            DosEntry e = entry_from_stat(d, d, writers, st, local_time);
            e.attrib = FA_DIREC;
            out.push_back(e);
        }
    }
    for (size_t i = 0; i < names.size(); ++i) {
        if (!fcb_match(m, shorts[i])) continue;
        // A name the folder calls a plain file is no folder: not looked at.
        if (folders_only && i < f->kinds.size() && f->kinds[i] == DT_REG) continue;
        struct stat st;
        if (::fstatat(dfd.get(), names[i].c_str(), &st, 0) != 0) continue;   // dangling link
        DosEntry e = entry_from_stat(names[i], shorts[i], writers, st, local_time);
        if (wanted(e.attrib, attrib)) out.push_back(std::move(e));
    }
    return out;
}

void Disk::Impl::fill(const DosEntry& e, uint32_t id, ffblk* blk) const {
    blk->ff_search = id;
    blk->ff_attrib = e.attrib;
    blk->ff_ftime = e.time;
    blk->ff_fdate = e.date;
    blk->ff_fsize = e.size;
    std::memset(blk->ff_name, 0, sizeof blk->ff_name);
    std::memcpy(blk->ff_name, e.short_name.data(), std::min(e.short_name.size(), sizeof blk->ff_name - 1));
}

int Disk::Impl::findfirst(const std::string& pathname, ffblk* blk, int attrib, bool folders_only) {
    if (!blk) return -1;
    size_t cut = 0;
    for (size_t i = 0; i < pathname.size(); ++i) {
        if (is_sep(pathname[i]) || (i == 1 && pathname[i] == ':')) cut = i + 1;
    }
    std::string folder = pathname.substr(0, cut);
    std::string mask = pathname.substr(cut);
    Resolved r;
    int letter;
    if (!resolve_parts(folder, &r, &letter)) return -1;
    std::vector<DosEntry> results = list(r.host(), attrib, mask, folders_only);
    if (folders_only) std::erase_if(results, [](const DosEntry& e) { return (e.attrib & FA_DIREC) == 0; });
    if (results.empty()) return -1;
    fill(results[0], 0, blk);
    if (results.size() == 1) return 0;   // nothing to keep for findnext
    if (searches.size() >= kMaxSearches) {
        auto oldest = std::min_element(searches.begin(), searches.end(),
                                       [](const Search& a, const Search& b) { return a.stamp < b.stamp; });
        searches.erase(oldest);
    }
    Search s;
    s.id = next_search++;
    if (next_search == 0) next_search = 1;
    s.stamp = ++search_clock;
    s.results = std::move(results);
    s.pos = 1;
    blk->ff_search = s.id;
    searches.push_back(std::move(s));
    return 0;
}

int Disk::Impl::findnext(ffblk* blk) {
    if (!blk || blk->ff_search == 0) return -1;
    auto it = std::find_if(searches.begin(), searches.end(),
                           [blk](const Search& s) { return s.id == blk->ff_search; });
    if (it == searches.end()) return -1;
    if (it->pos >= it->results.size()) {
        searches.erase(it);
        return -1;
    }
    fill(it->results[it->pos++], it->id, blk);
    it->stamp = ++search_clock;
    if (it->pos >= it->results.size()) searches.erase(it);   // ended: free the slot now
    return 0;
}

}  // namespace pc
