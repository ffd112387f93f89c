#include "game/saved_game.h"

#include "shell/backdrop.h"
#include "shell/catalogue.h"
#include "shell/frame_input.h"
#include "shell/screen.h"
#include "shell/widgets.h"
#include "base/byte_order.h"
#include "base/crc32.h"
#include "base/file_system.h"
#include "base/linked_list.h"
#include "base/random.h"
#include "base/system.h"
#include "engine/gfx/display.h"
#include "engine/gfx/drawing.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/sprite3d.h"
#include "engine/input/mouse.h"
#include "game/enemies.h"
#include "game/game_state.h"
#include "game/shots.h"
#include "base/whole_file.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kLastStep = 7;
constexpr int kEnemyValues = 5;
constexpr int kShotValues = 6;
constexpr int kResumeDelayMs = 1000;
constexpr int32_t kMaxMissiles = 3;
// Departure: resumed values are bounded. Play never holds values near these; a hand-made save
// beyond them would make the frame's arithmetic (gauges, homing distances, damage) overflow.
// Scores get more room.
constexpr int32_t kValueLimit = 1000000;
constexpr int32_t kScoreLimit = 1000000000;
// Departure: a save longer than this is damaged (play's saves are a few kilobytes: this is
// some forty thousand shots); it is judged without reading more than one byte past it.
constexpr size_t kSaveReadLimit = 1024 * 1024;
// The program's icon copied beside the save: a picture of a few kilobytes. One beyond this is
// not copied; the checksum alone validates the save just as well.
constexpr size_t kIconCopyLimit = 1024 * 1024;
constexpr int kFailureMessageMs = 3000;
const char* const kNotSavedCaption = "SPEICHERN FEHLGESCHLAGEN";

int32_t Bounded(int32_t value, int32_t limit = kValueLimit) { return std::clamp(value, -limit, limit); }

void AppendInt32(std::string* out, int32_t value) {
  uint8_t bytes[4];
  WriteLe32(bytes, static_cast<uint32_t>(value));
  out->append(reinterpret_cast<const char*>(bytes), 4);
}

int32_t Int32At(std::string_view bytes, size_t index) {
  return static_cast<int32_t>(ReadLe32(reinterpret_cast<const uint8_t*>(bytes.data()) + index * 4));
}

// One pass of the loading or saving screen: the backdrop, the title, the frame and one dot per
// step done, and a caption below them when one is given.
void DrawProgressScreen(intptr_t title, int step, const char* caption = nullptr) {
  const Catalogue& assets = Assets();
  AdvanceAnimationTick();
  if (BeginDrawing(ScreenDrawTarget())) {
    DrawBackdrop(0);
    DrawSprite(assets.ProgressBackdrop, 0, 0);
    EndDrawing();
  }
  Begin3D();
  DrawSprite3DOpaque(title, 256, 150);
  DrawSprite3DOpaque(assets.ProgressFrame, 384, 450);
  for (int i = 1; i <= step; ++i) DrawSprite3DOpaque(assets.ProgressDot, 368 + 32 * i, 466);
  if (caption != nullptr) {
    // Measured unseen first, then centred.
    const int width = DrawGlyphText(0, 650, caption, 0, 0);
    DrawGlyphText(512 - width / 2, 650, caption, 255, 0);
  }
  End3D();
}

// The 8-step loop both screens share: every step's action runs once, the first time the step
// is seen; a step lasts at least stepMs. action may advance the step itself.
template <typename Action>
void RunSteps(int stepMs, bool drawScreen, intptr_t title, Action action) {
  int step = 0;
  int seen = -1;
  uint32_t deadline = SystemTickCount() + static_cast<uint32_t>(stepMs);
  while (step <= kLastStep) {
    if (step != seen) {
      seen = step;
      action(step);
    }
    // A quiet save shows nothing, so it presents nothing: it runs while the display is
    // inactive, where each present would wait for the window system.
    if (drawScreen) {
      DrawProgressScreen(title, step);
      PresentFrame();
    }
    if (deadline < SystemTickCount()) {
      deadline = SystemTickCount() + static_cast<uint32_t>(stepMs);
      ++step;
    }
    PauseMilliseconds(1);
  }
  PauseMilliseconds(2);
}

void SpawnOpeningEnemies() {
  for (int i = 0; i < 4; ++i) SpawnEnemy(0);
}

