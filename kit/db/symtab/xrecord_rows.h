// An xrecord's items filed through a row list, as the round-trip records that keep a value
// set in an extension dictionary file them: written into a new chain, and read back from an
// xrecord with the groups no row takes passed over.
#pragma once

#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/xdata/res_buf.h"
#include "kit/db/symtab/xrec_dxf_filer.h"
#include "kit/db/symtab/xrecord.h"
#include "kit/db/symtab/xrecord_entries.h"

// The items the rows write for values, null when they write none.
template <class T>
QvResBufPtr qvXrecordItemsOfRows(const QvFieldRows<T>& rows, T& values, QvDbDatabase* database) {
  const QvDbXrecordPtr scratch = QvDbXrecord::newInstance();
  QvStaticRxObject<QvDbXrecDxfFiler> out(scratch.get(), database);
  rows.writeDxf(QvFieldContext<T>{values, nullptr, false}, &out);
  return qvXrecordItems(scratch.get());
}

// The items of xrecord (open for read; 63 when it is no xrecord) read into values by rows where
// the xrecord keeps them, then the rows' after-read step; false, with nothing read, when it
// holds no items.
template <class T>
bool qvReadXrecordByRows(QvDbObject* xrecord, const QvFieldRows<T>& rows, T& values, QvDbDatabase* database) {
  QvDbXrecord& record = qvXrecordOf(xrecord);
  if (record.readCursor().atEnd()) return false;
  QvStaticRxObject<QvDbXrecDxfFiler> in(&record, database);
  QvFieldContext<T> context{values, nullptr, false};
  rows.readDxfSubclass(context, &in, [](int) { return false; });
  return true;
}
