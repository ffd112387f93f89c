#include "game/saved_game_screens.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "shell/backdrop.h"
#include "shell/frame_input.h"
#include "base/linked_list.h"
#include "engine/input/mouse.h"
#include "game/enemies.h"
#include "game/game_state.h"
#include "game/saved_game_sample.h"
#include "game/saved_game_state.h"
#include "game/shots.h"
#include "support/player_files.h"

namespace {

using meta_test::ReadBytes;
using meta_test::TempFolder;
using meta_test::WorkingFolder;
using meta_test::WriteBytes;
using meta_test::XorAll;
using saved_game_test::Int32At;
using saved_game_test::LittleEndian;
using saved_game_test::SampleSave;

const char* const kSave = "Varnex Data/Save.dat";
const char* const kIconCopy = "Varnex Data/VarnexIcon.png";
const std::string kIconPicture = std::string("\x89PNG\r\n\x1a\n", 8) + "picture bytes";

uint32_t Crc(const std::string& bytes) {
  return static_cast<uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// Writes a save the way the game stores it: masked, with its checksum after the icon picture.
void PlantSave(const std::string& plain) {
  const std::string masked = XorAll(plain, 0x6B);
  WriteBytes(kSave, masked);
  WriteBytes(kIconCopy, kIconPicture + LittleEndian(Crc(masked)));
}

std::vector<EnemyRecord> Enemies() {
  std::vector<EnemyRecord> out;
  RewindList(*Game().EnemyList);
  while (EnemyRecord* e = NextListElement(*Game().EnemyList)) out.push_back(*e);
  return out;
}

std::vector<ShotRecord> Shots() {
  std::vector<ShotRecord> out;
  RewindList(*Game().ShotList);
  while (ShotRecord* s = NextListElement(*Game().ShotList)) out.push_back(*s);
  return out;
}

// A fresh working folder with the data folder and the program's icon, and empty lists.
class SavedGameTest : public ::testing::Test {
 protected:
  SavedGameTest() : working_(folder_.path()) {
    std::filesystem::create_directory("Varnex Data");
    WriteBytes("VarnexIcon.png", kIconPicture);
    DestroyGameplayLists();
    CreateGameplayLists();
    MutableGame().ResumeDelay = 0;  // the play loop clears it after the first resumed frame
  }
  ~SavedGameTest() override { DestroyGameplayLists(); }

  TempFolder folder_;
  WorkingFolder working_;
};

TEST_F(SavedGameTest, SaveWritesMaskedFileAndChecksumThenResumesOnce) {
  ApplySavedGame(SampleSave());
  ASSERT_EQ(Enemies().size(), 6u);
  ASSERT_EQ(Shots().size(), 3u);
  MutableFrameInput().PointerX = 640;  // what the frame input copied from the mouse

  ASSERT_EQ(SaveGame(SaveMode::Quiet), SaveResult::Written);
  const std::string masked = ReadBytes(kSave);
  ASSERT_EQ(masked.size(), 272u);
  const std::string plain = XorAll(masked, 0x6B);
  EXPECT_EQ(Int32At(plain, 4), 777);   // score
  EXPECT_EQ(Int32At(plain, 17), 6);
  EXPECT_EQ(Int32At(plain, 18), 3);
  EXPECT_EQ(ReadBytes(kIconCopy), kIconPicture + LittleEndian(Crc(masked)));
  EXPECT_FALSE(test_support::ReplacementLeft(kSave));

  // Everything changes, then the save brings it back.
  DestroyGameplayLists();
  CreateGameplayLists();
  SetNewGameValues();
  LoadOrStartGame(0);
  // The mouse is where the save put it; the frame input takes it up at the next poll.
  SavedGame resumed = CaptureSavedGame();
  resumed.pointerX = MouseX();
  // The loading screen's steps after the restore scroll both backdrops on, painted or not.
  const SavedGame sample = SampleSave();
  const int32_t scrolled = resumed.backdropY[0] - sample.backdropY[0];
  EXPECT_GT(scrolled, 0);
  EXPECT_LE(scrolled, 4);
  EXPECT_EQ(resumed.backdropY[1] - sample.backdropY[1], scrolled);
  resumed.backdropY[0] = sample.backdropY[0];
  resumed.backdropY[1] = sample.backdropY[1];
  EXPECT_EQ(resumed, sample);
  EXPECT_EQ(Game().SpawnStage, 6);   // the stored count of enemies
  EXPECT_EQ(Game().ResumeDelay, 1000);

  // Resumed once: the save is gone, the icon copy stays, the next game is new.
  EXPECT_FALSE(std::filesystem::exists(kSave));
  EXPECT_TRUE(std::filesystem::exists(kIconCopy));
  DestroyGameplayLists();
  CreateGameplayLists();
  LoadOrStartGame(0);
  EXPECT_EQ(Game().Score, 0);
  EXPECT_EQ(Game().HitPoints, 100);
  EXPECT_EQ(Game().SpawnStage, 3);
  const std::vector<EnemyRecord> fresh = Enemies();
  ASSERT_EQ(fresh.size(), 4u);
  for (const EnemyRecord& e : fresh) EXPECT_EQ(e.Type, 0);
}

TEST_F(SavedGameTest, DamagedSavesStartANewGame) {
  struct Case {
    const char* what;
    bool keepsSave;  // the save stays on disk
    std::function<void()> plant;
  };
  const std::string plain = EncodeSavedGame(SampleSave());
  const Case cases[] = {
      {"changed byte", false,
       [&] {
         PlantSave(plain);
         std::string bytes = ReadBytes(kSave);
         bytes[30] = static_cast<char>(bytes[30] ^ 1);
         WriteBytes(kSave, bytes);
       }},
      {"truncated (checksum of the whole)", false,
       [&] {
         PlantSave(plain);
         WriteBytes(kSave, ReadBytes(kSave).substr(0, 100));
       }},
      {"checksum valid, counts beyond the end", false,
       [&] { PlantSave(plain.substr(0, plain.size() - 24)); }},
      {"icon copy shorter than a checksum", false,
       [&] {
         PlantSave(plain);
         WriteBytes(kIconCopy, "ab");
       }},
      {"icon copy missing", true,
       [&] {
         PlantSave(plain);
         std::filesystem::remove(kIconCopy);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(kSave);
    c.plant();
    const std::string planted = ReadBytes(kSave);
    DestroyGameplayLists();
    CreateGameplayLists();
    LoadOrStartGame(0);
    EXPECT_EQ(Game().Score, 0);
    EXPECT_EQ(Game().ResumeDelay, 0);
    const std::vector<EnemyRecord> enemies = Enemies();
    ASSERT_EQ(enemies.size(), 4u);
    for (const EnemyRecord& e : enemies) EXPECT_EQ(e.Type, 0);
    EXPECT_EQ(std::filesystem::exists(kSave), c.keepsSave);
    if (c.keepsSave) {
      EXPECT_EQ(ReadBytes(kSave), planted);
    }
  }
}

TEST_F(SavedGameTest, EnemyTypeOutsideTheTableSkipsItsValues) {
  SavedGame save = SampleSave();
  save.enemies = {{3, 111, 11, 5, 1}, {15, 999, 99, 9, 9}, {-1, 998, 98, 8, 8}, {12, 222, 22, 7, 2}};
  PlantSave(EncodeSavedGame(save));
  LoadOrStartGame(0);
  const std::vector<EnemyRecord> enemies = Enemies();
  ASSERT_EQ(enemies.size(), 2u);
  EXPECT_EQ(enemies[0].Type, 3);
  EXPECT_EQ(enemies[0].X, 111);
  EXPECT_EQ(enemies[1].Type, 12);
  EXPECT_EQ(enemies[1].X, 222);
  EXPECT_EQ(enemies[1].HitPoints, 7);
  EXPECT_EQ(Game().SpawnStage, 4);  // the stored count
  EXPECT_EQ(Shots().size(), 3u);
}

TEST_F(SavedGameTest, MissileStockBeyondThreeIsCapped) {
  SavedGame save = SampleSave();
  save.missiles = 2000000000;
  PlantSave(EncodeSavedGame(save));
  LoadOrStartGame(0);
  EXPECT_EQ(Game().Score, 777);
  EXPECT_EQ(Game().Missiles, 3);
}

// The narrow fields of enemies and shots take the low bits of their stored values, whatever
// their size; nothing is clamped before the cut.
TEST_F(SavedGameTest, NarrowFieldsTakeTheLowBitsOfTheStoredValues) {
  SavedGame save = SampleSave();
  save.enemies = {{3, 111, 11, 0x00120007, -0x10000 - 2}};
  save.shots = {{500, 300, 0x12345609, 0x7FFFFFFC, 0x0100000F, static_cast<int32_t>(0xABCDEF03u)}};
  PlantSave(EncodeSavedGame(save));
  LoadOrStartGame(0);
  const std::vector<EnemyRecord> enemies = Enemies();
  ASSERT_EQ(enemies.size(), 1u);
  EXPECT_EQ(enemies[0].HitPoints, 7);
  EXPECT_EQ(enemies[0].Shield, -2);
  const std::vector<ShotRecord> shots = Shots();
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].Kind, 9);
  EXPECT_EQ(shots[0].FallSpeed, -4);
  EXPECT_EQ(shots[0].Damage, 15);
  EXPECT_EQ(shots[0].Homing, 3);
}

TEST_F(SavedGameTest, IconCopyWithoutTheProgramsIcon) {
  ApplySavedGame(SampleSave());
  std::filesystem::remove("VarnexIcon.png");

  // No copy at all: the copy is the checksum alone, and it validates the save.
  ASSERT_EQ(SaveGame(SaveMode::Quiet), SaveResult::Written);
  EXPECT_EQ(ReadBytes(kIconCopy), LittleEndian(Crc(ReadBytes(kSave))));

  // An old copy keeps its bytes and gets the new checksum after them.
  const std::string before = ReadBytes(kIconCopy);
  MutableGame().Score = 5;
  ASSERT_EQ(SaveGame(SaveMode::Quiet), SaveResult::Written);
  EXPECT_EQ(ReadBytes(kIconCopy), before + LittleEndian(Crc(ReadBytes(kSave))));

  DestroyGameplayLists();
  CreateGameplayLists();
  LoadOrStartGame(0);
  EXPECT_EQ(Game().Score, 5);
}

TEST_F(SavedGameTest, AFailedSaveKeepsThePreviousSaveValid) {
  ApplySavedGame(SampleSave());
  ASSERT_EQ(SaveGame(SaveMode::Quiet), SaveResult::Written);
  const std::string save = ReadBytes(kSave);
  const std::string icon = ReadBytes(kIconCopy);

  // Either replacement cannot be written: neither file may change, or the pair would not match.
  for (const std::string& blocked : {test_support::OwnReplacement(kSave), test_support::OwnReplacement(kIconCopy)}) {
    SCOPED_TRACE(blocked);
    std::filesystem::create_directory(blocked);
    MutableGame().Score = 1;
    EXPECT_EQ(SaveGame(SaveMode::Quiet), SaveResult::Failed);
    EXPECT_EQ(ReadBytes(kSave), save);
    EXPECT_EQ(ReadBytes(kIconCopy), icon);
    std::filesystem::remove(blocked);
    EXPECT_FALSE(test_support::ReplacementLeft(kSave));
    EXPECT_FALSE(test_support::ReplacementLeft(kIconCopy));
  }

  DestroyGameplayLists();
  CreateGameplayLists();
  LoadOrStartGame(0);
  EXPECT_EQ(Game().Score, 777);
}

// A game lives only in memory once the loading screen has deleted the save it resumed, and no
// longer once it is written; a write that fails leaves it so. A new game's loading screen, or one
// that deletes a damaged save, has none.
TEST_F(SavedGameTest, LoadingAndSavingNoteWhenTheGameLivesOnlyInMemory) {
  SetLiveGameOnlyInMemory(true);   // as an earlier game left it, had it not ended
  LoadOrStartGame(0);
  EXPECT_FALSE(LiveGameOnlyInMemory()) << "a new game";

  WriteBytes(kSave, "damaged");
  WriteBytes(kIconCopy, kIconPicture + LittleEndian(0));
  LoadOrStartGame(0);
  EXPECT_FALSE(LiveGameOnlyInMemory()) << "a damaged save deleted";

  ApplySavedGame(SampleSave());
  ASSERT_EQ(SaveGame(SaveMode::Quiet), SaveResult::Written);
  EXPECT_FALSE(LiveGameOnlyInMemory()) << "written";
  DestroyGameplayLists();
  CreateGameplayLists();
  LoadOrStartGame(0);
  ASSERT_FALSE(std::filesystem::exists(kSave));
  EXPECT_TRUE(LiveGameOnlyInMemory()) << "resumed, its save deleted";

  const std::string blocked = test_support::OwnReplacement(kSave);
  std::filesystem::create_directory(blocked);
  EXPECT_EQ(SaveGame(SaveMode::Quiet), SaveResult::Failed);
  EXPECT_TRUE(LiveGameOnlyInMemory()) << "a failed write";
  std::filesystem::remove(blocked);
  EXPECT_EQ(SaveGameWithoutDisplay(), SaveResult::Written);
  EXPECT_FALSE(LiveGameOnlyInMemory()) << "written with no display";
}

}  // namespace
