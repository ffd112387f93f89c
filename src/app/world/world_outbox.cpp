#include "app/world/world_outbox.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "app/replay/replay_folder.h"
#include "base/files/player_file.h"
#include "base/os/file_system.h"
#include "shell/settings.h"

namespace {

constexpr size_t kMaxUploadsFileBytes = 256 * 1024;
constexpr size_t kKeptIds = 1000;

std::string In(const char* folder, const std::string& fileName) { return std::string(folder) + "\\" + fileName; }

bool MakeFolders() {
  return CreateFolderByName(kWorldFolder) && CreateFolderByName(kOutboxFolder) && CreateFolderByName(kPartsFolder);
}

// The numbered files of a folder ("000001-..."), in their numbers' order; other names are left
// alone (a replacement being written, a file a player put there).
std::vector<std::string> Numbered(const char* folder) {
  std::vector<std::string> names;
  for (const std::string& name : FileNamesInFolder(folder)) {
    if (name.size() > 11 && name[6] == '-' && std::all_of(name.begin(), name.begin() + 6, [](char c) { return c >= '0' && c <= '9'; }) &&
        name.compare(name.size() - 4, 4, ".vxr") == 0) {
      names.push_back(name);
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string NextName(const std::vector<std::string>& taken, const std::string& recordingFile) {
  const int last = taken.empty() ? 0 : std::atoi(taken.back().substr(0, 6).c_str());
  char number[8];
  std::snprintf(number, sizeof number, "%06d", (last + 1) % 1000000);
  return std::string(number) + "-" + recordingFile;
}

// A copy of the replay folder's recording, written whole.
bool CopyRecording(const std::string& recordingFile, const char* folder) {
  std::string bytes;
  if (!ReadWholeFile(ReplayFolderFile(recordingFile), &bytes, kReplayReadLimit)) return false;
  return ReplaceWholeFile(In(folder, NextName(Numbered(folder), recordingFile)), bytes);
}

void DropParts() {
  for (const std::string& name : Numbered(kPartsFolder)) DeleteFileByName(In(kPartsFolder, name));
}

}  // namespace

void NoteWorldGameStart(bool resumesSave) {
  if (!resumesSave) DropParts();
}

// Departure: the games for the world table are kept in the player's files until they are sent.
void NoteWorldGameEnd(const std::string& recordingFile, bool lost, int highscoreRow) {
  if (GameSettings().WorldTableOn == 0 || recordingFile.empty()) {
    if (lost) DropParts();
    return;
  }
  if (!MakeFolders()) {
    std::fprintf(stderr, "varnex: the world table's folder could not be made; this game is not uploaded\n");
    return;
  }
  if (!lost) {
    if (!CopyRecording(recordingFile, kPartsFolder)) {
      std::fprintf(stderr, "varnex: this game's recording could not be kept for the world table\n");
    }
    return;
  }
  if (highscoreRow >= 0) {
    // The parts first: the server plays a game from the first part it resumed.
    for (const std::string& part : Numbered(kPartsFolder)) {
      RenameFileByName(In(kPartsFolder, part), In(kOutboxFolder, NextName(Numbered(kOutboxFolder), part.substr(7))));
    }
    if (!CopyRecording(recordingFile, kOutboxFolder)) {
      std::fprintf(stderr, "varnex: this game's recording could not be put in the world table's outbox\n");
    }
  }
  DropParts();
}

std::vector<std::string> OutboxFiles() { return Numbered(kOutboxFolder); }

std::string OutboxFile(const std::string& fileName) { return In(kOutboxFolder, fileName); }

void NoteUploaded(const std::string& fileName, const std::string& id) {
  if (!id.empty()) {
    std::string text;
    ReadWholeFile(kUploadsFile, &text, kMaxUploadsFileBytes);
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
      const size_t end = text.find('\n', start);
      const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
      if (!line.empty()) lines.push_back(line);
      if (end == std::string::npos) break;
      start = end + 1;
    }
    // A file sent again after a kill between the answer and its removal has the same id.
    const bool known = std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
      return line.compare(0, id.size() + 1, id + "\t") == 0;
    });
    if (!known) lines.push_back(id + "\t" + fileName.substr(std::min<size_t>(7, fileName.size())));
    if (lines.size() > kKeptIds) lines.erase(lines.begin(), lines.end() - kKeptIds);
    std::string written;
    for (const std::string& line : lines) written += line + "\n";
    // The id only helps to find the player's own rank: without it the upload still counts.
    ReplaceWholeFile(kUploadsFile, written);
  }
  DeleteFileByName(OutboxFile(fileName));
}

void SetUploadAside(const std::string& fileName) {
  CreateFolderByName(kRefusedFolder);
  if (RenameFileByName(OutboxFile(fileName), In(kRefusedFolder, fileName)) == 0) {
    std::fprintf(stderr, "varnex: a refused upload could not be set aside; it stays in the outbox\n");
  }
}
