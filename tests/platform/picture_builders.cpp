/*
 * Builds PNG, JPEG and 24-bit BMP byte streams in memory from lists of colours, so the tests can
 * hand finished images straight to the sprite decoders. Pixels are always row-major, indexed y *
 * width + x. EncodePng packs each row with PackRow and has libpng stream its output through
 * AppendPngBytes into a Bytes vector. EncodeJpeg compresses into a buffer that libjpeg allocates,
 * then copies it out and frees it. EncodeBmp24 writes its headers with PutLittle and then the
 * padded rows. DistinctColours supplies the predictable pictures most tests draw and compare.
 */
#include "picture_builders.h"

// clang-format off
#include <cstdio>  // jpeglib.h needs FILE and size_t first
#include <jpeglib.h>
// clang-format on
#include <png.h>

#include <cstdlib>
#include <stdexcept>

// libpng's write callback: png_set_write_fn passes &out as the io pointer, so each chunk libpng
// produces is appended to the caller's vector.
static void AppendPngBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// The output is a vector in memory, so libpng's flush request has nothing to push out.
static void FlushNothing(png_structp) {}

// Packs one row's samples at the picture's bit depth (big-endian for 16 bits, MSB first below 8).
static Bytes PackRow(const PngPicture& picture, int y) {
  Bytes row;
  int bitsUsed = 0;
  for (int x = 0; x < picture.width; ++x) {
    for (uint16_t sample : picture.samples[y * picture.width + x]) {
      if (picture.bitDepth == 16) {
        row.push_back(static_cast<uint8_t>(sample >> 8));
        row.push_back(static_cast<uint8_t>(sample & 0xFF));
      } else if (picture.bitDepth == 8) {
        row.push_back(static_cast<uint8_t>(sample));
      } else {
        // bitsUsed is counted per row, so each row starts on a fresh byte. At depth 4 the first
        // sample shifts by 8 - 4 - 0 = 4 and the second by 0, and a new byte is opened at every
        // multiple of 8 bits.
        if (bitsUsed % 8 == 0) row.push_back(0);
        row.back() |= static_cast<uint8_t>(sample << (8 - picture.bitDepth - bitsUsed % 8));
        bitsUsed += picture.bitDepth;
      }
    }
  }
  return row;
}

Bytes EncodePng(const PngPicture& picture) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::vector<Bytes> rows;
  // rowPointers points into the buffers held by rows, so rows must not grow or be reallocated
  // after this point.
  for (int y = 0; y < picture.height; ++y) rows.push_back(PackRow(picture, y));
  std::vector<png_bytep> rowPointers;
  for (Bytes& row : rows) rowPointers.push_back(row.data());
  // libpng jumps back here on any error. The builder aborts rather than return a half-written
  // stream.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::abort();
  }
  png_set_write_fn(png, &out, AppendPngBytes, FlushNothing);
  png_set_IHDR(png, info, picture.width, picture.height, picture.bitDepth, picture.colourType,
               picture.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette;
  for (Colour c : picture.palette) palette.push_back(png_color{c.r, c.g, c.b});
  // A PLTE chunk is written only when the picture supplies a palette, which happens only for
  // palette colour types.
  if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  png_set_rows(png, info, rowPointers.data());
  // The identity transform writes the packed rows exactly as given.
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

Bytes EncodeJpeg(int width, int height, const std::vector<Colour>& pixels, int quality) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr errors;
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // jpeg_mem_dest allocates the output buffer and sets its size, and the buffer is released with
  // std::free once it has been copied.
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = width;
  cinfo.image_height = height;
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  // This runs after jpeg_set_defaults and sets every component to 1 x 1 sampling, so colour is not
  // subsampled and flat blocks keep their hue.
  for (int c = 0; c < 3; ++c)
    cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
  while (cinfo.next_scanline < cinfo.image_height) {
    for (int x = 0; x < width; ++x) {
      const Colour& c = pixels[cinfo.next_scanline * width + x];
      row[x * 3] = c.r, row[x * 3 + 1] = c.g, row[x * 3 + 2] = c.b;
    }
    JSAMPROW rowPointer = row.data();
    jpeg_write_scanlines(&cinfo, &rowPointer, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  Bytes out(buffer, buffer + size);
  std::free(buffer);
  return out;
}

static void PutLittle(Bytes& out, uint32_t value, int count) {
  for (int i = 0; i < count; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

Bytes EncodeBmp24(int width, int height, const std::vector<Colour>& pixels, bool topDown) {
  const uint32_t headerSize = 14 + 40;
  // Each row's byte count is rounded up to a multiple of four: width 5 gives 15 bytes, stored as
  // 16, and width 6 gives 18, stored as 20.
  const uint32_t stride = (width * 3 + 3) / 4 * 4;
  Bytes out{'B', 'M'};
  PutLittle(out, headerSize + stride * height, 4);
  PutLittle(out, 0, 4);
  PutLittle(out, headerSize, 4);
  PutLittle(out, 40, 4);
  PutLittle(out, static_cast<uint32_t>(width), 4);
  // A negative height marks the rows as stored top-down.
  PutLittle(out, static_cast<uint32_t>(topDown ? -height : height), 4);
  PutLittle(out, 1, 2);   // planes
  PutLittle(out, 24, 2);  // bits per pixel
  PutLittle(out, 0, 4);   // no compression
  PutLittle(out, stride * height, 4);
  PutLittle(out, 2835, 4);
  PutLittle(out, 2835, 4);
  PutLittle(out, 0, 4);
  PutLittle(out, 0, 4);
  for (int i = 0; i < height; ++i) {
    // Bottom-up files store the last picture row first.
    int y = topDown ? i : height - 1 - i;
    for (int x = 0; x < width; ++x) {
      const Colour& c = pixels[y * width + x];
      // BMP stores each pixel as blue, green, red.
      out.push_back(c.b), out.push_back(c.g), out.push_back(c.r);
    }
    for (uint32_t pad = width * 3; pad < stride; ++pad) out.push_back(0);
  }
  return out;
}

std::vector<Colour> DistinctColours(int width, int height) {
  std::vector<Colour> pixels;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Red is 8 + 8 * (x % 31), so every column in a run of 31 lands on its own 5-bit value: x =
      // 0 gives 8, which is 1 in RGB565, and x = 30 gives 248, which is 31. Green steps by 4 per
      // row, so each row has its own 6-bit value. Blue changes only every 31 columns or 63 rows.
      // Red is never below 8, so no pixel here ever converts to 0 and is keyed out.
      pixels.push_back(Colour{static_cast<uint8_t>(8 + 8 * (x % 31)),
                              static_cast<uint8_t>(4 + 4 * (y % 63)),
                              static_cast<uint8_t>(8 * ((x / 31 + y / 63) % 32))});
    }
  }
  return pixels;
}
