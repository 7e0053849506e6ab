// A long evening in one process: many round trips from the title screen into a game and back,
// with the real sound library, must not grow the memory that the songs take.
#include <gtest/gtest.h>

#include <cstddef>

#include "flow_support.h"
#include "platform/sound.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizers' runtime serves the heap and counts it; not every compiler ships its header.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace {

// Bytes the process holds from the heap right now, from whichever allocator serves it.
size_t HeapBytesInUse() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
#endif
}

class LongSessionTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    ASSERT_EQ(LoadSoundLibraryFrom(REAL_SOUND_LIBRARY), 1);
    ASSERT_EQ(soundLibrary.FSOUND_Init(44100, 32, 0), 1);
    LoadSoundEffects();
  }
  void TearDown() override {
    UnloadSoundLibrary();
    GameTest::TearDown();
  }

  // The game's own steps and song calls of a title entry, a game start from the title and an
  // Esc back to the title.
  static void RoundTrip() {
    ASSERT_EQ(EnterTitleScreen(), GameStep::TitleFrame);
    StopSong();
    ASSERT_EQ(StartGame(), GameStep::SetUpLevel);
    StopSong();
  }
};

TEST_F(LongSessionTest, FortyRoundTripsFromTheTitleIntoAGameKeepTheHeapFlat) {
  constexpr int SettlingRounds = 5;
  constexpr int Rounds = 40;
  // A module kept for every load would add about 3 MB a round.
  constexpr size_t Slack = 1 << 20;
  for (int round = 1; round <= SettlingRounds; ++round) RoundTrip();
  const size_t settled = HeapBytesInUse();
  for (int round = SettlingRounds + 1; round <= Rounds; ++round) RoundTrip();
  const size_t after = HeapBytesInUse();
  EXPECT_LE(after, settled + Slack) << "round 5: " << settled << " bytes, round 40: " << after;
  ASSERT_NE(songHandle, nullptr);
  EXPECT_EQ(soundLibrary.FMUSIC_PlaySong(songHandle), 1);  // the last song still plays
}

}  // namespace
