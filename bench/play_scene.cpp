#include "play_scene.h"

#include <cstdlib>
#include <filesystem>

#include "shell/catalogue.h"
#include "shell/frame_input.h"
#include "base/services/random.h"
#include "base/services/system.h"
#include "engine/gfx/back_buffer.h"
#include "engine/gfx/display.h"
#include "engine/gfx/drawing.h"
#include "engine/gfx/font.h"
#include "engine/gfx/image.h"
#include "engine/gfx/image_decoders.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/sprite3d.h"
#include "engine/input/keyboard.h"
#include "engine/input/mouse.h"
#include "engine/sound/sound.h"
#include "engine/sound/sound_loading.h"
#include "game/enemies.h"
#include "game/explosions.h"
#include "game/game_state.h"
#include "game/play_game.h"
#include "game/shots.h"
#include "shell/settings.h"
#include "meta/highscore_screen.h"
#include "meta/highscore_table.h"
#include "shell/backdrop.h"

namespace {

// The data folder (backdrops) lives in the staged game folder: VARNEX_GAME_DIR names it, or
// it is found from the build folder; without it the frame has no backdrop to draw.
void EnterGameFolder() {
  std::error_code error;
  if (const char* dir = std::getenv("VARNEX_GAME_DIR")) {
    std::filesystem::current_path(dir, error);
    return;
  }
  for (const char* dir : {".", "game", "../game", "build/game"}) {
    if (std::filesystem::exists(std::filesystem::path(dir) / "Varnex Data", error)) {
      std::filesystem::current_path(dir, error);
      return;
    }
  }
}

}  // namespace

// The start-up of the game without its splash and music. The engine scenes of the graphics
// benchmark may have opened the display already: it is shared, not opened twice.
void StartPlayEngine() {
  static bool started = false;
  if (started) return;
  started = true;
  EnterGameFolder();
  SeedRandomGenerator(7);
  if (!EngineReady() && InitSprite() != 1) std::abort();
  if (!ScreenOpen() && OpenScreen(1024, 768, 32, "bench") != 1) std::abort();
  InitSprite3D();
  InitImageLibrary();
  InitFontLibrary();
  InitDrawing();
  InitKeyboard();
  InitMouse();
  if (!SoundDeviceOpen()) InitSound();
  RegisterPngDecoder();
  RegisterJpegDecoder();
  RegisterOggDecoder();
  SetSpriteKeyColor(-1, static_cast<int>(ComposeRGB(255, 0, 255)));
  BuildGlyphFont();
  LoadSettings();
  CreateMenuAndShipAssets();
  CreateHighscoreTable();
  CreateHighscoreWidthTable();
  LoadUniversePictures();
  BackdropState backdrop = Backdrop();
  backdrop.FirstBackdropPicture = UniversePicture(5);
  backdrop.SecondBackdropPicture = UniversePicture(6);
  SetBackdrop(backdrop);
  CreateGameplayAssets();
  CreateGameplayLists();
}

// Refills the scene to its size; the frame itself destroys, replaces and moves things.
void BuildPlayScene() {
  GameState& game = MutableGame();
  EmptyGameplayLists();
  SetNewGameValues();
  game.HitPoints = 1 << 30;   // the ship survives every frame of the run
  game.Score = 400;
  game.Level = 4;
  game.NextBossScore = 1 << 30;
  game.SpawnStage = 12;
  game.ItemY = 100;
  game.ItemX = 100;
  game.ItemKind = 1;
  UpdateToughness();
  for (int i = 0; i < 12; ++i) {
    EnemyRecord* e = SpawnEnemy(i);
    e->X = 60 + 80 * i;
    e->Y = 80 + 30 * (i % 5);
  }
  EnemyRecord* boss = SpawnEnemy(12);
  boss->X = 512;
  boss->Y = 150;
  for (int i = 0; i < 150; ++i) {
    bool falling = i % 2 == 0;
    AddShot(30 + (i * 37) % 960, 250 + (i * 53) % 400, falling ? 1 + i % 3 : 4 + i % 3,
            falling ? 2 : -3, 10, i % 10 == 0 ? 1 : 0);
  }
  // Big ones: they live 52 frames, so the scene keeps its 30 between rebuilds.
  for (int i = 0; i < 30; ++i) AddExplosion(40 + 33 * i, 200 + (i * 71) % 400, 0);
}

