// The split stream an object record's data are read with: R13-R2000 and 2004 records, the
// 2007 form, and the 2010 form whose data part ends before the handle bits. Only the form of
// the version asked for is made, once: opening again binds the same stream anew, which reads
// as a new one (every reading binding resets the stream's whole state).
#pragma once

#include <cstdint>
#include <optional>
#include <utility>

#include "kit/db/dwg/dwg_file_split_stream.h"
#include "kit/db/dwg/dwg_r21_file_split_stream.h"

class QvDwgRecordStreams {
 public:
  // The stream of the facts' version bound to size bytes at data, which the caller holds
  // while the stream reads them (dataBits is the data part's size of a 2010 record, unused
  // before), then read given the stream as its own form's type, so that it may bind and ask
  // the stream without virtual calls; answers what read answers (the same type for every form).
  template <class Read>
  decltype(auto) openAs(const std::uint8_t* data, std::uint32_t size, const QvDwgFileFacts& facts,
                        std::uint64_t dataBits, Read&& read) {
    if (facts.version >= kQvDwgVersionR2010Early) {
      QvDwgR24FileSplitStream& in = made(framed_);
      in.QvDwgR24FileSplitStream::initForBytes(data, size, facts);
      in.setDataSizeBits(std::uint32_t(dataBits));
      return read(in);
    }
    if (facts.version >= kQvDwgVersionR2007Early) {
      QvDwgR21FileSplitStream& in = made(wide_);
      in.QvDwgR21FileSplitStream::initForBytes(data, size, facts);
      return read(in);
    }
    QvDwgFileSplitStream& in = made(plain_);
    in.QvDwgFileSplitStream::initForBytes(data, size, facts);
    return read(in);
  }
  // The same bound to bytes.
  template <class Read>
  decltype(auto) openAs(const QvArray<std::uint8_t>& bytes, const QvDwgFileFacts& facts, std::uint64_t dataBits,
                        Read&& read) {
    return openAs(bytes.isEmpty() ? nullptr : bytes.begin(), bytes.length(), facts, dataBits,
                  std::forward<Read>(read));
  }
  // The stream of the facts' version bound to bytes (openAs without a read).
  QvDwgFileSplitStream& open(const QvArray<std::uint8_t>& bytes, const QvDwgFileFacts& facts,
                             std::uint64_t dataBits) {
    return openAs(bytes, facts, dataBits, asSplitStream);
  }
  // The same for size bytes at data.
  QvDwgFileSplitStream& open(const std::uint8_t* data, std::uint32_t size, const QvDwgFileFacts& facts,
                             std::uint64_t dataBits) {
    return openAs(data, size, facts, dataBits, asSplitStream);
  }

 private:
  // The read of open: the stream itself, as the split stream every form is.
  static constexpr auto asSplitStream = [](QvDwgFileSplitStream& in) -> QvDwgFileSplitStream& { return in; };

  template <class Stream>
  static Stream& made(std::optional<Stream>& stream) {
    if (!stream) stream.emplace();
    return *stream;
  }

  std::optional<QvDwgFileSplitStream> plain_;
  std::optional<QvDwgR21FileSplitStream> wide_;
  std::optional<QvDwgR24FileSplitStream> framed_;
};
