// The one ordered release of every service at the program's end.
#include "platform/canvas.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "platform/system.h"
#include "platform/video.h"

void ShutdownServices() {
  CloseJoystickDevice();
  CloseKeyboardDevice();
  CloseMouseDevice();
  CloseVideo();
  // The windows go with the screen; the fonts drawn in them are released here.
  CloseFonts();
  UnloadSoundLibrary();
}
