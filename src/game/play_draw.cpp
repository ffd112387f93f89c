// What a frame of play draws besides the shots, enemies, explosions and the item.
#include <string>

#include "engine/gfx/display.h"
#include "engine/gfx/drawing.h"
#include "engine/gfx/sprite3d.h"
#include "game/flash_alpha.h"
#include "game/game_state.h"
#include "game/play_steps.h"
#include "game/ship_display.h"
#include "shell/backdrop.h"
#include "shell/catalogue.h"
#include "shell/frame_input.h"
#include "shell/settings.h"
#include "shell/widgets.h"

namespace {

constexpr int kBubbleY = 670;   // the bubbles' top edge; their left edge is 32 pixels left of the ship's x

}  // namespace

// Draws in its own 2D drawing on the screen, closed before returning.
void DrawPlayBackdrop() {
  BeginDrawing(ScreenDrawTarget());
  DrawBackdrop(1);
  DrawFrameRate(10, 10);
  EndDrawing();
}

void DrawShipAndShieldGlow() {
  const GameState& game = Game();
  const int32_t shipX = FrameInput().PointerX;
  DrawShip(shipX, kPlayShipY, game.ShieldBubbleFlag);
  const int glow = FlashAlpha(game.HitFlash, GameSettings().Flashes);
  // Only while some shield remains. HitFlash itself is not lowered here.
  if (glow > 0 && game.Shield > 0) {
    DrawSprite3D(Assets().ShieldBubble, shipX - 32, kBubbleY, glow);
  }
}

void CountDownAndDrawReflector() {
  GameState& game = MutableGame();
  if (game.ReflectorFrames <= 0) return;
  // Counted down before drawing, so the last frame draws with alpha 0.
  game.ReflectorFrames -= 1;
  // For example, 550 frames show fully until 255 remain, then fade by one a frame.
  const int alpha = game.ReflectorFrames > 255 ? 255 : game.ReflectorFrames;
  DrawSprite3D(Assets().ReflectorBubble, FrameInput().PointerX - 32, kBubbleY, alpha);
}

void DrawDoubleScoreIcon() {
  if (Game().DoubleScoreFrames > 0) DrawSprite3DOpaque(Assets().DoubleScoreIcon, 960, 120);
}

void DrawGauges() {
  const GameState& game = Game();
  DrawHitPointGauge(768, -8, static_cast<float>(game.HitPoints));
  // The shield (0..50) is passed doubled, the same 0..100 span as a new game's hit points.
  DrawShieldGauge(768, 56, game.Shield * 2);
}

void DrawScorePanel(int32_t position) {
  const Catalogue& assets = Assets();
  // A larger position slides the whole panel and its text further left.
  DrawSprite3DOpaque(assets.ScorePanel, -position - 64, 718);
  DrawSprite3DOpaque(assets.ScoreLabel, -position, 733);
  DrawScoreText(90 - position, 765, std::to_string(Game().Score));
}

// From the right edge leftwards, one per missile.
void DrawMissileIcons() {
  const int32_t missiles = Game().Missiles;
  // For example, 3 missiles give icons at x 992, 960 and 928.
  for (int i = 1; i <= missiles; ++i) {
    DrawSprite3DOpaque(Assets().MissileIcon, 1024 - 32 * i, 736);
  }
}

void PresentPauseBanner() {
  // Opens and closes its own 3D batch and presents the frame itself.
  Begin3D();
  DrawSprite3DOpaque(Assets().PauseBanner, 256, 50);
  End3D();
  PresentFrame();
}
