#pragma once
// The pictures, sounds and music modules built into the program, each a whole file in its
// standard format, handed to the platform by address and length.
#include <cstddef>

struct EmbeddedAsset {
  const unsigned char* data;
  std::size_t size;
};

// Pictures.
extern const EmbeddedAsset TilesetImage;      // PNG 512 x 512, 16 x 16 tiles of 32 x 32
extern const EmbeddedAsset SpriteSheetImage;  // PNG 260 x 226
extern const EmbeddedAsset CloudLargeImage;   // PNG 127 x 67
extern const EmbeddedAsset CloudMediumImage;  // PNG 122 x 57
extern const EmbeddedAsset CloudSmallImage;   // PNG 98 x 47
extern const EmbeddedAsset BackdropImage;     // baseline JPEG 800 x 600
extern const EmbeddedAsset TitleImage;        // baseline JPEG 800 x 600
extern const EmbeddedAsset StartGameImage;    // PNG 271 x 48
extern const EmbeddedAsset ExitGameImage;     // PNG 230 x 48
extern const EmbeddedAsset ScrollImage;       // PNG 600 x 400

// Music modules.
extern const EmbeddedAsset TitleMusic;  // 4-channel ProTracker MOD
extern const EmbeddedAsset GameMusic;   // 4-channel FastTracker 2 XM

// Sound effects: mono PCM WAV.
extern const EmbeddedAsset PresentSound;  // slot 1
extern const EmbeddedAsset SpareSoundA;   // slot 2, 44100 Hz 8-bit
extern const EmbeddedAsset SpareSoundB;   // slot 3
extern const EmbeddedAsset DeathSound;    // slot 4
extern const EmbeddedAsset ConfirmSound;  // slot 5
extern const EmbeddedAsset SelectSound;   // slot 6
