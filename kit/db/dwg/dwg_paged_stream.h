// What the paged sections of 2004-format and 2007 files share: a position inside the section,
// seeking within its length, and reading that runs over the section's parts, each either a
// loaded page or a stretch of zeros with no page behind it, and the buffer where a file form
// puts a section's pages side by side. The file forms say where a part ends, load its page and
// say whether the pages go side by side.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "kit/db/dwg/dwg_page_bytes.h"
#include "kit/rx/stream_buf.h"

class QvDwgPagedStream : public QvStreamBuf {
 public:
  bool isEof() override { return position_ >= length(); }
  std::uint64_t position() override { return position_; }
  void rewind() override { position_ = 0; }
  // Moves to offset, which the caller has found to be at most the length (seek, unchecked).
  void moveTo(std::uint64_t offset) { position_ = offset; }
  // 5 for an origin other than 0, 1, 2; 46 for a target outside 0 to the length.
  std::uint64_t seek(std::int64_t offset, int origin) override;
  // 46 past the length; the file form's page failures otherwise.
  std::uint8_t getByte() override;
  void getBytes(void* destination, std::uint32_t count) override;
  void putByte(std::uint8_t value) override { putBytes(&value, 1); }
  // The next bytes up to most (1 or more) that one part holds, read in place: the part's page
  // loaded as a read would, the position moved past them. Bytes is null where the part reads
  // as zeros. 46 at or past the length. The part read last is held, so that the reads inside
  // it ask the file form for nothing.
  struct Run {
    const std::uint8_t* bytes = nullptr;
    std::uint32_t count = 0;
  };
  Run takeRun(std::uint32_t most) {
    if (most == 0 || position_ - heldStart_ >= heldEnd_ - heldStart_) return takeRunOfPart(most);
    const std::uint64_t within = position_ - heldStart_;
    const auto take = std::uint32_t(std::min<std::uint64_t>(most, heldEnd_ - position_));
    position_ += take;
    return {heldBytes_ == nullptr ? nullptr : heldBytes_ + within, take};
  }
  // Moves the position back count bytes, at most those of the run taken last: its part stays
  // held, so that taking them again reads them in place once more.
  void unread(std::uint32_t count) { position_ -= count; }
  // Whether the bytes of the runs taken stay where the runs gave them until the section is
  // written anew: no loaded page is let go while the section is read.
  virtual bool keepsLoadedPages() const { return true; }
  // The next count bytes read in place in one piece, whatever parts they run over, where the
  // file form holds its parts side by side: the pages they reach loaded, the position moved
  // past them. Null where it does not, or they run past the length; the position then stays.
  const std::uint8_t* takeSpan(std::uint32_t count);
  // Whether the pages load side by side (known from the first page loaded or span asked for on).
  bool pagesSideBySide() const { return !sideBySide_.empty(); }

 protected:
  // The part of the section holding offset: where it ends, and its bytes from offset on
  // (nullptr where the part reads as zeros).
  struct Part {
    std::uint64_t end = 0;
    const std::uint8_t* bytes = nullptr;
  };
  virtual Part partAt(std::uint64_t offset) = 0;
  // Where the file form holds its parts side by side (the bytes of every loaded page at its
  // offset from there, zeros where no page is): offset 0's place; null where it does not.
  const std::uint8_t* sideBySideStart() { return placeAt(0); }
  // The place among the pages side by side of the section's offset; null while pages load on
  // their own.
  std::uint8_t* placeAt(std::uint64_t offset) {
    if (!arranged_) {
      arranged_ = true;
      arrangePages();
    }
    return sideBySide_.empty() ? nullptr : sideBySide_.data() + sideBySideFront_ + offset;
  }
  // Once, at the first page loaded or span asked for: sideBySide_ sized and its holes zeroed
  // where the file form puts the section's pages side by side, sideBySideFront_ set; left empty
  // otherwise (as here).
  virtual void arrangePages() {}
  // Lets go of the pages side by side: they are arranged anew at the next page loaded.
  void forgetSideBySide() {
    QvDwgPageBytes().swap(sideBySide_);
    arranged_ = false;
  }
  // Lets go of the pages side by side for good, for a section written anew: pages written keep
  // their own buffers.
  void keepPagesApart() {
    forgetSideBySide();
    arranged_ = true;
  }
  // Lets go of the part held: called whenever the pages or their buffers change.
  void forgetHeldPart() { heldStart_ = heldEnd_ = 0; }

  std::uint64_t position_ = 0;
  // Writing: the last page is begun and not yet written.
  bool pageOpen_ = false;
  // The pages side by side, offset 0 sideBySideFront_ bytes in; empty while pages load into
  // buffers of their own.
  QvDwgPageBytes sideBySide_;
  std::size_t sideBySideFront_ = 0;

 private:
  // takeRun through partAt, holding the part found.
  Run takeRunOfPart(std::uint32_t most);

  // The part held: offsets heldStart_ up to heldEnd_, their bytes from heldBytes_ on (null
  // for zeros); none while the two are equal.
  std::uint64_t heldStart_ = 0;
  std::uint64_t heldEnd_ = 0;
  const std::uint8_t* heldBytes_ = nullptr;
  // Whether arrangePages has been called since the pages last changed.
  bool arranged_ = false;
};
