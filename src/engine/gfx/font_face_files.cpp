// Font lookup without fontconfig: the build asked fontconfig which file it picks for each family
// name and style the game uses and wrote the answers to a list, one line each:
//   family <tab> bold 0/1 <tab> italic 0/1 <tab> file (relative to the list's folder)
// A name the list does not hold gets its first family (fontconfig too answers every name).
// The list and the faces are read as the game's files (a name relative to the game's folder, or
// a full path), so they reach the system where every other file name does.
#include "engine/gfx/font_face.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <map>
#include <memory>
#include <sstream>
#include <vector>

#include "base/os/whole_file.h"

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

// Departure: the Windows game, like the page, draws with the faces shipped beside it (Liberation
// Sans for Arial) listed in this file, never with the system's fonts.
const std::vector<Entry>& Entries() {
  static const std::vector<Entry> entries = [] {
    std::vector<Entry> list;
    const std::string path = VARNEX_FONT_LIST;
    const std::string folder = path.substr(0, path.find_last_of("/\\") + 1);
    constexpr size_t kMaxListBytes = 1 << 16;
    std::string bytes;
    if (!ReadWholeFile(path, &bytes, kMaxListBytes)) bytes.clear();
    std::istringstream in(bytes);
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream fields(line);
      Entry entry;
      std::string bold, italic;
      if (!std::getline(fields, entry.family, '\t') || !std::getline(fields, bold, '\t') ||
          !std::getline(fields, italic, '\t') || !std::getline(fields, entry.file)) {
        continue;
      }
      if (!entry.file.empty() && entry.file.back() == '\r') entry.file.pop_back();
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

// FreeType faces and their bytes live as long as the program: cairo keeps using them in its
// caches.
struct FontFilesState {
  FT_Library library = nullptr;
  std::map<std::string, std::pair<FT_Face, std::unique_ptr<std::string>>> faces;   // by file
};

FontFilesState& State() {
  static FontFilesState state;
  return state;
}

FT_Face LoadFace(const std::string& file) {
  FontFilesState& s = State();
  if (s.library == nullptr) {
    // A static cairo on Windows sets its locks up in the first surface or pattern call, and a
    // FreeType face made before that waits for ever: one image surface first.
    cairo_surface_destroy(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1));
    if (FT_Init_FreeType(&s.library) != 0) return nullptr;
  }
  auto found = s.faces.find(file);
  if (found != s.faces.end()) return found->second.first;
  constexpr size_t kMaxFaceBytes = 64u << 20;
  auto bytes = std::make_unique<std::string>();
  if (!ReadWholeFile(file, bytes.get(), kMaxFaceBytes)) return nullptr;
  FT_Face face = nullptr;
  if (FT_New_Memory_Face(s.library, reinterpret_cast<const FT_Byte*>(bytes->data()),
                         static_cast<FT_Long>(bytes->size()), 0, &face) != 0) {
    return nullptr;
  }
  s.faces.emplace(file, std::make_pair(face, std::move(bytes)));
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
