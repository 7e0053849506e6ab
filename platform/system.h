#pragma once
// Files, message boxes, threads, time, random numbers, text helpers and the service list.
#include <cstdint>
#include <string>
#include <string_view>

// --- Program folder ------------------------------------------------------------------------
// Records the folder of the executable (with its trailing '/').
void RecordProgramFolder();
const std::string& ProgramFolder();

// --- Data files (read-only, relative to the program's folder) ------------------------------
// 1 when the file was opened as file `fileNumber` (0..7), 0 otherwise. Only a regular file
// opens: a FIFO, device, folder or socket reads as a missing file, and the open never waits.
int OpenDataFile(int fileNumber, std::string_view fileName);
// Reads the next byte as a signed value (-128..127) into *value. Returns false at the end of
// the file or for a file that is not open, leaving *value 0. Reading ends at the size the file
// had when it was opened.
bool ReadSignedByte(int fileNumber, int32_t* value);
// Reads up to `count` bytes into `into`; returns how many were read (0 at the end).
int64_t ReadDataBytes(int fileNumber, uint8_t* into, int64_t count);
// How many bytes of the open file are still unread; 0 for a file that is not open.
int64_t DataFileBytesLeft(int fileNumber);
void CloseDataFile(int fileNumber);

// --- Memory ------------------------------------------------------------------------------
// Asks the system to back a large block with large pages where it can: touching the memory of a
// grid of hundreds of megabytes page by page costs more than filling it.
void PreferLargePages(void* start, std::size_t bytes);

// --- Message boxes -------------------------------------------------------------------------
constexpr int MessageBoxError = 0x10;
constexpr int MessageBoxInformation = 0x40;
// Shows a modal box; title and text are Windows-1252 with CR line breaks. The same text goes
// to standard error.
void ShowMessageBox(std::string_view title, std::string_view text, int flags);
// From the call on, SIGTERM and SIGINT end the process at once with `exitCode`. For a failure box
// at start-up: the box runs its own loop, which never looks at the close requests that SDL makes
// of those signals.
void EndOnTerminationSignals(int exitCode);
// Windows-1252 with CR, CR LF or LF line breaks to UTF-8 with LF.
std::string TextForDisplay(std::string_view text);

// --- Threads -------------------------------------------------------------------------------
using ThreadHandle = std::uintptr_t;  // 0 = none
using ThreadProc = int32_t (*)(void* parameter);
// Starts a thread running proc(parameter); 0 when no thread could be made.
ThreadHandle SpawnThread(ThreadProc proc, void* parameter, std::size_t stackBytes);
// Priority 17 is one step above normal; refused by the system, the thread stays normal.
void AdjustThreadPriority(ThreadHandle thread, int priority);
// Returns once the thread has ended, and releases its handle.
void JoinThread(ThreadHandle thread);

// --- Time ----------------------------------------------------------------------------------
// Milliseconds on a 32-bit count that wraps; compare two readings by their signed difference.
uint32_t timeGetTime();
void SleepMilliseconds(int milliseconds);
inline bool TimeIsBefore(uint32_t a, uint32_t b) {
  return static_cast<int32_t>(a - b) < 0;
}
// Local wall-clock time in whole seconds.
int64_t LocalClockSeconds();
// "%ss" in the mask becomes the second of the minute as two digits; other bytes are copied.
std::string FormatClock(std::string_view mask, int64_t seconds);

// --- Random numbers (one generator for both threads) ---------------------------------------
void SeedRandomFromClock();
void SeedRandom(uint32_t seed);  // for reproducible tests
// Uniform integer from 0 to n, both included; 0 for n <= 0.
int32_t RandomInclusive(int32_t n);

// --- Text helpers --------------------------------------------------------------------------
// Leading blanks, one sign, digits up to the first non-digit; no digits gives 0; a digit run
// beyond the 32-bit range saturates.
int32_t DecimalToInt(std::string_view text);
std::string IntToDecimal(int32_t value);
// Field `index` (from 1) of text split at `separator`; empty when there is no such field.
std::string TextField(std::string_view text, int index, std::string_view separator);
// The Unicode code point of a Windows-1252 byte.
uint32_t Windows1252CodePoint(uint8_t byte);

// --- Services ------------------------------------------------------------------------------
// Releases, in this order, what was opened: joystick, keyboard, mouse, screen and sprites,
// windows, sound library. A service never opened is skipped.
void ShutdownServices();
