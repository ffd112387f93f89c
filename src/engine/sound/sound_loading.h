#pragma once
// Turns encoded sound data (RIFF WAVE, or anything a registered decoder accepts) into
// sounds, decoded whole at load time.
#include <cstddef>
#include <cstdint>
#include <string>

// Decoded PCM of one sound is cut at this many bytes.
inline constexpr int64_t kMaxDecodedBytes = 64'000'000;

// Appends the Ogg Vorbis decoder to the decoder registry; later calls do nothing.
void RegisterOggDecoder();
// number -1: answers the new sound's handle, or 0. A number: non-zero on success, 0 on
// failure. Needs InitSound.
intptr_t SoundFromMemory(intptr_t number, const void* data, size_t size);
intptr_t LoadSoundFile(intptr_t number, const std::string& fileName);
