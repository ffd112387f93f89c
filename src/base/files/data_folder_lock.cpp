#include "base/files/data_folder_lock.h"

#include <cstdio>

#include "base/os/os_file.h"

namespace {

// A copy holds the lock for the few milliseconds of a write. One that keeps it longer is
// stopped (a debugger, a suspended terminal): then this copy writes without it rather than
// lose what it was about to save.
constexpr int kLockWaitMs = 10000;

struct LockState {
  int fd = -1;
  int depth = 0;
  bool held = false;
};

LockState& State() {
  static LockState state;
  return state;
}

}  // namespace

// Departure: a second copy of the game may run on the same folder; their writes take turns.
DataFolderLock::DataFolderLock() {
  LockState& state = State();
  if (state.depth++ > 0) return;
  state.fd = os_file::OpenLockFile(kDataFolderLockName);
  if (state.fd < 0) return;
  state.held = os_file::WaitForLock(state.fd, kLockWaitMs);
  if (!state.held) {
    std::fprintf(stderr, "Varnex: eine andere Kopie des Spiels gibt den Datenordner nicht frei; es wird trotzdem geschrieben\n");
  }
}

DataFolderLock::~DataFolderLock() {
  LockState& state = State();
  if (--state.depth > 0) return;
  os_file::Close(state.fd);  // releases the lock
  state = LockState{};
}

bool HoldingDataFolderLock() { return State().held; }
