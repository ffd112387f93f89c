/*
 * Turns PlayFacts into the JSON that the verifier's child writes, and reads it back. Also builds
 * the facts for an upload refused for size before any play. Enum values travel as names, converted
 * both ways by their index in the name arrays.
 */
#include "server/play_facts.h"

#include <nlohmann/json.hpp>

#include "server/play_limits.h"

namespace {

// Position i names enum value i, so these arrays must follow the declaration order of Outcome and
// End.
constexpr const char* kOutcomeNames[] = {"played", "too-large", "damaged", "cut-short", "unknown-version",
                                         "diverged", "failed"};
constexpr const char* kEndNames[] = {"none", "lost", "saved", "focus-lost", "quit-requested"};

// A linear search; the matching index is cast to the enum. An unknown name leaves *value untouched
// and answers false.
template <typename Enum, size_t N>
bool FromName(const std::string& name, const char* const (&names)[N], Enum* value) {
  for (size_t i = 0; i < N; ++i) {
    if (name == names[i]) {
      *value = static_cast<Enum>(i);
      return true;
    }
  }
  return false;
}

}  // namespace

// For 5000000 bytes the detail reads "5000000 bytes, more than the 4194304 an upload may have".
PlayFacts TooLargeFacts(size_t bytes) {
  PlayFacts facts;
  facts.outcome = PlayFacts::Outcome::TooLarge;
  facts.detail = std::to_string(bytes) + " bytes, more than the " + std::to_string(kMaxUploadBytes) + " an upload may have";
  return facts;
}

const char* OutcomeName(PlayFacts::Outcome outcome) { return kOutcomeNames[static_cast<int>(outcome)]; }
const char* EndName(PlayFacts::End end) { return kEndNames[static_cast<int>(end)]; }

// The keys resumedSave and leftSave differ from the field names, and PlayFactsFromJson reads the
// same keys.
nlohmann::json PlayFactsToJson(const PlayFacts& facts) {
  return {{"outcome", OutcomeName(facts.outcome)},
          {"detail", facts.detail},
          {"programVersion", facts.programVersion},
          {"end", EndName(facts.end)},
          {"nameEntered", facts.nameEntered},
          {"name", facts.name},
          {"score", facts.score},
          {"playTimeMs", facts.playTimeMs},
          {"frames", facts.frames},
          {"clockMs", facts.clockMs},
          {"resumedSave", facts.resumedSaveDigest},
          {"leftSave", facts.leftSaveDigest}};
}

bool PlayFactsFromJson(const std::string& text, PlayFacts* facts, std::string* error) {
  // Parsing without exceptions turns bad text into a discarded value, which is not an object and
  // so takes the error branch.
  const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  if (!json.is_object()) {
    *error = "the verifier's answer is not a JSON object";
    return false;
  }
  // at throws for a missing key and get throws for a wrong type, and both are caught below. Fields
  // fill a local first, so *facts changes only after every field was read.
  try {
    PlayFacts read;
    if (!FromName(json.at("outcome").get<std::string>(), kOutcomeNames, &read.outcome) ||
        !FromName(json.at("end").get<std::string>(), kEndNames, &read.end)) {
      *error = "the verifier's answer names an unknown outcome or end";
      return false;
    }
    read.detail = json.at("detail").get<std::string>();
    read.programVersion = json.at("programVersion").get<std::string>();
    read.nameEntered = json.at("nameEntered").get<bool>();
    read.name = json.at("name").get<std::string>();
    read.score = json.at("score").get<int64_t>();
    read.playTimeMs = json.at("playTimeMs").get<int64_t>();
    read.frames = json.at("frames").get<uint64_t>();
    read.clockMs = json.at("clockMs").get<uint64_t>();
    read.resumedSaveDigest = json.at("resumedSave").get<std::string>();
    read.leftSaveDigest = json.at("leftSave").get<std::string>();
    *facts = std::move(read);
    return true;
  } catch (const nlohmann::json::exception& e) {
    *error = std::string("the verifier's answer lacks a field: ") + e.what();
    return false;
  }
}
