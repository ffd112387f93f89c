/*
 * Turns varnex-server's arguments into one ServerCommand. A leading hide or verify takes the next
 * argument, and verify-service takes everything after it unparsed; all other arguments are scanned
 * as flags. Help and version return at once, and any bad flag or value returns a Usage command
 * carrying the message. A last check refuses worker mode with no worker threads.
 */
#include "server/server_options.h"

#include "server/recording_id.h"

namespace {

// Builds a Usage command whose argument is the message to show.
ServerCommand Usage(std::string what) {
  ServerCommand command;
  command.kind = ServerCommand::Kind::Usage;
  command.argument = std::move(what);
  return command;
}

// A whole number in [low, high]; false for anything else.
bool ParseNumber(const std::string& text, int low, int high, int* value) {
  // Nine digits at most keeps parsed below 1,000,000,000, so the accumulation cannot overflow int;
  // signs and spaces fail the digit test.
  if (text.empty() || text.size() > 9) return false;
  int parsed = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    parsed = parsed * 10 + (c - '0');
  }
  if (parsed < low || parsed > high) return false;
  *value = parsed;
  return true;
}

// "ADDR:PORT" (the last colon splits, so "[::1]:8180" works too).
bool ParseListen(const std::string& text, ServerSettings* settings) {
  // For "[::1]:8180" the last colon is at 5, the host "[::1]" loses its brackets to "::1" and the
  // port is 8180; a leading colon (empty host) fails, and an empty port fails in ParseNumber.
  const size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  std::string host = text.substr(0, colon);
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  int port = 0;
  if (!ParseNumber(text.substr(colon + 1), 0, 65535, &port)) return false;
  settings->host = host;
  settings->port = port;
  return true;
}

}  // namespace

ServerCommand ParseServerCommandLine(const std::vector<std::string>& args) {
  ServerCommand command;
  size_t i = 0;
  if (!args.empty()) {
    const std::string& first = args[0];
    // Only hide checks its argument's shape here; flags after either word are parsed from index 2.
    if (first == "hide" || first == "verify") {
      if (args.size() < 2) return Usage(first + " needs an argument");
      command.kind = first == "hide" ? ServerCommand::Kind::Hide : ServerCommand::Kind::Verify;
      command.argument = args[1];
      if (command.kind == ServerCommand::Kind::Hide && !IsRecordingId(command.argument)) {
        return Usage("not a recording id: " + command.argument);
      }
      i = 2;
    } else if (first == "verify-service") {
      // Its limits, as the Verifier that starts it passes them.
      command.kind = ServerCommand::Kind::VerifyService;
      // Returns before the flag loop, so nothing after verify-service is read as a flag.
      command.serviceArgs.assign(args.begin() + 1, args.end());
      return command;
    }
  }
  for (; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool hasValue = i + 1 < args.size();
    // Consumes the value by advancing i, so the loop skips it; with no value left, hasValue
    // short-circuits and i is not advanced.
    auto number = [&](int low, int high, int* value) {
      return hasValue && ParseNumber(args[++i], low, high, value);
    };
    if (arg == "--help" || arg == "-h") {
      command.kind = ServerCommand::Kind::Help;
      return command;
    } else if (arg == "--version") {
      command.kind = ServerCommand::Kind::Version;
      return command;
    } else if (arg == "--worker") {
      // Only a Serve command can become Worker, so --worker after hide or verify, or given twice,
      // is refused.
      if (command.kind != ServerCommand::Kind::Serve) return Usage("--worker is a mode of its own");
      command.kind = ServerCommand::Kind::Worker;
    } else if (arg == "--database") {
      // An empty value is refused rather than taken as a file name.
      if (!hasValue || args[i + 1].empty()) return Usage("--database needs a file or a postgresql:// URL");
      command.database = args[++i];
    } else if (arg == "--listen") {
      if (!hasValue || !ParseListen(args[++i], &command.settings)) return Usage("--listen needs ADDR:PORT");
    } else if (arg == "--uploads-per-hour") {
      if (!number(1, 1000000, &command.settings.uploadsPerHour)) return Usage("--uploads-per-hour needs a number >= 1");
    } else if (arg == "--workers") {
      if (!number(0, 64, &command.settings.workers)) return Usage("--workers needs a number from 0 to 64");
    } else if (arg == "--lease-seconds") {
      int seconds = 0;
      if (!number(1, 86400, &seconds)) return Usage("--lease-seconds needs a number >= 1");
      // Seconds become milliseconds in int64_t, matching leaseMs; 86400 gives 86,400,000.
      command.settings.worker.leaseMs = int64_t{seconds} * 1000;
    } else if (arg == "--behind-proxy") {
      command.settings.behindProxy = true;
    } else if (arg == "--page") {
      if (!hasValue || args[i + 1].empty()) return Usage("--page needs a folder");
      command.settings.pageFolder = args[++i];
    } else {
      return Usage("unknown argument: " + arg);
    }
  }
  // Checked after the loop so --workers may come before or after --worker.
  if (command.kind == ServerCommand::Kind::Worker && command.settings.workers == 0) {
    return Usage("--worker needs --workers of at least 1");
  }
  return command;
}

std::string ServerUsageText() {
  return R"(varnex-server: the world table of Varnex.

  varnex-server [--listen ADDR:PORT] [--database DB] [--uploads-per-hour N] [--workers N]
                [--lease-seconds S] [--page FOLDER] [--behind-proxy]
      Serves the table (default 127.0.0.1:8180, DB world.sqlite in the working folder) and
      verifies uploads with N threads (default 1; 0: only separate --worker processes verify).
      --page serves a folder (the game's page, `make web`) under /spielen/.
      --behind-proxy: uploads are counted by the address a proxy in front appends to
      X-Forwarded-For (only behind a proxy that does; else a client picks its own).
  varnex-server --worker [--database DB] [--workers N] [--lease-seconds S]
      Only verifies: claims pending recordings from the database, plays and judges them.
  varnex-server hide ID [--database DB]
      Takes a row off the table; the recording stays stored.
  varnex-server verify FILE
      Plays one recording here and prints what the play found (JSON).
  varnex-server --help | --version

DB is a SQLite file or a PostgreSQL URL (postgresql://user@host:port/database).
)";
}
