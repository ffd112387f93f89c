#include "game/saved_game_files.h"

#include "base/byte_order.h"
#include "base/crc32.h"
#include "base/file_system.h"
#include "base/whole_file.h"

namespace {

// Departure: a save longer than this is damaged (play's saves are a few kilobytes: this is
// some forty thousand shots); it is judged without reading more than one byte past it.
constexpr size_t kSaveReadLimit = 1024 * 1024;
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

}  // namespace

bool ReadCheckedSave(SavedGame* save) {
  std::string checksum;
  std::string bytes;
  if (!ReadFileEnd(kSaveIconPath, &checksum, 4)) return false;
  if (!ReadWholeFile(kSavePath, &bytes, kSaveReadLimit)) return false;
  if (Crc32(bytes) != ChecksumIn(checksum)) return false;
  // Departure: unmasked in memory; unmasking the file on disk to read it could leave it
  // unmasked after a crash.
  return DecodeSavedGame(MaskBytes(bytes), save);
}

// Departure: a save write cut short (a crash, a kill, a power cut) can leave its replacement
// files behind, or the save renamed into place without its checksum. When the checksum's
// replacement is whole and matches the save it was written with (its replacement, or the save
// already in place), only the renames were missing: they are finished before the save is read.
// Any other leftover is removed, and the previous pair stays as it was.
void RecoverSavePair() {
  const std::string saveReplacement = ReplacementPath(kSavePath);
  const std::string iconReplacement = ReplacementPath(kSaveIconPath);
  const bool saveLeft = FileSizeByName(saveReplacement) >= 0;
  const bool iconLeft = FileSizeByName(iconReplacement) >= 0;
  if (!saveLeft && !iconLeft) return;
  std::string checksum;
  std::string bytes;
  const bool pair = iconLeft && ReadFileEnd(iconReplacement, &checksum, 4) &&
                    ReadWholeFile(saveLeft ? saveReplacement : kSavePath, &bytes, kSaveReadLimit) &&
                    Crc32(bytes) == ChecksumIn(checksum);
  if (pair && (!saveLeft || CommitReplacement(kSavePath)) && CommitReplacement(kSaveIconPath)) return;
  DeleteFileByName(saveReplacement);
  DeleteFileByName(iconReplacement);
}

SaveOnDisk FindSave() {
  if (FileSizeByName(kSavePath) < 0) return SaveOnDisk::None;
  if (FileSizeByName(kSaveIconPath) < 0) return SaveOnDisk::WithoutChecksum;
  return SaveOnDisk::Present;
}

void DeleteSave() { DeleteFileByName(kSavePath); }

// Departure: Save.dat and the icon copy with its checksum are both written beside their files
// first (synced) and then put in place one right after the other, so a crash leaves the
// previous save with its own checksum (or no save), or a pair RecoverSavePair completes; never
// a save with a stale checksum that the next game would delete.
bool WriteSaveFiles(const std::string& plain) {
  const std::string masked = MaskBytes(plain);
  // Without the program's icon the previous copy is kept and the checksum appended to it;
  // without either the copy holds the checksum alone, which validates the save just as well.
  std::string icon;
  if (!ReadWholeFile(kIconSourcePath, &icon, kIconCopyLimit) && !ReadWholeFile(kSaveIconPath, &icon, kIconCopyLimit)) {
    icon.clear();
  }
  AppendChecksum(&icon, Crc32(masked));
  if (!WriteReplacement(kSavePath, masked)) return false;
  if (!WriteReplacement(kSaveIconPath, icon)) {
    DeleteFileByName(ReplacementPath(kSavePath));
    return false;
  }
  if (!CommitReplacement(kSavePath)) {
    DeleteFileByName(ReplacementPath(kSaveIconPath));
    return false;
  }
  SetFileAttributesByName(kSavePath, kFileAttributeHidden);
  return CommitReplacement(kSaveIconPath);
}
