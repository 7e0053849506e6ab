// Modal message boxes over SDL, with a recorder for tests and a copy on standard error.
#include <SDL.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <mutex>

#include "platform/system.h"
#include "platform/testing.h"

namespace {
constexpr char CarriageReturn = '\r';
constexpr char LineFeed = '\n';
// Code points of Windows-1252 bytes 0x80 to 0x9F; the five unassigned bytes keep their own.
constexpr uint16_t windows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};
}  // namespace

static std::atomic<bool> recordingBoxes{false};
static std::mutex recordedBoxesLock;
static std::vector<RecordedMessageBox> recordedBoxes;

// Read by the signal handler; a lock-free atomic is safe to read there.
static std::atomic<int> exitCodeOnSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);

static void EndAtOnce(int) {
  _exit(exitCodeOnSignal.load(std::memory_order_relaxed));
}

static std::atomic<pid_t> boxParent{0};

// SDL shows the box in a child process on X11, which would stay on screen when this process ends
// by a signal: such a child ends with its parent (it keeps the handler above).
static void EndWithParent() {
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (getppid() != boxParent.load(std::memory_order_relaxed))
    _exit(exitCodeOnSignal.load(std::memory_order_relaxed));
}

void EndOnTerminationSignals(int exitCode) {
  exitCodeOnSignal.store(exitCode, std::memory_order_relaxed);
  if (boxParent.exchange(getpid(), std::memory_order_relaxed) == 0)
    pthread_atfork(nullptr, nullptr, EndWithParent);
  struct sigaction action {};
  action.sa_handler = EndAtOnce;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

static uint32_t CodePointOf(uint8_t byte) {
  if (byte >= 0x80 && byte < 0xA0) return windows1252High[byte - 0x80];
  return byte;
}

static void AppendUtf8(std::string& out, uint32_t codePoint) {
  if (codePoint < 0x80) {
    out += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    out += static_cast<char>(0xC0 | (codePoint >> 6));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (codePoint >> 12));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
}

std::string TextForDisplay(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == CarriageReturn) {
      out += LineFeed;
      if (i + 1 < text.size() && text[i + 1] == LineFeed) ++i;
      continue;
    }
    AppendUtf8(out, CodePointOf(static_cast<uint8_t>(text[i])));
  }
  return out;
}

static Uint32 SdlBoxFlags(int flags) {
  if (flags & MessageBoxError) return SDL_MESSAGEBOX_ERROR;
  if (flags & MessageBoxInformation) return SDL_MESSAGEBOX_INFORMATION;
  return 0;
}

void ShowMessageBox(std::string_view title, std::string_view text, int flags) {
  const std::string shownTitle = TextForDisplay(title);
  const std::string shownText = TextForDisplay(text);
  std::fprintf(stderr, "%s: %s\n", shownTitle.c_str(), shownText.c_str());
  std::fflush(stderr);
  if (recordingBoxes.load(std::memory_order_relaxed)) {
    std::lock_guard<std::mutex> guard(recordedBoxesLock);
    recordedBoxes.push_back({std::string(title), std::string(text), flags});
    return;
  }
  // Without a display this fails at once; the line on standard error then stands alone.
  SDL_ShowSimpleMessageBox(SdlBoxFlags(flags), shownTitle.c_str(), shownText.c_str(), nullptr);
}

void TestRecordMessageBoxes(bool on) {
  recordingBoxes.store(on, std::memory_order_relaxed);
}

const std::vector<RecordedMessageBox>& TestMessageBoxes() {
  return recordedBoxes;
}

void TestClearMessageBoxes() {
  std::lock_guard<std::mutex> guard(recordedBoxesLock);
  recordedBoxes.clear();
}
