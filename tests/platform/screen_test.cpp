// Opening the screen headless, presenting, and the window events PresentFrame acts on.
#include <SDL.h>

#include <algorithm>

#include "platform/canvas.h"
#include "screen_fixture.h"

namespace {

int closeRequests = 0;
void CountCloseRequest() {
  ++closeRequests;
}

void PushWindowEvent(Uint8 which) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = which;
  ASSERT_EQ(SDL_PushEvent(&event), 1);
}

class PresentTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    closeRequests = 0;
    SetCloseRequestHook(CountCloseRequest);
  }
  void TearDown() override { SetCloseRequestHook(nullptr); }
};

TEST_F(PresentTest, OpeningClearsTheBackBufferAndStartsActive) {
  TestClearBackBuffer(0xFFFF);
  TestSetAppActive(false);
  ASSERT_EQ(OpenFullscreenVideo(ScreenWidth, ScreenHeight, 16, "Flurrix"), 1);
  EXPECT_EQ(IsAppActive(), 1);
  const uint16_t* pixels = TestBackBuffer();
  EXPECT_EQ(std::count(pixels, pixels + ScreenWidth * ScreenHeight, 0), ScreenWidth * ScreenHeight);
  for (int frame = 0; frame < 3; ++frame) PresentFrame();
  EXPECT_EQ(IsAppActive(), 1) << "a headless window never gains focus and stays active";
  EXPECT_EQ(closeRequests, 0);
}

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

}  // namespace
