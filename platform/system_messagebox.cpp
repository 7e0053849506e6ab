// Modal message boxes over SDL, with a copy on standard error.
#include <SDL.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

#include "platform/backends.h"
#include "platform/system.h"

namespace {
constexpr char CarriageReturn = '\r';
constexpr char LineFeed = '\n';
}  // namespace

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
    AppendUtf8(out, Windows1252CodePoint(static_cast<uint8_t>(text[i])));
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
  messageBoxPresenter.load(std::memory_order_relaxed)(title, text, flags);
}

void ShowSdlMessageBox(std::string_view title, std::string_view text, int flags) {
  const std::string shownTitle = TextForDisplay(title);
  const std::string shownText = TextForDisplay(text);
  // Without a display this fails at once; the line on standard error then stands alone.
  SDL_ShowSimpleMessageBox(SdlBoxFlags(flags), shownTitle.c_str(), shownText.c_str(), nullptr);
}

std::atomic<MessageBoxPresenter> messageBoxPresenter{ShowSdlMessageBox};
