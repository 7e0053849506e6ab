// The game's calls into the sound library. Every call goes through soundLibrary, which start-up
// has bound (or tests have faked); an unbound function is skipped rather than called.
#include "platform/sound.h"

#include "assets/assets.h"
#include "game/game.h"
#include "game/state.h"

constexpr int SongVolume = 200;

// The embedded WAV files of sound slots 1 to 6, in slot order.
static const EmbeddedAsset* const slotSounds[SampleSlots + 1] = {
    nullptr, &PresentSound, &SpareSoundA, &SpareSoundB, &DeathSound, &ConfirmSound, &SelectSound};

static int LengthOf(const EmbeddedAsset& asset) {
  return static_cast<int>(asset.size);
}

void LoadSoundEffects() {
  if (!soundLibrary.FSOUND_Sample_Load) return;
  for (int slot = 1; slot <= SampleSlots; ++slot) {
    const EmbeddedAsset& sound = *slotSounds[slot];
    sampleHandles[slot] =
        soundLibrary.FSOUND_Sample_Load(slot, sound.data, SampleFromMemory, LengthOf(sound));
  }
}

void PlaySample(int channel, int slot) {
  if (!soundLibrary.FSOUND_PlaySound || slot < 1 || slot > SampleSlots) return;
  soundLibrary.FSOUND_PlaySound(channel, sampleHandles[slot]);
}

void StartSong(const void* data, int length) {
  if (!soundLibrary.FMUSIC_LoadSongMemory) return;
  songHandle = soundLibrary.FMUSIC_LoadSongMemory(data, length);
  if (songHandle == nullptr) return;
  soundLibrary.FMUSIC_PlaySong(songHandle);
  soundLibrary.FMUSIC_SetMasterVolume(songHandle, SongVolume);
}

void StopSong() {
  if (soundLibrary.FMUSIC_StopSong) soundLibrary.FMUSIC_StopSong(songHandle);
}
