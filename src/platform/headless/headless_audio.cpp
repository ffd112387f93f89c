// The silent audio device: nothing is mixed; a voice counts as playing until its sample's
// length has elapsed on the virtual clock, a looping voice until it is stopped.
#include "platform/headless/headless_audio.h"

#include <map>

#include "platform/headless.h"
#include "platform/platform.h"

namespace {

struct Sample {
  uint32_t lengthMs = 0;
};

struct Voice {
  int sample = 0;
  bool loop = false;
  bool stopped = false;
  uint32_t startTick = 0;
  int volume = 0;
  uint8_t left = 255, right = 255;
};

struct AudioState {
  bool open = false;
  int nextSample = 1;
  int nextVoice = 1;
  std::map<int, Sample> samples;
  std::map<int, Voice> voices;
};

AudioState& State() {
  static AudioState state;
  return state;
}

bool IsPlaying(const Voice& voice) {
  if (voice.stopped) return false;
  if (voice.loop) return true;
  auto found = State().samples.find(voice.sample);
  if (found == State().samples.end()) return false;
  return platform::TickCount() - voice.startTick < found->second.lengthMs;
}

Voice* FindVoice(int voice) {
  auto found = State().voices.find(voice);
  return found == State().voices.end() ? nullptr : &found->second;
}

// Finished voices are forgotten now and then so that long runs stay small; their ids
// simply answer "not playing" from then on.
void ForgetFinishedVoices() {
  auto& voices = State().voices;
  if (voices.size() < 512) return;
  for (auto it = voices.begin(); it != voices.end();) {
    it = IsPlaying(it->second) ? std::next(it) : voices.erase(it);
  }
}

int AddSample(size_t frames, int channels, int rate) {
  AudioState& audio = State();
  if (!audio.open || frames == 0 || channels < 1 || rate < 1) return 0;
  const uint64_t lengthMs = (static_cast<uint64_t>(frames) * 1000 + rate - 1) / rate;
  const int id = audio.nextSample++;
  audio.samples[id] = Sample{static_cast<uint32_t>(lengthMs > UINT32_MAX ? UINT32_MAX : lengthMs)};
  return id;
}

}  // namespace

namespace headless {

void ResetAudioState() { State() = AudioState{}; }

int VoicesPlaying() {
  int count = 0;
  for (const auto& [id, voice] : State().voices) count += IsPlaying(voice) ? 1 : 0;
  return count;
}

int VoiceVolume(int voice) {
  const Voice* found = FindVoice(voice);
  return found ? found->volume : 0;
}

void VoicePan(int voice, uint8_t* left, uint8_t* right) {
  const Voice* found = FindVoice(voice);
  if (left) *left = found ? found->left : 0;
  if (right) *right = found ? found->right : 0;
}

}  // namespace headless

namespace platform {

bool InitAudio() {
  State().open = true;
  return true;
}

void ShutdownAudio() { headless::ResetAudioState(); }

int CreateSample(const int16_t* pcm, size_t frames, int channels, int rate) {
  if (!pcm) return 0;
  return AddSample(frames, channels, rate);
}

// Nothing is mixed, so the reader is never opened: a streamed sample is only its length.
int CreateStreamedSample(const SampleReader& reader, const void* sound, size_t frames, int channels, int rate) {
  if (!reader.open || !reader.read || !reader.close || !sound) return 0;
  return AddSample(frames, channels, rate);
}

void FreeSample(int sample) {
  AudioState& audio = State();
  if (audio.samples.erase(sample) == 0) return;
  // As with a real mixer, voices of a freed sample stop.
  for (auto& [id, voice] : audio.voices) {
    if (voice.sample == sample) voice.stopped = true;
  }
}

int PlayVoice(int sample, bool loop, int volume, uint8_t left, uint8_t right) {
  AudioState& audio = State();
  if (!audio.open || audio.samples.count(sample) == 0) return 0;
  ForgetFinishedVoices();
  const int id = audio.nextVoice++;
  audio.voices[id] = Voice{sample, loop, false, TickCount(), volume, left, right};
  return id;
}

bool VoicePlaying(int voice) {
  const Voice* found = FindVoice(voice);
  return found && IsPlaying(*found);
}

void StopVoice(int voice) {
  if (Voice* found = FindVoice(voice)) found->stopped = true;
}

void SetVoiceVolume(int voice, int volume) {
  if (Voice* found = FindVoice(voice); found && IsPlaying(*found)) found->volume = volume;
}

void SetVoicePan(int voice, uint8_t left, uint8_t right) {
  if (Voice* found = FindVoice(voice); found && IsPlaying(*found)) {
    found->left = left;
    found->right = right;
  }
}

}  // namespace platform
