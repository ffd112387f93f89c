#include "meta/highscore_screen.h"

#include "shell/backdrop.h"
#include "shell/catalogue.h"
#include "shell/frame_input.h"
#include "shell/pad_input.h"
#include "shell/screen.h"
#include "shell/settings.h"
#include "shell/widgets.h"
#include "base/services/system.h"
#include "base/text.h"
#include "engine/gfx/display.h"
#include "engine/gfx/drawing.h"
#include "engine/gfx/sprite3d.h"
#include "engine/input/gamepad.h"
#include "engine/input/keyboard.h"
#include "meta/highscore_table.h"
#include "meta/world_table.h"

namespace {

// Widths measured for the texts in the previous frame, with which each is centred.
struct HighscoreWidths {
  int name[kHighscoreRows] = {};
  int score[kHighscoreRows] = {};
  int scoreLine = 0;
  int back = 0;
  int rank[kHighscoreRows] = {};   // the world page's
  int ownRank = 0;
  int pageButton = 0;
};

// Departure: a second page, the world table ("Welt"), behind a button beside "zurück".
enum class HighscorePage { Local, World };
constexpr int kPageButtonX = 738;
constexpr int kPageButtonY = 670;
constexpr size_t kWorldRows = 10;

// Departure: the pad's letter picker. Names are kept in small letters, as typed ones are; the
// glyph font has no ß, so the picker leaves it out.
constexpr char kPickerLetters[] =
    "abcdefghijklmnopqrstuvwxyz\xE4\xF6\xFC" "0123456789 ";
constexpr int kPickerLetterCount = sizeof kPickerLetters - 1;
// Left/right held repeat every 8 frames, as the menus' moves do.
constexpr int kPickerRepeatFrames = 8;

struct HighscoreScreenState {
  RoundRecord lastRound;
  std::string nameEntryText;
  int nameEntryWidth = 0;
  int pickerLetter = 0;   // index into kPickerLetters of the letter under the cursor
  int pickerBlink = 0;
  HighscoreWidths widths;
  HighscorePage page = HighscorePage::Local;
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

// The world page: the top ten with their ranks, the player's own row marked and best rank.
void DrawWorldTexts(int afterRound) {
  const WorldTablePage& world = WorldTableNow();
  HighscoreWidths& widths = State().widths;
  for (size_t i = 0; i < world.rows.size() && i < kWorldRows; ++i) {
    const WorldRow& row = world.rows[i];
    const int y = 260 + 44 * static_cast<int>(i);
    if (world.ownRank > 0 && row.rank == world.ownRank) DrawSprite3DOpaque(Assets().ListBanner, 310, 210 + 44 * static_cast<int>(i));
    widths.rank[i] = DrawGlyphText(330 - widths.rank[i] / 2, y, TextFromNumber(row.rank), 255, 0);
    widths.name[i] = DrawGlyphText(440 - widths.name[i] / 2, y, UpperCaseText(row.name), 255, 0);
    widths.score[i] = DrawGlyphText(650 - widths.score[i] / 2, y, std::to_string(row.score), 255, 0);
  }
  if (world.ownRank > 0) {
    const std::string line = "dein bester platz " + TextFromNumber(world.ownRank);
    widths.ownRank = DrawGlyphText(512 - widths.ownRank / 2, 706, line, 255, 0);
  }
  if (afterRound == 1) {
    const std::string line = LowerCaseText("du hast " + TextFromNumber(LastRound().Score) + " Punkte");
    widths.scoreLine = DrawGlyphText(512 - widths.scoreLine / 2, 755, line, 255, 1);
  }
}

// What the world page says of its rows, in the 2D drawing: their date, or why there are none.
void DrawWorldState() {
  const WorldTablePage& world = WorldTableNow();
  std::string line;
  if (world.haveCopy) {
    line = "Weltbestenliste, Stand " + world.date;
    if (world.asking) line += " (wird aktualisiert)";
    else if (world.offline) line += " (offline)";
  } else if (GameSettings().WorldTableOn == 0) {
    line = "Die Weltbestenliste ist aus (Optionen)";
  } else if (world.asking) {
    line = "Die Weltbestenliste wird geladen";
  } else {
    line = "Keine Verbindung zur Weltbestenliste";
  }
  SetDrawMode(kDrawTransparentText);
  DrawTextAt(512 - TextPixelWidth(line) / 2, 198, line, ComposeRGB(250, 250, 0));
}

void DrawPageLabel() {
  HighscoreWidths& widths = State().widths;
  const char* label = State().page == HighscorePage::Local ? "welt" : "lokal";
  widths.pageButton = DrawGlyphText(kPageButtonX + 128 - widths.pageButton / 2, 726, label, 250, 0);
}

void DrawBackLabel() {
  HighscoreWidths& widths = State().widths;
  widths.back = DrawGlyphText(158 - widths.back / 2, 726, "zur\xFC" "ck", 250, 0);
}

// The pad's half of the name entry: up/down change the letter under the cursor, right or A
// puts it down and moves on, left or B takes the last letter back. True when Start enters.
bool PickLetters(std::string& text, int maxLength) {
  HighscoreScreenState& state = State();
  const int change = -PadVerticalStep();   // up is the next letter
  state.pickerLetter = (state.pickerLetter + change + kPickerLetterCount) % kPickerLetterCount;
  const int side = PadHorizontalStep(kPickerRepeatFrames);
  if ((side > 0 || GamepadButtonPressed(kPadA)) && static_cast<int>(text.size()) < maxLength) {
    text += kPickerLetters[state.pickerLetter];
  }
  if ((side < 0 || GamepadButtonPressed(kPadB)) && !text.empty()) text.pop_back();
  return GamepadButtonReleased(kPadStart) && !text.empty();
}

// The letter under the cursor, blinking, above the knob of the options' sliders as its mark
// (which also shows where a space goes).
void DrawPickerCursor(int x, int y) {
  HighscoreScreenState& state = State();
  state.pickerBlink = (state.pickerBlink + 1) % 40;
  const int alpha = state.pickerBlink < 20 ? 255 : 120;
  DrawSprite3D(Assets().SliderKnob, x, y + 2, alpha);
  DrawGlyphText(x, y, std::string(1, kPickerLetters[state.pickerLetter]), alpha, 0);
}

}  // namespace

const std::string& NameEntryText() { return State().nameEntryText; }

void StartLetterPicker() { State().pickerLetter = 0; }

void SetNameEntryText(const std::string& text) { State().nameEntryText = text; }

const RoundRecord& LastRound() { return State().lastRound; }

void SetLastRound(const RoundRecord& round) { State().lastRound = round; }

void NoteRoundPlayed(int32_t score, uint32_t roundStart) {
  RoundRecord& round = State().lastRound;
  round.Score = score;
  round.RoundClock = roundStart;
}

void NoteNameEntered(const std::string& name, uint32_t playTime) {
  RoundRecord& round = State().lastRound;
  round.PlayerName = name;
  round.RoundClock = playTime;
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
  const bool picker = GamepadConnected() != 0;
  bool padEnters = false;
  if (picker) padEnters = PickLetters(text, maxLength);
  state.nameEntryText = text;

  const int left = x - state.nameEntryWidth / 2;
  DrawGlyphText(left, y + 16, text, 255, 0);
  DrawSprite3DOpaque(Assets().NameEntryBanner, x - 256, y - 64);
  state.nameEntryWidth = DrawGlyphText(left, y + 16, text, 255, 0);
  if (picker && static_cast<int>(text.size()) < maxLength) {
    DrawPickerCursor(left + state.nameEntryWidth - 16, y + 16);
  }

  return KeyReleased(kKeyReturn) || padEnters ? text : std::string();
}

void HighscoreScreen(int afterRound) {
  SetCurrentScreen(Screen::Highscore);
  if (afterRound == 0) LoadHighscoreTable(kHighscorePath);
  HighscorePage& page = State().page;
  page = HighscorePage::Local;

  // Measuring pass, never presented: the first visible frame is already centred.
  Begin3D();
  DrawTableTexts(afterRound);
  DrawBackLabel();
  DrawPageLabel();
  End3D();

  const Catalogue& assets = Assets();
  for (;;) {
    AdvanceAnimationTick();
    PollFrameInput();
    // Departure: a close request leaves the screen as Escape does.
    if (KeyReleased(kKeyEscape) || PadBackReleased() || IsQuitRequested()) break;
    PollWorldTable();
    if (page == HighscorePage::World) RefreshWorldTable();
    // The backdrop scrolls whether or not anything is painted.
    BeginDrawing(ScreenDrawTarget());
    DrawBackdrop(0);
    DrawFrameRate(10, 10);
    if (page == HighscorePage::World) DrawWorldState();
    EndDrawing();
    Begin3D();
    DrawSprite3DOpaque(assets.TitleLogo, 256, 50);
    if (page == HighscorePage::Local) {
      DrawTableTexts(afterRound);
    } else {
      DrawWorldTexts(afterRound);
    }
    if (DrawMenuButton(30, 670) == 2) {
      End3D();
      break;
    }
    DrawBackLabel();
    // Drawn after "zurück": the pad's highlight reaches the old button first, as before.
    if (DrawMenuButton(kPageButtonX, kPageButtonY) == 2) {
      page = page == HighscorePage::Local ? HighscorePage::World : HighscorePage::Local;
    }
    DrawPageLabel();
    // The pointer hides while the pad plays; the first mouse move brings it back.
    if (!PadDrives()) DrawSprite3DOpaque(assets.MouseCursor, FrameInput().PointerX - 16, FrameInput().PointerY - 16);
    End3D();
    PresentFrame();
  }
  State().lastRound.RoundClock = 0;
}
