/*
 * Drives the score rules and sound pan on the fixture's game: ApplyScoreThresholds raises the
 * level, adds at most one boss per call and climbs the spawn stages, and SoundPanFor turns a
 * pointer x into a pan.
 */
#include "game/play_game.h"

#include <gtest/gtest.h>

#include "game_fixture.h"
#include "game/enemies.h"
#include "game/play_steps.h"

namespace {

using gametest::GameFixture;

TEST(SoundPan, FromPointerWithHalvesToEven) {
  // Each pair is pointer x and pan, and the values fit (x - 512) * 50 / 512 with halves to even:
  // 128 gives -37.5, so -38, and 384 gives -12.5, so -12.
  const int cases[][2] = {{0, -50},  {128, -38}, {384, -12}, {512, 0},
                          {640, 12}, {896, 38},  {1023, 50}, {11, -49}};
  for (const auto& c : cases) EXPECT_EQ(SoundPanFor(c[0]), c[1]) << c[0];
}

TEST_F(GameFixture, ScoreJumpGivesOneBossPerFrameLevelAndOneStageEnemy) {
  MutableGame().Score = 310;   // from 90 in one frame
  // One call sets the level and crosses one stage, but it adds only a single boss, so
  // NextBossScore moves just one step of 100, to 200.
  ApplyScoreThresholds();
  EXPECT_EQ(Game().Level, 3);
  EXPECT_EQ(Game().SpawnStage, 4);
  EXPECT_EQ(Game().NextBossScore, 200);
  std::vector<EnemyRecord> enemies = Enemies();
  ASSERT_EQ(enemies.size(), 2u);
  EXPECT_EQ(enemies[0].Type, 12);
  EXPECT_LE(enemies[1].Type, 3);   // RandomUpTo(3) with the level just set

  // Each call adds one boss while NextBossScore is at most the score: 200 and 300 qualify, and 400
  // does not.
  ApplyScoreThresholds();
  ApplyScoreThresholds();
  ApplyScoreThresholds();   // 400 > 310: no more bosses
  enemies = Enemies();
  ASSERT_EQ(enemies.size(), 4u);
  EXPECT_EQ(enemies[2].Type, 12);
  EXPECT_EQ(enemies[3].Type, 12);
  EXPECT_EQ(Game().NextBossScore, 400);
  EXPECT_EQ(Game().SpawnStage, 4);
}

TEST_F(GameFixture, BossOfTypeThirteenFromAThousand) {
  struct Case {
    int score, nextBoss, type;
  };
  // Each case is the score, NextBossScore before the call and the boss type, where -1 means no
  // boss; 5000 against 1100 still yields one boss and moves the mark only to 1200.
  const Case cases[] = {{950, 900, 12}, {1000, 1000, 13}, {999, 1000, -1}, {5000, 1100, 13}};
  for (const Case& c : cases) {
    EmptyGameplayLists();
    MutableGame().Score = c.score;
    MutableGame().NextBossScore = c.nextBoss;
    MutableGame().SpawnStage = 12;   // no stage enemies in the way
    ApplyScoreThresholds();
    if (c.type < 0) {
      EXPECT_EQ(EnemyCount(), 0);
      EXPECT_EQ(Game().NextBossScore, c.nextBoss);
    } else {
      ASSERT_EQ(EnemyCount(), 1);
      EXPECT_EQ(Enemies()[0].Type, c.type);
      EXPECT_EQ(Game().NextBossScore, c.nextBoss + 100);
    }
  }
}

TEST_F(GameFixture, LevelIsNeverLoweredAndStagesClimbInOrder) {
  MutableGame().NextBossScore = 1 << 30;
  MutableGame().Score = 50;
  ApplyScoreThresholds();
  EXPECT_EQ(Game().Level, 1);
  MutableGame().Score = 10;
  ApplyScoreThresholds();
  EXPECT_EQ(Game().Level, 1);

  MutableGame().Score = 6050;   // every stage at once, one enemy each
  ApplyScoreThresholds();
  EXPECT_EQ(Game().Level, 11);
  EXPECT_EQ(Game().SpawnStage, 12);
  // Stages 3 through 11 are crossed, with one enemy each, so nine; the next call adds none because
  // the stage is already 12.
  EXPECT_EQ(EnemyCount(), 9);
  ApplyScoreThresholds();
  EXPECT_EQ(EnemyCount(), 9);

  // A resumed game's stage (the stored enemy count) only moves on at its own threshold.
  EmptyGameplayLists();
  MutableGame().SpawnStage = 7;
  MutableGame().Score = 2000;
  ApplyScoreThresholds();
  EXPECT_EQ(Game().SpawnStage, 7);
  EXPECT_EQ(EnemyCount(), 0);
}

}  // namespace
