#pragma once
// The embedded storage: one SQLite file in WAL mode. Readers never wait for the writer, so the
// table reads fast while uploads and verdicts are written; writers take turns (busy timeout).
// A commit is synced with synchronous=NORMAL: in WAL mode that survives the server's process
// being killed at any point (the log is in the system's cache), though not a power loss.
#include <memory>
#include <string>

#include "server/storage.h"

std::unique_ptr<Storage> OpenSqliteStorage(const std::string& path, std::string* error);
