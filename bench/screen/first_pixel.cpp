// Times a program from its exec to the first pixel it shows: started on an X server whose root
// window is black (Xvfb -br, no window manager), it watches the screen until any pixel is not
// black, prints the milliseconds, and ends the program.
// Usage: first_pixel PROGRAM [ARGS...]   (DISPLAY names the server)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;
// Once the wait passes 30 s (30000 ms), the loop below stops, the program is killed and the run
// fails.
constexpr double GiveUpSeconds = 30;

// The display connection, its root window and one shared-memory image the size of the whole
// screen, which each ShowsAnything call fills again.
struct Watched {
  Display* display = nullptr;
  Window root = 0;
  XImage* image = nullptr;
  XShmSegmentInfo shm{};
};

// Fails without a display or the MIT-SHM extension; the image's pixels live in a System V segment
// of bytes_per_line × height bytes that both this process and the server attach.
bool OpenScreen(Watched& screen) {
  screen.display = XOpenDisplay(nullptr);
  if (!screen.display || !XShmQueryExtension(screen.display)) return false;
  const int number = DefaultScreen(screen.display);
  screen.root = RootWindow(screen.display, number);
  screen.image =
      XShmCreateImage(screen.display, DefaultVisual(screen.display, number),
                      DefaultDepth(screen.display, number), ZPixmap, nullptr, &screen.shm,
                      DisplayWidth(screen.display, number), DisplayHeight(screen.display, number));
  if (!screen.image) return false;
  screen.shm.shmid =
      shmget(IPC_PRIVATE, screen.image->bytes_per_line * screen.image->height, IPC_CREAT | 0600);
  if (screen.shm.shmid < 0) return false;
  screen.shm.shmaddr = screen.image->data = static_cast<char*>(shmat(screen.shm.shmid, nullptr, 0));
  screen.shm.readOnly = False;
  XShmAttach(screen.display, &screen.shm);
  // Waits until the server has handled the attach before the segment is marked for removal below.
  XSync(screen.display, False);
  shmctl(screen.shm.shmid, IPC_RMID, nullptr);  // freed once both sides detach
  return true;
}

// Copies the root window into the shared image; a copy that fails counts as nothing shown.
bool ShowsAnything(Watched& screen) {
  if (!XShmGetImage(screen.display, screen.root, screen.image, 0, 0, AllPlanes)) return false;
  // Only colour bits count: with masks 0xFF0000, 0xFF00 and 0xFF, a pixel of 0xFF000000 still
  // counts as black.
  const uint32_t colourBits =
      screen.image->red_mask | screen.image->green_mask | screen.image->blue_mask;
  for (int y = 0; y < screen.image->height; ++y) {
    const char* row = screen.image->data + y * screen.image->bytes_per_line;
    // 32-bit pixels are read as whole words; other depths go through the slower XGetPixel.
    if (screen.image->bits_per_pixel == 32) {
      const auto* pixels = reinterpret_cast<const uint32_t*>(row);
      for (int x = 0; x < screen.image->width; ++x) {
        if (pixels[x] & colourBits) return true;
      }
      continue;
    }
    for (int x = 0; x < screen.image->width; ++x) {
      if (XGetPixel(screen.image, x, y) & colourBits) return true;
    }
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: first_pixel PROGRAM [ARGS...]\n");
    return 2;
  }
  Watched screen;
  if (!OpenScreen(screen)) {
    std::fprintf(stderr, "first_pixel: no X server with MIT-SHM on DISPLAY\n");
    return 2;
  }
  // The program timed before may still be leaving the screen.
  for (int wait = 0; wait < 200 && ShowsAnything(screen); ++wait) usleep(10000);
  // After up to 200 waits of 10 ms (2 s), the screen has to be black, or no time taken from it
  // would mean anything.
  if (ShowsAnything(screen)) {
    std::fprintf(stderr, "first_pixel: the screen is not black to begin with (Xvfb -br?)\n");
    return 2;
  }
  // Taken before fork, so the figure includes the fork and the exec.
  const Clock::time_point start = Clock::now();
  const pid_t child = fork();
  if (child == 0) {
    execvp(argv[1], argv + 1);
    // A failed exec ends the child with 127, which the loop sees as ending before anything was
    // shown.
    _exit(127);
  }
  if (child < 0) return 2;
  bool shown = false;
  double ms = 0;
  // Polls without sleeping, so the time is found as early as a screen copy allows.
  while (!shown) {
    shown = ShowsAnything(screen);
    ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (ms > GiveUpSeconds * 1000) break;
    int status = 0;
    if (!shown && waitpid(child, &status, WNOHANG) == child) {
      std::fprintf(stderr, "first_pixel: %s ended before it showed anything\n", argv[1]);
      return 1;
    }
  }
  // The program is ended and reaped whether it showed a pixel or timed out.
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  if (!shown) {
    std::fprintf(stderr, "first_pixel: nothing shown within %.0f s\n", GiveUpSeconds);
    return 1;
  }
  // The time was read just after the copy that found the pixel, so it includes that copy.
  std::printf("%.1f\n", ms);
  return 0;
}
