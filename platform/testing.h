#pragma once
// The platform's test interface: injected input, a readable back buffer, a fake clock,
// a recorder of message boxes and frame pacing control. Defined in the test library
// (platform/testing/, target flurrix_platform_testing), which only tests, benchmarks and probes
// link; the program holds none of it.
#include <cstdint>
#include <string>
#include <vector>

// Input: once a test sets a key, PollKeyboard copies the injected table instead of asking
// the window system. TestResetInput clears keys, release notes and the joystick.
void TestSetKey(int key, bool down);
void TestResetInput();
// Makes a joystick present (for OpenJoystickDevice) with the given state for PollJoystick.
void TestSetJoystick(bool present, int dirX, int dirY, uint32_t buttonMask /* bit 0 = button 1 */);

// The back buffer: 800 x 600 RGB565, row by row.
const uint16_t* TestBackBuffer();
uint16_t TestPixel(int x, int y);
void TestClearBackBuffer(uint16_t colour);
void TestSetAppActive(bool active);

// Fake clock behind timeGetTime, SleepMilliseconds and LocalClockSeconds. While on,
// SleepMilliseconds(n) advances the fake time by n and yields.
void TestUseFakeClock(bool on);
void TestSetClock(uint32_t milliseconds);
void TestAdvanceClock(uint32_t milliseconds);
void TestSetLocalSeconds(int64_t seconds);

// Message boxes are recorded, not shown, while recording is on.
struct RecordedMessageBox {
  std::string title;  // as passed: Windows-1252, CR line breaks
  std::string text;
  int flags;
};
void TestRecordMessageBoxes(bool on);
const std::vector<RecordedMessageBox>& TestMessageBoxes();
void TestClearMessageBoxes();

// PresentFrame sleeps out the refresh period where vsync is not honoured; tests turn it off.
void TestSetFramePacing(bool on);

// Glyph rasterisations since start (to show that the cache serves repeated texts).
uint64_t TestGlyphRasterisations();

// A character of a font (a FontHandle; 0 the default font) as texts are drawn from it: its
// coverage mask (255 fully inked) placed at the offset from the pen at the line's top, and how
// far it advances the pen.
struct TestGlyph {
  int offsetX = 0, offsetY = 0, width = 0, height = 0, advance = 0;
  std::vector<uint8_t> mask;
};
TestGlyph TestGlyphOf(int font, uint8_t byte);

// Level files and other data files are opened relative to this folder instead of the
// executable's (the folder must end in '/'). An empty text restores the executable's folder.
void TestSetProgramFolder(const std::string& folder);
