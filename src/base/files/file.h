#pragma once
// Numbered buffered files, the engine's file API. The game's own files take other ways: whole
// files are read through base/os/whole_file.h, and the player's files are written whole and
// crash-safe through base/files/player_file.h.
//
//   if (CreateFileObject(0, "Varnex Data\\Notes.txt")) {   // backslash names work everywhere
//     WriteInt32(0, 42);
//     WriteTextLine(0, "zweiundvierzig");                   // text + CR LF
//     CloseFileObject(0);                                   // pending bytes are written
//   }
//   int f = OpenFileForReading(-1, "Varnex Data\\Notes.txt");   // -1: answers a handle
//   int32_t value = ReadInt32(f);                                 // 42
//   std::string line = ReadTextLine(f);                           // "zweiundvierzig"
//   CloseFileObject(f);
//
// Every file object has one 4,096-byte buffer used for reading or for writing. Transfers of
// 4,096 bytes or more bypass it. Reads and writes always act at the logical position (what the
// caller has read or written so far), whatever the buffer holds. Integers are little-endian.
// Operations on a number or handle without an open file do nothing and answer 0 (an empty line
// for ReadTextLine). Files still open at program end are closed with their pending bytes written.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

inline constexpr int32_t kFileBufferSize = 4096;

struct FileObject {
  int handle = -1;                   // platform file descriptor, -1 when not open
  std::unique_ptr<uint8_t[]> buffer;
  int32_t capacity = 0;              // kFileBufferSize once open
  int32_t count = 0;                 // reading: unread bytes; writing: free bytes
  int32_t fill = 0;                  // bytes placed by the last buffered read
  int32_t readMode = 1;              // 1: buffer holds read data (or nothing); 0: unwritten bytes

  FileObject() = default;
  ~FileObject();                     // writes pending bytes and closes
  FileObject(const FileObject&) = delete;
  FileObject& operator=(const FileObject&) = delete;
};

// Create (or empty) a file for reading and writing. number >= 0 or -1. Answers the handle for
// -1, else nonzero; 0 on failure.
int CreateFileObject(int number, std::string_view fileName);
// Opens for reading and writing, creating the file if missing. Results as CreateFileObject.
int OpenFileObject(int number, std::string_view fileName);
// Opens an existing file for reading only. Results as CreateFileObject.
int OpenFileForReading(int number, std::string_view fileName);
// Writes pending bytes, closes and frees the number or handle. -1 does nothing.
void CloseFileObject(int file);
// Closes every file object (program end does this too).
void CloseAllFileObjects();

int32_t ReadBytes(int file, void* destination, int32_t count);  // bytes read
int32_t WriteBytes(int file, const void* source, int32_t count); // bytes written
// The next line without its end (CR, LF, CR LF or a zero byte); empty at the end of the file.
std::string ReadTextLine(int file);
// Writes the text and CR LF; answers the bytes written.
int32_t WriteTextLine(int file, std::string_view text);
// Little-endian; missing high bytes at the end of the file read as 0.
int32_t ReadInt32(int file);
int32_t WriteInt32(int file, int32_t value);  // answers the bytes written
// Sets the position from the start; answers the low 32 bits of the new position
// (0xFFFFFFFF when the platform refuses it, 0 for no open file).
uint32_t SeekFileObject(int file, int64_t position);
// Length in bytes, pending bytes included.
int64_t FileObjectLength(int file);
