// Rows every symbol table record's list shares. The record base writes the handle, the name
// and the flags; a record's rows read the name and flags back inside its own subclass (both
// DXF forms) and list all three among the groups kitdump prints. Written in a record's list
// between QV_FIELD_ROWS_BEGIN and its end:
//   QV_RECORD_HANDLE_ROW(1),
//   QV_RECORD_NAME_ROW,
//   QV_RECORD_FLAGS_ROW(5),
#pragma once

#include <cstdint>

#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/rows/field_rows.h"

template <class Impl>
bool qvReadRecordNameRow(QvFieldContext<Impl>& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  context.impl.storeName(filer->readStringValue());
  return true;
}

template <class Impl>
bool qvReadRecordFlagsRow(QvFieldContext<Impl>& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  context.impl.setFlags(std::uint8_t(filer->readInt16()));
  return true;
}

#define QV_RECORD_HANDLE_ROW(DUMP) {.member = "handle", .dxf = 5, .dxfVersions = kQvNoVersion, .dump = DUMP}
#define QV_RECORD_NAME_ROW                                                        \
  {.member = "name", .dxf = 2, .dxfVersions = kQvNoVersion, .inR12 = true,        \
   .hand = {.readDxf = qvReadRecordNameRow<QvFieldRowImpl>}}
#define QV_RECORD_FLAGS_ROW(DUMP)                                                      \
  {.member = "flags", .dxf = 70, .dxfVersions = kQvNoVersion, .inR12 = true, .dump = DUMP, \
   .hand = {.readDxf = qvReadRecordFlagsRow<QvFieldRowImpl>}}
