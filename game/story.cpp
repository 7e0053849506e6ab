// The story pages: one page of German prose per level on the parchment scroll, shown over the
// running level until Return is released or joystick button 1 is held.
#include <algorithm>

#include "game/game.h"
#include "game/state.h"
#include "platform/canvas.h"
#include "platform/input.h"
#include "platform/video.h"

constexpr int StoryLevels = 10;
constexpr int PageSlots = 14;   // slots 14 and 15 stay blank: the prompt stands on row 14
constexpr int DrawnSlots = 16;  // slot 16 is never written or drawn
constexpr int ScrollX = 100, ScrollY = 50;
constexpr int LineX = 106, FirstLineY = 100, LineSpacing = 20;
constexpr int PromptX = 480, PromptY = 380;
constexpr int StoryFont = 0;
constexpr const char* Prompt =
    "Bitte Return dr\xfc"
    "cken.";

// Windows-1252 texts; an empty text is a blank slot.
static const char* const storyPages[StoryLevels][PageSlots] = {
    {
        // level index 0
        "    Oh weh! Jemand hat Zavid alle Geschenke gestohlen,",
        "   und bald ist schon die Heilige Nacht. Zavid muss",
        "  sich beeilen: Er will die Geschenke rechtzeitig",
        " finden und den Kindern unter den Weihnachtsbaum",
        "legen.",
        "",
        "Er macht sich sofort auf den Weg und beginnt bei",
        "seinem Haus am Nordpol. Schon auf den H\xfcgeln",
        "ringsum findet er die ersten Geschenke. Um sie zu",
        "erreichen, muss er von H\xfcgel zu H\xfcgel springen.",
        "Zum Gl\xfc"
        "ck ist Zavid ein guter Springer!",
    },
    {
        // level index 1
        "    Die H\xfcgel werden immer h\xf6her, und sie liegen",
        "   weiter auseinander. Mit einem normalen Sprung",
        "  kommt Zavid hier nicht mehr weit.",
        "",
        "Da f\xe4llt ihm sein besonderer Sprung ein: Bei jedem",
        "Schritt streut er kleine Glitzersterne aus. Dank",
        "ihnen kann er manchmal mitten in der Luft springen.",
        "",
        "Er l\xe4uft einfach \xfc"
        "ber den Rand eines H\xfcgels und",
        "springt erst, wenn er schon f\xe4llt. Aber Vorsicht:",
        "Der Trick klappt nur einmal pro Fall!",
    },
    {
        // level index 2
        "     Zavid kommt zu einer kleinen, verlassenen Burg.",
        "    Auch hier sind Geschenke versteckt. Die Mauern",
        "   sind aus festem Fels, darum kann er sich nicht",
        " frei bewegen, sondern muss durch enge, dunkle",
        " G\xe4nge schleichen.",
        "",
        "",
        "Keine Angst: Es gibt immer einen Weg zur\xfc"
        "ck ans",
        "Tageslicht. Trotzdem wird Zavid froh sein, wenn das",
        "unheimliche Geb\xe4ude endlich hinter ihm liegt.",
    },
    {
        // level index 3
        "    Nun steht Zavid vor den Eisfelsen. Hier ist es",
        "   kalt und feucht, und \xfc"
        "berall ragen Felsen wie",
        "  D\xe4"
        "cher \xfc"
        "ber ihm hervor. An diesen \xdc"
        "berh\xe4ngen",
        " kommt man nur schwer vorbei.",
        "",
        "Zavid muss unter dem \xdc"
        "berhang hervorspringen und",
        "in der Luft gleich wieder zur\xfc"
        "cklenken. Nur",
        "so erreicht er den Felsen, der \xfc"
        "ber ihm liegt.",
        "",
        "Mit ein wenig \xdc"
        "bung schafft er das bestimmt. Das",
        "wei\xdf er noch von seinen fr\xfcheren Abenteuern.",
    },
    {
        // level index 4
        "    Vor Zavid liegt eine tiefe Schlucht. Alles ist",
        "   vereist und spiegelglatt. Ganz unten auf dem",
        "  Grund lauern gef\xe4hrliche Eisstacheln. Zavid darf",
        " auf keinen Fall abst\xfcrzen!",
        "",
        "Auf dem Eis rutscht er nach jedem Schritt noch ein",
        "St\xfc"
        "ckchen weiter, auch wenn er stehen bleiben will.",
        "Darum muss er ganz vorsichtig gehen und gut",
        "aufpassen, wohin er l\xe4uft.",
        "",
        "Wenn es gef\xe4hrlich wird, muss er rechtzeitig",
        "springen. Viel Gl\xfc"
        "ck, Zavid!",
    },
    {
        // level index 5
        "    Zavid hat den Eingang einer gro\xdf"
        "en Eish\xf6hle",
        "   erreicht. Hier braucht er nicht nur seinen",
        "  besonderen Sprung. Er muss auch gut auf die",
        " Schneebr\xfc"
        "cken achten, denn sie fangen an zu",
        "schmelzen, sobald er sie betritt.",
        "",
        "Darum darf er nie lange auf einer Schneebr\xfc"
        "cke",
        "stehen bleiben. Schnell weiter, bevor sie unter",
        "seinen F\xfc\xdf"
        "en verschwindet!",
    },
    {
        // level index 6
        "    Jetzt steht Zavid vor einem weiten Tal voller",
        "   riesiger Eisstacheln. Es scheint keinen Weg",
        "  hin\xfc"
        "ber zu geben.",
        "",
        "Doch dann entdeckt er die alten Sprungschalen der",
        "Elfen. Mit ihnen kommen die Elfen schnell zum",
        "Nordpol, um dort die Spielsachen zu bauen.",
        "",
        "Eine Schale schleudert einen Elfen genau in die",
        "Richtung, in die sie zeigt. Vielleicht kann Zavid",
        "mit den Schalen \xfc"
        "ber das Tal fliegen? Er muss es",
        "einfach versuchen!",
    },
    {
        // level index 7
        "    Wieder liegt ein gef\xe4hrliches Tal vor Zavid.",
        "   Hier haben die Elfen eine Anlage gebaut, die",
        "  einen fast von selbst bis ans Ziel bringt.",
        " Das klingt doch ganz einfach, oder?",
        "",
        "Aber die Anlage ist schon sehr alt. Sie k\xf6nnte",
        "Zavid auch ins Verderben schleudern. Darum muss",
        "er gut aufpassen und seine Richtung \xe4ndern, wenn",
        "es n\xf6tig ist. Auch im Flug kann er noch ein wenig",
        "nach links oder rechts steuern.",
    },
    {
        // level index 8
        "    Die Gegend wird immer waldreicher. Hier wachsen",
        "   hohe B\xe4ume, und hinauf kommt Zavid wieder nur",
        "  mit Hilfe der Elfen und ihrer Sprungschalen.",
        "",
        "Irgendwie kommt ihm diese Gegend seltsam bekannt",
        "vor, so als w\xe4re er schon einmal hier gewesen.",
        "Er h\xe4lt lieber die Augen offen!",
    },
    {
        // level index 9
        "    Endlich ist Zavid wieder bei seinem Haus am",
        "   Nordpol. Er hat fast alle Geschenke gefunden,",
        "  nur rund um sein Haus liegen noch einige.",
        "",
        "Vielen Dank, dass du Zavid auf seiner langen Reise",
        "geholfen hast! Ohne dich h\xe4tte er die Geschenke",
        "nie rechtzeitig gefunden. Heute Nacht liegen sie",
        "unter den B\xe4umen, und die Kinder werden sich freuen.",
        "",
        "Zavid und die Elfen w\xfcnschen dir sch\xf6ne, gem\xfctliche",
        "Feiertage mit allen, die du lieb hast.",
        "",
        "Frohe Weihnachten und ein gutes neues Jahr!",
        "Auf Wiedersehen, bis zum n\xe4"
        "chsten Abenteuer!",
    },
};

