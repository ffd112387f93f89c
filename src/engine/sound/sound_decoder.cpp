/*
 * Keeps up to four decoder descriptors in one static registry, in registration order. Opening
 * offers the data to each decoder in turn and stamps the first object it gets back with that
 * decoder's descriptor. Resetting swaps in an empty registry.
 */
#include "engine/sound/sound_decoder.h"

#include <array>

namespace {

// The program registers one decoder; a few entries of room are plenty.
constexpr size_t kRegistryCapacity = 4;

struct DecoderRegistry {
  std::array<const SoundDecoder*, kRegistryCapacity> decoders{};
  size_t count = 0;
};

DecoderRegistry& State() {
  static DecoderRegistry state;
  return state;
}

}  // namespace

bool RegisterSoundDecoder(const SoundDecoder* descriptor) {
  DecoderRegistry& registry = State();
  if (!descriptor) return false;
  for (size_t i = 0; i < registry.count; ++i) {
    // A descriptor that is already registered answers true and keeps its place, using no new slot.
    if (registry.decoders[i] == descriptor) return true;
  }
  if (registry.count == kRegistryCapacity) return false;
  registry.decoders[registry.count++] = descriptor;
  return true;
}

DecoderObject* OpenWithRegisteredDecoder(const void* memory, size_t size, int flags) {
  const DecoderRegistry& registry = State();
  for (size_t i = 0; i < registry.count; ++i) {
    const SoundDecoder* decoder = registry.decoders[i];
    if (DecoderObject* object = decoder->open(nullptr, memory, size, flags)) {
      // Callers reach read and close through this descriptor, so it must be set before the object
      // is handed back.
      object->descriptor = decoder;
      object->file = nullptr;
      return object;
    }
  }
  return nullptr;
}

void ResetSoundDecoders() { State() = DecoderRegistry{}; }
