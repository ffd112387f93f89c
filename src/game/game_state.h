#pragma once
// The variables of play, shared by the play loop, the enemies, the shots, the explosions and
// the saved game. One record per process, reached through Game().
#include <cstdint>
#include <memory>
#include <string>

#include "base/linked_list.h"
#include "game/gameplay_records.h"

struct GameState {
  // Ship and score. New-game values are set by the saved game's loading screen.
  int32_t HitPoints = 100;         // the game is lost below 1
  int32_t Shield = 50;             // 0..50, damage takes the shield first
  int32_t Score = 0;               // never below 0
  int32_t Level = 0;               // 0..11, only ever raised during a game
  int32_t ShieldBubbleFlag = 0;    // 1: the bubble is drawn over the ship every frame
  int32_t HitFlash = 0;            // alpha of the shield glow after a hit, -5 per frame
  int32_t DoubleScoreFrames = 0;
  int32_t ReflectorFrames = 0;
  int32_t Missiles = 0;            // 0..3
  int16_t MissileRecharge = 0;     // frames to the next missile; 16-bit as stored in a save
  int32_t SpawnStage = 3;          // 3..12, one permanent enemy per step
  int32_t NextBossScore = 100;

  // The one falling item (centre); y 810 makes a new item in the first frame.
  int32_t ItemX = 0;
  int32_t ItemY = 810;
  int32_t ItemKind = 0;            // 1..6

  double Toughness = 0.0;          // factor for the strength of new enemies, from the score
  int32_t SoundPan = 0;            // -50..50, pan of the ship's shot and hit sounds
  int32_t ResumeDelay = 0;         // ms to wait after the first frame of a resumed game
  uint32_t RoundClock = 0;         // tick count at the loop's start

  // The gameplay lists (EnemyRecord, ShotRecord, ExplosionRecord), created once by
  // CreateGameplayLists and emptied at the start of every game.
  std::unique_ptr<LinkedList<EnemyRecord>> EnemyList;
  std::unique_ptr<LinkedList<ShotRecord>> ShotList;
  std::unique_ptr<LinkedList<ExplosionRecord>> ExplosionList;
};

// Readers get the record as it is; the play steps that change it (and the tests that set one
// up) say so by calling MutableGame, so a search for it lists every writer.
const GameState& Game();
GameState& MutableGame();

// Creates the three empty lists (start-up; again only after DestroyGameplayLists).
void CreateGameplayLists();
// Empties the three lists in the order shots, enemies, explosions (start of a game).
void EmptyGameplayLists();
// Frees the lists (shut-down, tests).
void DestroyGameplayLists();
// GameState::Toughness from the score.
void UpdateToughness();
// Sets every play variable of a new game (the saved game's loading screen calls it first):
// hit points, shield, score, level, bubble, missiles and recharge, toughness, hit flash,
// double score, item (0, 810), next boss score and spawn stage. The lists are untouched.
void SetNewGameValues();
