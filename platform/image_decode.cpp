// PNG through libpng, baseline JPEG through libjpeg, uncompressed BMP through SDL, all from memory.
// libpng and libjpeg report errors by longjmp; every object that must outlive such a jump lives
// in a job struct made before setjmp, and the steps that may jump keep no objects of their own.
#include "platform/image_decode.h"

// clang-format off
#include <cstdio>  // jpeglib.h needs FILE and size_t first
#include <jpeglib.h>
// clang-format on
#include <SDL.h>
#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstring>

#include "platform/video_internal.h"

// The full signature length libpng compares; shorter input cannot be a PNG.
constexpr std::size_t PngSignatureLength = 8;
// Bytes per pixel in every row PackRows reads.
constexpr int RgbBytes = 3;

// The format is judged only by the leading bytes: libpng's own signature check for PNG, the
// start-of-image marker followed by another 0xFF for JPEG, and "BM" for BMP. Input shorter than a
// signature falls through to Unknown.
PictureFormat DetectPictureFormat(const uint8_t* data, std::size_t length) {
  if (length >= PngSignatureLength && png_sig_cmp(data, 0, PngSignatureLength) == 0) {
    return PictureFormat::Png;
  }
  if (length >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
    return PictureFormat::Jpeg;
  if (length >= 2 && data[0] == 'B' && data[1] == 'M') return PictureFormat::Bmp;
  return PictureFormat::Unknown;
}

// Checked before any buffer is sized, so zero, negative or oversized sides never reach an
// allocation.
static bool SizeAcceptable(long width, long height) {
  return width > 0 && height > 0 && width <= MaxPictureSide && height <= MaxPictureSide;
}

// Fills the picture from rows of three bytes per pixel, in the order given by the offsets.
static void PackRows(const uint8_t* rgb, int width, int height, std::size_t stride, int redAt,
                     int blueAt, DecodedPicture& picture) {
  // Green is always byte 1; redAt and blueAt choose the order. PNG passes 2 and 0 because
  // png_set_bgr stored blue first, while JPEG and RGB24 BMP pass 0 and 2.
  picture.width = width;
  picture.height = height;
  picture.pixels.resize(static_cast<std::size_t>(width) * height);
  uint16_t* out = picture.pixels.data();
  for (int y = 0; y < height; ++y) {
    // The stride may exceed width * 3, as with a padded SDL pitch, so rows are stepped by stride
    // rather than by width.
    const uint8_t* row = rgb + y * stride;
    for (int x = 0; x < width; ++x, row += RgbBytes)
      *out++ = Rgb565(row[redAt], row[1], row[blueAt]);
  }
}

// ---- PNG

struct PngJob {
  const uint8_t* data;
  std::size_t length;
  std::size_t offset;
  int width;
  int height;
  std::vector<uint8_t> bgr;
  std::vector<png_bytep> rows;
};

static void ReadPngBytes(png_structp png, png_bytep out, png_size_t count) {
  PngJob* job = static_cast<PngJob*>(png_get_io_ptr(png));
  // offset never exceeds length, so the subtraction cannot wrap. A read past the end goes through
  // png_error to PngErrorJump, and the decode fails.
  if (count > job->length - job->offset) png_error(png, "truncated");
  std::memcpy(out, job->data + job->offset, count);
  job->offset += count;
}

static void IgnorePngMessage(png_structp, png_const_charp) {}

// libpng requires its error handler not to return; this jumps back to the setjmp in DecodePng.
static void PngErrorJump(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}

// Each transform narrows the image towards 8-bit, three-channel BGR rows, and interlace handling
// lets png_read_image deinterlace in a single call. png_read_update_info must come last so that
// png_get_rowbytes reports the transformed row size.
static void SetPngTransforms(png_structp png, png_infop info) {
  png_set_palette_to_rgb(png);
  png_set_expand_gray_1_2_4_to_8(png);
  png_set_strip_16(png);
  png_set_strip_alpha(png);
  png_set_gray_to_rgb(png);
  png_set_bgr(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
}

// May leave by longjmp; returns false for pictures we refuse.
static bool ReadPngSteps(png_structp png, png_infop info, PngJob* job) {
  png_read_info(png, info);
  png_uint_32 width = png_get_image_width(png, info);
  png_uint_32 height = png_get_image_height(png, info);
  if (!SizeAcceptable(width, height)) return false;
  SetPngTransforms(png, info);
  std::size_t stride = png_get_rowbytes(png, info);
  // Any layout the transforms did not bring to three bytes per pixel is refused. For example,
  // width 10 must give a stride of exactly 30.
  if (stride != static_cast<std::size_t>(width) * RgbBytes) return false;
  job->width = static_cast<int>(width);
  job->height = static_cast<int>(height);
  job->bgr.resize(stride * height);
  job->rows.resize(height);
  // The row pointers point into job->bgr, which lives in the job and so survives a longjmp.
  for (png_uint_32 y = 0; y < height; ++y) job->rows[y] = job->bgr.data() + y * stride;
  png_read_image(png, job->rows.data());
  return true;
}

bool DecodePng(const uint8_t* data, std::size_t length, DecodedPicture& picture) {
  PngJob job{data, length, 0, 0, 0, {}, {}};
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngErrorJump, IgnorePngMessage);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  // volatile because it is set between setjmp and a possible longjmp and read after it.
  volatile bool decoded = false;
  if (info && setjmp(png_jmpbuf(png)) == 0) {
    png_set_read_fn(png, &job, ReadPngBytes);
    decoded = ReadPngSteps(png, info, &job);
  }
  // Reached on both the normal and the jump path; info may be null when its creation failed.
  png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
  if (!decoded) return false;
  PackRows(job.bgr.data(), job.width, job.height, static_cast<std::size_t>(job.width) * RgbBytes, 2,
           0, picture);
  return true;
}

// ---- JPEG

struct JpegJob {
  // Kept in the job so JpegErrorJump can reach the jump buffer through client_data.
  jpeg_error_mgr errors;
  std::jmp_buf escape;
  int width;
  int height;
  std::vector<uint8_t> rgb;
};

[[noreturn]] static void JpegErrorJump(j_common_ptr cinfo) {
  JpegJob* job = static_cast<JpegJob*>(cinfo->client_data);
  std::longjmp(job->escape, 1);
}

static void IgnoreJpegMessage(j_common_ptr) {}

// May leave by longjmp; returns false for pictures we refuse.
static bool ReadJpegSteps(jpeg_decompress_struct* cinfo, JpegJob* job, const uint8_t* data,
                          std::size_t length) {
  jpeg_mem_src(cinfo, data, static_cast<unsigned long>(length));
  // With TRUE, a stream holding tables but no image returns something other than JPEG_HEADER_OK
  // and is refused.
  if (jpeg_read_header(cinfo, TRUE) != JPEG_HEADER_OK) return false;
  if (!SizeAcceptable(cinfo->image_width, cinfo->image_height)) return false;
  cinfo->out_color_space = JCS_RGB;
  // JDCT_ISLOW is libjpeg's accurate integer DCT.
  cinfo->dct_method = JDCT_ISLOW;
  jpeg_start_decompress(cinfo);
  if (cinfo->output_components != RgbBytes) return false;
  job->width = static_cast<int>(cinfo->output_width);
  job->height = static_cast<int>(cinfo->output_height);
  std::size_t stride = static_cast<std::size_t>(job->width) * RgbBytes;
  job->rgb.resize(stride * job->height);
  while (cinfo->output_scanline < cinfo->output_height) {
    // Each scanline is written at its own offset, one row per call, until output_scanline reaches
    // the height.
    JSAMPROW row = job->rgb.data() + cinfo->output_scanline * stride;
    jpeg_read_scanlines(cinfo, &row, 1);
  }
  jpeg_finish_decompress(cinfo);
  return true;
}

bool DecodeJpeg(const uint8_t* data, std::size_t length, DecodedPicture& picture) {
  // Empty input is rejected before libjpeg is involved.
  if (length == 0) return false;
  jpeg_decompress_struct cinfo;
  JpegJob job{};
  cinfo.err = jpeg_std_error(&job.errors);
  job.errors.error_exit = JpegErrorJump;
  job.errors.output_message = IgnoreJpegMessage;
  volatile bool decoded = false;
  // A jump out of jpeg_create_decompress leaves this false, so only a created object is destroyed.
  volatile bool created = false;
  if (setjmp(job.escape) == 0) {
    cinfo.client_data = &job;
    jpeg_create_decompress(&cinfo);
    created = true;
    decoded = ReadJpegSteps(&cinfo, &job, data, length);
  }
  if (created) jpeg_destroy_decompress(&cinfo);
  if (!decoded) return false;
  PackRows(job.rgb.data(), job.width, job.height, static_cast<std::size_t>(job.width) * RgbBytes, 0,
           2, picture);
  return true;
}

// ---- BMP

constexpr std::size_t BmpInfoSizeAt = 14;
constexpr uint32_t BmpCoreHeaderSize = 12;

static uint32_t LittleEndian(const uint8_t* bytes, int count) {
  uint32_t value = 0;
  // Builds the value from the last byte down. For example, the bytes 0x28 0 0 0 give 40.
  for (int i = count - 1; i >= 0; --i) value = (value << 8) | bytes[i];
  return value;
}

// SDL would allocate whatever the header claims; the size is checked here first.
static bool BmpHeaderAcceptable(const uint8_t* data, std::size_t length) {
  // The info-header size sits at offset 14, so at least 4 bytes must follow it.
  if (length < BmpInfoSizeAt + 4) return false;
  uint32_t infoSize = LittleEndian(data + BmpInfoSizeAt, 4);
  long width = 0;
  long height = 0;
  // A 12-byte core header holds 16-bit width and height at offsets 18 and 20; the larger headers
  // hold 32-bit values at 18 and 22, which is why at least 26 bytes are needed.
  if (infoSize == BmpCoreHeaderSize) {
    if (length < BmpInfoSizeAt + BmpCoreHeaderSize) return false;
    width = static_cast<int16_t>(LittleEndian(data + 18, 2));
    height = static_cast<int16_t>(LittleEndian(data + 20, 2));
  } else {
    if (length < 26) return false;
    width = static_cast<int32_t>(LittleEndian(data + 18, 4));
    height = static_cast<int32_t>(LittleEndian(data + 22, 4));
  }
  // A negative width is not flipped, so SizeAcceptable refuses it.
  if (height < 0) height = -height;  // top-down rows
  return SizeAcceptable(width, height);
}

bool DecodeBmp(const uint8_t* data, std::size_t length, DecodedPicture& picture) {
  // SDL_RWFromConstMem takes an int size, so longer input is refused first.
  if (length > static_cast<std::size_t>(INT32_MAX) || !BmpHeaderAcceptable(data, length))
    return false;
  SDL_RWops* source = SDL_RWFromConstMem(data, static_cast<int>(length));
  if (!source) return false;
  // With freesrc set to 1, SDL closes the source whether or not the load succeeds.
  SDL_Surface* loaded = SDL_LoadBMP_RW(source, 1);
  if (!loaded) return false;
  // RGB24 puts red, green and blue at bytes 0, 1 and 2, matching the offsets passed to PackRows.
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
  SDL_FreeSurface(loaded);
  if (!rgb) return false;
  bool locked = SDL_LockSurface(rgb) == 0;
  if (locked) {
    PackRows(static_cast<const uint8_t*>(rgb->pixels), rgb->w, rgb->h,
             static_cast<std::size_t>(rgb->pitch), 0, 2, picture);
    SDL_UnlockSurface(rgb);
  }
  SDL_FreeSurface(rgb);
  return locked;
}
