#pragma once
// The one seam through which the game reads the operating system's clock, events, focus,
// quit requests, keyboard, mouse and gamepad. Normally it passes every call through to the platform;
// while a game is recorded it also writes each answer (base/replay/replay_file.h), and while a
// recording is played back it answers from the recording instead. Both backends therefore
// record and play back alike, and no layer above needs to know which is happening.
//
//   replay::StartRecording(header, checksum, writePiece);   // at the click on "spielen"
//   ...                                                     // the game runs as always
//   std::string rest = replay::FinishRecording(endState);   // after the name entry
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/replay/replay_file.h"
#include "platform/platform.h"

namespace replay {

// --- What the game reads (engine and base call these instead of the platform) ---------------
uint32_t TickCount();
// The clock's last answer, without reading it again: a playback must read it only where the
// recorded game did.
uint32_t LastTickCount();
void PumpEvents();
bool HasFocus();
bool QuitRequested();
void ForgetQuitRequest();
bool ReadKeyboardState(uint8_t keys[256]);
std::string KeyText(int scancode);
std::vector<platform::MouseEvent> TakeMouseEvents();
// A recording of format 1 (made before the pad) plays back with no pad plugged in.
platform::PadState ReadPad();

// --- Recording ------------------------------------------------------------------------------
// A checksum of the play state, asked for every kChecksumEveryFrames frames.
using ChecksumFunction = std::function<uint32_t()>;
// Takes the bytes recorded since the last piece (the header with the first), every
// kPieceFrames frames, so that a crash loses at most that much. It may stop the recording
// (AbandonRecording).
using PieceFunction = std::function<void(std::string_view bytes)>;
inline constexpr uint64_t kPieceFrames = 300;
// Asked before a player's file is written; it may give up the recording's space and stop it.
using RoomFunction = std::function<void()>;

void StartRecording(const Header& header, ChecksumFunction checksum, PieceFunction piece,
                    RoomFunction room = nullptr);
bool Recording();
// Seals the recording with the end state and answers the bytes not yet handed to a piece.
std::string FinishRecording(std::string_view endState);
// Stops without sealing (a recording that could not be kept).
void AbandonRecording();
// The display-lost handler calls this first: a recording notes the point, and what the handler
// then reads and the end it finishes with follow it (a playback runs the handler there).
void NoteDisplayLost();
// The game calls this before it writes a player's file (the save, the table): a recording is
// worth less than the player's files, and gives up its space when they may need it.
void MakeRoomForPlayerFiles();

// --- Playback -------------------------------------------------------------------------------
// Why a playback stopped, decided where it stops.
enum class PlaybackStop {
  Ended,      // played to the recorded end, or ended by the viewer of an on-screen playback
  Diverged,   // the game read something else than was recorded, or its checksum differed
  Damaged,    // the recording's bytes cannot be read on
  CutShort,   // the recording ends while the game still runs (pieces of a game that crashed)
};

struct PlaybackOptions {
  // On screen: the real window is still pumped, clock readings wait for the real clock to
  // catch up (the game runs at its own speed), and Escape or a close request ends playback.
  bool onScreen = false;
  ChecksumFunction checksum;
  // Called once when playback cannot go on: the recording ran out, the game asked for
  // something else than was recorded, a checksum differed, or the viewer ended it. It must end
  // the process.
  std::function<void(PlaybackStop stop, const std::string& why)> stop;
  // Called where the recorded game lost its display: it does what the game's handler did, with
  // the readings recorded after that point, and must end the process.
  std::function<void()> displayLost;
};
// Called in a playback where the game reads the keyboard or the mouse, as the live platform's
// input hooks are (the headless runner's scripts run there, at the same points as in the run).
void SetPlaybackReadHook(std::function<void()> hook);
// Plays back the readings of `bytes` (an opened reader's file); the bytes must outlive playback.
// false (with *error) when the file cannot be opened.
bool StartPlayback(std::string_view bytes, PlaybackOptions options, std::string* error);
bool PlayingBack();
// At the game's end: the recorded end state, taken from the recording (Ended); otherwise why
// the recording does not end here, and *why says what came instead.
PlaybackStop TakePlaybackEnd(std::string* endState, std::string* why);
// Frames (pumps) since recording or playback began.
uint64_t FramesSinceStart();
// The engine calls this for every frame that passes, presented or waited for: the run's count
// of frames, which a recording keeps its start at.
void FrameElapsed();
// The run's frame number: frames elapsed since the program began; in a playback the number the
// recorded run had at the same moment (a recording without its start frame: pumps since its
// start, as earlier versions counted).
uint64_t FrameNumber();

}  // namespace replay
