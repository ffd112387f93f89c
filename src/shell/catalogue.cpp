#include "shell/catalogue.h"

#include <algorithm>
#include <string>

#include "shell/embedded_assets.h"
#include "base/text.h"
#include "engine/gfx/drawing.h"
#include "engine/gfx/font.h"
#include "engine/gfx/image.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/sprite3d.h"
#include "engine/sound/sound.h"
#include "engine/sound/sound_loading.h"
#include "shell/settings.h"

namespace {

// The catalogue, its records, and the music being decoded while the start-up goes on.
struct CatalogueState {
  Catalogue assets;
  std::vector<CatalogueRecord> records;
  PendingSound music;
};

CatalogueState& State() {
  static CatalogueState state;
  return state;
}

// A data folder may name far more backdrops than it holds; trying a few hundred missing files
// is harmless, a table of billions is not.
constexpr int kMaxUniversePictures = 1000;
// The menus show pictures 5 to 7, so at least eight are loaded whatever the settings say.
constexpr int kFirstMenuPicture = 5;
constexpr int kMinMapCount = 7;

constexpr int kModeTransformable = 12;

// The embedded file, or nullptr when the build lacks it (its handles then stay 0).
const EmbeddedAsset* Embedded(const char* name) { return FindEmbeddedAsset(name); }

intptr_t Record(CatalogueRecord::Kind kind, const char* name, intptr_t handle, intptr_t source) {
  State().records.push_back({kind, name, handle, source});
  return handle;
}

intptr_t TransformableSprite(const char* name) {
  const EmbeddedAsset* asset = Embedded(name);
  if (asset == nullptr) return 0;
  return SpriteFromMemory(-1, asset->data, asset->size, kModeTransformable);
}

// A flags-12 sprite and its transformable copy; the plain sprite is not used again.
intptr_t Copy(const char* name) {
  const intptr_t sprite = TransformableSprite(name);
  return Record(CatalogueRecord::Copy, name, MakeSprite3D(-1, sprite), sprite);
}

void TwoCopies(const char* name, intptr_t* first, intptr_t* second) {
  const intptr_t sprite = TransformableSprite(name);
  *first = Record(CatalogueRecord::Copy, name, MakeSprite3D(-1, sprite), sprite);
  *second = Record(CatalogueRecord::Copy, name, MakeSprite3D(-1, sprite), sprite);
}

intptr_t Plain(const char* name) {
  const EmbeddedAsset* asset = Embedded(name);
  const intptr_t sprite = asset == nullptr ? 0 : SpriteFromMemoryPlain(-1, asset->data, asset->size);
  return Record(CatalogueRecord::Plain, name, sprite, sprite);
}

intptr_t Sound(const char* name) {
  const EmbeddedAsset* asset = Embedded(name);
  const intptr_t sound = asset == nullptr ? 0 : SoundFromMemory(-1, asset->data, asset->size);
  return Record(CatalogueRecord::Sound, name, sound, 0);
}

// Shot pictures 1 to 7 of one side ("<prefix><n>.png") into the 11 entries the shot kinds use:
// 1 -> 0 and 10, 2 -> 3 and 6, 3 -> 2 and 5, 4 -> 1 and 4, 5..7 -> 7..9; 1, 2, 3 and 10 turned.
void CreateShotSprites(const std::string& prefix, intptr_t (&entries)[11]) {
  const auto file = [&](int picture) { return prefix + TextFromNumber(picture) + ".png"; };
  TwoCopies(file(1).c_str(), &entries[0], &entries[10]);
  TwoCopies(file(2).c_str(), &entries[3], &entries[6]);
  TwoCopies(file(3).c_str(), &entries[2], &entries[5]);
  TwoCopies(file(4).c_str(), &entries[1], &entries[4]);
  for (int picture = 5; picture <= 7; ++picture) entries[picture + 2] = Copy(file(picture).c_str());
  for (int entry : {1, 2, 3, 10}) SetSprite3DAngle(entries[entry], 180, 0);
}

// The 68 glyph pictures in creation order with their Latin-1 codes.
struct GlyphFile {
  std::string file;
  unsigned char code;
};

std::vector<GlyphFile> GlyphFiles() {
  std::vector<GlyphFile> files;
  for (char c = '0'; c <= '9'; ++c) files.push_back({std::string("glyph_digit_") + c + ".png", static_cast<unsigned char>(c)});
  for (char c = 'A'; c <= 'Z'; ++c) files.push_back({std::string("glyph_upper_") + c + ".png", static_cast<unsigned char>(c)});
  files.push_back({"glyph_upper_AE.png", 0xC4});
  files.push_back({"glyph_upper_UE.png", 0xDC});
  files.push_back({"glyph_upper_OE.png", 0xD6});
  for (char c = 'a'; c <= 'z'; ++c) files.push_back({std::string("glyph_lower_") + c + ".png", static_cast<unsigned char>(c)});
  files.push_back({"glyph_lower_ae.png", 0xE4});
  files.push_back({"glyph_lower_ue.png", 0xFC});
  files.push_back({"glyph_lower_oe.png", 0xF6});
  return files;
}

}  // namespace

