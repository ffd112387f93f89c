/*
 * Looks up compiled-in assets by scanning the table until its nullptr name.
 */
#include "shell/embedded_assets.h"

const EmbeddedAsset* FindEmbeddedAsset(std::string_view name) {
  for (const EmbeddedAsset* asset = kEmbeddedAssets; asset->name; ++asset) {
    if (name == asset->name) return asset;
  }
  return nullptr;
}
