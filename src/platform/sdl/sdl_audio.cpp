// Sound over SDL2_mixer: one chunk per sample, converted once to the device format; each
// voice is a mixer channel playing that chunk, so overlapping voices share the samples.
// A streamed sample's voice is a channel playing a looping silent chunk whose first effect
// overwrites each piece with the reader's next frames, so the mixer's volume, panning and
// channel bookkeeping treat it as any other chunk (as SDL_mixer's music stream, decoded in the
// device's callback, but on a channel of its own).
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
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
constexpr int kDeviceFrameBytes = kDeviceChannels * static_cast<int>(sizeof(int16_t));
// Frames a streamed voice reads at a time when its sound needs converting.
constexpr size_t kReadFrames = 1024;

struct Sample {
  Mix_Chunk* chunk = nullptr;
  Uint8* pcm = nullptr;   // the converted samples; the chunk only points at them
  // A streamed sample instead: its sound, read through the reader, in its own format.
  platform::SampleReader reader{};
  const void* sound = nullptr;
  int channels = 0;
  int rate = 0;
};

// One voice of a streamed sample, made on the game thread; while its channel plays, only the
// device's callback touches it (under the device's lock, which the game thread's mixer calls
// take too).
struct StreamVoice {
  int sample = 0;
  platform::SampleReader reader{};
  void* cursor = nullptr;
  SDL_AudioStream* convert = nullptr;   // only when the sound is not in the device's format
  std::vector<int16_t> decoded;         // the converter's input
  int channels = 0;
  bool drained = false;                 // the reader gave its last frame (a sound that ends)
  std::atomic<bool> ended{false};       // ... and the device has played it

  StreamVoice() = default;
  StreamVoice(const StreamVoice&) = delete;
  StreamVoice& operator=(const StreamVoice&) = delete;
  ~StreamVoice() {
    if (cursor) reader.close(cursor);
    if (convert) SDL_FreeAudioStream(convert);
  }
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
  // The streamed voice each channel plays (null for a chunk's); replaced only while the
  // channel is halted, so the callback never sees it go.
  std::vector<std::unique_ptr<StreamVoice>> channelStream;
  Mix_Chunk* silence = nullptr;               // what a streamed voice's channel plays
  Uint8* silencePcm = nullptr;
  std::unordered_map<int, int> voiceChannel;  // voice -> mixer channel
};

AudioState& State() {
  static AudioState state;
  return state;
}

void ReleaseSample(Sample& sample) {
  // Freeing a chunk halts every channel that plays it.
  if (sample.chunk) Mix_FreeChunk(sample.chunk);
  SDL_free(sample.pcm);
  sample = Sample{};
}

void FillFromReader(int channel, void* stream, int length, void* voicePointer);

// Halts a channel and forgets its streamed voice, closing the reader.
void HaltChannel(int channel) {
  Mix_HaltChannel(channel);
  AudioState& audio = State();
  if (channel >= static_cast<int>(audio.channelStream.size()) || !audio.channelStream[channel]) return;
  // A halt drops the effects only of a channel that was playing.
  Mix_UnregisterEffect(channel, FillFromReader);
  audio.channelStream[channel].reset();
}

// Halts the channels of streamed voices matching `which`.
template <typename Which>
void HaltStreamedChannels(Which which) {
  AudioState& audio = State();
  for (size_t channel = 0; channel < audio.channelStream.size(); ++channel) {
    const StreamVoice* voice = audio.channelStream[channel].get();
    if (voice && which(*voice)) HaltChannel(static_cast<int>(channel));
  }
}

// Fills `bytes` of device-format PCM from the reader; answers how many it filled.
size_t FillStraight(StreamVoice& voice, Uint8* out, size_t bytes) {
  const size_t frames = bytes / kDeviceFrameBytes;
  if (voice.drained || frames == 0) return 0;
  const size_t got = voice.reader.read(voice.cursor, reinterpret_cast<int16_t*>(out), frames);
  if (got < frames) voice.drained = true;
  return got * kDeviceFrameBytes;
}

size_t FillConverted(StreamVoice& voice, Uint8* out, size_t bytes) {
  while (!voice.drained && SDL_AudioStreamAvailable(voice.convert) < static_cast<int>(bytes)) {
    const size_t got = voice.reader.read(voice.cursor, voice.decoded.data(), kReadFrames);
    const int gotBytes = static_cast<int>(got * static_cast<size_t>(voice.channels) * sizeof(int16_t));
    const bool put = got == 0 || SDL_AudioStreamPut(voice.convert, voice.decoded.data(), gotBytes) == 0;
    if (got < kReadFrames || !put) {
      voice.drained = true;
      SDL_AudioStreamFlush(voice.convert);
    }
  }
  const int taken = SDL_AudioStreamGet(voice.convert, out, static_cast<int>(bytes));
  return taken > 0 ? static_cast<size_t>(taken) : 0;
}

