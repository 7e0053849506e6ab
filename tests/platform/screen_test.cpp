// Opening the screen headless, presenting, and the window events PresentFrame acts on.
#include <SDL.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/canvas.h"
#include "platform/video_internal.h"
#include "screen_fixture.h"

namespace {

// Counts calls to the close hook; PresentTest zeroes it in SetUp, so each test starts from 0.
int closeRequests = 0;
void CountCloseRequest() {
  ++closeRequests;
}

// Queues a window event with only its sub-event set; nothing reacts until PresentFrame next drains
// the queue. A failed push ends only this helper, not the calling test.
void PushWindowEvent(Uint8 which) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = which;
  ASSERT_EQ(SDL_PushEvent(&event), 1);
}

// The hook is installed after the base SetUp has opened the screen, and TearDown removes it so the
// counter does not outlive the fixture.
class PresentTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    closeRequests = 0;
    SetCloseRequestHook(CountCloseRequest);
  }
  void TearDown() override { SetCloseRequestHook(nullptr); }
};

// The back buffer is dirtied and the app marked inactive before reopening, so the checks show that
// OpenFullscreenVideo itself clears to 0 and sets the active flag, even over a screen that SetUp
// already opened.
TEST_F(PresentTest, OpeningClearsTheBackBufferAndStartsActive) {
  TestClearBackBuffer(0xFFFF);
  TestSetAppActive(false);
  ASSERT_EQ(OpenFullscreenVideo(ScreenWidth, ScreenHeight, 16, "Flurrix"), 1);
  EXPECT_EQ(IsAppActive(), 1);
  const uint16_t* pixels = TestBackBuffer();
  // All pixels being 0 is proven by the count of zeros equalling the pixel count.
  EXPECT_EQ(std::count(pixels, pixels + ScreenWidth * ScreenHeight, 0), ScreenWidth * ScreenHeight);
  for (int frame = 0; frame < 3; ++frame) PresentFrame();
  EXPECT_EQ(IsAppActive(), 1) << "a headless window never gains focus and stays active";
  EXPECT_EQ(closeRequests, 0);
}

// The third present has no queued event and leaves the count at 2, so each request reaches the
// hook exactly once and is not replayed.
TEST_F(PresentTest, QuitAndWindowCloseReachTheCloseHook) {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  ASSERT_EQ(SDL_PushEvent(&quit), 1);
  PresentFrame();
  EXPECT_EQ(closeRequests, 1);
  PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
  PresentFrame();
  EXPECT_EQ(closeRequests, 2);
  PresentFrame();
  EXPECT_EQ(closeRequests, 2);
}

TEST_F(PresentTest, FocusEventsSwitchTheActiveFlag) {
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  EXPECT_EQ(IsAppActive(), 1) << "events wait for PresentFrame";
  PresentFrame();
  EXPECT_EQ(IsAppActive(), 0);
  PresentFrame();
  EXPECT_EQ(IsAppActive(), 0);
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  PresentFrame();
  EXPECT_EQ(IsAppActive(), 1);
}

// A released sprite reports width 0, and the back buffer canvas is 0 without a screen. Closing
// twice and presenting while closed must both be harmless before the screen opens again.
TEST_F(PresentTest, CloseVideoReleasesSpritesAndTheScreenCanOpenAgain) {
  ASSERT_EQ(MakeSprite(4, EncodeBmp24(2, 2, DistinctColours(2, 2))), 1);
  CloseVideo();
  EXPECT_EQ(SpriteWidthOf(4), 0);
  EXPECT_EQ(BackBufferCanvas(), 0);
  CloseVideo();
  PresentFrame();
  ASSERT_EQ(OpenFullscreenVideo(ScreenWidth, ScreenHeight, 16, "Flurrix"), 1);
  EXPECT_EQ(IsAppActive(), 1);
  PresentFrame();
}

// An output size and the rectangle that FitLetterbox must return for it.
struct FitCase {
  int outputWidth, outputHeight;
  SDL_Rect picture;
};

