#pragma once
// The highscore screen and the name entry field of a qualifying game over.
#include <cstdint>
#include <string>

// The name being typed; empty at start-up, kept between entries of one run. The name entry
// field writes it; a replay's start sets it to what the recorded game began with.
const std::string& NameEntryText();
void SetNameEntryText(const std::string& text);

// One frame of the name entry, inside an open Begin3D batch: takes the letters typed since the
// last poll (a-z, ä, ö, ü, lowered; anything else is dropped) while the text is shorter than
// maxLength, removes one letter per Backspace release, draws the text on its banner centred on
// x. Answers the text in the frame in which Return is let go, otherwise the empty text.
std::string NameEntryField(int x, int y, int maxLength);

// The last game as the table screen sees it: its score, the name entered for it and, once
// entered, its play time (the tick count at its start until then; 0 once the screen was left).
// A table row equal to all three is the player's row and is marked.
struct RoundRecord {
  int32_t Score = 0;
  uint32_t RoundClock = 0;
  std::string PlayerName;
};
const RoundRecord& LastRound();
// Start-up (a cleared record) and a replay's start (the recorded one).
void SetLastRound(const RoundRecord& round);
// What the menu notes after every game, however it ended.
void NoteRoundPlayed(int32_t score, uint32_t roundStart);
// What a lost game's name entry notes: the name and the play time (the tick count at the
// game's start is replaced by it).
void NoteNameEntered(const std::string& name, uint32_t playTime);

// The table screen. afterRound 0: opened from the menu (reloads the table); 1: after a game
// (marks the player's row and shows "du hast ... punkte"). Leaves on Escape or "zurück" and
// resets RoundClock to 0.
void HighscoreScreen(int afterRound);

// The widths measured for the screen's texts, with which it centres them. Start-up creates it.
void CreateHighscoreWidthTable();