// The mixer effect a streamed voice's channel runs first: the silent piece becomes the sound's
// next frames, before the panning effect and the channel's volume apply.
void FillFromReader(int /*channel*/, void* stream, int length, void* voicePointer) {
  auto& voice = *static_cast<StreamVoice*>(voicePointer);
  auto* out = static_cast<Uint8*>(stream);
  const auto bytes = static_cast<size_t>(length);
  const size_t filled = voice.convert ? FillConverted(voice, out, bytes) : FillStraight(voice, out, bytes);
  if (filled < bytes) {
    std::memset(out + filled, 0, bytes - filled);
    if (voice.drained) voice.ended = true;
  }
}

// A reader for a voice of the sample, in the device's format or through a converter to it.
std::unique_ptr<StreamVoice> OpenStreamVoice(int id, const Sample& sample, bool loop) {
  AudioState& audio = State();
  auto voice = std::make_unique<StreamVoice>();
  voice->sample = id;
  voice->reader = sample.reader;
  voice->channels = sample.channels;
  voice->cursor = sample.reader.open(sample.sound, loop);
  if (!voice->cursor) return nullptr;
  if (sample.channels != audio.channels || sample.rate != audio.rate || audio.format != AUDIO_S16SYS) {
    voice->convert = SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(sample.channels), sample.rate,
                                        audio.format, static_cast<Uint8>(audio.channels), audio.rate);
    if (!voice->convert) return nullptr;
    voice->decoded.resize(kReadFrames * static_cast<size_t>(sample.channels));
  }
  return voice;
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
  // A streamed voice that has played its end still holds its channel until now.
  HaltStreamedChannels([](const StreamVoice& voice) { return voice.ended.load(); });
  int channel = Mix_GroupAvailable(-1);
  if (channel >= 0) return channel;
  const int count = static_cast<int>(audio.channelVoice.size());
  if (count >= kMaxMixChannels) return -1;
  const int grown = std::min(count * 2, kMaxMixChannels);
  Mix_AllocateChannels(grown);
  audio.channelVoice.resize(static_cast<size_t>(Mix_AllocateChannels(-1)), 0);
  audio.channelStream.resize(audio.channelVoice.size());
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
  audio.channelStream.resize(audio.channelVoice.size());
  // One device buffer of silence, played looping by every streamed voice.
  const auto silenceBytes = static_cast<Uint32>(kChunkFrames * SDL_AUDIO_BITSIZE(format) / 8 * channels);
  audio.silencePcm = static_cast<Uint8*>(SDL_calloc(1, silenceBytes));
  audio.silence = audio.silencePcm ? Mix_QuickLoad_RAW(audio.silencePcm, silenceBytes) : nullptr;
  audio.open = true;
  return true;
}

void ShutdownAudio() {
  AudioState& audio = State();
  if (!audio.open) return;
  Mix_HaltChannel(-1);
  audio.channelStream.clear();
  for (auto& [id, sample] : audio.samples) ReleaseSample(sample);
  if (audio.silence) Mix_FreeChunk(audio.silence);
  SDL_free(audio.silencePcm);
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

int CreateStreamedSample(const SampleReader& reader, const void* sound, size_t frames, int channels, int rate) {
  AudioState& audio = State();
  if (!audio.open || !audio.silence || !reader.open || !reader.read || !reader.close || !sound || frames == 0 ||
      channels < 1 || channels > 8 || rate < 1) {
    return 0;
  }
  const int id = audio.nextSample++;
  Sample& sample = audio.samples[id];
  sample.reader = reader;
  sample.sound = sound;
  sample.channels = channels;
  sample.rate = rate;
  return id;
}

void FreeSample(int sample) {
  AudioState& audio = State();
  auto found = audio.samples.find(sample);
  if (found == audio.samples.end()) return;
  HaltStreamedChannels([sample](const StreamVoice& voice) { return voice.sample == sample; });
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
  const Sample& played = found->second;
  Mix_Chunk* chunk = played.chunk;
  if (audio.channelStream[static_cast<size_t>(channel)]) HaltChannel(channel);
  std::unique_ptr<StreamVoice>& stream = audio.channelStream[static_cast<size_t>(channel)];
  if (!chunk) {
    stream = OpenStreamVoice(found->first, played, loop);
    // The filling effect first, so that the panning set below works on the sound's frames.
    if (!stream || !Mix_RegisterEffect(channel, FillFromReader, nullptr, stream.get())) {
      stream.reset();
      return 0;
    }
    chunk = audio.silence;
    loop = true;   // the silence loops; the reader says when the sound ends
  }
  Mix_Volume(channel, volume);
  // The mixer drops a channel's effects (its panning too) when it finishes or is halted: set
  // them on every start.
  Mix_SetPanning(channel, left, right);
  if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
    HaltChannel(channel);
    return 0;
  }
  const int voice = audio.nextVoice++;
  audio.voiceChannel.erase(audio.channelVoice[channel]);
  audio.channelVoice[channel] = voice;
  audio.voiceChannel[voice] = channel;
  return voice;
}

bool VoicePlaying(int voice) {
  const int channel = ChannelOf(voice);
  if (channel < 0 || Mix_Playing(channel) == 0) return false;
  const StreamVoice* stream = State().channelStream[static_cast<size_t>(channel)].get();
  return !stream || !stream->ended;
}

void StopVoice(int voice) {
  const int channel = ChannelOf(voice);
  if (channel >= 0) HaltChannel(channel);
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
