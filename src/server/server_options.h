#pragma once
// What `varnex-server` does with its arguments.
#include <string>
#include <vector>

#include "server/world_server.h"

struct ServerCommand {
  enum class Kind { Serve, Worker, Hide, Verify, VerifyService, Help, Version, Usage };
  Kind kind = Kind::Serve;
  std::string database = "world.sqlite";
  ServerSettings settings;
  std::string argument;   // hide: the id; verify: the file; Usage: what was wrong
  std::vector<std::string> serviceArgs;   // verify-service: its limits
};

// args without the program name.
ServerCommand ParseServerCommandLine(const std::vector<std::string>& args);

std::string ServerUsageText();
