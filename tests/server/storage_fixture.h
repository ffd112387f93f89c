#pragma once
// What the server's tests share: a storage of either kind, fresh for each test (a SQLite file in
// a temporary folder, or a database of its own in the shared PostgreSQL cluster), and
// recordings that stand for a play. The API's tests replace the game's play by a verify function
// that reads the facts a test wrote into the "recording" itself, so each test chooses the play's
// outcome; the real play is tested in world_table_e2e_test.cpp.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "server/open_storage.h"
#include "server/verify_function.h"
#include "support/postgres_cluster.h"
#include "support/temp_folder.h"

namespace server_test {

enum class Database { Sqlite, Postgres };

inline std::string DatabaseName(const testing::TestParamInfo<Database>& info) {
  return info.param == Database::Sqlite ? "Sqlite" : "Postgres";
}

// The --database argument of a fresh storage of the kind.
inline std::string FreshDatabase(Database kind, const test_support::TempFolder& folder) {
  if (kind == Database::Sqlite) return folder.File("world.sqlite");
  test_support::PostgresCluster& cluster = test_support::SharedPostgres();
  EXPECT_TRUE(cluster.running()) << cluster.error();
  return cluster.NewDatabase();
}

inline std::unique_ptr<Storage> OpenFresh(const std::string& where) {
  std::string error;
  std::unique_ptr<Storage> storage = OpenStorage(where, &error);
  EXPECT_TRUE(storage) << error;
  return storage;
}

// A game lost with the name entered.
inline PlayFacts Lost(const std::string& name, int64_t score, int64_t playTimeMs = 60000) {
  PlayFacts facts;
  facts.outcome = PlayFacts::Outcome::Played;
  facts.programVersion = "test";
  facts.end = PlayFacts::End::Lost;
  facts.nameEntered = true;
  facts.name = name;
  facts.score = score;
  facts.playTimeMs = playTimeMs;
  facts.frames = playTimeMs * 60 / 1000;
  facts.clockMs = playTimeMs;
  return facts;
}

// A game left with a save.
inline PlayFacts Part(const std::string& leftSave, int64_t score, int64_t playTimeMs, const std::string& resumed = "") {
  PlayFacts facts = Lost("", score, playTimeMs);
  facts.end = PlayFacts::End::Saved;
  facts.nameEntered = false;
  facts.leftSaveDigest = leftSave;
  facts.resumedSaveDigest = resumed;
  return facts;
}

inline PlayFacts Resumed(PlayFacts facts, const std::string& save) {
  facts.resumedSaveDigest = save;
  return facts;
}

// The bytes of a "recording" whose play finds these facts; distinct recordings get distinct
// bytes by their tag.
inline std::string Recording(const PlayFacts& facts, const std::string& tag = "") {
  nlohmann::json json = PlayFactsToJson(facts);
  json["tag"] = tag;
  return json.dump();
}

// Plays a recording made by Recording(); anything else is a damaged recording. Counts its plays.
inline VerifyFunction FactsReader(std::atomic<int>* plays = nullptr) {
  return [plays](const std::string& bytes) {
    if (plays) ++*plays;
    PlayFacts facts;
    std::string error;
    if (!PlayFactsFromJson(bytes, &facts, &error)) {
      facts = PlayFacts{};
      facts.outcome = PlayFacts::Outcome::Damaged;
      facts.detail = error;
    }
    return facts;
  };
}

}  // namespace server_test
