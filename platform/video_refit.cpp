// The X screen's size, read from the X server itself. SDL 2.26 on X11 keeps the display size it
// found at start-up and sends no event when a monitor that stays connected changes resolution
// (xrandr -s): the window would keep its old size, and the picture would be cropped.
#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#include "platform/video_internal.h"

namespace {

constexpr Uint64 CheckIntervalMs = 1000;

using GetGeometryFunction = int (*)(Display*, Drawable, Window*, int*, int*, unsigned*, unsigned*,
                                    unsigned*, unsigned*);

bool checked = false;
Uint64 lastCheck = 0;
bool screenSeen = false;
unsigned screenWidth = 0, screenHeight = 0;

// SDL has already loaded Xlib for its own use; the game borrows one function from it rather
// than linking it a second time.
GetGeometryFunction XGetGeometryOfSdl() {
  static void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  static void* function = xlib ? dlsym(xlib, "XGetGeometry") : nullptr;
  return reinterpret_cast<GetGeometryFunction>(function);
}

bool ReadScreenSize(SDL_Window* window, unsigned& width, unsigned& height) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
    return false;
  const GetGeometryFunction getGeometry = XGetGeometryOfSdl();
  if (getGeometry == nullptr) return false;
  Display* display = info.info.x11.display;
  Window root = 0;
  int x = 0, y = 0;
  unsigned border = 0, depth = 0;
  return getGeometry(display, DefaultRootWindow(display), &root, &x, &y, &width, &height, &border,
                     &depth) != 0;
}

}  // namespace

bool ScreenResizedUnannounced(SDL_Window* window, SDL_Rect& bounds) {
  const Uint64 now = SDL_GetTicks64();
  if (checked && now - lastCheck < CheckIntervalMs) return false;
  checked = true;
  lastCheck = now;
  // With several monitors the X screen spans them all, and which part is the game's is not
  // known here.
  if (window == nullptr || SDL_GetNumVideoDisplays() != 1) return false;
  unsigned width = 0, height = 0;
  if (!ReadScreenSize(window, width, height) || width == 0 || height == 0) return false;
  const bool changed = screenSeen && (width != screenWidth || height != screenHeight);
  screenSeen = true;
  screenWidth = width;
  screenHeight = height;
  if (!changed) return false;
  bounds = {0, 0, static_cast<int>(width), static_cast<int>(height)};
  return true;
}
