#pragma once
// A long sound kept encoded and decoded a little at a time as it plays: the platform's
// streamed sample reads it through one reader per voice.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/platform.h"

// The encoded bytes with what the whole decode would give: `frames` is its length (the
// decoder's stated length, cut at the loading cap), in `channels` at `rate`.
struct EncodedSound {
  std::string bytes;
  uint64_t frames = 0;
  int channels = 0;
  int rate = 0;
};

// The frames a reader gives are exactly the whole decode's: the decoder's output, silent past
// its end up to `frames`, and with `loop` the first frame again right after the last.
struct SoundReader;
SoundReader* OpenSoundReader(const EncodedSound& sound, bool loop);
size_t ReadSoundFrames(SoundReader* reader, int16_t* pcm, size_t frames);
void CloseSoundReader(SoundReader* reader);

// The three above for the platform's streamed sample (the sound is an EncodedSound).
const platform::SampleReader& EncodedSoundReader();
