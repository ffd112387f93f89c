#pragma once
// Every engine object the program creates at start-up and keeps until shut-down. Handles are
// those answered by the engine (transformable-sprite copies, sprites, images, sounds); 0 means
// "not there" and every engine operation ignores it.
#include <cstdint>
#include <string>
#include <vector>

struct Catalogue {
  intptr_t SplashPicture = 0;      // image
  intptr_t ClickSound = 0;         // sound
  intptr_t ButtonNormal = 0;       // transformable copies from here on unless noted
  intptr_t ButtonLit = 0;
  intptr_t ListBanner = 0;
  intptr_t TitleLogo = 0;
  intptr_t MouseCursor = 0;
  intptr_t NameEntryBanner = 0;
  intptr_t HitPointBar = 0;        // 256x80
  intptr_t HitPointBarCompact = 0; // the second copy, resized to 128x80 with smoothing
  intptr_t GaugeFrame = 0;
  intptr_t ShieldBar = 0;          // 256x48
  intptr_t ShieldBarCompact = 0;   // the second copy, resized to 128x48 with smoothing
  intptr_t ScoreLabel = 0;
  // 0 and 10: shot picture 1; 3, 6: picture 2; 2, 5: picture 3; 1, 4: picture 4;
  // 7, 8, 9: pictures 5, 6, 7. Entries 1, 2, 3 and 10 are turned by 180 degrees.
  intptr_t ShotSprites[11] = {};
  intptr_t ShieldBubble = 0;
  intptr_t ShipBody = 0;           // plain sprite (drawn keyed; collision shape)
  intptr_t SideCannon = 0;         // plain sprite
  intptr_t SliderTrack = 0;
  intptr_t SliderArrow = 0;
  intptr_t SliderKnob = 0;
  intptr_t SliderArrowLit = 0;
  intptr_t EnemySprites[8] = {};   // plain sprites; 0 boss, 7 the visitor (type 14)
  intptr_t BigExplosion = 0;
  intptr_t Spark = 0;
  intptr_t MissileIcon = 0;
  intptr_t ShotSound = 0;
  intptr_t HitSound = 0;
  intptr_t ExplosionSound = 0;
  intptr_t ShotHitBox = 0;         // plain sprite, 8x8
  intptr_t ItemHitBox = 0;         // plain sprite, 64x64
  intptr_t ItemSprites[7] = {};    // entry 0 is never filled
  intptr_t DoubleScoreIcon = 0;
  intptr_t ReflectorBubble = 0;
  intptr_t ScorePanel = 0;
  intptr_t PauseBanner = 0;
  intptr_t LoadingTitle = 0;
  intptr_t SavingTitle = 0;
  intptr_t ProgressFrame = 0;
  intptr_t ProgressDot = 0;
  intptr_t ProgressBackdrop = 0;   // plain sprite 1024x768, drawn opaque
  // Departure: the enemies' shots have pictures of their own (enemy_shot_1..7.png), entries as
  // ShotSprites' and turned alike; a shot that can hit the ship is drawn with these.
  intptr_t EnemyShotSprites[11] = {};

  // Backdrop pictures (image handles), index = number in "Varnex Data\Universe<n>.png".
  // Holds max(MapCount, 7) + 1 entries; a picture that failed to load stays 0 and is never drawn.
  std::vector<intptr_t> UniversePictures;

  intptr_t BackgroundMusic = 0;    // sound; 0 when the music file is missing or unreadable
  intptr_t MusicInstance = 0;      // its looping instance
  int MusicVolumeApplied = 0;      // the volume last applied to the running music

  // Glyph font: transformable copy per character code (0 = no glyph), and the advance width
  // of each code in the bold 22-point "Arial".
  intptr_t GlyphSprites[256] = {};
  int GlyphAdvance[256] = {};
};

// Read-only: the catalogue's own loading fills it.
const Catalogue& Assets();
// Replaces the whole catalogue: tests that play with pictures and sounds of their own.
void UseCatalogue(const Catalogue& catalogue);
// The running music follows the volume only when it changed (the options screen's slider).
void ApplyMusicVolume(int volume);

// One embedded asset turned into an engine object, in creation order, so that tests and
// tools can check the catalogue against the embedded files.
struct CatalogueRecord {
  enum Kind : uint8_t { Image, Sound, Copy, Plain } kind;
  std::string file;         // name under assets/
  intptr_t handle;          // what the catalogue keeps
  intptr_t sourceSprite;    // the sprite behind a copy (or the plain sprite itself), else 0
};
const std::vector<CatalogueRecord>& CatalogueRecords();

// UniversePictures[index], or 0 for an index outside the table or a picture that failed.
intptr_t UniversePicture(int index);

// Empties the catalogue and its records (the engine objects belong to the engine's tables).
void ClearCatalogue();
// The splash picture (an image), recorded as the first catalogue entry.
intptr_t CreateSplashPicture();
// Fills GlyphSprites and GlyphAdvance (needs the sprite engines and an open display).
void BuildGlyphFont();
// The catalogue entries from ClickSound to SideCannon.
void CreateMenuAndShipAssets();
// UniversePictures 0..max(MapCount, 7).
void LoadUniversePictures();
// The catalogue entries from SliderTrack to EnemyShotSprites.
void CreateGameplayAssets();
// Reads the music file named by the settings and starts decoding it on a second thread, so
// that the decoding overlaps the rest of the start-up.
void BeginLoadingBackgroundMusic();
// Loads the music file named by the settings (or finishes the load begun above) and starts it
// looping at the music volume.
void StartBackgroundMusic();
// Starts the music when StartBackgroundMusic has not yet done so after its loading began (a
// start-up without a second thread leaves it until the menu shows); otherwise nothing.
void StartBackgroundMusicIfPending();
