// What the text and binary DXF file filers share: the stream they read or write, read a block
// at a time, the controller they serve (the loader or the writer, kept without a reference) and
// the reference step of reading object ids. The filer's position (tell, seek) is that of the
// next byte it reads.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/filers/dxf_value_kind.h"
#include "kit/rx/stream_buf.h"

// The kind of a group code as the filers ask it for every item: qvDxfValueKind, which answers
// the codes files use from its table made when compiled.
inline QvDxfValueKind qvDxfFileValueKind(int code) { return qvDxfValueKind(code); }

class QvDbCommonDxfFiler : public QvDbDxfFiler {
 public:
  explicit QvDbCommonDxfFiler(QvStreamBuf* stream) : stream_(stream) {}

  int filerKind() const override { return kQvFileFiler; }
  void setController(QvDbFilerController* controller) override { controller_ = controller; }
  QvDbFilerController* controller() const override { return controller_; }
  std::uint64_t tell() const override { return position(); }
  std::vector<QvCutText> takeCutTexts() override { return std::exchange(cutTexts_, {}); }
  // The beginning of name that fits (fittingUnits) when name's bytes in the code page of
  // textCodePage are longer than kQvDxfLongestValueLine.
  std::optional<QvString> nameCutToFit(const QvString& name, std::size_t spare) override;
  void replaceNames(QvDxfNameReplacements names) override { replacedNames_ = std::move(names); }
  void writeBinaryItem(int code, const std::uint8_t* data, std::uint32_t length) override;
  std::uint32_t takeSplitItemCount() override { return std::exchange(splitItems_, 0); }
  QvStreamBuf* stream() const { return stream_.get(); }
  // Bytes past the end of the read block that may be loaded (and are never used): room for a
  // 16-byte load at any place of the block.
  static constexpr std::size_t kReadBlockSlack = 16;

 protected:
  // The position of the next byte read (the stream stands at the end of a read block that is
  // not read through).
  std::uint64_t position() const { return unread() != 0 ? blockEndPosition_ - unread() : stream_->position(); }
  // Bytes of the read block not read yet, and where they start.
  std::size_t unread() const { return blockEnd_ - blockAt_; }
  const char* unreadBytes() const { return block_.get() + blockAt_; }
  // count bytes (at most unread()) taken as read.
  void skipUnread(std::size_t count) { blockAt_ += count; }
  // The next block of the stream into the read block; false at the end of the stream. A
  // stream that gives fewer bytes than its length promised (a file cut short since it was
  // opened) is asked for ever smaller blocks, so that its error comes at the first missing byte.
  bool fillBlock();
  // The stream moved back to the filer's position and the read block emptied (before a write).
  void dropBlock();
  // The next count bytes into out; code 46 (nothing read) when the stream holds fewer.
  void readBytes(void* out, std::uint32_t count);
  // The filer's position moved to an offset from the start of the stream, within the read block
  // when it lies there.
  void moveTo(std::uint64_t offset);
  // The stream's seek, from the filer's position for an offset from the current one; the read
  // block is dropped (an offset from the start or the end needs no step back, so the stream may
  // have been moved by others since the block was read).
  void seekStream(std::int64_t offset, int origin);
  // Writes count bytes at the filer's position.
  void putBytes(const void* bytes, std::uint32_t count);

  // The code page texts are read and written in: the drawing's up to version code 25, 0 for
  // UTF-8 from 26 on.
  std::uint32_t textCodePage() const;
  // The same for the filer's version given as version.
  std::uint32_t textCodePageOf(int version) const;
  // bytes as text in the code page of textCodePage (escapes "\U+" decoded there).
  QvString textOfBytes(const char* bytes, std::size_t count) const;
  // The same, byteForUnit telling whether each unit of the text is the byte at its place.
  QvString textOfBytes(const char* bytes, std::size_t count, bool& byteForUnit) const;
  // bytes as text in codePage (0 for UTF-8), as textOfBytes reads them when textCodePage is it.
  static QvString textOfBytesIn(std::uint32_t codePage, const char* bytes, std::size_t count);
  // value as bytes in that code page.
  std::string bytesOfText(const QvString& value) const;
  // How a value is written as bytes.
  using Encoder = std::function<std::string(const QvString&)>;
  // The bytes encode gives value; when they are longer than kQvDxfLongestValueLine, those of
  // value's longest prefix of whole characters that fits (fittingUnits), counted in the cut
  // texts.
  std::string fittedBytes(const QvString& value, const Encoder& encode);
  // The units of value's longest prefix of whole characters whose bytes (encode) are room at
  // most, value's own being longer: found among the prefixes of up to room + 1 units, as each
  // unit takes a byte at least.
  static int fittingUnits(const QvString& value, const Encoder& encode, std::size_t room);
  // The name writeName writes for name: its replacement (replaceNames), else name.
  const QvString& nameToWrite(const QvString& name) const;
  // The id of handle in the filer's database (a stub made when the handle is new; the null id
  // for the null handle). For the owner codes the record being read becomes the owner kept in
  // the referenced stub.
  QvDbObjectId idOfHandle(QvDbHandle handle, int code) const;
  // An id written under an owner code (neither null nor erased) is noted with the controller
  // (its typed ids): the DXF writer writes the owned objects from that list.
  void noteWrittenId(int code, QvDbObjectId id) const;

 private:
  QvStreamBufPtr stream_;
  QvDbFilerController* controller_ = nullptr;
  std::vector<QvCutText> cutTexts_;
  QvDxfNameReplacements replacedNames_;
  std::uint32_t splitItems_ = 0;
  std::unique_ptr<char[]> block_;
  std::size_t blockAt_ = 0;
  std::size_t blockEnd_ = 0;
  // The stream's position after the read block, while the block holds bytes.
  std::uint64_t blockEndPosition_ = 0;
};
