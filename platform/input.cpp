// Keyboard, joystick and mouse over SDL, read into atomics that both threads share.
#include "platform/input.h"

#include <SDL.h>

#include <array>
#include <atomic>
#include <thread>

#include "platform/backends.h"

namespace {
// Key codes are one byte, so every code in scanCodePairs indexes keyTable, and ValidKey turns away
// anything outside 0..255 that comes through the public calls.
constexpr int KeyCount = 256;
// Beyond half the axis range a stick counts as pushed.
constexpr int AxisThreshold = 16384;
// Matches the 32 bits of joystickButtons. ButtonMaskOf stops here so that 1u << i never shifts by
// 32, and IsJoystickButtonDown maps buttons 1..32 onto bits 0..31.
constexpr int JoystickButtonCount = 32;

// One row of the translation from SDL scancode to one-byte key code. CopySdlKeys walks only these
// rows, so an SDL key that has no row never reaches keyTable.
struct ScanCodePair {
  SDL_Scancode sdl;
  uint8_t key;
};

// Every SDL scancode that has a DirectInput scan code.
constexpr ScanCodePair scanCodePairs[] = {
    {SDL_SCANCODE_ESCAPE, 0x01},
    {SDL_SCANCODE_1, 0x02},
    {SDL_SCANCODE_2, 0x03},
    {SDL_SCANCODE_3, 0x04},
    {SDL_SCANCODE_4, 0x05},
    {SDL_SCANCODE_5, 0x06},
    {SDL_SCANCODE_6, 0x07},
    {SDL_SCANCODE_7, 0x08},
    {SDL_SCANCODE_8, 0x09},
    {SDL_SCANCODE_9, 0x0A},
    {SDL_SCANCODE_0, 0x0B},
    {SDL_SCANCODE_MINUS, 0x0C},
    {SDL_SCANCODE_EQUALS, 0x0D},
    {SDL_SCANCODE_BACKSPACE, 0x0E},
    {SDL_SCANCODE_TAB, 0x0F},
    {SDL_SCANCODE_Q, 0x10},
    {SDL_SCANCODE_W, 0x11},
    {SDL_SCANCODE_E, 0x12},
    {SDL_SCANCODE_R, 0x13},
    {SDL_SCANCODE_T, 0x14},
    {SDL_SCANCODE_Y, 0x15},
    {SDL_SCANCODE_U, 0x16},
    {SDL_SCANCODE_I, 0x17},
    {SDL_SCANCODE_O, 0x18},
    {SDL_SCANCODE_P, 0x19},
    {SDL_SCANCODE_LEFTBRACKET, 0x1A},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B},
    {SDL_SCANCODE_RETURN, 0x1C},
    {SDL_SCANCODE_LCTRL, 0x1D},
    {SDL_SCANCODE_A, 0x1E},
    {SDL_SCANCODE_S, 0x1F},
    {SDL_SCANCODE_D, 0x20},
    {SDL_SCANCODE_F, 0x21},
    {SDL_SCANCODE_G, 0x22},
    {SDL_SCANCODE_H, 0x23},
    {SDL_SCANCODE_J, 0x24},
    {SDL_SCANCODE_K, 0x25},
    {SDL_SCANCODE_L, 0x26},
    {SDL_SCANCODE_SEMICOLON, 0x27},
    {SDL_SCANCODE_APOSTROPHE, 0x28},
    {SDL_SCANCODE_GRAVE, 0x29},
    {SDL_SCANCODE_LSHIFT, 0x2A},
    {SDL_SCANCODE_BACKSLASH, 0x2B},
    {SDL_SCANCODE_Z, 0x2C},
    {SDL_SCANCODE_X, 0x2D},
    {SDL_SCANCODE_C, 0x2E},
    {SDL_SCANCODE_V, 0x2F},
    {SDL_SCANCODE_B, 0x30},
    {SDL_SCANCODE_N, 0x31},
    {SDL_SCANCODE_M, 0x32},
    {SDL_SCANCODE_COMMA, 0x33},
    {SDL_SCANCODE_PERIOD, 0x34},
    {SDL_SCANCODE_SLASH, 0x35},
    {SDL_SCANCODE_RSHIFT, 0x36},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37},
    {SDL_SCANCODE_LALT, 0x38},
    {SDL_SCANCODE_SPACE, 0x39},
    {SDL_SCANCODE_CAPSLOCK, 0x3A},
    {SDL_SCANCODE_F1, 0x3B},
    {SDL_SCANCODE_F2, 0x3C},
    {SDL_SCANCODE_F3, 0x3D},
    {SDL_SCANCODE_F4, 0x3E},
    {SDL_SCANCODE_F5, 0x3F},
    {SDL_SCANCODE_F6, 0x40},
    {SDL_SCANCODE_F7, 0x41},
    {SDL_SCANCODE_F8, 0x42},
    {SDL_SCANCODE_F9, 0x43},
    {SDL_SCANCODE_F10, 0x44},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x45},
    {SDL_SCANCODE_SCROLLLOCK, 0x46},
    {SDL_SCANCODE_KP_7, 0x47},
    {SDL_SCANCODE_KP_8, 0x48},
    {SDL_SCANCODE_KP_9, 0x49},
    {SDL_SCANCODE_KP_MINUS, 0x4A},
    {SDL_SCANCODE_KP_4, 0x4B},
    {SDL_SCANCODE_KP_5, 0x4C},
    {SDL_SCANCODE_KP_6, 0x4D},
    {SDL_SCANCODE_KP_PLUS, 0x4E},
    {SDL_SCANCODE_KP_1, 0x4F},
    {SDL_SCANCODE_KP_2, 0x50},
    {SDL_SCANCODE_KP_3, 0x51},
    {SDL_SCANCODE_KP_0, 0x52},
    {SDL_SCANCODE_KP_PERIOD, 0x53},
    {SDL_SCANCODE_NONUSBACKSLASH, 0x56},
    {SDL_SCANCODE_F11, 0x57},
    {SDL_SCANCODE_F12, 0x58},
    {SDL_SCANCODE_F13, 0x64},
    {SDL_SCANCODE_F14, 0x65},
    {SDL_SCANCODE_F15, 0x66},
    {SDL_SCANCODE_INTERNATIONAL2, 0x70},
    {SDL_SCANCODE_INTERNATIONAL1, 0x73},
    {SDL_SCANCODE_INTERNATIONAL4, 0x79},
    {SDL_SCANCODE_INTERNATIONAL5, 0x7B},
    {SDL_SCANCODE_INTERNATIONAL3, 0x7D},
    {SDL_SCANCODE_KP_EQUALS, 0x8D},
    {SDL_SCANCODE_AUDIOPREV, 0x90},
    {SDL_SCANCODE_STOP, 0x95},
    {SDL_SCANCODE_AUDIONEXT, 0x99},
    {SDL_SCANCODE_KP_ENTER, 0x9C},
    {SDL_SCANCODE_RCTRL, 0x9D},
    {SDL_SCANCODE_MUTE, 0xA0},
    {SDL_SCANCODE_CALCULATOR, 0xA1},
    {SDL_SCANCODE_AUDIOPLAY, 0xA2},
    {SDL_SCANCODE_AUDIOSTOP, 0xA4},
    {SDL_SCANCODE_VOLUMEDOWN, 0xAE},
    {SDL_SCANCODE_VOLUMEUP, 0xB0},
    {SDL_SCANCODE_AC_HOME, 0xB2},
    {SDL_SCANCODE_KP_COMMA, 0xB3},
    {SDL_SCANCODE_KP_DIVIDE, 0xB5},
    {SDL_SCANCODE_PRINTSCREEN, 0xB7},
    {SDL_SCANCODE_RALT, 0xB8},
    {SDL_SCANCODE_PAUSE, 0xC5},
    {SDL_SCANCODE_HOME, 0xC7},
    {SDL_SCANCODE_UP, 0xC8},
    {SDL_SCANCODE_PAGEUP, 0xC9},
    {SDL_SCANCODE_LEFT, 0xCB},
    {SDL_SCANCODE_RIGHT, 0xCD},
    {SDL_SCANCODE_END, 0xCF},
    {SDL_SCANCODE_DOWN, 0xD0},
    {SDL_SCANCODE_PAGEDOWN, 0xD1},
    {SDL_SCANCODE_INSERT, 0xD2},
    {SDL_SCANCODE_DELETE, 0xD3},
    {SDL_SCANCODE_LGUI, 0xDB},
    {SDL_SCANCODE_RGUI, 0xDC},
    {SDL_SCANCODE_APPLICATION, 0xDD},
    {SDL_SCANCODE_POWER, 0xDE},
    {SDL_SCANCODE_SLEEP, 0xDF},
    {SDL_SCANCODE_AC_SEARCH, 0xE5},
    {SDL_SCANCODE_AC_BOOKMARKS, 0xE6},
    {SDL_SCANCODE_AC_REFRESH, 0xE7},
    {SDL_SCANCODE_AC_STOP, 0xE8},
    {SDL_SCANCODE_AC_FORWARD, 0xE9},
    {SDL_SCANCODE_AC_BACK, 0xEA},
    {SDL_SCANCODE_COMPUTER, 0xEB},
    {SDL_SCANCODE_MAIL, 0xEC},
    {SDL_SCANCODE_MEDIASELECT, 0xED},
};
}  // namespace

