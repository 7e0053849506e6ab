// Text on the back buffer (first cut: the calls exist; drawing follows).
#include "platform/canvas.h"

#include <atomic>
#include <cstdint>

#include "platform/testing.h"

static std::atomic<uint64_t> glyphRasterisations{0};

CanvasHandle BackBufferCanvas() { return 0; }
void CanvasBegin(CanvasHandle) {}
void CanvasEnd() {}
void CanvasSetMode(int) {}
void CanvasSetColor(int, int, int) {}
void CanvasMoveTo(int, int) {}
void CanvasWriteText(std::string_view) {}
FontHandle FontHandleOf(int) { return 0; }
void CanvasSelectFont(FontHandle) {}
int CreatePointFont(int, const char*, int, int) { return 1; }
void CloseFonts() {}
uint64_t TestGlyphRasterisations() { return glyphRasterisations.load(std::memory_order_relaxed); }
