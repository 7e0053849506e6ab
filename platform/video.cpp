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
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#define FLURRIX_X86_SIMD 1
#endif

#include "platform/backends.h"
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
// The software path: the back buffer as a surface, and a copy in the window surface's format
// for the formats that the one-pass scaler below does not write.
static SDL_Surface* backSurface = nullptr;
static SDL_Surface* stagingSurface = nullptr;
// The one-pass scaler: every RGB565 value in the window surface's format, and for each column of
// the scaled picture the back buffer's column it shows.
static std::vector<uint32_t> windowColours;
// Where SDL's conversion works channel by channel (it does for the common formats), three small
// tables give the same pixels and stay in the nearest cache.
static bool channelsApart = false;
static uint32_t redOf[32], greenOf[64], blueOf[32];
static Uint32 windowColoursFormat = SDL_PIXELFORMAT_UNKNOWN;
static std::vector<uint16_t> sourceColumns;
static std::vector<uint32_t> scaledRow;  // one scaled row, 2 or 4 bytes a pixel
// How many columns of the scaled picture show each back buffer column, and the most of them.
constexpr int MaxRepeatWritten = 4;
static uint8_t columnRepeats[ScreenWidth];
static int widestRepeat = 0;
// The bands beside the picture keep their black until the window surface is made anew or the
// window system loses what it showed.
static SDL_Surface* shownSurface = nullptr;
static bool wholeWindowStale = true;
static bool videoStarted = false;
static bool hardwareRendererChecked = false;
static bool hardwareRenderer = false;
static bool rendererQuestionOpen = false;
static bool displayChanged = false;
static SDL_Rect letterbox{0, 0, ScreenWidth, ScreenHeight};
static std::atomic<int32_t> screenOpen{0};
static std::atomic<int32_t> appActive{0};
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

// Asked once, before this process starts SDL's video; the answer is collected when the window
// is made. Without a GPU device OpenGL can only be a software rasteriser, so nobody is asked.
static void AskForHardwareRenderer() {
  if (hardwareRendererChecked) return;
  hardwareRendererChecked = true;
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0 || AskedForInvisibleDriver() || !GpuDevicePresent()) return;
  StartGlRendererQuestion();
  rendererQuestionOpen = true;
}

static void AbandonHardwareRendererQuestion() {
  rendererQuestionOpen = false;
  AbandonGlRendererQuestion();
}

static void TakeHardwareRendererAnswer() {
  if (!rendererQuestionOpen) return;
  rendererQuestionOpen = false;
  hardwareRenderer = !IsSoftwareRasteriser(CollectGlRenderer().c_str());
}

int InitVideo() {
  KeepDbusFromLaunchingABus();
  AskForHardwareRenderer();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    AbandonHardwareRendererQuestion();
    return 0;
  }
  if (ShowsNothingUnasked()) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    AbandonHardwareRendererQuestion();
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
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      // Every present fits the picture to the window's size then; the bands need drawing anew.
      wholeWindowStale = true;
      return 0;
    default:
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
  shownSurface = nullptr;
  wholeWindowStale = true;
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
  TakeHardwareRendererAnswer();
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

// SDL's own conversion and nearest-pixel scaling, for any format.
static void BlitScaledBySdl(SDL_Surface* target, const SDL_Rect& box) {
  SDL_Surface* source = BackBufferIn(target->format);
  if (!source) return;
  SDL_Rect clipped = box;  // the blit may clip the rectangle it is given
  SDL_BlitScaled(source, nullptr, target, &clipped);
}

constexpr int Rgb565Values = 1 << 16;

static uint32_t ByChannels(uint16_t value) {
  return redOf[value >> 11] | greenOf[(value >> 5) & 63] | blueOf[value & 31];
}

