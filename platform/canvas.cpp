// Text on the back buffer. Each font keeps, per character, an 8-bit coverage mask rasterised
// once by SDL_ttf; writing a text blends those masks in the current colour, so the texts drawn
// every frame cost a few thousand pixel blends and no rasterisation.
#include "platform/canvas.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/system.h"
#include "platform/video.h"
#include "platform/video_internal.h"

constexpr int WindowsDpi = 96;
constexpr const char* DefaultFontFace = "Liberation Sans";
constexpr int DefaultFontPoints = 10;
constexpr uint16_t OpaqueBackground = Rgb565(255, 255, 255);
constexpr CanvasHandle TheBackBuffer = 1;
constexpr CanvasHandle TheSpriteCanvas = 2;
constexpr int FullCoverage = 255;

struct Glyph {
  bool rasterised = false;
  int offsetX = 0;  // of the mask from the pen position at the line's top
  int offsetY = 0;
  int width = 0;
  int height = 0;
  int advance = 0;
  std::vector<uint8_t> mask;
};

// Texts are single bytes, so a byte indexes the cache directly.
struct Font {
  TTF_Font* ttf = nullptr;
  int lineHeight = 0;
  std::array<Glyph, 256> glyphs;
};

struct CanvasState {
  CanvasHandle target = 0;  // 0 while closed
  Font* font = nullptr;
  int mode = CanvasOpaque;
  uint8_t red = 0, green = 0, blue = 0;
  int x = 0;
  int y = 0;
  // On a sprite: set once some ink missed the picture or met or made its key colour.
  bool inkLost = false;
};

static std::vector<std::unique_ptr<Font>> fonts;  // handle n is fonts[n - 1]
static std::unordered_map<int, FontHandle> fontNumbers;
static std::unique_ptr<Font> defaultFont;
static bool defaultFontTried = false;
static CanvasState canvas;
std::atomic<uint64_t> glyphRasterisations{0};
static int spriteCanvasNumber = 0;

static bool StartTtf() {
  return TTF_WasInit() > 0 || TTF_Init() == 0;
}

struct FontFile {
  std::string path;
  int index = 0;
};

static bool ResolveFace(const char* face, bool bold, FontFile& file) {
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(face));
  if (!pattern) return false;
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return false;
  FcChar8* path = nullptr;
  bool found = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path;
  if (found) file.path = reinterpret_cast<const char*>(path);
  if (FcPatternGetInteger(match, FC_INDEX, 0, &file.index) != FcResultMatch) file.index = 0;
  FcPatternDestroy(match);
  return found;
}

// Every scalable font fontconfig knows, for when the face asked for cannot be opened.
static std::vector<FontFile> ScalableFonts() {
  std::vector<FontFile> files;
  FcPattern* pattern = FcPatternCreate();
  FcObjectSet* wanted = FcObjectSetBuild(FC_FILE, FC_INDEX, nullptr);
  if (pattern && wanted) {
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    if (FcFontSet* set = FcFontList(nullptr, pattern, wanted)) {
      for (int i = 0; i < set->nfont; ++i) {
        FontFile file;
        FcChar8* path = nullptr;
        if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &path) != FcResultMatch || !path)
          continue;
        file.path = reinterpret_cast<const char*>(path);
        if (FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &file.index) != FcResultMatch)
          file.index = 0;
        files.push_back(file);
      }
      FcFontSetDestroy(set);
    }
  }
  if (wanted) FcObjectSetDestroy(wanted);
  if (pattern) FcPatternDestroy(pattern);
  return files;
}

static TTF_Font* OpenFontFile(const FontFile& file, int points) {
  return TTF_OpenFontIndexDPI(file.path.c_str(), points, file.index, WindowsDpi, WindowsDpi);
}

// The face as fontconfig resolves it; where that gives nothing that opens, any scalable font,
// so that text never goes invisible while some font is installed.
static TTF_Font* OpenFaceOrAnyFont(const char* face, int points, bool bold) {
  FontFile file;
  if (ResolveFace(face, bold, file))
    if (TTF_Font* ttf = OpenFontFile(file, points)) return ttf;
  for (const FontFile& other : ScalableFonts())
    if (TTF_Font* ttf = OpenFontFile(other, points)) return ttf;
  return nullptr;
}

