#include "game/game_state.h"

#include "game/toughness.h"

namespace {
GameState state;
}  // namespace

GameState& Game() { return state; }

void UpdateToughness() { state.Toughness = ToughnessForScore(state.Score); }

void CreateGameplayLists() {
  if (!state.ExplosionList) state.ExplosionList = CreateList<ExplosionRecord>();
  if (!state.EnemyList) state.EnemyList = CreateList<EnemyRecord>();
  if (!state.ShotList) state.ShotList = CreateList<ShotRecord>();
}

void EmptyGameplayLists() {
  CreateGameplayLists();
  EmptyList(*state.ShotList);
  EmptyList(*state.EnemyList);
  EmptyList(*state.ExplosionList);
}

void DestroyGameplayLists() {
  DestroyList(state.ShotList);
  DestroyList(state.EnemyList);
  DestroyList(state.ExplosionList);
}

void SetNewGameValues() {
  state.SpawnStage = 3;
  state.Level = 0;
  state.ShieldBubbleFlag = 0;
  state.HitPoints = 100;
  state.Shield = 50;
  state.Score = 0;
  state.MissileRecharge = 0;
  state.Missiles = 0;
  UpdateToughness();
  state.HitFlash = 0;
  state.DoubleScoreFrames = 0;
  state.ItemX = 0;
  state.ItemY = 810;
  state.NextBossScore = 100;
}
