// The highscore screen's second page, "Welt", played by varnex-sim against a server on
// 127.0.0.1: asked at most once a minute however often the page is opened, kept in the
// player's files, and shown from that copy when the server cannot be reached (a damaged copy
// reads as none).
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/default_settings.h"
#include "support/sim_run.h"
#include "support/test_http_server.h"

namespace {

using namespace meta_test;
namespace fs = std::filesystem;
using test_support::TestHttpServer;

// The highscore screen from the menu, its "welt" button, "lokal", "welt" again; a shot of the
// world page.
const std::string kOpenTheWorldPage =
    "@5 move 0 140\n@6 press left\n@7 release left\n"
    "@10 move 354 220\n@11 press left\n@12 release left\n"
    "@100 press left\n@101 release left\n@110 press left\n@111 release left\n"
    "@300 shot world.png\n@301 quit\n";

std::string TableAnswer() {
  std::string rows;
  for (int i = 0; i < 10; ++i) {
    if (i > 0) rows += ",";
    rows += "{\"rank\":" + std::to_string(i + 1) + ",\"name\":\"" + (i == 0 ? std::string("J\xC3\xB6rg") : "p" + std::to_string(i)) +
            "\",\"score\":" + std::to_string(50000 - 1000 * i) +
            ",\"playTimeMs\":1000,\"recording\":\"x\",\"finishedAt\":\"2026-12-14T02:00:00Z\"}";
  }
  return "{\"rows\":[" + rows + "],\"total\":42}";
}

// The pixels of the rows' part of the picture (below the status line, above the buttons).
std::vector<uint8_t> RowPixels(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  std::vector<uint8_t> rgb;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return rgb;
  image.format = PNG_FORMAT_RGB;
  rgb.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0) return {};
  const size_t stride = 3 * image.width;
  return std::vector<uint8_t>(rgb.begin() + 225 * stride, rgb.begin() + 660 * stride);
}

void Prepare(const GameFolder& folder, const std::string& url) {
  WriteBytes(folder.Data("Optionen.ini"),
             test_support::kDefaultSettings + "[Weltbestenliste]\r\nAn = 1\r\nUrl = " + url + "\r\n");
  fs::create_directories(folder.Data("World"));
  WriteBytes(folder.Data("World/Uploads.txt"), "r7\tgame.vxr\nbad id/..\tother.vxr\n");
}

TEST(WorldPage, IsAskedOnceAMinuteAndShownFromItsCopyWithoutAServer) {
  TestHttpServer server;
  server.SetTable(TableAnswer(), 200, 3);
  GameFolder online;
  Prepare(online, server.Url());
  ASSERT_EQ(online.Run(kOpenTheWorldPage, 400), 0) << online.Log();
  EXPECT_EQ(server.TableAsked(), 1) << "opened twice within a minute, asked once";
  const std::string copy = ReadBytes(online.Data("World/Table.txt"));
  ASSERT_EQ(copy.rfind("VXWT 1\t", 0), 0u) << copy;
  EXPECT_EQ(copy.substr(copy.find('\n') - 2, 2), "\t3") << "the player's best rank kept with it";
  const std::vector<uint8_t> shown = RowPixels(online.Path("world.png"));
  ASSERT_FALSE(shown.empty());

  // The pad's highlight starts on "zurück" (the pad plugged in); one step down is the page's
  // button, and A presses it.
  GameFolder byPad;
  Prepare(byPad, server.Url());
  ASSERT_EQ(byPad.Run("@5 move 0 140\n@6 press left\n@7 release left\n@20 pad connect\n"
                      "@26 pad down dpdown\n@28 pad up dpdown\n"
                      "@30 pad down a\n@32 pad up a\n@300 shot world.png\n@301 quit\n",
                      400),
            0)
      << byPad.Log();
  EXPECT_EQ(RowPixels(byPad.Path("world.png")), shown);

  std::string unreachable;
  {
    TestHttpServer gone;
    unreachable = gone.Url();
  }
  struct Case {
    const char* what;
    std::string copy;
    bool rowsShown;
  };
  const Case cases[] = {
      {"the copy", copy, true},
      {"no copy", "", false},
      {"a damaged copy", "VXWT 1\t14.12.2026 02:40\t3\n{\"rows\":[{\"rank\":", false},
      {"another file", "rows\n" + TableAnswer(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameFolder offline;
    Prepare(offline, unreachable);
    if (!c.copy.empty()) WriteBytes(offline.Data("World/Table.txt"), c.copy);
    ASSERT_EQ(offline.Run(kOpenTheWorldPage, 400), 0) << offline.Log();
    EXPECT_EQ(RowPixels(offline.Path("world.png")) == shown, c.rowsShown);
    if (!c.copy.empty()) {
      EXPECT_EQ(ReadBytes(offline.Data("World/Table.txt")), c.copy) << "kept as it was";
    }
  }
}

}  // namespace
