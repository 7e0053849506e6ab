/*
 * Parses the line-based song text into a Song. Header keywords set the title, speed, tempo and
 * rows; instrument and drum lines build name tables; and define lines store text substituted into
 * later channel lines. A pattern line opens a pattern sized by the rows value at that moment. The
 * channel lines under it advance per-channel row counters kept in filled, which closePattern
 * checks when the next pattern, an order line or the end of the text arrives. Order lines may only
 * name patterns already defined, and any fault stops parsing with "line N: …" in error.
 */
#include "tools/audio/song.h"

#include <map>
#include <sstream>

namespace {

struct DrumLetter {
  int instrument;
  int note;
  int volume;
};

// "C-5", "F#3": a tracker-style note name to a MIDI number, or NoNote when malformed.
int ParseNote(const std::string& name) {
  // For example, "C-5" gives 12 × 6 + 0 = 72 and "F#3" gives 12 × 4 + 6 = 54; the octave digits 0
  // .. 9 cover MIDI 12 .. 131.
  static const std::map<char, int> Steps = {{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5},
                                            {'G', 7}, {'A', 9}, {'B', 11}};
  if (name.size() != 3 || !Steps.count(name[0]) || (name[1] != '-' && name[1] != '#') ||
      name[2] < '0' || name[2] > '9')
    return NoNote;
  return 12 * (name[2] - '0' + 1) + Steps.at(name[0]) + (name[1] == '#' ? 1 : 0);
}

bool ParseInt(const std::string& text, int& value) {
  // Only plain digits are accepted, so signed or empty text fails and no negative value can come
  // out.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
  value = std::stoi(text);
  return true;
}

}  // namespace

