#pragma once
// A headless display with small solid stand-in sprites for every shape play uses, so that
// collisions and draw positions depend on the rules alone, not on the artwork.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/enemies.h"
#include "shell/catalogue.h"
#include "shell/frame_input.h"
#include "base/services/random.h"
#include "engine/gfx/back_buffer.h"
#include "engine/gfx/display.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/sprite3d.h"
#include "platform/headless.h"
#include "game/game_state.h"
#include "game/ship_display.h"
#include "shell/settings.h"

namespace gametest {

// An uncompressed 24-bit bitmap of one colour (red in the low byte), key colour magenta
// where `keyed` says so.
inline std::string SolidBitmap(int width, int height, uint32_t colour) {
  // Each BMP row is padded to a multiple of 4 bytes: width 50 gives 150 bytes, and (150 + 3) & ~3
  // = 152.
  int rowBytes = (width * 3 + 3) & ~3;
  uint32_t imageSize = static_cast<uint32_t>(rowBytes * height);
  // The 54 header bytes are the 14-byte file header plus the 40-byte info header; fields not
  // written stay zero, so compression is none.
  std::string bmp(54 + imageSize, '\0');
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bmp[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  auto put16 = [&](size_t at, uint16_t v) {
    bmp[at] = static_cast<char>(v & 0xFF);
    bmp[at + 1] = static_cast<char>(v >> 8);
  };
  bmp[0] = 'B';
  bmp[1] = 'M';
  put32(2, static_cast<uint32_t>(bmp.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<uint32_t>(width));
  // A positive height means rows are stored bottom-up, which does not matter for a single colour.
  put32(22, static_cast<uint32_t>(height));
  put16(26, 1);
  put16(28, 24);
  put32(34, imageSize);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      size_t at = 54 + static_cast<size_t>(y * rowBytes + x * 3);
      // The colour keeps red in its low byte, but BMP pixels are stored blue, green, red, so the
      // bytes are written in reverse.
      bmp[at] = static_cast<char>((colour >> 16) & 0xFF);     // blue
      bmp[at + 1] = static_cast<char>((colour >> 8) & 0xFF);  // green
      bmp[at + 2] = static_cast<char>(colour & 0xFF);         // red
    }
  }
  return bmp;
}

inline intptr_t PlainSprite(int width, int height, uint32_t colour) {
  std::string bmp = SolidBitmap(width, height, colour);
  return SpriteFromMemoryPlain(-1, bmp.data(), bmp.size());
}

inline intptr_t TransformedSprite(int width, int height, uint32_t colour) {
  std::string bmp = SolidBitmap(width, height, colour);
  intptr_t sprite = SpriteFromMemory(-1, bmp.data(), bmp.size(), 12);
  return MakeSprite3D(-1, sprite);
}

// Colours of the stand-ins (red in the low byte), distinct so pixel tests can find them.
inline constexpr uint32_t kHitPointBarColour = 0x00FF00;
inline constexpr uint32_t kShieldBarColour = 0xFF0000;
inline constexpr uint32_t kOwnShotColour = 0xFFFF00;
inline constexpr uint32_t kEnemyShotColour = 0x0000FF;

class GameFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Reset();
    ASSERT_NE(InitSprite(), 0);
    ASSERT_NE(InitSprite3D(), 0);
    ASSERT_NE(OpenScreen(1024, 768, 32, "test"), 0);
    Catalogue a;
    a.ShotHitBox = PlainSprite(8, 8, 0xFFFFFF);
    a.ShipBody = PlainSprite(50, 75, 0x808080);
    a.ItemHitBox = PlainSprite(64, 64, 0xFFFFFF);
    a.SideCannon = PlainSprite(16, 16, 0x404040);
    a.EnemySprites[0] = PlainSprite(150, 150, 0x0000FF);
    for (int i = 1; i <= 6; ++i) a.EnemySprites[i] = PlainSprite(50, i == 3 ? 72 : 75, 0x00FFFF);
    a.EnemySprites[7] = PlainSprite(48, 64, 0x00FF80);
    for (int i = 0; i < 11; ++i) {
      // Shot sprites 7 to 9 are 32 pixels square; the others are 16.
      const int size = i >= 7 && i <= 9 ? 32 : 16;
      a.ShotSprites[i] = TransformedSprite(size, size, kOwnShotColour);
      a.EnemyShotSprites[i] = TransformedSprite(size, size, kEnemyShotColour);
    }
    a.BigExplosion = TransformedSprite(96, 96, 0x0080FF);
    a.Spark = TransformedSprite(32, 32, 0x80FFFF);
    for (int i = 1; i <= 6; ++i) a.ItemSprites[i] = TransformedSprite(64, 64, 0x8000FF);
    a.HitPointBar = TransformedSprite(256, 80, kHitPointBarColour);
    a.HitPointBarCompact = TransformedSprite(128, 80, kHitPointBarColour);
    a.ShieldBar = TransformedSprite(256, 48, kShieldBarColour);
    a.ShieldBarCompact = TransformedSprite(128, 48, kShieldBarColour);
    UseCatalogue(a);

    // The lists are emptied right after they are created, so each test starts with no enemies,
    // shots or explosions.
    CreateGameplayLists();
    EmptyGameplayLists();
    // A fixed seed makes every random draw in a test repeatable.
    SeedRandomGenerator(1);
    SetNewGameValues();
    // These are set after SetNewGameValues so they override whatever it chose.
    MutableGame().ReflectorFrames = 0;
    MutableGame().SoundPan = 0;
    SelectGaugeSize(false);
    // Frame input is reset first, then the pointer is placed at (512, 700), where tests expect the
    // ship.
    MutableFrameInput() = FrameInputState{};
    MutableFrameInput().PointerX = 512;
    MutableFrameInput().PointerY = 700;
  }

  void TearDown() override {
    DestroyGameplayLists();
    CloseScreen();
    ShutdownSpriteEngine();
  }

  static int EnemyCount() { return ListElementCount(*Game().EnemyList); }
  static int ShotCount() { return ListElementCount(*Game().ShotList); }
  static int ExplosionCount() { return ListElementCount(*Game().ExplosionList); }

  template <typename T>
  static std::vector<T> Elements(const LinkedList<T>& list) {
    std::vector<T> out;
    // Nodes are walked from first through next, so the vector keeps the list's order.
    for (auto* node = list.first; node; node = node->next) out.push_back(node->element);
    return out;
  }
  static std::vector<EnemyRecord> Enemies() { return Elements(*Game().EnemyList); }
  static std::vector<ShotRecord> Shots() { return Elements(*Game().ShotList); }
  static std::vector<ExplosionRecord> Explosions() { return Elements(*Game().ExplosionList); }
};

// An enemy of the type, spawned and put at (x, y).
inline EnemyRecord* PlaceEnemy(int type, int x, int y) {
  // The position SpawnEnemy gave is overwritten; the returned pointer still refers to the enemy
  // held in the game's list.
  EnemyRecord* e = SpawnEnemy(type);
  e->X = x;
  e->Y = y;
  return e;
}

}  // namespace gametest
