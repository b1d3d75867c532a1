#pragma once

// The graphics library the devices draw through: a 640x480 screen of 6-bit
// EGA colour values, drawn by the host chosen in host.h.

// The devices call these by the graphics library's own names.
// NOLINTBEGIN(readability-identifier-naming)
enum GraphicsDriver { DETECT = 0, VGA = 9 };
enum GraphicsMode { VGAHI = 2 };
enum WriteMode { COPY_PUT = 0, XOR_PUT = 1 };
enum FillStyle { EMPTY_FILL = 0, SOLID_FILL = 1 };
enum GraphicsError { grOk = 0, grNotDetected = -2 };
// NOLINTEND(readability-identifier-naming)

// REQUIRES: a host was chosen (host.h). On success *driver and *mode hold the
// mode chosen (VGA, VGAHI); on failure graphresult() is nonzero.
void initgraph(int* driver, int* mode, const char* path);
int graphresult();
// The text for a code; for a failed initgraph it carries the host's reason.
const char* grapherrormsg(int code);
void closegraph();
void cleardevice();

// Governs line and rectangle only; ellipse, fillellipse and outtextxy store.
void setwritemode(int mode);
void setcolor(int colour);
int getcolor();
void setfillstyle(int pattern, int colour);

void line(int x1, int y1, int x2, int y2);
void rectangle(int left, int top, int right, int bottom);
void ellipse(int x, int y, int startAngle, int endAngle, int xRadius, int yRadius);
void fillellipse(int x, int y, int xRadius, int yRadius);
void outtextxy(int x, int y, const char* text);

// The stored value of one pixel; 0 off the screen.
unsigned getpixel(int x, int y);
int getmaxx();
int getmaxy();
