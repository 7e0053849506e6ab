// Injected input: once a test sets a key, PollKeyboard copies the injected table instead of
// asking the window system; a joystick made present answers with the state the test gave it.
#include <array>
#include <atomic>

#include "platform/backends.h"
#include "platform/input.h"
#include "platform/testing.h"

namespace {
constexpr int KeyCount = 256;
}

static std::array<std::atomic<uint8_t>, KeyCount> injectedKeys{};
static std::atomic<bool> fakeJoystickPresent{false};
static std::atomic<int> fakeJoystickDirX{0};
static std::atomic<int> fakeJoystickDirY{0};
static std::atomic<uint32_t> fakeJoystickButtons{0};

static bool ValidKey(int key) {
  return key >= 0 && key < KeyCount;
}

static void CopyInjectedKeys() {
  for (int key = 0; key < KeyCount; ++key)
    StoreKeyState(key, injectedKeys[key].load(std::memory_order_relaxed));
}

// The keyboard stays injected for the rest of the run: a test program never reads a real one
// after its first injected key.
static void UseInjectedKeys() {
  keyboardPoll.store(CopyInjectedKeys, std::memory_order_relaxed);
}

// Without a fake joystick present, the real one (if any) answers.
static int OpenFakeJoystick() {
  if (fakeJoystickPresent.load(std::memory_order_relaxed)) return 1;
  return sdlJoystick.open();
}

static void PollFakeJoystick() {
  if (!fakeJoystickPresent.load(std::memory_order_relaxed)) {
    sdlJoystick.poll();
    return;
  }
  StoreJoystick(fakeJoystickDirX.load(std::memory_order_relaxed),
                fakeJoystickDirY.load(std::memory_order_relaxed),
                fakeJoystickButtons.load(std::memory_order_relaxed));
}

static const JoystickBackend fakeJoystick{OpenFakeJoystick, PollFakeJoystick};

void TestSetKey(int key, bool down) {
  UseInjectedKeys();
  if (ValidKey(key)) injectedKeys[key].store(down ? KeyDownBit : 0, std::memory_order_relaxed);
}

void TestResetInput() {
  UseInjectedKeys();
  for (int key = 0; key < KeyCount; ++key) {
    injectedKeys[key].store(0, std::memory_order_relaxed);
    StoreKeyState(key, 0);
    ForgetKeyRelease(key);
  }
  fakeJoystickPresent.store(false, std::memory_order_relaxed);
  fakeJoystickDirX.store(0, std::memory_order_relaxed);
  fakeJoystickDirY.store(0, std::memory_order_relaxed);
  fakeJoystickButtons.store(0, std::memory_order_relaxed);
  StoreJoystick(0, 0, 0);
}

void TestSetJoystick(bool present, int dirX, int dirY, uint32_t buttonMask) {
  joystickBackend.store(&fakeJoystick, std::memory_order_relaxed);
  fakeJoystickPresent.store(present, std::memory_order_relaxed);
  fakeJoystickDirX.store(dirX, std::memory_order_relaxed);
  fakeJoystickDirY.store(dirY, std::memory_order_relaxed);
  fakeJoystickButtons.store(buttonMask, std::memory_order_relaxed);
}
