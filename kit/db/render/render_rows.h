// What the render objects' row lists do beyond the walker: reading DXF groups strictly in list
// order, and comparing two records value by value.
#pragma once

#include <cstring>
#include <initializer_list>

#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/rows/field_codecs.h"
#include "kit/db/core/rows/field_rows.h"

// The groups of the rows in list order, each of the code its row names; at the first other
// code 69, the group left to be read and the values read before it kept.
template <class Impl>
QvResultCode qvReadDxfRowsInOrder(const QvFieldRows<Impl>& rows, QvFieldContext<Impl>& context, QvDbDxfFiler* filer) {
  for (const QvFieldRow<Impl>& row : rows.rows()) {
    if (row.dxf == 0) continue;
    if (filer->nextGroupCode() != row.dxf) {
      filer->pushBackItem();
      return eQvBadDxfSequence;
    }
    row.set(context, qvReadFieldDxf(row.form(), filer, context.recordId()), filer);
  }
  rows.finishRead(context, filer);
  return eQvOk;
}

// Whether a and b hold equal values in every row but those of the members skipped (reals by
// plain equality, texts exactly).
template <class Impl>
bool qvRowValuesEqual(const QvFieldRows<Impl>& rows, Impl& a, Impl& b, std::initializer_list<const char*> skipped) {
  for (const QvFieldRow<Impl>& row : rows.rows()) {
    if (row.get == nullptr) continue;
    bool skip = false;
    for (const char* member : skipped) skip = skip || std::strcmp(member, row.member) == 0;
    if (skip) continue;
    const QvFieldValue left = row.get(a);
    const QvFieldValue right = row.get(b);
    if (left.integer != right.integer || left.real != right.real || !(left.text == right.text)) return false;
  }
  return true;
}
