#pragma once
// The pictures and sounds compiled into the executable, named by their file name under assets/.
#include <cstddef>
#include <string_view>

struct EmbeddedAsset {
  const char* name;           // e.g. "ship_body.png"; nullptr ends the table
  const unsigned char* data;
  size_t size;
};

// Answers the asset of that name, or nullptr.
const EmbeddedAsset* FindEmbeddedAsset(std::string_view name);

extern const EmbeddedAsset kEmbeddedAssets[];
