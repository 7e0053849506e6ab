// The sound library: samples and channels on SDL2_mixer, tracker songs rendered by libopenmpt
// into the mixer's music hook. Everything it makes lives until FSOUND_Close or an unload.
#include <SDL.h>
#include <SDL_mixer.h>
#include <libopenmpt/libopenmpt.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/sound.h"

#define FLURRIX_SOUND_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
constexpr int StereoChannels = 2;
constexpr int ChunkFrames = 1024;
constexpr int FullVolume = 256;
constexpr int LoopForever = -1;
constexpr int RenderFrames = 512;

struct Song {
  openmpt_module* module = nullptr;
  int volume = FullVolume;
  std::vector<uint8_t> bytes;  // what it was loaded from, to know it when it is given again
};

// Storage whose destructor never runs: exit() destroys statics before this library's destructor
// and while the audio thread and the game's threads may still read them.
template <typename T>
union Lasting {
  T value;
  Lasting() : value() {}
  ~Lasting() {}
};
}  // namespace

static bool audioOpen = false;
static int mixerRate = 0;
static Lasting<std::vector<Mix_Chunk*>> sampleStore;
static Lasting<std::vector<Song*>> songStore;
static std::vector<Mix_Chunk*>& samples = sampleStore.value;
static std::vector<Song*>& songs = songStore.value;
// Set by the exit handler: from then on other threads may still call in, so nothing is freed.
static bool processExiting = false;
// Shared with the audio callback: the song that plays and the songs' volumes.
static std::mutex songLock;
static Song* playingSong = nullptr;

static bool Known(const std::vector<Song*>& list, const Song* song) {
  return std::find(list.begin(), list.end(), song) != list.end();
}

static void ScaleInto(Uint8* stream, const int16_t* frames, int count, int volume) {
  auto* out = reinterpret_cast<int16_t*>(stream);
  for (int i = 0; i < count * StereoChannels; ++i)
    out[i] = static_cast<int16_t>(frames[i] * volume / FullVolume);
}

// Runs on the audio thread; the mixer has filled the stream with silence before it.
static void RenderSong(void*, Uint8* stream, int length) {
  std::lock_guard<std::mutex> guard(songLock);
  if (playingSong == nullptr) return;
  const int frameBytes = static_cast<int>(sizeof(int16_t)) * StereoChannels;
  int16_t buffer[RenderFrames * StereoChannels];
  for (int done = 0; done < length / frameBytes;) {
    const int wanted = std::min(RenderFrames, length / frameBytes - done);
    const int made = static_cast<int>(
        openmpt_module_read_interleaved_stereo(playingSong->module, mixerRate, wanted, buffer));
    if (made <= 0) return;
    ScaleInto(stream + done * frameBytes, buffer, made, playingSong->volume);
    done += made;
  }
}

FLURRIX_SOUND_EXPORT int FSOUND_Init(int mixRate, int maxChannels, unsigned) {
  if (audioOpen) return 1;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
  // No format changes allowed: the song renderer writes signed 16-bit stereo at mixRate.
  if (Mix_OpenAudioDevice(mixRate, AUDIO_S16SYS, StereoChannels, ChunkFrames, nullptr, 0) != 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return 0;
  }
  Mix_AllocateChannels(maxChannels);
  mixerRate = mixRate;
  audioOpen = true;
  Mix_HookMusic(RenderSong, nullptr);
  return 1;
}

FLURRIX_SOUND_EXPORT SampleHandle FSOUND_Sample_Load(int, const void* data, unsigned mode,
                                                     int length) {
  if (!audioOpen || data == nullptr || length <= 0 || (mode & SampleFromMemory) == 0)
    return nullptr;
  Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(data, length), 1);
  if (chunk != nullptr) samples.push_back(chunk);
  return chunk;
}

FLURRIX_SOUND_EXPORT int FSOUND_PlaySound(int channel, SampleHandle sample) {
  auto* chunk = static_cast<Mix_Chunk*>(sample);
  if (!audioOpen || chunk == nullptr ||
      std::find(samples.begin(), samples.end(), chunk) == samples.end())
    return -1;
  if (channel != AnyFreeChannel && (channel < 0 || channel >= Mix_AllocateChannels(-1))) return -1;
  return Mix_PlayChannel(channel, chunk, 0);
}

static bool SameBytes(const Song* song, const void* data, int length) {
  return song->bytes.size() == static_cast<size_t>(length) &&
         std::memcmp(song->bytes.data(), data, song->bytes.size()) == 0;
}

