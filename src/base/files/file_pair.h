#pragma once
// Two player files that are valid only together (the saved game and the copy that holds its
// checksum), replaced so that the pair on disk is always one whole pair: the old one or the
// new one, after a crash at any step, a rename that fails, or another copy of the game
// writing at the same moment.
//
//   const FilePair save{"Varnex Data\\Save.dat", "Varnex Data\\VarnexIcon.png", SaveFitsChecksum};
//   RecoverFilePair(save);                       // before the pair is read
//   if (!WriteFilePair(save, saveBytes, iconBytes)) ...told, the old pair stays
//
// The write, under the data folder lock: both replacements written and synced; the first file
// kept reachable under "<first>.old" (a hard link); the first renamed into place, then the
// second; ".old" removed. When the second rename fails, ".old" goes back over the first.
// RecoverFilePair finishes a pair whose replacements were both whole when the writer died,
// and otherwise puts back whichever first file belongs with the second on disk.
#include <string>
#include <string_view>

struct FilePair {
  std::string first;
  std::string second;
  // Whether the first file's bytes belong with the second file's: both are names of files on
  // disk (the pair's own, replacements, or the kept ".old"). Reads no more than it must.
  bool (*belong)(const std::string& firstName, const std::string& secondName) = nullptr;
};

// The name the old first file is kept under while the pair is replaced.
std::string KeptFileName(const FilePair& pair);

// Takes the data folder lock, recovers what an earlier writer left, then writes. 1 when the
// new pair is in place; 0 when it could not be (the old pair is whole on disk, nothing of the
// write is left).
int WriteFilePair(const FilePair& pair, std::string_view firstBytes, std::string_view secondBytes);

// Under the data folder lock: finishes or undoes what a writer that died left of the pair, and
// removes its leftovers. Nothing changes when there are none.
void RecoverFilePair(const FilePair& pair);