// Example: for 1280 x 720 the height limits, giving 720 * 4 / 3 = 960 wide and (1280 - 960) / 2 =
// 160 from the left. For 1280 x 1024 the width limits, giving 960 high and (1024 - 960) / 2 = 32
// from the top. For 1366 x 768 the band is 342 / 2 = 171. A zero width or height gives an empty
// rectangle.
TEST(LetterboxTest, ThePictureFitsCentredWithItsAspectKeptOnEveryShape) {
  const FitCase cases[] = {
      {800, 600, {0, 0, 800, 600}},        // the picture's own size
      {1024, 768, {0, 0, 1024, 768}},      // 4:3
      {1280, 720, {160, 0, 960, 720}},     // 16:9
      {1920, 1200, {160, 0, 1600, 1200}},  // 16:10
      {1280, 1024, {0, 32, 1280, 960}},    // 5:4
      {768, 1024, {0, 224, 768, 576}},     // portrait
      {1366, 768, {171, 0, 1024, 768}},    // an odd band width
      {640, 480, {0, 0, 640, 480}},        // smaller than the picture
      {0, 768, {0, 0, 0, 0}},
      {1024, 0, {0, 0, 0, 0}},
  };
  for (const FitCase& c : cases) {
    const SDL_Rect fit = FitLetterbox(c.outputWidth, c.outputHeight);
    EXPECT_TRUE(SDL_RectEquals(&fit, &c.picture))
        << c.outputWidth << " x " << c.outputHeight << " gave " << fit.x << "," << fit.y << " "
        << fit.w << " x " << fit.h;
  }
}

// A hardware name may contain "LLVM", as the AMD one does, so the check cannot just search for the
// word. Empty and null names count as software, and a null driver counts as invisible.
TEST(PresenterChoiceTest, OnlyAGpuRendererOrAVisibleDriverCounts) {
  EXPECT_TRUE(IsSoftwareRasteriser("llvmpipe (LLVM 15.0.6, 256 bits)"));
  EXPECT_TRUE(IsSoftwareRasteriser("softpipe"));
  EXPECT_TRUE(IsSoftwareRasteriser("Mesa DRI swrast"));
  EXPECT_TRUE(IsSoftwareRasteriser("Software Rasterizer"));
  EXPECT_TRUE(IsSoftwareRasteriser(""));
  EXPECT_TRUE(IsSoftwareRasteriser(nullptr));
  EXPECT_FALSE(IsSoftwareRasteriser("Mesa Intel(R) UHD Graphics 620 (KBL GT2)"));
  EXPECT_FALSE(IsSoftwareRasteriser("NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2"));
  EXPECT_FALSE(IsSoftwareRasteriser("AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49)"));
  EXPECT_TRUE(IsInvisibleDriver("offscreen"));
  EXPECT_TRUE(IsInvisibleDriver("dummy"));
  EXPECT_TRUE(IsInvisibleDriver(nullptr));
  EXPECT_FALSE(IsInvisibleDriver("x11"));
  EXPECT_FALSE(IsInvisibleDriver("wayland"));
  EXPECT_FALSE(IsInvisibleDriver("KMSDRM"));
}

// A session bus found the way D-Bus finds one is left alone; where none runs, none is launched.
TEST(SessionBusTest, OnlyAnAbsentBusIsMarkedAbsent) {
  // A fresh folder from mkdtemp serves as XDG_RUNTIME_DIR, so whether a bus socket exists is
  // decided by each case alone.
  char folder[] = "/tmp/flurrix-runtime-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string bus = std::string(folder) + "/bus";
  // The saved values are copied into strings because a pointer from getenv may be overwritten by
  // later setenv calls.
  const char* savedAddress = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  const std::string address = savedAddress ? savedAddress : "";
  const char* savedRuntime = std::getenv("XDG_RUNTIME_DIR");
  const std::string runtime = savedRuntime ? savedRuntime : "";
  // Cases: no address and no socket gives "disabled:"; a socket at $XDG_RUNTIME_DIR/bus leaves the
  // variable unset; an address already set is kept as it is.
  struct Case {
    const char* address;  // null: unset
    bool userBusSocket;
    const char* expected;  // null: still unset
  } cases[] = {
      {nullptr, false, "disabled:"},
      {nullptr, true, nullptr},
      {"unix:path=/run/user/1000/bus", false, "unix:path=/run/user/1000/bus"},
  };
  for (const Case& c : cases) {
    if (c.address) {
      setenv("DBUS_SESSION_BUS_ADDRESS", c.address, 1);
    } else {
      unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
    setenv("XDG_RUNTIME_DIR", folder, 1);
    // The socket is created in every case so that the close below is uniform. Only bind creates
    // the file at the bus path, and the unlink after each case removes it so the next case and the
    // rmdir start clean.
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    if (c.userBusSocket) {
      sockaddr_un where{};
      where.sun_family = AF_UNIX;
      // Copying at most size - 1 bytes into the zeroed address keeps the path terminated.
      std::strncpy(where.sun_path, bus.c_str(), sizeof where.sun_path - 1);
      ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&where), sizeof where), 0);
    }
    KeepDbusFromLaunchingABus();
    const char* now = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (c.expected) {
      EXPECT_STREQ(now, c.expected);
    } else {
      EXPECT_EQ(now, nullptr) << now;
    }
    close(listener);
    unlink(bus.c_str());
  }
  rmdir(folder);
  // Both variables are restored, or unset again, so later tests see the process environment as it
  // was.
  if (savedAddress) {
    setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
  } else {
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
  }
  if (savedRuntime) {
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  } else {
    unsetenv("XDG_RUNTIME_DIR");
  }
}

