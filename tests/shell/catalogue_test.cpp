// Start-up creates every catalogue entry in table order, at its size and mode, and builds the
// glyph tables.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "shell/catalogue.h"
#include "shell/embedded_assets.h"
#include "support/app_fixture.h"
#include "base/text.h"
#include "engine/gfx/display.h"
#include "engine/gfx/image.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/sprite3d.h"
#include "platform/headless.h"
#include "engine/sound/sound.h"

namespace {

using Kind = CatalogueRecord::Kind;

// One expected catalogue record; sounds carry width and height 0, and the size and mode checks
// skip them.
struct Entry {
  const char* file;
  Kind kind;
  int width;
  int height;
};

// The catalogue in creation order after the splash and the glyphs (a file twice = two copies).
const std::vector<Entry> kCatalogue = {
    {"click.ogg", Kind::Sound, 0, 0},
    {"button_normal.png", Kind::Copy, 256, 80},
    {"button_lit.png", Kind::Copy, 256, 80},
    {"list_banner.png", Kind::Copy, 512, 64},
    {"title_logo.png", Kind::Copy, 512, 160},
    {"mouse_cursor.png", Kind::Copy, 32, 32},
    {"name_entry_banner.png", Kind::Copy, 512, 128},
    {"hit_point_bar.png", Kind::Copy, 256, 80},
    {"hit_point_bar.png", Kind::Copy, 256, 80},
    {"gauge_frame.png", Kind::Copy, 256, 128},
    {"shield_bar.png", Kind::Copy, 256, 48},
    {"shield_bar.png", Kind::Copy, 256, 48},
    {"score_label.png", Kind::Copy, 96, 32},
    {"shot_1.png", Kind::Copy, 16, 16},
    {"shot_1.png", Kind::Copy, 16, 16},
    {"shot_2.png", Kind::Copy, 16, 16},
    {"shot_2.png", Kind::Copy, 16, 16},
    {"shot_3.png", Kind::Copy, 16, 16},
    {"shot_3.png", Kind::Copy, 16, 16},
    {"shot_4.png", Kind::Copy, 16, 16},
    {"shot_4.png", Kind::Copy, 16, 16},
    {"shot_5.png", Kind::Copy, 32, 32},
    {"shot_6.png", Kind::Copy, 32, 32},
    {"shot_7.png", Kind::Copy, 32, 32},
    {"shield_bubble.png", Kind::Copy, 64, 80},
    {"ship_body.png", Kind::Plain, 50, 75},
    {"side_cannon.png", Kind::Plain, 16, 16},
    {"slider_track.png", Kind::Copy, 256, 64},
    {"slider_arrow.png", Kind::Copy, 32, 32},
    {"slider_knob.png", Kind::Copy, 32, 32},
    {"slider_arrow_lit.png", Kind::Copy, 32, 32},
    {"enemy_0.png", Kind::Plain, 150, 150},
    {"enemy_1.png", Kind::Plain, 50, 75},
    {"enemy_2.png", Kind::Plain, 50, 75},
    {"enemy_4.png", Kind::Plain, 50, 75},
    {"enemy_5.png", Kind::Plain, 50, 75},
    {"enemy_6.png", Kind::Plain, 50, 75},
    {"enemy_3.png", Kind::Plain, 50, 72},
    {"enemy_7.png", Kind::Plain, 48, 64},
    {"big_explosion.png", Kind::Copy, 96, 96},
    {"spark.png", Kind::Copy, 32, 32},
    {"missile_icon.png", Kind::Copy, 32, 32},
    {"shot.ogg", Kind::Sound, 0, 0},
    {"hit.ogg", Kind::Sound, 0, 0},
    {"explosion.ogg", Kind::Sound, 0, 0},
    {"shot_hit_box.png", Kind::Plain, 8, 8},
    {"item_hit_box.png", Kind::Plain, 64, 64},
    {"item_1.png", Kind::Copy, 64, 64},
    {"item_2.png", Kind::Copy, 64, 64},
    {"double_score_icon.png", Kind::Copy, 64, 64},
    {"item_3.png", Kind::Copy, 64, 64},
    {"item_4.png", Kind::Copy, 64, 64},
    {"item_5.png", Kind::Copy, 64, 64},
    {"item_6.png", Kind::Copy, 64, 64},
    {"reflector_bubble.png", Kind::Copy, 64, 80},
    {"score_panel.png", Kind::Copy, 256, 64},
    {"pause_banner.png", Kind::Copy, 512, 128},
    {"loading_title.png", Kind::Copy, 512, 128},
    {"saving_title.png", Kind::Copy, 512, 128},
    {"progress_frame.png", Kind::Copy, 256, 64},
    {"progress_dot.png", Kind::Copy, 32, 32},
    {"progress_backdrop.png", Kind::Plain, 1024, 768},
    {"enemy_shot_1.png", Kind::Copy, 16, 16},
    {"enemy_shot_1.png", Kind::Copy, 16, 16},
    {"enemy_shot_2.png", Kind::Copy, 16, 16},
    {"enemy_shot_2.png", Kind::Copy, 16, 16},
    {"enemy_shot_3.png", Kind::Copy, 16, 16},
    {"enemy_shot_3.png", Kind::Copy, 16, 16},
    {"enemy_shot_4.png", Kind::Copy, 16, 16},
    {"enemy_shot_4.png", Kind::Copy, 16, 16},
    {"enemy_shot_5.png", Kind::Copy, 32, 32},
    {"enemy_shot_6.png", Kind::Copy, 32, 32},
    {"enemy_shot_7.png", Kind::Copy, 32, 32},
};

// The 68 glyph characters in creation order (Latin-1).
std::string GlyphCharacters() {
  // 10 digits, 26 capitals, three extra bytes, 26 small letters and three more bytes make the 68
  // characters the glyph tests rely on.
  std::string chars;
  for (char c = '0'; c <= '9'; ++c) chars += c;
  for (char c = 'A'; c <= 'Z'; ++c) chars += c;
  chars += "\xC4\xDC\xD6";
  for (char c = 'a'; c <= 'z'; ++c) chars += c;
  chars += "\xE4\xFC\xF6";
  return chars;
}

// Every test of this fixture runs against the game state apptest::StartedGame sets up, so the
// records and Assets() are already filled.
class CatalogueTest : public apptest::StartedGame {};

TEST_F(CatalogueTest, EveryEntryInTableOrderAtItsSizeAndMode) {
  const std::vector<CatalogueRecord>& records = CatalogueRecords();
  // Records hold the splash, then the 68 glyphs, then the table, so table row i lives at index 1 +
  // 68 + i; the first hit_point_bar.png row, 7, is record 76.
  ASSERT_EQ(records.size(), 1 + 68 + kCatalogue.size());

  EXPECT_EQ(records[0].file, "splash.png");
  EXPECT_EQ(ImageWidth(records[0].handle), 1024);
  EXPECT_EQ(ImageHeight(records[0].handle), 768);
  // The splash record's handle is also the one kept in SplashPicture.
  EXPECT_EQ(Assets().SplashPicture, records[0].handle);

  for (size_t i = 0; i < kCatalogue.size(); ++i) {
    const Entry& want = kCatalogue[i];
    const CatalogueRecord& got = records[1 + 68 + i];
    SCOPED_TRACE(want.file);
    EXPECT_EQ(got.file, want.file);
    EXPECT_EQ(got.kind, want.kind);
    EXPECT_NE(got.handle, 0);
    // Sounds have no source sprite, so only file, kind and a non-zero handle are checked for them.
    if (want.kind == Kind::Sound) continue;
    EXPECT_EQ(SpriteWidth(got.sourceSprite), want.width);
    EXPECT_EQ(SpriteHeight(got.sourceSprite), want.height);
    const SpriteInfo* sprite = FindSprite(got.sourceSprite);
    ASSERT_NE(sprite, nullptr);
    // Plain pictures must be created with sprite mode 0 and Copy pictures with mode 12.
    EXPECT_EQ(sprite->mode, want.kind == Kind::Plain ? 0 : 12);
  }
  // Two copies of one picture share their sprite but are two transformed sprites.
  const CatalogueRecord& hp1 = records[1 + 68 + 7];
  // Table rows 7 and 8 are the two hit_point_bar.png rows.
  const CatalogueRecord& hp2 = records[1 + 68 + 8];
  EXPECT_EQ(hp1.sourceSprite, hp2.sourceSprite);
  EXPECT_NE(hp1.handle, hp2.handle);
}

TEST_F(CatalogueTest, HandlesLandInTheirNamedEntries) {
  const Catalogue& a = Assets();
  const auto& r = CatalogueRecords();
  // Maps a table row to the handle its record got, with the same 1 + 68 offset as above.
  auto at = [&](size_t i) { return r[1 + 68 + i].handle; };
  EXPECT_EQ(a.ClickSound, at(0));
  EXPECT_EQ(a.ButtonNormal, at(1));
  EXPECT_EQ(a.ButtonLit, at(2));
  EXPECT_EQ(a.TitleLogo, at(4));
  EXPECT_EQ(a.MouseCursor, at(5));
  EXPECT_EQ(a.HitPointBar, at(7));
  EXPECT_EQ(a.HitPointBarCompact, at(8));
  EXPECT_EQ(a.ShieldBar, at(10));
  EXPECT_EQ(a.ShieldBarCompact, at(11));
  // Shot picture 1 -> entries 0 and 10, 2 -> 3 and 6, 3 -> 2 and 5, 4 -> 1 and 4, 5..7 -> 7..9.
  // The enemies' pictures likewise, after everything else.
  const int shotEntries[11] = {0, 10, 3, 6, 2, 5, 1, 4, 7, 8, 9};
  // Table rows 13 to 23 are shot_1 twice, shot_2 twice, shot_3 twice, shot_4 twice, then shot_5 to
  // shot_7; shotEntries[i] is the slot row 13 + i fills, so i = 2, the first shot_2, fills slot 3.
  // The enemy shots use the same mapping at rows 62 to 72.
  for (int i = 0; i < 11; ++i) {
    EXPECT_EQ(a.ShotSprites[shotEntries[i]], at(13 + i)) << i;
    EXPECT_EQ(a.EnemyShotSprites[shotEntries[i]], at(62 + i)) << i;
  }
  EXPECT_EQ(a.ShipBody, at(25));
  // Enemy pictures are created 0, 1, 2, 4, 5, 6, 3, 7.
  const int enemyEntries[8] = {0, 1, 2, 4, 5, 6, 3, 7};
  // Rows 31 to 38 are enemy_0, 1, 2, 4, 5, 6, 3, 7, so EnemySprites[3] holds row 37.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(a.EnemySprites[enemyEntries[i]], at(31 + i)) << i;
  // Slot 0 gets no picture; rows 47 and 48 fill slots 1 and 2, row 49 is the double score icon,
  // and rows 50 to 53 fill slots 3 to 6, so slot i is row 47 + i.
  EXPECT_EQ(a.ItemSprites[0], 0);
  EXPECT_EQ(a.ItemSprites[1], at(47));
  EXPECT_EQ(a.ItemSprites[2], at(48));
  EXPECT_EQ(a.DoubleScoreIcon, at(49));
  for (int i = 3; i <= 6; ++i) EXPECT_EQ(a.ItemSprites[i], at(47 + i)) << i;
  EXPECT_EQ(a.ProgressBackdrop, at(61));
}

TEST_F(CatalogueTest, ShotEntriesOneTwoThreeAndTenAreTurned) {
  for (int entry = 0; entry < 11; ++entry) {
    // Through the mapping above, slots 1, 2, 3 and 10 are the first copies of shot_4, shot_3 and
    // shot_2 and the second of shot_1, so each of the doubled pictures has one copy at pi and one
    // at 0.
    const bool turned = entry == 1 || entry == 2 || entry == 3 || entry == 10;
    EXPECT_NEAR(Sprite3DAngle(Assets().ShotSprites[entry]), turned ? std::numbers::pi : 0.0, 1e-5) << entry;
    EXPECT_NEAR(Sprite3DAngle(Assets().EnemyShotSprites[entry]), turned ? std::numbers::pi : 0.0, 1e-5) << entry;
  }
}

// The compact gauge copies are drawn at half width; the full copies keep 256.
TEST_F(CatalogueTest, CompactGaugeCopiesAreHalfWidth) {
  // Each case pairs a gauge's full and compact handles with the picture's height from the table,
  // 80 or 48.
  struct Case {
    intptr_t full;
    intptr_t compact;
    int height;
  };
  const Case cases[] = {{Assets().HitPointBar, Assets().HitPointBarCompact, 80},
                        {Assets().ShieldBar, Assets().ShieldBarCompact, 48}};
  for (const Case& c : cases) {
    // The frame is cleared to black before each draw so the back buffer shows only the one sprite
    // drawn at the origin.
    ClearFrame(0);
    Begin3D();
    DrawSprite3DOpaque(c.compact, 0, 0);
    End3D();
    const auto compact = apptest::BackBuffer();
    // The compact copy must leave everything right of x = 128 and below its height black, yet
    // cover something inside 128 by its height.
    EXPECT_TRUE(apptest::AllBlack(compact, 128, 0, 1024, 768));
    EXPECT_TRUE(apptest::AllBlack(compact, 0, c.height, 128, 768));
    EXPECT_FALSE(apptest::AllBlack(compact, 0, 0, 128, c.height));
    ClearFrame(0);
    Begin3D();
    DrawSprite3DOpaque(c.full, 0, 0);
    End3D();
    // The full copy reaches past x = 128, which the compact one never does.
    EXPECT_FALSE(apptest::AllBlack(apptest::BackBuffer(), 128, 0, 256, c.height));
  }
}

TEST_F(CatalogueTest, GlyphTablesHold68GlyphsAndAnAdvanceForEveryCharacter) {
  const Catalogue& a = Assets();
  const std::string glyphs = GlyphCharacters();
  ASSERT_EQ(glyphs.size(), 68u);
  // The loop then requires a non-zero glyph sprite for exactly these 68 codes and 0 for the other
  // 188 of the 256.
  const std::set<unsigned char> withGlyph(glyphs.begin(), glyphs.end());
  for (int code = 0; code < 256; ++code) {
    EXPECT_EQ(a.GlyphSprites[code] != 0, withGlyph.count(static_cast<unsigned char>(code)) == 1) << code;
  }
  // Created in the order 0-9, A-Z, Ä Ü Ö, a-z, ä ü ö right after the splash.
  const auto& records = CatalogueRecords();
  for (size_t i = 0; i < glyphs.size(); ++i) {
    // The cast keeps the bytes above 127 from becoming negative indexes where char is signed.
    EXPECT_EQ(records[1 + i].handle, a.GlyphSprites[static_cast<unsigned char>(glyphs[i])]) << i;
  }
  // Blank, punctuation and every printable character have a width; bold capitals are wider
  // than narrow small letters.
  for (int code = 32; code < 127; ++code) EXPECT_GT(a.GlyphAdvance[code], 0) << code;
  for (unsigned char c : glyphs) EXPECT_GT(a.GlyphAdvance[c], 0) << int(c);
  // Code 0 has no advance.
  EXPECT_EQ(a.GlyphAdvance[0], 0);
  EXPECT_GT(a.GlyphAdvance['W'], a.GlyphAdvance['i']);
}

class MissingDataTest : public apptest::StartedGame {
 protected:
  // Changes the fixture's working folder so the test can check that start-up copes with the
  // altered data.
  void PrepareFolder(apptest::WorkingFolder& folder) override {
    // Fewer maps than the menus need, one menu picture and the music gone.
    folder.WriteSettings("[Karten]\r\nAnzahl = 3\r\n");
    std::filesystem::remove(folder.Data() / "Universe6.png");
    std::filesystem::remove(folder.Data() / "RT_Musik.ogg");
  }
};

TEST_F(MissingDataTest, StartsWithBlackInPlaceOfMissingPicturesAndNoMusic) {
  const Catalogue& a = Assets();
  // The slot count stays at 8 whatever map count the settings give.
  ASSERT_EQ(a.UniversePictures.size(), 8u);
  for (int i = 0; i < 8; ++i) {
    // Slot 6 is the removed Universe6.png and holds 0, while every other slot loads at 1024 by
    // 768.
    if (i == 6) {
      EXPECT_EQ(a.UniversePictures[i], 0);
    } else {
      EXPECT_EQ(ImageWidth(a.UniversePictures[i]), 1024) << i;
      EXPECT_EQ(ImageHeight(a.UniversePictures[i]), 768) << i;
    }
  }
  // Indexes outside 0 to 7 give 0 rather than a picture.
  EXPECT_EQ(UniversePicture(8), 0);
  EXPECT_EQ(UniversePicture(-1), 0);
  // With the music file removed there is no music handle, and no voice plays.
  EXPECT_EQ(a.BackgroundMusic, 0);
  EXPECT_EQ(headless::VoicesPlaying(), 0);
}

// Uses the working folder unchanged, with every backdrop and the music present.
class DefaultDataTest : public apptest::StartedGame {};

TEST_F(DefaultDataTest, LoadsEightBackdropsAndStartsTheMusicLooping) {
  const Catalogue& a = Assets();
  ASSERT_EQ(a.UniversePictures.size(), 8u);
  for (intptr_t picture : a.UniversePictures) EXPECT_EQ(ImageWidth(picture), 1024);
  EXPECT_NE(a.BackgroundMusic, 0);
  EXPECT_NE(a.MusicInstance, 0);
  // The one voice playing is the music started at start-up, whose instance handle is non-zero.
  EXPECT_EQ(headless::VoicesPlaying(), 1);
}

}  // namespace