static std::unique_ptr<Font> OpenFont(const char* face, int points, bool bold) {
  if (!face || points <= 0 || !StartTtf()) return nullptr;
  TTF_Font* ttf = OpenFaceOrAnyFont(face, points, bold);
  if (!ttf) return nullptr;
  auto font = std::make_unique<Font>();
  font->ttf = ttf;
  font->lineHeight = TTF_FontHeight(ttf);
  return font;
}

static void CloseFont(std::unique_ptr<Font>& font) {
  if (font && font->ttf) TTF_CloseFont(font->ttf);
  font.reset();
}

int CreatePointFont(int number, const char* face, int points, int flags) {
  std::unique_ptr<Font> font = OpenFont(face, points, (flags & FontBold) != 0);
  if (!font) return 0;
  auto previous = fontNumbers.find(number);
  if (previous != fontNumbers.end()) {
    std::unique_ptr<Font>& old = fonts[previous->second - 1];
    if (canvas.font == old.get()) canvas.font = font.get();
    CloseFont(old);
  }
  fonts.push_back(std::move(font));
  fontNumbers[number] = static_cast<FontHandle>(fonts.size());
  return 1;
}

FontHandle FontHandleOf(int number) {
  auto found = fontNumbers.find(number);
  return found == fontNumbers.end() ? 0 : found->second;
}

static Font* DefaultFont() {
  if (!defaultFontTried) {
    defaultFontTried = true;
    defaultFont = OpenFont(DefaultFontFace, DefaultFontPoints, false);
  }
  return defaultFont.get();
}

void CloseFonts() {
  for (auto& font : fonts) CloseFont(font);
  fonts.clear();
  fontNumbers.clear();
  CloseFont(defaultFont);
  defaultFontTried = false;
  canvas = CanvasState{};
  if (TTF_WasInit() > 0) TTF_Quit();
  FcFini();  // fontconfig otherwise keeps its configuration until the process ends
}

// Keeps only the inked part of SDL_ttf's rendering of the single character.
static void KeepInkedPart(const SDL_Surface* surface, int shiftX, Glyph& glyph) {
  const auto* pixels = static_cast<const uint8_t*>(surface->pixels);
  int left = surface->w, right = -1, top = surface->h, bottom = -1;
  for (int y = 0; y < surface->h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(pixels + y * surface->pitch);
    for (int x = 0; x < surface->w; ++x) {
      if ((row[x] >> 24) == 0) continue;
      left = std::min(left, x), right = std::max(right, x);
      top = std::min(top, y), bottom = std::max(bottom, y);
    }
  }
  if (right < 0) return;
  glyph.offsetX = left + shiftX;
  glyph.offsetY = top;
  glyph.width = right - left + 1;
  glyph.height = bottom - top + 1;
  glyph.mask.resize(static_cast<std::size_t>(glyph.width) * glyph.height);
  for (int y = 0; y < glyph.height; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(pixels + (top + y) * surface->pitch);
    for (int x = 0; x < glyph.width; ++x)
      glyph.mask[y * glyph.width + x] = static_cast<uint8_t>(row[left + x] >> 24);
  }
}

static void Rasterise(Font& font, uint8_t byte, Glyph& glyph) {
  glyph.rasterised = true;
  glyphRasterisations.fetch_add(1, std::memory_order_relaxed);
  uint32_t codePoint = Windows1252CodePoint(byte);
  int minX = 0, maxX = 0, minY = 0, maxY = 0;
  if (TTF_GlyphMetrics32(font.ttf, codePoint, &minX, &maxX, &minY, &maxY, &glyph.advance) != 0)
    glyph.advance = 0;
  SDL_Surface* rendered =
      TTF_RenderGlyph32_Blended(font.ttf, codePoint, SDL_Color{255, 255, 255, 255});
  if (!rendered) return;
  if (SDL_LockSurface(rendered) == 0) {
    // SDL_ttf starts the rendering at the glyph's left edge when it reaches left of the pen.
    KeepInkedPart(rendered, std::min(minX, 0), glyph);
    SDL_UnlockSurface(rendered);
  }
  SDL_FreeSurface(rendered);
}

