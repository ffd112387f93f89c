#pragma once
// Paths between the game's UTF-8 with "/" and the Windows API's UTF-16 with "\\", for the base
// files that call Windows (os_file_windows.cpp, system_folders_windows.cpp).
#include <windows.h>

#include <string>

namespace wide_names {

inline std::wstring Wide(const std::string& utf8) {
  std::wstring wide;
  if (utf8.empty()) return wide;
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  if (length <= 0) return wide;
  wide.resize(static_cast<size_t>(length));
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
  for (wchar_t& c : wide) {
    if (c == L'/') c = L'\\';
  }
  return wide;
}

inline std::string Utf8(const wchar_t* wide, size_t size) {
  std::string utf8;
  if (size == 0) return utf8;
  const int length = WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(size), nullptr, 0, nullptr, nullptr);
  if (length <= 0) return utf8;
  utf8.resize(static_cast<size_t>(length));
  WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(size), utf8.data(), length, nullptr, nullptr);
  for (char& c : utf8) {
    if (c == '\\') c = '/';
  }
  return utf8;
}

}  // namespace wide_names
