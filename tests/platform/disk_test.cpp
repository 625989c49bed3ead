/*
 * Checks how DOS names, drives, searches and file handles map onto host folders. The first tests
 * hand names, masks, times and drive tables straight to the functions. The DiskTree fixture then
 * builds two drive folders under /tmp for each test and moves the process into C's DATOS, which a
 * new Disk takes as its current drive and directory. Tests either drive a Disk of their own
 * through impl() or reset the machine with the same table and use the free DOS calls. Results are
 * compared with the host's view of the same tree.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <unordered_map>
#include <thread>
#include <utility>
#include <vector>

#include "platform/disk_impl.h"
#include "platform/dos.h"
#include "platform/machine.h"
#include "platform/watch.h"
#include "headless.h"
#include "tests/support/ficheros.h"

namespace {

namespace fs = std::filesystem;
using Found = std::vector<std::pair<std::string, int>>;

using prueba::hora_universal;

// [SECTION] names, masks, packed time

TEST(DosNames, Valid83) {
    // clang-format off
    const std::pair<const char*, bool> cases[] = {
        {"FOTO.VEV", true},     {"A", true},          {"ABCDEFGH.IJK", true},
        {"{}~!#$%&.'()", true}, {"ABCDEFGHI", false}, {"A.BCDE", false},
        {"A.", false},          {".A", false},        {"A.B.C", false},
        {"A B", false},         {"A+B", false},       {"", false},
        {"foto.vev", false},
    };
    // clang-format on
    for (auto& [name, ok] : cases) EXPECT_EQ(pc::valid_83(name), ok) << name;
}

// A name that is already valid keeps itself and blocks that alias for others: MYPICT~1.JPE is a
// real entry, so "my picture.jpeg" starts at ~2. "readme" only needs upper case and gets no
// number, while "x.tar.gz" loses its inner dot and does.
TEST(DosNames, AliasesAreUniqueAndFirstInOrderKeepsTheName) {
    std::vector<std::string> names = {".hidden",  "FOTO.VEV",        "Foto.vev",         "MYPICT~1.JPE",
                                      "foto.vev", "my picture.jpeg", "my pictures.jpeg", "readme",
                                      "x.tar.gz"};
    std::vector<std::string> expected = {"HIDDEN~1",   "FOTO.VEV",     "FOTO~1.VEV",
                                         "MYPICT~1.JPE", "FOTO~2.VEV", "MYPICT~2.JPE",
                                         "MYPICT~3.JPE", "README",     "XTAR~1.GZ"};
    EXPECT_EQ(pc::short_names(names), expected);
}

TEST(DosNames, EarlierAliasesAreKeptUnlessAnOwnNameTakesThem) {
    // The map holds aliases given by an earlier call. "long name c.txt" had ~2, but an entry now
    // really has that name, so c must move. "other.txt" is no longer listed and plays no part.
    const std::unordered_map<std::string, std::string> earlier = {
        {"long name b.txt", "LONGNA~1.TXT"}, {"long name c.txt", "LONGNA~2.TXT"}, {"other.txt", "OTHER~9.TXT"}};
    const std::vector<std::string> names = {"LONGNA~2.TXT", "long name a.txt", "long name b.txt", "long name c.txt"};
    // b keeps ~1. The new a finds ~1 and ~2 taken and gets ~3, which leaves ~4 for c.
    EXPECT_EQ(pc::short_names(names, &earlier),
              (std::vector<std::string>{"LONGNA~2.TXT", "LONGNA~3.TXT", "LONGNA~1.TXT", "LONGNA~4.TXT"}));
}

// Base and number share eight characters: LONGNA~9 fills them, so the tenth alias drops a letter
// and becomes LONGN~10. The extension is cut to three letters.
TEST(DosNames, AliasBaseShrinksForTwoDigitNumbers) {
    std::vector<std::string> names;
    for (int i = 0; i < 11; ++i) names.push_back("longname" + std::to_string(i) + ".text");
    // Numbers follow the sorted place, not the digit in the name: longname10 sorts right after
    // longname1, so s[9] belongs to longname8.
    std::sort(names.begin(), names.end());
    std::vector<std::string> s = pc::short_names(names);
    EXPECT_EQ(s[0], "LONGNA~1.TEX");
    EXPECT_EQ(s[8], "LONGNA~9.TEX");
    EXPECT_EQ(s[9], "LONGN~10.TEX");
    EXPECT_EQ(s[10], "LONGN~11.TEX");
}

TEST(DosNames, AliasGroupsThatMeetAtTwoDigitsSkipWhatTheOtherTook) {
    // Ten names each of LONGNA... and LONGNB...: both groups reach LONGN~10,
    // which the first takes, so the second goes on at LONGN~11.
    std::vector<std::string> names;
    for (const char* base : {"longnamea", "longnbmeb"})
        for (int i = 0; i < 10; ++i) names.push_back(base + std::to_string(i) + ".txt");
    std::vector<std::string> s = pc::short_names(names);
    EXPECT_EQ(s[8], "LONGNA~9.TXT");
    EXPECT_EQ(s[9], "LONGN~10.TXT");
    EXPECT_EQ(s[10], "LONGNB~1.TXT");
    EXPECT_EQ(s[19], "LONGN~11.TXT");
}

TEST(DosNames, WildcardMasks) {
    struct Case {
        const char* mask;
        const char* name;
        bool match;
    };
    // "*.*" also takes names without an extension, but "*" alone takes only those. A "?" may stand
    // for nothing at the end of a part, so FOTO? matches FOTO, while FO? leaves an O over and
    // fails. An empty mask matches.
    const Case cases[] = {
        {"*.*", "FOTO.VEV", true},  {"*.*", "README", true},       {"*.VEV", "FOTO.VEV", true},
        {"*.vev", "FOTO.VEV", true}, {"*.VEV", "FOTO.VE", false},  {"*.VEV", "README", false},
        {"F*.*", "FOTO.VEV", true}, {"G*.*", "FOTO.VEV", false},   {"FOT?.VEV", "FOTO.VEV", true},
        {"FOTO?.VEV", "FOTO.VEV", true}, {"FO?.VEV", "FOTO.VEV", false}, {"*", "README", true},
        {"*", "FOTO.VEV", false},   {"*.*", ".", true},            {"*.*", "..", true},
        {"*.VEV", "..", false},     {"????????.???", "ABCDEFGH.IJK", true}, {"README", "README", true},
        {"", "FOTO.VEV", true},
    };
    for (const Case& c : cases) EXPECT_EQ(pc::dos_match(c.mask, c.name), c.match) << c.mask << " " << c.name;
}

// In universal time, and in the host's zone, here 14 hours ahead.
TEST(DosTime, PackedTimeAndDate) {
    const char* old_tz = std::getenv("TZ");
    const std::string saved = old_tz ? old_tz : "";
    // POSIX counts offsets westward, so -14 means 14 hours ahead of universal time. tzset makes
    // the C library take up the new zone.
    setenv("TZ", "<+14>-14", 1);
    tzset();
    // Hours sit above bit 11, minutes above bit 5 and two-second units below: 23:59:58 packs 23,
    // 59 and 29.
    auto hms = [](int h, int m, int s) { return static_cast<uint16_t>((h << 11) | (m << 5) | (s / 2)); };
    // Years count from 1980 above bit 9: 1999-12-31 packs 19, 12 and 31.
    auto ymd = [](int y, int m, int d) { return static_cast<uint16_t>(((y - 1980) << 9) | (m << 5) | d); };
    struct Case {
        long t;
        bool local;
        uint16_t time, date;
    };
    const long fin_de_siglo = hora_universal(1999, 12, 31, 23, 59, 58);
    const long bisiesto = hora_universal(2024, 2, 29, 9, 5, 31);   // odd seconds round down
    // The packed year cannot go below 1980, so earlier times are expected as 1980-01-01 with time
    // zero, in either zone.
    const long antes = hora_universal(1975, 6, 1, 12, 0, 0);       // before 1980
    // Fourteen hours on, the last seconds of 1999 become 13:59:58 on 1 January 2000, so date and
    // time must both come from the same shifted moment. The leap day stays on its date, at
    // 23:05:30.
    const Case cases[] = {
        {fin_de_siglo, false, hms(23, 59, 58), ymd(1999, 12, 31)}, {fin_de_siglo, true, hms(13, 59, 58), ymd(2000, 1, 1)},
        {bisiesto, false, hms(9, 5, 30), ymd(2024, 2, 29)},        {bisiesto, true, hms(23, 5, 30), ymd(2024, 2, 29)},
        {antes, false, 0, ymd(1980, 1, 1)},                        {antes, true, 0, ymd(1980, 1, 1)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pc::dos_packed_time(c.t, c.local), c.time) << c.t << " local " << c.local;
        EXPECT_EQ(pc::dos_packed_date(c.t, c.local), c.date) << c.t << " local " << c.local;
    }
    if (old_tz) setenv("TZ", saved.c_str(), 1);
    else unsetenv("TZ");
    // Without this second call the library could go on using the test's zone in later tests.
    tzset();
}

TEST(DriveSpec, Validation) {
    std::string why;
    EXPECT_TRUE(pc::Disk::valid_table("C:=/", &why));
    // Lower-case letters and a closing semicolon are accepted.
    EXPECT_TRUE(pc::Disk::valid_table("c:=/;D:=/tmp;", &why));
    // In order: nothing at all, no colon, a digit as the letter, no folder, a missing folder, a
    // letter given twice, and a file where a folder is needed.
    const char* bad[] = {"", "C=/", "1:=/", "C:=", "C:=/no/such/folder/here", "C:=/;C:=/tmp", "C:=/etc/hostname"};
    for (const char* table : bad) {
        // Cleared for each table, so that an explanation left by the one before cannot satisfy the
        // check below.
        why.clear();
        EXPECT_FALSE(pc::Disk::valid_table(table, &why)) << table;
        EXPECT_FALSE(why.empty()) << table;
    }
}

// [SECTION] a folder tree
//
//   c/TOP.TXT
//   c/DATOS/{Foto.vev (64000 bytes), long picture name.vev, .hidden, ro.txt (read-only), SUB/}
//   d/X.TXT

class DiskTree : public ::testing::Test {
protected:
    void SetUp() override {
        char cwd[PATH_MAX];
        ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
        saved_cwd_ = cwd;
        // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/disk_test_XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        // getcwd reports a path with its links resolved. If /tmp were a link, comparisons with
        // root_ would fail without canonical.
        root_ = fs::canonical(tmpl).string();
        fs::create_directories(root_ + "/c/DATOS/SUB");
        fs::create_directories(root_ + "/d");
        put(root_ + "/c/TOP.TXT", std::string(5, 't'));
        put(root_ + "/c/DATOS/Foto.vev", std::string(64000, 'f'));
        put(root_ + "/c/DATOS/long picture name.vev", "0123456789");
        put(root_ + "/c/DATOS/.hidden", "h");
        put(root_ + "/c/DATOS/ro.txt", "read only");
        ::chmod((root_ + "/c/DATOS/ro.txt").c_str(), 0444);
        put(root_ + "/d/X.TXT", "x");
        // The seconds are even, so the two-second DOS time can hold them exactly.
        long t = hora_universal(1999, 12, 31, 23, 59, 58);
        utimbuf times{static_cast<time_t>(t), static_cast<time_t>(t)};
        ::utime((root_ + "/c/DATOS/Foto.vev").c_str(), &times);
        // This has to come before a test builds its Disk, which finds its current drive and
        // directory from the process folder.
        cd(root_ + "/c/DATOS");
    }
    void TearDown() override {
        // Leave the tree before deleting it, or the process would be left in a folder that is
        // gone. A failed EXPECT does not return, so the tree is still removed.
        EXPECT_EQ(::chdir(saved_cwd_.c_str()), 0);
        fs::remove_all(root_);
    }

    // The stream is a temporary, so the bytes are written and the file closed when put returns. An
    // existing file is cut and rewritten, which the change tests rely on.
    static void put(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // A failed ASSERT leaves only this helper: the failure is recorded, but the calling test goes
    // on.
    static void cd(const std::string& p) { ASSERT_EQ(::chdir(p.c_str()), 0) << p; }
    static std::string cwd() {
        char buf[PATH_MAX];
        return ::getcwd(buf, sizeof buf) ? buf : "";
    }
    std::string table() const { return "C:=" + root_ + "/c;D:=" + root_ + "/d"; }

    // Collects names and attributes in the order the search gives them. The search state travels
    // in f, and running to the first non-zero result also gives the slot back. An empty list means
    // that findfirst itself failed.
    static Found find_all(pc::Disk::Impl& d, const std::string& path, int attrib) {
        Found r;
        ffblk f{};
        for (int rc = d.findfirst(path, &f, attrib); rc == 0; rc = d.findnext(&f)) {
            r.emplace_back(f.ff_name, f.ff_attrib);
        }
        return r;
    }
    // A drive's root is reported as an empty string, so a refused drive needs a different answer
    // to be told apart.
    static std::string curdir(pc::Disk::Impl& d, int drive) {
        std::string s;
        return d.current_dir(drive, &s) ? s : "<bad>";
    }

    std::string saved_cwd_;
    std::string root_;
};

TEST_F(DiskTree, SearchInASubfolderListsDotsThenEntriesInHostOrder) {
    pc::Disk disk(table());
    Found all = find_all(disk.impl(), "*.*", 0x3F);
    // Host names sort by byte, so capitals come before small letters: .hidden, Foto.vev, SUB,
    // long..., ro.txt. Attributes add up: 0x20 for a file, plus 0x02 when hidden or 0x01 when
    // read-only; 0x10 is a folder.
    Found expected = {{".", 0x10},        {"..", 0x10},          {"HIDDEN~1", 0x22}, {"FOTO.VEV", 0x20},
                      {"SUB", 0x10},      {"LONGPI~1.VEV", 0x20}, {"RO.TXT", 0x21}};
    EXPECT_EQ(all, expected);
}

TEST_F(DiskTree, SearchReportsSizeTimeAndDate) {
    pc::Disk disk(table());
    ffblk f{};
    ASSERT_EQ(disk.impl().findfirst("C:\\DATOS\\FOTO.VEV", &f, 0), 0);
    EXPECT_STREQ(f.ff_name, "FOTO.VEV");
    EXPECT_EQ(f.ff_fsize, 64000);
    // The fields hold the universal time given by SetUp: 58 seconds are stored as 29, and 1999 as
    // 19 years after 1980.
    EXPECT_EQ(f.ff_ftime, (23 << 11) | (59 << 5) | 29);
    EXPECT_EQ(f.ff_fdate, (19 << 9) | (12 << 5) | 31);
    EXPECT_EQ(disk.impl().findnext(&f), -1);
}

TEST_F(DiskTree, AttributeAndNameMasks) {
    pc::Disk disk(table());
    auto& d = disk.impl();
    // With no attribute asked for, hidden files and folders are left out, but read-only files are
    // still listed.
    EXPECT_EQ(find_all(d, "*.*", 0), (Found{{"FOTO.VEV", 0x20}, {"LONGPI~1.VEV", 0x20}, {"RO.TXT", 0x21}}));
    EXPECT_EQ(find_all(d, "*.*", FA_HIDDEN),
              (Found{{"HIDDEN~1", 0x22}, {"FOTO.VEV", 0x20}, {"LONGPI~1.VEV", 0x20}, {"RO.TXT", 0x21}}));
    EXPECT_EQ(find_all(d, "*.VEV", 0x37), (Found{{"FOTO.VEV", 0x20}, {"LONGPI~1.VEV", 0x20}}));
    EXPECT_EQ(find_all(d, "c:\\datos\\*.vev", 0), (Found{{"FOTO.VEV", 0x20}, {"LONGPI~1.VEV", 0x20}}));
    // A drive's root has no "." and "..".
    EXPECT_EQ(find_all(d, "C:\\*.*", 0x3F), (Found{{"DATOS", 0x10}, {"TOP.TXT", 0x20}}));
    EXPECT_EQ(find_all(d, "D:*.*", 0x3F), (Found{{"X.TXT", 0x20}}));
    EXPECT_EQ(find_all(d, "SUB\\*.*", 0x3F), (Found{{".", 0x10}, {"..", 0x10}}));
    ffblk f{};
    // No match, a missing folder, a file used as a folder and an unknown drive all give the same
    // -1.
    EXPECT_EQ(d.findfirst("*.BMP", &f, 0x3F), -1);
    EXPECT_EQ(d.findfirst("C:\\NOPE\\*.*", &f, 0x3F), -1);
    EXPECT_EQ(d.findfirst("C:\\TOP.TXT\\*.*", &f, 0x3F), -1);
    EXPECT_EQ(d.findfirst("Q:\\*.*", &f, 0x3F), -1);
}

TEST_F(DiskTree, AbandonedSearchesAreRecycled) {
    pc::Disk disk(table());
    auto& d = disk.impl();
    // More searches are started than there are slots, and none is finished. The oldest ones lose
    // their slots, so the first block is dead while the last still works.
    std::vector<ffblk> blocks(40);
    for (ffblk& f : blocks) ASSERT_EQ(d.findfirst("*.*", &f, 0x3F), 0);
    EXPECT_EQ(d.open_searches(), pc::Disk::Impl::kMaxSearches);
    EXPECT_EQ(d.findnext(&blocks.front()), -1);   // recycled
    // The last block has only returned "." so far, so its next entry is "..".
    ASSERT_EQ(d.findnext(&blocks.back()), 0);
    EXPECT_STREQ(blocks.back().ff_name, "..");
    // Running a search to its end gives its slot back.
    while (d.findnext(&blocks.back()) == 0) {
    }
    EXPECT_EQ(d.open_searches(), pc::Disk::Impl::kMaxSearches - 1);
}

TEST_F(DiskTree, PathsResolveCaseInsensitivelyByAliasAndNeverLeaveTheDrive) {
    pc::Disk disk(table());
    auto& d = disk.impl();
    const std::string foto = root_ + "/c/DATOS/Foto.vev";
    // Going up past a drive's root stays at the root, doubled and forward slashes are accepted,
    // and a name without a drive starts at the current directory. A last part that does not exist
    // keeps its spelling, while the folders before it take their host names: sub becomes SUB.
    const std::pair<const char*, std::string> cases[] = {
        {"C:\\DATOS\\FOTO.VEV", foto},
        {"c:\\datos\\foto.vev", foto},
        {"FOTO.VEV", foto},
        {"C:FOTO.VEV", foto},
        {"..\\DATOS\\FOTO.VEV", foto},
        {"\\DATOS\\FOTO.VEV", foto},
        {"C:\\..\\..\\..\\DATOS\\FOTO.VEV", foto},
        {"C:\\DATOS\\\\FOTO.VEV", foto},
        {"SUB/../Foto.vev", foto},
        {"LONGPI~1.VEV", root_ + "/c/DATOS/long picture name.vev"},
        {"HIDDEN~1", root_ + "/c/DATOS/.hidden"},
        {"C:\\..\\..", root_ + "/c"},
        {"..\\..\\..\\TOP.TXT", root_ + "/c/TOP.TXT"},
        {"D:\\x.txt", root_ + "/d/X.TXT"},
        {"C:\\DATOS\\NEW.VEV", root_ + "/c/DATOS/NEW.VEV"},
        {"sub\\New File.vev", root_ + "/c/DATOS/SUB/New File.vev"},
    };
    for (auto& [path, host] : cases) {
        std::string h;
        EXPECT_TRUE(d.resolve(path, &h)) << path;
        EXPECT_EQ(h, host) << path;
    }
    // An absolute host path is taken as it is.
    std::string h;
    // The folder part is used unchanged, but the file is still found without regard to case: x.txt
    // gives X.TXT.
    EXPECT_TRUE(d.resolve(root_ + "/d/x.txt", &h));
    EXPECT_EQ(h, root_ + "/d/X.TXT");
    // A letter missing from the table fails, with or without a backslash after the colon.
    EXPECT_FALSE(d.resolve("Q:\\FOTO.VEV", &h));
    EXPECT_FALSE(d.resolve("E:X", &h));
}

TEST_F(DiskTree, OpenNeverTruncatesOrCreates) {
    pc::Disk disk(table());
    auto& d = disk.impl();
    const char data[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    int h = d.open("foto.vev", dos::O_RDWR | dos::O_BINARY);
    // DOS keeps handles 0 to 4 for the standard devices, so a file's handle is 5 or more.
    ASSERT_GE(h, 5);
    EXPECT_EQ(d.write(h, data, 10), 10);
    EXPECT_EQ(d.write(h, data, 0), 0);   // a zero count does not cut the file
    EXPECT_EQ(d.filelength(h), 64000);
    EXPECT_EQ(d.close(h), 0);
    EXPECT_EQ(fs::file_size(root_ + "/c/DATOS/Foto.vev"), 64000u);
    // A failed open must not leave an empty file behind, hence the look at the host folder.
    EXPECT_EQ(d.open("MISSING.VEV", dos::O_RDWR), -1);
    EXPECT_FALSE(fs::exists(root_ + "/c/DATOS/MISSING.VEV"));
    EXPECT_EQ(d.open("SUB", dos::O_RDONLY), -1);
    // creat does truncate.
    h = d.creat("FOTO.VEV", dos::S_IREAD | dos::S_IWRITE);
    ASSERT_GE(h, 5);
    EXPECT_EQ(d.filelength(h), 0);
    d.close(h);
}

TEST_F(DiskTree, RecordsRoundTripAtOffsets) {
    pc::Disk disk(table());
    auto& d = disk.impl();
    std::vector<uint8_t> rec(100);
    for (int i = 0; i < 100; ++i) rec[i] = static_cast<uint8_t>(i + 1);
    int h = d.creat("C:\\DATOS\\SUB\\REC.DAT", dos::S_IREAD | dos::S_IWRITE);
    ASSERT_GE(h, 5);
    // Seeking past the end of an empty file is allowed. The write then leaves a gap of 200 bytes,
    // and the file ends at 200 + 100 = 300.
    EXPECT_EQ(d.lseek(h, 200, dos::SEEK_SET_), 200);
    EXPECT_EQ(d.write(h, rec.data(), 100), 100);
    d.close(h);
    EXPECT_EQ(fs::file_size(root_ + "/c/DATOS/SUB/REC.DAT"), 300u);

    h = d.open("sub\\rec.dat", dos::O_RDWR | dos::O_BINARY);
    // Filled with a value other than zero, so zeros found in the gap must have come from the file.
    std::vector<uint8_t> back(300, 0xEE);
    EXPECT_EQ(d.read(h, back.data(), 300), 300);
    EXPECT_EQ(back[0], 0);
    EXPECT_EQ(back[199], 0);
    EXPECT_TRUE(std::equal(rec.begin(), rec.end(), back.begin() + 200));
    EXPECT_EQ(d.read(h, back.data(), 10), 0);   // at the end
    // 50 back from the end of 300 is 250, so a request for 100 bytes gets the 50 that remain.
    EXPECT_EQ(d.lseek(h, -50, dos::SEEK_END_), 250);
    EXPECT_EQ(d.read(h, back.data(), 100), 50);   // short read at the end
    // The position is now 300, and 1000 back would be negative, so the seek is refused.
    EXPECT_EQ(d.lseek(h, -1000, dos::SEEK_CUR_), -1);
    d.close(h);
}

TEST_F(DiskTree, TransfersAreLimitedTo65535Bytes) {
    pc::Disk disk(table());
    auto& d = disk.impl();
    // One byte more than a 16-bit count can express. Such a transfer is refused whole and not
    // shortened.
    std::vector<uint8_t> buf(65536, 7);
    int h = d.creat("BIG.DAT", dos::S_IWRITE);
    EXPECT_EQ(d.write(h, buf.data(), 65536), -1);
    EXPECT_EQ(d.write(h, buf.data(), 65535), 65535);
    EXPECT_EQ(d.lseek(h, 0, dos::SEEK_SET_), 0);
    EXPECT_EQ(d.read(h, buf.data(), 65536), -1);
    EXPECT_EQ(d.read(h, buf.data(), 65535), 65535);
    d.close(h);
    // The size also shows that the refused write put nothing in the file.
    EXPECT_EQ(fs::file_size(root_ + "/c/DATOS/BIG.DAT"), 65535u);
}

TEST_F(DiskTree, BadHandlesAndReadOnlyFilesFail) {
    pc::Disk disk(table());
    auto& d = disk.impl();
    char b[4] = {};
    // A negative handle, two of the reserved ones, the first one a file would get while none is
    // open, and two far too high.
    for (int h : {-1, 0, 4, 5, 99, 100000}) {
        EXPECT_EQ(d.read(h, b, 4), -1) << h;
        EXPECT_EQ(d.write(h, b, 4), -1) << h;
        EXPECT_EQ(d.lseek(h, 0, dos::SEEK_SET_), -1) << h;
        EXPECT_EQ(d.filelength(h), -1) << h;
        EXPECT_EQ(d.close(h), -1) << h;
    }
    int h = d.open("RO.TXT", dos::O_RDONLY);
    ASSERT_GE(h, 5);
    // 7 is not one of the three seek origins.
    EXPECT_EQ(d.lseek(h, 0, 7), -1);
    EXPECT_EQ(d.close(h), 0);
    // The first close freed the handle, so a second one must fail.
    EXPECT_EQ(d.close(h), -1);

    EXPECT_EQ(d.access("RO.TXT", 0), 0);
    // Mode 0 asks whether the name exists, mode 2 whether it can be written.
    EXPECT_EQ(d.access("RO.TXT", 2), -1);
    EXPECT_EQ(d.access("foto.vev", 2), 0);
    EXPECT_EQ(d.access("NONE.VEV", 0), -1);
    EXPECT_EQ(d.open("RO.TXT", dos::O_RDWR), -1);
    EXPECT_EQ(d.creat("RO.TXT", dos::S_IWRITE), -1);
    // The host decides deletion by the folder's permissions and would allow it. DOS refuses to
    // delete a read-only file, and that rule holds here.
    EXPECT_EQ(d.unlink("RO.TXT"), -1);
    // Still the 9 bytes of "read only", so the refused creat did not cut the file first.
    EXPECT_EQ(fs::file_size(root_ + "/c/DATOS/ro.txt"), 9u);
    EXPECT_EQ(d.unlink("LONGPI~1.VEV"), 0);
    EXPECT_FALSE(fs::exists(root_ + "/c/DATOS/long picture name.vev"));
    EXPECT_EQ(d.unlink("LONGPI~1.VEV"), -1);
}

TEST_F(DiskTree, HandlesStartAtFiveAndAreReused) {
    pc::Disk disk(table());
    auto& d = disk.impl();
    int a = d.open("FOTO.VEV", dos::O_RDONLY);
    int b = d.open("FOTO.VEV", dos::O_RDONLY);
    EXPECT_EQ(a, 5);
    EXPECT_EQ(b, 6);
    d.close(a);
    // The lowest free number is given out: 5 is free again, while 6 is still open.
    EXPECT_EQ(d.open("RO.TXT", dos::O_RDONLY), 5);
}

TEST_F(DiskTree, DrivesAreFoundByMakingThemCurrent) {
    pc::Disk disk(table());
    auto& d = disk.impl();
    EXPECT_EQ(d.current_drive(), 2);
    // The result is one past the highest drive number, not how many drives there are: D: is 3, so
    // it gives 4 although only C: and D: exist.
    int count = d.set_drive(d.current_drive());
    EXPECT_EQ(count, 4);
    std::vector<int> found;
    // Choosing a missing drive changes nothing, so comparing the current drive afterwards tells
    // which numbers are real. The loop ends on D:.
    for (int n = 0; n < count; ++n) {
        d.set_drive(n);
        if (d.current_drive() == n) found.push_back(n);
    }
    EXPECT_EQ(found, (std::vector<int>{2, 3}));
    EXPECT_EQ(d.current_drive(), 3);
    // Changing the drive also moves the process folder, so host calls and DOS calls agree on
    // relative names.
    EXPECT_EQ(cwd(), root_ + "/d");
    EXPECT_EQ(d.set_drive(9), 4);   // absent: nothing changes
    EXPECT_EQ(d.current_drive(), 3);
    d.set_drive(2);
    EXPECT_EQ(cwd(), root_ + "/c/DATOS");   // C: kept its directory
    EXPECT_EQ(curdir(d, 2), "DATOS");
    EXPECT_EQ(curdir(d, 3), "");
    // Number 4 is a letter without a drive, and 26 is past Z.
    EXPECT_EQ(curdir(d, 4), "<bad>");
    EXPECT_EQ(curdir(d, 26), "<bad>");
}

TEST_F(DiskTree, ChdirWithADriveChangesOnlyThatDrive) {
    fs::create_directories(root_ + "/c/DATOS/My Pictures");
    pc::Disk disk(table());
    auto& d = disk.impl();
    d.set_drive(3);
    // D: is current here, so only C:'s remembered directory changes and the process stays in d.
    EXPECT_EQ(d.change_dir("C:SUB"), 0);
    EXPECT_EQ(curdir(d, 2), "DATOS\\SUB");
    EXPECT_EQ(cwd(), root_ + "/d");
    EXPECT_EQ(d.change_dir("C:\\DATOS\\my pictures"), 0);
    // The directory is reported by its alias, though the host folder has a longer name with a
    // space.
    EXPECT_EQ(curdir(d, 2), "DATOS\\MYPICT~1");
    d.set_drive(2);
    // The directory chosen while D: was current takes effect on the process once C: is.
    EXPECT_EQ(cwd(), root_ + "/c/DATOS/My Pictures");
    EXPECT_EQ(d.change_dir(".."), 0);
    EXPECT_EQ(curdir(d, 2), "DATOS");
    EXPECT_EQ(d.change_dir("\\"), 0);
    EXPECT_EQ(curdir(d, 2), "");
    EXPECT_EQ(cwd(), root_ + "/c");
    EXPECT_EQ(d.change_dir(".."), 0);   // stays at the root
    EXPECT_EQ(cwd(), root_ + "/c");
    EXPECT_EQ(d.change_dir("DATOS\\MYPICT~1"), 0);
    EXPECT_EQ(cwd(), root_ + "/c/DATOS/My Pictures");
    // A file, a missing folder, a missing drive and an empty name. The check after the loop shows
    // that none of them moved the directory.
    for (const char* bad : {"\\TOP.TXT", "\\NOPE", "Q:\\", ""}) EXPECT_EQ(d.change_dir(bad), -1) << bad;
    EXPECT_EQ(cwd(), root_ + "/c/DATOS/My Pictures");
}

TEST_F(DiskTree, CurrentDriveIsTheLongestMatchOfTheProcessFolder) {
    {
        cd(root_ + "/d");
        // C: is the whole tree and D: a folder inside it, so both contain the process folder; the
        // longer path, D:, wins.
        pc::Disk disk("C:=" + root_ + ";D:=" + root_ + "/d");
        EXPECT_EQ(disk.impl().current_drive(), 3);
        cd(root_ + "/c/DATOS");   // moved behind the disk's back
        // The answer follows the process folder at the time of the call, so a chdir made outside
        // the disk is noticed.
        EXPECT_EQ(disk.impl().current_drive(), 2);
        // C: now starts one level higher, so the path includes the host folder c, given in upper
        // case.
        EXPECT_EQ(curdir(disk.impl(), 2), "C\\DATOS");
    }
    {
        // No drive holds the process folder: the first drive is current
        // and relative names still follow the process.
        pc::Disk disk("D:=" + root_ + "/d;E:=" + root_ + "/d");
        EXPECT_EQ(disk.impl().current_drive(), 3);
        std::string h;
        EXPECT_TRUE(disk.impl().resolve("foto.vev", &h));
        EXPECT_EQ(h, root_ + "/c/DATOS/Foto.vev");
    }
}

TEST_F(DiskTree, FreeCallsReachTheMachinesDisk) {
    // The free functions take no disk argument and use the one the machine owns, so the machine is
    // rebuilt with this tree's drives.
    pc::Config cfg = testing_pc::headless_config();
    cfg.drives = table();
    pc::reset_machine(cfg);

    EXPECT_EQ(getdisk(), 2);
    char dir[pc::kMaxDir];
    // Two numberings meet here: getdisk counts A: as 0, but getcurdir takes 0 for the current
    // drive and A: as 1. So C: is 3 below, and 5 is E:, which is absent.
    EXPECT_EQ(getcurdir(0, dir), 0);
    EXPECT_STREQ(dir, "DATOS");
    EXPECT_EQ(getcurdir(5, dir), -1);
    ffblk f{};
    ASSERT_EQ(findfirst("*.VEV", &f, 0x37), 0);
    EXPECT_STREQ(f.ff_name, "FOTO.VEV");
    ASSERT_EQ(findnext(&f), 0);
    EXPECT_STREQ(f.ff_name, "LONGPI~1.VEV");
    EXPECT_EQ(findnext(&f), -1);

    // The findnext that failed left the last name in place, so this opens LONGPI~1.VEV, as the
    // digits read back confirm.
    int h = dos::open(f.ff_name, dos::O_RDONLY | dos::O_BINARY);
    char b[10];
    EXPECT_EQ(dos::read(h, b, 10), 10);
    EXPECT_EQ(std::string(b, 10), "0123456789");
    EXPECT_EQ(dos::close(h), 0);

    EXPECT_EQ(setdisk(3), 4);
    EXPECT_EQ(getdisk(), 3);
    EXPECT_EQ(dos::chdir("C:\\DATOS\\SUB"), 0);
    EXPECT_EQ(getcurdir(3, dir), 0);
    EXPECT_STREQ(dir, "DATOS\\SUB");

    char host[PATH_MAX];
    EXPECT_TRUE(dos::host_path("C:FOTO.VEV", host, sizeof host));
    // A path with C: starts from C:'s own directory although D: is current. No such file exists in
    // SUB, so the name stays as typed.
    EXPECT_EQ(std::string(host), root_ + "/c/DATOS/SUB/FOTO.VEV");
    // A buffer that is too small gives false and an empty string, never a path cut short.
    EXPECT_FALSE(dos::host_path("C:FOTO.VEV", host, 8));
    EXPECT_STREQ(host, "");
    EXPECT_FALSE(dos::host_path("Q:FOTO.VEV", host, sizeof host));
    EXPECT_EQ(dos::access("x.txt", 0), 0);
    testing_pc::headless();   // drop the drives of the removed tree
}

TEST_F(DiskTree, OnlyRegularFilesOpenAndOpeningNeverWaits) {
    pc::Disk disk(table());
    auto& d = disk.impl();
    ASSERT_EQ(::mkfifo((root_ + "/c/DATOS/TUBO.TGA").c_str(), 0644), 0);
    // Run where a blocking open would hang: the child is killed after 5 s.
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(5);
        struct Case {
            const char* path;
            int access, err;
        };
        const Case cases[] = {
            {"TUBO.TGA", dos::O_RDONLY, ENODEV}, {"TUBO.TGA", dos::O_RDWR, ENODEV},
            {"SUB", dos::O_RDONLY, EISDIR},      {"NADA.TGA", dos::O_RDONLY, ENOENT},
            {"/dev/full", dos::O_RDWR, ENODEV},  {"Q:\\X.TGA", dos::O_RDONLY, ENOENT},
        };
        for (const Case& c : cases) {
            // Reset before each call, so a value left by the case before cannot pass for the right
            // one.
            errno = 0;
            // The exit status names the part that failed: 1 for open, 2 for creat, 3 for the
            // search. _exit skips destructors and exit handlers, so the child does not go on with
            // the parent's test run.
            if (d.open(c.path, c.access) != -1 || errno != c.err) ::_exit(1);
        }
        errno = 0;
        if (d.creat("TUBO.TGA", dos::S_IWRITE) != -1 || errno != ENODEV) ::_exit(2);
        // The directory search lists the pipe without opening it.
        if (find_all(d, "*.TGA", 0x37) != Found{{"TUBO.TGA", 0x20}}) ::_exit(3);
        ::_exit(0);
    }
    int st = 0;
    ASSERT_EQ(::waitpid(pid, &st, 0), pid);
    ASSERT_TRUE(WIFEXITED(st)) << "killed by signal " << WTERMSIG(st) << " (hung on the pipe?)";
    EXPECT_EQ(WEXITSTATUS(st), 0);
}

TEST_F(DiskTree, AReplacementTakesThePlaceOfTheFileOnlyWhenCommitted) {
    pc::Disk disk(table());
    auto& d = disk.impl();
    ::chmod((root_ + "/c/DATOS/Foto.vev").c_str(), 0640);
    // Counts the regular files on the host, so a working file left beside the original would raise
    // the number. The check follows links, so enlace.vev counts too, before and after alike.
    const auto dir_entries = [this] {
        size_t n = 0;
        for (auto& e : fs::directory_iterator(root_ + "/c/DATOS")) n += e.is_regular_file() ? 1 : 0;
        return n;
    };
    fs::create_symlink(root_ + "/c/DATOS/Foto.vev", root_ + "/c/DATOS/enlace.vev");
    const size_t entries = dir_entries();

    // Dropped: the old file stays, nothing is left beside it.
    int h = d.open_replacement("FOTO.VEV");
    ASSERT_GE(h, 5);
    EXPECT_EQ(d.write(h, "nuevo", 5), 5);
    EXPECT_EQ(d.close(h), 0);
    EXPECT_EQ(fs::file_size(root_ + "/c/DATOS/Foto.vev"), 64000u);
    EXPECT_EQ(dir_entries(), entries);

    // Committed: the new content under the old name, with its permissions;
    // a link is followed, so the file it points to is the one replaced.
    h = d.open_replacement("ENLACE.VEV");
    ASSERT_GE(h, 5);
    EXPECT_EQ(d.write(h, "nuevo", 5), 5);
    // Committing also closes the handle, which is why the close after it fails.
    EXPECT_EQ(d.commit_replacement(h), 0);
    EXPECT_EQ(d.close(h), -1);
    EXPECT_TRUE(fs::is_symlink(root_ + "/c/DATOS/enlace.vev"));
    std::ifstream f(root_ + "/c/DATOS/Foto.vev", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(f), {}), "nuevo");
    // The test set the file to 0640. A file newly put in its place has to take those permissions
    // over.
    EXPECT_EQ(fs::status(root_ + "/c/DATOS/Foto.vev").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(dir_entries(), entries);

    // A new name is created; what cannot be replaced is refused untouched.
    h = d.open_replacement("SUB\\NUEVA.VEV");
    ASSERT_GE(h, 5);
    EXPECT_EQ(d.commit_replacement(h), 0);
    EXPECT_TRUE(fs::exists(root_ + "/c/DATOS/SUB/NUEVA.VEV"));
    // A read-only file, a folder, a device and a missing folder are refused when the replacement
    // is opened, before anything can be written.
    const std::pair<const char*, int> refused[] = {
        {"RO.TXT", EACCES}, {"SUB", EISDIR}, {"/dev/full", ENODEV}, {"NO_HAY\\X.VEV", ENOENT}};
    for (const auto& [path, err] : refused) {
        errno = 0;
        EXPECT_EQ(d.open_replacement(path), -1) << path;
        EXPECT_EQ(errno, err) << path;
    }
    EXPECT_EQ(fs::file_size(root_ + "/c/DATOS/ro.txt"), 9u);
}

TEST_F(DiskTree, SameFileSeesThroughLinksAndAliases) {
    pc::Disk disk(table());
    auto& d = disk.impl();
    fs::create_symlink("Foto.vev", root_ + "/c/DATOS/enlace.vev");
    // A hard link is a second name for the same data with no target to follow, so comparing
    // resolved paths would not find the two equal.
    fs::create_hard_link(root_ + "/c/DATOS/Foto.vev", root_ + "/c/DATOS/duro.vev");
    EXPECT_TRUE(d.same_file("foto.vev", "ENLACE.VEV"));
    EXPECT_TRUE(d.same_file("FOTO.VEV", root_ + "/c/DATOS/duro.vev"));
    EXPECT_TRUE(d.same_file("LONGPI~1.VEV", "long picture name.vev"));
    EXPECT_FALSE(d.same_file("FOTO.VEV", "RO.TXT"));
    // A name that does not exist is the same file as nothing, and the answer is a plain false.
    EXPECT_FALSE(d.same_file("FOTO.VEV", "NADA.VEV"));
}

// A stamp tells whether what a name stands for changed: any write, cut,
// replacement or change of permissions does, reading and looking do not.
TEST_F(DiskTree, StampsChangeWithTheFileNotWithItsReading) {
    pc::Config cfg = testing_pc::headless_config();
    cfg.drives = table();
    pc::reset_machine(cfg);
    const std::string foto = root_ + "/c/DATOS/Foto.vev";
    fs::create_symlink("Foto.vev", root_ + "/c/DATOS/enlace.vev");
    dos::FileStamp a, b;
    ASSERT_TRUE(dos::file_stamp("FOTO.VEV", &a));
    EXPECT_EQ(a.size, 64000);
    ASSERT_TRUE(dos::file_stamp("enlace.vev", &b));   // through the link
    // The link and its target give equal stamps, so the stamp describes the file reached and not
    // the name used.
    EXPECT_EQ(a, b);
    char byte;
    const int h = dos::open("FOTO.VEV", dos::O_RDONLY);
    EXPECT_EQ(dos::read(h, &byte, 1), 1);
    dos::close(h);
    ASSERT_TRUE(dos::file_stamp(foto.c_str(), &b));
    EXPECT_EQ(a, b);
    // The cases run in order on one file. Rewriting a byte keeps the size at 64000, and the
    // replacement has the 100 bytes the cut left, so size alone would miss both.
    const std::pair<const char*, void (*)(const std::string&)> cambios[] = {
        {"one byte rewritten",
         [](const std::string& f) { std::fstream(f, std::ios::in | std::ios::out | std::ios::binary).put('g'); }},
        {"cut", [](const std::string& f) { fs::resize_file(f, 100); }},
        {"permissions", [](const std::string& f) { ::chmod(f.c_str(), 0600); }},
        {"replaced", [](const std::string& f) {
             put(f + ".new", std::string(100, 'g'));
             fs::rename(f + ".new", f);
         }},
    };
    for (auto& [que, cambia] : cambios) {
        // Taken anew for each case, so every change is compared with the state just before it.
        ASSERT_TRUE(dos::file_stamp("foto.vev", &a)) << que;
        cambia(foto);
        ASSERT_TRUE(dos::file_stamp("foto.vev", &b)) << que;
        EXPECT_FALSE(a == b) << que;
    }
    EXPECT_FALSE(dos::file_stamp("NADA.VEV", &a));
    // A failed call also resets the stamp, so the values of an earlier file do not linger in it.
    EXPECT_EQ(a, dos::FileStamp{});
    testing_pc::headless();
}

TEST_F(DiskTree, ListingsFollowChangesMadeRightAfterThem) {
    pc::Disk disk(table());
    auto& d = disk.impl();
    // A folder left alone for a while is read once and then trusted until
    // it changes; every change after that shows, even several within one
    // tick of the folder's clock.
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    // Searched twice on purpose: the second search can be answered from the listing kept by the
    // first, and the files made next must still appear.
    EXPECT_EQ(find_all(d, "NEWPIC~*.VEV", 0x37), Found{});
    EXPECT_EQ(find_all(d, "NEWPIC~*.VEV", 0x37), Found{});
    for (int i = 0; i < 3; ++i) {
        put(root_ + "/c/DATOS/new picture " + std::to_string(i) + ".vev", "n");
        Found vev = find_all(d, "NEWPIC~*.VEV", 0x37);
        EXPECT_EQ(vev.size(), static_cast<size_t>(i + 1));
        std::string h;
        // Each new file takes the next number, since those before it keep theirs: picture 0 is ~1,
        // picture 1 is ~2 and picture 2 is ~3.
        EXPECT_TRUE(d.resolve("NEWPIC~" + std::to_string(i + 1) + ".VEV", &h));
        EXPECT_EQ(h, root_ + "/c/DATOS/new picture " + std::to_string(i) + ".vev");
    }
    // Names that go or come keep the others' aliases: a path held with an
    // alias names the same file for the whole run.
    fs::remove(root_ + "/c/DATOS/new picture 0.vev");
    EXPECT_EQ(find_all(d, "NEWPIC~*.VEV", 0x37), (Found{{"NEWPIC~2.VEV", 0x20}, {"NEWPIC~3.VEV", 0x20}}));
    // Numbering afresh would give this name ~1 and push the others on. As ~2 and ~3 are held, it
    // gets ~1 only because the removed file freed it.
    put(root_ + "/c/DATOS/new picture 00.vev", "n");   // sorts first
    std::string h;
    EXPECT_TRUE(d.resolve("NEWPIC~2.VEV", &h));
    EXPECT_EQ(h, root_ + "/c/DATOS/new picture 1.vev");
    EXPECT_TRUE(d.resolve("NEWPIC~1.VEV", &h));
    EXPECT_EQ(h, root_ + "/c/DATOS/new picture 00.vev");
}

// A search for folders alone finds what a search finds of folders, links
// to folders among them, and nothing else.
TEST_F(DiskTree, FolderSearchesFindTheFoldersOfASearch) {
    pc::Disk disk(table());
    auto& d = disk.impl();
    fs::create_directory(root_ + "/c/DATOS/.oculta");
    fs::create_directory_symlink("SUB", root_ + "/c/DATOS/enlace");
    // A link to a file must stay out of the folder list, while the link to SUB above belongs in
    // it.
    fs::create_symlink("Foto.vev", root_ + "/c/DATOS/foto2.vev");
    ASSERT_EQ(d.change_dir("C:\\DATOS"), 0);
    // The masks differ in what they let through: 0x10 asks for folders but not hidden ones, so
    // .oculta drops out, and 0x00 asks for no folders, so both lists are empty.
    for (int attrib : {0x3F, 0x37, 0x10, 0x00}) {
        Found todas = find_all(d, "*.*", attrib), carpetas;
        std::erase_if(todas, [](const auto& e) { return (e.second & FA_DIREC) == 0; });
        ffblk f{};
        // The last argument limits the search to folders. The result must equal the full search
        // with its files removed, order included.
        for (int rc = d.findfirst("*.*", &f, attrib, true); rc == 0; rc = d.findnext(&f)) carpetas.emplace_back(f.ff_name, f.ff_attrib);
        EXPECT_EQ(carpetas, todas) << attrib;
    }
    EXPECT_FALSE(find_all(d, "*.*", 0x3F).empty());
}

// A watched folder's changes move the count on, from this process or a
// child's (whose signal may come a moment later), and nothing else does: a
// cache keyed on it holds while the folders stand still.
TEST_F(DiskTree, WatchedFoldersCountTheirChanges) {
    const std::string datos = root_ + "/c/DATOS";
    ASSERT_TRUE(pc::watch_folder(datos));
    EXPECT_FALSE(pc::watch_folder(root_ + "/no/such"));
    // Asking for the count must not change it, or a cache keyed on it would never hold.
    const uint64_t quieto = pc::folder_changes();
    EXPECT_EQ(pc::folder_changes(), quieto);
    // This folder is the parent of the watched one, so watching does not reach upwards.
    put(root_ + "/c/ro.txt", "elsewhere");   // a folder not watched
    EXPECT_EQ(pc::folder_changes(), quieto);
    std::string leido;
    std::ifstream(datos + "/Foto.vev") >> leido;
    EXPECT_EQ(pc::folder_changes(), quieto) << "reading changes nothing";
    // Each step works on what the one before left: nuevo.dat is made, rewritten, restricted,
    // renamed to otro.dat and removed. The last file comes from another process.
    const std::pair<const char*, void (*)(const std::string&)> cambios[] = {
        {"made", [](const std::string& d) { put(d + "/nuevo.dat", "n"); }},
        {"rewritten", [](const std::string& d) { put(d + "/nuevo.dat", "m"); }},
        {"permissions", [](const std::string& d) { ::chmod((d + "/nuevo.dat").c_str(), 0600); }},
        {"renamed", [](const std::string& d) { fs::rename(d + "/nuevo.dat", d + "/otro.dat"); }},
        {"removed", [](const std::string& d) { fs::remove(d + "/otro.dat"); }},
        {"by a child", [](const std::string& d) {
             const pid_t hijo = ::fork();
             if (hijo == 0) {
                 // The temporary stream closes at the end of this statement. That matters because
                 // _exit runs no destructors and would lose buffered bytes.
                 std::ofstream(d + "/hijo.dat") << "h";
                 ::_exit(0);
             }
             int st = 0;
             ::waitpid(hijo, &st, 0);
         }},
    };
    uint64_t antes = quieto;
    for (auto& [que, cambia] : cambios) {
        cambia(datos);
        uint64_t ahora = pc::folder_changes();
        // Waits up to about half a second for a late signal and stops as soon as the count moves.
        for (int i = 0; i < 500 && ahora == antes; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ahora = pc::folder_changes();
        }
        EXPECT_NE(ahora, antes) << que;
        // A second look with no new change must give the same number, so looking does not use up
        // or add a change.
        EXPECT_EQ(pc::folder_changes(), ahora) << que;
        antes = ahora;
    }
    // Moves the count on by request, with no change made on disk.
    pc::folders_moved();
    EXPECT_NE(pc::folder_changes(), antes);
}

TEST_F(DiskTree, TheScratchFolderGoesWithTheDisk) {
    std::string a, b;
    {
        pc::Disk disk(table());
        auto& d = disk.impl();
        ASSERT_TRUE(d.scratch_path("temp.dat", &a));
        ASSERT_TRUE(d.scratch_path("input.dat", &b));
        EXPECT_EQ(fs::path(a).parent_path(), fs::path(b).parent_path());
        EXPECT_NE(fs::path(a).parent_path(), fs::current_path());
        // With a file inside, the folder is not empty, so removing it has to remove its contents
        // too.
        put(a, "guardado");
        // Only a plain file name is accepted; an empty one, ".." or either kind of slash is
        // refused, which keeps the result inside the scratch folder.
        for (const char* bad : {"", "..", "a/b", "a\\b"}) EXPECT_FALSE(d.scratch_path(bad, &b)) << bad;
    }
    // The inner block has ended, so the Disk is destroyed by now and its folder must be gone with
    // it.
    EXPECT_FALSE(fs::exists(fs::path(a).parent_path()));
}


}  // namespace
