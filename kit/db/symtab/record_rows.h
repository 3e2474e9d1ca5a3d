// Rows every symbol table record's list shares: the handle, the name and the flags. The record
// base writes the name and the flags through these rows (its own list, symbol_table_record.cpp)
// in both DXF forms; a record's own list holds them too, written by no version, to read the
// name and flags back inside its own subclass and to list all three among the groups kitdump
// prints. Written in a record's list between QV_FIELD_ROWS_BEGIN and its end:
//   QV_RECORD_HANDLE_ROW(1),
//   QV_RECORD_NAME_ROW,
//   QV_RECORD_FLAGS_ROW(5),
#pragma once

#include <cstdint>

#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/filers/dxf_structure.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/symtab/symbol_table_record.h"
#include "kit/db/symtab/symtab_messages.h"
#include "kit/rx/raise.h"
#include "kit/rx/rx_class.h"

// The name a record files; code 37 for an empty one the record may not file.
template <class Impl>
void qvWriteRecordNameRow(const QvFieldContext<Impl>& context, QvDbDxfFiler* filer, int group) {
  const QvString name = context.impl.nameForFiling();
  if (name.isEmpty() && !context.impl.mayFileEmptyName()) qvRaise(eQvInvalidSymbolTableName);
  filer->writeName(group, name);
}

template <class Impl>
bool qvReadRecordNameRow(QvFieldContext<Impl>& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  context.impl.storeName(filer->readNameValue());
  return true;
}

// The flags of a record that writes them, without the DWG 64-flag (which never goes to DXF).
template <class Impl>
void qvWriteRecordFlagsRow(const QvFieldContext<Impl>& context, QvDbDxfFiler* filer, int group) {
  if (!context.impl.writesDxfFlags()) return;
  filer->writeInt16(group, std::int16_t(context.impl.flags() & ~QvDbSymbolTableRecordImpl::kDwgFlag64));
}

template <class Impl>
bool qvReadRecordFlagsRow(QvFieldContext<Impl>& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  context.impl.setFlags(std::uint8_t(filer->readInt16()));
  return true;
}

// The subclass marker of a record class that files its part under its registered class name
// ("AcDbLayerTableRecord" once the module has named the class): the text the class keeps.
inline const char16_t* qvRecordClassMarker(const QvDbObject* record, const QvDbFiler*) {
  return record->runtimeClass()->className().c_str();
}

// The record base's rows: the name and the flags (readers of a record that keeps no rows of
// its own take them from here).
const QvFieldRows<QvDbSymbolTableRecordImpl>& qvRecordFields();

#define QV_RECORD_HANDLE_ROW(DUMP) {.member = "handle", .dxf = kQvDxfHandle, .dxfVersions = kQvNoVersion, .dump = DUMP}
#define QV_RECORD_NAME_ROW                                                        \
  {.member = "name", .dxf = 2, .dxfVersions = kQvNoVersion, .inR12 = true,        \
   .hand = {.writeDxf = qvWriteRecordNameRow<QvFieldRowImpl>, .readDxf = qvReadRecordNameRow<QvFieldRowImpl>}}
#define QV_RECORD_FLAGS_ROW(DUMP)                                                      \
  {.member = "flags", .dxf = 70, .dxfVersions = kQvNoVersion, .inR12 = true, .dump = DUMP, \
   .hand = {.writeDxf = qvWriteRecordFlagsRow<QvFieldRowImpl>, .readDxf = qvReadRecordFlagsRow<QvFieldRowImpl>}}
