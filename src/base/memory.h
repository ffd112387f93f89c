#pragma once
// Raw memory blocks, as the highscore code uses them.
//
//   uint8_t* block = AllocateBlock(64);   // zero-filled, nullptr for size <= 0 or no memory
//   WriteMemoryByte(block + 3, 0x41);
//   uint8_t b = ReadMemoryByte(block + 3);
//   FreeBlock(block);
#include <cstdint>

uint8_t* AllocateBlock(int64_t size);
void FreeBlock(void* block);  // nullptr does nothing
uint8_t ReadMemoryByte(const void* address);
void WriteMemoryByte(void* address, uint8_t value);
