// The least SDL program that shows a picture on the whole screen: one borderless window at the
// display's size and origin, filled with one colour and presented once through the window
// surface. The start-up reference for the real program; it waits to be ended.
#include <SDL.h>
#include <unistd.h>

int main() {
  // The window system's own buffer; SDL would otherwise ask OpenGL first whether to put a
  // texture behind the window surface, which is not the least a program has to do.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Rect bounds{0, 0, 800, 600};
  SDL_GetDisplayBounds(0, &bounds);
  SDL_Window* window =
      SDL_CreateWindow("least", bounds.x, bounds.y, bounds.w, bounds.h, SDL_WINDOW_BORDERLESS);
  SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
  if (!surface) return 1;
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0x40, 0x80, 0xC0));
  SDL_UpdateWindowSurface(window);
  for (;;) pause();
}
