#pragma once
// The world table as the highscore screen's second page shows it: the top 10 and the player's
// own best rank, asked of the server at most once a minute and kept in the player's files, so
// that without a network the last copy shows with its date.
#include <string>
#include <vector>

#include "meta/world_server.h"

inline constexpr const char* kWorldFolder = "Varnex Data\\World";
// "id<TAB>file" of every upload the server took, newest last (written by the uploads).
inline constexpr const char* kUploadsFile = "Varnex Data\\World\\Uploads.txt";
// The last copy: "VXWT 1<TAB>date<TAB>own rank" on its first line, then the server's answer.
inline constexpr const char* kWorldTableCopy = "Varnex Data\\World\\Table.txt";

struct WorldTablePage {
  bool haveCopy = false;      // rows below come from the server, now or earlier
  std::vector<WorldRow> rows;
  int ownRank = 0;            // the player's best rank, 0 when none is known
  std::string date;           // when the copy was fetched ("14.12.2026 02:40")
  bool asking = false;        // a request is on its way
  bool offline = false;       // the last request had no answer
};

// The page as it stands (the copy on disk read at the first call).
const WorldTablePage& WorldTableNow();
// Asks the server again when the last answer is a minute old or more (and the world table is
// on, with a server to ask); then once a frame, never waiting, takes the answers as they come.
void RefreshWorldTable();
void PollWorldTable();

// The ids the server gave the player's uploads, oldest first.
std::vector<std::string> UploadedIds();
