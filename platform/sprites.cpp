// Numbered sprites in RGB565 and the blits that draw them on the back buffer.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "platform/image_decode.h"
#include "platform/video.h"
#include "platform/video_internal.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// A rectangle in sprite pixels. SetSpriteClip keeps it inside the sprite.
struct SpriteRect {
  int x, y, w, h;
};

// Pixels are stored row by row, width times height of them. The clip is the part that is copied
// and drawn.
struct Sprite {
  int width = 0;
  int height = 0;
  std::vector<uint16_t> pixels;
  SpriteRect clip{};
};

// unordered_map keeps each element at one address across inserts and rehashes, so lastSprite stays
// valid until CloseSprites clears the map.
static std::unordered_map<int, Sprite> sprites;
// The game draws the same sheet many times in a row; this spares the table look-up.
static int lastNumber = 0;
static Sprite* lastSprite = nullptr;
// PNG and JPEG data are refused until their decoder is registered; BMP is always accepted.
static bool pngRegistered = false;
static bool jpegRegistered = false;

void ResetImageDecoders() {
  pngRegistered = false;
  jpegRegistered = false;
}

void RegisterJpegDecoder() {
  jpegRegistered = true;
}

void RegisterPngDecoder() {
  pngRegistered = true;
}

// lastNumber means something only while lastSprite is non-null, which the first test checks.
static Sprite* FindSprite(int number) {
  if (lastSprite && lastNumber == number) return lastSprite;
  auto found = sprites.find(number);
  if (found == sprites.end()) return nullptr;
  lastNumber = number;
  lastSprite = &found->second;
  return lastSprite;
}

// The format comes from the bytes themselves, not from any file name.
static bool Decode(const uint8_t* bytes, std::size_t length, DecodedPicture& picture) {
  switch (DetectPictureFormat(bytes, length)) {
    case PictureFormat::Png:
      return pngRegistered && DecodePng(bytes, length, picture);
    case PictureFormat::Jpeg:
      return jpegRegistered && DecodeJpeg(bytes, length, picture);
    case PictureFormat::Bmp:
      return DecodeBmp(bytes, length, picture);
    default:
      return false;
  }
}

// The sprite is looked up only after decoding succeeds, so a failed load leaves an existing sprite
// with that number as it was. A replaced sprite keeps its map node, and its clip resets to the
// whole picture.
int SpriteFromMemory(int number, const void* data, std::size_t length) {
  if (!data) return 0;
  DecodedPicture picture;
  if (!Decode(static_cast<const uint8_t*>(data), length, picture)) return 0;
  Sprite& sprite = sprites[number];
  sprite.width = picture.width;
  sprite.height = picture.height;
  sprite.pixels = std::move(picture.pixels);
  sprite.clip = {0, 0, picture.width, picture.height};
  return 1;
}

// Reads 64 KiB at a time until fread returns 0, then uses ferror to tell a read error from the end
// of the file.
static bool ReadWholeFile(const char* fileName, std::vector<uint8_t>& bytes) {
  std::FILE* file = std::fopen(fileName, "rb");
  if (!file) return false;
  uint8_t chunk[65536];
  std::size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
    bytes.insert(bytes.end(), chunk, chunk + got);
  bool failed = std::ferror(file) != 0;
  std::fclose(file);
  return !failed;
}

int SpriteFromFile(int number, const char* fileName) {
  std::vector<uint8_t> bytes;
  if (!fileName || !ReadWholeFile(fileName, bytes)) return 0;
  return SpriteFromMemory(number, bytes.data(), bytes.size());
}

// The clamping is done in long long, so x + w cannot overflow int.
static int ClampToRange(long long value, int low, int high) {
  return static_cast<int>(
      std::clamp(value, static_cast<long long>(low), static_cast<long long>(high)));
}

// Example: a 100×50 sprite with x=-10, y=40, w=30, h=20 gets left 0, top 40, right clamp(20, 0,
// 100) = 20 and bottom clamp(60, 40, 50) = 50, a clip of {0, 40, 20, 10}. A negative w or h gives
// an empty clip.
void SetSpriteClip(int number, int x, int y, int w, int h) {
  Sprite* sprite = FindSprite(number);
  if (!sprite) return;
  int left = ClampToRange(x, 0, sprite->width);
  int top = ClampToRange(y, 0, sprite->height);
  int right = ClampToRange(static_cast<long long>(x) + w, left, sprite->width);
  int bottom = ClampToRange(static_cast<long long>(y) + h, top, sprite->height);
  sprite->clip = {left, top, right - left, bottom - top};
}

// Only the clip region is copied, and the copy is built before sprites[to] is touched. This also
// works when to equals from, and the new sprite's clip covers all of it.
int CopySprite(int from, int to) {
  const Sprite* source = FindSprite(from);
  if (!source) return 0;
  const SpriteRect clip = source->clip;
  std::vector<uint16_t> pixels(static_cast<std::size_t>(clip.w) * clip.h);
  for (int row = 0; row < clip.h; ++row) {
    const uint16_t* line = source->pixels.data() + (clip.y + row) * source->width + clip.x;
    std::copy(line, line + clip.w, pixels.begin() + static_cast<std::ptrdiff_t>(row) * clip.w);
  }
  Sprite& copy = sprites[to];
  copy.width = clip.w;
  copy.height = clip.h;
  copy.pixels = std::move(pixels);
  copy.clip = {0, 0, clip.w, clip.h};
  return 1;
}

