// What the paged sections of 2004-format and 2007 files share: a position inside the section,
// seeking within its length, and reading that runs over the section's parts, each either a
// loaded page or a stretch of zeros with no page behind it. The file forms say where a part
// ends and load its page.
#pragma once

#include <cstdint>

#include "kit/rx/stream_buf.h"

class QvDwgPagedStream : public QvStreamBuf {
 public:
  bool isEof() override { return position_ >= length(); }
  std::uint64_t position() override { return position_; }
  void rewind() override { position_ = 0; }
  // 5 for an origin other than 0, 1, 2; 46 for a target outside 0 to the length.
  std::uint64_t seek(std::int64_t offset, int origin) override;
  // 46 past the length; the file form's page failures otherwise.
  std::uint8_t getByte() override;
  void getBytes(void* destination, std::uint32_t count) override;
  void putByte(std::uint8_t value) override { putBytes(&value, 1); }
  // The next bytes up to most (1 or more) that one part holds, read in place: the part's page
  // loaded as a read would, the position moved past them. Bytes is null where the part reads
  // as zeros. 46 at or past the length.
  struct Run {
    const std::uint8_t* bytes = nullptr;
    std::uint32_t count = 0;
  };
  Run takeRun(std::uint32_t most);

 protected:
  // The part of the section holding offset: where it ends, and its bytes from offset on
  // (nullptr where the part reads as zeros).
  struct Part {
    std::uint64_t end = 0;
    const std::uint8_t* bytes = nullptr;
  };
  virtual Part partAt(std::uint64_t offset) = 0;

  std::uint64_t position_ = 0;
  // Writing: the last page is begun and not yet written.
  bool pageOpen_ = false;
};
