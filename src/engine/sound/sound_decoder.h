#pragma once
// The registry of sound decoders that loading offers non-WAVE data to, in registration order.
#include <cstddef>
#include <cstdint>

struct SoundDecoder;

// Every decoder object begins with these two fields; the registry fills them in.
struct DecoderObject {
  const SoundDecoder* descriptor = nullptr;
  void* file = nullptr;   // none: loading always decodes from memory
};

struct SoundDecoder {
  DecoderObject* (*open)(void* file, const void* memory, size_t size, int flags);
  // Interleaved signed 16-bit little-endian PCM; answers the bytes written, 0 at the end.
  size_t (*read)(DecoderObject* object, void* destination, size_t bytes, int reserved, int flags);
  int (*rewind)(DecoderObject* object);
  int (*channels)(DecoderObject* object);
  uint32_t (*frames)(DecoderObject* object);
  int (*rate)(DecoderObject* object);
  void (*close)(DecoderObject* object);
};

// Appends a descriptor (one registered already stays where it is); false when the registry is
// full.
bool RegisterSoundDecoder(const SoundDecoder* descriptor);
// Open flag: the data is read from its start only, never sought in. Opening skips what
// seeking needs (Ogg: a search for the stream's end, five times the cost of the rest); the
// object then tells no length (frames 0) and cannot rewind.
inline constexpr int kDecodeFromStartOnly = 1;
// The first registered decoder that accepts the data, opened on it; nullptr if none.
DecoderObject* OpenWithRegisteredDecoder(const void* memory, size_t size, int flags = 0);
// Empties the registry (tests).
void ResetSoundDecoders();
