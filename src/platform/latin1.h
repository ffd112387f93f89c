#pragma once
// Latin-1 <-> UTF-8, for the places where the game's Latin-1 texts meet the outside world
// (preferences files with a byte-order mark, window titles, message boxes, typed text).
// Header-only, so that the platform backends can use it without linking the base library.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

inline std::string Latin1ToUtf8(std::string_view text) {
  std::string result;
  result.reserve(text.size() * 2);
  for (char c : text) {
    auto b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      result.push_back(c);
    } else {
      result.push_back(static_cast<char>(0xC0 | (b >> 6)));
      result.push_back(static_cast<char>(0x80 | (b & 0x3F)));
    }
  }
  return result;
}

// Empty optional for malformed UTF-8 or a character beyond U+00FF.
inline std::optional<std::string> Utf8ToLatin1(std::string_view text) {
  std::string result;
  size_t at = 0;
  while (at < text.size()) {
    auto lead = static_cast<unsigned char>(text[at++]);
    uint32_t code;
    int continuation;
    if (lead < 0x80) {
      code = lead;
      continuation = 0;
    } else if (lead < 0xC0 || lead > 0xF7) {
      return std::nullopt;
    } else if (lead < 0xE0) {
      code = lead & 0x1F;
      continuation = 1;
    } else if (lead < 0xF0) {
      code = lead & 0x0F;
      continuation = 2;
    } else {
      code = lead & 0x07;
      continuation = 3;
    }
    for (; continuation > 0; --continuation) {
      if (at >= text.size()) return std::nullopt;
      auto next = static_cast<unsigned char>(text[at++]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      code = code << 6 | (next & 0x3F);
    }
    if (code > 0xFF) return std::nullopt;
    result.push_back(static_cast<char>(code));
  }
  return result;
}
