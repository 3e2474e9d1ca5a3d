// Objects filed as real DWG file records: written and read through the split stream of a
// version (data and handle streams apart, as in a file), ids resolved in the test's database.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "kit/db/core/filers/filer_controller.h"
#include "kit/db/core/tests/recording_dxf_filer.h"
#include "kit/db/core/tests/versioned_copy_filer.h"
#include "kit/db/dwg/dwg_file_split_stream.h"

class DatabaseControllerBase : public TestControllerBase {
 public:
  QvDbDatabase* target = nullptr;
  QvDbDatabase* database() const override { return target; }
};
using DatabaseController = QvStaticRxObject<DatabaseControllerBase>;

// The data part of a record that write fills (its handle stream appended, as a file holds it).
inline QvArray<std::uint8_t> dwgFileRecord(QvDbDatabase* database, int version,
                                           const std::function<void(QvDbDwgFiler*)>& write) {
  DatabaseController controller;
  controller.target = database;
  controller.version = version;
  QvArray<std::uint8_t> data, handles;
  QvDwgFileSplitStream out;
  out.attachBuffersFor(&data, &handles, {version, 0, kQvCodePageAnsi1252, &controller});
  out.writeObjectType(500);
  out.reserveSizeField();
  write(&out);
  out.finishBuffer();
  return data;
}

// Reads a record made by dwgFileRecord with read; answers what read answers.
inline QvResultCode readDwgFileRecord(QvDbDatabase* database, int version, const QvArray<std::uint8_t>& bytes,
                                      const std::function<QvResultCode(QvDbDwgFiler*)>& read) {
  DatabaseController controller;
  controller.target = database;
  controller.version = version;
  QvDwgFileSplitStream in;
  in.initFor(&bytes, {version, 0, kQvCodePageAnsi1252, &controller});
  in.readObjectType();
  in.beginObject();
  return read(&in);
}

// target read from what source writes to a copy filer of kind.
template <class T>
void dwgKindCopy(const T& source, T& target, int kind, int version) {
  KindedCopyFiler filer(kind, version);
  EXPECT_EQ(source.writeDwgFields(&filer), 0u);
  filer.seek(0, 0);
  EXPECT_EQ(target.readDwgFields(&filer), 0u);
}
