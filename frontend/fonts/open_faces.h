// The FreeType faces a glyph device keeps open for the run: a small set, keyed by font file
// and face index, in which the least recently used face is closed when one more is opened.
// A face is opened once however often the text switches between fonts. The faces read their
// files through read blocks the set shares among them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "frontend/fonts/font_read_blocks.h"

struct FT_LibraryRec_;
struct FT_FaceRec_;

// The faces a device keeps open by default.
inline constexpr size_t kDefaultOpenFaces = 8;

class OpenFaces {
 public:
  explicit OpenFaces(size_t limit = kDefaultOpenFaces) : limit_(limit < 1 ? 1 : limit) {}
  ~OpenFaces() { Clear(); }
  OpenFaces(const OpenFaces&) = delete;
  OpenFaces& operator=(const OpenFaces&) = delete;

  // Face index of file, made the most recently used: the open one, or opened with library
  // (its first character map selected when FreeType selected none), the least recently used
  // face closed when the set is full. Null when library is null or FreeType cannot open
  // the face; a face that failed is tried again on the next call. Valid until the set
  // closes it: the next Face call for another face may.
  FT_FaceRec_* Face(FT_LibraryRec_* library, const std::string& file, int32_t index);

  // Sets how many faces stay open (at least 1), closing the least recently used beyond it.
  void SetLimit(size_t limit);
  // Closes every face (before the library they were opened with is freed).
  void Clear();

  size_t limit() const { return limit_; }
  size_t openCount() const { return faces_.size(); }
  // Faces FreeType opened since the set was made.
  uint64_t opened() const { return opened_; }

 private:
  struct Open {
    std::string file;
    int32_t index;
    FT_FaceRec_* face;
  };
  void Trim(size_t room);

  size_t limit_;
  uint64_t opened_ = 0;
  FontReadBlocks blocks_;  // outlives the faces, which read through it
  std::vector<Open> faces_;  // most recently used first
};
