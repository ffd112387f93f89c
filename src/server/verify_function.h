#pragma once
// The one seam between the table's worker and the play of a recording: a function from a
// recording's bytes to what the play found. Production plays with a Verifier; the API's tests
// hand the worker a function of their own.
#include <functional>
#include <string>

#include "server/play_facts.h"

using VerifyFunction = std::function<PlayFacts(const std::string& recording)>;

// A function backed by a Verifier of its own that runs `program verify-service`. Each worker
// thread makes its own: a Verifier plays one recording at a time.
VerifyFunction MakeVerifyFunction(const std::string& program);
