#pragma once
// The verifier's side of varnex-server: the game's code playing recordings without painting.
#include <string>
#include <vector>

#include "server/play_facts.h"

// `varnex-server verify-service CPU_SECONDS WALL_SECONDS MEMORY_MB`: started by a Verifier, with
// the requests on standard input and the answers on standard output (verify_protocol.h).
// Starts the game up once, then forks a child per recording that plays it under the limits;
// a child that crashes or runs out of its limits is a failed play, the service goes on.
// Returns the exit code.
int RunVerifyService(const std::vector<std::string>& args);

// `varnex-server verify FILE`: plays one recording in this process and prints its facts (JSON).
int VerifyOneFile(const std::string& path);
