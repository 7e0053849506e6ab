// The screen: one borderless SDL window covering the display, showing our own RGB565 back
// buffer letterboxed: scaled as large as fits, centred, the aspect ratio kept.
#include "platform/video.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <thread>

#include "platform/testing.h"
#include "platform/video_internal.h"

void CloseSprites();

using PaceClock = std::chrono::steady_clock;

constexpr int FallbackRefreshRate = 60;
constexpr int PrimaryDisplay = 0;

static uint16_t backBuffer[ScreenWidth * ScreenHeight];
static SDL_Window* window = nullptr;
// The GPU path: a streaming texture drawn by an accelerated renderer with vsync.
static SDL_Renderer* renderer = nullptr;
static SDL_Texture* texture = nullptr;
// The software path: the back buffer as a surface, and a copy in the window surface's format.
static SDL_Surface* backSurface = nullptr;
static SDL_Surface* stagingSurface = nullptr;
static bool videoStarted = false;
static bool hardwareRendererChecked = false;
static bool hardwareRenderer = false;
static bool displayChanged = false;
static SDL_Rect letterbox{0, 0, ScreenWidth, ScreenHeight};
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

SDL_Window* ScreenWindow() {
  return window;
}

SDL_Rect ScreenLetterbox() {
  return letterbox;
}

SDL_Rect FitLetterbox(int outputWidth, int outputHeight) {
  if (outputWidth <= 0 || outputHeight <= 0) return {0, 0, 0, 0};
  int width = outputWidth;
  int height = outputHeight;
  // Whichever side of the output is the tighter one sets the scale.
  if (int64_t{outputWidth} * ScreenHeight <= int64_t{outputHeight} * ScreenWidth) {
    height = static_cast<int>(int64_t{outputWidth} * ScreenHeight / ScreenWidth);
  } else {
    width = static_cast<int>(int64_t{outputHeight} * ScreenWidth / ScreenHeight);
  }
  return {(outputWidth - width) / 2, (outputHeight - height) / 2, width, height};
}

// The user asks for a driver through SDL's own variable; one that shows nothing and that SDL
// fell back to by itself means there is no display, and a game nobody sees must not run on.
static bool ShowsNothingUnasked() {
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  return IsInvisibleDriver(SDL_GetCurrentVideoDriver()) && (asked == nullptr || *asked == '\0');
}

static bool AskedForInvisibleDriver() {
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  return asked != nullptr && *asked != '\0' && IsInvisibleDriver(asked);
}

// Asked once, before this process starts SDL's video (see HardwareRendererAvailable).
static void CheckHardwareRenderer() {
  if (hardwareRendererChecked) return;
  hardwareRendererChecked = true;
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0 || AskedForInvisibleDriver()) return;
  hardwareRenderer = HardwareRendererAvailable();
}

int InitVideo() {
  CheckHardwareRenderer();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return 0;
  if (ShowsNothingUnasked()) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return 0;
  }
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
  if (event.type == SDL_DISPLAYEVENT) {
    displayChanged = true;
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
    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
      displayChanged = true;
      return 1;
    default:
      // A new window size needs nothing here: every present fits the picture to the size the
      // window has then.
      return 0;
  }
}

static int WindowDisplay() {
  const int index = window ? SDL_GetWindowDisplayIndex(window) : -1;
  return index >= 0 ? index : PrimaryDisplay;
}

static SDL_Rect DisplayBounds(int index) {
  SDL_Rect bounds{0, 0, ScreenWidth, ScreenHeight};
  if (SDL_GetDisplayBounds(index, &bounds) != 0 || bounds.w <= 0 || bounds.h <= 0) {
    bounds = {0, 0, ScreenWidth, ScreenHeight};
  }
  return bounds;
}

static void ReadRefreshPeriod() {
  SDL_DisplayMode mode;
  int rate = FallbackRefreshRate;
  if (SDL_GetCurrentDisplayMode(WindowDisplay(), &mode) == 0 && mode.refresh_rate > 0) {
    rate = mode.refresh_rate;
  }
  refreshPeriod = std::chrono::duration_cast<PaceClock::duration>(std::chrono::seconds(1)) / rate;
}

// The window is sized by us, not by a full-screen request: without a window manager such a
// request is never carried out, and the window would keep whatever size it was made with.
static void CoverBounds(const SDL_Rect& bounds) {
  int x = 0, y = 0, w = 0, h = 0;
  SDL_GetWindowPosition(window, &x, &y);
  SDL_GetWindowSize(window, &w, &h);
  if (x != bounds.x || y != bounds.y) SDL_SetWindowPosition(window, bounds.x, bounds.y);
  if (w != bounds.w || h != bounds.h) SDL_SetWindowSize(window, bounds.w, bounds.h);
  ReadRefreshPeriod();
}

static void CoverDisplay() {
  CoverBounds(DisplayBounds(WindowDisplay()));
}

