// The JPEG decoder (libjpeg 6b interface), reading only from the byte range it is given.
#include <cstddef>
#include <cstdio>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

#include <csetjmp>
#include <vector>

#include "engine/gfx/image_decoders.h"

namespace {

// The libjpeg error manager must come first, so the err pointer libjpeg holds can be cast back to
// the whole struct in StopOnError.
struct ErrorManager {
  jpeg_error_mgr base;
  jmp_buf jump;
};

// Replaces libjpeg's default error exit, which ends the process. This handler instead jumps back
// into ReadJpeg, which then returns false.
void StopOnError(j_common_ptr info) {
  auto* errors = reinterpret_cast<ErrorManager*>(info->err);
  longjmp(errors->jump, 1);
}
// Warnings and messages are not printed.
void IgnoreMessage(j_common_ptr) {}

// No setjmp frame holds an object with a destructor.
bool ReadJpeg(jpeg_decompress_struct* info, ErrorManager* errors, const uint8_t* data, size_t size,
              uint8_t* firstRow, ptrdiff_t stride, int* width, int* height, uint8_t* rowBuffer,
              size_t rowBufferSize) {
  // Every libjpeg failure after this point lands here as a false return.
  if (setjmp(errors->jump)) return false;
  jpeg_create_decompress(info);
  jpeg_mem_src(info, const_cast<unsigned char*>(data), static_cast<unsigned long>(size));
  if (jpeg_read_header(info, TRUE) != JPEG_HEADER_OK) return false;
  *width = static_cast<int>(info->image_width);
  *height = static_cast<int>(info->image_height);
  // With no output row, only the header is read; this is the size pass.
  if (firstRow == nullptr) return true;
  bool grey = info->jpeg_color_space == JCS_GRAYSCALE;
  info->out_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_start_decompress(info);
  int channels = info->output_components;
  // The row buffer was sized from the first pass's width, so any other output width or channel
  // count is refused.
  if (static_cast<int>(info->output_width) != *width || channels != (grey ? 1 : 3) ||
      static_cast<size_t>(*width) * 3 > rowBufferSize) {
    return false;
  }
  while (info->output_scanline < info->output_height) {
    // Before reading, output_scanline is the index of the row about to be read.
    uint8_t* out = firstRow + stride * static_cast<ptrdiff_t>(info->output_scanline);
    JSAMPROW row = rowBuffer;
    if (jpeg_read_scanlines(info, &row, 1) != 1) return false;
    // Greyscale is widened and colour turned from red-green-blue into blue-green-red.
    for (int x = 0; x < *width; ++x) {
      if (grey) {
        out[3 * x] = out[3 * x + 1] = out[3 * x + 2] = rowBuffer[x];
      } else {
        out[3 * x] = rowBuffer[3 * x + 2];
        out[3 * x + 1] = rowBuffer[3 * x + 1];
        out[3 * x + 2] = rowBuffer[3 * x];
      }
    }
  }
  jpeg_finish_decompress(info);
  return true;
}

// jpeg_destroy_decompress runs whether ReadJpeg returned normally or through the error jump.
bool Run(const uint8_t* data, size_t size, uint8_t* firstRow, ptrdiff_t stride, int* width,
         int* height, int expectedWidth) {
  jpeg_decompress_struct info{};
  ErrorManager errors{};
  info.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = StopOnError;
  errors.base.output_message = IgnoreMessage;
  std::vector<uint8_t> rowBuffer(firstRow ? static_cast<size_t>(expectedWidth) * 3 : 0);
  bool ok = ReadJpeg(&info, &errors, data, size, firstRow, stride, width, height, rowBuffer.data(),
                     rowBuffer.size());
  jpeg_destroy_decompress(&info);
  return ok;
}

int RecogniseJpeg(const uint8_t* data, size_t size, int* width, int* height) {
  if (size < 2 || data[0] != 0xFF || data[1] != 0xD8) return 0;
  *width = 0;
  *height = 0;
  // Any data starting FF D8 is claimed, even with a broken header; the size then stays 0, and
  // Recognise refuses a zero size.
  Run(data, size, nullptr, 0, width, height, 0);
  return 1;
}

bool DecodeJpeg(const uint8_t* data, size_t size, uint8_t* firstRow, ptrdiff_t stride) {
  int width = 0;
  int height = 0;
  // The first pass reads only the header, for the size that sets the row buffer; the second pass
  // decodes and must report that same size.
  if (!Run(data, size, nullptr, 0, &width, &height, 0) || width <= 0 || height <= 0) return false;
  int decodedWidth = 0;
  int decodedHeight = 0;
  return Run(data, size, firstRow, stride, &decodedWidth, &decodedHeight, width) &&
         decodedWidth == width && decodedHeight == height;
}

}  // namespace

// Registered under the name "jpeg", so a repeated call is ignored by RegisterImageDecoder.
void RegisterJpegDecoder() { RegisterImageDecoder(ImageDecoder{"jpeg", RecogniseJpeg, DecodeJpeg}); }
