#pragma once
// zlib's CRC-32 over a byte string, continuing from crc (0 starts a new one).
#include <zlib.h>

#include <cstdint>
#include <string_view>

inline uint32_t Crc32(std::string_view bytes, uint32_t crc = 0) {
  return static_cast<uint32_t>(
      crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}
