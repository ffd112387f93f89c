#pragma once
// Plays uploaded recordings with the game's own code, drawing nothing, each in a child process
// with limits: a recording that hangs or crashes the game's code costs one refusal, never the
// server. One Verifier plays one recording at a time; a worker thread owns one.
#include <cstdint>
#include <memory>
#include <string>

#include "server/play_facts.h"
#include "server/play_limits.h"

class Verifier {
 public:
  // program: this program's own executable (its `verify-service` mode does the play).
  Verifier(std::string program, VerifierLimits limits = {});
  ~Verifier();
  Verifier(const Verifier&) = delete;
  Verifier& operator=(const Verifier&) = delete;
  PlayFacts Verify(const std::string& recording);

 private:
  struct Service;
  std::string program_;
  VerifierLimits limits_;
  std::unique_ptr<Service> service_;
};