// What the window shows, read back from its surface (SDL's dummy driver keeps it in memory).
class WindowPictureTest : public PresentTest {
 protected:
  // Colours for the top-left, top-right, bottom-left and bottom-right quadrants. 248 and 252 are
  // the largest values that fit exactly in 5 and 6 bits (31 << 3 and 63 << 2).
  static constexpr uint16_t Quadrant[4] = {Rgb565(248, 0, 0), Rgb565(0, 252, 0), Rgb565(0, 0, 248),
                                           Rgb565(248, 252, 248)};

  // Four quadrants in four colours: a crop, an offset or a stretch moves their borders.
  static void DrawQuadrants() {
    // Index 2 * (lower half) + (right half), e.g. a pixel in the lower right takes Quadrant[3].
    for (int y = 0; y < ScreenHeight; ++y)
      for (int x = 0; x < ScreenWidth; ++x)
        BackBufferPixels()[y * ScreenWidth + x] =
            Quadrant[(y >= ScreenHeight / 2 ? 2 : 0) + (x >= ScreenWidth / 2 ? 1 : 0)];
  }

  // Copies BytesPerPixel bytes of the pixel into a 32-bit value and lets SDL_GetRGB decode it in
  // the surface's own format, so any window depth reads back as 0xRRGGBB.
  static uint32_t Shown(int x, int y) {
    SDL_Surface* surface = SDL_GetWindowSurface(ScreenWindow());
    const auto* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
    uint32_t pixel = 0;
    std::memcpy(&pixel, row + x * surface->format->BytesPerPixel, surface->format->BytesPerPixel);
    uint8_t r = 0, g = 0, b = 0;
    SDL_GetRGB(pixel, surface->format, &r, &g, &b);
    return (uint32_t{r} << 16) | (uint32_t{g} << 8) | b;
  }

  // SDL's own widening of an RGB565 value, packed like Shown's result so that the two can be
  // compared with Near.
  static uint32_t Wide(uint16_t pixel) {
    uint8_t r = 0, g = 0, b = 0;
    SDL_PixelFormat* format = SDL_AllocFormat(SDL_PIXELFORMAT_RGB565);
    SDL_GetRGB(pixel, format, &r, &g, &b);
    SDL_FreeFormat(format);
    return (uint32_t{r} << 16) | (uint32_t{g} << 8) | b;
  }

  // The window's format widens RGB565 in its own way.
  static bool Near(uint32_t shown, uint32_t wanted) {
    // Shifts 0, 8 and 16 select blue, green and red; each channel may be off by up to 8.
    for (int shift = 0; shift <= 16; shift += 8) {
      if (std::abs(static_cast<int>((shown >> shift) & 0xFF) -
                   static_cast<int>((wanted >> shift) & 0xFF)) > 8)
        return false;
    }
    return true;
  }

