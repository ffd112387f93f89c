#pragma once
// Finds the font file for a family name and style. The desktop asks fontconfig; the page, which
// has no fontconfig, looks the name up in a list that fontconfig wrote when the page was built
// (font_face_files.cpp), so both draw with the same faces.
#include <cairo.h>

#include <string>

// A new reference to the face, or nullptr when there is none.
cairo_font_face_t* OpenFontFace(const std::string& family, bool bold, bool italic, int pixelHeight);
