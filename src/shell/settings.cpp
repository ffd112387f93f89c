#include "shell/settings.h"

#include "base/files/preferences.h"
#include "base/text.h"

#include <cstdio>

namespace {

struct SettingsState {
  Settings values;
  bool worldTableInFile = false;   // the file held [Weltbestenliste] An when it was read
  bool flashesInFile = false;      // the file held [Menue] Bildschirmblitze
};

constexpr const char* kFlashesKey = "Bildschirmblitze";

// The key's words, as the options screen's switch shows them.
struct FlashesWord {
  ScreenFlashes value;
  const char* word;
};
constexpr FlashesWord kFlashesWords[] = {
    {ScreenFlashes::On, "an"}, {ScreenFlashes::Reduced, "reduziert"}, {ScreenFlashes::Off, "aus"}};

ScreenFlashes FlashesFromText(const std::string& text) {
  const std::string word = LowerCaseText(text);
  for (const FlashesWord& w : kFlashesWords) {
    if (word == w.word) return w.value;
  }
  return ScreenFlashes::On;
}

SettingsState& State() {
  static SettingsState state;
  return state;
}

}  // namespace

const Settings& GameSettings() { return State().values; }

const char* ScreenFlashesWord(ScreenFlashes flashes) {
  for (const FlashesWord& w : kFlashesWords) {
    if (w.value == flashes) return w.word;
  }
  return kFlashesWords[0].word;
}

void SetGameSettings(const Settings& settings) { State().values = settings; }

void LoadSettings(const std::string& path) {
  Settings& s = State().values;
  OpenSettingsFile(path);
  SelectSettingsGroup("Sound");
  s.MusicVolume = ReadSettingInt("Musik", 0);
  s.HitVolume = ReadSettingInt("Treffer", 0);
  s.ShotVolume = ReadSettingInt("Schuss", 0);
  s.ClickVolume = ReadSettingInt("Klicks", 0);
  SelectSettingsGroup("Menue");
  s.CompactGauges = ReadSettingInt("Eintrag1", 0);
  s.PanelHidden = ReadSettingInt("Eintrag2", 0);
  // Departure: the flashes' choice; a file without it reads as before (on).
  const std::string flashes = ReadSettingText(kFlashesKey, "");
  State().flashesInFile = !flashes.empty();
  s.Flashes = FlashesFromText(flashes);
  SelectSettingsGroup("Karten");
  s.MapCount = ReadSettingInt("Anzahl", 0);
  SelectSettingsGroup("Hintergrundmusik");
  s.MusicFile = ReadSettingText("Datei", kDefaultMusicFile);
  // Departure: the world table's keys; a file without them reads as before (off, no server).
  SelectSettingsGroup("Weltbestenliste");
  const int32_t on = ReadSettingInt("An", -1);
  State().worldTableInFile = on != -1;
  s.WorldTableOn = on == 1 ? 1 : 0;
  s.WorldTableUrl = ReadSettingText("Url", "");
  CloseSettingsFile();
}

bool SaveSettings(const std::string& path) {
  const Settings& s = State().values;
  // Opened as for reading, so that whatever else the file holds is kept.
  OpenSettingsFile(path);
  SelectSettingsGroup("Sound");
  WriteSettingInt("Musik", s.MusicVolume);
  WriteSettingInt("Treffer", s.HitVolume);
  WriteSettingInt("Schuss", s.ShotVolume);
  WriteSettingInt("Klicks", s.ClickVolume);
  SelectSettingsGroup("Menue");
  WriteSettingInt("Eintrag1", s.CompactGauges);
  WriteSettingInt("Eintrag2", s.PanelHidden);
  if (State().flashesInFile || s.Flashes != ScreenFlashes::On) {
    WriteSettingText(kFlashesKey, ScreenFlashesWord(s.Flashes));
    State().flashesInFile = true;
  }
  SelectSettingsGroup("Karten");
  WriteSettingInt("Anzahl", s.MapCount);
  SelectSettingsGroup("Hintergrundmusik");
  WriteSettingText("Datei", s.MusicFile);
  if (State().worldTableInFile || s.WorldTableOn != 0 || !s.WorldTableUrl.empty()) {
    SelectSettingsGroup("Weltbestenliste");
    WriteSettingInt("An", s.WorldTableOn);
    WriteSettingText("Url", s.WorldTableUrl);
    State().worldTableInFile = true;
  }
  CloseSettingsFile();
  if (SettingsWriteFailed() == 0) return true;
  // Departure: a failed write is told on standard error (nothing is on the screen any more).
  std::fprintf(stderr, "Varnex: die Optionen konnten nicht gespeichert werden (%s)\n", path.c_str());
  return false;
}
