#include "engine/sound/sound.h"

#include <array>
#include <climits>
#include <cmath>
#include <list>
#include <memory>

#include "base/object_table.h"
#include "platform/platform.h"

namespace {

constexpr int kSoundTableStep = 64;
constexpr int32_t kSilence = -10000;
constexpr int32_t kFullPan = 10000;

// A playing buffer: the platform voice it runs on (0 = none) and the attenuation and pan it
// has, in hundredths of a decibel, converted to the mixer's values whenever it starts.
struct SoundBuffer {
  int voice = 0;
  bool looping = false;
  int32_t volume = 0;
  int32_t pan = 0;
};

struct SoundInstance {
  intptr_t handle = 0;
  SoundBuffer buffer;
};

struct SoundObject {
  int sample = 0;                        // the platform sample holding the sound
  std::shared_ptr<const void> source;    // a streamed sample's sound: outlives the sample
  SoundBuffer mainBuffer;
  std::list<SoundInstance> instances;    // newest first
  int32_t loadPan = 0;
  int32_t loadVolume = 0;

  SoundObject() = default;
  SoundObject(const SoundObject&) = delete;
  SoundObject& operator=(const SoundObject&) = delete;
  ~SoundObject() {
    for (SoundInstance& instance : instances) platform::StopVoice(instance.buffer.voice);
    platform::StopVoice(mainBuffer.voice);
    if (sample) platform::FreeSample(sample);
  }
};

struct SoundModule {
  bool deviceOpen = false;
  std::unique_ptr<ObjectTable<SoundObject>> table;
  intptr_t nextInstanceHandle = 1;
};

// Never destroyed: sounds left at process end must not reach a backend already torn down.
SoundModule& State() {
  static SoundModule& state = *new SoundModule;
  return state;
}

SoundObject* FindSound(intptr_t sound) {
  SoundModule& module = State();
  if (!module.table || sound < INT_MIN || sound > INT_MAX) return nullptr;
  SoundObject* object = module.table->Find(static_cast<int>(sound));
  return object && object->sample ? object : nullptr;
}

// T[k] for k = -1..99, stored at index k + 1.
const std::array<int32_t, 101>& AttenuationTable() {
  static const std::array<int32_t, 101> table = [] {
    std::array<int32_t, 101> t{};
    t[0] = 0;
    for (int k = 0; k <= 98; ++k) t[k + 1] = static_cast<int32_t>(2000.0 * std::log10(1000.0 * (k + 1)));
    t[100] = 10000;
    return t;
  }();
  return table;
}

int32_t T(int k) { return AttenuationTable()[k + 1]; }

int Clamp(int value, int low, int high) { return value < low ? low : value > high ? high : value; }

void StartBuffer(int sample, SoundBuffer& buffer, bool loop) {
  uint8_t left = 255, right = 255;
  MixerPanning(buffer.pan, &left, &right);
  buffer.looping = loop;
  buffer.voice = platform::PlayVoice(sample, loop, MixerVolume(buffer.volume), left, right);
}

// Stopping also rewinds: the next start plays from the beginning.
void StopBuffer(SoundBuffer& buffer) {
  platform::StopVoice(buffer.voice);
  buffer.voice = 0;
}

void ApplyVolume(SoundBuffer& buffer, int32_t attenuation) {
  buffer.volume = attenuation;
  if (buffer.voice) platform::SetVoiceVolume(buffer.voice, MixerVolume(attenuation));
}

void ApplyPan(SoundBuffer& buffer, int32_t pan) {
  buffer.pan = pan;
  if (!buffer.voice) return;
  uint8_t left = 255, right = 255;
  MixerPanning(pan, &left, &right);
  platform::SetVoicePan(buffer.voice, left, right);
}

// Calls apply(buffer) for the buffers `instance` names: -1 the main buffer and every
// instance, 0 the main buffer, else the instance with that handle if it is this sound's.
template <typename Apply>
void ForSelectedBuffers(SoundObject& sound, intptr_t instance, Apply apply) {
  if (instance == -1 || instance == 0) apply(sound.mainBuffer);
  for (SoundInstance& entry : sound.instances) {
    if (instance == -1 || entry.handle == instance) apply(entry.buffer);
  }
}

// Releases every instance that is not simply playing: finished and stopped ones, and
// looping ones too. Kept: a status of "playing and looping" is not "playing" alone.
void PurgeInstances(SoundObject& sound) {
  sound.instances.remove_if([](SoundInstance& instance) {
    const bool playing = instance.buffer.voice && platform::VoicePlaying(instance.buffer.voice);
    if (playing && !instance.buffer.looping) return false;
    platform::StopVoice(instance.buffer.voice);
    return true;
  });
}

}  // namespace

