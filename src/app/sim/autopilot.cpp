#include "app/sim/autopilot.h"

#include <cstdlib>

#include "shell/screen.h"
#include "engine/input/mouse.h"
#include "platform/headless.h"
#include "game/enemies.h"
#include "game/game_state.h"
#include "game/shots.h"

namespace {

constexpr int kLeft = 0;
constexpr int kRight = 1;
constexpr int kShipTop = 660;      // the ship's collision shape: 50 x 75 from (x - 25, 660)
constexpr int kShipBottom = 735;
constexpr int kMaxStep = 48;       // pointer pixels per frame, so the ship visibly travels
constexpr int kLastDodgingLevel = 4;
constexpr int kLookAhead = 10;     // frames ahead the pilot looks for enemy shots: it moves fast
// The name typed at a qualifying game over: b, o, t (set-1 codes, no y/z so the layout does
// not matter), then Return.
constexpr int kNameKeys[] = {48, 24, 20, 28};

struct Pilot {
  bool acted = false;
  uint64_t lastFrame = 0;
  Screen screen = Screen::None;
  uint64_t screenFrames = 0;    // frames since the screen was entered
  bool leftDown = false;
  bool rightDown = false;
  int keyDown = 0;              // scan code held since the previous frame, 0 none
};
Pilot& State() {
  static Pilot state;
  return state;
}

void SetButton(int button, bool down, bool* state) {
  if (*state == down) return;
  headless::InjectMouseButton(button, down);
  *state = down;
}

void MoveToward(int targetX, int targetY, int maxStep) {
  int dx = targetX - MouseX();
  int dy = targetY - MouseY();
  if (dx > maxStep) dx = maxStep;
  if (dx < -maxStep) dx = -maxStep;
  if (dy > maxStep) dy = maxStep;
  if (dy < -maxStep) dy = -maxStep;
  if (dx != 0 || dy != 0) headless::InjectMouseMotion(dx, dy);
}

// Presses the key in one frame and lets it go in the next (commands act on release).
void TapKey(int scancode) {
  headless::InjectKey(scancode, true);
  State().keyDown = scancode;
}

// Clicks when the pointer has settled on the target.
void ClickAt(int x, int y) {
  Pilot& pilot = State();
  if (pilot.leftDown) {
    SetButton(kLeft, false, &pilot.leftDown);
    return;
  }
  if (MouseX() == x && MouseY() == y) {
    SetButton(kLeft, true, &pilot.leftDown);
  } else {
    MoveToward(x, y, 1024);
  }
}

// How bad it is for the ship to stand at x for the next frames: enemy shots that would hit,
// and enemies low enough to ram.
int Danger(int x) {
  const GameState& game = Game();
  int danger = 0;
  for (auto* node = game.ShotList->first; node; node = node->next) {
    const ShotRecord& s = node->element;
    if (s.FallSpeed <= 0) continue;
    if (s.Y - 8 >= kShipBottom) continue;
    int framesToShip = (kShipTop - s.Y) / s.FallSpeed;
    if (framesToShip < 0) framesToShip = 0;
    if (framesToShip > kLookAhead) continue;
    // A homing shot closes in on wherever the ship stands by Homing pixels a frame.
    if (std::abs(s.X - x) >= 25 + 4 + 6 + s.Homing * framesToShip) continue;
    danger += 1000 + 100 * s.Damage;
  }
  for (auto* node = game.EnemyList->first; node; node = node->next) {
    const EnemyRecord& e = node->element;
    int halfWidth = e.PictureIndex == 0 ? 75 : 25;
    int bottom = e.PictureIndex == 0 ? e.Y + 100 : e.Y + 25;
    if (bottom < kShipTop - 160 || e.Y - 50 > kShipBottom) continue;
    if (std::abs(e.X - x) < halfWidth + 25 + 8) danger += 4000;
  }
  return danger;
}

// Damage of the player's shots already on their way up into this enemy.
int DamageInFlight(const EnemyRecord& e) {
  int halfWidth = e.PictureIndex == 0 ? 75 : 20;
  int damage = 0;
  for (auto* node = Game().ShotList->first; node; node = node->next) {
    const ShotRecord& s = node->element;
    if (s.FallSpeed < 0 && s.Y > e.Y - 50 && std::abs(s.X - e.X) < halfWidth) damage += s.Damage;
  }
  return damage;
}

// The enemy to shoot at: the nearest one that is not about to reach the ship's row and that
// the shots already flying will not finish, so the volleys spread over the enemies.
int TargetX(int shipX) {
  const GameState& game = Game();
  int best = -1;
  int bestScore = 1 << 30;
  for (auto* node = game.EnemyList->first; node; node = node->next) {
    const EnemyRecord& e = node->element;
    if (e.Y < -40 || e.Y > 520) continue;
    if (DamageInFlight(e) >= e.HitPoints + e.Shield) continue;
    int score = std::abs(e.X - shipX) + (700 - e.Y) / 2;
    if (score < bestScore) {
      bestScore = score;
      best = e.X;
    }
  }
  return best;
}

void Play() {
  Pilot& pilot = State();
  const GameState& game = Game();
  if (!game.ShotList || !game.EnemyList) return;
  int shipX = MouseX();
  int target = TargetX(shipX);
  if (target < 0) target = 512;
  // From level 5 on the pilot stops dodging, so that every run also reaches the end of a
  // game (name entry, table) instead of playing on for ever.
  bool dodging = game.Level < kLastDodgingLevel + 1;
  int bestX = shipX;
  long bestCost = -1;
  for (int x = 12; x <= 1012; x += 4) {
    if (std::abs(x - shipX) > kMaxStep) continue;
    long cost = (dodging ? 8L * Danger(x) : 0L) + std::abs(x - target);
    if (bestCost < 0 || cost < bestCost) {
      bestCost = cost;
      bestX = x;
    }
  }
  MoveToward(bestX, 700, kMaxStep);

  // A click every 8 frames; missiles whenever some are in stock.
  SetButton(kLeft, pilot.screenFrames % 8 == 0, &pilot.leftDown);
  SetButton(kRight, game.Missiles > 0 && !pilot.rightDown, &pilot.rightDown);
}

void NameEntry() {
  Pilot& pilot = State();
  // One key per two frames: down, then up.
  uint64_t step = pilot.screenFrames / 2;
  if (pilot.screenFrames % 2 == 0 && step >= 1 &&
      step <= sizeof kNameKeys / sizeof kNameKeys[0]) {
    TapKey(kNameKeys[step - 1]);
  }
}

}  // namespace

