/*
 * Checks JudgeRecording, which turns the facts from a play plus the stored chain context into a
 * verdict. Each Case starts from a game lost with a name entered at the server's version, applies
 * its change, supplies a chain, and expects a status, a reason and a total play time. For accepted
 * games and parts the loop also checks that the verdict is marked played and carries the score,
 * the summed play time, the predecessor and the name.
 */
#include "server/table_rules.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// This value is both the recording's programVersion and the version the judge plays, so the base
// game passes the version check.
constexpr const char* kServerVersion = "0.77.9";

// 3600 frames over 60000 ms is about 16.7 ms a frame, inside the range the clock cases allow.
PlayFacts LostWithName() {
  PlayFacts facts;
  facts.outcome = PlayFacts::Outcome::Played;
  facts.programVersion = kServerVersion;
  facts.end = PlayFacts::End::Lost;
  facts.nameEntered = true;
  facts.name = "Ada";
  facts.score = 1234;
  facts.playTimeMs = 60000;
  facts.frames = 3600;
  facts.clockMs = 60000;
  return facts;
}

struct Case {
  const char* what;
  std::function<void(PlayFacts&)> change;
  ChainContext chain;
  RecordingStatus status;
  std::string reason;
  // The expected total play time. It defaults to the base game's 60000 ms, and a case that
  // continues a part adds that part's time.
  int64_t playTimeMs = 60000;
};

// A stored part with id "p1" and the given play time. continued says whether another recording has
// already resumed it.
ChainContext PartFound(int64_t playTimeMs, bool continued = false) {
  ChainContext chain;
  chain.part = ChainLink{"p1", playTimeMs, continued};
  return chain;
}

// The chain reports that an older upload is still unverified.
ChainContext Waiting() {
  ChainContext chain;
  chain.olderUnverified = true;
  return chain;
}

// Any non-empty digest marks the game as resumed.
void Resumed(PlayFacts& f) { f.resumedSaveDigest = "aa"; }

