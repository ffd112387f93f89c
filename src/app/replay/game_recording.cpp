#include "app/replay/game_recording.h"

#include <cstdio>

#include "app/replay/recording_names.h"
#include "app/replay/replay_folder.h"
#include "app/replay/replay_state.h"
#include "app/replay/state_json.h"
#include "base/files/player_file.h"
#include "base/os/file_system.h"
#include "base/replay/replay.h"
#include "meta/highscore_screen.h"

namespace {

// The recording of the game running now: an end that never returns to the menu (a lost
// display) still finishes it.
struct RunningRecording {
  GameRecording* recording = nullptr;
};

RunningRecording& State() {
  static RunningRecording state;
  return state;
}

}  // namespace

// Departure: every game is recorded into the player's replay folder (the latest 20 and the games
// whose rows are still in the table are kept); a game cut short by a crash is joined from its
// journal at the next game.
GameRecording::GameRecording() {
  if (replay::PlayingBack()) return;
  TidyReplayFolder();
  if (!CreateFolderByName(kReplayFolder)) {
    std::fprintf(stderr, "varnex: the replay folder could not be made; this game is not recorded\n");
    return;
  }
  number_ = NextRecordingNumber(FileNamesInFolder(kReplayFolder));
  startStamp_ = LocalTimeStamp();
  journalName_ = ReplayFolderFile(JournalFileName(number_));
  if (const replay::SpaceStatus status = journal_.Create(journalName_); status != replay::SpaceStatus::kOk) {
    Drop(status);
    return;
  }
  state_ = State::kRecording;
  ::State().recording = this;
  replay::StartRecording(
      CaptureStart(), PlayStateChecksum, [this](std::string_view bytes) { Append(bytes); }, [this] { MakeRoom(); });
}

GameRecording::~GameRecording() {
  if (::State().recording == this) ::State().recording = nullptr;
  // A game left without Finish (the program ends inside it): its journal stays for the next game.
  if (state_ == State::kRecording) replay::AbandonRecording();
}

void GameRecording::Append(std::string_view bytes) {
  if (state_ != State::kRecording) return;
  const replay::SpaceStatus status = journal_.Append(bytes);
  if (status != replay::SpaceStatus::kOk) {
    Drop(status);
  } else if (journal_.Size() > replay::kMaxRecordingBytes) {
    // A day of play: kept as a recording cut short, as a crash leaves one.
    std::fprintf(stderr, "varnex: this game's recording reached its size limit; the rest is not recorded\n");
    state_ = State::kCut;
    replay::AbandonRecording();
  }
}

void GameRecording::MakeRoom() {
  if (state_ == State::kRecording && !replay::HasRoomFor(journalName_, 0)) Drop(replay::SpaceStatus::kNoRoom);
}

void GameRecording::Drop(replay::SpaceStatus why) {
  if (why == replay::SpaceStatus::kNoRoom) {
    std::fprintf(stderr, "varnex: the disk is nearly full; this game is not recorded (the player's files keep the space)\n");
  } else {
    std::fprintf(stderr, "varnex: the replay journal could not be written; this game is not recorded\n");
  }
  if (state_ == State::kRecording) replay::AbandonRecording();
  state_ = State::kOff;
  journal_.Remove();
}

std::string GameRecording::Finish(int highscoreRow) {
  if (::State().recording == this) ::State().recording = nullptr;
  if (state_ == State::kRecording) {
    // The run's own frame number: a replay's end state then says the same.
    const std::string end = GameStateJson(replay::FrameNumber());
    Append(replay::FinishRecording(end));
  }
  if (state_ == State::kOff) return std::string();
  state_ = State::kOff;
  journal_.Close();
  const std::string fileName = highscoreRow >= 0
                                   ? HighscoreFileName(highscoreRow, number_, LocalTimeStamp(), LastRound().Score)
                                   : GameFileName(number_, startStamp_);
  const replay::JoinResult joined = replay::JoinJournal(journalName_, ReplayFolderFile(fileName), replay::kMaxRecordingBytes);
  DeleteFileByName(journalName_);
  if (joined.status != replay::SpaceStatus::kOk || joined.bytes == 0) {
    std::fprintf(stderr, "varnex: %s; this game is not recorded\n",
                 joined.status == replay::SpaceStatus::kNoRoom ? "the disk is nearly full" : "the replay could not be written");
    TidyReplayFolder();
    return std::string();
  }
  TidyReplayFolder(fileName);
  return fileName;
}

// Departure: a lost display finishes the running game's recording, so a game that entered the
// table keeps it under its row.
std::string FinishRunningRecording(int highscoreRow) {
  GameRecording* running = State().recording;
  return running != nullptr ? running->Finish(highscoreRow) : std::string();
}