static void SplitChannels() {
  for (int c = 0; c < 32; ++c) redOf[c] = windowColours[c << 11];
  for (int c = 0; c < 64; ++c) greenOf[c] = windowColours[c << 5];
  for (int c = 0; c < 32; ++c) blueOf[c] = windowColours[c];
  channelsApart = true;
  for (int value = 0; value < Rgb565Values && channelsApart; ++value)
    channelsApart = ByChannels(static_cast<uint16_t>(value)) == windowColours[value];
}

// SDL's RGB565 to XRGB8888 conversion widens red and blue as v * 255 / 31 rounded down, and
// green a little below v * 255 / 63 (at most 254); the unused top byte is whatever SDL's
// conversion leaves there. Both computed without tables.
static bool widensBySdlRule = false;
static uint32_t widenedTop = 0;

[[maybe_unused]] static uint32_t WidenedBySdlRule(uint16_t value) {
  const uint32_t r = value >> 11, g = (value >> 5) & 63, b = value & 31;
  const uint32_t green = 4 * g + (g >= 24) + (g >= 48);
  return widenedTop | (((r * 1053) >> 7) << 16) | (green << 8) | ((b * 1053) >> 7);
}

// The vector conversion is used only where it gives exactly the table's pixels.
static void CheckSdlRule(const SDL_PixelFormat* format) {
  widensBySdlRule = false;
#if FLURRIX_X86_SIMD
  if (format->BytesPerPixel != 4) return;
  widenedTop = windowColours[0] & 0xFF000000u;
  widensBySdlRule = true;
  for (int value = 0; value < Rgb565Values && widensBySdlRule; ++value)
    widensBySdlRule = WidenedBySdlRule(static_cast<uint16_t>(value)) == windowColours[value];
#else
  (void)format;
#endif
}

// Formats of 2 or 4 bytes without alpha are written by the one-pass scaler. Its table holds
// SDL's own conversion of every RGB565 value, so the pixels are those SDL's blits give.
static bool MakeWindowColours(const SDL_PixelFormat* format) {
  if (format->format == windowColoursFormat) return true;
  if ((format->BytesPerPixel != 2 && format->BytesPerPixel != 4) || format->Amask != 0 ||
      SDL_ISPIXELFORMAT_INDEXED(format->format))
    return false;
  constexpr int Side = 256;
  SDL_Surface* all = SDL_CreateRGBSurfaceWithFormat(0, Side, Side, 16, SDL_PIXELFORMAT_RGB565);
  SDL_Surface* converted =
      SDL_CreateRGBSurfaceWithFormat(0, Side, Side, format->BitsPerPixel, format->format);
  bool made = all && converted;
  if (made) {
    for (int value = 0; value < Rgb565Values; ++value) {
      auto* row = static_cast<uint8_t*>(all->pixels) + (value / Side) * all->pitch;
      reinterpret_cast<uint16_t*>(row)[value % Side] = static_cast<uint16_t>(value);
    }
    made = SDL_BlitSurface(all, nullptr, converted, nullptr) == 0;
  }
  if (made) {
    windowColours.resize(Rgb565Values);
    for (int value = 0; value < Rgb565Values; ++value) {
      const auto* row =
          static_cast<const uint8_t*>(converted->pixels) + (value / Side) * converted->pitch;
      windowColours[value] = format->BytesPerPixel == 4
                                 ? reinterpret_cast<const uint32_t*>(row)[value % Side]
                                 : reinterpret_cast<const uint16_t*>(row)[value % Side];
    }
    windowColoursFormat = format->format;
    SplitChannels();
    CheckSdlRule(format);
  }
  SDL_FreeSurface(all);
  SDL_FreeSurface(converted);
  return made;
}

// SDL's nearest-pixel stepping: 16.16 fixed point, starting half a step in.
static uint32_t NearestStep(int source, int target) {
  return (static_cast<uint32_t>(source) << 16) / static_cast<uint32_t>(target);
}