// Reads the save and the checksum in its icon copy, each file once, into memory. Answers 1 with
// *save filled, 0 for a save that fails the checksum or does not fit its own counts.
int ReadCheckedSave(SavedGame* save) {
  std::string checksum;
  std::string bytes;
  if (!ReadFileEnd(kSaveIconPath, &checksum, 4)) return 0;
  if (!ReadWholeFile(kSavePath, &bytes, kSaveReadLimit)) return 0;
  if (Crc32(bytes) != static_cast<uint32_t>(Int32At(checksum, 0))) return 0;
  // Departure: unmasked in memory; unmasking the file on disk to read it could leave it
  // unmasked after a crash.
  return DecodeSavedGame(MaskBytes(bytes), save);
}

// Departure: a save write cut short (a crash, a kill, a power cut) can leave its replacement
// files behind, or the save renamed into place without its checksum. When the checksum's
// replacement is whole and matches the save it was written with (its replacement, or the save
// already in place), only the renames were missing: they are finished before the save is read.
// Any other leftover is removed, and the previous pair stays as it was.
void RecoverSavePair() {
  const std::string saveReplacement = ReplacementPath(kSavePath);
  const std::string iconReplacement = ReplacementPath(kSaveIconPath);
  const bool saveLeft = FileSizeByName(saveReplacement) >= 0;
  const bool iconLeft = FileSizeByName(iconReplacement) >= 0;
  if (!saveLeft && !iconLeft) return;
  std::string checksum;
  std::string bytes;
  const bool pair = iconLeft && ReadFileEnd(iconReplacement, &checksum, 4) &&
                    ReadWholeFile(saveLeft ? saveReplacement : kSavePath, &bytes, kSaveReadLimit) &&
                    Crc32(bytes) == static_cast<uint32_t>(Int32At(checksum, 0));
  if (pair && (!saveLeft || CommitReplacement(kSavePath)) && CommitReplacement(kSaveIconPath)) return;
  DeleteFileByName(saveReplacement);
  DeleteFileByName(iconReplacement);
}

void ApplyHeader(const SavedGame& save) {
  GameState& game = Game();
  game.Level = Bounded(save.level);
  game.ShieldBubbleFlag = Bounded(save.shieldBubbleFlag);
  game.HitPoints = Bounded(save.hitPoints);
  game.Shield = Bounded(save.shield);
  game.Score = Bounded(save.score, kScoreLimit);
  game.MissileRecharge = static_cast<int16_t>(save.missileRecharge);
  // The game never stocks more than 3; a hand-made save with billions would make the stock
  // display loop for minutes every frame.
  game.Missiles = std::clamp(save.missiles, 0, kMaxMissiles);
  UpdateToughness();
  game.HitFlash = Bounded(save.hitFlash);
  game.ItemKind = Bounded(save.itemKind);
  game.DoubleScoreFrames = Bounded(save.doubleScoreFrames);
  game.ItemX = Bounded(save.itemX);
  game.ItemY = Bounded(save.itemY);
  game.NextBossScore = Bounded(save.nextBossScore, kScoreLimit);
  Backdrop().FirstBackdropIndex = Bounded(save.backdropIndex[0]);
  Backdrop().SecondBackdropIndex = Bounded(save.backdropIndex[1]);
  Backdrop().FirstBackdropY = Bounded(save.backdropY[0]);
  Backdrop().SecondBackdropY = Bounded(save.backdropY[1]);
  game.SpawnStage = static_cast<int32_t>(save.enemies.size());
  SetMousePosition(Bounded(save.pointerX), FrameInput().PointerY);
}

void ApplyEnemies(const SavedGame& save) {
  for (const SavedEnemy& stored : save.enemies) {
    // A type outside 0..14 spawns nothing; its four values are skipped with it.
    EnemyRecord* enemy = SpawnEnemy(stored.type);
    if (enemy == nullptr) continue;
    enemy->X = Bounded(stored.x);
    enemy->Y = Bounded(stored.y);
    enemy->HitPoints = static_cast<int16_t>(stored.hitPoints);
    enemy->Shield = static_cast<int16_t>(stored.shield);
  }
}

void ApplyShots(const SavedGame& save) {
  for (const SavedShot& s : save.shots) {
    // The 8-bit fields keep the low byte of what is stored, as the game's own saves round-trip;
    // only the positions feed arithmetic that could overflow.
    AddShot(Bounded(s.x), Bounded(s.y), s.kind, s.fallSpeed, s.damage, s.homing);
  }
}

void ApplyBackdrops() {
  // An index beyond the pictures loaded now (fewer maps than when saved) draws nothing
  // until the backdrop picks its next picture.
  Backdrop().FirstBackdropPicture = UniversePicture(Backdrop().FirstBackdropIndex);
  Backdrop().SecondBackdropPicture = UniversePicture(Backdrop().SecondBackdropIndex);
}

