#pragma once
// The platform's back-ends: the outside things a test replaces (keyboard, joystick, clock,
// message boxes, frame pacing, the program's folder). Each public function calls through one of
// these pointers. Each pointer starts at the real back-end; only the test library
// (platform/testing/) ever stores another, so the program holds no stand-in.
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

// --- Keyboard: refreshes the shared key table that IsKeyDown and KeyReleasedOnce read -------
using KeyboardPoll = void (*)();
void PollSdlKeyboard();
extern std::atomic<KeyboardPoll> keyboardPoll;

// What a keyboard back-end writes: one entry of the key table (bit 0x80 = down), and the
// release note of KeyReleasedOnce.
constexpr uint8_t KeyDownBit = 0x80;
void StoreKeyState(int key, uint8_t state);
void ForgetKeyRelease(int key);

// --- Joystick --------------------------------------------------------------------------------
struct JoystickBackend {
  int (*open)();  // 1 when a joystick is there
  void (*poll)();
};
extern const JoystickBackend sdlJoystick;
extern std::atomic<const JoystickBackend*> joystickBackend;
// What a joystick back-end's poll writes: what JoystickDirX/Y and IsJoystickButtonDown read.
void StoreJoystick(int dirX, int dirY, uint32_t buttons);

// --- Clock behind timeGetTime, SleepMilliseconds and LocalClockSeconds ----------------------
struct ClockBackend {
  uint32_t (*milliseconds)();
  void (*sleep)(int milliseconds);
  int64_t (*localSeconds)();
};
extern const ClockBackend systemClock;
extern std::atomic<const ClockBackend*> clockBackend;

// --- Message boxes: shows a box after ShowMessageBox has copied it to standard error --------
// Title and text as passed: Windows-1252 with CR line breaks.
using MessageBoxPresenter = void (*)(std::string_view title, std::string_view text, int flags);
void ShowSdlMessageBox(std::string_view title, std::string_view text, int flags);
extern std::atomic<MessageBoxPresenter> messageBoxPresenter;

// --- Frame pacing: what PresentFrame does after showing a frame ------------------------------
using FramePacer = void (*)();
// Sleeps out the rest of the display's refresh period where vsync is not honoured.
void PaceFrame();
extern std::atomic<FramePacer> framePacer;

// --- The folder that data files are opened relative to (ending in '/') ----------------------
using FolderSource = const std::string& (*)();
const std::string& ExecutableFolder();
extern std::atomic<FolderSource> programFolderSource;
