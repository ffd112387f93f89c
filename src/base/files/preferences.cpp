#include "base/files/preferences.h"

#include <algorithm>
#include <climits>
#include <iterator>
#include <list>
#include <new>
#include <optional>

#include "base/files/player_file.h"
#include "base/os/os_file.h"
#include "platform/latin1.h"

namespace {

constexpr int kEncodingBytes = 0;
constexpr int kEncodingUtf8 = 65001;
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
// Departure: a settings file longer than this is taken as damaged: its reads give defaults and
// it is never rewritten. Real ones hold a few hundred bytes; parsing a huge one would cost
// about fifteen times its size in memory.
constexpr size_t kMaxFileBytes = 1024 * 1024;

enum class EntryKind : uint8_t { kGroup = 1, kComment = 2, kKey = 3 };

struct SettingsEntry {
  EntryKind kind;
  std::string key;   // key lines only
  std::string text;  // group name, comment text or value
};
using EntryList = std::list<SettingsEntry>;

struct PreferencesState {
  int file = -1;
  std::string fileName;   // the open file's name, where the new text goes on close
  bool writable = false;  // opened for writing; a read-only file is never written
  std::optional<std::string> pendingFileName;  // set when the file was missing at open time
  bool modified = false;
  // Cleared when the file could not be read into memory: writing back would lose its lines.
  bool writeBack = true;
  bool lastWriteFailed = false;  // the last close had something to write and could not
  int encoding = kEncodingBytes;
  EntryList entries;
  EntryList::iterator currentGroup = entries.end();  // end(): the keys before the first group
  std::optional<std::string> pendingGroup;

