#pragma once
// What follows a game lost with the ship destroyed: the 2000 ms pause, the table load, the name
// entry when the score beats the last row and the insertion; the highscore screen follows.

// The pause, the table load, the name entry and the insertion: what a replay of a lost game
// holds. The main menu calls it when PlayGame answers GameEnd::Lost, and shows the highscore
// screen (HighscoreScreen(1)) once the recording is finished. A quit request in the name entry
// enters the score under the name typed so far, then every screen ends. Reads the round the
// menu noted (LastRound) and sets its name and play time.
void EnterLostGame();
// Departure: the name entry cut short where no screen may be shown any more (the display is
// gone): the score goes into the table under the name typed so far, as a quit request puts
// it. 1 when the table was written; 0 when no name entry was waiting or the write failed.
int EnterTypedNameNow();
// The table row (0..10) that the last lost game's name entry put it in (also under an empty
// name), or -1.
int EnteredHighscoreRow();

// True when score enters the table: strictly above the score of row 10.
bool ScoreQualifies(int score);