const Catalogue& Assets() { return State().assets; }

void UseCatalogue(const Catalogue& catalogue) { State().assets = catalogue; }

void ApplyMusicVolume(int volume) {
  Catalogue& a = State().assets;
  if (volume == a.MusicVolumeApplied) return;
  SetSoundVolume(a.BackgroundMusic, volume, a.MusicInstance);
  a.MusicVolumeApplied = volume;
}

const std::vector<CatalogueRecord>& CatalogueRecords() { return State().records; }

void ClearCatalogue() {
  CatalogueState& s = State();
  s.assets = Catalogue{};
  s.records.clear();
}

intptr_t CreateSplashPicture() {
  const EmbeddedAsset* asset = Embedded("splash.png");
  const intptr_t image = asset == nullptr ? 0 : ImageFromMemory(-1, asset->data, asset->size);
  State().assets.SplashPicture = Record(CatalogueRecord::Image, "splash.png", image, 0);
  return image;
}

intptr_t UniversePicture(int index) {
  const auto& pictures = State().assets.UniversePictures;
  if (index < 0 || static_cast<size_t>(index) >= pictures.size()) return 0;
  return pictures[static_cast<size_t>(index)];
}

void BuildGlyphFont() {
  Catalogue& a = State().assets;
  std::fill(std::begin(a.GlyphSprites), std::end(a.GlyphSprites), 0);
  std::fill(std::begin(a.GlyphAdvance), std::end(a.GlyphAdvance), 0);
  for (const GlyphFile& glyph : GlyphFiles()) a.GlyphSprites[glyph.code] = Copy(glyph.file.c_str());

  const intptr_t font = LoadFontFace(-1, "Arial", 22, kFontBold);
  BeginDrawing(ScreenDrawTarget());
  SetDrawFont(FontHandle(font));
  for (int code = 0; code <= 255; ++code) a.GlyphAdvance[code] = TextPixelWidth(CharText(code));
  EndDrawing();
}

void CreateMenuAndShipAssets() {
  Catalogue& a = State().assets;
  a.ClickSound = Sound("click.ogg");
  a.ButtonNormal = Copy("button_normal.png");
  a.ButtonLit = Copy("button_lit.png");
  a.ListBanner = Copy("list_banner.png");
  a.TitleLogo = Copy("title_logo.png");
  a.MouseCursor = Copy("mouse_cursor.png");
  a.NameEntryBanner = Copy("name_entry_banner.png");
  TwoCopies("hit_point_bar.png", &a.HitPointBar, &a.HitPointBarCompact);
  a.GaugeFrame = Copy("gauge_frame.png");
  TwoCopies("shield_bar.png", &a.ShieldBar, &a.ShieldBarCompact);
  a.ScoreLabel = Copy("score_label.png");
  SetSprite3DSmoothing(1);
  SetSprite3DSize(a.HitPointBarCompact, 128, 80);
  SetSprite3DSize(a.ShieldBarCompact, 128, 48);
  SetSprite3DSmoothing(0);

  CreateShotSprites("shot_", a.ShotSprites);

  a.ShieldBubble = Copy("shield_bubble.png");
  a.ShipBody = Plain("ship_body.png");
  a.SideCannon = Plain("side_cannon.png");
}

