#pragma once
// Every module-level variable of the game, grouped by what owns it. Words that the tick thread
// and the main thread both touch are std::atomic<int32_t>, used with relaxed loads and stores:
// each is one whole 32-bit word, read and written without a lock. Everything else belongs to
// the main thread alone.
#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/sound.h"

using SharedWord = std::atomic<int32_t>;

// Relaxed access to a shared word.
inline int32_t Get(const SharedWord& word) {
  return word.load(std::memory_order_relaxed);
}
inline void Set(SharedWord& word, int32_t value) {
  word.store(value, std::memory_order_relaxed);
}

// --- Start-up ------------------------------------------------------------------------------
extern int32_t exitCode;            // 0, or non-zero after a start-up failure box
extern SharedWord joystickPresent;  // 1 when a joystick was found at start-up
extern SharedWord snowEnabled;      // 1 from start-up on
extern int32_t highestLevel;        // highest level index reached by completion this run
constexpr int SampleSlots = 6;
extern std::array<SampleHandle, SampleSlots + 1> sampleHandles;  // index = sound slot 1..6
extern SongHandle songHandle;  // the one song handle; nullptr = no music

// --- Frame loop, clouds --------------------------------------------------------------------
extern int32_t escapeReleased;   // Esc released in this frame of play: back to the title
extern int32_t startChosen;      // the title screen's start item confirmed: play begins
extern SharedWord frameDivider;  // 0..2, stepped once per frame and per title frame
extern int32_t animPhase;        // 0..1, changes when frameDivider wraps to 0
extern int32_t cloudDividerB;    // 0..1
extern int32_t cloudDividerC;    // 0..2
constexpr int CloudCount = 6;
extern std::array<int32_t, CloudCount> cloudX;
extern std::array<int32_t, CloudCount> cloudY;

// --- Game and level ------------------------------------------------------------------------
extern int32_t score;
extern int32_t lives;
extern int32_t dying;         // 1 during the death hop
extern int32_t level;         // 0..9 in play, 10 on the way back to the title
extern SharedWord storyDone;  // 0 while the story page is up, 1 while playing
extern std::string mapFileName;
extern int32_t presentsLeft;
extern int32_t startCol, startRow;
extern int32_t exitCol, exitRow;
extern int32_t exitOpen;  // 1 once the exit tile stands on the exit place

// --- Player (moved by GameTick on the tick thread, corrected by the frame loop) -------------
extern SharedWord playerX, playerY;  // top-left corner of the 30 x 31 frame
extern SharedWord fallSpeed;         // pixels per tick, negative upwards; at most 15
extern SharedWord pushSpeed;         // launch impulse
extern SharedWord slideSpeed;        // ice slide, -5..5
extern SharedWord jumping;
extern SharedWord jumpReady;
extern SharedWord facingRight;
extern SharedWord walkFrame;     // 0..2, shared with the title screen's figures
extern SharedWord playerFrameX;  // x of the player's frame in the sprite sheet
extern int32_t iceDivider;       // GameTick's own: ticks on ice, 0..4

// --- Tile probes ---------------------------------------------------------------------------
extern SharedWord tileBelow;  // read by GameTick for ice
// Pixels GameTick has moved the player down, up and sideways since the last probe step. The
// probe step, level setup and every title frame set them to 0; GameTick adds to them and holds
// back a move that would carry the player farther than the probes can see (ResetMotionBudget).
extern SharedWord movedDown, movedUp, movedSideways;
extern int32_t tileBody, tileAhead;
extern int32_t prevX, prevY;  // position kept by the push-back step

// --- Particles -----------------------------------------------------------------------------
struct Particle {
  int32_t frame;
  int32_t x;
  int32_t y;
};
// A snowflake is walked by both threads; frame (its speed) never changes after start-up.
struct SnowFlake {
  SharedWord frame;
  SharedWord x;
  SharedWord y;
};
constexpr int SnowFlakeCount = 100;
extern std::array<SnowFlake, SnowFlakeCount> snowflakes;
// Main thread only; elements are added at the end and walked oldest first. The vectors keep
// their capacity, so the frame steps stop allocating once the lists have grown.
extern std::vector<Particle> sparkles;
extern std::vector<Particle> bursts;
extern int32_t exitFrame;     // exit swirl picture
extern int32_t burstDivider;  // 0..5

// --- Story page ----------------------------------------------------------------------------
constexpr int StoryLineSlots = 17;
extern std::array<std::string, StoryLineSlots> storyLines;
// The page is composed once on its own sprite (the scroll with the text written on it) and
// blitted in every frame; the lines and font it was composed from tell when it is out of date.
enum class StoryPageCache : int32_t {
  Stale,           // compose at the next frame of a page
  Composed,        // the page's sprite shows the page exactly
  DrawnEachFrame,  // the text does not stay on the scroll: scroll and text every frame
};
extern StoryPageCache storyPageCache;
extern std::array<std::string, StoryLineSlots> composedStoryLines;
extern int32_t composedStoryFont;

// --- Heads-up texts ------------------------------------------------------------------------
extern int32_t fpsCount;
extern int32_t fpsSecond;
extern std::string fpsText;
extern std::string lastFps;

// --- Title screen --------------------------------------------------------------------------
extern int32_t menuY;  // 180 start item, 265 exit item
extern int32_t menuLatch;

// Sets every variable above to its program-start value (0, empty, no handles).
void ResetGameState();