// The surface points into the sprite's vector and is valid only until that sprite is replaced or
// CloseSprites runs.
bool SpriteSurface(int number, PixelSurface& surface) {
  Sprite* sprite = FindSprite(number);
  if (!sprite) return false;
  surface = {sprite->pixels.data(), sprite->width, sprite->height};
  return true;
}

int SpriteWidthOf(int number) {
  Sprite* sprite = FindSprite(number);
  return sprite ? sprite->width : 0;
}

int SpriteHeightOf(int number) {
  Sprite* sprite = FindSprite(number);
  return sprite ? sprite->height : 0;
}

void CloseSprites() {
  sprites.clear();
  lastSprite = nullptr;
}

// The part of a sprite's clip rectangle that lands on the screen, or nothing.
struct BlitSpan {
  const uint16_t* source;
  uint16_t* target;
  int width;
  int height;
  int sourceStride;
};

// Positions anywhere in the int range are clipped in 64-bit arithmetic, so even the ends of
// the range neither overflow nor wrap onto the screen.
static bool PrepareBlit(int number, int x, int y, BlitSpan& span) {
  if (!IsAppActive() || !IsScreenOpen()) return false;
  const Sprite* sprite = FindSprite(number);
  if (!sprite) return false;
  const SpriteRect& clip = sprite->clip;
  // Example: with x=-5 and clip.w=20, left is 0 and right is min(15, ScreenWidth) = 15, so
  // skipLeft is 5 and the span is 15 wide.
  const long long left = std::max<long long>(x, 0);
  const long long top = std::max<long long>(y, 0);
  const long long right = std::min<long long>(static_cast<long long>(x) + clip.w, ScreenWidth);
  const long long bottom = std::min<long long>(static_cast<long long>(y) + clip.h, ScreenHeight);
  if (right <= left || bottom <= top) return false;
  // From here on everything lies on the screen and inside the picture.
  const int skipLeft = static_cast<int>(left - x);
  const int skipTop = static_cast<int>(top - y);
  span.width = static_cast<int>(right - left);
  span.height = static_cast<int>(bottom - top);
  span.sourceStride = sprite->width;
  // The stride is the full sprite width, because the clip is a window inside the sprite's rows.
  span.source = sprite->pixels.data() + (clip.y + skipTop) * sprite->width + clip.x + skipLeft;
  span.target = BackBufferPixels() + top * ScreenWidth + left;
  return true;
}

void BlitSprite(int number, int x, int y) {
  BlitSpan span;
  if (!PrepareBlit(number, x, y, span)) return;
  // A plain copy: key-colour pixels are drawn like any others.
  std::size_t rowBytes = static_cast<std::size_t>(span.width) * sizeof(uint16_t);
  for (int row = 0; row < span.height; ++row) {
    std::memcpy(span.target + row * ScreenWidth, span.source + row * span.sourceStride, rowBytes);
  }
}

// True when one of the four pixels packed in the word is 0 (the key colour).
static bool HasKeyPixel(uint64_t four) {
  // Subtracting 1 from a zero lane borrows into that lane's top bit, and ~four keeps that bit only
  // where the lane's own top bit was 0. Lane 0x0000 gives 0xFFFF & 0xFFFF & 0x8000, which is
  // non-zero, while 0x8000 gives 0x7FFF & 0x7FFF & 0x8000 = 0.
  constexpr uint64_t Ones = 0x0001000100010001, Highs = 0x8000800080008000;
  return ((four - Ones) & ~four & Highs) != 0;
}

// The four-at-a-time and single-pixel tail of a keyed row.
static void KeyedTail(uint16_t* target, const uint16_t* source, int x, int width) {
  // A word of all key pixels is skipped, a word with none is copied whole, and only a mixed word
  // is merged pixel by pixel.
  for (; x + 4 <= width; x += 4) {
    uint64_t four;
    std::memcpy(&four, source + x, sizeof four);
    if (four == 0) continue;
    if (!HasKeyPixel(four)) {
      std::memcpy(target + x, &four, sizeof four);
      continue;
    }
    for (int i = x; i < x + 4; ++i)
      if (source[i]) target[i] = source[i];
  }
  for (; x < width; ++x) {
    if (source[x]) target[x] = source[x];
  }
}

// Pixels that are 0 keep what lies beneath. Sheets mix key colour and picture too finely for a
// branch to guess, so eight pixels at a time are merged without one where SSE2 is there.
static void KeyedRow(uint16_t* target, const uint16_t* source, int width) {
  // x is shared with KeyedTail so the tail starts where the eight-wide loop stopped.
  int x = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  for (; x + 8 <= width; x += 8) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + x));
    auto* out = reinterpret_cast<__m128i*>(target + x);
    // keep is all ones where the source is 0. (keep & target) | s then gives the target there and
    // s elsewhere, because keep is 0 in those lanes.
    const __m128i keep = _mm_cmpeq_epi16(s, zero);
    _mm_storeu_si128(out, _mm_or_si128(_mm_and_si128(keep, _mm_loadu_si128(out)), s));
  }
#endif
  KeyedTail(target, source, x, width);
}

// Each row of the span is merged with the key colour left transparent.
void BlitSpriteKeyed(int number, int x, int y) {
  BlitSpan span;
  if (!PrepareBlit(number, x, y, span)) return;
  for (int row = 0; row < span.height; ++row) {
    KeyedRow(span.target + row * ScreenWidth, span.source + row * span.sourceStride, span.width);
  }
}