void AutopilotStep(uint64_t frame) {
  Pilot& pilot = State();
  if (pilot.acted && frame == pilot.lastFrame) return;   // once per frame
  pilot.acted = true;
  pilot.lastFrame = frame;

  if (pilot.keyDown) {
    headless::InjectKey(pilot.keyDown, false);
    pilot.keyDown = 0;
  }
  const Screen screen = CurrentScreen();
  if (screen != pilot.screen) {
    pilot.screen = screen;
    pilot.screenFrames = 0;
    SetButton(kLeft, false, &pilot.leftDown);
    SetButton(kRight, false, &pilot.rightDown);
    return;
  } else {
    ++pilot.screenFrames;
  }

  switch (screen) {
    case Screen::Menu:
      ClickAt(512, 285);   // inside the "spielen" button at (384, 250)
      break;
    case Screen::Play:
      Play();
      break;
    case Screen::Pause:
      if (pilot.screenFrames == 1) TapKey(57);
      break;
    case Screen::NameEntry:
      NameEntry();
      break;
    case Screen::Highscore:
    case Screen::Options:
      if (pilot.screenFrames > 30 && pilot.screenFrames % 4 == 0) TapKey(1);   // Escape
      break;
    case Screen::None:
    case Screen::Loading:
    case Screen::Saving:
      break;   // nothing to do but wait
  }
}
