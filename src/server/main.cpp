// varnex-server: the world table. (Its serving side comes with the HTTP layer.)
#include <cstdio>
#include <string>
#include <vector>

#include "server/verify_service.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 2 && args[0] == "verify") return VerifyOneFile(args[1]);
  if (!args.empty() && args[0] == "verify-service") return RunVerifyService({args.begin() + 1, args.end()});
  std::fprintf(stderr, "usage: varnex-server verify FILE\n");
  return 2;
}
