#pragma once
// The Ogg Vorbis decoder (vorbisfile over memory callbacks).
struct SoundDecoder;
const SoundDecoder* OggSoundDecoder();
