#pragma once
// The verifier's side of varnex-server: the game's code playing recordings without drawing.
#include <string>

// `varnex-server verify-service`: started by a Verifier over a pipe pair. Prepares the game once,
// then for each recording it is sent forks a child that plays it under limits and answers the
// facts. Returns the exit code.
int RunVerifyService();

// `varnex-server verify FILE`: plays one recording in this process and prints its facts (JSON).
int VerifyOneFile(const std::string& path);
