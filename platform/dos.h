// What the system sees of the PC it was written for: BIOS and driver
// interrupts through register packs, I/O ports, the interrupt vectors and
// masking, video memory, the console keyboard, the speaker, time, the far
// heap, DOS files and directories, random numbers and Ctrl-Break.
//
// Everything here is served by the emulated machine (platform/machine.h).
// Names follow the run-time library the system was written against; those
// that would collide with the host C library live in namespace dos.
//
//   union REGS r; r.x.ax = 0x4F03; int86(0x10, &r, &r);   // VESA present?
//   outportb(0x3C4, 2); outportb(0x3C5, 1 << plane);       // map mask
//   video_write_block(offset, row, 40);                    // A000h:offset
//
// Timer ticks (interrupt 1Ch) are delivered only inside these calls, never
// while interrupts are masked and never inside a tick routine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>

// [SECTION] registers and interrupts

struct WORDREGS {
    uint16_t ax, bx, cx, dx, si, di, cflag, flags;
};
struct BYTEREGS {
    uint8_t al, ah, bl, bh, cl, ch, dl, dh;
};
union REGS {
    WORDREGS x;
    BYTEREGS h;
};
struct REGPACK {
    uint16_t r_ax, r_bx, r_cx, r_dx, r_bp, r_si, r_di, r_ds, r_es, r_flags;
};

// Software interrupts served: 10h (video BIOS), 33h (mouse driver).
// Unknown interrupts and functions leave the registers as they are
// (int86 copies in to out) and set cflag.
int int86(int intno, REGS* in, REGS* out);
void intr(int intno, REGPACK* regs);

using InterruptHandler = void (*)();
// Vector 1Ch is the user timer tick (18.2 Hz); its default routine does
// nothing. Other vectors are stored but never raised. 23h is Ctrl-Break.
InterruptHandler getvect(int intno);
void setvect(int intno, InterruptHandler handler);
void disable();   // mask hardware interrupts (ticks wait)
void enable();    // unmask; pending ticks are delivered at the next call

// Ctrl-Break (Ctrl-C in the terminal or the window): the handler runs at
// the next platform call; returning non-zero lets the program go on, zero
// ends it. Without a handler the program ends.
void ctrlbrk(int (*handler)());

// [SECTION] ports and video memory

void outportb(uint16_t port, uint8_t value);
uint8_t inportb(uint16_t port);
void outport(uint16_t port, uint16_t value);   // low byte to port, high to port + 1

// Segment:offset byte access. A000h is the video window (map mask and bank
// honoured), F000h:FA6Eh the 8 x 8 character set of the ROM BIOS (read
// only). Other segments read 0 and ignore writes.
void pokeb(uint16_t segment, uint16_t offset, uint8_t value);
uint8_t peekb(uint16_t segment, uint16_t offset);
// Block copy to A000h:offset; bytes beyond the 64 KB window are dropped.
void video_write_block(uint16_t offset, const void* src, size_t count);
// Mode 12h: the block of each plane p in the map mask from planes[p], at
// one offset: what a video_write_block a plane, its plane alone selected,
// leaves in memory.
void video_write_planes(uint16_t offset, const uint8_t* const planes[4], size_t count);
void video_read_block(uint16_t offset, void* dst, size_t count);

// [SECTION] console keyboard
// An extended key arrives as 0 and then its code (F1..F10 = 59..68,
// F11/F12 = 133/134, arrows 72/80/75/77, PgUp/PgDn 73/81, Home/End 71/79,
// Ins/Del 82/83); Enter 13, Esc 27, Backspace 8.

int kbhit();             // non-zero when a key is waiting
int getch();             // wait for a key, no echo
void discard_keys();     // throw away every waiting key (fflush(stdin))

// Text output before graphics start and after closegraph goes to the
// terminal through the C library's printf/puts as usual.

// The status the program ends with when the user closes the window: 0,
// unless a program with a failure still to report set its own.
void set_close_status(int status);

// [SECTION] speaker and time

void sound(unsigned hz);
void nosound();
void delay(unsigned ms);

struct dostime {
    uint8_t ti_min, ti_hour, ti_hund, ti_sec;
};
void gettime(dostime* t);   // time of day, hundredths included

// [SECTION] far heap
// Blocks of up to 65535 bytes (larger requests fail; the system uses at
// most 64000, screen blocks are sized by a 16-bit count), over a budget
// (PIC_HEAP). A request for 0 bytes fails. Each block carries guard bytes;
// the checks find a block whose bounds were overwritten.

constexpr unsigned long kBloqueLejanoMaximo = 65535;   // the largest block farmalloc gives

void* farmalloc(unsigned long nbytes);
void* farcalloc(unsigned long nunits, unsigned long unitsz);
void farfree(void* block);
unsigned long farcoreleft();
unsigned coreleft();

constexpr int _HEAPEMPTY = 1;
constexpr int _HEAPOK = 2;
constexpr int _FREEENTRY = 3;
constexpr int _USEDENTRY = 4;
constexpr int _HEAPEND = 5;
constexpr int _HEAPCORRUPT = -1;
constexpr int _BADNODE = -2;
constexpr int _BADVALUE = -3;

int farheapcheck();
int farheapfillfree(unsigned fillvalue);
int farheapcheckfree(unsigned fillvalue);

// [SECTION] directory search, drives