// Departure: Save.dat and the icon copy with its checksum are both written beside their files
// first (synced) and then put in place one right after the other, so a crash leaves the
// previous save with its own checksum (or no save), or a pair RecoverSavePair completes; never
// a save with a stale checksum that the next game would delete.
int WriteSaveFiles(const std::string& plain) {
  const std::string masked = MaskBytes(plain);
  // Without the program's icon the previous copy is kept and the checksum appended to it;
  // without either the copy holds the checksum alone, which validates the save just as well.
  std::string icon;
  if (!ReadWholeFile(kIconSourcePath, &icon, kIconCopyLimit) && !ReadWholeFile(kSaveIconPath, &icon, kIconCopyLimit)) {
    icon.clear();
  }
  AppendInt32(&icon, static_cast<int32_t>(Crc32(masked)));
  if (!WriteReplacement(kSavePath, masked)) return 0;
  if (!WriteReplacement(kSaveIconPath, icon)) {
    DeleteFileByName(ReplacementPath(kSavePath));
    return 0;
  }
  if (!CommitReplacement(kSavePath)) {
    DeleteFileByName(ReplacementPath(kSaveIconPath));
    return 0;
  }
  SetFileAttributesByName(kSavePath, kFileAttributeHidden);
  return CommitReplacement(kSaveIconPath) ? 1 : 0;
}

// Visits every element in list order (the list pointer may be raw or owning).
template <typename List, typename Visit>
void WalkList(List& list, Visit visit) {
  if (!list) return;
  RewindList(*list);
  while (auto* element = NextListElement(*list)) visit(*element);
}

}  // namespace

std::string EncodeSavedGame(const SavedGame& save) {
  std::string out;
  out.reserve(4 * (kSaveHeaderValues + kEnemyValues * save.enemies.size() + kShotValues * save.shots.size()));
  for (int32_t value : {save.level, save.shieldBubbleFlag, save.hitPoints, save.shield, save.score,
                        save.missileRecharge, save.missiles, save.hitFlash, save.itemKind,
                        save.doubleScoreFrames, save.itemX, save.itemY, save.nextBossScore,
                        save.backdropIndex[0], save.backdropIndex[1], save.backdropY[0],
                        save.backdropY[1], static_cast<int32_t>(save.enemies.size()),
                        static_cast<int32_t>(save.shots.size()), save.pointerX}) {
    AppendInt32(&out, value);
  }
  for (const SavedEnemy& e : save.enemies)
    for (int32_t value : {e.type, e.x, e.y, e.hitPoints, e.shield}) AppendInt32(&out, value);
  for (const SavedShot& s : save.shots)
    for (int32_t value : {s.x, s.y, s.kind, s.fallSpeed, s.damage, s.homing}) AppendInt32(&out, value);
  return out;
}

int DecodeSavedGame(std::string_view plainBytes, SavedGame* save) {
  const size_t values = plainBytes.size() / 4;
  if (values < static_cast<size_t>(kSaveHeaderValues)) return 0;
  size_t next = 0;
  auto take = [&]() { return Int32At(plainBytes, next++); };
  SavedGame loaded;
  for (int32_t* field : {&loaded.level, &loaded.shieldBubbleFlag, &loaded.hitPoints, &loaded.shield,
                         &loaded.score, &loaded.missileRecharge, &loaded.missiles, &loaded.hitFlash,
                         &loaded.itemKind, &loaded.doubleScoreFrames, &loaded.itemX, &loaded.itemY,
                         &loaded.nextBossScore, &loaded.backdropIndex[0], &loaded.backdropIndex[1],
                         &loaded.backdropY[0], &loaded.backdropY[1]}) {
    *field = take();
  }
  const int64_t enemyCount = take();
  const int64_t shotCount = take();
  loaded.pointerX = take();
  // Counts that do not fit the file mean a damaged save: never read past its end.
  if (enemyCount < 0 || shotCount < 0) return 0;
  const uint64_t needed = kSaveHeaderValues + kEnemyValues * static_cast<uint64_t>(enemyCount) +
                          kShotValues * static_cast<uint64_t>(shotCount);
  if (needed > values) return 0;
  loaded.enemies.resize(static_cast<size_t>(enemyCount));
  for (SavedEnemy& e : loaded.enemies) e = SavedEnemy{take(), take(), take(), take(), take()};
  loaded.shots.resize(static_cast<size_t>(shotCount));
  for (SavedShot& s : loaded.shots) s = SavedShot{take(), take(), take(), take(), take(), take()};
  *save = std::move(loaded);
  return 1;
}

