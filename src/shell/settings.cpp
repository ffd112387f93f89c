#include "shell/settings.h"

#include "base/files/preferences.h"

#include <cstdio>

namespace {

struct SettingsState {
  Settings values;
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
  CloseSettingsFile();
  if (SettingsWriteFailed() == 0) return true;
  // Departure: a failed write is told on standard error (nothing is on the screen any more).
  std::fprintf(stderr, "Varnex: die Optionen konnten nicht gespeichert werden (%s)\n", path.c_str());
  return false;
}
