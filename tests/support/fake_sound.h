#pragma once
// A recording stand-in for the sound library, installed into soundLibrary by tests that check
// which sounds and songs the game starts.
#include <string>
#include <vector>

#include "platform/sound.h"

struct SoundCall {
  std::string function;
  int channel = 0;             // FSOUND_PlaySound
  int slot = 0;                // FSOUND_Sample_Load; for FSOUND_PlaySound the slot played
  const void* data = nullptr;  // FSOUND_Sample_Load, FMUSIC_LoadSongMemory
  int length = 0;
  void* handle = nullptr;  // the sample or song handle passed or returned
  int volume = 0;          // FMUSIC_SetMasterVolume
};

namespace fake_sound {
inline std::vector<SoundCall> calls;
inline bool songsLoad = true;  // false: FMUSIC_LoadSongMemory returns nullptr
inline int initResult = 1;
// Handles are small fake addresses: samples 0x100 + slot, songs 0x1000 + n.
inline int songsLoaded = 0;

inline int Init(int, int, unsigned) {
  calls.push_back({"FSOUND_Init"});
  return initResult;
}
inline SampleHandle SampleLoad(int slot, const void* data, unsigned, int length) {
  auto* handle = reinterpret_cast<SampleHandle>(static_cast<uintptr_t>(0x100 + slot));
  calls.push_back({"FSOUND_Sample_Load", 0, slot, data, length, handle});
  return handle;
}
inline int PlaySound(int channel, SampleHandle sample) {
  const int slot = static_cast<int>(reinterpret_cast<uintptr_t>(sample)) - 0x100;
  calls.push_back({"FSOUND_PlaySound", channel, slot, nullptr, 0, sample});
  return 1;
}
inline SongHandle LoadSong(const void* data, int length) {
  SongHandle handle =
      songsLoad ? reinterpret_cast<SongHandle>(static_cast<uintptr_t>(0x1000 + ++songsLoaded))
                : nullptr;
  calls.push_back({"FMUSIC_LoadSongMemory", 0, 0, data, length, handle});
  return handle;
}
inline int PlaySong(SongHandle song) {
  calls.push_back({"FMUSIC_PlaySong", 0, 0, nullptr, 0, song});
  return 1;
}
inline int SetVolume(SongHandle song, int volume) {
  calls.push_back({"FMUSIC_SetMasterVolume", 0, 0, nullptr, 0, song, volume});
  return 1;
}
inline int StopSong(SongHandle song) {
  calls.push_back({"FMUSIC_StopSong", 0, 0, nullptr, 0, song});
  return 1;
}

// Installs the fake and forgets earlier calls.
inline void Install() {
  calls.clear();
  songsLoad = true;
  initResult = 1;
  soundLibrary = SoundLibrary{Init, SampleLoad, PlaySound, LoadSong, PlaySong, SetVolume, StopSong};
}

inline std::vector<SoundCall> CallsOf(const std::string& function) {
  std::vector<SoundCall> result;
  for (const auto& call : calls)
    if (call.function == function) result.push_back(call);
  return result;
}
}  // namespace fake_sound
