// Reads arbitrary bytes as the DXF groups of a symbol-table record. Byte 0 picks the record
// (bits 0-2: layer, linetype, text style, UCS, application, dimension style, view, viewport),
// the version (bits 3-5: 16 (the R12 form), 19, 21, 23, 25, 27, 29, 29), the filer kind
// (bit 6: file or copy) and whether the writer writes default values (bit 7). The rest is a
// list of groups: a 16-bit code, then a value by the code's value kind (texts and binary
// chunks a length byte and that many bytes, integers their width, reals 8 bytes, points 24
// (x also the real, for a reader taking the code as one coordinate), references one byte: the
// low byte of a handle of a default drawing, odd ones made as stubs); a group cut short is
// left out (dxf_group_input.h). Any error is a sound end of a read; a record read must write
// itself again through a recording filer, and what it wrote must read back, each failing only
// with an error.
#include <cstddef>
#include <cstdint>

#include "kit/db/module/fuzz/fuzz_start.h"
#include "kit/db/symtab/dim_style_table_record.h"
#include "kit/db/symtab/layer_table_record.h"
#include "kit/db/symtab/linetype_table_record.h"
#include "kit/db/symtab/fuzz/dxf_group_input.h"
#include "kit/db/symtab/plain_table_records.h"
#include "kit/db/symtab/text_style_table_record.h"
#include "kit/db/symtab/ucs_table_record.h"
#include "kit/db/symtab/view_table_record.h"
#include "kit/db/symtab/viewport_table_record.h"
#include "kit/rx/error.h"

namespace {

template <class Record>
QvDbObjectPtr make() {
  return QvDbObjectPtr(Record::newInstance().get());
}

constexpr QvDbObjectPtr (*kRecords[])() = {
    make<QvDbLayerTableRecord>,  make<QvDbLinetypeTableRecord>, make<QvDbTextStyleTableRecord>,
    make<QvDbUCSTableRecord>,    make<QvDbRegAppTableRecord>,   make<QvDbDimStyleTableRecord>,
    make<QvDbViewTableRecord>,   make<QvDbViewportTableRecord>,
};
constexpr int kVersions[] = {kQvDwgVersionR12, kQvDwgVersionR13, kQvDwgVersionR14, kQvDwgVersionR2000,
                             kQvDwgVersionR2004, kQvDwgVersionR2007, kQvDwgVersionR2010, kQvDwgVersionR2010};

QvDbObjectPtr newRecord(QvDbDatabase& database, int pick) {
  QvDbObjectPtr record = kRecords[pick & 7]();
  database.addObject(record.get());
  return record;
}

// Reads filer into a fresh record of pick; null when the read ends in an error.
QvDbObjectPtr readRecord(QvDbDatabase& database, int pick, QvDbDxfFiler& filer) {
  QvDbObjectPtr record = newRecord(database, pick);
  try {
    if (record->readDxf(&filer) != eQvOk) return QvDbObjectPtr();
  } catch (const QvError&) {
    return QvDbObjectPtr();
  }
  return record;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzStartDwgModule();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 1 << 16) return 0;
  QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, 0);
  const int pick = data[0] & 7;
  const int version = kVersions[(data[0] >> 3) & 7];
  FuzzDxfFiler filer;
  filer.fuzzed = database.get();
  filer.version = version;
  filer.kind = (data[0] & 0x40) != 0 ? kQvCopyFiler : kQvFileFiler;
  fuzzDxfGroups(FuzzDxfInput(data + 1, size - 1), filer.items);
  QvDbObjectPtr record = readRecord(*database, pick, filer);
  if (!record) return 0;

  MarkerDxfFiler written;
  written.version = version;
  written.kind = kQvCopyFiler;
  written.writesDefaults = (data[0] & 0x80) != 0;
  try {
    if (record->writeDxf(&written) != eQvOk) return 0;
  } catch (const QvError&) {
    return 0;
  }
  written.nextGroupCode();  // the record name, read by whoever picks the record's class
  readRecord(*database, pick, written);
  return 0;
}
