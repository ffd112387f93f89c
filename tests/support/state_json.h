/*
 * Pulls a snapshot's fields out of its JSON text with regular expressions rather than a parser.
 * Each scalar is the first number after its key, and enemies and shots are flat objects matched in
 * order inside their own stretch of text. ReadState reads the file once and marks the result
 * present only when the text is non-empty. Any scalar not found is left at JsonInt's sentinel. The
 * patterns expect the writer's compact layout: no space after a colon except where \s* allows it,
 * and keys in a fixed order inside each enemy and shot.
 */
#pragma once
// Reads the state snapshots varnex-sim writes ("state <file>"), independently of the game's
// code: the fields the tests check, found by their names in the JSON text.
#include <regex>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace test_support {

// Fields follow the capture order of the enemy pattern below; the defaulted == lets a test compare
// whole lists at once.
struct JsonEnemy {
  int type, x, y, hitPoints, shield;
  bool operator==(const JsonEnemy&) const = default;
};
struct JsonShot {
  int x, y, kind, fallSpeed, damage, homing;
  bool operator==(const JsonShot&) const = default;
};
// When present is false the file was empty or unreadable, and every other field keeps its default.
struct JsonState {
  bool present = false;
  std::string screen;
  int frame = 0, score = 0, level = 0, hitPoints = 0, shield = 0, missiles = 0, missileRecharge = 0;
  int spawnStage = 0, nextBossScore = 0, doubleScoreFrames = 0;
  int itemX = 0, itemY = 0, itemKind = 0, pointerX = 0;
  std::vector<JsonEnemy> enemies;
  std::vector<JsonShot> shots;
};

// The first number after `pattern` (a regular expression); -999999 when there is none.
inline int JsonInt(const std::string& text, const std::string& pattern) {
  std::smatch match;
  const std::regex re(pattern + "(-?[0-9]+)");
  // A digit run too large for int makes std::stoi throw std::out_of_range instead of answering the
  // sentinel.
  return std::regex_search(text, match, re) ? std::stoi(match[1].str()) : -999999;
}

inline JsonState ReadState(const std::filesystem::path& path) {
  JsonState s;
  const std::string text = ReadBytes(path);
  if (text.empty()) return s;
  s.present = true;
  std::smatch match;
  if (std::regex_search(text, match, std::regex("\"screen\"\\s*:\\s*\"([a-z]*)\""))) s.screen = match[1];
  s.frame = JsonInt(text, "\"frame\"\\s*:\\s*");
  s.score = JsonInt(text, "\"score\":");
  s.level = JsonInt(text, "\"level\":");
  s.hitPoints = JsonInt(text, "\"hitPoints\":");
  s.shield = JsonInt(text, "\"shield\":");
  s.missiles = JsonInt(text, "\"missiles\":");
  s.missileRecharge = JsonInt(text, "\"missileRecharge\":");
  s.spawnStage = JsonInt(text, "\"spawnStage\":");
  s.nextBossScore = JsonInt(text, "\"nextBossScore\":");
  s.doubleScoreFrames = JsonInt(text, "\"doubleScoreFrames\":");
  s.itemX = JsonInt(text, "\"item\":\\{\"x\":");
  // Anchored on the item's own x, so the first "y" in the text, which could belong to an enemy or
  // shot, is never taken for the item's.
  s.itemY = JsonInt(text, "\"item\":\\{\"x\":-?[0-9]+,\"y\":");
  s.itemKind = JsonInt(text, "\"kind\":");
  s.pointerX = JsonInt(text, "\"pointer\":\\{\"x\":");
  const size_t enemiesAt = text.find("\"enemies\":");
  const size_t shotsAt = text.find("\"shots\":");
  // Without both keys the enemy and shot lists stay empty, even though the scalars above were
  // already filled in.
  if (enemiesAt == std::string::npos || shotsAt == std::string::npos) return s;
  // The enemy stretch ends where "shots" begins, so no shot object can match as an enemy; the
  // shots take the rest of the text.
  const std::string enemies = text.substr(enemiesAt, shotsAt - enemiesAt);
  const std::string shots = text.substr(shotsAt);
  const std::regex enemy(
      "\\{\"type\":(-?\\d+),\"x\":(-?\\d+),\"y\":(-?\\d+),\"hitPoints\":(-?\\d+),\"shield\":(-?\\d+)\\}");
  // Matches come in text order, so each list keeps the order of the file.
  for (auto it = std::sregex_iterator(enemies.begin(), enemies.end(), enemy); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    s.enemies.push_back({std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4]), std::stoi(m[5])});
  }
  const std::regex shot(
      "\\{\"x\":(-?\\d+),\"y\":(-?\\d+),\"kind\":(-?\\d+),\"fallSpeed\":(-?\\d+),\"damage\":(-?\\d+),"
      "\"homing\":(-?\\d+)\\}");
  for (auto it = std::sregex_iterator(shots.begin(), shots.end(), shot); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    s.shots.push_back({std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4]),
                       std::stoi(m[5]), std::stoi(m[6])});
  }
  return s;
}

}  // namespace test_support
