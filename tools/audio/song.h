#pragma once
// A tune written as text: instruments, drum letters, patterns of four channel lines and the
// order in which the patterns play. The format is described at the top of title.song.
#include <array>
#include <string>
#include <vector>

constexpr int SongChannels = 4;
constexpr int NoNote = -1;
constexpr int NoteStop = -2;  // silences the channel (key off / volume 0)

struct Cell {
  int note = NoNote;   // MIDI note number, NoNote or NoteStop
  int instrument = 0;  // 1-based; 0 = none
  int volume = -1;     // 0 .. 64, or -1 for the instrument's own
};

struct Pattern {
  std::string name;
  std::vector<std::array<Cell, SongChannels>> rows;
};

struct Song {
  std::string title;
  int speed = 6;    // ticks per row
  int tempo = 125;  // beats per minute in the tracker sense (2.5 / tempo seconds per tick)
  int rows = 64;
  std::vector<std::string> instruments;
  std::vector<Pattern> patterns;
  std::vector<int> order;  // pattern indices
};

// Parses a song text; on a fault returns false and describes it (with the line) in error.
bool ParseSong(const std::string& text, Song& song, std::string& error);
// Seconds the order list takes to play once.
double SongSeconds(const Song& song);