static const Glyph& GlyphOf(Font& font, uint8_t byte) {
  Glyph& glyph = font.glyphs[byte];
  if (!glyph.rasterised) Rasterise(font, byte, glyph);
  return glyph;
}

CanvasHandle BackBufferCanvas() {
  return IsScreenOpen() && IsAppActive() ? TheBackBuffer : 0;
}

CanvasHandle SpriteCanvas(int number) {
  PixelSurface surface;
  if (!SpriteSurface(number, surface)) return 0;
  spriteCanvasNumber = number;
  return TheSpriteCanvas;
}

void CanvasBegin(CanvasHandle handle) {
  canvas = CanvasState{};
  if (handle == TheBackBuffer || handle == TheSpriteCanvas) canvas.target = handle;
  canvas.font = DefaultFont();
}

void CanvasEnd() {
  canvas.target = 0;
}

int CanvasInkStaysOnPicture() {
  return canvas.target == TheSpriteCanvas && !canvas.inkLost;
}

// Where the open canvas draws; looked up at each text, since a sprite made anew moves its pixels.
static bool TargetSurface(PixelSurface& surface) {
  if (canvas.target == TheBackBuffer) {
    surface = {BackBufferPixels(), ScreenWidth, ScreenHeight};
    return true;
  }
  if (canvas.target != TheSpriteCanvas) return false;
  if (SpriteSurface(spriteCanvasNumber, surface)) return true;
  canvas.inkLost = true;  // the picture is gone, and the text with it
  return false;
}

void CanvasSetMode(int mode) {
  canvas.mode = mode;
}

void CanvasSetColor(int r, int g, int b) {
  canvas.red = static_cast<uint8_t>(std::clamp(r, 0, 255));
  canvas.green = static_cast<uint8_t>(std::clamp(g, 0, 255));
  canvas.blue = static_cast<uint8_t>(std::clamp(b, 0, 255));
}

void CanvasMoveTo(int x, int y) {
  canvas.x = x;
  canvas.y = y;
}

void CanvasSelectFont(FontHandle font) {
  if (font == 0) {
    canvas.font = DefaultFont();
  } else if (font > 0 && font <= static_cast<FontHandle>(fonts.size()) && fonts[font - 1]) {
    canvas.font = fonts[font - 1].get();
  }
}

// Pen positions may lie anywhere in the int range and beyond it once a text has advanced them,
// so they are kept and clipped in 64-bit arithmetic.
static int OnSurface(int64_t value, int limit) {
  return static_cast<int>(std::clamp<int64_t>(value, 0, limit));
}

static void FillBox(const PixelSurface& surface, int64_t x, int64_t y, int64_t width,
                    int64_t height, uint16_t colour) {
  const int left = OnSurface(x, surface.width), right = OnSurface(x + width, surface.width);
  const int top = OnSurface(y, surface.height), bottom = OnSurface(y + height, surface.height);
  if (width > 0 && height > 0 &&
      (left != x || top != y || right != x + width || bottom != y + height))
    canvas.inkLost = true;
  if (left >= right) return;
  for (int row = top; row < bottom; ++row) {
    uint16_t* target = surface.pixels + row * surface.width;
    std::fill(target + left, target + right, colour);
  }
}

// A 5- or 6-bit channel widened to 8 bits, rounded down: v * 255 / 31 and v * 255 / 63.
template <int Levels>
static constexpr std::array<uint8_t, Levels> WidenedChannel() {
  std::array<uint8_t, Levels> table{};
  for (int v = 0; v < Levels; ++v) table[v] = static_cast<uint8_t>(v * 255 / (Levels - 1));
  return table;
}
static constexpr std::array<uint8_t, 32> widened5 = WidenedChannel<32>();
static constexpr std::array<uint8_t, 64> widened6 = WidenedChannel<64>();

// n / 255 without a division, for every n up to 255 * 255 + 127 (all checked below).
static constexpr uint32_t DivideBy255(uint32_t n) {
  return (n * 0x8081u) >> 23;
}

