// What the fuzz targets over one record's DWG data check once a read succeeded: the record
// written by a copy filer reads back into a new record that writes the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "kit/db/core/database/database.h"
#include "kit/db/module/fuzz/fuzz_start.h"
#include "kit/db/symtab/fuzz/handle_filer.h"
#include "kit/rx/error.h"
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

// The versions byte 0 of a record target's input picks (bits 4-6).
inline constexpr int kFuzzRecordVersions[] = {kQvDwgVersionR14, kQvDwgVersionR2000, kQvDwgVersionR2004,
                                              kQvDwgVersionR2007, kQvDwgVersionR2010, kQvDwgVersionR2010,
                                              kQvDwgVersionR2010, kQvDwgVersionR2010};

// One input of a record target over the classes newObject(pick, database) makes in database:
// byte 0 picks the class (low four bits), the version (bits 4-6) and the filer kind (bit 7:
// file, else copy); the rest is a copy filer's bytes in which every reference is an 8-byte
// handle. Only an error may stop the read; a record read whole must survive the copy round
// trip, then check(object, version) runs.
template <class NewObject, class Check>
void fuzzRecordInput(const std::uint8_t* data, std::size_t size, NewObject&& newObject, Check&& check) {
  if (size == 0 || size > 1 << 16) return;
  QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, 0);
  const int pick = data[0] & 15;
  const int version = kFuzzRecordVersions[(data[0] >> 4) & 7];
  const int kind = (data[0] & 128) != 0 ? kQvFileFiler : kQvCopyFiler;
  QvStaticRxObject<FuzzHandleFiler> filer(database.get(), kind, version);
  filer.writeBytes(data + 1, std::uint32_t(size - 1));
  filer.seek(0, kQvSeekFromStart);
  QvDbObjectPtr object = newObject(pick, *database);
  try {
    if (object->readDwgFields(&filer) != 0) return;
  } catch (const QvError&) {
    return;
  }
  fuzzRequireCopyRoundTrip(*object, *database, version, [&] { return newObject(pick, *database); });
  check(*object, version);
}

// A record target's seeds in folder: one record of each of the count classes at each of the
// first five versions, filled by fill, as class<pick>_v<version> (byte 0 as fuzzRecordInput
// reads it).
template <class NewObject, class Fill>
void fuzzWriteRecordSeeds(const std::string& folder, int count, NewObject&& newObject, Fill&& fill) {
  QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, 0);
  for (int pick = 0; pick < count; ++pick) {
    for (int v = 0; v < 5; ++v) {
      QvDbObjectPtr object = newObject(pick, *database);
      fill(*object);
      std::vector<std::uint8_t> bytes = fuzzWrittenDwg(*object, *database, kQvCopyFiler, kFuzzRecordVersions[v]);
      bytes.insert(bytes.begin(), std::uint8_t(pick | (v << 4)));
      std::ofstream(folder + "/class" + std::to_string(pick) + "_v" + std::to_string(kFuzzRecordVersions[v]),
                    std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
  }
}
