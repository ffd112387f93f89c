#pragma once
// The lock that copies of the game sharing one data folder take around every write of the
// player's files, so that each file, and the save with its checksum copy, is always one copy's
// whole version, and a read-change-write (the highscore insert) sees no other copy's write
// in between.
//
//   {
//     DataFolderLock lock;   // waits while another copy writes
//     ... read, change, write ...
//   }
//
// Locks nested in one process are the one lock. Where no lock file can be had (a read-only
// folder, something planted under its name) the write goes ahead unlocked and succeeds or
// fails on its own, as before.
inline constexpr const char* kDataFolderLockName = "Varnex Data\\.varnex-lock";

class DataFolderLock {
 public:
  DataFolderLock();
  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;
};

// True while this process holds the lock: then no other copy is between the halves of a write,
// and any replacement file another copy left is a leftover of one that died.
bool HoldingDataFolderLock();
