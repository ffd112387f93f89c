// The pad rumbles with the effects: short and half strength when the ship is hit (by a shot or
// by ramming), long and full when a boss explodes, not for ordinary kills, and never while the
// effects volume is 0.
#include <gtest/gtest.h>

#include "game_fixture.h"
#include "engine/input/gamepad.h"
#include "game/collisions.h"
#include "game/enemies.h"
#include "game/shots.h"
#include "platform/headless.h"

namespace {

using gametest::GameFixture;
using gametest::PlaceEnemy;

// The base fixture is set up before the pad and torn down after it. InitGamepad("") must report 1
// and the headless pad must be marked connected, so that rumble requests reach the headless
// backend, where LastPadRumble can see them.
class PadRumble : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    ASSERT_EQ(InitGamepad(""), 1);
    headless::InjectPadConnected(true);
  }
  void TearDown() override {
    ShutdownGamepad();
    GameFixture::TearDown();
  }
};

TEST_F(PadRumble, HitsAndBossExplosionsRumbleUnlessTheEffectsAreSilent) {
  struct Case {
    const char* what;
    int effectsVolume;
    void (*happen)();
    int rumbles;
    uint16_t strength;
    uint32_t milliseconds;
  };
  // Each case names the event, the effects volume it runs under, and what must follow: how many
  // rumbles it adds, and with what strength and length. The two cases with the effects at 0 expect
  // no rumble at all.
  const Case cases[] = {
      {"an enemy shot hits the ship", 50, [] { AddShot(512, 700, 3, 2, 15, 0); ResolveShotHits(); }, 1, 32768, 150},
      {"an enemy rams the ship", 50, [] { PlaceEnemy(1, 512, 650); ResolveRamming(); }, 1, 32768, 150},
      {"a boss rams the ship", 50, [] { PlaceEnemy(kBossType, 512, 650); ResolveRamming(); }, 2, 65535, 700},
      {"a boss is shot down", 50,
       [] {
         EnemyRecord* boss = PlaceEnemy(kLateBossType, 300, 300);
         boss->HitPoints = 1;
         boss->Shield = 0;
         AddShot(300, 290, 0, -3, 20, 0);
         ResolveShotHits();
       },
       1, 65535, 700},
      {"an ordinary enemy is shot down", 50,
       [] {
         EnemyRecord* enemy = PlaceEnemy(1, 300, 300);
         enemy->HitPoints = 1;
         enemy->Shield = 0;
         AddShot(300, 290, 0, -3, 20, 0);
         ResolveShotHits();
       },
       0, 0, 0},
      {"a hit with the effects at 0", 0, [] { AddShot(512, 700, 3, 2, 15, 0); ResolveShotHits(); }, 0, 0, 0},
      {"a boss rams with the effects at 0", 0, [] { PlaceEnemy(kBossType, 512, 650); ResolveRamming(); }, 0, 0, 0},
  };
  // Every case starts from empty lists and the same shield, hit points, flash and score, so one
  // case's shots, enemies or score cannot leak into the next.
  for (const Case& c : cases) {
    EmptyGameplayLists();
    SetGameSettings(Settings{.ShotVolume = c.effectsVolume});
    MutableGame().Shield = 50;
    MutableGame().HitFlash = 0;
    MutableGame().HitPoints = 100;
    MutableGame().Score = 0;
    // LastPadRumble writes a count through its pointer. The difference between the count before
    // and after `happen` is the number of rumbles that event caused; a boss ram adds 2.
    int before = 0;
    headless::LastPadRumble(&before);
    c.happen();
    int after = 0;
    const headless::PadRumble last = headless::LastPadRumble(&after);
    EXPECT_EQ(after - before, c.rumbles) << c.what;
    // This guards the zero-rumble cases: they pass only if the event really happened, with the
    // ship flashing at 255 or a kill adding score.
    EXPECT_TRUE(Game().HitFlash == 255 || Game().Score > 0) << c.what << ": nothing happened";
    // Strength and length are compared only when the case rumbled, because only then is `last` a
    // rumble from this case.
    if (c.rumbles > 0) {
      EXPECT_EQ(last.strength, c.strength) << c.what;
      EXPECT_EQ(last.milliseconds, c.milliseconds) << c.what;
    }
  }
}

}  // namespace