  // The quadrant colours at the picture's corners and beside its centre lines, black beyond.
  static void ExpectPictureAt(const SDL_Rect& box, int windowWidth, int windowHeight) {
    // The surface must have the window's size and the presenter's letterbox must equal box before
    // any pixel is sampled.
    SDL_Surface* surface = SDL_GetWindowSurface(ScreenWindow());
    ASSERT_NE(surface, nullptr);
    ASSERT_EQ(surface->w, windowWidth);
    ASSERT_EQ(surface->h, windowHeight);
    const SDL_Rect used = ScreenLetterbox();
    ASSERT_TRUE(SDL_RectEquals(&used, &box))
        << used.x << "," << used.y << " " << used.w << " x " << used.h;
    const int left = box.x, top = box.y, right = box.x + box.w - 1, bottom = box.y + box.h - 1;
    // The samples beside the centre are taken at -2 and +1, so that each stays inside its quadrant
    // when the scaled border rounds one pixel either way.
    const int midX = box.x + box.w / 2, midY = box.y + box.h / 2;
    EXPECT_PRED2(Near, Shown(left, top), Wide(Quadrant[0]));
    EXPECT_PRED2(Near, Shown(midX - 2, midY - 2), Wide(Quadrant[0]));
    EXPECT_PRED2(Near, Shown(right, top), Wide(Quadrant[1]));
    EXPECT_PRED2(Near, Shown(midX + 1, midY - 2), Wide(Quadrant[1]));
    EXPECT_PRED2(Near, Shown(left, bottom), Wide(Quadrant[2]));
    EXPECT_PRED2(Near, Shown(midX - 2, midY + 1), Wide(Quadrant[2]));
    EXPECT_PRED2(Near, Shown(right, bottom), Wide(Quadrant[3]));
    EXPECT_PRED2(Near, Shown(midX + 1, midY + 1), Wide(Quadrant[3]));
    // Just outside each edge of the picture the band must be exactly black; an edge lying on the
    // window border has nothing outside it to check.
    if (left > 0) {
      EXPECT_EQ(Shown(left - 1, midY), 0u);
    }
    if (right + 1 < windowWidth) {
      EXPECT_EQ(Shown(right + 1, midY), 0u);
    }
    if (top > 0) {
      EXPECT_EQ(Shown(midX, top - 1), 0u);
    }
    if (bottom + 1 < windowHeight) {
      EXPECT_EQ(Shown(midX, bottom + 1), 0u);
    }
    // The window origin lies in the band, and is black, whenever the picture is offset; otherwise
    // it shows the top-left quadrant.
    EXPECT_PRED2(Near, Shown(0, 0), box.x > 0 || box.y > 0 ? 0u : Wide(Quadrant[0]));
  }
};

// What SDL's own conversion and nearest-pixel scaled blit make of the back buffer in a window
// surface of this format and size, black around the letterbox.
SDL_Surface* ScaledBySdl(const SDL_PixelFormat* format, int width, int height) {
  // The back buffer is wrapped in place, not copied, then converted to the window format at its
  // own size and only then nearest-scaled into the black-filled surface at the letterbox. The
  // caller owns and frees the returned surface.
  SDL_Surface* back = SDL_CreateRGBSurfaceWithFormatFrom(
      BackBufferPixels(), ScreenWidth, ScreenHeight, 16, ScreenWidth * 2, SDL_PIXELFORMAT_RGB565);
  SDL_Surface* converted = SDL_CreateRGBSurfaceWithFormat(0, ScreenWidth, ScreenHeight,
                                                          format->BitsPerPixel, format->format);
  SDL_Surface* shown =
      SDL_CreateRGBSurfaceWithFormat(0, width, height, format->BitsPerPixel, format->format);
  SDL_BlitSurface(back, nullptr, converted, nullptr);
  SDL_FillRect(shown, nullptr, SDL_MapRGB(shown->format, 0, 0, 0));
  SDL_Rect box = FitLetterbox(width, height);
  SDL_BlitScaled(converted, nullptr, shown, &box);
  SDL_FreeSurface(back);
  SDL_FreeSurface(converted);
  return shown;
}

// The first row where two surfaces of one size and format differ, or -1.
int FirstDifferentRow(const SDL_Surface* a, const SDL_Surface* b) {
  // Only w * BytesPerPixel bytes of each row are compared, so any padding up to the pitch is
  // ignored; b must match a in size and format.
  const size_t rowBytes = static_cast<size_t>(a->w) * a->format->BytesPerPixel;
  for (int y = 0; y < a->h; ++y) {
    if (std::memcmp(static_cast<const uint8_t*>(a->pixels) + y * a->pitch,
                    static_cast<const uint8_t*>(b->pixels) + y * b->pitch, rowBytes) != 0)
      return y;
  }
  return -1;
}

