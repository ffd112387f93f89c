/*
 * Hands out zero-filled blocks through calloc, frees them with free, and reads or writes single
 * bytes at any address given.
 */
#include "base/memory.h"

#include <cstdlib>

uint8_t* AllocateBlock(int64_t size) {
  if (size <= 0) return nullptr;
  return static_cast<uint8_t*>(std::calloc(static_cast<size_t>(size), 1));
}

void FreeBlock(void* block) {
  std::free(block);
}

uint8_t ReadMemoryByte(const void* address) {
  return *static_cast<const uint8_t*>(address);
}

void WriteMemoryByte(void* address, uint8_t value) {
  *static_cast<uint8_t*>(address) = value;
}
