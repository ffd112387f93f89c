// The replay journal's reader on any bytes: a journal left in the folder is joined into a
// recording of its whole appends, or nothing; it never reads past a record's bound, never
// allocates beyond one record, and never leaves its temporary file behind.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "base/replay/replay_journal.h"

namespace {

const std::string& Folder() {
  static const std::string folder = [] {
    std::string pattern = "/tmp/varnex-fuzz-journal-XXXXXX";
    if (!mkdtemp(pattern.data())) std::abort();
    return pattern;
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string journal = Folder() + "/game.vxr.journal";
  const std::string recording = Folder() + "/game.vxr";
  std::FILE* file = std::fopen(journal.c_str(), "wb");
  if (!file) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  const replay::JoinResult joined = replay::JoinJournal(journal, recording, 1 << 20);
  if (joined.bytes > size || access((recording + ".new").c_str(), F_OK) == 0) std::abort();
  unlink(recording.c_str());
  return 0;
}
