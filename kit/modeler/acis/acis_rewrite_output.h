// The text a rewrite writes, in a buffer of its own that grows when asked for room.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "kit/modeler/acis/acis_file.h"
#include "kit/modeler/acis/acis_sat_writer.h"

namespace ACIS {

class RewriteOutput {
 public:
  explicit RewriteOutput(std::size_t room)
      : room_(room), bytes_(std::make_unique_for_overwrite<char[]>(room)), end(bytes_.get()), roomEnd_(end + room) {}

  // What is written so far.
  std::string_view text() const { return {bytes_.get(), std::size_t(end - bytes_.get())}; }
  // Room for at least count bytes from end on: the buffer doubles at least when it grows.
  void reserve(std::size_t count) {
    if (std::size_t(roomEnd_ - end) < count) grow(count);
  }

 private:
  void grow(std::size_t count) {
    const auto used = std::size_t(end - bytes_.get());
    room_ = std::max(room_ * 2, used + count);
    std::unique_ptr<char[]> larger = std::make_unique_for_overwrite<char[]>(room_);
    std::memcpy(larger.get(), bytes_.get(), used);
    bytes_ = std::move(larger);
    end = bytes_.get() + used;
    roomEnd_ = bytes_.get() + room_;
  }

  std::size_t room_;
  std::unique_ptr<char[]> bytes_;

 public:
  char* end;  // where the next byte written goes

 private:
  char* roomEnd_;
};

// A rewritten body into out as the model writes one: its header (recordCount records, saved
// at saveTime) at version, the records, the end marker.
inline void writeRewrittenBody(std::string& out, std::int32_t version, FileHeader& header, std::int32_t recordCount,
                               std::string_view records, const QvDateTime& saveTime) {
  SatStreamOut writer(out, version, header.absoluteTolerance);
  writeModelHeader(writer, header, recordCount, 1, saveTime);
  out.append(records);
  writer.writeEndMarker();
}

}  // namespace ACIS