bool ParseSong(const std::string& text, Song& song, std::string& error) {
  std::map<std::string, int> instrumentNumbers;
  std::map<char, DrumLetter> drums;
  std::map<std::string, std::string> defines;
  std::map<std::string, int> patternNumbers;
  // Rows written so far in each channel of the current pattern.
  std::array<int, SongChannels> filled{};
  Pattern* current = nullptr;
  int lineNumber = 0;

  auto fail = [&](const std::string& what) {
    error = "line " + std::to_string(lineNumber) + ": " + what;
    return false;
  };
  auto closePattern = [&]() {
    // An untouched channel (0 rows) stays silent and is allowed, but a partly filled one is an
    // error.
    if (!current) return true;
    for (int c = 0; c < SongChannels; ++c)
      if (filled[c] != 0 && filled[c] != song.rows)
        return fail("pattern " + current->name + " channel " + std::to_string(c + 1) + " has " +
                    std::to_string(filled[c]) + " rows, not " + std::to_string(song.rows));
    current = nullptr;
    return true;
  };

  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    ++lineNumber;
    // '#' starts a comment only at the line start or after a space, so sharps inside note names
    // such as "F#3" survive.
    if (const auto hash = line.find('#');
        hash != std::string::npos && (hash == 0 || line[hash - 1] == ' '))
      line.erase(hash);
    std::istringstream words(line);
    std::string keyword;
    if (!(words >> keyword)) continue;
    if (keyword == "title") {
      std::getline(words >> std::ws, song.title);
    } else if (keyword == "speed" || keyword == "tempo" || keyword == "rows") {
      std::string value;
      int number = 0;
      if (!(words >> value) || !ParseInt(value, number) || number <= 0)
        return fail("bad " + keyword);
      (keyword == "speed" ? song.speed : keyword == "tempo" ? song.tempo : song.rows) = number;
    } else if (keyword == "instrument") {
      std::string name;
      if (!(words >> name) || instrumentNumbers.count(name))
        return fail("bad or repeated instrument");
      song.instruments.push_back(name);
      // Instrument numbers start at 1, leaving 0 in a Cell to mean no instrument.
      instrumentNumbers[name] = static_cast<int>(song.instruments.size());
    } else if (keyword == "drum") {
      std::string letter, instrument, note, volume;
      DrumLetter d{};
      // The drum volume must be 0 .. 64; a repeated letter replaces the earlier definition.
      if (!(words >> letter >> instrument >> note >> volume) || letter.size() != 1 ||
          !instrumentNumbers.count(instrument) || (d.note = ParseNote(note)) == NoNote ||
          !ParseInt(volume, d.volume) || d.volume > 64)
        return fail("drum needs: letter instrument note volume");
      d.instrument = instrumentNumbers[instrument];
      drums[letter[0]] = d;
    } else if (keyword == "define") {
      std::string name, rest;
      words >> name;
      std::getline(words, rest);
      // Define names are stored with a "$" prefix, and a later define of the same name replaces
      // the earlier text.
      defines["$" + name] = rest;
    } else if (keyword == "pattern") {
      if (!closePattern()) return false;
      std::string name;
      if (!(words >> name) || patternNumbers.count(name))
        return fail("bad or repeated pattern name");
      patternNumbers[name] = static_cast<int>(song.patterns.size());
      // The pattern gets song.rows rows at this point, so a rows line after it does not resize it.
      song.patterns.push_back(
          Pattern{name, std::vector<std::array<Cell, SongChannels>>(song.rows)});
      current = &song.patterns.back();
      filled.fill(0);
    } else if (keyword == "order") {
      if (!closePattern()) return false;
      std::string name;
      while (words >> name) {
        if (!patternNumbers.count(name)) return fail("order names unknown pattern " + name);
        song.order.push_back(patternNumbers[name]);
      }
    } else {
      // A channel line: "<channel> <instrument>:" followed by notes, or "<channel> drums:".
      int channel = 0;
      std::string source;
      // Channel numbers run from 1 to SongChannels.
      if (!current || !ParseInt(keyword, channel) || channel < 1 || channel > SongChannels ||
          !(words >> source) || source.back() != ':')
        return fail("expected a channel line inside a pattern");
      source.pop_back();
      // "<instrument>@N:" gives every note of the line without its own volume the volume N;
      // "drums@N:" scales each drum letter's volume by N/64. Both shape a section's dynamics.
      int lineVolume = -1;
      if (const auto at = source.find('@'); at != std::string::npos) {
        if (!ParseInt(source.substr(at + 1), lineVolume) || lineVolume > 64)
          return fail("bad line volume " + source);
        source.erase(at);
      }
      // row is a reference into filled, so a channel can continue over several lines of one
      // pattern, and closePattern sees the final count.
      int& row = filled[channel - 1];
      std::string body, token, expanded;
      std::getline(words, body);
      std::istringstream raw(body);
      while (raw >> token) expanded += " " + (defines.count(token) ? defines[token] : token);
      if (source == "drums") {
        // Each character is one row: '.' leaves the row empty, while spaces and '|' are only
        // visual separators.
        for (char ch : expanded) {
          if (ch == ' ' || ch == '|') continue;
          if (row >= song.rows) return fail("too many rows");
          if (ch != '.') {
            if (!drums.count(ch)) return fail(std::string("unknown drum letter ") + ch);
            const DrumLetter& d = drums[ch];
            // The scaled volume is rounded; for example, drum volume 48 at @32 gives (48 × 32 +
            // 32) / 64 = 24.
            const int volume = lineVolume < 0 ? d.volume : (d.volume * lineVolume + 32) / 64;
            current->rows[row][channel - 1] = Cell{d.note, d.instrument, volume};
          }
          ++row;
        }
        continue;
      }
      if (!instrumentNumbers.count(source)) return fail("unknown instrument " + source);
      const int instrument = instrumentNumbers[source];
      std::istringstream tokens(expanded);
      while (tokens >> token) {
        if (token == "|") continue;
        // NOTE[@volume]/rows, "-/rows" to hold, "^/rows" to silence.
        const auto slash = token.find('/');
        int length = 0;
        if (slash == std::string::npos || !ParseInt(token.substr(slash + 1), length) || length <= 0)
          return fail("token needs /rows: " + token);
        std::string head = token.substr(0, slash);
        // A note without its own volume takes the line volume, and −1 means none.
        int volume = lineVolume;
        if (const auto at = head.find('@'); at != std::string::npos) {
          if (!ParseInt(head.substr(at + 1), volume) || volume > 64)
            return fail("bad volume in " + token);
          head.erase(at);
        }
        // The whole length must fit before the cell is written, so an overlong token changes
        // nothing.
        if (row + length > song.rows) return fail("too many rows at " + token);
        Cell& cell = current->rows[row][channel - 1];
        // '^' writes a stop, while '-' leaves the cell empty so the earlier note keeps sounding
        // for those rows.
        if (head == "^") {
          cell = Cell{NoteStop, 0, -1};
        } else if (head != "-") {
          const int note = ParseNote(head);
          if (note == NoNote) return fail("bad note " + token);
          cell = Cell{note, instrument, volume};
        }
        row += length;
      }
    }
  }
  // The last pattern is checked here, because no further pattern or order line may follow it.
  if (!closePattern()) return false;
  if (song.order.empty()) return fail("no order");
  return true;
}

double SongSeconds(const Song& song) {
  // Each row lasts speed ticks of 2.5 / tempo seconds. For example, 10 positions of 64 rows at
  // speed 6 and tempo 125 give 76.8 s.
  return static_cast<double>(song.order.size()) * song.rows * song.speed * 2.5 / song.tempo;
}
