/*
 * Keeps the single GameState in a function-local static built on first use, so every caller of
 * Game() and MutableGame() shares one record. The list functions create, empty and free its three
 * lists. SetNewGameValues resets the per-game variables and leaves the lists to
 * EmptyGameplayLists.
 */
#include "game/game_state.h"

#include "game/toughness.h"

namespace {
GameState& State() {
  static GameState state;
  return state;
}
}  // namespace

const GameState& Game() { return State(); }

GameState& MutableGame() { return State(); }

void UpdateToughness() { State().Toughness = ToughnessForScore(State().Score); }

void CreateGameplayLists() {
  GameState& s = State();
  // Only missing lists are made, so a second call keeps the existing ones.
  if (!s.ExplosionList) s.ExplosionList = CreateList<ExplosionRecord>();
  if (!s.EnemyList) s.EnemyList = CreateList<EnemyRecord>();
  if (!s.ShotList) s.ShotList = CreateList<ShotRecord>();
}

void EmptyGameplayLists() {
  GameState& s = State();
  // Creates any missing list first, so emptying works even before start-up creation.
  CreateGameplayLists();
  EmptyList(*s.ShotList);
  EmptyList(*s.EnemyList);
  EmptyList(*s.ExplosionList);
}

void DestroyGameplayLists() {
  GameState& s = State();
  DestroyList(s.ShotList);
  DestroyList(s.EnemyList);
  DestroyList(s.ExplosionList);
}

void SetNewGameValues() {
  GameState& s = State();
  s.SpawnStage = 3;
  s.Level = 0;
  s.ShieldBubbleFlag = 0;
  s.HitPoints = 100;
  s.Shield = 50;
  s.Score = 0;
  s.MissileRecharge = 0;
  s.Missiles = 0;
  // Runs after Score is zeroed, so the toughness is the one for score 0.
  UpdateToughness();
  s.HitFlash = 0;
  s.DoubleScoreFrames = 0;
  s.ItemX = 0;
  s.ItemY = 810;
  s.NextBossScore = 100;
}
