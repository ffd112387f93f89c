#pragma once
// A real PostgreSQL for the server's tests: Debian's server binaries run a cluster of its own in
// a temporary folder, reachable only through a unix socket there, stopped and removed when the
// object goes. PostgreSQL refuses to run as root, so a root test runs it as the user postgres.
// Each test takes a fresh database of the one cluster (NewDatabase).
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/run_process.h"
#include "support/temp_folder.h"

namespace test_support {

inline constexpr const char* kPostgresBin = "/usr/lib/postgresql/15/bin";

class PostgresCluster {
 public:
  PostgresCluster() {
    if (folder_.path().empty()) return;
    if (geteuid() == 0) {
      const passwd* user = getpwnam("postgres");
      if (!user) {
        error_ = "no user postgres to run the cluster as";
        return;
      }
      if (chown(folder_.path().c_str(), user->pw_uid, user->pw_gid) != 0) {
        error_ = "cannot give the temporary folder to postgres";
        return;
      }
    }
    const std::string data = folder_.File("data");
    ProcessResult init = RunAsOwner({std::string(kPostgresBin) + "/initdb", "-D", data, "-A", "trust", "-U",
                                     "postgres", "-E", "UTF8", "--no-sync", "--no-instructions"});
    if (init.exitCode != 0) {
      error_ = "initdb failed: " + init.output;
      return;
    }
    const std::string options = "-k " + folder_.path() + " -p " + std::to_string(kPort) +
                                " -c listen_addresses= -c fsync=off -c max_connections=200";
    ProcessResult start = RunAsOwner({std::string(kPostgresBin) + "/pg_ctl", "-D", data, "-o", options, "-w", "-t",
                                      "60", "-l", folder_.File("log"), "start"});
    if (start.exitCode != 0) {
      error_ = "pg_ctl start failed: " + start.output + ReadBytes(folder_.File("log"));
      return;
    }
    running_ = true;
  }

  ~PostgresCluster() {
    if (running_) {
      RunAsOwner({std::string(kPostgresBin) + "/pg_ctl", "-D", folder_.File("data"), "-m", "immediate", "-w", "stop"});
    }
  }
  PostgresCluster(const PostgresCluster&) = delete;
  PostgresCluster& operator=(const PostgresCluster&) = delete;

  bool running() const { return running_; }
  const std::string& error() const { return error_; }

  // The URL of a database of its own for one test.
  std::string NewDatabase() {
    const std::string name = "t" + std::to_string(++databases_);
    PGconn* admin = PQconnectdb(Url("postgres").c_str());
    const bool ok = PQstatus(admin) == CONNECTION_OK;
    if (ok) PQclear(PQexec(admin, ("CREATE DATABASE " + name).c_str()));
    EXPECT_TRUE(ok) << PQerrorMessage(admin);
    PQfinish(admin);
    return Url(name);
  }

  std::string Url(const std::string& database) const {
    return "postgresql://postgres@/" + database + "?host=" + folder_.path() + "&port=" + std::to_string(kPort);
  }

 private:
  static constexpr int kPort = 5432;   // only names the socket file, in a folder of its own

  ProcessResult RunAsOwner(std::vector<std::string> argv) {
    if (geteuid() == 0) argv.insert(argv.begin(), {"runuser", "-u", "postgres", "--"});
    ProcessOptions options(folder_.path(), folder_.File("command.txt"));
    options.killAfterSeconds = 120;
    return RunProcess(argv, options);
  }

  TempFolder folder_;
  std::string error_;
  bool running_ = false;
  int databases_ = 0;
};

// The one cluster of this test process, started by the first test that asks for it.
inline PostgresCluster& SharedPostgres() {
  static PostgresCluster cluster;
  return cluster;
}

}  // namespace test_support
