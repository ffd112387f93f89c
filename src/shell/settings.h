#pragma once
// The user settings of "Varnex Data\Optionen.ini": read once at start-up, edited in
// memory by the options screen and by play, written on every end of the program: when the main
// menu returns (however the menu or play ended it) and when the display is lost.
#include <cstdint>
#include <string>

inline constexpr const char* kSettingsPath = "Varnex Data\\Optionen.ini";
inline constexpr const char* kDefaultMusicFile = "Varnex Data\\RT_Musik.ogg";

// How the flashes of play are drawn (the shield's glow after a hit, the big explosions).
enum class ScreenFlashes : int32_t { On, Reduced, Off };

struct Settings {
  int32_t MusicVolume = 0;    // [Sound] Musik, 0..100 when written by the game
  int32_t HitVolume = 0;      // [Sound] Treffer, edited and kept, governs no sound of play
  int32_t ShotVolume = 0;     // [Sound] Schuss, every sound effect of play
  int32_t ClickVolume = 0;    // [Sound] Klicks, the click of the menu buttons
  int32_t CompactGauges = 0;  // [Menue] Eintrag1: 1 = half-width gauges
  int32_t PanelHidden = 0;    // [Menue] Eintrag2: 1 = score panel slid out
  // [Karten] Anzahl, exactly as read (may be below 7: start-up decides what it loads).
  int32_t MapCount = 0;
  std::string MusicFile = kDefaultMusicFile;  // [Hintergrundmusik] Datei
  // Departure: the world table. [Weltbestenliste] An: 1 = games that enter the table are
  // uploaded; Url: the server's address (empty: none, or the page's own origin).
  int32_t WorldTableOn = 0;
  std::string WorldTableUrl = std::string();
  // Departure: [Menue] Bildschirmblitze, "an", "reduziert" or "aus" (any other value or none:
  // "an", as the game always drew them).
  ScreenFlashes Flashes = ScreenFlashes::On;

  bool operator==(const Settings&) const = default;
};

// The program-wide settings record: anyone reads it, and a change is a whole new record (the
// options screen, the gauge toggles in play, a replay's start state, the tests).
const Settings& GameSettings();
void SetGameSettings(const Settings& settings);

// "an", "reduziert" or "aus": the word the file and the options screen use.
const char* ScreenFlashesWord(ScreenFlashes flashes);

// Reads every value from the file; a missing file or key gives the value's default.
void LoadSettings(const std::string& path = kSettingsPath);
// Writes all values back, keeping whatever else the file holds; creates it if missing. The world
// table's section and the flashes' key are written only once used (in the file already, or set
// other than their default): a file of a player who never used them stays as earlier versions
// wrote it.
// false when the file could not be written (also told on standard error; the old file stays).
bool SaveSettings(const std::string& path = kSettingsPath);
