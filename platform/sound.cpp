// Loads the sound library by file name from the program's folder and binds its seven names.
#include "platform/sound.h"

#include <dlfcn.h>

#include <string>

#include "platform/system.h"

SoundLibrary soundLibrary{};

static void* soundLibraryHandle = nullptr;
// The library's own release, when it has one; called before it is unloaded.
static void (*closeSoundLibrary)() = nullptr;

template <typename Function>
static bool Bind(void* library, const char* name, Function* slot) {
  *slot = reinterpret_cast<Function>(dlsym(library, name));
  return *slot != nullptr;
}

static bool BindAll(void* library, SoundLibrary* bound) {
  return Bind(library, "FSOUND_Init", &bound->FSOUND_Init) &&
         Bind(library, "FSOUND_Sample_Load", &bound->FSOUND_Sample_Load) &&
         Bind(library, "FSOUND_PlaySound", &bound->FSOUND_PlaySound) &&
         Bind(library, "FMUSIC_LoadSongMemory", &bound->FMUSIC_LoadSongMemory) &&
         Bind(library, "FMUSIC_PlaySong", &bound->FMUSIC_PlaySong) &&
         Bind(library, "FMUSIC_SetMasterVolume", &bound->FMUSIC_SetMasterVolume) &&
         Bind(library, "FMUSIC_StopSong", &bound->FMUSIC_StopSong);
}

int LoadSoundLibraryFrom(const char* path) {
  UnloadSoundLibrary();
  soundLibrary = SoundLibrary{};
  // Kept resident: unloading it would unload the mixer's libraries too, and libgomp (pulled in
  // through fluidsynth) loses the word it allocates at load, which leak checkers then report.
  void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (library == nullptr) return 0;
  SoundLibrary bound{};
  if (!BindAll(library, &bound)) {
    dlclose(library);
    return 0;
  }
  soundLibraryHandle = library;
  soundLibrary = bound;
  Bind(library, "FSOUND_Close", &closeSoundLibrary);
  return 1;
}

int LoadSoundLibrary() {
  const std::string path = ProgramFolder() + SoundLibraryFileName;
  return LoadSoundLibraryFrom(path.c_str());
}

int SoundLibraryLoaded() {
  return soundLibraryHandle != nullptr ? 1 : 0;
}

// Fakes installed by tests stay until a real library replaces them. A resident library still
// releases its samples, songs and device here, while no other thread calls it.
void UnloadSoundLibrary() {
  if (soundLibraryHandle == nullptr) return;
  soundLibrary = SoundLibrary{};
  if (closeSoundLibrary != nullptr) closeSoundLibrary();
  closeSoundLibrary = nullptr;
  dlclose(soundLibraryHandle);
  soundLibraryHandle = nullptr;
}
