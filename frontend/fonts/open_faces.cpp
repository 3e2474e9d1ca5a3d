#include "frontend/fonts/open_faces.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <new>
#include <utility>

namespace {

// A font file FreeType reads through pread instead of mapping it: a face reads the tables and
// glyphs it needs into memory of its own, and no block of the file's pages around each page
// read stays mapped into the program for as long as the face is open. Its small reads are
// served from the set's read blocks.
struct FontFileStream {
  FT_StreamRec stream{};
  int descriptor = -1;
  FontReadBlocks* blocks = nullptr;
};

// FreeType's read: count bytes from offset into buffer, giving the count read; a count of 0
// asks for a seek, 0 when offset lies within the file.
unsigned long ReadFontFile(FT_Stream stream, unsigned long offset, unsigned char* buffer,
                           unsigned long count) {
  if (count == 0) return offset > stream->size ? 1 : 0;
  const auto* file = static_cast<FontFileStream*>(stream->descriptor.pointer);
  return file->blocks->Read(file->descriptor, offset, buffer, count);
}

void CloseFontFile(FT_Stream stream) {
  auto* file = static_cast<FontFileStream*>(stream->descriptor.pointer);
  file->blocks->Forget(file->descriptor);
  close(file->descriptor);
  delete file;
}

// FT_New_Face through a FontFileStream. FreeType closes the stream with the face, and at once
// when the face cannot be opened.
FT_Error OpenFontFace(FT_Library library, const std::string& file, int32_t index, FontReadBlocks& blocks,
                      FT_Face* face) {
  const int descriptor = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return FT_Err_Cannot_Open_Resource;
  struct stat facts {};
  auto* made = fstat(descriptor, &facts) == 0 && S_ISREG(facts.st_mode)
                   ? new (std::nothrow) FontFileStream : nullptr;
  if (made == nullptr) {
    close(descriptor);
    return FT_Err_Cannot_Open_Resource;
  }
  made->descriptor = descriptor;
  made->blocks = &blocks;
  made->stream.size = static_cast<unsigned long>(facts.st_size);
  made->stream.descriptor.pointer = made;
  made->stream.read = ReadFontFile;
  made->stream.close = CloseFontFile;
  FT_Open_Args args{};
  args.flags = FT_OPEN_STREAM;
  args.stream = &made->stream;
  return FT_Open_Face(library, &args, index, face);
}

}  // namespace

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
  if (OpenFontFace(library, file, index, blocks_, &entry.face) != 0) return nullptr;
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
