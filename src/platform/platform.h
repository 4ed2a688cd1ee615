// The program's stand-in for the PC it was laid out for: a 640 x 350, 16-colour graphics
// screen with two pages, the keyboard, a mouse driver, the speaker, the text screen, the
// date, the environment and memory. One fixed list of free functions; exactly one backend
// (the SDL2 window, the replay or the web page) answers them: the one that the
// executable links. Nothing above this header knows which.
#pragma once

#include <cstdint>
#include <string>

// ---- Graphics library ------------------------------------------------------------------

constexpr int screenWidth = 640;
constexpr int screenHeight = 350;
constexpr int pageCount = 2;

// Driver and mode numbers of the classic library; the program asks for the VGA driver in its
// 640 x 350 two-page mode.
constexpr int detectDriver = 0;
constexpr int cgaDriver = 1;
constexpr int mcgaDriver = 2;
constexpr int egaDriver = 3;
constexpr int ega64Driver = 4;
constexpr int vgaDriver = 9;
constexpr int vgaMedMode = 1;

// GraphResult codes.
constexpr int grOk = 0;
constexpr int grNoInitGraph = -1;
constexpr int grNotDetected = -2;
constexpr int grInvalidMode = -10;

// Text directions and justifications, numbered as in the classic library.
constexpr int horizDir = 0;
constexpr int vertDir = 1;  // reading upwards
constexpr int leftText = 0;
constexpr int centerText = 1;
constexpr int rightText = 2;
constexpr int bottomText = 0;
constexpr int topText = 2;

constexpr int emptyFill = 0;
constexpr int solidFill = 1;
constexpr int copyPut = 0;

struct PointType {
  int x;
  int y;
};

// Start and stop. DetectGraph fills driver and mode with the VGA driver in mode 1. InitGraph
// opens the screen (a window, or pages in memory); on failure GraphResult is non-zero.
// GraphResult returns the last code and resets it to grOk, as the classic library does.
void DetectGraph(int16_t& driver, int16_t& mode);
void InitGraph(int16_t& driver, int16_t& mode, const std::string& driverDirectory);
int GraphResult();
std::string GraphErrorMsg(int code);
void RestoreCrtMode();
// Colour and fill colour 15 with solid fill, font 0 size 1 horizontal, left-and-top
// justification, the whole screen as a clipped drawing area, current position (0, 0).
void GraphDefaults();

// The drawing area. Coordinates of every drawing call count from its top-left corner; with
// clipping on, nothing is drawn outside it.
void SetViewPort(int x1, int y1, int x2, int y2, bool clip);
void ClearViewPort();  // fills the drawing area with colour 0, moves to (0, 0)
int GetMaxX();
int GetMaxY();
void GetAspectRatio(int& xAsp, int& yAsp);

void SetColor(int color);
int GetColor();
void SetFillStyle(int pattern, int color);

void Line(int x1, int y1, int x2, int y2);
void MoveTo(int x, int y);
void LineTo(int x, int y);
void Rectangle(int x1, int y1, int x2, int y2);
void DrawPoly(int pointCount, const PointType* points);
void FillPoly(int pointCount, const PointType* points);  // fills, then outlines
void Bar(int x1, int y1, int x2, int y2);                 // fills only
void Bar3D(int x1, int y1, int x2, int y2, int depth, bool top);
void FillEllipse(int x, int y, int xRadius, int yRadius);  // fills, then outlines

// Font 0 is the 8 x 8 bitmap font; size n draws each of its pixels as an n x n block.
void SetTextStyle(int font, int direction, int charSize);
void SetTextJustify(int horiz, int vert);
void OutTextXY(int x, int y, const std::string& text);
int TextWidth(const std::string& text);
int TextHeight(const std::string& text);

// Pages. Drawing goes to the active page; the visual page is shown. Switching the visual page
// waits for the next display refresh in the window.
void SetActivePage(int page);
void SetVisualPage(int page);
int ActivePage();
int VisualPage();
unsigned ImageSize(int x1, int y1, int x2, int y2);
void GetImage(int x1, int y1, int x2, int y2, void* buffer);
void PutImage(int x, int y, const void* buffer, int op);

// A pixel of a page in whole-screen coordinates, whatever the drawing area: what the screen
// shows there. Out of the screen gives 0.
int PagePixel(int page, int x, int y);

// A watch on a rectangle of a page, in whole-screen coordinates, one a page (a new one replaces
// the old): AreaChanges counts the drawing operations on that page since WatchArea that may
// have changed a pixel in it, judged by their drawing area or their text's box, and clearing
// the pages counts as one. A picture that nothing else draws over can then be added to instead
// of drawn again; the time graphs hold the watches.
void WatchArea(int page, int left, int top, int right, int bottom);
uint64_t AreaChanges(int page);

// ---- Keyboard ----------------------------------------------------------------------------
// A key gives one character code; a function or cursor key gives 0 and then its scan code.

bool KeyPressed();  // a poll: is a code waiting?
int ReadKey();      // waits for a code and takes it (0 to 255)
// Called now and then while a run's frame computes: a page that has been busy for long gets
// its turn, and true says that Esc came in during it, so that the run can stop without
// finishing the frame. The key stays in the buffer. Not a poll; a backend that takes its input
// only at polls (the window, the replay) gives no turn and says false.
bool EscapeDuringWork();

// ---- Mouse driver --------------------------------------------------------------------------

int MouseDriverReset();  // non-zero when a mouse is installed; leaves the cursor hidden
void MouseDriverShow();
void MouseDriverHide();
void MouseDriverRead(int& x, int& y, int& buttons);  // a poll; whole-screen pixels

// ---- Speaker and time ------------------------------------------------------------------

void SpeakerOn(int hertz);
void SpeakerOff();
// Sine voices heard beside the speaker, each at its pitch and loudness (0 to 1, adding up to
// at most 1), until the next call; a call with no voices fades them out. Changes are smoothed
// over a few milliseconds so that a call each frame is heard without clicks, and the call
// never waits for the sound card. Silent without one.
void SoundVoices(const double* hertz, const double* loudness, int count);
void Delay(int milliseconds);

// ---- Text screen, date, environment, memory ----------------------------------------------

void TextScreenWriteLine(const std::string& text);  // standard output
void TextScreenColors(int foreground, int background);
void SystemDate(int& year, int& month, int& day);
std::string EnvironmentBGI();  // "" when unset
long LargestFreeBlock();
void* AllocateBlock(long size);  // nullptr when it does not fit
void ReleaseBlock(void* block);