// A song given again is the module already made from it, stopped and back at its start at full
// volume as a new one would be; the game loads its two songs afresh at every title and game
// start, and a module per load would grow without end.
static Song* ReuseSong(const void* data, int length) {
  std::lock_guard<std::mutex> guard(songLock);
  for (Song* song : songs) {
    if (!SameBytes(song, data, length)) continue;
    if (playingSong == song) playingSong = nullptr;
    openmpt_module_set_position_seconds(song->module, 0.0);
    song->volume = FullVolume;
    return song;
  }
  return nullptr;
}

FLURRIX_SOUND_EXPORT SongHandle FMUSIC_LoadSongMemory(const void* data, int length) {
  if (data == nullptr || length <= 0) return nullptr;
  if (Song* known = ReuseSong(data, length)) return known;
  openmpt_module* module = openmpt_module_create_from_memory2(
      data, static_cast<size_t>(length), openmpt_log_func_silent, nullptr,
      openmpt_error_func_ignore, nullptr, nullptr, nullptr, nullptr);
  if (module == nullptr) return nullptr;
  openmpt_module_set_repeat_count(module, LoopForever);
  const auto* first = static_cast<const uint8_t*>(data);
  auto* song = new Song{module, FullVolume, std::vector<uint8_t>(first, first + length)};
  std::lock_guard<std::mutex> guard(songLock);
  songs.push_back(song);
  return song;
}

FLURRIX_SOUND_EXPORT int FMUSIC_PlaySong(SongHandle handle) {
  auto* song = static_cast<Song*>(handle);
  std::lock_guard<std::mutex> guard(songLock);
  if (!audioOpen || !Known(songs, song)) return 0;
  openmpt_module_set_position_seconds(song->module, 0.0);
  playingSong = song;
  return 1;
}

FLURRIX_SOUND_EXPORT int FMUSIC_SetMasterVolume(SongHandle handle, int volume) {
  auto* song = static_cast<Song*>(handle);
  std::lock_guard<std::mutex> guard(songLock);
  if (!Known(songs, song)) return 0;
  song->volume = std::clamp(volume, 0, FullVolume);
  return 1;
}

FLURRIX_SOUND_EXPORT int FMUSIC_StopSong(SongHandle handle) {
  auto* song = static_cast<Song*>(handle);
  std::lock_guard<std::mutex> guard(songLock);
  if (!Known(songs, song)) return 0;
  if (playingSong == song) playingSong = nullptr;
  return 1;
}

// Stops every channel and the song; the mixer takes its audio lock for each, so once they
// return the audio thread no longer touches a sample or a song.
static void SilenceMixer() {
  if (!audioOpen || SDL_WasInit(SDL_INIT_AUDIO) == 0) return;  // no device, no audio thread
  Mix_HookMusic(nullptr, nullptr);
  Mix_HaltChannel(-1);
  std::lock_guard<std::mutex> guard(songLock);
  playingSong = nullptr;
}

// Frees every sample and song and closes the device; the swaps give the lists' memory back too,
// since their destructors never run.
static void ReleaseEverything() {
  SilenceMixer();
  for (Mix_Chunk* chunk : samples) Mix_FreeChunk(chunk);
  std::vector<Mix_Chunk*>().swap(samples);
  {
    std::lock_guard<std::mutex> guard(songLock);
    playingSong = nullptr;
    for (Song* song : songs) {
      openmpt_module_destroy(song->module);
      delete song;
    }
    std::vector<Song*>().swap(songs);
  }
  if (audioOpen) {
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audioOpen = false;
    mixerRate = 0;
  }
}

// The game never frees its samples and songs; the host calls this before it unloads the library,
// and the library may be loaded and started again afterwards.
FLURRIX_SOUND_EXPORT void FSOUND_Close() {
  ReleaseEverything();
}

// At process exit the game's threads and SDL's audio thread may still run, and libraries below
// this one may already be torn down: only silence the mixer and leave the memory to the system.
// Registered after the libraries below have set up, so it runs before their exit handlers.
static void QuietAtExit() {
  processExiting = true;
  SilenceMixer();
}

__attribute__((constructor)) static void WatchForProcessExit() {
  std::atexit(QuietAtExit);
}

// An unload by a host that did not call FSOUND_Close frees everything here, before the exit
// handler (tied to this library) runs; at process exit that handler has already run instead.
__attribute__((destructor)) static void ReleaseOnUnload() {
  if (!processExiting) ReleaseEverything();
}
