#include "engine/sound/sound_stream.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/sound/ogg_decoder.h"
#include "engine/sound/sound_decoder.h"

namespace {

const std::string kData = std::string(VARNEX_SOURCE_DIR) + "/tests/engine/sound/data/";
const std::string kMusic = std::string(VARNEX_SOURCE_DIR) + "/data/Varnex Data/RT_Musik.ogg";

EncodedSound ReadEncoded(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EncodedSound sound;
  sound.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return sound;
}

// The reference: the sound decoded whole in one read, as loading does for a short sound,
// `extra` silent frames past the decoder's own length.
std::vector<int16_t> DecodeWhole(EncodedSound& sound, uint64_t extra = 0) {
  DecoderObject* object = OpenWithRegisteredDecoder(sound.bytes.data(), sound.bytes.size());
  if (!object) return {};
  const SoundDecoder& decoder = *object->descriptor;
  sound.channels = decoder.channels(object);
  sound.rate = decoder.rate(object);
  sound.frames = decoder.frames(object) + extra;
  std::vector<int16_t> pcm(sound.frames * static_cast<size_t>(sound.channels), 0);
  decoder.read(object, pcm.data(), pcm.size() * 2, 0, 0);
  decoder.close(object);
  return pcm;
}

// `rounds` times through the sound in reads of `piece` frames.
std::vector<int16_t> ReadInPieces(const EncodedSound& sound, bool loop, size_t piece, uint64_t totalFrames) {
  std::unique_ptr<SoundReader, void (*)(SoundReader*)> reader(OpenSoundReader(sound, loop), CloseSoundReader);
  std::vector<int16_t> out;
  if (!reader) return out;
  std::vector<int16_t> buffer(piece * static_cast<size_t>(sound.channels));
  while (out.size() < totalFrames * static_cast<size_t>(sound.channels)) {
    const size_t got = ReadSoundFrames(reader.get(), buffer.data(), piece);
    out.insert(out.end(), buffer.begin(), buffer.begin() + static_cast<ptrdiff_t>(got * static_cast<size_t>(sound.channels)));
    if (got < piece) break;
  }
  return out;
}

class SoundStreamTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetSoundDecoders();
    RegisterSoundDecoder(OggSoundDecoder());
  }
};

// The looped stream's frames across every loop point are the whole decode's, end then start,
// whatever the size of the reads; the music in the device's piece size, a short tone in odd
// pieces and with silence past the decoder's end (as the whole decode leaves it).
TEST_F(SoundStreamTest, ALoopedStreamIsTheWholeDecodeAgainAndAgainWithoutAGap) {
  struct Case {
    std::string file;
    size_t piece;
    uint64_t extra;
    int rounds;
  };
  const Case cases[] = {
      {kMusic, 1024, 0, 2},
      {kData + "tone.ogg", 777, 0, 5},
      {kData + "tone.ogg", 1, 0, 2},
      {kData + "tone.ogg", 4096, 1000, 3},
  };
  for (const Case& c : cases) {
    EncodedSound sound = ReadEncoded(c.file);
    const std::vector<int16_t> whole = DecodeWhole(sound, c.extra);
    ASSERT_FALSE(whole.empty()) << c.file;
    const uint64_t total = sound.frames * static_cast<uint64_t>(c.rounds) + 3;
    const std::vector<int16_t> streamed = ReadInPieces(sound, true, c.piece, total);
    ASSERT_GE(streamed.size(), total * static_cast<size_t>(sound.channels)) << c.file;
    for (size_t i = 0; i < total * static_cast<size_t>(sound.channels); ++i) {
      ASSERT_EQ(streamed[i], whole[i % whole.size()]) << c.file << " piece " << c.piece << " sample " << i;
    }
  }
}

TEST_F(SoundStreamTest, AStreamThatDoesNotLoopEndsAtItsLength) {
  EncodedSound sound = ReadEncoded(kData + "tone.ogg");
  const std::vector<int16_t> whole = DecodeWhole(sound, 500);
  const std::vector<int16_t> streamed = ReadInPieces(sound, false, 1000, sound.frames * 3);
  EXPECT_EQ(streamed, whole);
}

TEST_F(SoundStreamTest, DataNoDecoderTakesGivesNoReader) {
  EncodedSound sound;
  sound.bytes = "not a sound at all";
  sound.frames = 100;
  sound.channels = 2;
  sound.rate = 44100;
  EXPECT_EQ(OpenSoundReader(sound, true), nullptr);
  EncodedSound empty = ReadEncoded(kData + "tone.ogg");
  DecodeWhole(empty);
  empty.frames = 0;
  EXPECT_EQ(OpenSoundReader(empty, true), nullptr);
}

}  // namespace
