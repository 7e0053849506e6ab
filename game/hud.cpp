// The heads-up texts of play and the frame-rate counter behind the "FPS> " text.
#include "game/hud.h"

#include "game/game.h"
#include "game/state.h"
#include "platform/canvas.h"
#include "platform/system.h"
#include "ticker/ticker.h"

constexpr int HudFont = 1;
constexpr const char* SecondsMask = "%ss";

struct TextColour {
  int r, g, b;
};
constexpr TextColour RateColour{225, 225, 255};
constexpr TextColour ScoreColour{255, 220, 220};
constexpr TextColour LivesAndLevelColour{255, 200, 70};

static LocalClockReader readLocalClock = LocalClockSeconds;

void SetFpsClockReader(LocalClockReader reader) {
  readLocalClock = reader != nullptr ? reader : LocalClockSeconds;
}

static int32_t SecondOfMinute() {
  return DecimalToInt(FormatClock(SecondsMask, readLocalClock()));
}

// The frame that finds a new second does not count itself, so n frames show as n - 1; the
// second stored is read anew after counting.
std::string FpsTick() {
  std::string report;
  if (SecondOfMinute() == fpsSecond) {
    ++fpsCount;
  } else {
    report = IntToDecimal(fpsCount);
    fpsCount = 0;
  }
  fpsSecond = SecondOfMinute();
  return report;
}

static void SetColour(const TextColour& colour) {
  CanvasSetColor(colour.r, colour.g, colour.b);
}

static void WriteAt(int x, int y, const std::string& text) {
  CanvasMoveTo(x, y);
  CanvasWriteText(text);
}

void DrawHud() {
  fpsText = FpsTick();
  if (!fpsText.empty() && fpsText != lastFps) lastFps = fpsText;
  CanvasBegin(BackBufferCanvas());
  CanvasSetMode(CanvasTransparent);
  SetColour(RateColour);
  // The two rate texts keep the canvas's default font.
  WriteAt(730, 0, "FPS> " + lastFps);
  // Written in pieces (the position advances) so the frame builds no text on the heap.
  CanvasMoveTo(500, 0);
  CanvasWriteText("Keyboard Refreshrate: ");
  CanvasWriteText(IntToDecimal(GetTickRate()));
  CanvasWriteText(" Hz");
  CanvasSelectFont(FontHandleOf(HudFont));
  SetColour(ScoreColour);
  WriteAt(10, 10, "Punkte: " + IntToDecimal(score));
  SetColour(LivesAndLevelColour);
  WriteAt(180, 10, "Leben: " + IntToDecimal(lives));
  WriteAt(340, 10, "Level: " + IntToDecimal(level + 1));
  CanvasEnd();
}
