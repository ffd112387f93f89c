/*
 * Turns the facts of one play, plus the chain the storage found, into a verdict, and names the
 * statuses. Refusals are checked in a fixed order (outcome, missing end, clock, lost without a
 * name) before anything is counted. Only a play that resumed a save consults the chain; a lost
 * game with a name becomes accepted, and one left with a save becomes a part.
 */
#include "server/table_rules.h"

#include "server/verifier.h"

namespace {

// Indexed by the enum's value, so the order must match Pending, Accepted, Part, Refused;
// StatusFromName scans these same four.
constexpr const char* kStatusNames[] = {"pending", "accepted", "part", "refused"};

Verdict Refused(std::string reason) {
  Verdict verdict;
  verdict.status = RecordingStatus::Refused;
  verdict.reason = std::move(reason);
  return verdict;
}

// Called only for outcomes other than Played, so the Played case gives no reason.
std::string OutcomeReason(const PlayFacts& facts, std::string_view serverVersion) {
  switch (facts.outcome) {
    case PlayFacts::Outcome::TooLarge:
      return "zu groß: eine Aufnahme hat höchstens " + std::to_string(kMaxUploadBytes) + " Bytes";
    case PlayFacts::Outcome::Damaged:
      return "beschädigt: keine lesbare Aufnahme";
    case PlayFacts::Outcome::CutShort:
      return "unvollständig: die Aufnahme endet mitten im Spiel";
    case PlayFacts::Outcome::UnknownVersion:
      return "Version " + facts.programVersion + " unbekannt, der Server spielt Version " + std::string(serverVersion);
    case PlayFacts::Outcome::Diverged:
      return "weicht ab";
    case PlayFacts::Outcome::Failed:
      return "die Prüfung ist abgebrochen (" + (facts.detail.empty() ? std::string("ohne Angabe") : facts.detail) + ")";
    case PlayFacts::Outcome::Played:
      break;
  }
  return {};
}

// "" when the recorded clock ticks like a real one.
std::string ClockReason(const PlayFacts& facts) {
  // Short recordings pass untested, which also keeps frames from being zero in the division.
  if (facts.frames < kClockCheckMinFrames) return {};
  const double msPerFrame = static_cast<double>(facts.clockMs) / static_cast<double>(facts.frames);
  // Fewer ms of clock per frame means the clock falls behind: 600 frames over 8000 ms is 13.3, too
  // slow, while 10000 ms is 16.7 and passes.
  if (msPerFrame < kMinMsPerFrame) return "die Uhr läuft zu langsam";
  if (msPerFrame > kMaxMsPerFrame) return "die Uhr läuft zu schnell";
  return {};
}

}  // namespace

const char* StatusName(RecordingStatus status) { return kStatusNames[static_cast<int>(status)]; }

bool StatusFromName(std::string_view name, RecordingStatus* status) {
  for (int i = 0; i < 4; ++i) {
    if (name == kStatusNames[i]) {
      *status = static_cast<RecordingStatus>(i);
      return true;
    }
  }
  return false;
}

bool NeedsChain(const PlayFacts& facts) {
  return facts.outcome == PlayFacts::Outcome::Played && !facts.resumedSaveDigest.empty();
}

Verdict JudgeRecording(const PlayFacts& facts, const ChainContext& chain, std::string_view serverVersion) {
  if (facts.outcome != PlayFacts::Outcome::Played) return Refused(OutcomeReason(facts, serverVersion));
  if (facts.end == PlayFacts::End::None) return Refused("unvollständig: die Aufnahme hat kein Spielende");
  if (std::string clock = ClockReason(facts); !clock.empty()) return Refused(std::move(clock));
  const bool lost = facts.end == PlayFacts::End::Lost;
  if (lost && !facts.nameEntered) return Refused("kein Eintrag in der Bestenliste");

  Verdict verdict;
  verdict.played = true;
  verdict.score = facts.score;
  verdict.playTimeMs = facts.playTimeMs;
  if (!facts.resumedSaveDigest.empty()) {
    // No part left the resumed save: while an older upload is unplayed the verdict stays Pending
    // so it is decided again later; otherwise the missing part is final.
    if (!chain.part) {
      if (chain.olderUnverified) {
        verdict.status = RecordingStatus::Pending;
        return verdict;
      }
      return Refused("setzt ein gespeichertes Spiel fort, dessen Aufnahme fehlt");
    }
    if (chain.part->continued) return Refused("setzt ein gespeichertes Spiel fort, das schon fortgesetzt wurde");
    verdict.predecessor = chain.part->id;
    // The link's play time already sums the chain up to that part, so adding this play's time
    // gives the whole game: 300000 + 120000 = 420000 ms.
    verdict.playTimeMs += chain.part->playTimeMs;
  }
  if (lost) {
    verdict.status = RecordingStatus::Accepted;
    verdict.name = facts.name;
  } else {
    // Left with a save: not a finished game, but the one that resumes it counts through it.
    verdict.status = RecordingStatus::Part;
  }
  return verdict;
}
