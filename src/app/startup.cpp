#include "app/startup.h"

#include "shell/backdrop.h"
#include "shell/catalogue.h"
#include "shell/embedded_assets.h"
#include "shell/frame_input.h"
#include "app/main_menu.h"
#include "app/replay/game_recording.h"
#include "app/world/world_outbox.h"
#include "base/replay/replay.h"
#include "shell/screen.h"
#include "base/files/file.h"
#include "base/program_end.h"
#include "base/files/preferences.h"
#include "base/services/random.h"
#include "base/services/system.h"
#include "engine/gfx/image_decoders.h"
#include "engine/gfx/display.h"
#include "engine/gfx/drawing.h"
#include "engine/gfx/font.h"
#include "engine/gfx/image.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/sprite3d.h"
#include "engine/input/gamepad.h"
#include "engine/input/keyboard.h"
#include "engine/input/mouse.h"
#include "engine/sound/sound.h"
#include "platform/platform.h"
#include "engine/sound/sound_loading.h"
#include "game/game_state.h"
#include "meta/highscore_table.h"
#include "meta/highscore_screen.h"
#include "game/saved_game_screens.h"
#include "meta/game_over.h"
#include "shell/settings.h"

namespace {

constexpr uint32_t kSplashMs = 1500;
constexpr int32_t kSplashStepMs = 17;
constexpr int kErrorIcon = 16;

}  // namespace

void ShowErrorMessage(const std::string& title, const std::string& text) {
  ShowMessage(title, text, kErrorIcon);
}

void FatalError(const std::string& text, ExitCode code) {
  ShowErrorMessage("Fehler!", text);
  // Departure: a fatal error ends with its own non-zero status, not 0.
  EndProgram(code);
}

void ReleaseProgramMemory() {
  DestroyGameplayLists();
  ClearCatalogue();
  MutableGame() = GameState{};
  SetBackdrop(BackdropState{});
  SetLastRound(RoundRecord{});
}

void ShutDownAfterError() {
  // What was changed in the open file is dropped: a half-written set of settings is worse than
  // the settings as they were.
  DiscardSettingsFile();
  ShutDownEngine();
  ReleaseProgramMemory();
}

void SaveOnDisplayLost() {
  // What follows is recorded after the point, so that a replay of the game ends as it did.
  replay::NoteDisplayLost();
  const bool savedGame = LiveGameOnlyInMemory();
  if (savedGame) SaveGameWithoutDisplay();
  // Departure: a score waiting in the name entry goes into the table under the name typed so
  // far, and the game's recording is kept as the table's; a game saved here ends its recording
  // too (a part of the game that resumes it).
  if (EnterTypedNameNow() != 0) {
    const int row = EnteredHighscoreRow();
    NoteWorldGameEnd(FinishRunningRecording(row), true, row);
  } else if (savedGame) {
    NoteWorldGameEnd(FinishRunningRecording(-1), false, -1);
  }
  // Departure: the settings are written on this end too.
  SaveSettings();
}

// Pad mappings beside the game's data, in the community's gamecontrollerdb.txt format.
constexpr const char* kPadMappingPath = "Varnex Data\\gamecontrollerdb.txt";

void InitDevices() {
  if (InitSprite() == 0) FatalError("InitSprite fehlgeschlagen", ExitCode::NoDisplay);
  if (InitSprite3D() == 0) FatalError("InitSprite3D fehlgeschlagen", ExitCode::Sprite3D);
  if (InitKeyboard() == 0) FatalError("InitKeyboard fehlgeschlagen", ExitCode::Keyboard);
  if (InitMouse() == 0) FatalError("InitMouse fehlgeschlagen", ExitCode::Mouse);
  if (InitSound() == 0) FatalError("InitSound fehlgeschlagen", ExitCode::Sound);
  // Departure: the gamepad is read too. Without pad support the game plays as before.
  InitGamepad(kPadMappingPath);
}

