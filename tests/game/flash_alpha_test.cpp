// The player's choice of flashes decides only what is drawn: the shield's glow after a hit and a
// big explosion keep their counters, and are drawn in full, a quarter as bright and over after
// 13 frames, or not at all.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/explosions.h"
#include "game/play_steps.h"
#include "game_fixture.h"

namespace {

using gametest::GameFixture;

// The brightest channel anywhere in the back buffer.
int Brightest() {
  const uint32_t* pixels = BackBufferPixels();
  int most = 0;
  for (int i = 0; i < 1024 * 768; ++i) {
    const uint32_t p = pixels[i];
    most = std::max({most, static_cast<int>(p & 0xFF), static_cast<int>((p >> 8) & 0xFF),
                     static_cast<int>((p >> 16) & 0xFF)});
  }
  return most;
}

struct Shown {
  int frames = 0;     // frames with anything drawn
  int brightest = 0;  // over all of them
};

// Draws one flash frame by frame until its counter has run out.
template <typename DrawFrame, typename Running>
Shown Watch(DrawFrame drawFrame, Running running) {
  Shown shown;
  for (int frame = 0; frame < 100 && running(); ++frame) {
    ClearFrame(0);
    Begin3D();
    drawFrame();
    End3D();
    const int brightest = Brightest();
    if (brightest > 0) ++shown.frames;
    shown.brightest = std::max(shown.brightest, brightest);
  }
  return shown;
}

// The settings are the process's: the tests after this one draw as the game always did.
struct KeptSettings {
  Settings kept = GameSettings();
  ~KeptSettings() { SetGameSettings(kept); }
};

TEST_F(GameFixture, FlashesAreDrawnAsTheChoiceSays) {
  const KeptSettings keep;
  Catalogue assets = Assets();
  assets.ShieldBubble = gametest::TransformedSprite(64, 64, 0xFFFFFF);
  assets.BigExplosion = gametest::TransformedSprite(96, 96, 0xFFFFFF);
  assets.ShipBody = gametest::PlainSprite(50, 75, 0x000000);   // only the glow lights pixels
  assets.SideCannon = 0;
  UseCatalogue(assets);
  struct Case {
    ScreenFlashes flashes;
    int frames;      // frames drawn, of 51 the glow lasts and 52 the explosion lives
    int brightest;   // of 255
  };
  // Alpha 255 falling by 5 a frame; reduced: alpha - 191 (64 first, then 59 ... 4).
  const Case cases[] = {{ScreenFlashes::On, 51, 255}, {ScreenFlashes::Reduced, 13, 64}, {ScreenFlashes::Off, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(ScreenFlashesWord(c.flashes));
    Settings settings = GameSettings();
    settings.Flashes = c.flashes;
    SetGameSettings(settings);

    MutableGame().Shield = 50;
    MutableGame().HitFlash = 255;
    int glowFrames = 0;
    const Shown glow = Watch([] { DrawShipAndShieldGlow(); FadeShieldGlow(); },
                             [&] { return glowFrames++ < 60; });
    EXPECT_EQ(glow.frames, c.frames);
    EXPECT_NEAR(glow.brightest, c.brightest, 1);
    EXPECT_EQ(Game().HitFlash, 0) << "the counter runs as always";

    MutableFrameInput().AnimationTick = 0;
    AddExplosion(500, 300, 0);
    int lifeFrames = 0;
    const Shown explosion = Watch([&] { UpdateExplosions(); ++lifeFrames; }, [] { return ExplosionCount() > 0; });
    // The last frame (Life 0) draws nothing even in full.
    EXPECT_EQ(explosion.frames, c.frames);
    EXPECT_NEAR(explosion.brightest, c.brightest, 1);
    EXPECT_EQ(lifeFrames, 52) << "the explosion lives as always";
  }
}

}  // namespace