constexpr uint8_t FA_RDONLY = 0x01;
constexpr uint8_t FA_HIDDEN = 0x02;
constexpr uint8_t FA_SYSTEM = 0x04;
constexpr uint8_t FA_LABEL = 0x08;
constexpr uint8_t FA_DIREC = 0x10;
constexpr uint8_t FA_ARCH = 0x20;

struct ffblk {
    uint32_t ff_search;   // platform search handle
    uint8_t ff_attrib;
    uint16_t ff_ftime;    // hours 15..11, minutes 10..5, seconds/2 4..0
    uint16_t ff_fdate;    // year-1980 15..9, month 8..5, day 4..0
    int32_t ff_fsize;
    char ff_name[13];     // 8.3, upper case
};

// 0 on success, -1 when nothing (more) matches. A search that ends frees
// its handle; an abandoned one is recycled later.
int findfirst(const char* pathname, ffblk* blk, int attrib);
int findnext(ffblk* blk);
// Our own: the folders of what findfirst finds, alone and in its order,
// without looking at the plain files (a folder of pictures lists fast).
int findfirst_folders(const char* pathname, ffblk* blk, int attrib);

int getdisk();                         // current drive, 0 = A
int setdisk(int drive);                // returns the number of logical drives
// getcurdir writes at most MAXDIR bytes, terminator included; a directory
// whose DOS form is longer reads as -1.
constexpr int MAXDIR = 66;
int getcurdir(int drive, char* dir);   // drive 0 = current, 1 = A; dir without drive and leading '\'; 0 ok, -1 bad drive

namespace dos {

// [SECTION] files
// Paths may be DOS ("C:\DATOS\FOTO.VEV", "FOTO.VEV", "..\X") or host
// ("/tmp/x.vev"); names are matched case-insensitively and 8.3 aliases
// open the host file they stand for. Only regular files open (a folder, a
// device or a pipe is refused, and opening never waits). Failures set
// errno: ENOENT no such file or folder, EACCES not writable, EISDIR a
// folder, ENODEV a device or pipe, ENOSPC or EFBIG a full disk, or what
// the host reported.

// Some C libraries' headers define the host's flags as macros everywhere.
#undef O_RDONLY
#undef O_WRONLY
#undef O_RDWR
#undef O_BINARY
constexpr int O_RDONLY = 0x0001;
constexpr int O_WRONLY = 0x0002;
constexpr int O_RDWR = 0x0004;
constexpr int O_BINARY = 0x8000;
constexpr int SEEK_SET_ = 0;
constexpr int SEEK_CUR_ = 1;
constexpr int SEEK_END_ = 2;
// <sys/stat.h> (pulled in by many headers) defines these two as macros for
// the host; only the DOS meaning is wanted wherever this header is used.
#undef S_IREAD
#undef S_IWRITE
constexpr int S_IREAD = 0x0100;
constexpr int S_IWRITE = 0x0080;

int access(const char* path, int mode);   // 0 exists (mode 0) / writable (mode 2), else -1
int open(const char* path, int access);   // handle >= 5, or -1; never truncates
int creat(const char* path, int amode);   // create or truncate; -1 on failure
long lseek(int handle, long offset, int whence);
int read(int handle, void* buf, unsigned len);          // bytes read, -1 on error
int write(int handle, const void* buf, unsigned len);   // bytes written, -1 on error
int close(int handle);
long filelength(int handle);
int chdir(const char* path);   // may name a drive: changes that drive's directory
int unlink(const char* path);
int rename(const char* from, const char* to);   // replaces an existing `to` in one step

// A file that replaces `path` whole: creat_replacement gives the handle of
// a new file beside it (an existing `path` must be a regular file that may
// be written; a link is followed), commit_replacement puts the file in
// place of `path` in one step once everything reached the disk. Until
// then, and after any failure, `path` keeps its old content; close()
// without commit drops the new file.
int creat_replacement(const char* path);   // handle, or -1
int commit_replacement(int handle);        // 0, or -1 (the handle is gone either way)
// Both name the same existing file (through links or aliases).
bool same_file(const char* a, const char* b);
// What `path` names now: the file and its size, times and permissions. Any
// write, truncation, replacement or change of permissions gives another
// stamp. False (and a zero stamp) when there is no such file.
struct FileStamp {
    uint64_t dev = 0, ino = 0;
    int64_t size = 0, mtime_ns = 0, ctime_ns = 0;
    uint32_t mode = 0;
    bool operator==(const FileStamp&) const = default;
};
bool file_stamp(const char* path, FileStamp* out);

// The host path of `name` (a plain file name) in the run's own scratch
// folder, made on first use and removed with everything in it when the
// program ends.
bool scratch_path(const char* name, char* out, size_t out_size);
// The host folder the running program was started from.
bool program_dir(char* out, size_t out_size);

// Resolves a DOS or host path to the host path it stands for (empty when
// the drive is unknown). The last component need not exist.
bool host_path(const char* path, char* out, size_t out_size);

// [SECTION] calendar time and random numbers
long time(long* t);   // seconds since 1970 (virtual when headless)
double difftime(long t1, long t0);
int rand();           // 0..32767
void srand(unsigned seed);
void randomize();     // seed from the clock
// The generator itself, for loops that draw numbers by the million: rand()
// steps the machine's state with rand_step and gives rand_value of the new
// state. rand_state() is that state; srand() sets it.
constexpr uint32_t rand_step(uint32_t s) { return s * 1103515245u + 12345u; }
constexpr int rand_value(uint32_t s) { return static_cast<int>((s / 65536u) % 32768u); }
uint32_t rand_state();

}  // namespace dos
