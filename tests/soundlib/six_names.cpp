// Six of the sound library's seven names: FMUSIC_StopSong is missing.
#include "platform/sound.h"

extern "C" {
int FSOUND_Init(int, int, unsigned) {
  return 1;
}
SampleHandle FSOUND_Sample_Load(int, const void*, unsigned, int) {
  return nullptr;
}
int FSOUND_PlaySound(int, SampleHandle) {
  return 0;
}
SongHandle FMUSIC_LoadSongMemory(const void*, int) {
  return nullptr;
}
int FMUSIC_PlaySong(SongHandle) {
  return 0;
}
int FMUSIC_SetMasterVolume(SongHandle, int) {
  return 0;
}
}
