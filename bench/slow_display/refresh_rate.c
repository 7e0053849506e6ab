// Preloaded into the real program: every display mode that SDL reads reports the refresh rate
// named by FORCE_REFRESH_HZ, so the program paces its frames as on a display of that rate.
#define _GNU_SOURCE
#include <SDL.h>
#include <dlfcn.h>
#include <stdlib.h>

int SDL_GetCurrentDisplayMode(int index, SDL_DisplayMode* mode) {
  static int (*real)(int, SDL_DisplayMode*);
  if (!real) real = (int (*)(int, SDL_DisplayMode*))dlsym(RTLD_NEXT, "SDL_GetCurrentDisplayMode");
  const int result = real(index, mode);
  const char* hz = getenv("FORCE_REFRESH_HZ");
  if (result == 0 && hz) mode->refresh_rate = atoi(hz);
  return result;
}
