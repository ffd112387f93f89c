#pragma once
// SHA-256 of some bytes as 64 lower-case hex digits (OpenSSL's digest).
#include <string>
#include <string_view>

std::string Sha256Hex(std::string_view bytes);
