#include "engine/sound/ogg_decoder.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/sound/sound_decoder.h"

namespace {

// The library is asked for at most this many bytes per call.
constexpr long kReadChunk = 4096;
// Damaged data can make the library report errors without ever moving on; after this many in
// a row without a decoded byte, reading ends as at the end of the stream.
constexpr int kMaxErrorsInARow = 64;

struct OggDecoderObject {
  DecoderObject header;        // must stay first: the registry sees the object through it
  OggVorbis_File vorbis{};
  int32_t channels = 0;
  uint32_t frames = 0;         // the low word of the library's 64-bit total
  int32_t rate = 0;
  const uint8_t* memoryBase = nullptr;
  uint32_t memoryPosition = 0;
  uint32_t memorySize = 0;
};

OggDecoderObject* AsOgg(DecoderObject* object) { return reinterpret_cast<OggDecoderObject*>(object); }

// --- Memory callbacks: the data source is the decoder object ------------------------------

size_t MemoryRead(void* destination, size_t /*elementSize*/, size_t count, void* source) {
  auto* ogg = static_cast<OggDecoderObject*>(source);
  // The position may have been sought past the end; nothing is left there.
  const uint32_t left = ogg->memoryPosition < ogg->memorySize ? ogg->memorySize - ogg->memoryPosition : 0;
  const size_t bytes = std::min<size_t>(count, left);
  if (bytes) std::memcpy(destination, ogg->memoryBase + ogg->memoryPosition, bytes);
  ogg->memoryPosition += static_cast<uint32_t>(bytes);
  return bytes;
}

int MemorySeek(void* source, ogg_int64_t offset, int whence) {
  auto* ogg = static_cast<OggDecoderObject*>(source);
  const auto low = static_cast<uint32_t>(offset);   // only the low 32 bits count
  switch (whence) {
    case SEEK_SET: ogg->memoryPosition = low; break;
    case SEEK_CUR: ogg->memoryPosition += low; break;
    case SEEK_END: ogg->memoryPosition = ogg->memorySize + low; break;
    default: break;
  }
  return 0;
}

int MemoryClose(void* source) {
  static_cast<OggDecoderObject*>(source)->memoryPosition = 0;
  return 0;
}

long MemoryTell(void* source) { return static_cast<long>(static_cast<OggDecoderObject*>(source)->memoryPosition); }

// --- Decoder operations ---------------------------------------------------------------------

DecoderObject* Open(void* /*file*/, const void* memory, size_t size, int flags) {
  if (!memory || size > UINT32_MAX) return nullptr;
  auto* ogg = new (std::nothrow) OggDecoderObject;
  if (!ogg) return nullptr;
  ogg->memoryBase = static_cast<const uint8_t*>(memory);
  ogg->memorySize = static_cast<uint32_t>(size);
  ogg->memoryPosition = 0;
  const bool fromStartOnly = (flags & kDecodeFromStartOnly) != 0;
  const ov_callbacks callbacks{MemoryRead, fromStartOnly ? nullptr : MemorySeek, MemoryClose,
                               fromStartOnly ? nullptr : MemoryTell};
  if (ov_open_callbacks(ogg, &ogg->vorbis, nullptr, 0, callbacks) != 0) {
    delete ogg;
    return nullptr;
  }
  const vorbis_info* info = ov_info(&ogg->vorbis, -1);
  if (!info) {
    ov_clear(&ogg->vorbis);
    delete ogg;
    return nullptr;
  }
  ogg->channels = info->channels;
  ogg->rate = static_cast<int32_t>(info->rate);
  const ogg_int64_t total = ov_pcm_total(&ogg->vorbis, -1);
  // A stream whose length cannot be told decodes as empty (and so is refused by loading).
  // Saturated rather than cut to the low word, so that a very long stream still fills the
  // loader's cap instead of wrapping to a short sound.
  ogg->frames = total <= 0 ? 0 : total > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(total);
  return &ogg->header;
}

size_t Read(DecoderObject* object, void* destination, size_t bytes, int /*reserved*/, int /*flags*/) {
  OggDecoderObject* ogg = AsOgg(object);
  auto* out = static_cast<char*>(destination);
  size_t written = 0;
  int errorsInARow = 0;
  while (written < bytes) {
    const long ask = static_cast<long>(std::min<size_t>(kReadChunk, bytes - written));
    int link = 0;
    const long got = ov_read(&ogg->vorbis, out + written, ask, /*bigendianp=*/0, /*word=*/2,
                             /*sgned=*/1, &link);
    if (got == 0) break;
    // A hole in the data is skipped; decoding goes on after it.
    if (got < 0) {
      if (++errorsInARow == kMaxErrorsInARow) break;
      continue;
    }
    errorsInARow = 0;
    written += static_cast<size_t>(got);
  }
  return written;
}

int Rewind(DecoderObject* object) { return ov_raw_seek(&AsOgg(object)->vorbis, 0) == 0 ? 1 : 0; }
int Channels(DecoderObject* object) { return AsOgg(object)->channels; }
uint32_t Frames(DecoderObject* object) { return AsOgg(object)->frames; }
int Rate(DecoderObject* object) { return AsOgg(object)->rate; }

void Close(DecoderObject* object) {
  OggDecoderObject* ogg = AsOgg(object);
  ov_clear(&ogg->vorbis);
  delete ogg;
}

constexpr SoundDecoder kOggDecoder{Open, Read, Rewind, Channels, Frames, Rate, Close};

}  // namespace

const SoundDecoder* OggSoundDecoder() { return &kOggDecoder; }
