#pragma once
// Turns encoded sound data (RIFF WAVE, or anything a registered decoder accepts) into
// sounds: decoded whole at load time, or kept encoded and decoded as it plays when long.
#include <cstddef>
#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "engine/sound/sound_stream.h"

// Decoded PCM of one sound is cut at this many bytes (a streamed sound's length too).
inline constexpr int64_t kMaxDecodedBytes = 64'000'000;
// A decoded sound longer than this (about six seconds of CD-quality stereo: the music, not
// the effects that play many times at once) is streamed instead of held decoded.
inline constexpr int64_t kStreamAboveBytes = 1 << 20;
// Departure: 256 MiB, longer than any real sound or music file (25 minutes of CD-quality WAVE); past it, unreadable.
inline constexpr size_t kMaxSoundFileBytes = size_t{256} << 20;

// Appends the Ogg Vorbis decoder to the decoder registry; later calls do nothing.
void RegisterOggDecoder();
// number -1: answers the new sound's handle, or 0. A number: non-zero on success, 0 on
// failure. Needs InitSound.
intptr_t SoundFromMemory(intptr_t number, const void* data, size_t size);
intptr_t LoadSoundFile(intptr_t number, const std::string& fileName);

// Decoded PCM, interleaved, as a sample takes it, or for a long sound the encoded bytes the
// sample streams from; channels 0 when decoding failed.
struct DecodedSound {
  std::vector<int16_t> pcm;
  std::shared_ptr<const EncodedSound> encoded;
  int channels = 0;
  int rate = 0;
  size_t Frames() const {
    if (encoded) return static_cast<size_t>(encoded->frames);
    return channels ? pcm.size() / static_cast<size_t>(channels) : 0;
  }
};

// LoadSoundFile in two halves, so that a sound decodes on a second thread while the caller
// goes on: the file is read at once and decoded (or, when long, its headers read) on the
// thread; FinishLoadingSound waits for it and makes the sound, answering as LoadSoundFile
// would.
struct PendingSound {
  std::future<DecodedSound> decoding;
};
PendingSound BeginLoadingSoundFile(const std::string& fileName);
intptr_t FinishLoadingSound(intptr_t number, PendingSound& pending);
