// The two "Plattek Loader" information boxes.
#include "map/tilemap.h"
#include "map/tilemap_internal.h"
#include "platform/system.h"

namespace {

const char* const LoaderTitle = "Plattek Loader";
constexpr int CornerSize = 10;
const std::string Quote = "\"";

std::string EditorLine() {
  // Takes the characters at positions 2 and 3 of editorVersion as the major and minor number, as
  // GetEditorVersion does; each line of the box ends in a lone carriage return.
  return "Editor version: " + tileMap.editorId + " v." + CharacterAt(tileMap.editorVersion, 2) +
         "." + CharacterAt(tileMap.editorVersion, 3) + "\r";
}

std::string SizeLine() {
  // The byte count is multiplied as unsigned 32-bit, so a product beyond the int range wraps
  // instead of overflowing, and is then read back as signed for printing.
  return "Map Size:       " + IntToDecimal(tileMap.mapWidth) + " * " +
         IntToDecimal(tileMap.mapHeight) + " - " +
         IntToDecimal(static_cast<int32_t>(static_cast<uint32_t>(tileMap.mapWidth) *
                                           static_cast<uint32_t>(tileMap.mapHeight))) +
         " Bytes\r";
}

}  // namespace

std::string MapInfoText() {
  return "Plattek v1.0 Loader by Vantrel\r"
         " \r\r" +
         EditorLine() + "Loaded Map:   " + tileMap.mapName + "\r\r" +
         "Map Tile Size:  " + IntToDecimal(tileMap.tileSize) + "\r" + "Used Tileset:   " + Quote +
         tileMap.tilesetName + Quote + "\r" + SizeLine() +
         "Use Item Layer: " + (tileMap.itemLayerFlag != 0 ? "Yes" : "No") + "\r\r" +
         "Map Author:   " + tileMap.mapAuthor + "\r" + "Comment:       " + tileMap.mapComment +
         "\r";
}

// The loop counters go in as pixel positions, not cells, as the editor's own dump did.
std::string MapCornerText() {
  std::string text;
  for (int16_t i = 0; i < CornerSize; ++i) {
    // With tile size 16, j of 0 reads column 0, j of 1 to 9 all read column 1 (px / 16 + 1), and
    // every i reads row 0.
    for (int16_t j = 0; j < CornerSize; ++j) text += IntToDecimal(GetTileAt(j, i, 0, 0)) + ", ";
    text += "\r";
  }
  return text;
}

void ShowMapInfo() {
  ShowMessageBox(LoaderTitle, MapInfoText(), MessageBoxInformation);
}

void DumpMapCorner() {
  ShowMessageBox(LoaderTitle, MapCornerText(), MessageBoxInformation);
}