// The state byte for each key code, which IsKeyDown tests with KeyDownBit. CopySdlKeys on the main
// thread or StoreKeyState writes it, and either thread reads it. Entries are independent, so
// relaxed order is enough.
static std::array<std::atomic<uint8_t>, KeyCount> keyTable{};
// One note per key: set while a KeyReleasedOnce call has seen the key down.
static std::array<std::atomic<uint8_t>, KeyCount> keyHeldNotes{};
static std::atomic<bool> keyboardOpen{false};
// Set only after the event subsystem started and the watch was added. It keeps StartEvents from
// adding a second watch, keeps CloseRequestPending quiet until events flow, and is exchanged in
// CloseKeyboardDevice so the teardown runs once.
static std::atomic<bool> eventsStarted{false};
// Static initialisation runs on the main thread; OpenKeyboardDevice records it again.
static std::atomic<std::thread::id> mainThreadId{std::this_thread::get_id()};

// Null when no stick was opened: PollSdlJoystick then returns early, and CloseJoystickDevice sets
// it back to null so a later open takes device 0 again.
static SDL_Joystick* joystick = nullptr;
// True once the joystick subsystem is up, even when no stick was found, so CloseJoystickDevice
// quits that subsystem exactly once.
static std::atomic<bool> joystickStarted{false};
// The direction and button mask from the last poll, published by StoreJoystick and read by the
// accessors below.
static std::atomic<int> joystickDirX{0};
static std::atomic<int> joystickDirY{0};
static std::atomic<uint32_t> joystickButtons{0};

