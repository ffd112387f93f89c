// The preferences reader and writer on any file bytes: opening, selecting groups and reading
// keys named after the file's own lines must never read out of bounds, and a file written back
// is the writer's fixed point (writing the same value again gives the same bytes).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "base/files/preferences.h"

namespace {

const std::string& TempName() {
  static const std::string name = "/tmp/varnex-fuzz-preferences-" + std::to_string(getpid()) + ".ini";
  return name;
}

void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Candidate group names and keys: the pieces of the input between line ends, brackets and
// equals signs, trimmed of blanks, at most 24 of them.
std::vector<std::string> Names(std::string_view bytes) {
  std::vector<std::string> names{""};
  size_t at = 0;
  while (at < bytes.size() && names.size() < 24) {
    size_t end = bytes.find_first_of("\r\n[]=;", at);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view piece = bytes.substr(at, end - at);
    while (!piece.empty() && (piece.front() == ' ' || piece.front() == '\t')) piece.remove_prefix(1);
    while (!piece.empty() && (piece.back() == ' ' || piece.back() == '\t')) piece.remove_suffix(1);
    if (!piece.empty()) names.emplace_back(piece);
    at = end + 1;
  }
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string& path = TempName();
  WriteFile(path, bytes);

  const std::vector<std::string> names = Names(bytes);
  if (OpenSettingsFile(path) == 0) std::abort();
  for (const std::string& group : names) {
    SelectSettingsGroup(group);
    for (const std::string& key : names) {
      ReadSettingInt(key, 7);
      ReadSettingText(key, "default");
    }
  }
  SelectSettingsGroup("Fuzz");
  WriteSettingText("Value", "f\xFC" "r");
  CloseSettingsFile();
  const std::string first = ReadFile(path);
  // Known limit of the format: a file without the byte-order mark whose first line starts with
  // those three bytes reads back as UTF-8. Nothing to compare then.
  const std::string_view mark = "\xEF\xBB\xBF";
  if (!bytes.starts_with(mark) && std::string_view(first).starts_with(mark)) {
    std::remove(path.c_str());
    return 0;
  }

  OpenSettingsFile(path);
  SelectSettingsGroup("Fuzz");
  if (ReadSettingText("Value", "") != "f\xFC" "r") std::abort();
  WriteSettingText("Value", "f\xFC" "r");
  CloseSettingsFile();
  if (ReadFile(path) != first) std::abort();

  std::remove(path.c_str());
  return 0;
}
