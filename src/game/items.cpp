/*
 * Drives the single falling item held in GameState's ItemX, ItemY and ItemKind. Each frame
 * UpdateItem replaces an item that has passed y 800 and tests it pixel by pixel against the ship
 * at y 670. On contact it applies the kind's effect and replaces the item at once. It then moves
 * the item down one pixel and draws it.
 */
#include "game/items.h"

#include <algorithm>

#include "shell/catalogue.h"
#include "shell/frame_input.h"
#include "base/services/random.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/sprite3d.h"
#include "game/game_state.h"

void MakeNewItem() {
  GameState& game = MutableGame();
  game.ItemY = -32;
  game.ItemX = 12 + RandomUpTo(1000);
  game.ItemKind = 1 + RandomUpTo(5);
}

void ApplyItemEffect(int kind) {
  GameState& game = MutableGame();
  switch (kind) {
    case 1: game.Score += 5; break;
    case 2: game.DoubleScoreFrames = 500; break;
    // For example, shield 45 plus 15 is capped at 50.
    case 3: game.Shield = std::min(game.Shield + 15, 50); break;
    // For example, score 3 minus 5 stops at 0.
    case 4: game.Score = std::max(game.Score - 5, 0); break;
    case 5: game.Score = std::max(game.Score - 10, 0); break;
    case 6: game.ReflectorFrames = 550; break;
    default: break;
  }
}

void UpdateItem() {
  GameState& game = MutableGame();
  const Catalogue& assets = Assets();
  if (game.ItemY > 800) MakeNewItem();
  // The pixel test alone: the item has no rectangle pre-test.
  if (SpritesTouch(assets.ItemHitBox, game.ItemX - 32, game.ItemY - 32, assets.ShipBody,
                   FrameInput().PointerX - 25, 670)) {
    ApplyItemEffect(game.ItemKind);
    MakeNewItem();
  }
  // A fresh item moves in the same frame, so it is first drawn at y -31.
  game.ItemY += 1;
  int kind = game.ItemKind;
  // Kinds outside 1..6 draw ItemSprites[0].
  DrawSprite3DOpaque(assets.ItemSprites[kind >= 1 && kind <= 6 ? kind : 0], game.ItemX - 32,
                     game.ItemY - 32);
}