intptr_t InitSound() {
  SoundModule& module = State();
  // Every call starts a new, empty table; the sounds of an older one are released with it.
  module.table = std::make_unique<ObjectTable<SoundObject>>(kSoundTableStep, kSoundTableStep);
  AttenuationTable();
  if (module.deviceOpen) return 1;
  if (!platform::InitAudio()) return 0;
  module.deviceOpen = true;
  return 1;
}

intptr_t PlaySoundObject(intptr_t sound, int flags) {
  SoundObject* object = FindSound(sound);
  if (!object) return 0;
  const bool loop = (flags & kSoundLoop) != 0;
  if (flags & kSoundNewInstance) {
    PurgeInstances(*object);
    SoundInstance instance;
    instance.handle = State().nextInstanceHandle++;
    instance.buffer.volume = object->loadVolume;
    instance.buffer.pan = object->loadPan;
    object->instances.push_front(instance);
    StartBuffer(object->sample, object->instances.front().buffer, loop);
    return instance.handle;
  }
  StopBuffer(object->mainBuffer);
  StartBuffer(object->sample, object->mainBuffer, loop);
  return object->mainBuffer.voice ? 1 : 0;
}

void SetSoundVolume(intptr_t sound, int volume, intptr_t instance) {
  SoundObject* object = FindSound(sound);
  if (!object) return;
  const int32_t attenuation = VolumeToAttenuation(volume);
  ForSelectedBuffers(*object, instance, [&](SoundBuffer& buffer) { ApplyVolume(buffer, attenuation); });
}

void SetSoundPan(intptr_t sound, int pan, intptr_t instance) {
  SoundObject* object = FindSound(sound);
  if (!object) return;
  const int32_t platformPan = PanToPlatformPan(pan);
  ForSelectedBuffers(*object, instance, [&](SoundBuffer& buffer) { ApplyPan(buffer, platformPan); });
}

void StopSoundObject(intptr_t sound, intptr_t instance) {
  SoundModule& module = State();
  if (sound == -1) {
    if (!module.table) return;
    module.table->ForEach([](int, SoundObject& object) {
      if (object.sample) StopBuffer(object.mainBuffer);
    });
    return;
  }
  SoundObject* object = FindSound(sound);
  if (!object) return;
  ForSelectedBuffers(*object, instance, StopBuffer);
}

void FreeSoundObject(intptr_t sound) {
  SoundModule& module = State();
  if (!module.table || sound < INT_MIN || sound > INT_MAX) return;
  module.table->Free(static_cast<int>(sound));
}

void FreeAllSounds() {
  SoundModule& module = State();
  if (module.table) module.table->FreeAll();
  module.table.reset();
  if (module.deviceOpen) platform::ShutdownAudio();
  module.deviceOpen = false;
}

int32_t VolumeToAttenuation(int volume) {
  const int v = Clamp(volume, 0, 100);
  return T(v - 1) - 10000;
}

int32_t PanToPlatformPan(int pan) {
  const int p = Clamp(pan, -100, 100);
  if (p == 0) return 0;
  const int m = p < 0 ? -p : p;
  const int32_t magnitude = 10000 - T(99 - m);
  return p < 0 ? -magnitude : magnitude;
}

int MixerVolume(int32_t attenuation) {
  if (attenuation <= kSilence) return 0;
  if (attenuation >= 0) return 128;
  return static_cast<int>(std::nearbyint(128.0 * std::pow(10.0, attenuation / 2000.0)));
}

void MixerPanning(int32_t platformPan, uint8_t* left, uint8_t* right) {
  const int32_t magnitude = platformPan < 0 ? -platformPan : platformPan;
  uint8_t attenuated = 255;
  if (magnitude >= kFullPan) {
    attenuated = 0;
  } else if (magnitude > 0) {
    attenuated = static_cast<uint8_t>(std::nearbyint(255.0 * std::pow(10.0, -magnitude / 2000.0)));
  }
  // A positive pan moves the sound to the right by attenuating the left channel.
  *left = platformPan > 0 ? attenuated : 255;
  *right = platformPan < 0 ? attenuated : 255;
}

bool SoundDeviceOpen() { return State().deviceOpen; }

intptr_t StoreLoadedSound(intptr_t number, int sample, std::shared_ptr<const void> source) {
  SoundModule& module = State();
  if (!module.table || number < -1 || number > INT_MAX) {
    platform::FreeSample(sample);
    return 0;
  }
  int id = 0;
  SoundObject* object = module.table->Create(static_cast<int>(number), &id);
  if (!object) {
    platform::FreeSample(sample);
    return 0;
  }
  object->sample = sample;
  object->source = std::move(source);
  // A fresh buffer reports full volume, centre pan and the sample's own rate.
  object->loadVolume = object->mainBuffer.volume;
  object->loadPan = object->mainBuffer.pan;
  return number == -1 ? id : 1;
}
