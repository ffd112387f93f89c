#pragma once
// Preferences (INI) file reader and writer; one file open at a time.
//
//   OpenSettingsFile("Varnex Data\\Optionen.ini");   // 0 if missing: reads give defaults
//   SelectSettingsGroup("Sound");
//   int music = ReadSettingInt("Musik", 0);
//   WriteSettingInt("Musik", music);
//   SelectSettingsGroup("Hintergrundmusik");
//   std::string file = ReadSettingText("Datei", "Varnex Data\\RT_Musik.ogg");
//   CloseSettingsFile();                             // writes back if anything was written
//
// Groups are "[name]" lines, keys "key = value" lines, comments "; text" lines. Group names and
// keys match without regard to ASCII case; the first match wins. A file that began with the
// UTF-8 byte-order mark is read and written in UTF-8 (texts here stay Latin-1). Writing keeps
// every other line in place; a file written back has "key = value", "; comment" and CR LF line
// ends. A missing file is created on close if anything was written. A file still open when the
// program ends is not written: only CloseSettingsFile writes. A file over 1 MiB is taken as damaged: reads give
// defaults and it is never written back.
#include <cstdint>
#include <string>
#include <string_view>

// Closes any open preferences file, then opens this one. Answers nonzero if it exists, else 0.
int OpenSettingsFile(std::string_view fileName);
// Empty name: the keys before the first group (answers 1). Else 1 if the group exists; 0 if not
// (reads then give defaults and the first write appends the group).
int SelectSettingsGroup(std::string_view groupName);
// The value's leading decimal integer (0 if it has none), or the default if the key is absent.
int32_t ReadSettingInt(std::string_view key, int32_t defaultValue);
// The value without leading and trailing blanks and tabs, or the default if the key is absent.
std::string ReadSettingText(std::string_view key, std::string_view defaultText);
void WriteSettingInt(std::string_view key, int32_t value);
void WriteSettingText(std::string_view key, std::string_view text);
// Writes the file back if anything was written (creating it if it was missing), frees all.
void CloseSettingsFile();
// Closes the file without writing anything back (the program ends on an error), frees all.
void DiscardSettingsFile();
// Nonzero when the last CloseSettingsFile had changes to write and could not write them (a full
// disk, a read-only folder); the file is then as it was.
int SettingsWriteFailed();
