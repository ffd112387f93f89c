#include "game/ship_display.h"

#include <cmath>

#include "shell/catalogue.h"
#include "shell/settings.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/sprite3d.h"
#include "game/game_state.h"

namespace {

struct GaugeSize {
  bool compact = false;
  int offset = 0;
  int width = 256;
};

// The size follows the setting, so a new game, a resumed one and a replay all draw what the
// settings say.
GaugeSize Gauge() {
  const bool compact = GaugesCompact();
  return {compact, compact ? 128 : 0, compact ? 128 : 256};
}

int RoundEven(double value) { return static_cast<int>(std::nearbyint(value)); }

}  // namespace

void SelectGaugeSize(bool compact) {
  // A value the game never writes (say 2) reads as full size and stays as it is until toggled.
  if (GaugesCompact() == compact) return;
  Settings settings = GameSettings();
  settings.CompactGauges = compact ? 1 : 0;
  SetGameSettings(settings);
}

bool GaugesCompact() { return GameSettings().CompactGauges == 1; }

void DrawShip(int x, int y, int bubbleFlag) {
  const Catalogue& assets = Assets();
  if (Game().Level > 2) {
    DrawSpriteKeyed(assets.SideCannon, x - 30, y + 8);
    DrawSpriteKeyed(assets.SideCannon, x + 14, y + 8);
  }
  DrawSpriteKeyed(assets.ShipBody, x - 25, y - 34);
  if (bubbleFlag == 1) DrawSprite3DOpaque(assets.ShieldBubble, x - 32, y - 40);
}

void DrawHitPointGauge(int x, int y, float value) {
  const Catalogue& assets = Assets();
  const GaugeSize gauge = Gauge();
  DrawSprite3DOpaque(assets.GaugeFrame, x + gauge.offset, y - 8);
  intptr_t bar = gauge.compact ? assets.HitPointBarCompact : assets.HitPointBar;
  int bx = RoundEven(x + gauge.offset + gauge.width - (gauge.width - 2) / 100.0 * value);
  DrawSprite3DOpaque(bar, bx, y);
}

void DrawShieldGauge(int x, int y, int value) {
  const Catalogue& assets = Assets();
  const GaugeSize gauge = Gauge();
  intptr_t bar = gauge.compact ? assets.ShieldBarCompact : assets.ShieldBar;
  int bx = RoundEven(x + gauge.offset + gauge.width - gauge.width / 100.0 * value);
  DrawSprite3DOpaque(bar, bx, y);
}
