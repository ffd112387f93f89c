#pragma once
// The storage for several machines: PostgreSQL through libpq, a connection per working thread.
// Workers on any machine claim pending recordings with FOR UPDATE SKIP LOCKED; times come from
// the database's clock, so leases mean the same on every machine.
#include <memory>
#include <string>

#include "server/storage.h"

// url: a libpq connection URI ("postgresql://user@host:port/database", a socket folder as
// ?host=/path).
std::unique_ptr<Storage> OpenPostgresStorage(const std::string& url, std::string* error);
