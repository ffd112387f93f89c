// The replay format: what the writer writes the reader gives back, and damaged bytes give a
// clear error instead of a crash or a reading from beyond the end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/replay/replay_file.h"

namespace {

using replay::Kind;

// A small recording with every kind of reading, finished or cut before its end.
std::string SampleRecording(bool finished = true) {
  replay::Header header;
  header.programVersion = "1.2.3";
  header.start = {{"random", std::string(138, '\x5a')}, {"file:Varnex Data\\Save.dat", "save bytes"}};
  replay::ReplayWriter writer(header);
  std::string bytes = writer.TakeBytes();
  writer.Tick(1000);
  writer.Tick(1017);
  writer.Tick(900);   // the clock wraps: a change mod 2^32
  const uint8_t keys[] = {1, 57};
  writer.Keys(keys, 2);
  writer.Flag(replay::FlagKind::KeyboardRead, false);
  writer.Mouse({{platform::MouseEvent::Motion, -300, 7, 0, 0},
                {platform::MouseEvent::ButtonDown, 0, 0, 1, 0},
                {platform::MouseEvent::Wheel, 0, 0, 0, -2}});
  writer.KeyText("\xe4");
  writer.Flag(replay::FlagKind::Focus, true);
  writer.Flag(replay::FlagKind::Quit, false);
  writer.Pump();
  writer.Checksum(0xDEADBEEF);
  bytes += writer.TakeBytes();   // taken in two pieces: the pieces join to the whole file
  if (finished) writer.End("{\"score\":5}");
  return bytes + writer.TakeBytes();
}

TEST(ReplayFile, ReadsBackWhatWasWritten) {
  const std::string bytes = SampleRecording();
  replay::ReplayReader reader;
  ASSERT_TRUE(reader.Open(bytes)) << reader.error();
  EXPECT_EQ(reader.header().programVersion, "1.2.3");
  ASSERT_NE(reader.header().Find("file:Varnex Data\\Save.dat"), nullptr);
  EXPECT_EQ(reader.header().Find("file:Varnex Data\\Save.dat")->bytes, "save bytes");

  std::vector<replay::Reading> readings;
  replay::Reading reading;
  while (reader.Next(&reading)) readings.push_back(reading);
  ASSERT_TRUE(reader.error().empty()) << reader.error();
  ASSERT_EQ(readings.size(), 12u);
  EXPECT_EQ(readings[0].tick, 1000u);
  EXPECT_EQ(readings[1].tick, 1017u);
  EXPECT_EQ(readings[2].tick, 900u);
  EXPECT_EQ(readings[3].changedKeys, (std::vector<uint8_t>{1, 57}));
  EXPECT_EQ(readings[4].flag, replay::FlagKind::KeyboardRead);
  EXPECT_FALSE(readings[4].value);
  ASSERT_EQ(readings[5].mouse.size(), 3u);
  EXPECT_EQ(readings[5].mouse[0].dx, -300);
  EXPECT_EQ(readings[5].mouse[1].button, 1);
  EXPECT_EQ(readings[5].mouse[2].wheel, -2);
  EXPECT_EQ(readings[6].text, "\xe4");
  EXPECT_TRUE(readings[7].value);
  EXPECT_EQ(readings[9].kind, Kind::Pump);
  EXPECT_EQ(readings[10].checksum, 0xDEADBEEFu);
  EXPECT_EQ(readings[11].text, "{\"score\":5}");
  EXPECT_TRUE(reader.Finished());
}

TEST(ReplayFile, AnUnfinishedRecordingReadsAsFarAsItGoes) {
  uint64_t frames = 0;
  bool finished = true;
  EXPECT_EQ(replay::CheckReplay(SampleRecording(false), &frames, &finished), "");
  EXPECT_EQ(frames, 1u);
  EXPECT_FALSE(finished);
}

TEST(ReplayFile, DamagedBytesGiveAnError) {
  const std::string good = SampleRecording();
  std::string wrongVersion = good;
  wrongVersion[4] = 9;
  std::string hugeEntries = std::string("VXRP\x01", 5) + "\x01" "a" "\xff\xff\xff\xff\x0f";
  std::string hugeVersion = std::string("VXRP\x01", 5) + "\xff\xff\xff\xff\x0f";
  std::string hugeMouse = SampleRecording(false);
  hugeMouse += static_cast<char>(static_cast<int>(Kind::Mouse) << 5 | 31);
  hugeMouse += "\xff\xff\x03";
  std::string trailing = good + "x";
  struct Case {
    const char* what;
    std::string bytes;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"empty", "", "not a Varnex replay"},
      {"other file", "PNG\x89 and more", "not a Varnex replay"},
      {"wrong version", wrongVersion, "format 9"},
      {"huge entry count", hugeEntries, "start entries, more than"},
      {"huge text length", hugeVersion, "bytes, more than"},
      {"huge mouse count", hugeMouse, "mouse events, more than"},
      {"bytes after the end", trailing, "after the end"},
  };
  for (const Case& c : cases) {
    EXPECT_NE(replay::CheckReplay(c.bytes).find(c.expected), std::string::npos)
        << c.what << ": " << replay::CheckReplay(c.bytes);
  }
}

