#pragma once
// The settings file as the game writes it with its defaults, written out here independently of
// the game's code so that a test sees when the game's own defaults drift.
#include <string>

namespace test_support {

inline const std::string kDefaultSettings =
    "[Sound]\r\nMusik = 25\r\nTreffer = 75\r\nSchuss = 50\r\nKlicks = 25\r\n[Menue]\r\n"
    "Eintrag1 = 0\r\nEintrag2 = 0\r\n[Karten]\r\nAnzahl = 7\r\n[Hintergrundmusik]\r\n"
    "Datei = Varnex Data\\RT_Musik.ogg\r\n";

// The default text with one line's value changed ("Klicks", "10"); the key must be there.
inline std::string SettingsWith(std::string text, const std::string& key, const std::string& value) {
  const size_t at = text.find("\r\n" + key + " = ");
  if (at == std::string::npos) return text + "missing key " + key;
  const size_t from = at + 2 + key.size() + 3;
  return text.replace(from, text.find("\r\n", from) - from, value);
}

inline std::string SettingsWith(const std::string& key, const std::string& value) {
  return SettingsWith(kDefaultSettings, key, value);
}

}  // namespace test_support
