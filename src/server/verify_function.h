#pragma once
// The verification a worker runs for each claimed recording: production wires a Verifier (a
// child process of this program); tests of the HTTP and storage layers may pass their own.
#include <functional>
#include <string>

#include "server/play_facts.h"

using VerifyFunction = std::function<PlayFacts(const std::string& recording)>;

// A function backed by a Verifier of its own, started from `program` (this executable).
VerifyFunction MakeVerifyFunction(const std::string& program);
