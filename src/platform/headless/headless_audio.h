#pragma once
// The silent audio device of the headless backend: voices play in virtual time.
namespace headless {
// Closes the device and forgets every sample and voice.
void ResetAudioState();
}  // namespace headless
