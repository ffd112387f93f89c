#pragma once
// The player's files (the settings, the highscore table, the saved game with its checksum copy,
// the replays): read with the bounded reads of base/os/whole_file.h, written only whole and
// crash-safe, here. Every answer is true when it was done.
//
//   std::string bytes;
//   if (!ReadWholeFile("Varnex Data\\Highscore.dat", &bytes, 64 * 1024)) ...  // missing or too long
//   if (!ReplaceWholeFile("Varnex Data\\Highscore.dat", MaskBytes(plain))) ...told; the old file stays
//
// A file is never rewritten in place. Its new bytes go to "<name>.new.<process number>" beside
// it (a leftover or a link planted under that name is removed first, and the file is created
// exclusively, never through a link), are synced, and the replacement is renamed over the file
// and the folder synced: a crash or a power cut at any step leaves the old file or the new one.
// A player's file that is a link to a regular file is written where the link leads (the link
// stays). Replacements other copies of the game left are removed first when those copies have
// ended (or, under the data folder lock, always: a writer holds it until its rename). These
// names are read by other copies, older versions included (their ".new" has no number), so
// they never change.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/os/whole_file.h"  // the reads

// The one-byte mask over the highscore file and the saved game, and the bytes under it (the
// mask undoes itself).
inline constexpr uint8_t kFileMask = 0x6B;
std::string MaskBytes(std::string_view bytes);

// Makes the file hold exactly these bytes, under the data folder lock (base/files/
// data_folder_lock.h). false when it could not: the old file is as it was, no replacement left.
bool ReplaceWholeFile(std::string_view fileName, std::string_view bytes);

// Two player files that are valid only together (the saved game and the copy that holds its
// checksum), replaced so that the pair on disk is always one whole pair, the old one or the new
// one, after a crash at any step, a rename that fails, or another copy of the game writing at
// the same moment.
//
//   const FilePair save{"Varnex Data\\Save.dat", "Varnex Data\\VarnexIcon.png", SaveFitsChecksum};
//   RecoverFilePair(save);                       // before the pair is read
//   if (!WriteFilePair(save, saveBytes, iconBytes)) ...told, the old pair stays
//
// The write, under the data folder lock: both replacements written and synced; the first file
// kept reachable under "<first>.old" (a hard link); the first renamed into place, then the
// second; ".old" removed. When the second rename fails, ".old" goes back over the first.
struct FilePair {
  std::string first;
  std::string second;
  // Whether the first file's bytes belong with the second file's: both are names of files on
  // disk (the pair's own, replacements, or the kept ".old"). Reads no more than it must.
  bool (*belong)(const std::string& firstName, const std::string& secondName) = nullptr;
};

// Takes the data folder lock, recovers what an earlier writer left, then writes. false when the
// new pair could not be put in place: the old pair is whole on disk, nothing of the write left.
bool WriteFilePair(const FilePair& pair, std::string_view firstBytes, std::string_view secondBytes);

// Under the data folder lock: finishes a pair whose replacements were both whole when their
// writer died, else puts back whichever first file belongs with the second on disk, and removes
// the leftovers. Nothing changes when there are none.
void RecoverFilePair(const FilePair& pair);

// The player's folders (the replays): made one level deep (true when the folder exists
// afterwards), and listed (the regular files' names only, unsorted; empty when unreadable).
bool CreateFolderByName(std::string_view folderName);
std::vector<std::string> FileNamesInFolder(std::string_view folderName);
// A new folder only this user may enter, among the system's temporary files (a replay's
// sandbox); its full path, or "" when none could be made.
std::string CreatePrivateTempFolder(std::string_view prefix);
