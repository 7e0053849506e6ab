/*
 * Decodes a JPEG file into an RGB Image with libjpeg. The library's default fatal error exit is
 * replaced by a longjmp back into ReadJpeg, which then destroys the decoder, closes the file and
 * throws std::runtime_error.
 */
#include "tools/pictures/jpeg_read.h"

#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace {
struct ErrorManager {
  // base must be the first member so that the jpeg_error_mgr pointer in info->err can be cast back
  // to ErrorManager in OnError.
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

void OnError(j_common_ptr info) {
  std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}
}  // namespace

Image ReadJpeg(const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) throw std::runtime_error("cannot open " + path);
  jpeg_decompress_struct info;
  ErrorManager errors;
  info.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = OnError;
  Image image;
  // setjmp returns 0 on the first pass and nonzero only when OnError jumps back here.
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&info);
    std::fclose(file);
    throw std::runtime_error("JPEG read failed: " + path);
  }
  jpeg_create_decompress(&info);
  jpeg_stdio_src(&info, file);
  jpeg_read_header(&info, TRUE);
  // Asks for RGB output whatever the file's colour space, and for the integer slow DCT method.
  info.out_color_space = JCS_RGB;
  info.dct_method = JDCT_ISLOW;
  jpeg_start_decompress(&info);
  image = Image(static_cast<int>(info.output_width), static_cast<int>(info.output_height));
  std::vector<unsigned char> row(size_t(image.width) * 3);
  // Decodes one scanline at a time into a buffer of 3 bytes per pixel, then copies it into row y.
  while (info.output_scanline < info.output_height) {
    const int y = static_cast<int>(info.output_scanline);
    JSAMPROW rows[1] = {row.data()};
    jpeg_read_scanlines(&info, rows, 1);
    for (int x = 0; x < image.width; ++x)
      image.at(x, y) = {row[size_t(x) * 3], row[size_t(x) * 3 + 1], row[size_t(x) * 3 + 2]};
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  std::fclose(file);
  return image;
}
