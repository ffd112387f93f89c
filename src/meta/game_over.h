#pragma once
// What follows a game lost with the ship destroyed: the 2000 ms pause, the table load, the name
// entry when the score beats the last row, the insertion and the highscore screen.

// PlayGame calls it after its frame loop when the ship was lost (not after Escape or a focus
// loss). Reads Score, RoundClock and PlayerName of the game state and sets the last two.
void FinishLostGame();

// True when score enters the table: strictly above the score of row 10.
bool ScoreQualifies(int score);