void LoadUniversePictures() {
  const int mapCount = std::clamp(GameSettings().MapCount, kMinMapCount, kMaxUniversePictures - 1);
  State().assets.UniversePictures.assign(static_cast<size_t>(mapCount) + 1, 0);
  for (int i = 0; i <= mapCount; ++i) {
    const std::string name = "Varnex Data\\Universe" + TextFromNumber(i) + ".png";
    State().assets.UniversePictures[static_cast<size_t>(i)] = LoadImageFile(-1, name);
  }
  // The menus' pictures are decoded behind the splash, so that no menu frame waits for one;
  // play's are decoded as they first scroll in, and those never shown not at all.
  for (int i = kFirstMenuPicture; i <= kMinMapCount; ++i) DecodeImageNow(UniversePicture(i));
}

void CreateGameplayAssets() {
  Catalogue& a = State().assets;
  a.SliderTrack = Copy("slider_track.png");
  a.SliderArrow = Copy("slider_arrow.png");
  a.SliderKnob = Copy("slider_knob.png");
  a.SliderArrowLit = Copy("slider_arrow_lit.png");
  // Table order: picture 3 (a different size) comes after 1, 2, 4, 5 and 6.
  for (int i : {0, 1, 2, 4, 5, 6, 3, 7}) a.EnemySprites[i] = Plain(("enemy_" + TextFromNumber(i) + ".png").c_str());
  a.BigExplosion = Copy("big_explosion.png");
  a.Spark = Copy("spark.png");
  a.MissileIcon = Copy("missile_icon.png");
  a.ShotSound = Sound("shot.ogg");
  a.HitSound = Sound("hit.ogg");
  a.ExplosionSound = Sound("explosion.ogg");
  a.ShotHitBox = Plain("shot_hit_box.png");
  a.ItemHitBox = Plain("item_hit_box.png");
  a.ItemSprites[1] = Copy("item_1.png");
  a.ItemSprites[2] = Copy("item_2.png");
  a.DoubleScoreIcon = Copy("double_score_icon.png");
  for (int i = 3; i <= 6; ++i) a.ItemSprites[i] = Copy(("item_" + TextFromNumber(i) + ".png").c_str());
  a.ReflectorBubble = Copy("reflector_bubble.png");
  a.ScorePanel = Copy("score_panel.png");
  a.PauseBanner = Copy("pause_banner.png");
  a.LoadingTitle = Copy("loading_title.png");
  a.SavingTitle = Copy("saving_title.png");
  a.ProgressFrame = Copy("progress_frame.png");
  a.ProgressDot = Copy("progress_dot.png");
  a.ProgressBackdrop = Plain("progress_backdrop.png");
  // Departure: the enemies' shot pictures; created last, so that every earlier picture keeps
  // the handle it always had.
  CreateShotSprites("enemy_shot_", a.EnemyShotSprites);
}

void BeginLoadingBackgroundMusic() {
  State().music = BeginLoadingSoundFile(GameSettings().MusicFile);
}

void StartBackgroundMusic() {
  Catalogue& a = State().assets;
  const int volume = GameSettings().MusicVolume;
  PendingSound& pending = State().music;
  a.BackgroundMusic = pending.decoding.valid() ? FinishLoadingSound(-1, pending)
                                               : LoadSoundFile(-1, GameSettings().MusicFile);
  // A missing or unreadable music file plays no music; the game goes on.
  if (a.BackgroundMusic != 0) {
    a.MusicInstance = PlaySoundObject(a.BackgroundMusic, kSoundNewInstance | kSoundLoop);
    SetSoundVolume(a.BackgroundMusic, volume, a.MusicInstance);
  }
  a.MusicVolumeApplied = volume;
}

void StartBackgroundMusicIfPending() {
  if (State().music.decoding.valid()) StartBackgroundMusic();
}
