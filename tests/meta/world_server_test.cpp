// The world table's server as the settings name it, and its answers read as the game reads
// them: anything but the expected shape reads as no answer, never as a crash or a wrong row.
#include "meta/world_server.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "shell/settings.h"

namespace {

// Each case changes only WorldTableUrl on a copy of the settings, and kept restores the original
// afterwards for later tests.
TEST(WorldServer, OnlyAWebAddressFromTheSettingsIsAsked) {
  struct Case {
    std::string url;
    std::optional<std::string> asked;
  };
  // Only http and https addresses without spaces or line breaks are used, and trailing slashes are
  // dropped before the path is added; empty addresses and other schemes give none.
  const Case cases[] = {
      {"http://127.0.0.1:8180", "http://127.0.0.1:8180/api/v1/table"},
      {"https://welt.example/varnex//", "https://welt.example/varnex/api/v1/table"},
      {"", std::nullopt},   // the desktop has no origin of its own
      {"file:///etc/passwd", std::nullopt},
      {"ftp://example.org", std::nullopt},
      {"127.0.0.1:8180", std::nullopt},
      {"http://a b", std::nullopt},
      {"http://host\r\nX-Evil: 1", std::nullopt},
  };
  const Settings kept = GameSettings();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    Settings s = kept;
    s.WorldTableUrl = c.url;
    SetGameSettings(s);
    EXPECT_EQ(WorldServerUrl("/api/v1/table"), c.asked);
  }
  SetGameSettings(kept);
}

TEST(WorldServer, AnswersOfAnotherShapeReadAsNone) {
  // An id of letters, digits, hyphens and underscores is taken; a number, an empty id, path
  // characters, a space or a missing id give an empty string.
  EXPECT_EQ(UploadIdOf("{\"id\":\"a1-B_2\",\"status\":\"pending\"}"), "a1-B_2");
  for (const char* answer : {"", "nonsense", "[]", "{\"id\":7}", "{\"id\":\"../x\"}", "{\"id\":\"a b\"}",
                             "{\"id\":\"\"}", "{\"status\":\"pending\"}"}) {
    SCOPED_TRACE(answer);
    EXPECT_EQ(UploadIdOf(answer), "");
  }

  // UTF-8 names come out as single-byte small letters, with the hyphen and the three-byte
  // character dropped; a negative score is kept.
  const std::optional<WorldTable> table = WorldTableOf(
      "{\"rows\":[{\"rank\":1,\"name\":\"J\xC3\xB6rg-\xE2\x98\x83 \xC3\x9C" "ber\",\"score\":50000},"
      "{\"rank\":2,\"name\":\"ABCDEFGHIJKLMNOP\",\"score\":-5}],\"total\":42}");
  ASSERT_TRUE(table);
  ASSERT_EQ(table->rows.size(), 2u);
  EXPECT_EQ(table->rows[0].name, "j\xF6rg \xFC" "ber") << "what the glyph font draws, in small letters";
  EXPECT_EQ(table->rows[1].name, "abcdefghij") << "cut to the name entry's length";
  EXPECT_EQ(table->rows[1].score, -5);
  EXPECT_EQ(table->total, 42);
  // A wrong type for rows, a row, rank or score, or a missing name rejects the whole table.
  for (const char* answer : {"", "{}", "{\"rows\":{}}", "{\"rows\":[1]}", "{\"rows\":[{\"rank\":\"1\",\"name\":\"a\",\"score\":1}]}",
                             "{\"rows\":[{\"rank\":1,\"score\":1}]}", "{\"rows\":[{\"rank\":1,\"name\":\"a\",\"score\":1.5}]}"}) {
    SCOPED_TRACE(answer);
    EXPECT_FALSE(WorldTableOf(answer));
  }

  EXPECT_EQ(AcceptedRankOf("{\"status\":\"accepted\",\"rank\":17}"), 17);
  // Only status accepted with a numeric rank that is neither negative nor too large counts;
  // anything else gives 0.
  for (const char* answer : {"{\"status\":\"pending\",\"rank\":3}", "{\"status\":\"accepted\"}", "{\"status\":\"accepted\",\"rank\":-1}",
                             "{\"status\":\"accepted\",\"rank\":\"3\"}", "{\"status\":\"accepted\",\"rank\":99999999999}", "x"}) {
    SCOPED_TRACE(answer);
    EXPECT_EQ(AcceptedRankOf(answer), 0);
  }
}

}  // namespace