#if FLURRIX_X86_SIMD
// Where the picture is at least as wide as the back buffer, every four neighbouring columns of it
// show at most four neighbouring back buffer pixels: one 16-byte load from the first of them and
// one byte shuffle make the four.
static std::vector<uint16_t> gatherFirst;
static std::vector<uint8_t> gatherMasks;  // 16 bytes a block
static bool gatherFits = false;
static const bool shufflesBytes = __builtin_cpu_supports("ssse3");

static void MakeGatherMasks(int width) {
  const int blocks = width / 4;
  gatherFirst.resize(blocks);
  gatherMasks.resize(static_cast<size_t>(blocks) * 16);
  gatherFits = shufflesBytes;
  for (int i = 0; i < blocks && gatherFits; ++i) {
    const int first = sourceColumns[4 * i];
    uint8_t* mask = &gatherMasks[static_cast<size_t>(i) * 16];
    for (int j = 0; j < 4; ++j) {
      const int k = sourceColumns[4 * i + j] - first;
      if (k < 0 || k > 3) gatherFits = false;
      for (int b = 0; b < 4; ++b) mask[4 * j + b] = static_cast<uint8_t>(4 * k + b);
    }
    gatherFirst[i] = static_cast<uint16_t>(first);
  }
}

// Eight RGB565 pixels at a time, each channel widened as WidenedBySdlRule does it.
static void ConvertRowBySdlRule(const uint16_t* in, uint32_t* out) {
  static_assert(ScreenWidth % 8 == 0);
  const __m128i top = _mm_set1_epi16(static_cast<short>(widenedTop >> 16));
  const __m128i six = _mm_set1_epi16(63), five = _mm_set1_epi16(31);
  const __m128i fiveScale = _mm_set1_epi16(1053), firstStep = _mm_set1_epi16(23),
                secondStep = _mm_set1_epi16(47);
  for (int x = 0; x < ScreenWidth; x += 8) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
    __m128i r = _mm_srli_epi16(v, 11);
    __m128i g = _mm_and_si128(_mm_srli_epi16(v, 5), six);
    __m128i b = _mm_and_si128(v, five);
    r = _mm_srli_epi16(_mm_mullo_epi16(r, fiveScale), 7);
    // A compare gives -1 where true: subtracting it adds the step.
    g = _mm_sub_epi16(_mm_sub_epi16(_mm_slli_epi16(g, 2), _mm_cmpgt_epi16(g, firstStep)),
                      _mm_cmpgt_epi16(g, secondStep));
    b = _mm_srli_epi16(_mm_mullo_epi16(b, fiveScale), 7);
    const __m128i low = _mm_or_si128(_mm_slli_epi16(g, 8), b);
    const __m128i high = _mm_or_si128(r, top);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_unpacklo_epi16(low, high));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x + 4), _mm_unpackhi_epi16(low, high));
  }
}

// The scaled row from a converted one: four pixels a shuffle, the last few one by one.
__attribute__((target("ssse3"))) static void GatherRow(const uint32_t* converted, uint32_t* out,
                                                       int width) {
  const int blocks = width / 4;
  const uint16_t* first = gatherFirst.data();
  const uint8_t* masks = gatherMasks.data();
  for (int i = 0; i < blocks; ++i) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(converted + first[i]));
    _mm_storeu_si128(
        reinterpret_cast<__m128i*>(out + 4 * i),
        _mm_shuffle_epi8(v, _mm_loadu_si128(reinterpret_cast<const __m128i*>(masks + 16 * i))));
  }
  for (int x = blocks * 4; x < width; ++x) out[x] = converted[sourceColumns[x]];
}