TEST_F(WindowPictureTest, TheWindowShowsExactlyThePixelsOfSdlsNearestScaling) {
  // Every pixel its own colour, all 65536 values used: a wrong column, row or colour shows.
  uint32_t seed = 12345;
  // The first 65536 pixels take each 16-bit value once, and the rest take the high 16 bits of a
  // linear congruential sequence.
  for (int i = 0; i < ScreenWidth * ScreenHeight; ++i) {
    seed = seed * 1664525u + 1013904223u;
    BackBufferPixels()[i] = static_cast<uint16_t>(i < 65536 ? i : seed >> 16);
  }
  const struct {
    int w, h;
  } sizes[] = {{1024, 768}, {1280, 1024}, {1366, 768}, {801, 601},   {799, 599},  {640, 480},
               {333, 999},  {1921, 1081}, {800, 600},  {1600, 1200}, {1280, 720}, {517, 389}};
  // The sizes include odd ones just around the picture's own 800 x 600 and a tall 333 x 999, so
  // that off-by-one columns or rows in the scaling show up.
  for (const auto& size : sizes) {
    SDL_SetWindowSize(ScreenWindow(), size.w, size.h);
    PresentFrame();
    PresentFrame();  // the second present writes only the picture's rectangle
    SDL_Surface* window = SDL_GetWindowSurface(ScreenWindow());
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->w, size.w);
    ASSERT_EQ(window->h, size.h);
    // Comparing after the second present also shows that the band written black by the first one
    // is still intact.
    SDL_Surface* expected = ScaledBySdl(window->format, size.w, size.h);
    EXPECT_EQ(FirstDifferentRow(window, expected), -1) << size.w << " x " << size.h;
    SDL_FreeSurface(expected);
  }
  SDL_Rect display;
  ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0);
  // The window goes back to the display's size, which the next test checks against.
  SDL_SetWindowSize(ScreenWindow(), display.w, display.h);  // as the next test expects it
}

TEST_F(WindowPictureTest, TheWindowCoversTheDisplayAndShowsThePictureLetterboxed) {
  SDL_Rect display;
  ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0);
  int x = -1, y = -1, w = 0, h = 0;
  SDL_GetWindowPosition(ScreenWindow(), &x, &y);
  SDL_GetWindowSize(ScreenWindow(), &w, &h);
  EXPECT_EQ(x, display.x);
  EXPECT_EQ(y, display.y);
  EXPECT_EQ(w, display.w);
  EXPECT_EQ(h, display.h);
  // The window must sit at the display's origin with the display's size and no border.
  EXPECT_EQ(SDL_GetWindowFlags(ScreenWindow()) & SDL_WINDOW_BORDERLESS, SDL_WINDOW_BORDERLESS);
  DrawQuadrants();
  PresentFrame();
  ExpectPictureAt(FitLetterbox(display.w, display.h), display.w, display.h);
}

// Example: 600 x 800 is width-limited, giving 600 * 3 / 4 = 450 high and (800 - 450) / 2 = 175
// from the top.
TEST_F(WindowPictureTest, ANewWindowSizeRefitsThePictureAndADisplayChangeTheWindow) {
  SDL_Rect display;
  ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0);
  DrawQuadrants();
  const struct {
    int w, h;
    SDL_Rect picture;
  } sizes[] = {{1280, 720, {160, 0, 960, 720}},
               {1280, 1024, {0, 32, 1280, 960}},
               {600, 800, {0, 175, 600, 450}}};
  for (const auto& size : sizes) {
    SDL_SetWindowSize(ScreenWindow(), size.w, size.h);
    PresentFrame();
    ExpectPictureAt(size.picture, size.w, size.h);
  }
  SDL_Event moved{};
  moved.type = SDL_WINDOWEVENT;
  moved.window.event = SDL_WINDOWEVENT_DISPLAY_CHANGED;
  ASSERT_EQ(SDL_PushEvent(&moved), 1);
  PresentFrame();  // takes the event and covers the display again
  PresentFrame();  // shows the picture at the window's new size
  ExpectPictureAt(FitLetterbox(display.w, display.h), display.w, display.h);

  // A display orientation event must also make the window cover the display again, taking one
  // present to handle the event and one to draw at the new size.
  SDL_SetWindowSize(ScreenWindow(), 1280, 720);
  PresentFrame();
  SDL_Event displayEvent{};
  displayEvent.type = SDL_DISPLAYEVENT;
  displayEvent.display.event = SDL_DISPLAYEVENT_ORIENTATION;
  ASSERT_EQ(SDL_PushEvent(&displayEvent), 1);
  PresentFrame();
  PresentFrame();
  ExpectPictureAt(FitLetterbox(display.w, display.h), display.w, display.h);
}

}  // namespace
