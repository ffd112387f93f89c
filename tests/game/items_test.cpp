// The item: made in the first frame, falling, picked up by the ship, its effects' bounds.
#include <gtest/gtest.h>

#include "game_fixture.h"
#include "game/items.h"

namespace {

using gametest::GameFixture;

TEST_F(GameFixture, ItemEffectsClamp) {
  struct Case {
    int kind;
    int score, shield;
    int scoreAfter, shieldAfter;
  };
  const Case cases[] = {
      {1, 7, 10, 12, 10},  {3, 0, 40, 0, 50}, {3, 0, 30, 0, 45},
      {4, 3, 10, 0, 10},   {5, 7, 10, 0, 10}, {5, 17, 10, 7, 10},
  };
  for (const Case& c : cases) {
    MutableGame().Score = c.score;
    MutableGame().Shield = c.shield;
    ApplyItemEffect(c.kind);
    EXPECT_EQ(Game().Score, c.scoreAfter) << "kind " << c.kind;
    EXPECT_EQ(Game().Shield, c.shieldAfter) << "kind " << c.kind;
  }
  ApplyItemEffect(2);
  EXPECT_EQ(Game().DoubleScoreFrames, 500);
  ApplyItemEffect(6);
  EXPECT_EQ(Game().ReflectorFrames, 550);
}

TEST_F(GameFixture, ItemIsMadeInTheFirstFrameAndFalls) {
  MutableFrameInput().PointerX = 12;
  MutableGame().ItemY = 810;
  UpdateItem();
  EXPECT_EQ(Game().ItemY, -31);
  EXPECT_GE(Game().ItemX, 12);
  EXPECT_LE(Game().ItemX, 1012);
  EXPECT_GE(Game().ItemKind, 1);
  EXPECT_LE(Game().ItemKind, 6);
  UpdateItem();
  EXPECT_EQ(Game().ItemY, -30);
}

TEST_F(GameFixture, ItemTouchingTheShipIsAppliedAtOnce) {
  MutableFrameInput().PointerX = 512;
  MutableGame().ItemX = 512;
  MutableGame().ItemY = 690;
  MutableGame().ItemKind = 1;
  MutableGame().Score = 0;
  UpdateItem();
  EXPECT_EQ(Game().Score, 5);
  EXPECT_EQ(Game().ItemY, -31);   // a new item at once, then moved

  // Just above the ship's item shape (top 670): the 64-pixel box ends at 669.
  MutableGame().ItemX = 512;
  MutableGame().ItemY = 637;
  MutableGame().ItemKind = 1;
  UpdateItem();
  EXPECT_EQ(Game().Score, 5);
  EXPECT_EQ(Game().ItemY, 638);
}

TEST_F(GameFixture, NewItemDrawsXThenKindAndAPickUpInItsFirstFrameDrawsTwice) {
  SeedRandomGenerator(5);
  const int32_t x1 = RandomUpTo(1000), kind1 = RandomUpTo(5);
  const int32_t x2 = RandomUpTo(1000), kind2 = RandomUpTo(5), next = RandomUpTo(-1);
  // The ship stands under the first new item, and a stand-in item shape tall enough to
  // reach it from the top makes that item touch the ship in the frame it is made.
  SeedRandomGenerator(5);
  MutableGame().ItemY = 801;
  MutableGame().Score = 100;
  MutableFrameInput().PointerX = 12 + x1;
  const Catalogue saved = Assets();
  Catalogue tall = saved;
  tall.ItemHitBox = gametest::PlainSprite(64, 800, 0xFFFFFF);
  UseCatalogue(tall);
  UpdateItem();
  UseCatalogue(saved);
  EXPECT_EQ(Game().ItemX, 12 + x2);
  EXPECT_EQ(Game().ItemKind, 1 + kind2);
  EXPECT_EQ(Game().ItemY, -31);
  const int scoreAfter[] = {105, 100, 100, 95, 90, 100};
  EXPECT_EQ(Game().Score, scoreAfter[kind1]);
  EXPECT_EQ(RandomUpTo(-1), next);
}

}  // namespace
