// The replay reader on any bytes: the header and every reading are checked, and the reader must
// answer a reading or an error, never read past the end or allocate beyond its bounds.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/replay/replay_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  replay::ReplayReader reader;
  if (!reader.Open(bytes)) return 0;
  replay::Reading reading;
  while (reader.Next(&reading)) {
  }
  (void)replay::CheckReplay(bytes);
  return 0;
}
