#include "engine/sound/sound_loading.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <system_error>

#include "base/byte_order.h"
#include "base/os/whole_file.h"
#include "platform/platform.h"
#include "engine/sound/ogg_decoder.h"
#include "engine/sound/sound.h"
#include "engine/sound/sound_decoder.h"

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;
// What the device takes: up to eight channels at 100..200,000 Hz.
constexpr int kMaxChannels = 8;
constexpr uint32_t kMinRate = 100;
constexpr uint32_t kMaxRate = 200000;

bool DeviceTakes(int channels, uint32_t rate) {
  return channels >= 1 && channels <= kMaxChannels && rate >= kMinRate && rate <= kMaxRate;
}

// The RIFF WAVE walk: "fmt " must be the chunk at byte 12; chunks then follow from the end
// of the format chunk, each at its stated size plus 8, up to the first "data".
bool DecodeWave(const uint8_t* data, size_t size, DecodedSound* sound) {
  constexpr size_t kFormatStart = 20;
  constexpr size_t kFormatFields = 16;
  if (size < kFormatStart + kFormatFields || std::memcmp(data + 12, "fmt ", 4) != 0) return false;
  const uint8_t* format = data + kFormatStart;
  const uint32_t formatSize = ReadLe32(data + 16);
  uint16_t tag = ReadLe16(format);
  const uint16_t channels = ReadLe16(format + 2);
  const uint32_t rate = ReadLe32(format + 4);
  const uint16_t blockAlign = ReadLe16(format + 12);
  const uint16_t bits = ReadLe16(format + 14);
  // An extensible format block names its real format in the first word of its sub-format.
  if (tag == kFormatExtensible && formatSize >= 40 && kFormatStart + 26 <= size) tag = ReadLe16(format + 24);

  const uint8_t* samples = nullptr;
  size_t sampleBytes = 0;
  uint64_t position = kFormatStart + static_cast<uint64_t>(formatSize);
  while (position + 8 <= size) {
    const uint8_t* chunk = data + position;
    const uint32_t chunkSize = ReadLe32(chunk + 4);
    if (std::memcmp(chunk, "data", 4) == 0) {
      samples = chunk + 8;
      // A stated size beyond the end of the data is cut to what is there.
      sampleBytes = static_cast<size_t>(std::min<uint64_t>(chunkSize, size - position - 8));
      break;
    }
    position += static_cast<uint64_t>(chunkSize) + 8;
  }
  if (!samples) return false;

  // The device plays 8- and 16-bit PCM described consistently.
  if (tag != kFormatPcm || (bits != 8 && bits != 16) || !DeviceTakes(channels, rate)) return false;
  if (blockAlign != channels * (bits / 8)) return false;
  const size_t frames = sampleBytes / blockAlign;
  if (frames == 0) return false;
  try {
    sound->pcm.resize(frames * channels);
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (size_t i = 0; i < sound->pcm.size(); ++i) {
    sound->pcm[i] = bits == 8 ? static_cast<int16_t>((samples[i] - 128) * 256)
                              : static_cast<int16_t>(ReadLe16(samples + 2 * i));
  }
  sound->channels = channels;
  sound->rate = static_cast<int>(rate);
  return true;
}

// Decodes the whole sound, cut at kMaxDecodedBytes, with the first registered decoder that
// accepts the data; a sound longer than kStreamAboveBytes keeps a copy of the data to stream
// from instead. The decoder is closed in every case.
bool DecodeWithRegistry(const uint8_t* data, size_t size, DecodedSound* sound) {
  DecoderObject* object = OpenWithRegisteredDecoder(data, size);
  if (!object) return false;
  const SoundDecoder& decoder = *object->descriptor;
  const int channels = decoder.channels(object);
  const int rate = decoder.rate(object);
  const uint64_t frames = decoder.frames(object);
  bool ok = DeviceTakes(channels, rate > 0 ? static_cast<uint32_t>(rate) : 0) && frames > 0;
  if (ok) {
    const uint64_t frameBytes = 2 * static_cast<uint64_t>(channels);
    // The cap keeps whole frames.
    const uint64_t bytes = std::min<uint64_t>(frames * frameBytes, kMaxDecodedBytes / frameBytes * frameBytes);
    if (bytes > static_cast<uint64_t>(kStreamAboveBytes)) {
      decoder.close(object);
      try {
        auto encoded = std::make_shared<EncodedSound>();
        encoded->bytes.assign(reinterpret_cast<const char*>(data), size);
        encoded->frames = bytes / frameBytes;
        encoded->channels = channels;
        encoded->rate = rate;
        sound->encoded = std::move(encoded);
      } catch (const std::bad_alloc&) {
        return false;
      }
      sound->channels = channels;
      sound->rate = rate;
      return true;
    }
    try {
      sound->pcm.assign(bytes / 2, 0);   // what the decoder does not fill stays silent
    } catch (const std::bad_alloc&) {
      ok = false;
    }
    if (ok) {
      decoder.read(object, sound->pcm.data(), bytes, 0, 0);
      if constexpr (std::endian::native == std::endian::big) {
        for (int16_t& sample : sound->pcm) {
          const auto word = static_cast<uint16_t>(sample);
          sample = static_cast<int16_t>(static_cast<uint16_t>((word >> 8) | (word << 8)));
        }
      }
      sound->channels = channels;
      sound->rate = rate;
    }
  }
  decoder.close(object);
  return ok;
}

bool Decode(const uint8_t* bytes, size_t size, DecodedSound* sound) {
  return size >= 4 && std::memcmp(bytes, "RIFF", 4) == 0 ? DecodeWave(bytes, size, sound)
                                                         : DecodeWithRegistry(bytes, size, sound);
}

intptr_t StoreDecoded(intptr_t number, const DecodedSound& sound) {
  if (sound.encoded) {
    const int sample = platform::CreateStreamedSample(EncodedSoundReader(), sound.encoded.get(), sound.Frames(),
                                                      sound.channels, sound.rate);
    return sample ? StoreLoadedSound(number, sample, sound.encoded) : 0;
  }
  const int sample = platform::CreateSample(sound.pcm.data(), sound.Frames(), sound.channels, sound.rate);
  if (!sample) return 0;
  return StoreLoadedSound(number, sample);
}

// The whole file, or false when it is missing, empty, unreadable or longer than a sound file is.
bool ReadSoundFile(const std::string& fileName, std::string* contents) {
  return ReadWholeFile(fileName, contents, kMaxSoundFileBytes) && !contents->empty();
}

const uint8_t* BytesOf(const std::string& contents) { return reinterpret_cast<const uint8_t*>(contents.data()); }

}  // namespace

