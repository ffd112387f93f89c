/*
 * Checks how sounds are loaded: WAVE bytes built chunk by chunk with Riff, Ogg fixtures read from
 * disk, files, loads begun and finished later, and numbered slots. Each test starts from a reset
 * headless platform with the Ogg decoder registered, and frees every sound afterwards. Lengths are
 * measured, not read: PlayedMilliseconds starts a sound at tick 0 and searches the virtual clock
 * for the first tick with no voice playing. A loader that refuses data answers 0, one given slot
 * -1 answers a handle, and one given a numbered slot answers 1.
 */
#include "engine/sound/sound_loading.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "engine/sound/ogg_decoder.h"
#include "engine/sound/sound.h"
#include "engine/sound/sound_decoder.h"

namespace {

const std::string kData = std::string(VARNEX_SOURCE_DIR) + "/tests/engine/sound/data/";

// A file that cannot be opened gives an empty vector rather than an error, which callers check
// with ASSERT_FALSE(empty).
std::vector<uint8_t> ReadFixture(const std::string& name) {
  std::ifstream in(kData + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Builds RIFF data chunk by chunk.
struct Riff {
  // The whole image, little-endian; the constructor writes 0 as the outer RIFF size and nothing
  // patches it, so every case here carries a zero outer size.
  std::vector<uint8_t> bytes;
  // The header is 12 bytes, so the first chunk begins at byte 12.
  Riff() { Append("RIFF"), Put32(0), Append("WAVE"); }
  void Append(const char* text) { bytes.insert(bytes.end(), text, text + 4); }
  void Put16(uint32_t v) { for (int i = 0; i < 2; ++i) bytes.push_back(uint8_t(v >> (8 * i))); }
  // Low byte first; Put16 takes a uint32_t but writes only its low two bytes.
  void Put32(uint32_t v) { for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(v >> (8 * i))); }
  // Writes a 16-byte PCM fmt body plus `extra` zero bytes, with the size field counting them; byte
  // rate and block align are derived, e.g. 2 channels of 16 bits at 1000 Hz give 4000 and 4.
  Riff& Format(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, uint32_t extra = 0) {
    Append("fmt ");
    Put32(16 + extra);
    Put16(tag), Put16(channels), Put32(rate), Put32(rate * channels * bits / 8);
    Put16(uint16_t(channels * bits / 8)), Put16(bits);
    bytes.insert(bytes.end(), extra, 0);
    return *this;
  }
  // The stated and actual sizes are separate so a case can lie about a chunk's length; the body is
  // filled with 0x11.
  Riff& Chunk(const char* id, uint32_t statedSize, size_t actualSize) {
    Append(id);
    Put32(statedSize);
    bytes.insert(bytes.end(), actualSize, 0x11);
    return *this;
  }
};

class SoundLoadingTest : public testing::Test {
 protected:
  void SetUp() override {
    headless::Reset();
    headless::SetTickCount(0);
    ASSERT_NE(InitSound(), 0);
    RegisterOggDecoder();
  }
  void TearDown() override {
    FreeAllSounds();
    headless::Reset();
  }
  // The length in milliseconds a loaded sound plays for, measured on the virtual clock.
  static uint32_t PlayedMilliseconds(intptr_t sound) {
    // With the clock at 0 when play starts, every tick afterwards equals the milliseconds played.
    headless::SetTickCount(0);
    if (PlaySoundObject(sound, 0) != 1) return 0;
    // The invariant holds from start to end, so `high` ends on the first silent millisecond: a 200
    // ms sound plays at 199 and is silent at 200, giving 200.
    uint32_t low = 0, high = 1u << 24;   // playing at low, silent at high
    while (high - low > 1) {
      const uint32_t middle = low + (high - low) / 2;
      headless::SetTickCount(middle);
      (headless::VoicesPlaying() > 0 ? low : high) = middle;
    }
    // Stopped so the voice does not carry into the next case's count.
    StopSoundObject(sound, 0);
    return high;
  }
};

TEST_F(SoundLoadingTest, WaveChunksAreWalkedByTheirStatedSizePlusEight) {
  struct Case {
    const char* name;
    Riff riff;
    uint32_t milliseconds;
  };
  std::vector<Case> cases;
  // 400 bytes of mono 16-bit are 200 frames, at 1000 Hz 200 ms.
  cases.push_back({"plain 16-bit", Riff().Format(1, 1, 1000, 16).Chunk("data", 400, 400), 200});
  // 800 bytes of stereo 16-bit are also 200 frames, since each frame takes 4 bytes.
  cases.push_back({"LIST between fmt and data",
                   Riff().Format(1, 2, 1000, 16).Chunk("LIST", 26, 26).Chunk("data", 800, 800), 200});
  // An odd size is not padded to an even one.
  cases.push_back({"odd fact chunk", Riff().Format(1, 1, 1000, 8).Chunk("fact", 3, 3).Chunk("data", 300, 300), 300});
  // The fmt chunk states 18 bytes; 100 bytes of 16-bit mono are 50 frames.
  cases.push_back({"longer fmt chunk", Riff().Format(1, 1, 1000, 16, 2).Chunk("data", 100, 100), 50});
  // A stated size beyond the end is cut to the bytes that are there.
  cases.push_back({"data size beyond the end", Riff().Format(1, 1, 1000, 16).Chunk("data", 100000, 600), 300});
  // The fact case gives 300 because 8-bit mono is one byte a frame; the oversized case keeps the
  // 600 bytes present, 300 frames.
  for (const Case& c : cases) {
    const intptr_t sound = SoundFromMemory(-1, c.riff.bytes.data(), c.riff.bytes.size());
    ASSERT_NE(sound, 0) << c.name;
    EXPECT_EQ(PlayedMilliseconds(sound), c.milliseconds) << c.name;
  }
}

TEST_F(SoundLoadingTest, BadWaveDataIsRefused) {
  std::vector<std::pair<const char*, Riff>> cases;
  cases.push_back({"no data chunk", Riff().Format(1, 1, 1000, 16).Chunk("LIST", 8, 8)});
  // LIST states 9 bytes but holds 8, so the walk lands one byte inside the next chunk's id and
  // never reads "data".
  cases.push_back({"data skipped by a wrong size", Riff().Format(1, 1, 1000, 16).Chunk("LIST", 9, 8).Chunk("data", 4, 4)});
  cases.push_back({"float samples", Riff().Format(3, 1, 1000, 32).Chunk("data", 400, 400)});
  cases.push_back({"no channels", Riff().Format(1, 0, 1000, 16).Chunk("data", 400, 400)});
  cases.push_back({"rate 0", Riff().Format(1, 1, 0, 16).Chunk("data", 400, 400)});
  cases.push_back({"empty data", Riff().Format(1, 1, 1000, 16).Chunk("data", 0, 0)});
  Riff truncated = Riff().Format(1, 1, 1000, 16);
  // 30 bytes keep the 12-byte header and the 8-byte chunk header, leaving 10 of the 16 fmt bytes.
  truncated.bytes.resize(30);
  cases.push_back({"cut inside fmt", truncated});
  for (auto& [name, riff] : cases) {
    // Refused both with slot -1 and with numbered slot 4.
    EXPECT_EQ(SoundFromMemory(-1, riff.bytes.data(), riff.bytes.size()), 0) << name;
    EXPECT_EQ(SoundFromMemory(4, riff.bytes.data(), riff.bytes.size()), 0) << name;
  }
}

// Accepts anything and counts what it was offered.
int gSpyOffers = 0;
// Returning nullptr declines the data, so none of the spy's other entries is ever called.
DecoderObject* SpyOpen(void*, const void*, size_t, int) {
  ++gSpyOffers;
  return nullptr;
}

TEST_F(SoundLoadingTest, RiffWithoutFmtAtByte12FailsWithoutTryingTheDecoders) {
  const SoundDecoder spy{SpyOpen, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  ASSERT_TRUE(RegisterSoundDecoder(&spy));
  // Counted from here, so only offers made by the loads below count.
  gSpyOffers = 0;
  Riff riff;
  // The LIST chunk takes byte 12, pushing fmt behind it.
  riff.Chunk("LIST", 4, 4).Format(1, 1, 1000, 16).Chunk("data", 100, 100);
  EXPECT_EQ(SoundFromMemory(-1, riff.bytes.data(), riff.bytes.size()), 0);
  EXPECT_EQ(gSpyOffers, 0);
  const uint8_t other[] = "not a sound at all";
  EXPECT_EQ(SoundFromMemory(-1, other, sizeof other), 0);
  // Bytes that are not RIFF go to the registered decoders, and the spy sees exactly one offer.
  EXPECT_EQ(gSpyOffers, 1);
  // The spy is a local, so it must leave the registry before the test returns; the Ogg decoder is
  // put back.
  ResetSoundDecoders();
  RegisterSoundDecoder(OggSoundDecoder());
}

TEST_F(SoundLoadingTest, OggVorbisDecodesWhole) {
  const std::vector<uint8_t> ogg = ReadFixture("tone.ogg");
  ASSERT_FALSE(ogg.empty());
  const intptr_t sound = SoundFromMemory(-1, ogg.data(), ogg.size());
  ASSERT_NE(sound, 0);
  const uint32_t ms = PlayedMilliseconds(sound);   // a quarter second
  EXPECT_GE(ms, 249u);
  EXPECT_LE(ms, 251u);
}

TEST_F(SoundLoadingTest, DecodedSoundIsCutAt64MillionBytes) {
  // 4,000,100 frames of 8 channels: 64,001,600 bytes decoded, 4,000,000 frames kept.
  const std::vector<uint8_t> ogg = ReadFixture("cap8.ogg");
  const intptr_t sound = SoundFromMemory(-1, ogg.data(), ogg.size());
  ASSERT_NE(sound, 0);
  EXPECT_EQ(PlayedMilliseconds(sound), 90703u);   // ceil(4,000,000 / 44.1)
}

TEST_F(SoundLoadingTest, DamagedOggIsRefusedWithoutACrash) {
  const std::vector<uint8_t> ogg = ReadFixture("tone.ogg");
  std::vector<std::vector<uint8_t>> cases = {
      std::vector<uint8_t>(ogg.begin(), ogg.begin() + 200),     // cut inside the headers
      std::vector<uint8_t>(ogg.begin(), ogg.begin() + 58),
      {'O', 'g', 'g', 'S'},
      {},
  };
  // A fixed seed makes the noise cases the same on every run.
  std::mt19937 random(7);
  for (int i = 0; i < 20; ++i) {
    std::vector<uint8_t> noise(1 + random() % 5000);
    for (uint8_t& byte : noise) byte = uint8_t(random());
    cases.push_back(noise);
  }
  for (size_t i = 0; i < cases.size(); ++i) {
    const uint8_t empty = 0;
    // The empty case passes a pointer to a local byte, so a size of 0 is tried apart from a null
    // pointer, which is tried with a size of 100 below.
    const uint8_t* data = cases[i].empty() ? &empty : cases[i].data();
    EXPECT_EQ(SoundFromMemory(-1, data, cases[i].size()), 0) << i;
  }
  EXPECT_EQ(SoundFromMemory(-1, nullptr, 100), 0);
  // Intact headers but the one audio page damaged or cut: nothing to play.
  std::vector<uint8_t> damaged = ogg;
  // XORs the 100 bytes that lie between 300 and 200 bytes before the end.
  for (size_t i = ogg.size() - 300; i < ogg.size() - 200; ++i) damaged[i] ^= 0x5A;
  EXPECT_EQ(SoundFromMemory(-1, damaged.data(), damaged.size()), 0);
  std::vector<uint8_t> cut(ogg.begin(), ogg.end() - 100);
  EXPECT_EQ(SoundFromMemory(-1, cut.data(), cut.size()), 0);
}

TEST_F(SoundLoadingTest, NumberedSlotsAreReplacedOnlyBySuccessfulLoads) {
  // 2000 bytes of 16-bit mono are 1000 frames, one second.
  Riff riff = Riff().Format(1, 1, 1000, 16).Chunk("data", 2000, 2000);
  ASSERT_EQ(SoundFromMemory(5, riff.bytes.data(), riff.bytes.size()), 1);
  // Looping, so the voice is still playing when the later checks count voices.
  ASSERT_EQ(PlaySoundObject(5, kSoundLoop), 1);
  // A failed load leaves the sound alone.
  const uint8_t junk[] = "RIFFjunk";
  // sizeof counts the terminating NUL, so 9 bytes are offered.
  EXPECT_EQ(SoundFromMemory(5, junk, sizeof junk), 0);
  EXPECT_EQ(headless::VoicesPlaying(), 1);
  // A successful one frees it first.
  ASSERT_EQ(SoundFromMemory(5, riff.bytes.data(), riff.bytes.size()), 1);
  EXPECT_EQ(headless::VoicesPlaying(), 0);
  EXPECT_EQ(PlaySoundObject(5, 0), 1);
  // Numbers beyond the first 64 grow the table.
  EXPECT_EQ(SoundFromMemory(200, riff.bytes.data(), riff.bytes.size()), 1);
  EXPECT_EQ(PlaySoundObject(200, 0), 1);
}

TEST_F(SoundLoadingTest, FilesLoadLikeMemory) {
  EXPECT_NE(LoadSoundFile(-1, kData + "tone.ogg"), 0);
  EXPECT_EQ(LoadSoundFile(-1, kData + "missing.ogg"), 0);
  // A directory path is refused.
  EXPECT_EQ(LoadSoundFile(2, kData), 0);   // a folder
}

TEST_F(SoundLoadingTest, ALoadBegunAndFinishedLaterGivesTheWholeSound) {
  PendingSound tone = BeginLoadingSoundFile(kData + "tone.ogg");
  PendingSound missing = BeginLoadingSoundFile(kData + "missing.ogg");
  PendingSound folder = BeginLoadingSoundFile(kData);
  // The same file begun a second time is a separate pending load, finished into a slot below.
  PendingSound numbered = BeginLoadingSoundFile(kData + "tone.ogg");
  const intptr_t sound = FinishLoadingSound(-1, tone);
  ASSERT_NE(sound, 0);
  const uint32_t ms = PlayedMilliseconds(sound);   // a quarter second, as loaded whole
  EXPECT_GE(ms, 249u);
  EXPECT_LE(ms, 251u);
  EXPECT_EQ(FinishLoadingSound(-1, missing), 0);
  EXPECT_EQ(FinishLoadingSound(-1, folder), 0);
  EXPECT_EQ(FinishLoadingSound(-1, tone), 0) << "a load finishes once";
  // A default-constructed PendingSound, never begun.
  PendingSound never;
  EXPECT_EQ(FinishLoadingSound(-1, never), 0);
  // A numbered slot answers 1, as SoundFromMemory does.
  EXPECT_EQ(FinishLoadingSound(7, numbered), 1);
  EXPECT_EQ(PlaySoundObject(7, 0), 1);
}

TEST(SoundLoadingWithoutDevice, NothingLoadsBeforeInitSound) {
  headless::Reset();
  // Frees whatever an earlier test left, so no device is open when the load is tried.
  FreeAllSounds();
  const Riff riff = Riff().Format(1, 1, 1000, 16).Chunk("data", 200, 200);
  EXPECT_EQ(SoundFromMemory(-1, riff.bytes.data(), riff.bytes.size()), 0);
}

}  // namespace
