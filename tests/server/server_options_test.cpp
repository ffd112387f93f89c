/*
 * Tests that ParseServerCommandLine turns an argument list into a ServerCommand carrying a kind, a
 * database, a positional argument and the serve settings. The first test walks through the
 * defaults, a fully specified serve command and each other command word or flag. The second test
 * feeds malformed lists and expects each one to come back as a Usage command with a message.
 */
#include "server/server_options.h"

#include <gtest/gtest.h>

namespace {

using Kind = ServerCommand::Kind;

// An empty list gives a Serve command with the defaults: database "world.sqlite", the loopback
// host, port 8180 and one worker.
TEST(ServerOptions, CommandsAndTheirSettings) {
  const ServerCommand serve = ParseServerCommandLine({});
  EXPECT_EQ(serve.kind, Kind::Serve);
  EXPECT_EQ(serve.database, "world.sqlite");
  EXPECT_EQ(serve.settings.host, "127.0.0.1");
  EXPECT_EQ(serve.settings.port, 8180);
  EXPECT_EQ(serve.settings.workers, 1);

  // "--lease-seconds 5" arrives as worker.leaseMs 5000, so the parser converts seconds to
  // milliseconds. "--behind-proxy" takes no value, and the plain serve command shows it defaults
  // to false.
  const ServerCommand full = ParseServerCommandLine({"--listen", "0.0.0.0:9000", "--database", "postgresql://db/w",
                                                     "--uploads-per-hour", "500", "--workers", "0", "--page",
                                                     "build-web", "--lease-seconds", "5", "--behind-proxy"});
  EXPECT_EQ(full.kind, Kind::Serve);
  EXPECT_EQ(full.settings.host, "0.0.0.0");
  EXPECT_EQ(full.settings.port, 9000);
  EXPECT_EQ(full.database, "postgresql://db/w");
  EXPECT_EQ(full.settings.uploadsPerHour, 500);
  EXPECT_EQ(full.settings.workers, 0);
  EXPECT_EQ(full.settings.pageFolder, "build-web");
  EXPECT_EQ(full.settings.worker.leaseMs, 5000);
  EXPECT_TRUE(full.settings.behindProxy);
  EXPECT_FALSE(serve.settings.behindProxy);

  // The brackets around an IPv6 host are stripped and only the address is kept.
  EXPECT_EQ(ParseServerCommandLine({"--listen", "[::1]:8180"}).settings.host, "::1");
  const ServerCommand worker = ParseServerCommandLine({"--worker", "--workers", "2", "--database", "w.sqlite"});
  EXPECT_EQ(worker.kind, Kind::Worker);
  EXPECT_EQ(worker.settings.workers, 2);
  // The recording id is positional. Here it is 32 lowercase hex digits; the same length in
  // uppercase is rejected in the next test.
  const ServerCommand hide = ParseServerCommandLine({"hide", "0123456789abcdef0123456789abcdef", "--database", "x"});
  EXPECT_EQ(hide.kind, Kind::Hide);
  EXPECT_EQ(hide.argument, "0123456789abcdef0123456789abcdef");
  EXPECT_EQ(hide.database, "x");
  const ServerCommand verify = ParseServerCommandLine({"verify", "game.vxr"});
  EXPECT_EQ(verify.kind, Kind::Verify);
  EXPECT_EQ(verify.argument, "game.vxr");
  EXPECT_EQ(ParseServerCommandLine({"verify-service"}).kind, Kind::VerifyService);
  // "--help" decides the kind even when other valid options come before it.
  EXPECT_EQ(ParseServerCommandLine({"--workers", "3", "--help"}).kind, Kind::Help);
  EXPECT_EQ(ParseServerCommandLine({"--version"}).kind, Kind::Version);
}

TEST(ServerOptions, BadArgumentsAreAUsageError) {
  // Each list fails for its own reason: a port missing or above 65535, an empty host, a flag with
  // no value, a worker count of -1 or 65, zero uploads, an empty database, a hide id that is a
  // path or uppercase, verify with no file, a worker process with zero workers, an unknown flag,
  // "serve" as a word, and a lease of zero.
  const std::vector<std::vector<std::string>> bad = {
      {"--listen", "8180"},        {"--listen", "host:99999"}, {"--listen", ":80"},
      {"--listen"},                {"--workers", "-1"},        {"--workers", "65"},
      {"--uploads-per-hour", "0"}, {"--database"},             {"--database", ""},
      {"hide"},                    {"hide", "../x"},           {"hide", "ABCDEF0123456789ABCDEF0123456789"},
      {"verify"},                  {"--worker", "--workers", "0"},
      {"--frobnicate"},            {"serve"},                  {"--lease-seconds", "0"},
  };
  for (const auto& args : bad) {
    std::string joined;
    for (const std::string& arg : args) joined += arg + " ";
    // The joined arguments name the failing list in the test output.
    SCOPED_TRACE(joined);
    const ServerCommand command = ParseServerCommandLine(args);
    EXPECT_EQ(command.kind, Kind::Usage);
    // A Usage command carries its error message in argument, so the message must not be empty.
    EXPECT_FALSE(command.argument.empty());
  }
}

}  // namespace
