// Sound over SDL2_mixer: one chunk per sample, converted once to the device format; each
// voice is a mixer channel playing that chunk, so overlapping voices share the samples.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/platform.h"

namespace {

constexpr int kDeviceRate = 44100;
constexpr int kDeviceChannels = 2;
constexpr int kChunkFrames = 1024;
// Enough for the music and a burst of overlapping effects; grown when all are busy.
constexpr int kInitialMixChannels = 64;
constexpr int kMaxMixChannels = 1024;

struct Sample {
  Mix_Chunk* chunk = nullptr;
  Uint8* pcm = nullptr;   // the converted samples; the chunk only points at them
};

struct AudioState {
  bool open = false;
  int rate = 0;
  Uint16 format = 0;
  int channels = 0;
  int nextSample = 1;
  int nextVoice = 1;
  std::map<int, Sample> samples;
  std::vector<int> channelVoice;              // the voice each mixer channel last started
  std::unordered_map<int, int> voiceChannel;  // voice -> mixer channel
};

AudioState& State() {
  static AudioState state;
  return state;
}

void ReleaseSample(Sample& sample) {
  // Freeing a chunk halts every channel that plays it.
  Mix_FreeChunk(sample.chunk);
  SDL_free(sample.pcm);
  sample = Sample{};
}

// The mixer channel a voice runs on while that channel still belongs to it, else -1.
int ChannelOf(int voice) {
  AudioState& audio = State();
  auto found = audio.voiceChannel.find(voice);
  if (found == audio.voiceChannel.end()) return -1;
  const int channel = found->second;
  if (channel >= static_cast<int>(audio.channelVoice.size()) || audio.channelVoice[channel] != voice) return -1;
  return channel;
}

int FreeMixChannel() {
  AudioState& audio = State();
  int channel = Mix_GroupAvailable(-1);
  if (channel >= 0) return channel;
  const int count = static_cast<int>(audio.channelVoice.size());
  if (count >= kMaxMixChannels) return -1;
  const int grown = std::min(count * 2, kMaxMixChannels);
  Mix_AllocateChannels(grown);
  audio.channelVoice.resize(static_cast<size_t>(Mix_AllocateChannels(-1)), 0);
  return Mix_GroupAvailable(-1);
}

bool OpenDevice() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  // No format changes allowed: the samples are converted for exactly this device format.
  if (Mix_OpenAudioDevice(kDeviceRate, AUDIO_S16SYS, kDeviceChannels, kChunkFrames, nullptr, 0) != 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  return true;
}

}  // namespace

namespace platform {

bool InitAudio() {
  AudioState& audio = State();
  if (audio.open) return true;
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");   // quit signals are the program's own
  if (!OpenDevice()) {
    // Departure: no sound device (no card, a remote session, no sound server) is not fatal:
    // the game plays on SDL's silent device, whose voices still play and end in real time.
    const std::string reason = SDL_GetError();
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    if (!OpenDevice()) return false;
    std::fprintf(stderr, "varnex: kein Tonger\xC3\xA4t, das Spiel l\xC3\xA4uft ohne Ton / no sound device, playing silently (%s)\n",
                 reason.c_str());
    std::fflush(stderr);
  }
  int rate = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&rate, &format, &channels);
  audio.rate = rate;
  audio.format = format;
  audio.channels = channels;
  audio.channelVoice.assign(static_cast<size_t>(Mix_AllocateChannels(kInitialMixChannels)), 0);
  audio.open = true;
  return true;
}

void ShutdownAudio() {
  AudioState& audio = State();
  if (!audio.open) return;
  Mix_HaltChannel(-1);
  for (auto& [id, sample] : audio.samples) ReleaseSample(sample);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  audio = AudioState{};
}

int CreateSample(const int16_t* pcm, size_t frames, int channels, int rate) {
  AudioState& audio = State();
  if (!audio.open || !pcm || frames == 0 || channels < 1 || channels > 8 || rate < 1) return 0;
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(channels), rate, audio.format,
                        static_cast<Uint8>(audio.channels), audio.rate) < 0) {
    return 0;
  }
  const size_t sourceBytes = frames * static_cast<size_t>(channels) * sizeof(int16_t);
  if (sourceBytes / sizeof(int16_t) / static_cast<size_t>(channels) != frames ||
      sourceBytes > static_cast<size_t>(INT_MAX) / static_cast<size_t>(cvt.len_mult)) {
    return 0;
  }
  auto* buffer = static_cast<Uint8*>(SDL_malloc(sourceBytes * static_cast<size_t>(cvt.len_mult)));
  if (!buffer) return 0;
  std::memcpy(buffer, pcm, sourceBytes);
  cvt.buf = buffer;
  cvt.len = static_cast<int>(sourceBytes);
  if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
    SDL_free(buffer);
    return 0;
  }
  const int convertedBytes = cvt.needed ? cvt.len_cvt : cvt.len;
  if (convertedBytes <= 0) {
    SDL_free(buffer);
    return 0;
  }
  if (auto* shrunk = static_cast<Uint8*>(SDL_realloc(buffer, static_cast<size_t>(convertedBytes)))) buffer = shrunk;
  Mix_Chunk* chunk = Mix_QuickLoad_RAW(buffer, static_cast<Uint32>(convertedBytes));
  if (!chunk) {
    SDL_free(buffer);
    return 0;
  }
  const int id = audio.nextSample++;
  audio.samples[id] = Sample{chunk, buffer};
  return id;
}

void FreeSample(int sample) {
  AudioState& audio = State();
  auto found = audio.samples.find(sample);
  if (found == audio.samples.end()) return;
  ReleaseSample(found->second);
  audio.samples.erase(found);
}

int PlayVoice(int sample, bool loop, int volume, uint8_t left, uint8_t right) {
  AudioState& audio = State();
  if (!audio.open) return 0;
  auto found = audio.samples.find(sample);
  if (found == audio.samples.end()) return 0;
  const int channel = FreeMixChannel();
  if (channel < 0) return 0;
  Mix_Volume(channel, volume);
  // The mixer drops a channel's panning when it finishes or is halted: set it on every start.
  Mix_SetPanning(channel, left, right);
  if (Mix_PlayChannel(channel, found->second.chunk, loop ? -1 : 0) < 0) return 0;
  const int voice = audio.nextVoice++;
  audio.voiceChannel.erase(audio.channelVoice[channel]);
  audio.channelVoice[channel] = voice;
  audio.voiceChannel[voice] = channel;
  return voice;
}

bool VoicePlaying(int voice) {
  const int channel = ChannelOf(voice);
  return channel >= 0 && Mix_Playing(channel) != 0;
}

void StopVoice(int voice) {
  const int channel = ChannelOf(voice);
  if (channel >= 0) Mix_HaltChannel(channel);
}

void SetVoiceVolume(int voice, int volume) {
  const int channel = ChannelOf(voice);
  if (channel >= 0 && Mix_Playing(channel)) Mix_Volume(channel, volume);
}

void SetVoicePan(int voice, uint8_t left, uint8_t right) {
  const int channel = ChannelOf(voice);
  if (channel >= 0 && Mix_Playing(channel)) Mix_SetPanning(channel, left, right);
}

}  // namespace platform
