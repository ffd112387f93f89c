/*
 * Hashes bytes with SHA-256 through OpenSSL, writes the digest as lower-case hex, and derives and
 * checks recording ids as its first kRecordingIdLength digits.
 */
#include "server/recording_id.h"

#include <openssl/evp.h>

std::string Sha256Hex(std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
  static const char kHex[] = "0123456789abcdef";
  std::string text;
  text.reserve(length * 2);
  for (unsigned int i = 0; i < length; ++i) {
    text += kHex[digest[i] >> 4];
    text += kHex[digest[i] & 15];
  }
  return text;
}

// kRecordingIdLength is 32, so an id keeps 32 of the 64 hex digits.
std::string RecordingId(std::string_view bytes) { return Sha256Hex(bytes).substr(0, kRecordingIdLength); }

bool IsRecordingId(std::string_view text) {
  if (text.size() != kRecordingIdLength) return false;
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}
