#include "meta/game_over.h"

#include "shell/catalogue.h"
#include "shell/frame_input.h"
#include "shell/screen.h"
#include "shell/widgets.h"
#include "base/services/system.h"
#include "base/text.h"
#include "engine/gfx/display.h"
#include "engine/gfx/sprite3d.h"
#include "meta/highscore_screen.h"
#include "meta/highscore_table.h"

namespace {

constexpr int kNameLength = 10;
constexpr int kFailureMessageMs = 3000;
const char* const kNameCaption = "NAME EINGEBEN";
const char* const kNotSavedCaption = "HIGHSCORE NICHT GESPEICHERT";

// Whether the name entry is waiting for a name whose score is not in the table yet, and
// whether the last lost game's score went into the table (its name may be empty: a quit
// request enters the name typed so far).
struct NameEntryState {
  bool open = false;
  bool entered = false;
};

NameEntryState& State() {
  static NameEntryState state;
  return state;
}

// The score of the last round into the table under name, its play time counted up to now.
int InsertLastRound(const std::string& name) {
  const RoundRecord& game = LastRound();
  // The play time counts pauses, the wait before the entry and the name entry.
  NoteNameEntered(name, SystemTickCount() - game.RoundClock);
  const int written = InsertHighscore(kHighscorePath, game.PlayerName, game.Score, TextFromNumber(game.RoundClock));
  State().entered = written != 0;
  return written;
}

// Runs the name entry until a non-empty name is confirmed with Return, or a quit request takes
// the name typed so far.
std::string AskForName() {
  SetCurrentScreen(Screen::NameEntry);
  Begin3D();
  const int width = DrawGlyphText(512, 325, kNameCaption, 255, 0);
  End3D();
  StartLetterPicker();
  std::string name;
  while (name.empty()) {
    ClearFrame(0);
    PollFrameInput();
    Begin3D();
    DrawGlyphText(512 - width / 2, 325, kNameCaption, 255, 0);
    DrawSprite3DOpaque(Assets().TitleLogo, 256, 50);
    name = NameEntryField(512, 400, kNameLength);
    End3D();
    PresentFrame();
    // Departure: a quit request enters the score under the name typed so far, even none.
    if (name.empty() && IsQuitRequested()) return NameEntryText();
  }
  return name;
}

// The name entry's picture with the news that the table could not be written, for a few
// seconds before the table is shown without the new row.
void ShowNotSaved(const std::string& name) {
  const uint32_t deadline = SystemTickCount() + kFailureMessageMs;
  while (static_cast<int32_t>(SystemTickCount() - deadline) < 0) {
    ClearFrame(0);
    Begin3D();
    DrawSprite3DOpaque(Assets().TitleLogo, 256, 50);
    const int nameWidth = DrawGlyphText(0, 400, name, 0, 0);
    DrawGlyphText(512 - nameWidth / 2, 400, name, 255, 0);
    const int width = DrawGlyphText(0, 325, kNotSavedCaption, 0, 0);
    DrawGlyphText(512 - width / 2, 325, kNotSavedCaption, 255, 0);
    End3D();
    PresentFrame();
    PauseMilliseconds(1);
  }
}

}  // namespace

bool ScoreQualifies(int score) { return Highscores()[kHighscoreRows - 1].score < score; }

void EnterLostGame() {
  const RoundRecord& game = LastRound();
  State().entered = false;
  PauseMilliseconds(2000);
  LoadHighscoreTable(kHighscorePath);
  if (ScoreQualifies(game.Score)) {
    NoteNameEntered("", game.RoundClock);
    State().open = true;
    const std::string name = AskForName();
    State().open = false;
    // Departure: a table that could not be written is told before it is shown without the row.
    if (InsertLastRound(name) == 0) ShowNotSaved(UpperCaseText(game.PlayerName));
  }
}

int EnterTypedNameNow() {
  if (!State().open) return 0;
  State().open = false;
  return InsertLastRound(NameEntryText());
}

int EnteredHighscoreRow() {
  if (!State().entered) return -1;
  const RoundRecord& game = LastRound();
  const std::string playTime = TextFromNumber(game.RoundClock);
  for (int row = 0; row < kHighscoreRows; ++row) {
    const HighscoreEntry& entry = Highscores()[row];
    if (entry.score == game.Score && entry.name == game.PlayerName && entry.playTime == playTime) {
      return row;
    }
  }
  return -1;
}