SavedGame CaptureSavedGame() {
  GameState& game = Game();
  SavedGame save;
  save.level = game.Level;
  save.shieldBubbleFlag = game.ShieldBubbleFlag;
  save.hitPoints = game.HitPoints;
  save.shield = game.Shield;
  save.score = game.Score;
  save.missileRecharge = game.MissileRecharge;
  save.missiles = game.Missiles;
  save.hitFlash = game.HitFlash;
  save.itemKind = game.ItemKind;
  save.doubleScoreFrames = game.DoubleScoreFrames;
  save.itemX = game.ItemX;
  save.itemY = game.ItemY;
  save.nextBossScore = game.NextBossScore;
  save.backdropIndex[0] = Backdrop().FirstBackdropIndex;
  save.backdropIndex[1] = Backdrop().SecondBackdropIndex;
  save.backdropY[0] = Backdrop().FirstBackdropY;
  save.backdropY[1] = Backdrop().SecondBackdropY;
  save.pointerX = FrameInput().PointerX;
  WalkList(game.EnemyList, [&](const EnemyRecord& e) {
    save.enemies.push_back(SavedEnemy{e.Type, e.X, e.Y, e.HitPoints, e.Shield});
  });
  WalkList(game.ShotList, [&](const ShotRecord& s) {
    save.shots.push_back(SavedShot{s.X, s.Y, s.Kind, s.FallSpeed, s.Damage, s.Homing});
  });
  return save;
}

void ApplySavedGame(const SavedGame& save) {
  ApplyHeader(save);
  ApplyEnemies(save);
  ApplyShots(save);
  ApplyBackdrops();
}

void LoadOrStartGame(int stepMs) {
  SetCurrentScreen("loading");
  int64_t status = -1;
  SavedGame save;
  RunSteps(stepMs, true, Assets().LoadingTitle, [&](int& step) {
    switch (step) {
      case 0:
        SetNewGameValues();
        SetMousePosition(512, FrameInput().PointerY);
        break;
      case 1:
        RecoverSavePair();
        status = FileSizeByName(kSavePath);
        if (FileSizeByName(kSaveIconPath) < 0) status = -2;
        break;
      case 2:
        if (status > -1) {
          if (!ReadCheckedSave(&save)) {
            status = -2;
            DeleteFileByName(kSavePath);
            SpawnOpeningEnemies();
          }
        } else {
          SpawnOpeningEnemies();
        }
        break;
      case 3:
        if (status > -1) ApplyHeader(save);
        break;
      case 4:
        if (status > -1) ApplyEnemies(save);
        break;
      case 5:
        if (status > -1) ApplyShots(save);
        break;
      case 6:
        if (status > -1) ApplyBackdrops();
        break;
      case 7:
        if (status > -1) {
          // Resumed once: the file goes as soon as it has been read.
          DeleteFileByName(kSavePath);
          Game().ResumeDelay = kResumeDelayMs;
        }
        break;
    }
  });
}

// The saving screen with the news that the game could not be saved, for a few seconds.
void ShowNotSaved() {
  const uint32_t deadline = SystemTickCount() + kFailureMessageMs;
  while (static_cast<int32_t>(SystemTickCount() - deadline) < 0) {
    DrawProgressScreen(Assets().SavingTitle, kLastStep, kNotSavedCaption);
    PresentFrame();
    PauseMilliseconds(1);
  }
}

int SaveGame(int stepMs, int quiet) {
  SetCurrentScreen("saving");
  if (quiet == 0) PauseMilliseconds(500);
  std::string plain;
  int written = 0;
  RunSteps(stepMs, quiet == 0, Assets().SavingTitle, [&](int& step) {
    switch (step) {
      case 0: {
        // The menu gets new backdrop pictures; the indices of play are what is stored.
        Backdrop().FirstBackdropPicture = UniversePicture(5 + RandomUpTo(2));
        Backdrop().SecondBackdropPicture = UniversePicture(5 + RandomUpTo(2));
        break;
      }
      case 1:
        // The whole file is built in memory and written at step 7 in one piece.
        plain = EncodeSavedGame(CaptureSavedGame());
        step += 1;
        break;
      case 3:
      case 5:
        step += 1;
        break;
      case 7:
        written = WriteSaveFiles(plain);
        break;
    }
  });
  if (written == 0) {
    // Departure: a save that could not be written is told, never passed over in silence.
    std::fprintf(stderr, "Varnex: das Spiel konnte nicht gespeichert werden\n");
    if (quiet == 0) ShowNotSaved();
  }
  return written;
}

void DiscardSavedGame() { DeleteFileByName(kSavePath); }

int SaveGameWithoutDisplay() {
  return WriteSaveFiles(EncodeSavedGame(CaptureSavedGame()));
}
