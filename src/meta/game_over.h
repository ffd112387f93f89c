#pragma once
// What follows a game lost with the ship destroyed: the 2000 ms pause, the table load, the name
// entry when the score beats the last row and the insertion; the highscore screen follows.

// The pause, the table load, the name entry and the insertion: what a replay of a lost game
// holds. The main menu calls it when PlayGame answers GameEnd::Lost, and shows the highscore
// screen (HighscoreScreen(1)) once the recording is finished. A quit request in the name entry
// enters the score under the name typed so far, then every screen ends. Reads the round the
// menu noted (LastRound) and sets its name and play time.
void EnterLostGame();
// The table row (0..10) that the last game's name entry put it in, or -1.
int EnteredHighscoreRow();

// True when score enters the table: strictly above the score of row 10.
bool ScoreQualifies(int score);
