// An xrecord's items filed through a row list, as the round-trip records that keep a value
// set in an extension dictionary file them: written into a new chain, and read back from a
// chain with the groups no row takes passed over.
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

// The items of chain read into values by rows, then the rows' after-read step.
template <class T>
void qvReadXrecordItemsByRows(const QvResBuf* chain, const QvFieldRows<T>& rows, T& values, QvDbDatabase* database) {
  const QvDbXrecordPtr scratch = QvDbXrecord::newInstance();
  qvAssignXrecordItems(scratch.get(), chain);
  QvStaticRxObject<QvDbXrecDxfFiler> in(scratch.get(), database);
  QvFieldContext<T> context{values, nullptr, false};
  rows.readDxfSubclass(context, &in, [](int) { return false; });
}