static std::atomic<bool> mouseOpen{false};

// Keys pressed since the main thread last copied SDL's state, by SDL scancode. A key pressed
// and let go between two polls still reads as down for one poll: on a busy machine frames come
// far apart, and a quick tap of Return or Esc must not be lost.
static std::array<std::atomic<uint8_t>, SDL_NUM_SCANCODES> pressedSincePoll{};

static bool ValidKey(int key) {
  return key >= 0 && key < KeyCount;
}

// Compares against the id recorded at static initialisation, or at the last OpenKeyboardDevice.
static bool OnMainThread() {
  return std::this_thread::get_id() == mainThreadId.load(std::memory_order_relaxed);
}

// Called by SDL for every event as it is queued, on the thread that pumps events. Only a fresh
// press is noted: a key held down repeats its key-down, and a repeat that comes with the key's
// release in one batch would keep the released key down for one more poll.
static int NoteKeyPress(void*, SDL_Event* event) {
  if (event->type != SDL_KEYDOWN || event->key.repeat != 0) return 0;
  // The bounds check keeps an unexpected scancode from indexing past pressedSincePoll.
  const int code = event->key.keysym.scancode;
  if (code >= 0 && code < SDL_NUM_SCANCODES)
    pressedSincePoll[code].store(1, std::memory_order_relaxed);
  return 0;
}