void FillStoryLines() {
  for (int slot = 0; slot < DrawnSlots; ++slot) storyLines[slot].clear();
  storyPageCache = StoryPageCache::Stale;  // a game start makes the scroll anew before this
  if (level < 0 || level >= StoryLevels) return;
  for (int slot = 0; slot < PageSlots; ++slot) {
    const char* text = storyPages[level][slot];
    if (text != nullptr) storyLines[slot] = text;
  }
}

// Opens the canvas on `target`, whose top-left corner stands at (originX, originY) on the
// screen, and writes the lines and the prompt; the canvas stays open.
static void WriteStoryText(CanvasHandle target, int originX, int originY) {
  CanvasBegin(target);
  CanvasSetMode(CanvasTransparent);
  CanvasSelectFont(FontHandleOf(StoryFont));
  CanvasSetColor(255, 245, 240);
  for (int slot = 0; slot < DrawnSlots; ++slot) {
    CanvasMoveTo(LineX - originX, FirstLineY + LineSpacing * slot - originY);
    CanvasWriteText(storyLines[slot]);
  }
  CanvasMoveTo(PromptX - originX, PromptY - originY);
  CanvasWriteText(Prompt);
}

static bool ComposedPageIsCurrent() {
  if (storyPageCache == StoryPageCache::Stale) return false;
  if (storyPageCache == StoryPageCache::Composed && SpriteWidthOf(StoryPageSprite) == 0)
    return false;  // the sprites were closed and opened again
  return composedStoryFont == FontHandleOf(StoryFont) &&
         std::equal(storyLines.begin(), storyLines.begin() + DrawnSlots,
                    composedStoryLines.begin());
}

// The text is blended onto what lies beneath it, so the composed page is used only where all
// of it lies on the scroll's own pixels; elsewhere it would have to be blended anew each frame.
static void ComposePage() {
  std::copy(storyLines.begin(), storyLines.begin() + DrawnSlots, composedStoryLines.begin());
  composedStoryFont = FontHandleOf(StoryFont);
  storyPageCache = StoryPageCache::DrawnEachFrame;
  if (!CopySprite(ScrollSprite, StoryPageSprite)) return;
  WriteStoryText(SpriteCanvas(StoryPageSprite), ScrollX, ScrollY);
  if (CanvasInkStaysOnPicture()) storyPageCache = StoryPageCache::Composed;
  CanvasEnd();
}

// Return is asked first on every frame, so its release note stays current even when the
// joystick ends the page.
static void EndPageOnConfirm() {
  if (KeyReleasedOnce(KeyReturn)) Set(storyDone, 1);
  if (Get(joystickPresent) != 0 && IsJoystickButtonDown(JoystickMainButton)) Set(storyDone, 1);
}

void DrawStoryPage() {
  if (!ComposedPageIsCurrent()) ComposePage();
  if (storyPageCache == StoryPageCache::Composed) {
    BlitSpriteKeyed(StoryPageSprite, ScrollX, ScrollY);
  } else {
    BlitSpriteKeyed(ScrollSprite, ScrollX, ScrollY);
    WriteStoryText(BackBufferCanvas(), 0, 0);
  }
  EndPageOnConfirm();
  CanvasEnd();
}
