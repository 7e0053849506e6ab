#pragma once
// Builds level files in the map format for tests: a header and a grid of tile codes.
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

struct LevelFileContents {
  std::string editorId = "PLT";
  std::string editorVersion = "0100";
  int tileSize = 32;
  std::string tilesetName = "tiles.png";
  std::string mapName = "Test";
  std::string author = "Tests";
  std::string comment = "";
  // rows[r][c] is the code of cell (c, r); every row as long as the first.
  std::vector<std::vector<uint8_t>> rows;
};

// Pads or cuts a text field to exactly n bytes with zero bytes.
inline std::string ZeroPadded(const std::string& text, size_t n) {
  std::string field = text.substr(0, n);
  field.resize(n, '\0');
  return field;
}

inline std::string LevelFileBytes(const LevelFileContents& contents) {
  const size_t height = contents.rows.size();
  const size_t width = height ? contents.rows[0].size() : 0;
  std::string bytes;
  bytes += ZeroPadded(contents.editorId, 3);
  bytes += ZeroPadded(contents.editorVersion, 4);
  bytes += static_cast<char>(contents.tileSize);
  bytes += std::to_string(width) + "\r";
  bytes += std::to_string(height) + "\n";
  bytes += '\0';  // item-layer flag
  bytes += contents.tilesetName + "\n";
  bytes += std::string(2, '\0');
  bytes += ZeroPadded(contents.mapName, 20);
  bytes += ZeroPadded(contents.author, 20);
  bytes += ZeroPadded(contents.comment, 20);
  for (const auto& row : contents.rows)
    for (size_t c = 0; c < width; ++c) bytes += static_cast<char>(c < row.size() ? row[c] : 0);
  return bytes;
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A grid from text rows: each character maps through `legend` (index = character) to a code;
// characters without an entry are 0.
inline std::vector<std::vector<uint8_t>> GridFromText(
    const std::vector<std::string>& text, const std::vector<std::pair<char, uint8_t>>& legend) {
  std::vector<std::vector<uint8_t>> rows;
  for (const auto& line : text) {
    std::vector<uint8_t> row;
    for (char ch : line) {
      uint8_t code = 0;
      for (const auto& [key, value] : legend)
        if (key == ch) code = value;
      row.push_back(code);
    }
    rows.push_back(row);
  }
  return rows;
}
