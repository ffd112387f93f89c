/*
 * Builds the address for a world table request from the settings, and reads the server's JSON
 * answers: an upload's id, a table of rows, and the rank of an accepted recording. Each reader
 * parses without exceptions. For anything that is not an object with fields of the expected types,
 * it gives an empty result ("", nullopt or 0), so callers test only that result. Names are
 * narrowed to the glyph font's letters before they reach a row.
 */
#include "meta/world_server.h"

#include <nlohmann/json.hpp>

#include "platform/platform.h"
#include "shell/settings.h"

namespace {

constexpr size_t kMaxRows = 100;
constexpr size_t kMaxNameLength = 10;

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// The answer parsed without exceptions: anything but an object is no answer.
nlohmann::json Parse(const std::string& answer) {
  // With exceptions off, malformed text gives a discarded value instead of a throw; is_object is
  // false for it, so it becomes null.
  nlohmann::json json = nlohmann::json::parse(answer, nullptr, false);
  return json.is_object() ? json : nlohmann::json();
}

// A UTF-8 name as the glyph font draws it: small letters, ä ö ü, digits and blanks in Latin-1;
// anything else is left out.
std::string DrawableName(const std::string& utf8) {
  std::string name;
  // The cap counts output bytes, so reading stops at 10 drawable characters; each umlaut takes one
  // Latin-1 byte.
  for (size_t i = 0; i < utf8.size() && name.size() < kMaxNameLength; ++i) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ') {
      name += static_cast<char>(c);
    } else if (c >= 'A' && c <= 'Z') {
      name += static_cast<char>(c - 'A' + 'a');
    } else if (c == 0xC3 && i + 1 < utf8.size()) {
      const unsigned char next = static_cast<unsigned char>(utf8[++i]);
      if (next == 0xA4 || next == 0x84) name += '\xE4';
      if (next == 0xB6 || next == 0x96) name += '\xF6';
      if (next == 0xBC || next == 0x9C) name += '\xFC';
    }
  }
  return name;
}

}  // namespace

std::optional<std::string> WorldServerUrl(const std::string& path) {
  std::string url = GameSettings().WorldTableUrl;
  while (!url.empty() && url.back() == '/') url.pop_back();
  if (url.empty()) {
    if (platform::HttpHasOrigin()) return path;
    return std::nullopt;
  }
  // Only a web address: the settings file is outside input, and no other scheme may reach the
  // HTTP library.
  if (!StartsWith(url, "http://") && !StartsWith(url, "https://")) return std::nullopt;
  for (char c : url) {
    // Any control byte, blank or DEL refuses the whole address.
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7F) return std::nullopt;
  }
  return url + path;
}

std::string UploadIdOf(const std::string& answer) {
  const nlohmann::json json = Parse(answer);
  if (!json.is_object()) return std::string();
  const auto id = json.find("id");
  if (id == json.end() || !id->is_string()) return std::string();
  const std::string text = id->get<std::string>();
  // An id names a file's line and goes into an address: printable ASCII without blanks only.
  if (text.empty() || text.size() > 128) return std::string();
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_')) {
      return std::string();
    }
  }
  return text;
}

std::optional<WorldTable> WorldTableOf(const std::string& answer) {
  const nlohmann::json json = Parse(answer);
  if (!json.is_object()) return std::nullopt;
  const auto rows = json.find("rows");
  if (rows == json.end() || !rows->is_array()) return std::nullopt;
  WorldTable table;
  for (const nlohmann::json& row : *rows) {
    // Rows past the hundredth are dropped unchecked; a malformed row before that rejects the whole
    // answer.
    if (table.rows.size() == kMaxRows) break;
    if (!row.is_object()) return std::nullopt;
    const auto rank = row.find("rank");
    const auto name = row.find("name");
    const auto score = row.find("score");
    if (rank == row.end() || !rank->is_number_integer() || score == row.end() || !score->is_number_integer() ||
        name == row.end() || !name->is_string()) {
      return std::nullopt;
    }
    table.rows.push_back({static_cast<int>(rank->get<long long>()), DrawableName(name->get<std::string>()),
                          score->get<long long>()});
  }
  if (const auto total = json.find("total"); total != json.end() && total->is_number_integer()) {
    table.total = total->get<long long>();
  }
  return table;
}

int AcceptedRankOf(const std::string& answer) {
  const nlohmann::json json = Parse(answer);
  if (!json.is_object()) return 0;
  const auto status = json.find("status");
  const auto rank = json.find("rank");
  if (status == json.end() || !status->is_string() || status->get<std::string>() != "accepted") return 0;
  if (rank == json.end() || !rank->is_number_integer()) return 0;
  const long long value = rank->get<long long>();
  // Ranks outside 1..999999999 read as 0, which also keeps the cast to int in range.
  return value > 0 && value < 1000000000 ? static_cast<int>(value) : 0;
}
