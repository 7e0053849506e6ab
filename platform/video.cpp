// The screen: one desktop-full-screen SDL window showing our own RGB565 back buffer.
#include "platform/video.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/testing.h"
#include "platform/video_internal.h"

void CloseSprites();

using PaceClock = std::chrono::steady_clock;

constexpr int FallbackRefreshRate = 60;

static uint16_t backBuffer[ScreenWidth * ScreenHeight];
static SDL_Window* window = nullptr;
static SDL_Renderer* renderer = nullptr;
static SDL_Texture* texture = nullptr;
static bool videoStarted = false;
static std::atomic<int32_t> screenOpen{0};
static std::atomic<int32_t> appActive{0};
static std::atomic<bool> framePacing{true};
static void (*closeRequestHook)() = nullptr;
static PaceClock::duration refreshPeriod = std::chrono::microseconds(1000000 / FallbackRefreshRate);
static PaceClock::time_point previousPresent{};

uint16_t* BackBufferPixels() {
  return backBuffer;
}

int IsScreenOpen() {
  return screenOpen.load(std::memory_order_relaxed);
}

void SetAppActive(int active) {
  appActive.store(active, std::memory_order_relaxed);
}

int IsAppActive() {
  return appActive.load(std::memory_order_relaxed);
}

void SetCloseRequestHook(void (*hook)()) {
  closeRequestHook = hook;
}

void TestSetFramePacing(bool on) {
  framePacing.store(on, std::memory_order_relaxed);
}

int InitVideo() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return 0;
  videoStarted = true;
  return 1;
}

static void RequestClose() {
  if (closeRequestHook) closeRequestHook();
}

int HandleWindowEvent(const SDL_Event& event) {
  if (event.type == SDL_QUIT) {
    RequestClose();
    return 1;
  }
  if (event.type != SDL_WINDOWEVENT) return 0;
  switch (event.window.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST:
      SetAppActive(0);
      return 1;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      SetAppActive(1);
      return 1;
    case SDL_WINDOWEVENT_CLOSE:
      RequestClose();
      return 1;
    default:
      return 0;
  }
}

static void ReadRefreshPeriod() {
  SDL_DisplayMode mode;
  int index = SDL_GetWindowDisplayIndex(window);
  int rate = FallbackRefreshRate;
  if (index >= 0 && SDL_GetCurrentDisplayMode(index, &mode) == 0 && mode.refresh_rate > 0) {
    rate = mode.refresh_rate;
  }
  refreshPeriod = std::chrono::duration_cast<PaceClock::duration>(std::chrono::seconds(1)) / rate;
}

// Without a renderer the game still runs: it draws into the back buffer and nothing is shown.
static void CreateRenderTarget() {
  renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
  if (!renderer) return;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  SDL_RenderSetLogicalSize(renderer, ScreenWidth, ScreenHeight);
  texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING,
                              ScreenWidth, ScreenHeight);
}

int OpenFullscreenVideo(int width, int height, int bitsPerPixel, const char* title) {
  (void)bitsPerPixel;  // the back buffer is always RGB565
  if (width != ScreenWidth || height != ScreenHeight) return 0;
  if (!videoStarted && !InitVideo()) return 0;
  std::memset(backBuffer, 0, sizeof backBuffer);
  if (!window) {
    window = SDL_CreateWindow(title ? title : "", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                              width, height, SDL_WINDOW_FULLSCREEN_DESKTOP);
    if (!window) return 0;
    CreateRenderTarget();
    ReadRefreshPeriod();
  } else {
    SDL_SetWindowTitle(window, title ? title : "");
  }
  SDL_ShowCursor(SDL_DISABLE);
  previousPresent = PaceClock::now();
  screenOpen.store(1, std::memory_order_relaxed);
  SetAppActive(1);
  return 1;
}

static void HandlePendingEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) HandleWindowEvent(event);
}

static void ShowBackBuffer() {
  if (!renderer || !texture) return;
  SDL_UpdateTexture(texture, nullptr, backBuffer, ScreenWidth * sizeof(uint16_t));
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  SDL_RenderCopy(renderer, texture, nullptr, nullptr);
  SDL_RenderPresent(renderer);
}

// Where vsync is not honoured the present returns at once; waiting out the refresh period keeps
// everything counted in frames at the display's pace. With vsync the wait is about zero.
static void PaceFrame() {
  PaceClock::time_point target = previousPresent + refreshPeriod;
  PaceClock::time_point now = PaceClock::now();
  if (framePacing.load(std::memory_order_relaxed) && now < target) {
    std::this_thread::sleep_until(target);
    previousPresent = target;
  } else {
    previousPresent = now;
  }
}

void PresentFrame() {
  if (!videoStarted) return;
  HandlePendingEvents();
  if (!IsScreenOpen() || !IsAppActive()) return;
  ShowBackBuffer();
  PaceFrame();
}

void CloseVideo() {
  CloseSprites();
  if (texture) SDL_DestroyTexture(texture);
  if (renderer) SDL_DestroyRenderer(renderer);
  if (window) SDL_DestroyWindow(window);
  texture = nullptr;
  renderer = nullptr;
  window = nullptr;
  screenOpen.store(0, std::memory_order_relaxed);
  SetAppActive(0);
}