// Pad reads: the first read and every change carry the whole state, an unchanged read is one
// byte; format 1 files (made before the pad) still read, and a pad reading in one is damage.
TEST(ReplayFile, PadReadingsComeBackAndFormatOneStaysReadable) {
  replay::ReplayWriter writer(replay::Header{"1.0", {}});
  platform::PadState pad;
  pad.connected = true;
  pad.buttons = 1u << platform::kPadA | 1u << platform::kPadRight;
  pad.axes[platform::kPadLeftX] = -32768;
  pad.axes[platform::kPadRightTrigger] = 32767;
  writer.Pad(pad, true);
  const uint64_t before = writer.TotalBytes();
  writer.Pad(pad, false);
  EXPECT_EQ(writer.TotalBytes(), before + 1);
  writer.Pad(platform::PadState{}, true);
  writer.End("{}");
  const std::string bytes = writer.TakeBytes();

  replay::ReplayReader reader;
  ASSERT_TRUE(reader.Open(bytes)) << reader.error();
  EXPECT_EQ(reader.version(), replay::kFormatVersion);
  std::vector<replay::Reading> readings;
  replay::Reading reading;
  while (reader.Next(&reading)) readings.push_back(reading);
  ASSERT_TRUE(reader.error().empty()) << reader.error();
  ASSERT_EQ(readings.size(), 4u);
  EXPECT_EQ(readings[0].flag, replay::FlagKind::Pad);
  EXPECT_TRUE(readings[0].value);
  EXPECT_TRUE(readings[0].pad == pad);
  EXPECT_FALSE(readings[1].value);
  EXPECT_TRUE(readings[2].value);
  EXPECT_TRUE(readings[2].pad == platform::PadState{});

  // A format 1 file: version byte 1, a focus flag, a frame; and the same with a pad flag.
  const std::string oldFile = std::string("VXRP\x01\x03" "0.9\x00", 10) +
                              static_cast<char>(static_cast<int>(Kind::Flag) << 5 | 1) +
                              static_cast<char>(static_cast<int>(Kind::Pump) << 5);
  uint64_t frames = 0;
  EXPECT_EQ(replay::CheckReplay(oldFile, &frames), "");
  EXPECT_EQ(frames, 1u);
  ASSERT_TRUE(reader.Open(oldFile));
  EXPECT_EQ(reader.version(), 1);
  std::string oldWithPad = oldFile;
  oldWithPad[10] = static_cast<char>(static_cast<int>(Kind::Flag) << 5 | 3 << 1);
  EXPECT_NE(replay::CheckReplay(oldWithPad).find("unknown flag 3"), std::string::npos)
      << replay::CheckReplay(oldWithPad);

  // Damaged pad states are refused, not read beyond their bounds.
  std::string badAxis = bytes;
  badAxis[11] = '\x02';   // the connected byte of the first pad reading (after 10 header bytes and the tag)
  EXPECT_NE(replay::CheckReplay(badAxis), "");
}

// A lost display is a reading from format 3 on; in a file of an older format it is damage.
TEST(ReplayFile, TheLostDisplayReadsFromFormatThreeOn) {
  replay::ReplayWriter writer(replay::Header{"1.0", {}, {}});
  writer.Pump();
  writer.Flag(replay::FlagKind::DisplayLost, true);
  writer.End("{}");
  const std::string bytes = writer.TakeBytes();
  replay::ReplayReader reader;
  ASSERT_TRUE(reader.Open(bytes)) << reader.error();
  EXPECT_EQ(reader.version(), 3);
  replay::Reading reading;
  ASSERT_TRUE(reader.Next(&reading));
  ASSERT_TRUE(reader.Next(&reading));
  EXPECT_EQ(reading.kind, Kind::Flag);
  EXPECT_EQ(reading.flag, replay::FlagKind::DisplayLost);
  EXPECT_EQ(replay::CheckReplay(bytes), "");
  for (char older : {'\x01', '\x02'}) {
    std::string old = bytes;
    old[4] = older;
    EXPECT_NE(replay::CheckReplay(old).find("unknown flag 4"), std::string::npos) << replay::CheckReplay(old);
  }
}

// Every cut inside a reading and every flipped bit is either refused or, where the bytes still
// form readings, caught by the CRC of the finished file: none reads as the sound original.
TEST(ReplayFile, EveryCutAndBitFlipIsNoticed) {
  const std::string good = SampleRecording();
  for (size_t length = 0; length < good.size(); ++length) {
    bool finished = false;
    const std::string error = replay::CheckReplay(good.substr(0, length), nullptr, &finished);
    EXPECT_TRUE(!error.empty() || !finished) << "cut at " << length;
  }
  for (size_t bit = 0; bit < good.size() * 8; ++bit) {
    std::string flipped = good;
    flipped[bit / 8] = static_cast<char>(flipped[bit / 8] ^ (1 << (bit % 8)));
    bool finished = false;
    const std::string error = replay::CheckReplay(flipped, nullptr, &finished);
    EXPECT_TRUE(!error.empty() || !finished) << "bit " << bit;
  }
}

}  // namespace
