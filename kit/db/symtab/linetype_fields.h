// The linetype record's fields as rows (linetype_fields.def), walked by its filing and
// kitdump; its elements are hand code.
#pragma once

#include "kit/db/core/rows/field_rows.h"
#include "kit/db/symtab/linetype_table_record.h"

const QvFieldRows<QvDbLinetypeTableRecordImpl>& qvLinetypeFields();

// Reads the elements' DXF groups of one linetype record as they come (each element starts at
// its dash length); finish stores the last one. In the R12 form each dash length is an element
// of its own.
class QvLinetypeDxfDashReader {
 public:
  QvLinetypeDxfDashReader(QvDbLinetypeTableRecordImpl& linetype, bool r12) : linetype_(linetype), r12_(r12) {}
  // Takes the group of code when it belongs to an element.
  bool read(QvDbDxfFiler* filer, int code);
  void finish();

 private:
  QvDbLinetypeTableRecordImpl& linetype_;
  bool r12_;
  QvLinetypeDash dash_;
  int index_ = -1;
};
