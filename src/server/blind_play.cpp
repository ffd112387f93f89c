/*
 * Plays one recording through the game's own code without painting and turns the outcome into
 * facts the world table's server can judge. PrepareBlindPlay runs first and keeps the linked data
 * folder in a process-wide state. PlayBlind copies that layout with the caller's player folder,
 * checks the recording, restores its start state and plays it. Once playing, the run ends when the
 * recorded part returns, when the playback's stop callback fires, or when the recorded display
 * loss fires; the last two report and then end the process themselves. NoteEnd compares the played
 * end state with the recorded one and gathers score, name, times and saves; FactsOf turns that
 * into PlayFacts.
 */
#include "server/blind_play.h"

#include <cstdlib>
#include <filesystem>

#include "app/replay/replay_sandbox.h"
#include "app/replay/replay_state.h"
#include "app/replay/state_json.h"
#include "app/startup.h"
#include "app/version.h"
#include "base/files/player_file.h"
#include "base/replay/replay.h"
#include "engine/gfx/back_buffer.h"
#include "game/game_state.h"
#include "game/saved_game_files.h"
#include "game/saved_game_screens.h"
#include "meta/game_over.h"
#include "meta/highscore_screen.h"
#include "meta/highscore_table.h"
#include "platform/headless.h"
#include "platform/latin1.h"
#include "server/recording_id.h"
#include "shell/settings.h"

namespace {

// Filled once by PrepareBlindPlay; each PlayBlind copies the layout rather than changing it, so
// only userDir differs per play.
struct BlindPlayState {
  game_folder::Layout sandbox;
};

BlindPlayState& State() {
  static BlindPlayState state;
  return state;
}

BlindPlay::Result ResultOf(replay::PlaybackStop stop) {
  switch (stop) {
    case replay::PlaybackStop::Ended: return BlindPlay::Result::Played;
    case replay::PlaybackStop::Diverged: return BlindPlay::Result::Diverged;
    case replay::PlaybackStop::Damaged: return BlindPlay::Result::Damaged;
    case replay::PlaybackStop::CutShort: return BlindPlay::Result::CutShort;
  }
  // Reached only for a value outside the listed enumerators, which counts as a damaged recording.
  return BlindPlay::Result::Damaged;
}

std::string SaveFileBytes() {
  std::string bytes;
  // A missing or unreadable save gives "", the same as no save, so FactsOf leaves out its digest.
  if (!ReadWholeFile(kSavePath, &bytes, kSaveReadLimit)) return std::string();
  return bytes;
}

// How the played game ended, against the recorded end: its score, and the name it entered or
// the save it left.
void NoteEnd(BlindPlay* play, GameEnd end) {
  play->end = end;
  const std::string played = GameStateJson(replay::FrameNumber());
  std::string recorded, why;
  const replay::PlaybackStop stop = replay::TakePlaybackEnd(&recorded, &why);
  play->result = ResultOf(stop);
  play->detail = why;
  // A playback that reached its recorded end can still fail here: the end state must match byte
  // for byte as JSON.
  if (stop == replay::PlaybackStop::Ended && recorded != played) {
    play->result = BlindPlay::Result::Diverged;
    play->detail = "its end differs from the recorded end";
  }
  const RoundRecord& round = LastRound();
  // A lost game's score comes from the last round's record; any other end reads the live game.
  play->score = end == GameEnd::Lost ? round.Score : Game().Score;
  play->playTimeMs = play->play.clockMs;
  // After a name entry the time is the table's own round clock; otherwise it stays play's own
  // clock.
  if (end == GameEnd::Lost) {
    play->nameEntered = EnteredHighscoreRow() >= 0;
    if (play->nameEntered) {
      play->name = round.PlayerName;
      play->playTimeMs = round.RoundClock;
    }
  } else {
    play->leftSave = SaveFileBytes();
  }
}

PlayFacts::End EndOf(GameEnd end) {
  switch (end) {
    case GameEnd::Lost: return PlayFacts::End::Lost;
    case GameEnd::Saved: return PlayFacts::End::Saved;
    case GameEnd::FocusLost: return PlayFacts::End::FocusLost;
    case GameEnd::QuitRequested: return PlayFacts::End::QuitRequested;
  }
  return PlayFacts::End::None;
}

}  // namespace

bool PrepareBlindPlay(const game_folder::Layout& layout, const std::string& root) {
  BlindPlayState& state = State();
  if (!PrepareReplayData(layout, root, &state.sandbox)) return false;
  // An empty header here; PlayBlind calls this again with the recording's header.
  UseRecordedPlayerFiles(state.sandbox, replay::Header{});
  headless::SetKeepsFrames(false);
  // Start-up still paints: the glyph font is measured and cut from painted text.
  PrepareGame();
  SetPaintingOff(true);
  return true;
}

