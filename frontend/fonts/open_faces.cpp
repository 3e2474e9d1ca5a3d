#include "frontend/fonts/open_faces.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <utility>

FT_Face OpenFaces::Face(FT_Library library, const std::string& file, int32_t index) {
  const auto found = std::find_if(faces_.begin(), faces_.end(),
                                  [&](const Open& open) { return open.index == index && open.file == file; });
  if (found != faces_.end()) {
    std::rotate(faces_.begin(), found, found + 1);
    return faces_.front().face;
  }
  if (library == nullptr) return nullptr;
  // Made before the face is opened, so that running out of memory leaves no face behind.
  faces_.reserve(limit_);
  Open entry{file, index, nullptr};
  if (FT_New_Face(library, file.c_str(), index, &entry.face) != 0) return nullptr;
  ++opened_;
  FT_Face face = entry.face;
  if (face->charmap == nullptr && face->num_charmaps > 0) FT_Set_Charmap(face, face->charmaps[0]);
  Trim(limit_ - 1);
  faces_.insert(faces_.begin(), std::move(entry));  // within the room reserved: no allocation
  return face;
}

void OpenFaces::SetLimit(size_t limit) {
  limit_ = limit < 1 ? 1 : limit;
  Trim(limit_);
}

void OpenFaces::Clear() { Trim(0); }

void OpenFaces::Trim(size_t room) {
  while (faces_.size() > room) {
    FT_Done_Face(faces_.back().face);
    faces_.pop_back();
  }
}