// Notes left from an earlier session are cleared before the watch is added, so a stale press is
// not reported. If SDL_InitSubSystem fails, eventsStarted stays false and a later open tries
// again.
static void StartEvents() {
  if (eventsStarted.load(std::memory_order_relaxed)) return;
  if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) return;
  for (auto& pressed : pressedSincePoll) pressed.store(0, std::memory_order_relaxed);
  SDL_AddEventWatch(NoteKeyPress, nullptr);
  eventsStarted.store(true, std::memory_order_relaxed);
}

// Pumps first so that SDL's state array and the watch's notes are current. Every listed key is
// rewritten on each poll, so a value put there by StoreKeyState lasts only until the next
// main-thread poll.
static void CopySdlKeys() {
  SDL_PumpEvents();
  int count = 0;
  const Uint8* state = SDL_GetKeyboardState(&count);
  for (const auto& pair : scanCodePairs) {
    const bool held = pair.sdl < count && state[pair.sdl] != 0;
    // Example: Return pressed and released between two polls reads 0 in SDL's array, but its note
    // is 1, so keyTable[0x1C] gets KeyDownBit this poll. The exchange clears the note, and the
    // next poll shows the key up.
    const bool pressed = pressedSincePoll[pair.sdl].exchange(0, std::memory_order_relaxed) != 0;
    keyTable[pair.key].store(held || pressed ? KeyDownBit : 0, std::memory_order_relaxed);
  }
}

// The calling thread becomes the one allowed to pump events, and it is recorded before
// StartEvents. Returns 1 even when the event subsystem failed to start.
int OpenKeyboardDevice() {
  mainThreadId.store(std::this_thread::get_id(), std::memory_order_relaxed);
  StartEvents();
  keyboardOpen.store(true, std::memory_order_relaxed);
  return 1;
}

void PollSdlKeyboard() {
  // SDL's own state array belongs to the thread that pumps events; elsewhere the shared table
  // written by the main thread's last poll is already what IsKeyDown reads.
  if (OnMainThread()) CopySdlKeys();
}

// The function PollKeyboard runs. It starts as the SDL poll, and other code can store a different
// source, which can feed keys through StoreKeyState.
std::atomic<KeyboardPoll> keyboardPoll{PollSdlKeyboard};

void PollKeyboard() {
  keyboardPoll.load(std::memory_order_relaxed)();
}

// Writes the raw state byte. Keys outside the table are ignored.
void StoreKeyState(int key, uint8_t state) {
  if (ValidKey(key)) keyTable[key].store(state, std::memory_order_relaxed);
}

// Clearing the note means a release already under way is not reported by the next KeyReleasedOnce.
void ForgetKeyRelease(int key) {
  if (ValidKey(key)) keyHeldNotes[key].store(0, std::memory_order_relaxed);
}

bool IsKeyDown(int key) {
  return ValidKey(key) && (keyTable[key].load(std::memory_order_relaxed) & KeyDownBit) != 0;
}

// Example: a call while Esc is down stores note 1 and returns false. The first call after Esc goes
// up exchanges the 1 for 0 and returns true, and calls after that return false. A press that no
// call sees while it is down is never reported.
bool KeyReleasedOnce(int key) {
  if (!ValidKey(key)) return false;
  if (IsKeyDown(key)) {
    keyHeldNotes[key].store(1, std::memory_order_relaxed);
    return false;
  }
  // The exchange lets only one of two threads that see the same release report it.
  return keyHeldNotes[key].exchange(0, std::memory_order_relaxed) != 0;
}

