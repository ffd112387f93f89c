#pragma once
// What the world table keeps of the games in the player's files, "Varnex Data\World":
//
//   Outbox\000001-game-....vxr        recordings waiting to be uploaded, sent in their numbers'
//                                     order (the parts of a game before the game)
//   Outbox\Refused\...                uploads the server will never take (kept, never retried)
//   Parts\000001-game-....vxr         the recordings of a game left with a save, kept until the
//                                     game resumed from them ends
//   Uploads.txt                       "id<TAB>file" of every upload the server took, newest last
//
// Every copy is written whole and crash-safe; a file leaves the outbox only once the server took
// it, so a crash or a kill at any moment loses nothing and sends nothing twice (the server gives
// the same bytes the same id).
#include <string>
#include <vector>

#include "meta/world_table.h"   // the world folder and the uploads' ids

inline constexpr const char* kOutboxFolder = "Varnex Data\\World\\Outbox";
inline constexpr const char* kRefusedFolder = "Varnex Data\\World\\Outbox\\Refused";
inline constexpr const char* kPartsFolder = "Varnex Data\\World\\Parts";

// Before a game: one that does not resume a save starts a new chain, and the parts kept for an
// earlier one go.
void NoteWorldGameStart(bool resumesSave);
// After a game whose recording is recordingFile (a name in the replay folder; "" when none was
// kept). A game left with a save is kept as a part; a lost game that entered the local table
// (highscoreRow >= 0) goes to the outbox after its parts; any other lost game drops them.
// Nothing is kept while the world table is off.
void NoteWorldGameEnd(const std::string& recordingFile, bool lost, int highscoreRow);

// The outbox's files in the order they are sent (names in the outbox folder).
std::vector<std::string> OutboxFiles();
std::string OutboxFile(const std::string& fileName);
// The server took it: it leaves the outbox and its id is noted.
void NoteUploaded(const std::string& fileName, const std::string& id);
// The server will never take it: kept aside in the refused folder.
void SetUploadAside(const std::string& fileName);