// Each back buffer row that shows is converted once, shuffled into the first window row that
// shows it and copied from there into the rows that repeat it.
static void GatherIntoWindow(SDL_Surface* target, const SDL_Rect& box) {
  const int pitch = target->pitch;
  auto* first = static_cast<uint8_t*>(target->pixels) + box.y * pitch + box.x * 4;
  const size_t rowBytes = static_cast<size_t>(box.w) * 4;
  // The last shuffle's load reaches up to three pixels past the row's last column.
  alignas(16) uint32_t converted[ScreenWidth + 4] = {};
  const uint32_t step = NearestStep(ScreenHeight, box.h);
  uint32_t position = step / 2;
  int scaledFrom = -1;
  const uint8_t* scaled = nullptr;
  for (int y = 0; y < box.h; ++y, position += step) {
    const int row = static_cast<int>(position >> 16);
    uint8_t* out = first + y * pitch;
    if (row != scaledFrom) {
      const uint16_t* in = backBuffer + row * ScreenWidth;
      if (widensBySdlRule) {
        ConvertRowBySdlRule(in, converted);
      } else if (channelsApart) {
        for (int x = 0; x < ScreenWidth; ++x) converted[x] = ByChannels(in[x]);
      } else {
        for (int x = 0; x < ScreenWidth; ++x) converted[x] = windowColours[in[x]];
      }
      GatherRow(converted, reinterpret_cast<uint32_t*>(out), box.w);
      scaledFrom = row;
      scaled = out;
    } else {
      std::memcpy(out, scaled, rowBytes);
    }
  }
}
#else
static constexpr bool gatherFits = false;
static void MakeGatherMasks(int) {}
static void GatherIntoWindow(SDL_Surface*, const SDL_Rect&) {}
#endif

static void MakeSourceColumns(int width) {
  if (static_cast<int>(sourceColumns.size()) == width) return;
  sourceColumns.resize(width);
  scaledRow.resize(width + MaxRepeatWritten);
  std::fill(std::begin(columnRepeats), std::end(columnRepeats), 0);
  const uint32_t step = NearestStep(ScreenWidth, width);
  uint32_t position = step / 2;
  for (int x = 0; x < width; ++x, position += step) {
    sourceColumns[x] = static_cast<uint16_t>(position >> 16);
    ++columnRepeats[sourceColumns[x]];
  }
  widestRepeat = *std::max_element(std::begin(columnRepeats), std::end(columnRepeats));
  MakeGatherMasks(width);
}

template <typename Pixel, bool ByChannel>
static Pixel WindowColour(uint16_t value) {
  return static_cast<Pixel>(ByChannel ? ByChannels(value) : windowColours[value]);
}

// One back buffer row scaled across. Where no column repeats more than Widest times, each
// pixel is converted and written Widest times, the next one starting where its repeats end;
// otherwise (Widest 0) the row is converted and then gathered column by column.
template <typename Pixel, bool ByChannel, int Widest>
static void ScaleRow(const uint16_t* in, Pixel* scaled, int width) {
  if constexpr (Widest > 0) {
    Pixel* out = scaled;
    for (int x = 0; x < ScreenWidth; ++x) {
      const Pixel pixel = WindowColour<Pixel, ByChannel>(in[x]);
      for (int k = 0; k < Widest; ++k) out[k] = pixel;
      out += columnRepeats[x];
    }
  } else {
    Pixel converted[ScreenWidth];
    for (int x = 0; x < ScreenWidth; ++x) converted[x] = WindowColour<Pixel, ByChannel>(in[x]);
    const uint16_t* columns = sourceColumns.data();
    for (int x = 0; x < width; ++x) scaled[x] = converted[columns[x]];
  }
}

