// The level compiler: turns a readable level source (a legend of tile codes and a 25 x 19 grid
// of characters) into a level file in the map format the game reads.
//
// Source format, line by line:
//   # comment                      ignored anywhere before the grid
//   name: <text>                   map name, author and comment, at most 20 bytes each
//   author: <text>
//   comment: <text>
//   legend: <char> <code>...       one per character used in the grid; '.' is 0 unless given.
//                                  With several codes each cell of that character gets one of
//                                  them, picked per cell, so a large face shows no grid
//   grid:                          then exactly 19 lines of exactly 25 characters
//
// Usage: levelc SOURCE OUTPUT
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/common/hash.h"

namespace {

constexpr int MapWidth = 25;
constexpr int MapHeight = 19;
constexpr int TileSize = 32;
constexpr size_t TextFieldBytes = 20;
constexpr const char* EditorId = "PLT";
constexpr const char* EditorVersion = "0100";
constexpr const char* TilesetName = "tiles.png";

struct LevelSource {
  std::string name, author, comment;
  std::array<std::vector<int>, 256> legend;
  std::vector<std::string> grid;
};

[[noreturn]] void Fail(const std::string& source, int line, const std::string& what) {
  std::cerr << source << ":" << line << ": " << what << "\n";
  std::exit(1);
}

std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

bool TakeField(const std::string& line, const std::string& key, std::string& out) {
  if (line.rfind(key + ":", 0) != 0) return false;
  out = Trim(line.substr(key.size() + 1));
  return true;
}

LevelSource ReadSource(const std::string& path) {
  std::ifstream in(path);
  if (!in) Fail(path, 0, "cannot open");
  LevelSource source;
  source.legend['.'] = {0};
  std::string line;
  int number = 0;
  bool inGrid = false;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (inGrid) {
      if (line.empty() && source.grid.size() == MapHeight) continue;
      if (line.size() != MapWidth)
        Fail(path, number, "grid line must be " + std::to_string(MapWidth) + " characters");
      for (unsigned char ch : line)
        if (source.legend[ch].empty())
          Fail(path, number, std::string("no legend entry for '") + char(ch) + "'");
      source.grid.push_back(line);
      continue;
    }
    const std::string text = Trim(line);
    if (text.empty() || text[0] == '#') continue;
    std::string value;
    if (TakeField(text, "name", source.name) || TakeField(text, "author", source.author) ||
        TakeField(text, "comment", source.comment))
      continue;
    if (TakeField(text, "legend", value)) {
      std::istringstream fields(value);
      std::string key, token;
      std::vector<int> codes;
      fields >> key;
      while (fields >> token) {
        size_t used = 0;
        int code = -1;
        try {
          code = std::stoi(token, &used);
        } catch (const std::exception&) {
          used = 0;
        }
        if (used != token.size() || code < 0 || code > 255)
          Fail(path, number, "legend wants one character and codes 0..255");
        codes.push_back(code);
      }
      if (key.size() != 1 || codes.empty())
        Fail(path, number, "legend wants one character and codes 0..255");
      source.legend[static_cast<unsigned char>(key[0])] = codes;
      continue;
    }
    if (text == "grid:") {
      inGrid = true;
      continue;
    }
    Fail(path, number, "unknown line: " + text);
  }
  if (source.grid.size() != MapHeight)
    Fail(path, number, "grid must have " + std::to_string(MapHeight) + " lines");
  for (const std::string* field : {&source.name, &source.author, &source.comment})
    if (field->size() > TextFieldBytes) Fail(path, 0, "text field longer than 20 bytes: " + *field);
  return source;
}

std::string ZeroPadded(const std::string& text, size_t size) {
  std::string field = text;
  field.resize(size, '\0');
  return field;
}

// A seed of its own for each level, so two levels built of the same legend differ.
uint32_t LevelSeed(const LevelSource& source) {
  uint32_t seed = 2166136261u;
  for (unsigned char ch : source.name) seed = (seed ^ ch) * 16777619u;
  return seed;
}

// The code of every cell. A character with several codes takes one picked by a hash of the
// level and the cell, moved on along its list while it equals the code left of or above the
// cell, so no two neighbours repeat and no pattern of codes recurs across a face.
std::vector<std::vector<int>> ResolveGrid(const LevelSource& source) {
  const uint32_t seed = LevelSeed(source);
  std::vector<std::vector<int>> codes(MapHeight, std::vector<int>(MapWidth, 0));
  for (int row = 0; row < MapHeight; ++row)
    for (int col = 0; col < MapWidth; ++col) {
      const std::vector<int>& choices =
          source.legend[static_cast<unsigned char>(source.grid[size_t(row)][size_t(col)])];
      const size_t first = HashCell(col, row, seed) % choices.size();
      const int left = col > 0 ? codes[size_t(row)][size_t(col - 1)] : -1;
      const int above = row > 0 ? codes[size_t(row - 1)][size_t(col)] : -1;
      int code = choices[first];
      for (size_t step = 0; step < choices.size(); ++step) {
        const int candidate = choices[(first + step) % choices.size()];
        if (candidate != left && candidate != above) {
          code = candidate;
          break;
        }
      }
      codes[size_t(row)][size_t(col)] = code;
    }
  return codes;
}

std::string LevelFileBytes(const LevelSource& source) {
  std::string bytes;
  bytes += EditorId;
  bytes += EditorVersion;
  bytes += static_cast<char>(TileSize);
  bytes += std::to_string(MapWidth) + "\r";
  bytes += std::to_string(MapHeight) + "\n";
  bytes += '\0';  // no item layer
  bytes += std::string(TilesetName) + "\n";
  bytes += std::string(2, '\0');
  bytes += ZeroPadded(source.name, TextFieldBytes);
  bytes += ZeroPadded(source.author, TextFieldBytes);
  bytes += ZeroPadded(source.comment, TextFieldBytes);
  for (const std::vector<int>& row : ResolveGrid(source))
    for (int code : row) bytes += static_cast<char>(code);
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: levelc SOURCE OUTPUT\n";
    return 2;
  }
  const std::string bytes = LevelFileBytes(ReadSource(argv[1]));
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    std::cerr << argv[2] << ": cannot write\n";
    return 1;
  }
  return 0;
}
