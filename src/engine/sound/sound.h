#pragma once
// The sound device, sound objects with overlapping instances, volume and pan. Sounds live
// in a numbered object table: a number from 0 upward or a handle from loading with -1.
#include <cstdint>
#include <memory>

// Play flags.
inline constexpr int kSoundLoop = 1;          // bit 0
inline constexpr int kSoundNewInstance = 2;   // bit 1

// Non-zero on success (also when the device is already open); every call starts a new,
// empty sound table.
intptr_t InitSound();
// With kSoundNewInstance: purges this sound's finished and looping instances, starts a new
// instance at the sound's load-time volume and pan and answers its handle (0 if none).
// Without: restarts the main buffer from the beginning; 1 if it started, else 0.
intptr_t PlaySoundObject(intptr_t sound, int flags);
// volume 0..100 (clamped); instance -1 = the main buffer and every instance, 0 = the main
// buffer, else that instance if it belongs to this sound.
void SetSoundVolume(intptr_t sound, int volume, intptr_t instance);
// pan -100..100 (clamped), positive to the right; instance as for the volume.
void SetSoundPan(intptr_t sound, int pan, intptr_t instance);
// sound -1 stops every sound's main buffer; instance as for the volume.
void StopSoundObject(intptr_t sound, intptr_t instance);
void FreeSoundObject(intptr_t sound);
// Shut-down: frees every sound and closes the device.
void FreeAllSounds();

// --- Volume and pan mapping (hundredths of a decibel) ----------------------------------------
// 0 -> -10000 (silent), 100 -> 0; clamped to 0..100 first.
int32_t VolumeToAttenuation(int volume);
// Clamped to -100..100; positive attenuates the left channel, 10000 silences it.
int32_t PanToPlatformPan(int pan);
// The mixer values these become: volume 0..128 and channel gains 0..255.
int MixerVolume(int32_t attenuation);
void MixerPanning(int32_t platformPan, uint8_t* left, uint8_t* right);

// --- For the loading module -----------------------------------------------------------------
bool SoundDeviceOpen();
// Records a loaded platform sample as sound `number` (or a new handle object for -1),
// freeing whatever sound held that number. Answers the handle for -1, non-zero for a number,
// 0 on failure (the sample is then freed). `source` is what a streamed sample reads from: it
// is kept until the sample is freed.
intptr_t StoreLoadedSound(intptr_t number, int sample, std::shared_ptr<const void> source = nullptr);
