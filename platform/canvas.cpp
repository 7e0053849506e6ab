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

#include "platform/testing.h"
#include "platform/video.h"
#include "platform/video_internal.h"

constexpr int WindowsDpi = 96;
constexpr const char* DefaultFontFace = "Liberation Sans";
constexpr int DefaultFontPoints = 10;
constexpr int ModeTransparent = 1;
constexpr uint16_t OpaqueBackground = Rgb565(255, 255, 255);
constexpr CanvasHandle TheBackBuffer = 1;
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
  bool open = false;
  Font* font = nullptr;
  int mode = 0;
  uint8_t red = 0, green = 0, blue = 0;
  int x = 0;
  int y = 0;
};

static std::vector<std::unique_ptr<Font>> fonts;  // handle n is fonts[n - 1]
static std::unordered_map<int, FontHandle> fontNumbers;
static std::unique_ptr<Font> defaultFont;
static bool defaultFontTried = false;
static CanvasState canvas;
static std::atomic<uint64_t> glyphRasterisations{0};

// Windows-1252 bytes 0x80 to 0x9F; the five unassigned ones keep their own value, as Windows does.
static const uint16_t cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

static uint32_t CodePointOf(uint8_t byte) {
  return byte >= 0x80 && byte <= 0x9F ? cp1252High[byte - 0x80] : byte;
}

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
  uint32_t codePoint = CodePointOf(byte);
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

void CanvasBegin(CanvasHandle handle) {
  canvas = CanvasState{};
  canvas.open = handle == TheBackBuffer;
  canvas.font = DefaultFont();
}

void CanvasEnd() {
  canvas.open = false;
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
static int OnScreen(int64_t value, int limit) {
  return static_cast<int>(std::clamp<int64_t>(value, 0, limit));
}

static void FillBox(int64_t x, int64_t y, int64_t width, int64_t height, uint16_t colour) {
  const int left = OnScreen(x, ScreenWidth), right = OnScreen(x + width, ScreenWidth);
  const int top = OnScreen(y, ScreenHeight), bottom = OnScreen(y + height, ScreenHeight);
  if (left >= right) return;
  for (int row = top; row < bottom; ++row) {
    uint16_t* target = BackBufferPixels() + row * ScreenWidth;
    std::fill(target + left, target + right, colour);
  }
}

static uint16_t Blend(uint16_t below, int coverage) {
  int r = ((below >> 11) & 0x1F) * 255 / 31;
  int g = ((below >> 5) & 0x3F) * 255 / 63;
  int b = (below & 0x1F) * 255 / 31;
  int rest = FullCoverage - coverage;
  return Rgb565((canvas.red * coverage + r * rest + 127) / 255,
                (canvas.green * coverage + g * rest + 127) / 255,
                (canvas.blue * coverage + b * rest + 127) / 255);
}

static void DrawGlyph(const Glyph& glyph, int64_t penX, int64_t penY) {
  uint16_t solid = Rgb565(canvas.red, canvas.green, canvas.blue);
  const int64_t x0 = penX + glyph.offsetX, y0 = penY + glyph.offsetY;
  // The mask's columns and rows that land on the screen.
  const int fromX = OnScreen(-x0, glyph.width), toX = OnScreen(ScreenWidth - x0, glyph.width);
  const int fromY = OnScreen(-y0, glyph.height), toY = OnScreen(ScreenHeight - y0, glyph.height);
  for (int y = fromY; y < toY; ++y) {
    const uint8_t* coverage = glyph.mask.data() + y * glyph.width;
    uint16_t* row = BackBufferPixels() + (y0 + y) * ScreenWidth;
    for (int x = fromX; x < toX; ++x) {
      uint16_t& target = row[x0 + x];
      if (coverage[x] == FullCoverage) {
        target = solid;
      } else if (coverage[x] != 0) {
        target = Blend(target, coverage[x]);
      }
    }
  }
}

static int64_t TextWidth(Font& font, std::string_view text) {
  int64_t width = 0;
  for (char c : text) width += GlyphOf(font, static_cast<uint8_t>(c)).advance;
  return width;
}

void CanvasWriteText(std::string_view text) {
  if (!canvas.open || !canvas.font || text.empty()) return;
  Font& font = *canvas.font;
  const int64_t width = TextWidth(font, text);
  if (canvas.mode != ModeTransparent)
    FillBox(canvas.x, canvas.y, width, font.lineHeight, OpaqueBackground);
  int64_t penX = canvas.x;
  for (char c : text) {
    const Glyph& glyph = GlyphOf(font, static_cast<uint8_t>(c));
    if (!glyph.mask.empty()) DrawGlyph(glyph, penX, canvas.y);
    penX += glyph.advance;
  }
  // Past the end of the int range the position stays there instead of wrapping round.
  canvas.x = static_cast<int>(std::clamp<int64_t>(int64_t{canvas.x} + width, INT32_MIN, INT32_MAX));
}

uint64_t TestGlyphRasterisations() {
  return glyphRasterisations.load(std::memory_order_relaxed);
}