void RegisterOggDecoder() { RegisterSoundDecoder(OggSoundDecoder()); }

intptr_t SoundFromMemory(intptr_t number, const void* data, size_t size) {
  if (!data || !SoundDeviceOpen() || number < -1) return 0;
  DecodedSound sound;
  if (!Decode(static_cast<const uint8_t*>(data), size, &sound)) return 0;
  return StoreDecoded(number, sound);
}

intptr_t LoadSoundFile(intptr_t number, const std::string& fileName) {
  std::string contents;
  return ReadSoundFile(fileName, &contents) ? SoundFromMemory(number, contents.data(), contents.size()) : 0;
}

PendingSound BeginLoadingSoundFile(const std::string& fileName) {
  // The file is read here, at once; only the decoding, which touches nothing but the bytes and
  // the decoder registry, moves to the second thread.
  std::string contents;
  const bool read = ReadSoundFile(fileName, &contents);
  auto decode = [read, contents = std::move(contents)] {
    DecodedSound sound;
    if (!read || !Decode(BytesOf(contents), contents.size(), &sound)) sound = DecodedSound{};
    return sound;
  };
  // Without threads the decoding happens when the sound is finished.
  if (!platform::ThreadsAvailable()) {
    return PendingSound{std::async(std::launch::deferred, std::move(decode))};
  }
  try {
    return PendingSound{std::async(std::launch::async, decode)};
  } catch (const std::system_error&) {
    return PendingSound{std::async(std::launch::deferred, std::move(decode))};   // no thread to be had
  }
}

intptr_t FinishLoadingSound(intptr_t number, PendingSound& pending) {
  if (!pending.decoding.valid()) return 0;
  const DecodedSound sound = pending.decoding.get();
  if (sound.channels == 0 || !SoundDeviceOpen() || number < -1) return 0;
  return StoreDecoded(number, sound);
}
