// The level compiler: turns a readable level source (a legend of tile codes and a 25 x 19 grid
// of characters) into a level file in the map format the game reads.
//
// Source format, line by line:
//   # comment                      ignored anywhere before the grid
//   name: <text>                   map name, author and comment, at most 20 bytes each
//   author: <text>
//   comment: <text>
//   legend: <char> <code>          one per character used in the grid; '.' is 0 unless given
//   grid:                          then exactly 19 lines of exactly 25 characters
//
// Usage: levelc SOURCE OUTPUT
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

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
  std::array<std::optional<int>, 256> legend;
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
  source.legend['.'] = 0;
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
        if (!source.legend[ch])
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
      std::string key;
      int code = -1;
      if (!(fields >> key >> code) || key.size() != 1 || code < 0 || code > 255)
        Fail(path, number, "legend wants one character and a code 0..255");
      source.legend[static_cast<unsigned char>(key[0])] = code;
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
  for (const std::string& row : source.grid)
    for (unsigned char ch : row) bytes += static_cast<char>(*source.legend[ch]);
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