void OpenGameScreen(int width, int height, const std::string& title) {
  if (OpenScreen(width, height, 32, title) == 0) {
    FatalError("Konnte OpenScreen nicht ausf\xFChren!", ExitCode::OpenScreen);
  }
}

void ShutDownEngine() {
  // Texts, arrays, lists and memory blocks are owned storage on this platform and need no
  // release step of their own.
  FreeAllSounds();
  CloseSettingsFile();
  ShutdownMouse();
  ShutdownGamepad();
  FreeAllImages();
  FreeAllFonts();
  CloseAllFileObjects();
  if (DrawingPassOpen()) EndDrawing();
  ShutdownSpriteEngine();
  ShutdownKeyboard();
  FreeAllSprite3D();
  // Uploads still running are dropped: their files stay in the outbox for the next start.
  platform::ShutdownHttp();
}

void PrepareGame() {
  AtProgramEnd(ShutDownAfterError);
  MutableGame() = GameState{};
  SetBackdrop(BackdropState{});
  SetLastRound(RoundRecord{});
  // Memory, lists, texts, files and preferences need no initialisation on this platform.
  InitComponentLibrary();
  InitImageLibrary();
  InitFontLibrary();
  InitDrawing();
  InitDevices();
  RegisterPngDecoder();
  RegisterJpegDecoder();
  RegisterOggDecoder();
  SetSpriteKeyColor(-1, ComposeRGB(255, 0, 255));
  OpenGameScreen(1024, 768, "Varnex");
  PollFrameInput();

  const Catalogue& a = Assets();
  ClearCatalogue();
  CreateSplashPicture();
  BeginDrawing(ScreenDrawTarget());
  if (a.SplashPicture != 0) DrawImageAt(ImageHandle(a.SplashPicture), 0, 0);
  EndDrawing();
  PresentFrame();
  const uint32_t splashDeadline = SystemTickCount() + kSplashMs;
  // The display keeps showing it; nothing draws it again.
  DiscardImagePixels(a.SplashPicture);

  BuildGlyphFont();
  LoadSettings();
  // The music (about 120 ms of decoding) decodes beside the assets and backdrops below.
  BeginLoadingBackgroundMusic();
  CreateMenuAndShipAssets();
  CreateHighscoreTable();
  CreateHighscoreWidthTable();
  BackdropState start = Backdrop();
  start.FirstBackdropY = 0;
  start.SecondBackdropY = -768;
  SetBackdrop(start);
  LoadUniversePictures();
  ShowMenuBackdropPictures();
  CreateGameplayAssets();
  CreateGameplayLists();
  MutableGame().MissileRecharge = 0;
  // Departure: without a second thread (the page) the music decodes on the game's thread when
  // it is started; the menu shows first and the music follows its first frame.
  if (platform::ThreadsAvailable()) StartBackgroundMusic();

  // Clears the back buffer only: the splash stays on the display, nothing is presented.
  PollFrameInput();
  // Signed difference, so the wait also ends correctly across a wrap of the tick counter.
  // Sleeps a frame at a time and ends early on a quit request (the menu then ends at once).
  for (;;) {
    const int32_t left = static_cast<int32_t>(splashDeadline - SystemTickCount());
    if (left <= 0 || IsQuitRequested()) break;
    PauseMilliseconds(left < kSplashStepMs ? left : kSplashStepMs);
  }
  SetMousePosition(512, 350);
}

ExitCode StartUp() {
  platform::CatchQuitSignals();
  // The one end that runs no hooks: the display is gone, and they would touch it.
  platform::SetDisplayLostHandler(SaveOnDisplayLost, ExitStatus(ExitCode::DisplayLost));
  PrepareGame();
  // Returns on "beenden", Escape, a quit request, and when play ends the program: each end
  // writes the settings after whatever the game saved.
  RunMainMenu();
  // Departure: also written when play ended the program (focus loss, quit request).
  SaveSettings();
  ShutDownEngine();
  ReleaseProgramMemory();
  return ExitCode::Normal;
}
