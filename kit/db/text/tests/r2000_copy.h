// A database written as an R2000 DWG into memory and read back, and the model space of the copy.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/rx/flat_mem_stream.h"
#include "kit/rx/memory_stream.h"

// Passes the database through an in-memory file and loads the bytes into a newly created database,
// so a test sees only what an R2000 file keeps; modelSpaceOf then gives access to the result's
// entities.
inline QvDbDatabasePtr r2000Copy(QvDbDatabase& database) {
  constexpr int kR2000Version = 23;
  QvSmartPtr<QvMemoryStream> stream = QvMemoryStream::newStream();
  database.writeFile(stream.get(), 0, QvDbFileVersion(kR2000Version), false);
  std::vector<std::uint8_t> bytes(stream->length());
  // Writing has moved the stream position, and getBytes reads from wherever it stands.
  stream->seek(0, kQvSeekFromStart);
  stream->getBytes(bytes.data(), std::uint32_t(bytes.size()));
  QvDbDatabasePtr copy = qvCreateDatabase(nullptr, false, 0);
  copy->readFile(QvFlatMemStream::newStream(bytes.data(), bytes.size()).get(), false);
  return copy;
}

// Opened for read, so the record serves for inspecting, not for appending.
inline QvSmartPtr<QvDbBlockTableRecord> modelSpaceOf(QvDbDatabase& database) {
  return QvSmartPtr<QvDbBlockTableRecord>::cast(
      database.databaseImpl()->modelSpaceIdCache.openObject(kQvDbForRead).get());
}