// Peeks at no more than 16 queued window events and leaves all of them in the queue.
static bool WindowCloseQueued() {
  constexpr int Batch = 16;
  SDL_Event events[Batch];
  const int count = SDL_PeepEvents(events, Batch, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
  for (int i = 0; i < count; ++i)
    if (events[i].window.event == SDL_WINDOWEVENT_CLOSE) return true;
  return false;
}

// Returns false before events start and off the main thread. Pumping first moves pending system
// requests into the queue that SDL_HasEvent inspects.
bool CloseRequestPending() {
  if (!eventsStarted.load(std::memory_order_relaxed) || !OnMainThread()) return false;
  SDL_PumpEvents();
  return SDL_HasEvent(SDL_QUIT) == SDL_TRUE || WindowCloseQueued();
}

// The watch is removed before the subsystem quits, so NoteKeyPress is no longer called during the
// teardown.
void CloseKeyboardDevice() {
  keyboardOpen.store(false, std::memory_order_relaxed);
  if (eventsStarted.exchange(false, std::memory_order_relaxed)) {
    SDL_DelEventWatch(NoteKeyPress, nullptr);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
  }
}

// SDL axes run from -32768 to 32767, and only values strictly beyond the threshold count: 20000
// gives 1, 16384 gives 0 and -20000 gives -1.
static int DirectionOf(int axis) {
  if (axis > AxisThreshold) return 1;
  if (axis < -AxisThreshold) return -1;
  return 0;
}

// Bit i is set while button i is down, for at most the first 32 buttons.
static uint32_t ButtonMaskOf(SDL_Joystick* stick) {
  uint32_t mask = 0;
  const int count = SDL_JoystickNumButtons(stick);
  for (int i = 0; i < count && i < JoystickButtonCount; ++i)
    if (SDL_JoystickGetButton(stick, i)) mask |= 1u << i;
  return mask;
}

// Takes only device index 0. joystickStarted is set before any device is looked for, so closing
// undoes the init even when no stick exists.
static bool OpenFirstJoystick() {
  if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return false;
  joystickStarted.store(true, std::memory_order_relaxed);
  if (SDL_NumJoysticks() > 0) joystick = SDL_JoystickOpen(0);
  return joystick != nullptr;
}

// A stick that is already open returns 1 without starting the subsystem again.
static int OpenSdlJoystick() {
  if (joystick != nullptr) return 1;
  return OpenFirstJoystick() ? 1 : 0;
}

// Dispatches to whichever backend joystickBackend points at, which is the SDL one by default.
int OpenJoystickDevice() {
  return joystickBackend.load(std::memory_order_relaxed)->open();
}

// The three stores are separate, so a reader on another thread can see the direction from one poll
// and the buttons from another.
void StoreJoystick(int dirX, int dirY, uint32_t buttons) {
  joystickDirX.store(dirX, std::memory_order_relaxed);
  joystickDirY.store(dirY, std::memory_order_relaxed);
  joystickButtons.store(buttons, std::memory_order_relaxed);
}

// Axis 0 gives the horizontal direction and axis 1 the vertical one, after SDL_JoystickUpdate
// refreshes the device state.
static void PollSdlJoystick() {
  if (joystick == nullptr) return;
  SDL_JoystickUpdate();
  StoreJoystick(DirectionOf(SDL_JoystickGetAxis(joystick, 0)),
                DirectionOf(SDL_JoystickGetAxis(joystick, 1)), ButtonMaskOf(joystick));
}

// extern gives this const object external linkage, so other files can name it as a backend.
extern const JoystickBackend sdlJoystick{OpenSdlJoystick, PollSdlJoystick};
std::atomic<const JoystickBackend*> joystickBackend{&sdlJoystick};

void PollJoystick() {
  joystickBackend.load(std::memory_order_relaxed)->poll();
}

int JoystickDirX() {
  return joystickDirX.load(std::memory_order_relaxed);
}
int JoystickDirY() {
  return joystickDirY.load(std::memory_order_relaxed);
}

// Example: button 3 tests bit 2 of the mask. Button 0 and values above 32 return false.
bool IsJoystickButtonDown(int button) {
  if (button < 1 || button > JoystickButtonCount) return false;
  return (joystickButtons.load(std::memory_order_relaxed) >> (button - 1) & 1u) != 0;
}

// Zeroing the published state leaves readers with a centred stick and no buttons down after the
// close.
void CloseJoystickDevice() {
  if (joystick != nullptr) SDL_JoystickClose(joystick);
  joystick = nullptr;
  StoreJoystick(0, 0, 0);
  if (joystickStarted.exchange(false, std::memory_order_relaxed))
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

// Always reports success.
int OpenMouseDevice() {
  mouseOpen.store(true, std::memory_order_relaxed);
  return 1;
}

void PollMouse() {}

void CloseMouseDevice() {
  mouseOpen.store(false, std::memory_order_relaxed);
}
