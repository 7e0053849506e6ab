#pragma once
// The sound library, a shared object beside the program loaded by file name at start-up.
// The game calls its seven functions through soundLibrary, only after LoadSoundLibrary
// succeeded.

using SampleHandle = void*;  // nullptr = none
using SongHandle = void*;    // nullptr = no music

constexpr unsigned SampleFromMemory = 0x8000;
constexpr int AnyFreeChannel = -1;

struct SoundLibrary {
  int (*FSOUND_Init)(int mixRate, int maxChannels, unsigned flags);
  SampleHandle (*FSOUND_Sample_Load)(int slot, const void* data, unsigned mode, int length);
  int (*FSOUND_PlaySound)(int channel, SampleHandle sample);
  SongHandle (*FMUSIC_LoadSongMemory)(const void* data, int length);
  int (*FMUSIC_PlaySong)(SongHandle song);
  int (*FMUSIC_SetMasterVolume)(SongHandle song, int volume);
  int (*FMUSIC_StopSong)(SongHandle song);
};

// The bound functions; all null until LoadSoundLibrary succeeds. Tests may install fakes.
extern SoundLibrary soundLibrary;

// The library's file name in the program's folder.
constexpr const char* SoundLibraryFileName = "libflurrixsound.so";

// Loads the library from the program's folder and binds the seven names. 1 when every name
// was bound; 0 (nothing bound, library unloaded) when the file or any name is missing.
int LoadSoundLibrary();
int LoadSoundLibraryFrom(const char* path);  // the same from an explicit path (tests)
int SoundLibraryLoaded();
// True when the file at path is a whole shared object for this machine, one that dlopen can map
// without reading past the file's end.
bool IsCompleteSharedObject(const char* path);

// Unloads the library (part of ShutdownServices).
void UnloadSoundLibrary();
