#pragma once
// Keyboard, joystick and mouse. Key codes are DirectInput-style scan codes.
#include <cstdint>

constexpr int KeyEscape = 0x01;
constexpr int KeyReturn = 0x1C;
constexpr int KeySpace = 0x39;
constexpr int KeyUp = 0xC8;
constexpr int KeyDown = 0xD0;
constexpr int KeyLeft = 0xCB;
constexpr int KeyRight = 0xCD;
constexpr int KeyPageUp = 0xC9;
constexpr int KeyPageDown = 0xD1;

// 1 when ready.
int OpenKeyboardDevice();

// Refreshes the key table that IsKeyDown and KeyReleasedOnce read on either thread. On the
// main thread it pumps the window system's events first; on any other thread it calls no SDL
// function and only re-reads the shared table.
void PollKeyboard();

// True while the key was down at the last PollKeyboard.
bool IsKeyDown(int key);

// Notes the key as held whenever a call finds it down; returns true once, at the first later
// call that finds it up. One note per key for the whole program, safe from both threads.
bool KeyReleasedOnce(int key);

// 1 when a joystick was found and taken.
int OpenJoystickDevice();
void PollJoystick();  // main thread only
int JoystickDirX();   // -1, 0, +1 beyond half the axis range, from the last poll
int JoystickDirY();
bool IsJoystickButtonDown(int button);  // buttons count from 1

int OpenMouseDevice();
void PollMouse();  // the mouse is captured, never read

// True while a close request waits in the window system's queue: the window's close button, or
// SIGTERM or SIGINT, which SDL turns into such a request. Main thread only; it pumps events but
// takes none away, so PresentFrame still meets the request and leaves as it always does.
bool CloseRequestPending();

// Releases the devices (parts of ShutdownServices).
void CloseJoystickDevice();
void CloseKeyboardDevice();
void CloseMouseDevice();
