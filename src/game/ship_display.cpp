#include "game/ship_display.h"

#include <cmath>

#include "shell/catalogue.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/sprite3d.h"
#include "game/game_state.h"

namespace {

struct GaugeSize {
  bool compact = false;
  int offset = 0;
  int width = 256;
};
GaugeSize gauge;

int RoundEven(double value) { return static_cast<int>(std::nearbyint(value)); }

}  // namespace

void SelectGaugeSize(bool compact) {
  gauge.compact = compact;
  gauge.offset = compact ? 128 : 0;
  gauge.width = compact ? 128 : 256;
}

bool GaugesCompact() { return gauge.compact; }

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
  DrawSprite3DOpaque(assets.GaugeFrame, x + gauge.offset, y - 8);
  intptr_t bar = gauge.compact ? assets.HitPointBarCompact : assets.HitPointBar;
  int bx = RoundEven(x + gauge.offset + gauge.width - (gauge.width - 2) / 100.0 * value);
  DrawSprite3DOpaque(bar, bx, y);
}

void DrawShieldGauge(int x, int y, int value) {
  const Catalogue& assets = Assets();
  intptr_t bar = gauge.compact ? assets.ShieldBarCompact : assets.ShieldBar;
  int bx = RoundEven(x + gauge.offset + gauge.width - gauge.width / 100.0 * value);
  DrawSprite3DOpaque(bar, bx, y);
}