  bool Active() const { return file >= 0 || pendingFileName.has_value(); }
};

PreferencesState& State() {
  static PreferencesState state;
  return state;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view CutAtZero(std::string_view text) {
  return text.substr(0, text.find('\0'));
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

// Malformed UTF-8 or a character beyond U+00FF gives an empty optional; a zero byte ends the text.
std::optional<std::string> Utf8ToLatin1Text(std::string_view text) {
  std::optional<std::string> result = Utf8ToLatin1(text);
  if (result) *result = std::string(CutAtZero(*result));
  return result;
}

// Texts of the caller (Latin-1) in the file's encoding.
std::string ToFileEncoding(std::string_view text) {
  text = CutAtZero(text);
  return State().encoding == kEncodingUtf8 ? Latin1ToUtf8(text) : std::string(text);
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The reader walks the file's text once, line by line, in these states:
enum class ReaderState : uint8_t {
  kBetweenLines,  // before a line's first character: CR, LF, blanks and tabs are skipped, so
                  // blank lines and indentation disappear
  kComment,       // after a ';' that opens a line: the rest of the line is the comment
  kGroupName,     // after a '[' that opens a line: the name runs to ']' or the line's end
  kKey,           // any other first character: the key runs to '=' or the line's end
  kValue,         // after the key's '=': the value runs to the line's end
};
// Transitions (a line ends at CR or LF; every state also ends at the end of the text):
//   kBetweenLines  --CR, LF, blank, tab-->  kBetweenLines
//   kBetweenLines  --';'-->                 kComment
//   kBetweenLines  --'['-->                 kGroupName
//   kBetweenLines  --any other-->           kKey
//   kKey           --'='-->                 kValue
//   kComment, kGroupName, kKey, kValue  --line end-->  kBetweenLines, one entry added
// A zero byte is no line end: it ends the key, value, name or comment it falls in.
struct Reader {
  std::string_view rest;  // the text not yet read
  EntryList& entries;
  std::string_view key;   // kValue only: the key the value belongs to
};

// Cuts the current line off the text still to read; the line end itself stays.
std::string_view TakeLine(Reader& reader) {
  std::string_view line = reader.rest.substr(0, reader.rest.find_first_of("\r\n"));
  reader.rest.remove_prefix(line.size());
  return line;
}

ReaderState ReadBetweenLines(Reader& reader) {
  const char c = reader.rest.front();
  if (c == '\r' || c == '\n' || IsBlank(c)) {
    reader.rest.remove_prefix(1);
    return ReaderState::kBetweenLines;
  }
  if (c == ';' || c == '[') {
    reader.rest.remove_prefix(1);
    return c == ';' ? ReaderState::kComment : ReaderState::kGroupName;
  }
  return ReaderState::kKey;
}

// The writer puts "; " before a comment: the first space is the writer's, any further ones
// belong to the text.
ReaderState ReadComment(Reader& reader) {
  std::string_view text = TakeLine(reader);
  if (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  reader.entries.push_back({EntryKind::kComment, {}, std::string(CutAtZero(text))});
  return ReaderState::kBetweenLines;
}

// Whatever follows the ']' on its line is dropped.
ReaderState ReadGroupName(Reader& reader) {
  std::string_view name = TakeLine(reader);
  name = name.substr(0, name.find(']'));
  reader.entries.push_back({EntryKind::kGroup, {}, std::string(CutAtZero(name))});
  return ReaderState::kBetweenLines;
}

// Blanks before the '=' are not part of the key. A line without '=' is a key with an empty value.
ReaderState ReadKey(Reader& reader) {
  const size_t lineEnd = reader.rest.find_first_of("\r\n");
  const size_t equals = reader.rest.substr(0, lineEnd).find('=');
  std::string_view key = reader.rest.substr(0, equals == std::string_view::npos ? lineEnd : equals);
  reader.rest.remove_prefix(key.size());
  key = CutAtZero(key);
  while (key.size() > 1 && IsBlank(key.back())) key.remove_suffix(1);
  if (equals == std::string_view::npos) {
    reader.entries.push_back({EntryKind::kKey, std::string(key), {}});
    return ReaderState::kBetweenLines;
  }
  reader.rest.remove_prefix(1);  // the '='
  reader.key = key;
  return ReaderState::kValue;
}

// Blanks after the '=' are dropped; trailing ones stay in the file's text (readers trim them).
ReaderState ReadValue(Reader& reader) {
  std::string_view value = TakeLine(reader);
  while (!value.empty() && IsBlank(value.front())) value.remove_prefix(1);
  reader.entries.push_back({EntryKind::kKey, std::string(reader.key), std::string(CutAtZero(value))});
  return ReaderState::kBetweenLines;
}

void Parse(std::string_view content, EntryList& entries) {
  Reader reader{content, entries, {}};
  ReaderState state = ReaderState::kBetweenLines;
  // The text may end inside a line: that line still gives its entry.
  while (state != ReaderState::kBetweenLines || !reader.rest.empty()) {
    switch (state) {
      case ReaderState::kBetweenLines: state = ReadBetweenLines(reader); break;
      case ReaderState::kComment: state = ReadComment(reader); break;
      case ReaderState::kGroupName: state = ReadGroupName(reader); break;
      case ReaderState::kKey: state = ReadKey(reader); break;
      case ReaderState::kValue: state = ReadValue(reader); break;
    }
  }
}

// The open file's lines into the entries, and its encoding from its first bytes. A file too long
// to be a settings file (or one there was no memory for) gives no entries and is never written
// back.
void ReadEntries(int fd) {
  std::string content;
  if (!ReadWholeOpenFile(fd, &content, kMaxFileBytes)) State().writeBack = false;
  std::string_view bytes = content;
  if (bytes.size() > 2 && bytes.substr(0, 3) == kByteOrderMark) {
    bytes.remove_prefix(3);
    State().encoding = kEncodingUtf8;
  }
  Parse(bytes, State().entries);
}

// The text's leading decimal integer as strtol reads it (white space, then a sign), 0 if there
// is none. Out-of-range values clamp to the 32-bit limits instead of wrapping.
int32_t LeadingInteger(std::string_view text) {
  size_t at = 0;
  while (at < text.size() && (IsBlank(text[at]) || (text[at] >= '\n' && text[at] <= '\r'))) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
  int64_t magnitude = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    magnitude = std::min<int64_t>(magnitude * 10 + (text[at] - '0'), int64_t{INT32_MAX} + 1);
  }
  int64_t result = negative ? -magnitude : magnitude;
  return static_cast<int32_t>(std::clamp<int64_t>(result, INT32_MIN, INT32_MAX));
}

// The first key line matching `key` in the current group's section.
EntryList::iterator FindKey(std::string_view key) {
  EntryList& entries = State().entries;
  if (!State().Active() || State().pendingGroup) return entries.end();
  std::string wanted = ToFileEncoding(key);
  auto it = State().currentGroup != entries.end() ? std::next(State().currentGroup) : entries.begin();
  for (; it != entries.end() && it->kind != EntryKind::kGroup; ++it) {
    if (it->kind == EntryKind::kKey && SameIgnoringCase(it->key, wanted)) return it;
  }
  return entries.end();
}

void WriteSetting(std::string_view key, std::string value) {
  if (!State().Active()) return;
  EntryList& entries = State().entries;
  try {
    if (State().pendingGroup) {
      entries.push_back({EntryKind::kGroup, {}, *State().pendingGroup});
      State().currentGroup = std::prev(entries.end());
      State().pendingGroup.reset();
    }
    std::string fileKey = ToFileEncoding(key);
    auto found = FindKey(key);
    if (found != entries.end()) {
      found->key = std::move(fileKey);
      found->text = std::move(value);
    } else {
      // After the last entry of the section. Without a current group the walk starts at the
      // first entry whatever it is, so a file opening with a group header gets the key there.
      auto at = State().currentGroup != entries.end() ? State().currentGroup : entries.begin();
      if (at != entries.end()) ++at;
      while (at != entries.end() && at->kind != EntryKind::kGroup) ++at;
      entries.insert(at, {EntryKind::kKey, std::move(fileKey), std::move(value)});
    }
    State().modified = true;
  } catch (const std::bad_alloc&) {
    // The write is dropped; modified stays as it was.
  }
}

std::string BuildFileText() {
  std::string text;
  if (State().encoding == kEncodingUtf8) text += std::string(kByteOrderMark) + "\r\n";
  for (const SettingsEntry& entry : State().entries) {
    switch (entry.kind) {
      case EntryKind::kGroup: text += "[" + entry.text + "]"; break;
      case EntryKind::kComment: text += "; " + entry.text; break;
      case EntryKind::kKey: text += entry.key + " = " + entry.text; break;
    }
    text += "\r\n";
  }
  return text;
}

}  // namespace

int OpenSettingsFile(std::string_view fileName) {
  CloseSettingsFile();
  fileName = CutAtZero(fileName);
  int fd = os_file::Open(fileName, os_file::OpenMode::kReadWriteExisting);
  const bool writable = fd >= 0;
  if (fd < 0) fd = os_file::Open(fileName, os_file::OpenMode::kReadExisting);
  if (fd < 0) {
    State().encoding = kEncodingBytes;
    try {
      State().pendingFileName = std::string(fileName);
    } catch (const std::bad_alloc&) {
    }
    return 0;
  }
  State().file = fd;
  State().writable = false;
  try {
    State().fileName = std::string(fileName);
    State().writable = writable;
    ReadEntries(fd);
  } catch (const std::bad_alloc&) {
    State().entries.clear();
    State().writeBack = false;
  }
  State().currentGroup = State().entries.end();
  return 1;
}

int SelectSettingsGroup(std::string_view groupName) {
  if (!State().Active()) {
    State().pendingGroup.reset();
    return 0;
  }
  groupName = CutAtZero(groupName);
  if (groupName.empty()) {
    State().currentGroup = State().entries.end();
    // The section before the first group exists always; a missing group chosen earlier no
    // longer applies, so its later writes do not append it.
    State().pendingGroup.reset();
    return 1;
  }
  std::string wanted = ToFileEncoding(groupName);
  for (auto it = State().entries.begin(); it != State().entries.end(); ++it) {
    if (it->kind == EntryKind::kGroup && SameIgnoringCase(it->text, wanted)) {
      State().currentGroup = it;
      State().pendingGroup.reset();
      return 1;
    }
  }
  try {
    State().pendingGroup = std::move(wanted);
  } catch (const std::bad_alloc&) {
  }
  return 0;
}

int32_t ReadSettingInt(std::string_view key, int32_t defaultValue) {
  auto found = FindKey(key);
  if (found == State().entries.end()) return defaultValue;
  return LeadingInteger(found->text);
}

std::string ReadSettingText(std::string_view key, std::string_view defaultText) {
  auto found = FindKey(key);
  if (found == State().entries.end()) return std::string(CutAtZero(defaultText));
  std::string_view value = found->text;
  while (!value.empty() && IsBlank(value.front())) value.remove_prefix(1);
  std::string text(value);
  if (State().encoding == kEncodingUtf8) text = Utf8ToLatin1Text(value).value_or(std::string());
  return std::string(TrimBlanks(text));
}

void WriteSettingInt(std::string_view key, int32_t value) {
  WriteSetting(key, std::to_string(value));
}

void WriteSettingText(std::string_view key, std::string_view text) {
  WriteSetting(key, ToFileEncoding(text));
}

namespace {

// Closes the file, writing the new text back when `write`; then frees everything.
void CloseFile(bool write) {
  // Closed first: the old file is replaced by name, which an open handle may block elsewhere.
  os_file::Close(State().file);
  State().lastWriteFailed = false;
  if (write) {
    try {
      // Departure: the new text replaces the old file whole (player_file.h): a program killed
      // while writing, or a power cut, leaves the old settings or the new ones, never a mix.
      State().lastWriteFailed =
          !ReplaceWholeFile(State().file >= 0 ? State().fileName : *State().pendingFileName, BuildFileText());
    } catch (const std::bad_alloc&) {
      State().lastWriteFailed = true;
    }
  }
  State().file = -1;
  State().fileName.clear();
  State().writable = false;
  State().pendingFileName.reset();
  State().modified = false;
  State().writeBack = true;
  State().encoding = kEncodingBytes;
  State().entries.clear();
  State().currentGroup = State().entries.end();
  State().pendingGroup.reset();
}

}  // namespace

void CloseSettingsFile() {
  CloseFile(State().modified && State().writeBack &&
            (State().file >= 0 ? State().writable : State().pendingFileName.has_value()));
}

void DiscardSettingsFile() { CloseFile(false); }

// Departure: the caller tells a failed write on standard error instead of losing the settings
// without a word.
int SettingsWriteFailed() { return State().lastWriteFailed ? 1 : 0; }