static constexpr bool DividesBy255Exactly() {
  for (uint32_t n = 0; n <= FullCoverage * FullCoverage + FullCoverage / 2; ++n)
    if (DivideBy255(n) != n / FullCoverage) return false;
  return true;
}
static_assert(DividesBy255Exactly());

static uint16_t Blend(uint16_t below, int coverage) {
  const uint32_t r = widened5[(below >> 11) & 0x1F];
  const uint32_t g = widened6[(below >> 5) & 0x3F];
  const uint32_t b = widened5[below & 0x1F];
  const uint32_t ink = static_cast<uint32_t>(coverage), rest = FullCoverage - ink;
  return Rgb565(static_cast<int>(DivideBy255(canvas.red * ink + r * rest + 127)),
                static_cast<int>(DivideBy255(canvas.green * ink + g * rest + 127)),
                static_cast<int>(DivideBy255(canvas.blue * ink + b * rest + 127)));
}

// `Checked` notes ink that a keyed blit of the surface would not show as drawn: ink off the
// surface, on its key colour, or turning a pixel into the key colour.
template <bool Checked>
static void DrawGlyph(const PixelSurface& surface, const Glyph& glyph, int64_t penX, int64_t penY) {
  const uint16_t solid = Rgb565(canvas.red, canvas.green, canvas.blue);
  const int64_t x0 = penX + glyph.offsetX, y0 = penY + glyph.offsetY;
  // The mask's columns and rows that land on the surface.
  const int fromX = OnSurface(-x0, glyph.width), toX = OnSurface(surface.width - x0, glyph.width);
  const int fromY = OnSurface(-y0, glyph.height),
            toY = OnSurface(surface.height - y0, glyph.height);
  // The mask is cut to its inked part, so every cut row or column loses ink.
  if (Checked && (fromX > 0 || fromY > 0 || toX < glyph.width || toY < glyph.height))
    canvas.inkLost = true;
  for (int y = fromY; y < toY; ++y) {
    const uint8_t* coverage = glyph.mask.data() + y * glyph.width;
    uint16_t* row = surface.pixels + (y0 + y) * surface.width + x0;
    for (int x = fromX; x < toX; ++x) {
      if (coverage[x] == 0) continue;
      uint16_t& target = row[x];
      if (Checked && target == 0) canvas.inkLost = true;
      target = coverage[x] == FullCoverage ? solid : Blend(target, coverage[x]);
      if (Checked && target == 0) canvas.inkLost = true;
    }
  }
}

static int64_t TextWidth(Font& font, std::string_view text) {
  int64_t width = 0;
  for (char c : text) width += GlyphOf(font, static_cast<uint8_t>(c)).advance;
  return width;
}

void CanvasWriteText(std::string_view text) {
  PixelSurface surface;
  if (!canvas.font || text.empty() || !TargetSurface(surface)) return;
  Font& font = *canvas.font;
  const int64_t width = TextWidth(font, text);
  if (canvas.mode != CanvasTransparent)
    FillBox(surface, canvas.x, canvas.y, width, font.lineHeight, OpaqueBackground);
  const bool checked = canvas.target == TheSpriteCanvas;
  int64_t penX = canvas.x;
  for (char c : text) {
    const Glyph& glyph = GlyphOf(font, static_cast<uint8_t>(c));
    if (!glyph.mask.empty()) {
      checked ? DrawGlyph<true>(surface, glyph, penX, canvas.y)
              : DrawGlyph<false>(surface, glyph, penX, canvas.y);
    }
    penX += glyph.advance;
  }
  // Past the end of the int range the position stays there instead of wrapping round.
  canvas.x = static_cast<int>(std::clamp<int64_t>(int64_t{canvas.x} + width, INT32_MIN, INT32_MAX));
}

bool FontGlyphOf(int handle, uint8_t byte, GlyphPicture& picture) {
  Font* font = handle == 0                                              ? DefaultFont()
               : handle > 0 && handle <= static_cast<int>(fonts.size()) ? fonts[handle - 1].get()
                                                                        : nullptr;
  if (!font) return false;
  const Glyph& glyph = GlyphOf(*font, byte);
  picture = {glyph.offsetX, glyph.offsetY, glyph.width, glyph.height, glyph.advance, glyph.mask};
  return true;
}