bool CheckBeforePlay(const std::string& bytes, BlindPlay* play, replay::Header* header) {
  uint64_t frames = 0;
  bool finished = false;
  const std::string problem = replay::CheckReplay(bytes, &frames, &finished);
  // The frame count is kept even when the check fails, so a damaged or cut report still carries
  // it.
  play->frames = frames;
  replay::ReplayReader reader;
  if (!problem.empty() || !reader.Open(bytes)) {
    play->result = BlindPlay::Result::Damaged;
    play->detail = problem.empty() ? reader.error() : problem;
    return false;
  }
  *header = reader.header();
  play->programVersion = replay::PrintableText(header->programVersion);
  // Versions must match exactly; any other version is refused rather than played.
  if (header->programVersion != VersionText()) {
    play->result = BlindPlay::Result::UnknownVersion;
    play->detail = "recorded by version " + play->programVersion + ", this is " + VersionText();
    return false;
  }
  if (!finished) {
    // Played as far as it goes it could only end as cut short; no need to play it.
    play->result = BlindPlay::Result::CutShort;
    play->detail = "the recording has no end: the game was cut short";
    return false;
  }
  return true;
}

void PlayBlind(const std::string& bytes, const std::string& playerDir,
               const std::function<void(const BlindPlay&)>& report) {
  BlindPlay play;
  replay::Header header;
  if (!CheckBeforePlay(bytes, &play, &header)) {
    report(play);
    return;
  }

  game_folder::Layout layout = State().sandbox;
  layout.userDir = playerDir;
  UseRecordedPlayerFiles(layout, header);
  // As a playback's start-up reads them; the start state then sets what play depends on.
  LoadSettings();
  // The recorded save file's bytes, kept only if the game really resumes it (cleared further down
  // otherwise).
  if (const replay::StartEntry* save = header.Find(std::string(kPlayerFileEntryPrefix) + kSavePath)) {
    play.resumedSave = save->bytes;
  }
  // A non-empty return names what in the start state could not be restored.
  if (std::string damaged = RestoreStart(header); !damaged.empty()) {
    play.result = BlindPlay::Result::Damaged;
    play.detail = damaged;
    report(play);
    return;
  }
  replay::PlaybackOptions options;
  options.checksum = PlayStateChecksum;
  // Called from inside the game, which cannot go on: report ends the process.
  options.stop = [&play, &report](replay::PlaybackStop stop, const std::string& why) {
    play.result = ResultOf(stop);
    play.detail = why;
    report(play);
    // Exit code 1 marks a stop; report has already run. Capturing play and report by reference is
    // enough because this never returns.
    std::_Exit(1);
  };
  // The recorded game lost its display here: what the game did then (a quiet save, or the
  // name typed so far entered) ends it, and the play is judged at that point.
  const uint64_t firstFrame = replay::FrameNumber();
  options.displayLost = [&play, &report, firstFrame] {
    // Read before SaveOnDisplayLost, so it reflects the game as it was when the display was lost:
    // a live game counts as a focus loss, anything else as lost.
    const bool inPlay = LiveGameOnlyInMemory();
    SaveOnDisplayLost();
    // Frames counted from firstFrame, the frame number when playback was about to start.
    play.play.frames = replay::FrameNumber() - firstFrame;
    play.play.clockMs = replay::LastTickCount() - Game().RoundClock;
    if (!GameResumedSave()) play.resumedSave.clear();
    NoteEnd(&play, inPlay ? GameEnd::FocusLost : GameEnd::Lost);
    report(play);
    // Exit code 0: a display loss is a normal end of the recording.
    std::_Exit(0);
  };
  std::string error;
  if (!replay::StartPlayback(bytes, options, &error)) {
    play.result = BlindPlay::Result::Damaged;
    play.detail = error;
    report(play);
    return;
  }
  // Returns only when the recorded part ends without a stop or a display loss.
  const GameEnd end = PlayRecordedPart(&play.play);
  if (!GameResumedSave()) play.resumedSave.clear();
  NoteEnd(&play, end);
  report(play);
}

PlayFacts FactsOf(const BlindPlay& play) {
  PlayFacts facts;
  facts.detail = play.detail;
  facts.programVersion = play.programVersion;
  switch (play.result) {
    case BlindPlay::Result::Played: facts.outcome = PlayFacts::Outcome::Played; break;
    case BlindPlay::Result::Damaged: facts.outcome = PlayFacts::Outcome::Damaged; break;
    case BlindPlay::Result::CutShort: facts.outcome = PlayFacts::Outcome::CutShort; break;
    case BlindPlay::Result::UnknownVersion: facts.outcome = PlayFacts::Outcome::UnknownVersion; break;
    case BlindPlay::Result::Diverged: facts.outcome = PlayFacts::Outcome::Diverged; break;
  }
  // A play that was not Played reports only its outcome, detail and version.
  if (facts.outcome != PlayFacts::Outcome::Played) return facts;
  facts.end = EndOf(play.end);
  facts.nameEntered = play.nameEntered;
  facts.name = Latin1ToUtf8(play.name);
  facts.score = play.score;
  facts.playTimeMs = play.playTimeMs;
  facts.frames = play.play.frames;
  facts.clockMs = play.play.clockMs;
  // The saves leave only as digests, and only when there are bytes.
  if (!play.resumedSave.empty()) facts.resumedSaveDigest = Sha256Hex(play.resumedSave);
  if (!play.leftSave.empty()) facts.leftSaveDigest = Sha256Hex(play.leftSave);
  return facts;
}

