/*
 * Encodes a SavedGame as little-endian 32-bit values and decodes them back. The three Visit
 * templates list each field once, in file order, so encoding and decoding walk the same sequence:
 * the encoder's visitor appends each value, and the decoder's assigns the next one read. Decoding
 * reads the header first and checks its two counts against the byte length. Only then does it size
 * and fill the enemy and shot vectors of a local copy, which replaces *save on success.
 */
#include "game/saved_game_format.h"

#include "base/byte_order.h"

namespace {

constexpr int kEnemyValues = 5;
constexpr int kShotValues = 6;

// The file's order, for writing and reading alike: the header's values with the two counts
// among them, then each enemy's, then each shot's.
template <typename Save, typename Count, typename Visit>
void VisitHeader(Save& save, Count& enemyCount, Count& shotCount, Visit visit) {
  // With const Save and Count the same list serves encoding; the counts are the 18th and 19th of
  // the 20 values, between the backdrop values and pointerX.
  for (auto* value : {&save.level, &save.shieldBubbleFlag, &save.hitPoints, &save.shield, &save.score,
                      &save.missileRecharge, &save.missiles, &save.hitFlash, &save.itemKind,
                      &save.doubleScoreFrames, &save.itemX, &save.itemY, &save.nextBossScore,
                      &save.backdropIndex[0], &save.backdropIndex[1], &save.backdropY[0], &save.backdropY[1],
                      &enemyCount, &shotCount, &save.pointerX}) {
    visit(*value);
  }
}

template <typename Enemy, typename Visit>
void VisitEnemy(Enemy& e, Visit visit) {
  for (auto* value : {&e.type, &e.x, &e.y, &e.hitPoints, &e.shield}) visit(*value);
}

template <typename Shot, typename Visit>
void VisitShot(Shot& s, Visit visit) {
  for (auto* value : {&s.x, &s.y, &s.kind, &s.fallSpeed, &s.damage, &s.homing}) visit(*value);
}

void AppendInt32(std::string* out, int32_t value) {
  uint8_t bytes[4];
  WriteLe32(bytes, static_cast<uint32_t>(value));
  out->append(reinterpret_cast<const char*>(bytes), 4);
}

int32_t Int32At(std::string_view bytes, size_t index) {
  // index counts values, not bytes; the caller must already know that bytes holds index * 4 + 4
  // bytes.
  return static_cast<int32_t>(ReadLe32(reinterpret_cast<const uint8_t*>(bytes.data()) + index * 4));
}

}  // namespace

std::string EncodeSavedGame(const SavedGame& save) {
  std::string out;
  // Reserves the exact size, for example 4 x (20 + 5x2 + 6x1) = 144 bytes for two enemies and one
  // shot.
  out.reserve(4 * (kSaveHeaderValues + kEnemyValues * save.enemies.size() + kShotValues * save.shots.size()));
  const auto append = [&](int32_t value) { AppendInt32(&out, value); };
  const int32_t enemyCount = static_cast<int32_t>(save.enemies.size());
  const int32_t shotCount = static_cast<int32_t>(save.shots.size());
  VisitHeader(save, enemyCount, shotCount, append);
  for (const SavedEnemy& e : save.enemies) VisitEnemy(e, append);
  for (const SavedShot& s : save.shots) VisitShot(s, append);
  return out;
}

bool DecodeSavedGame(std::string_view plainBytes, SavedGame* save) {
  // One to three trailing bytes beyond a whole value are dropped by this division.
  const size_t values = plainBytes.size() / 4;
  if (values < static_cast<size_t>(kSaveHeaderValues)) return false;
  size_t next = 0;
  const auto take = [&](int32_t& value) { value = Int32At(plainBytes, next++); };
  SavedGame loaded;
  int32_t enemyCount = 0;
  int32_t shotCount = 0;
  VisitHeader(loaded, enemyCount, shotCount, take);
  // Counts that do not fit the file mean a damaged save: never read past its end.
  if (enemyCount < 0 || shotCount < 0) return false;
  // Computed in 64 bits so that counts near 2^31 cannot wrap around to a small total that would
  // pass the length check.
  const uint64_t needed = kSaveHeaderValues + kEnemyValues * static_cast<uint64_t>(enemyCount) +
                          kShotValues * static_cast<uint64_t>(shotCount);
  if (needed > values) return false;
  loaded.enemies.resize(static_cast<size_t>(enemyCount));
  for (SavedEnemy& e : loaded.enemies) VisitEnemy(e, take);
  loaded.shots.resize(static_cast<size_t>(shotCount));
  for (SavedShot& s : loaded.shots) VisitShot(s, take);
  *save = std::move(loaded);
  return true;
}