static void DestroyPresenters() {
  if (texture) SDL_DestroyTexture(texture);
  if (renderer) SDL_DestroyRenderer(renderer);
  if (stagingSurface) SDL_FreeSurface(stagingSurface);
  if (backSurface) SDL_FreeSurface(backSurface);
  texture = nullptr;
  renderer = nullptr;
  stagingSurface = nullptr;
  backSurface = nullptr;
}

static bool CreateGpuPresenter() {
  renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!renderer) return false;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING,
                              ScreenWidth, ScreenHeight);
  if (texture) return true;
  DestroyPresenters();
  return false;
}

// The window surface must be the window system's own buffer: SDL would otherwise put a GL
// texture behind it, which is the software rasteriser again.
static void CreateSurfacePresenter() {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  backSurface =
      SDL_CreateRGBSurfaceWithFormatFrom(backBuffer, ScreenWidth, ScreenHeight, 16,
                                         ScreenWidth * sizeof(uint16_t), SDL_PIXELFORMAT_RGB565);
}

// Without a presenter the game still runs: it draws into the back buffer and nothing is shown.
static void CreatePresenter() {
  if (hardwareRenderer && CreateGpuPresenter()) return;
  CreateSurfacePresenter();
}

int OpenFullscreenVideo(int width, int height, int bitsPerPixel, const char* title) {
  (void)bitsPerPixel;  // the back buffer is always RGB565
  if (width != ScreenWidth || height != ScreenHeight) return 0;
  if (!videoStarted && !InitVideo()) return 0;
  std::memset(backBuffer, 0, sizeof backBuffer);
  if (!window) {
    const SDL_Rect bounds = DisplayBounds(PrimaryDisplay);
    window = SDL_CreateWindow(title ? title : "", bounds.x, bounds.y, bounds.w, bounds.h,
                              SDL_WINDOW_BORDERLESS);
    if (!window) return 0;
    CreatePresenter();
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
  if (displayChanged && window) {
    displayChanged = false;
    CoverDisplay();
  }
  SDL_Rect resized;
  if (ScreenResizedUnannounced(window, resized)) CoverBounds(resized);
}

static void ShowThroughGpu() {
  int width = 0, height = 0;
  if (SDL_GetRendererOutputSize(renderer, &width, &height) != 0) return;
  letterbox = FitLetterbox(width, height);
  SDL_UpdateTexture(texture, nullptr, backBuffer, ScreenWidth * sizeof(uint16_t));
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  SDL_RenderCopy(renderer, texture, nullptr, &letterbox);
  SDL_RenderPresent(renderer);
}

// The back buffer in the target's pixel format; a scaled blit needs both formats alike.
static SDL_Surface* BackBufferIn(const SDL_PixelFormat* format) {
  if (format->format == SDL_PIXELFORMAT_RGB565) return backSurface;
  if (stagingSurface && stagingSurface->format->format != format->format) {
    SDL_FreeSurface(stagingSurface);
    stagingSurface = nullptr;
  }
  if (!stagingSurface) {
    stagingSurface = SDL_CreateRGBSurfaceWithFormat(0, ScreenWidth, ScreenHeight,
                                                    format->BitsPerPixel, format->format);
  }
  if (!stagingSurface || SDL_BlitSurface(backSurface, nullptr, stagingSurface, nullptr) != 0)
    return nullptr;
  return stagingSurface;
}

// The bands beside the picture, black; the window surface keeps whatever was in it before.
static void ClearBars(SDL_Surface* target, const SDL_Rect& box) {
  const SDL_Rect bars[] = {
      {0, 0, target->w, box.y},
      {0, box.y + box.h, target->w, target->h - box.y - box.h},
      {0, box.y, box.x, box.h},
      {box.x + box.w, box.y, target->w - box.x - box.w, box.h},
  };
  SDL_FillRects(target, bars, 4, SDL_MapRGB(target->format, 0, 0, 0));
}

// SDL makes the window surface anew after the window's size changed.
static void ShowThroughSurface() {
  SDL_Surface* target = SDL_GetWindowSurface(window);
  if (!target || !backSurface) return;
  letterbox = FitLetterbox(target->w, target->h);
  SDL_Surface* source = BackBufferIn(target->format);
  if (!source) return;
  ClearBars(target, letterbox);
  SDL_Rect box = letterbox;  // the blit may clip the rectangle it is given
  SDL_BlitScaled(source, nullptr, target, &box);
  SDL_UpdateWindowSurface(window);
}

static void ShowBackBuffer() {
  if (!window) return;
  if (renderer && texture) {
    ShowThroughGpu();
  } else {
    ShowThroughSurface();
  }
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
  DestroyPresenters();
  if (window) SDL_DestroyWindow(window);
  window = nullptr;
  screenOpen.store(0, std::memory_order_relaxed);
  SetAppActive(0);
}
