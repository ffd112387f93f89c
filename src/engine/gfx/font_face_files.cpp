// Font lookup without fontconfig: the build asked fontconfig which file it picks for each family
// name and style the game uses and wrote the answers to a list, one line each:
//   family <tab> bold 0/1 <tab> italic 0/1 <tab> file (relative to the list's folder)
// A name the list does not hold gets its first family (fontconfig too answers every name).
#include "engine/gfx/font_face.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#ifndef VARNEX_FONT_LIST
#define VARNEX_FONT_LIST "fonts/fonts.list"
#endif

namespace {

struct Entry {
  std::string family;   // lower case
  bool bold = false;
  bool italic = false;
  std::string file;
};

std::string Lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

const std::vector<Entry>& Entries() {
  static const std::vector<Entry> entries = [] {
    std::vector<Entry> list;
    const std::string path = VARNEX_FONT_LIST;
    const std::string folder = path.substr(0, path.find_last_of('/') + 1);
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream fields(line);
      Entry entry;
      std::string bold, italic;
      if (!std::getline(fields, entry.family, '\t') || !std::getline(fields, bold, '\t') ||
          !std::getline(fields, italic, '\t') || !std::getline(fields, entry.file)) {
        continue;
      }
      entry.family = Lower(entry.family);
      entry.bold = bold == "1";
      entry.italic = italic == "1";
      entry.file = folder + entry.file;
      list.push_back(entry);
    }
    return list;
  }();
  return entries;
}

// FreeType faces live as long as the program: cairo keeps using them in its caches.
FT_Face LoadFace(const std::string& file) {
  static FT_Library library = nullptr;
  static std::map<std::string, FT_Face> faces;
  if (library == nullptr && FT_Init_FreeType(&library) != 0) return nullptr;
  auto found = faces.find(file);
  if (found != faces.end()) return found->second;
  FT_Face face = nullptr;
  if (FT_New_Face(library, file.c_str(), 0, &face) != 0) return nullptr;
  faces.emplace(file, face);
  return face;
}

}  // namespace

cairo_font_face_t* OpenFontFace(const std::string& family, bool bold, bool italic, int /*pixelHeight*/) {
  const std::string wanted = Lower(family);
  const Entry* chosen = nullptr;
  for (const Entry& entry : Entries()) {
    if (entry.bold != bold || entry.italic != italic) continue;
    if (entry.family == wanted) {
      chosen = &entry;
      break;
    }
    if (chosen == nullptr) chosen = &entry;
  }
  if (chosen == nullptr) return nullptr;
  FT_Face face = LoadFace(chosen->file);
  if (face == nullptr) return nullptr;
  return cairo_ft_font_face_create_for_ft_face(face, 0);
}
