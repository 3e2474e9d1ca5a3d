// The split stream an object record's data are read with: R13-R2000 and 2004 records, the
// 2007 form, and the 2010 form whose data part ends before the handle bits. Only the form of
// the version asked for is made, once: opening again binds the same stream anew, which reads
// as a new one (every reading binding resets the stream's whole state).
#pragma once

#include <cstdint>
#include <optional>

#include "kit/db/dwg/dwg_file_split_stream.h"
#include "kit/db/dwg/dwg_r21_file_split_stream.h"

class QvDwgRecordStreams {
 public:
  // The stream of the facts' version bound to bytes; dataBits is the data part's size of a
  // 2010 record (unused before).
  QvDwgFileSplitStream& open(const QvArray<std::uint8_t>& bytes, const QvDwgFileFacts& facts,
                             std::uint64_t dataBits) {
    return open(bytes.isEmpty() ? nullptr : bytes.begin(), bytes.length(), facts, dataBits);
  }
  // The same for size bytes at data, which the caller holds while the stream reads them.
  QvDwgFileSplitStream& open(const std::uint8_t* data, std::uint32_t size, const QvDwgFileFacts& facts,
                             std::uint64_t dataBits) {
    if (facts.version >= kQvDwgVersionR2010Early) {
      QvDwgR24FileSplitStream& in = made(framed_);
      in.initForBytes(data, size, facts);
      in.setDataSizeBits(std::uint32_t(dataBits));
      return in;
    }
    QvDwgFileSplitStream& in =
        facts.version >= kQvDwgVersionR2007Early ? static_cast<QvDwgFileSplitStream&>(made(wide_)) : made(plain_);
    in.initForBytes(data, size, facts);
    return in;
  }

 private:
  template <class Stream>
  static Stream& made(std::optional<Stream>& stream) {
    if (!stream) stream.emplace();
    return *stream;
  }

  std::optional<QvDwgFileSplitStream> plain_;
  std::optional<QvDwgR21FileSplitStream> wide_;
  std::optional<QvDwgR24FileSplitStream> framed_;
};
