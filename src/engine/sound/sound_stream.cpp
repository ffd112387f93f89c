#include "engine/sound/sound_stream.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

#include "engine/sound/sound_decoder.h"

struct SoundReader {
  const EncodedSound* sound = nullptr;
  DecoderObject* decoder = nullptr;
  bool loop = false;
  uint64_t position = 0;   // frames given since the sound's first
  bool exhausted = false;  // the decoder ended early: silence up to the length
};

namespace {

// A decoder at the sound's first frame, opened afresh: read from the start only, it opens at
// a fifth of the cost of one that can seek, and so costs the device's callback (or, on the
// page, the time between two frames) little at the loop point.
bool Restart(SoundReader& reader) {
  if (reader.decoder) reader.decoder->descriptor->close(reader.decoder);
  reader.decoder = OpenWithRegisteredDecoder(reader.sound->bytes.data(), reader.sound->bytes.size(),
                                             kDecodeFromStartOnly);
  reader.position = 0;
  reader.exhausted = reader.decoder == nullptr;
  return reader.decoder != nullptr;
}

// Up to `frames` frames of the sound from the reader's position, never past its length.
size_t ReadOnce(SoundReader& reader, int16_t* pcm, size_t frames) {
  const EncodedSound& sound = *reader.sound;
  const size_t count = static_cast<size_t>(std::min<uint64_t>(frames, sound.frames - reader.position));
  const size_t frameBytes = 2 * static_cast<size_t>(sound.channels);
  size_t got = 0;
  if (!reader.exhausted) {
    // As the whole decode: one short read ends the decoder's part of the sound.
    const size_t bytes = reader.decoder->descriptor->read(reader.decoder, pcm, count * frameBytes, 0, 0);
    got = bytes / frameBytes;
    if (bytes < count * frameBytes) reader.exhausted = true;
    if constexpr (std::endian::native == std::endian::big) {
      for (size_t i = 0; i < got * static_cast<size_t>(sound.channels); ++i) {
        const auto word = static_cast<uint16_t>(pcm[i]);
        pcm[i] = static_cast<int16_t>(static_cast<uint16_t>((word >> 8) | (word << 8)));
      }
    }
  }
  std::memset(pcm + got * static_cast<size_t>(sound.channels), 0, (count - got) * frameBytes);
  reader.position += count;
  return count;
}

void* OpenForPlatform(const void* sound, bool loop) {
  return OpenSoundReader(*static_cast<const EncodedSound*>(sound), loop);
}

size_t ReadForPlatform(void* reader, int16_t* pcm, size_t frames) {
  return ReadSoundFrames(static_cast<SoundReader*>(reader), pcm, frames);
}

void CloseForPlatform(void* reader) { CloseSoundReader(static_cast<SoundReader*>(reader)); }

}  // namespace

SoundReader* OpenSoundReader(const EncodedSound& sound, bool loop) {
  if (sound.frames == 0 || sound.channels < 1) return nullptr;
  auto* reader = new (std::nothrow) SoundReader;
  if (!reader) return nullptr;
  reader->sound = &sound;
  reader->loop = loop;
  if (!Restart(*reader)) {
    delete reader;
    return nullptr;
  }
  return reader;
}

size_t ReadSoundFrames(SoundReader* reader, int16_t* pcm, size_t frames) {
  size_t given = 0;
  while (given < frames) {
    if (reader->position == reader->sound->frames) {
      // A looping sound goes on at its first frame within the same read: no gap at the seam.
      if (!reader->loop || !Restart(*reader)) break;
    }
    given += ReadOnce(*reader, pcm + given * static_cast<size_t>(reader->sound->channels), frames - given);
  }
  return given;
}

void CloseSoundReader(SoundReader* reader) {
  if (!reader) return;
  if (reader->decoder) reader->decoder->descriptor->close(reader->decoder);
  delete reader;
}

const platform::SampleReader& EncodedSoundReader() {
  static constexpr platform::SampleReader kReader{OpenForPlatform, ReadForPlatform, CloseForPlatform};
  return kReader;
}
