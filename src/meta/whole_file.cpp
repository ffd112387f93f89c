/*
 * Reads a whole file into memory and replaces a whole file by writing its bytes to a sibling path
 * ending in ".new", then renaming that over the target. WriteReplacement and CommitReplacement
 * must run in that order for the same path, because the second only finds what the first left at
 * ReplacementPath.
 */
#include "meta/whole_file.h"

#include "base/file.h"
#include "base/file_system.h"

#include <limits>

std::string ReplacementPath(const std::string& path) { return path + ".new"; }

bool ReadWholeFile(const std::string& path, std::string* bytes) {
  bytes->clear();
  if (FileSizeByName(path) < 0) return false;
  const int file = OpenFileForReading(-1, path);
  if (file == 0) return false;
  const int64_t length = FileObjectLength(file);
  // Lengths above the int32 maximum are refused because ReadBytes takes an int32 count.
  bool ok = length >= 0 && length <= std::numeric_limits<int32_t>::max();
  if (ok) {
    bytes->resize(static_cast<size_t>(length));
    ok = length == 0 || ReadBytes(file, bytes->data(), static_cast<int32_t>(length)) == length;
  }
  CloseFileObject(file);
  if (!ok) bytes->clear();
  return ok;
}

bool WriteReplacement(const std::string& path, std::string_view bytes) {
  if (bytes.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) return false;
  const std::string temporary = ReplacementPath(path);
  const int file = CreateFileObject(-1, temporary);
  if (file == 0) return false;
  const int32_t count = static_cast<int32_t>(bytes.size());
  bool ok = count == 0 || WriteBytes(file, bytes.data(), count) == count;
  CloseFileObject(file);
  // The size on disk is checked again after closing, so a short write that was reported as
  // complete still fails.
  ok = ok && FileSizeByName(temporary) == count;
  if (!ok) DeleteFileByName(temporary);
  return ok;
}

bool CommitReplacement(const std::string& path) {
  const std::string temporary = ReplacementPath(path);
  // Flushed and renamed over the old file in one step: it is either the old or the new one.
  if (ReplaceFileByName(temporary, path) != 0) return true;
  DeleteFileByName(temporary);
  return false;
}

bool ReplaceWholeFile(const std::string& path, std::string_view bytes) {
  return WriteReplacement(path, bytes) && CommitReplacement(path);
}
