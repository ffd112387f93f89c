#include "game/saved_game_files.h"

#include "base/byte_order.h"
#include "base/crc32.h"
#include "base/files/data_folder_lock.h"
#include "base/files/player_file.h"
#include "base/os/file_system.h"
#include "base/replay/replay.h"

#include <cstdio>

namespace {

// Departure: a save longer than this is damaged (play's saves are a few kilobytes: this is
// some forty thousand shots); it is judged without reading more than one byte past it.
// The program's icon copied beside the save: a picture of a few kilobytes. One beyond this is
// not copied; the checksum alone validates the save just as well.
constexpr size_t kIconCopyLimit = 1024 * 1024;

uint32_t ChecksumIn(const std::string& iconEnd) {
  return ReadLe32(reinterpret_cast<const uint8_t*>(iconEnd.data()));
}

void AppendChecksum(std::string* icon, uint32_t checksum) {
  uint8_t bytes[4];
  WriteLe32(bytes, checksum);
  icon->append(reinterpret_cast<const char*>(bytes), 4);
}

// Whether the save's bytes are the ones whose checksum the icon copy ends with (both named as
// they stand on disk: in place, replacements, or the kept old save).
bool SaveFitsChecksum(const std::string& saveName, const std::string& iconName) {
  std::string checksum;
  std::string bytes;
  return ReadFileEnd(iconName, &checksum, 4) && ReadWholeFile(saveName, &bytes, kSaveReadLimit) &&
         Crc32(bytes) == ChecksumIn(checksum);
}

const FilePair& SavePair() {
  static const FilePair pair{kSavePath, kSaveIconPath, SaveFitsChecksum};
  return pair;
}

// The checksum of the save this copy of the game last resumed or wrote. A whole save with any
// other is a game another copy saved while this one ran.
struct OwnSave {
  bool known = false;
  uint32_t checksum = 0;
};

OwnSave& State() {
  static OwnSave state;
  return state;
}

// Called under the data folder lock.
bool AnotherCopysSaveOnDisk() {
  if (FileSizeByName(kSavePath) < 0 || !SaveFitsChecksum(kSavePath, kSaveIconPath)) return false;
  return !State().known || FileCRC32(kSavePath) != State().checksum;
}

}  // namespace

bool ReadCheckedSave(SavedGame* save) {
  // Under the lock, so that another copy's save is never read half its own and half the old.
  const DataFolderLock lock;
  std::string checksum;
  std::string bytes;
  if (!ReadFileEnd(kSaveIconPath, &checksum, 4)) return false;
  if (!ReadWholeFile(kSavePath, &bytes, kSaveReadLimit)) return false;
  if (Crc32(bytes) != ChecksumIn(checksum)) return false;
  State() = OwnSave{true, Crc32(bytes)};
  // Departure: unmasked in memory; unmasking the file on disk to read it could leave it
  // unmasked after a crash.
  return DecodeSavedGame(MaskBytes(bytes), save);
}

// Departure: a save write cut short (a crash, a kill, a power cut) can leave its replacement
// files, or the new save in place beside the old one kept as "Save.dat.old". Replacements that
// were both whole are put in place; otherwise the old save goes back to its checksum. The
// previous pair or the new one is on disk afterwards, never a save with a stale checksum.
void RecoverSavePair() { RecoverFilePair(SavePair()); }

SaveOnDisk FindSave() {
  if (FileSizeByName(kSavePath) < 0) return SaveOnDisk::None;
  if (FileSizeByName(kSaveIconPath) < 0) return SaveOnDisk::WithoutChecksum;
  return SaveOnDisk::Present;
}

void DeleteSave() {
  const DataFolderLock lock;
  // A game another copy saved since this one read the save stays.
  if (!AnotherCopysSaveOnDisk()) DeleteFileByName(kSavePath);
}

// Departure: Save.dat and the icon copy with its checksum are written as a pair (base/files/player_file):
// a crash, a kill or a checksum copy that cannot be replaced leaves the previous pair whole or
// the new one; never a save with a stale checksum that the next game would delete.
// Departure: a copy of the game never replaces a save another copy wrote while it ran (the
// folder holds one saved game): it keeps that one and tells that its own was not saved.
SaveWrite WriteSaveFiles(const std::string& plain) {
  // The game's own recording never takes the space its save needs.
  replay::MakeRoomForPlayerFiles();
  const std::string masked = MaskBytes(plain);
  // Without the program's icon the previous copy is kept and the checksum appended to it;
  // without either the copy holds the checksum alone, which validates the save just as well.
  std::string icon;
  if (!ReadWholeFile(kIconSourcePath, &icon, kIconCopyLimit) && !ReadWholeFile(kSaveIconPath, &icon, kIconCopyLimit)) {
    icon.clear();
  }
  AppendChecksum(&icon, Crc32(masked));
  const DataFolderLock lock;
  RecoverSavePair();
  if (AnotherCopysSaveOnDisk()) {
    std::fprintf(stderr, "Varnex: eine andere Kopie des Spiels hat ihr Spiel gespeichert; es bleibt erhalten\n");
    return SaveWrite::AnotherCopysKept;
  }
  if (!WriteFilePair(SavePair(), masked, icon)) return SaveWrite::Failed;
  SetFileAttributesByName(kSavePath, kFileAttributeHidden);   // does nothing on our systems
  State() = OwnSave{true, Crc32(masked)};
  return SaveWrite::Written;
}
