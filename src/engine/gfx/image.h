#pragma once
// The image table: pictures for DrawImageAt (bitmaps, icons, decoder pictures).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

void InitImageLibrary();
// Answers the image's handle for number -1, its native handle for a number, 0 on failure.
intptr_t ImageFromMemory(intptr_t number, const void* data, size_t size);
intptr_t LoadImageFile(intptr_t number, const std::string& fileName);
intptr_t ImageHandle(intptr_t image);      // the native handle for DrawImageAt, 0 if none
// A PNG or JPEG picture is kept encoded until it is first drawn, so that pictures never shown
// cost neither their decoding nor their pixels' memory. This decodes it now: for what is shown
// at once or soon, so that no frame pays for it.
void DecodeImageNow(intptr_t image);
// For a picture shown once and never again (the splash): its pixels are given back, its size
// and handle stay; drawn again, it draws nothing.
void DiscardImagePixels(intptr_t image);
void FreeImage(intptr_t image);            // -1 is ignored
void FreeAllImages();

// --- For the other graphics modules ---------------------------------------------------------
// The pixels behind a native handle.
struct NativeImage {
  enum Kind : uint8_t { Bitmap, Icon } kind = Bitmap;
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;              // 24 or 32 for bitmaps and decoder pictures
  std::vector<uint32_t> colours;     // x8r8g8b8 (bitmaps) or premultiplied a8r8g8b8 (icons)
  std::string encoded;               // a decoder's picture not decoded yet (colours empty)
};
// The pixels behind a native handle, a picture kept encoded decoded first; nullptr for no
// image, or one whose decoding failed.
const NativeImage* FindNativeImage(intptr_t nativeImage);
// Width, height and bits per pixel of an image record, 0 if it does not exist.
int ImageWidth(intptr_t image);
int ImageHeight(intptr_t image);
int ImageBitsPerPixel(intptr_t image);
