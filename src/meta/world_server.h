#pragma once
// The world table's server as the settings name it, and what its answers say.
#include <optional>
#include <string>
#include <vector>

// The address a request for `path` ("/api/v1/...") goes to: the settings' Url (http or https,
// without a trailing slash) and the path, or the path alone where the program has an origin of
// its own (the page); nullopt when there is no server to ask.
std::optional<std::string> WorldServerUrl(const std::string& path);

// The id in an upload's answer ({"id": "...", "status": "pending"}); "" when it has none.
std::string UploadIdOf(const std::string& answer);

struct WorldRow {
  int rank = 0;
  std::string name;   // Latin-1, as the game draws it
  long long score = 0;
};
struct WorldTable {
  std::vector<WorldRow> rows;
  long long total = 0;
};
// The rows of a table answer ({"rows": [{"rank", "name", "score", ...}], "total"}); nullopt when
// it is not one. Names are cut to what the glyph font can draw.
std::optional<WorldTable> WorldTableOf(const std::string& answer);
// The rank of an accepted recording ({"status": "accepted", "rank": N}), or 0.
int AcceptedRankOf(const std::string& answer);
