/*
 * Writes Image pixels as 8-bit RGB PNG or JPEG and reads PNGs back into Images, with libpng and
 * libjpeg. Files are held by a unique_ptr that closes them when the function returns or throws,
 * and opening and libpng failures become std::runtime_error carrying the path.
 */
#include "tools/common/raster.h"

#include <jpeglib.h>
#include <png.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {
struct FileCloser {
  void operator()(FILE* f) const {
    // unique_ptr does not call its deleter for a null pointer; the check guards direct calls.
    if (f) std::fclose(f);
  }
};
using File = std::unique_ptr<FILE, FileCloser>;

File OpenOrThrow(const std::string& path, const char* mode) {
  File f(std::fopen(path.c_str(), mode));
  if (!f) throw std::runtime_error("cannot open " + path);
  return f;
}
}  // namespace

void WritePng(const std::string& path, const Image& image) {
  File file = OpenOrThrow(path, "wb");
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng jumps back here on an error; the structs are destroyed first, and throwing then lets
  // the File close the handle.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("PNG write failed: " + path);
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Compression level 9 makes the files as small as zlib can, and the pixel rows are the same for
  // any level.
  png_set_compression_level(png, 9);
  png_write_info(png, info);
  std::vector<uint8_t> row(size_t(image.width) * 3);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const Rgb& c = image.at(x, y);
      row[size_t(x) * 3] = c.r;
      row[size_t(x) * 3 + 1] = c.g;
      row[size_t(x) * 3 + 2] = c.b;
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
}

void WriteJpeg(const std::string& path, const Image& image, int quality) {
  File file = OpenOrThrow(path, "wb");
  jpeg_compress_struct cinfo;
  jpeg_error_mgr jerr;
  // Errors go to libjpeg's standard error manager, not to an exception as in the PNG writer.
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, file.get());
  cinfo.image_width = static_cast<JDIMENSION>(image.width);
  cinfo.image_height = static_cast<JDIMENSION>(image.height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  // JDCT_ISLOW is libjpeg's accurate integer DCT.
  cinfo.dct_method = JDCT_ISLOW;
  // Sampling factors of 1 turn off chroma subsampling; they must be set after jpeg_set_defaults,
  // which would overwrite them.
  for (int i = 0; i < cinfo.num_components; ++i) {
    cinfo.comp_info[i].h_samp_factor = 1;
    cinfo.comp_info[i].v_samp_factor = 1;
  }
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<uint8_t> row(size_t(image.width) * 3);
  // next_scanline advances with each written row, so it drives the loop and gives the source row.
  while (cinfo.next_scanline < cinfo.image_height) {
    const int y = static_cast<int>(cinfo.next_scanline);
    for (int x = 0; x < image.width; ++x) {
      const Rgb& c = image.at(x, y);
      row[size_t(x) * 3] = c.r;
      row[size_t(x) * 3 + 1] = c.g;
      row[size_t(x) * 3 + 2] = c.b;
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
}

Image ReadPng(const std::string& path) {
  File file = OpenOrThrow(path, "rb");
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    throw std::runtime_error("PNG read failed: " + path);
  }
  png_init_io(png, file.get());
  png_read_info(png, info);
  // These transformations reduce palette, grey, 16-bit and alpha images to 8-bit RGB, so each row
  // holds exactly 3 bytes per pixel.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_strip_alpha(png);
  png_set_gray_to_rgb(png);
  // Updating the info applies the transformations, so png_get_rowbytes reports the converted row
  // size.
  png_read_update_info(png, info);
  Image image(static_cast<int>(png_get_image_width(png, info)),
              static_cast<int>(png_get_image_height(png, info)));
  std::vector<uint8_t> row(png_get_rowbytes(png, info));
  for (int y = 0; y < image.height; ++y) {
    png_read_row(png, row.data(), nullptr);
    for (int x = 0; x < image.width; ++x)
      image.at(x, y) = {row[size_t(x) * 3], row[size_t(x) * 3 + 1], row[size_t(x) * 3 + 2]};
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return image;
}
