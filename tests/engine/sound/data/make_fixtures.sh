#!/bin/sh
# Regenerates the Ogg Vorbis fixtures of the sound tests (needs sox and vorbis-tools).
set -e
cd "$(dirname "$0")"
# A quarter second of two tones, 22,050 Hz stereo.
sox -n -r 22050 -c 2 -b 16 -e signed /tmp/tone.wav synth 0.25 sine 440 sine 660 vol 0.5
oggenc -Q -q 0 -o tone.ogg /tmp/tone.wav
# Silence whose decoded PCM (4,000,100 frames x 8 channels x 2 bytes) is just over the
# 64,000,000-byte cap, yet tiny when encoded.
head -c $((4000100 * 16)) /dev/zero |
  oggenc -Q --raw --raw-chan=8 --raw-rate=44100 -q -1 -o cap8.ogg -