TEST(TableRules, FromPlayFactsToStatusAndReason) {
  using O = PlayFacts::Outcome;
  using E = PlayFacts::End;
  const RecordingStatus accepted = RecordingStatus::Accepted, part = RecordingStatus::Part,
                        refused = RecordingStatus::Refused, pending = RecordingStatus::Pending;
  // With 1000 frames, a clock of 15000 to 20500 ms passes and one millisecond either side fails. A
  // recording of 599 frames is spared the clock check, while 600 frames over 60000 ms is refused
  // even as a part. Play times add up: 60000 + 30000 = 90000 and 60000 + 5000 = 65000.
  const Case cases[] = {
      {"lost with a name", [](PlayFacts&) {}, {}, accepted, ""},
      {"lost without a name", [](PlayFacts& f) { f.nameEntered = false; }, {}, refused, "kein Eintrag in der Bestenliste"},
      {"left with Escape", [](PlayFacts& f) { f.end = E::Saved; f.nameEntered = false; }, {}, part, ""},
      {"left on focus loss", [](PlayFacts& f) { f.end = E::FocusLost; }, {}, part, ""},
      {"left on a quit request", [](PlayFacts& f) { f.end = E::QuitRequested; }, {}, part, ""},
      {"played without an end", [](PlayFacts& f) { f.end = E::None; }, {}, refused,
       "unvollständig: die Aufnahme hat kein Spielende"},
      {"too large", [](PlayFacts& f) { f.outcome = O::TooLarge; }, {}, refused,
       "zu groß: eine Aufnahme hat höchstens 4194304 Bytes"},
      {"damaged", [](PlayFacts& f) { f.outcome = O::Damaged; }, {}, refused, "beschädigt: keine lesbare Aufnahme"},
      {"cut short", [](PlayFacts& f) { f.outcome = O::CutShort; }, {}, refused,
       "unvollständig: die Aufnahme endet mitten im Spiel"},
      {"another version", [](PlayFacts& f) { f.outcome = O::UnknownVersion; f.programVersion = "0.70.1"; }, {},
       refused, "Version 0.70.1 unbekannt, der Server spielt Version 0.77.9"},
      {"diverged", [](PlayFacts& f) { f.outcome = O::Diverged; f.detail = "frame 120"; }, {}, refused, "weicht ab"},
      {"failed", [](PlayFacts& f) { f.outcome = O::Failed; f.detail = "CPU time"; }, {}, refused,
       "die Prüfung ist abgebrochen (CPU time)"},
      // The clock: 15.0 and 20.5 ms a frame are the last that pass.
      {"clock at 15.0 ms a frame", [](PlayFacts& f) { f.frames = 1000; f.clockMs = 15000; }, {}, accepted, ""},
      {"clock at 20.5 ms a frame", [](PlayFacts& f) { f.frames = 1000; f.clockMs = 20500; }, {}, accepted, ""},
      {"clock too slow", [](PlayFacts& f) { f.frames = 1000; f.clockMs = 14999; }, {}, refused,
       "die Uhr läuft zu langsam"},
      {"clock too fast", [](PlayFacts& f) { f.frames = 1000; f.clockMs = 20501; }, {}, refused,
       "die Uhr läuft zu schnell"},
      {"short recording spared", [](PlayFacts& f) { f.frames = 599; f.clockMs = 1; }, {}, accepted, ""},
      {"the clock also judges a part", [](PlayFacts& f) { f.end = E::Saved; f.frames = 600; f.clockMs = 60000; }, {},
       refused, "die Uhr läuft zu schnell"},
      // Resumed games count only through the stored part they continue.
      {"resumed a stored part", Resumed, PartFound(30000), accepted, "", 90000},
      {"a part that resumed a part", [](PlayFacts& f) { Resumed(f); f.end = E::Saved; }, PartFound(5000), part, "",
       65000},
      {"resumed a save with no part", Resumed, {}, refused, "setzt ein gespeichertes Spiel fort, dessen Aufnahme fehlt"},
      {"a part resumed with no part", [](PlayFacts& f) { Resumed(f); f.end = E::Saved; }, {}, refused,
       "setzt ein gespeichertes Spiel fort, dessen Aufnahme fehlt"},
      {"resumed while older uploads wait", Resumed, Waiting(), pending, ""},
      {"resumed a part already continued", Resumed, PartFound(30000, true), refused,
       "setzt ein gespeichertes Spiel fort, das schon fortgesetzt wurde"},
      {"a new game ignores the chain", [](PlayFacts&) {}, PartFound(30000, true), accepted, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlayFacts facts = LostWithName();
    c.change(facts);
    const Verdict verdict = JudgeRecording(facts, c.chain, kServerVersion);
    // Comparing the names of the statuses makes a failure print readable values.
    EXPECT_EQ(StatusName(verdict.status), std::string(StatusName(c.status)));
    EXPECT_EQ(verdict.reason, c.reason);
    if (verdict.status == RecordingStatus::Accepted || verdict.status == RecordingStatus::Part) {
      EXPECT_TRUE(verdict.played);
      EXPECT_EQ(verdict.score, facts.score);
      EXPECT_EQ(verdict.playTimeMs, c.playTimeMs);
      // "p1" is expected only when a part was found and the game resumed a save. A new game with a
      // chain present gets no predecessor.
      EXPECT_EQ(verdict.predecessor, c.chain.part && !facts.resumedSaveDigest.empty() ? "p1" : "");
      // Only an accepted game keeps the entered name. A part carries no name.
      EXPECT_EQ(verdict.name, verdict.status == RecordingStatus::Accepted ? "Ada" : "");
    } else {
      // A refused verdict must not be marked played. A pending verdict is not checked here.
      EXPECT_FALSE(verdict.played && verdict.status == RecordingStatus::Refused);
    }
  }
}

}  // namespace
