#include "shell/settings.h"

#include "base/files/preferences.h"

#include <cstdio>

namespace {

struct SettingsState {
  Settings values;
  bool worldTableInFile = false;   // the file held [Weltbestenliste] An when it was read
};

SettingsState& State() {
  static SettingsState state;
  return state;
}

}  // namespace

const Settings& GameSettings() { return State().values; }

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
