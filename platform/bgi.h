// The graphics library the system draws with: two 640 x 480 drivers (VGA
// 16 colours, planar; SVGA256 256 colours, banked) and the 320 x 200 x 256
// mode of SVGA256, drawing into the emulated video memory so that these
// calls and the system's direct writes meet on one screen.
//
//   int gd = VGA, gm = VGAHI;
//   registerfarbgidriver(EGAVGA_driver_far);
//   initgraph(&gd, &gm, "");
//   setcolor(15); line(0, 0, 639, 479);
//   closegraph();
//
// Coordinates: origin top left, y down, everything clipped to the screen.
// Rectangles given by two corners include both corners. Angles are degrees
// counter-clockwise from the positive x axis. Strings are UTF-8; the
// characters of code page 437 that the system uses are drawn from that set.
// Before initgraph (or after a failed one) every call does nothing.
#pragma once

#include <cstddef>
#include <cstdint>

// [SECTION] drivers and modes
constexpr int DETECT = 0;
constexpr int CGA = 1;
constexpr int EGA = 3;
constexpr int VGA = 9;
constexpr int VGAHI = 2;

constexpr int grOk = 0;
constexpr int grNoInitGraph = -1;
constexpr int grNotDetected = -2;
constexpr int grFileNotFound = -3;
constexpr int grInvalidDriver = -4;
constexpr int grNoLoadMem = -5;
constexpr int grError = -11;
constexpr int grInvalidMode = -10;

// Linked driver images, registered from memory (no driver file is read).
extern const unsigned char EGAVGA_driver_far[];
extern const unsigned char SVGA256_driver_far[];

int registerfarbgidriver(const void* driver);   // driver number, or < 0
// A user driver: name and detection callback returning the mode to use (or
// a negative code to reject it). Returns the driver number.
int installuserdriver(const char* name, int (*detect)());
void initgraph(int* graphdriver, int* graphmode, const char* pathtodriver);
void detectgraph(int* graphdriver, int* graphmode);   // reports VGA, VGAHI
int graphresult();                                    // last error, then reset to grOk
const char* grapherrormsg(int errorcode);
void closegraph();                                    // back to text mode
int getmaxx();
int getmaxy();
int getmaxcolor();

// [SECTION] state
constexpr int SOLID_LINE = 0;
constexpr int DOTTED_LINE = 1;
constexpr int CENTER_LINE = 2;
constexpr int DASHED_LINE = 3;
constexpr int USERBIT_LINE = 4;
constexpr int NORM_WIDTH = 1;
constexpr int THICK_WIDTH = 3;

constexpr int EMPTY_FILL = 0;
constexpr int SOLID_FILL = 1;
constexpr int LINE_FILL = 2;
constexpr int LTSLASH_FILL = 3;
constexpr int SLASH_FILL = 4;
constexpr int BKSLASH_FILL = 5;
constexpr int LTBKSLASH_FILL = 6;
constexpr int HATCH_FILL = 7;
constexpr int XHATCH_FILL = 8;
constexpr int INTERLEAVE_FILL = 9;
constexpr int WIDE_DOT_FILL = 10;
constexpr int CLOSE_DOT_FILL = 11;

void setcolor(int color);
int getcolor();
void setbkcolor(int color);   // kept; background is colour 0
void setlinestyle(int linestyle, unsigned upattern, int thickness);
void setfillstyle(int pattern, int color);
void moveto(int x, int y);
int getx();
int gety();

// [SECTION] drawing
void putpixel(int x, int y, int color);
unsigned getpixel(int x, int y);   // 0 off screen
void line(int x1, int y1, int x2, int y2);
void lineto(int x, int y);
void rectangle(int left, int top, int right, int bottom);
void circle(int x, int y, int radius);
void arc(int x, int y, int stangle, int endangle, int radius);
void ellipse(int x, int y, int stangle, int endangle, int xradius, int yradius);
void drawpoly(int numpoints, const int* polypoints);   // x, y pairs

void bar(int left, int top, int right, int bottom);
void bar3d(int left, int top, int right, int bottom, int depth, int topflag);
void pieslice(int x, int y, int stangle, int endangle, int radius);
void sector(int x, int y, int stangle, int endangle, int xradius, int yradius);
void fillellipse(int x, int y, int xradius, int yradius);
void fillpoly(int numpoints, const int* polypoints);
void floodfill(int x, int y, int border);
void cleardevice();

// [SECTION] text
constexpr int DEFAULT_FONT = 0;
constexpr int TRIPLEX_FONT = 1;
constexpr int SMALL_FONT = 2;
constexpr int HORIZ_DIR = 0;
constexpr int VERT_DIR = 1;
constexpr int USER_CHAR_SIZE = 0;
constexpr int LEFT_TEXT = 0;
constexpr int CENTER_TEXT = 1;
constexpr int RIGHT_TEXT = 2;
constexpr int BOTTOM_TEXT = 0;
constexpr int TOP_TEXT = 2;

struct textsettingstype {
    int font;
    int direction;
    int charsize;
    int horiz;
    int vert;
};

void outtextxy(int x, int y, const char* textstring);
void outtext(const char* textstring);
void settextstyle(int font, int direction, int charsize);
void settextjustify(int horiz, int vert);
void setusercharsize(int multx, int divx, int multy, int divy);
void gettextsettings(textsettingstype* texttypeinfo);
int textwidth(const char* textstring);
int textheight(const char* textstring);

// [SECTION] screen blocks
// The block layout is the library's own; imagesize, getimage and putimage
// agree with each other in every driver. imagesize returns 0xFFFF when the
// block would not fit a 16-bit count (getimage then stores nothing);
// putimage ignores a block it cannot read.
unsigned imagesize(int left, int top, int right, int bottom);
void getimage(int left, int top, int right, int bottom, void* bitmap);
constexpr int COPY_PUT = 0;
constexpr int XOR_PUT = 1;
constexpr int OR_PUT = 2;
constexpr int AND_PUT = 3;
constexpr int NOT_PUT = 4;
void putimage(int left, int top, const void* bitmap, int op);
// The same for a block of `size` bytes: one whose header claims more than
// `size` holds is ignored, so a block read from a file cannot make the
// library read past its buffer.
void putimage(int left, int top, const void* bitmap, int op, unsigned size);

// [SECTION] pixels and held drawings (our own)
// Pixel values of columns left..right of rows top..bottom (corners in
// order), one byte a pixel row after row, no header: copied out of the
// screen or into it. Pixels off the screen are skipped (getpixels leaves
// their bytes as they were).
void getpixels(int left, int top, int right, int bottom, uint8_t* out);
void putpixels(int left, int top, int right, int bottom, const uint8_t* in);
// The block getimage would give of a width x height area showing `pixels`
// (rows `stride` bytes apart) on a screen of `maxcolor` + 1 colours (15 or
// 255), imagesize's bytes on such a screen; nothing when that would be
// 0xFFFF, or for another maxcolor.
void pixelimage(int width, int height, const uint8_t* pixels, size_t stride, int maxcolor, void* bitmap);
// `draw` runs once anything next reads or changes the screen, which only
// then has to show it; nothing else may draw meanwhile, it would run the
// drawing first. Holding another runs the one held. False, and nothing
// held, without graphics.
bool holddrawing(void (*draw)());
// `draw` is held and has not run yet.
bool drawingheld(void (*draw)());
// `draw`, held, is forgotten without running (what it would draw is about
// to be covered by what was there before it); false when it was not held.
bool dropdrawing(void (*draw)());