// Each back buffer row that shows is converted once and scaled across into a row of the window's
// format, which then goes into every window row that repeats it.
template <typename Pixel, bool ByChannel, int Widest>
static void ScaleIntoWindow(SDL_Surface* target, const SDL_Rect& box) {
  const int pitch = target->pitch;
  auto* first = static_cast<uint8_t*>(target->pixels) + box.y * pitch +
                box.x * static_cast<int>(sizeof(Pixel));
  const size_t rowBytes = static_cast<size_t>(box.w) * sizeof(Pixel);
  Pixel* scaled = reinterpret_cast<Pixel*>(scaledRow.data());
  const uint32_t step = NearestStep(ScreenHeight, box.h);
  uint32_t position = step / 2;
  int scaledFrom = -1;
  for (int y = 0; y < box.h; ++y, position += step) {
    const int row = static_cast<int>(position >> 16);
    if (row != scaledFrom) {
      ScaleRow<Pixel, ByChannel, Widest>(backBuffer + row * ScreenWidth, scaled, box.w);
      scaledFrom = row;
    }
    std::memcpy(first + y * pitch, scaled, rowBytes);
  }
}

template <typename Pixel, bool ByChannel>
static void ScaleIntoWindow(SDL_Surface* target, const SDL_Rect& box) {
  switch (widestRepeat) {
    case 1:
      return ScaleIntoWindow<Pixel, ByChannel, 1>(target, box);
    case 2:
      return ScaleIntoWindow<Pixel, ByChannel, 2>(target, box);
    case 3:
      return ScaleIntoWindow<Pixel, ByChannel, 3>(target, box);
    case MaxRepeatWritten:
      return ScaleIntoWindow<Pixel, ByChannel, MaxRepeatWritten>(target, box);
    default:
      return ScaleIntoWindow<Pixel, ByChannel, 0>(target, box);
  }
}

static void ScaleIntoWindow(SDL_Surface* target, const SDL_Rect& box) {
  if (box.w <= 0 || box.h <= 0) return;
  if (!MakeWindowColours(target->format)) {
    BlitScaledBySdl(target, box);
    return;
  }
  MakeSourceColumns(box.w);
  const bool wide = target->format->BytesPerPixel == 4;
  if (wide && gatherFits) {
    GatherIntoWindow(target, box);
  } else if (wide && channelsApart) {
    ScaleIntoWindow<uint32_t, true>(target, box);
  } else if (wide) {
    ScaleIntoWindow<uint32_t, false>(target, box);
  } else if (channelsApart) {
    ScaleIntoWindow<uint16_t, true>(target, box);
  } else {
    ScaleIntoWindow<uint16_t, false>(target, box);
  }
}

// SDL makes the window surface anew after the window's size changed. Only the picture changes
// from one frame to the next, so only its rectangle goes to the window system.
static void ShowThroughSurface() {
  SDL_Surface* target = SDL_GetWindowSurface(window);
  if (!target || !backSurface) return;
  const SDL_Rect box = FitLetterbox(target->w, target->h);
  const bool whole =
      wholeWindowStale || target != shownSurface || !SDL_RectEquals(&box, &letterbox);
  letterbox = box;
  if (whole) ClearBars(target, box);
  ScaleIntoWindow(target, box);
  if (whole) {
    SDL_UpdateWindowSurface(window);
  } else {
    SDL_UpdateWindowSurfaceRects(window, &box, 1);
  }
  shownSurface = target;
  wholeWindowStale = false;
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
void PaceFrame() {
  PaceClock::time_point target = previousPresent + refreshPeriod;
  PaceClock::time_point now = PaceClock::now();
  if (now < target) {
    std::this_thread::sleep_until(target);
    previousPresent = target;
  } else {
    previousPresent = now;
  }
}

std::atomic<FramePacer> framePacer{PaceFrame};

void PresentFrame() {
  if (!videoStarted) return;
  HandlePendingEvents();
  if (!IsScreenOpen() || !IsAppActive()) return;
  ShowBackBuffer();
  framePacer.load(std::memory_order_relaxed)();
}

void CloseVideo() {
  AbandonHardwareRendererQuestion();  // a question still open ends with the screen
  CloseSprites();
  DestroyPresenters();
  if (window) SDL_DestroyWindow(window);
  window = nullptr;
  screenOpen.store(0, std::memory_order_relaxed);
  SetAppActive(0);
}
