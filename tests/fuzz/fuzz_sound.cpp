// Sound loading on any bytes: the RIFF WAVE walk and the Ogg Vorbis decoder must never read
// outside the data, hang or crash, and a sound that loads must play, take volume and pan and
// free cleanly. Runs on the headless backend's silent device.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/headless.h"
#include "engine/sound/sound.h"
#include "engine/sound/sound_loading.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    RegisterOggDecoder();
    return InitSound() != 0;
  }();
  if (!ready) std::abort();
  // Copied so that reading one byte past the end is caught even for the smallest inputs.
  uint8_t* copy = static_cast<uint8_t*>(std::malloc(size ? size : 1));
  for (size_t i = 0; i < size; ++i) copy[i] = data[i];
  const intptr_t sound = SoundFromMemory(-1, copy, size);
  std::free(copy);
  if (sound != 0) {
    const intptr_t instance = PlaySoundObject(sound, kSoundNewInstance);
    if (instance == 0) std::abort();
    SetSoundVolume(sound, 50, instance);
    SetSoundPan(sound, -30, -1);
    if (PlaySoundObject(sound, kSoundLoop) != 1) std::abort();
    FreeSoundObject(sound);
    if (headless::VoicesPlaying() != 0) std::abort();
  }
  return 0;
}
