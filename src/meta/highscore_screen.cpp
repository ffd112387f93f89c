#include "meta/highscore_screen.h"

#include "shell/backdrop.h"
#include "shell/catalogue.h"
#include "shell/frame_input.h"
#include "shell/screen.h"
#include "shell/widgets.h"
#include "base/text.h"
#include "engine/gfx/display.h"
#include "engine/gfx/drawing.h"
#include "engine/gfx/sprite3d.h"
#include "engine/input/keyboard.h"
#include "meta/highscore_table.h"

namespace {

// Widths measured for the texts in the previous frame, with which each is centred.
struct HighscoreWidths {
  int name[kHighscoreRows] = {};
  int score[kHighscoreRows] = {};
  int scoreLine = 0;
  int back = 0;
};

struct HighscoreScreenState {
  std::string nameEntryText;
  int nameEntryWidth = 0;
  HighscoreWidths widths;
};

HighscoreScreenState& State() {
  static HighscoreScreenState state;
  return state;
}

bool IsNameLetter(const std::string& typed) {
  if (typed.empty()) return false;
  const uint8_t first = static_cast<uint8_t>(typed[0]);
  return (first >= 'a' && first <= 'z') || typed == "\xE4" || typed == "\xF6" || typed == "\xFC";
}

// Draws the table's texts, the score line and the back label, each centred with last frame's
// width, and stores the new widths.
void DrawTableTexts(int afterRound) {
  const RoundRecord& game = LastRound();
  const Catalogue& assets = Assets();
  HighscoreWidths& widths = State().widths;
  const std::string playTime = TextFromNumber(game.RoundClock);
  for (int i = 0; i < kHighscoreRows; ++i) {
    const HighscoreEntry& row = Highscores()[i];
    const int y = 260 + 44 * i;
    // The row entered by the game just lost: only then is RoundClock its play time.
    if (row.score == game.Score && row.name == game.PlayerName && row.playTime == playTime) {
      DrawSprite3DOpaque(assets.ListBanner, 310, 210 + 44 * i);
    }
    widths.name[i] = DrawGlyphText(440 - widths.name[i] / 2, y, UpperCaseText(row.name), 255, 0);
    widths.score[i] = DrawGlyphText(650 - widths.score[i] / 2, y, TextFromNumber(row.score), 255, 0);
  }
  if (afterRound == 1) {
    const std::string line = LowerCaseText("du hast " + TextFromNumber(game.Score) + " Punkte");
    widths.scoreLine = DrawGlyphText(512 - widths.scoreLine / 2, 755, line, 255, 1);
  }
}

void DrawBackLabel() {
  HighscoreWidths& widths = State().widths;
  widths.back = DrawGlyphText(158 - widths.back / 2, 726, "zur\xFC" "ck", 250, 0);
}

}  // namespace

std::string& NameEntryText() { return State().nameEntryText; }

RoundRecord& LastRound() {
  static RoundRecord record;
  return record;
}

void NoteRoundPlayed(int32_t score, uint32_t roundStart) {
  LastRound().Score = score;
  LastRound().RoundClock = roundStart;
}

void CreateHighscoreWidthTable() { State().widths = HighscoreWidths{}; }

std::string NameEntryField(int x, int y, int maxLength) {
  HighscoreScreenState& state = State();
  std::string text = state.nameEntryText;
  // Read every frame, so that letters typed while the field is full are dropped rather than
  // appearing once there is room again.
  const std::string typed = LowerCaseText(KeyboardChar());
  if (static_cast<int>(text.size()) < maxLength && IsNameLetter(typed)) text += typed;
  if (KeyReleased(kKeyBackspace) && !text.empty()) text.pop_back();
  state.nameEntryText = text;

  const int left = x - state.nameEntryWidth / 2;
  DrawGlyphText(left, y + 16, text, 255, 0);
  DrawSprite3DOpaque(Assets().NameEntryBanner, x - 256, y - 64);
  state.nameEntryWidth = DrawGlyphText(left, y + 16, text, 255, 0);

  return KeyReleased(kKeyReturn) ? text : std::string();
}

void HighscoreScreen(int afterRound) {
  SetCurrentScreen("highscore");
  if (afterRound == 0) LoadHighscoreTable(kHighscorePath);

  // Measuring pass, never presented: the first visible frame is already centred.
  Begin3D();
  DrawTableTexts(afterRound);
  DrawBackLabel();
  End3D();

  const Catalogue& assets = Assets();
  for (;;) {
    AdvanceAnimationTick();
    PollFrameInput();
    // Departure: a close request leaves the screen as Escape does.
    if (KeyReleased(kKeyEscape) || IsQuitRequested()) break;
    if (BeginDrawing(ScreenDrawTarget())) {
      DrawBackdrop(0);
      DrawFrameRate(10, 10);
      EndDrawing();
    }
    Begin3D();
    DrawSprite3DOpaque(assets.TitleLogo, 256, 50);
    DrawTableTexts(afterRound);
    if (DrawMenuButton(30, 670) == 2) {
      End3D();
      break;
    }
    DrawBackLabel();
    DrawSprite3DOpaque(assets.MouseCursor, FrameInput().PointerX - 16, FrameInput().PointerY - 16);
    End3D();
    PresentFrame();
  }
  LastRound().RoundClock = 0;
}
