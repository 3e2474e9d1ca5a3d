// What the fuzz targets over one record's DWG data check once a read succeeded: the record
// written by a copy filer reads back into a new record that writes the same bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/db/module/fuzz/fuzz_start.h"
#include "kit/db/symtab/fuzz/handle_filer.h"
#include "kit/rx/stream_buf.h"

// The bytes of object's DWG data written by a fuzz filer of kind at version.
inline std::vector<std::uint8_t> fuzzWrittenDwg(const QvDbObject& object, QvDbDatabase& database, int kind,
                                                int version) {
  QvStaticRxObject<FuzzHandleFiler> filer(&database, kind, version);
  fuzzRequire(object.writeDwgFields(&filer) == 0);
  std::vector<std::uint8_t> bytes(std::size_t(filer.tell()));
  filer.seek(0, kQvSeekFromStart);
  filer.readBytes(bytes.data(), std::uint32_t(bytes.size()));
  return bytes;
}

// object's copy read into a fresh record (made by make()) writes the same bytes again.
template <class Make>
void fuzzRequireCopyRoundTrip(const QvDbObject& object, QvDbDatabase& database, int version, Make&& make) {
  const std::vector<std::uint8_t> once = fuzzWrittenDwg(object, database, kQvCopyFiler, version);
  QvStaticRxObject<FuzzHandleFiler> copy(&database, kQvCopyFiler, version);
  copy.writeBytes(once.data(), std::uint32_t(once.size()));
  copy.seek(0, kQvSeekFromStart);
  const auto again = make();
  fuzzRequire(again->readDwgFields(&copy) == 0);
  fuzzRequire(fuzzWrittenDwg(*again, database, kQvCopyFiler, version) == once);
}
