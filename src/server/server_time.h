#pragma once
// The server's times: milliseconds since 1970 (UTC) in the database, ISO 8601 in answers.
#include <cstdint>
#include <string>

int64_t NowMs();
// "2026-12-14T02:07:24.512Z"
std::string IsoTime(int64_t ms);
// A fresh random token (hex) that names one claim's lease.
std::string NewLeaseToken();
