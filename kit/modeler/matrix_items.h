// A matrix item of a field-row table: 16 reals row by row, in DWG and in DXF (16 groups of
// the row's code), for the records of the modeler's surfaces and their options.
#pragma once

#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/ge/transform3d.h"
#include "kit/rx/raise.h"

template <class Impl, QvGeTransform3d Impl::*Matrix>
void qvWriteMatrixDwg(Impl& impl, QvDbDwgFiler* filer) {
  for (const auto& row : (impl.*Matrix).entry)
    for (double value : row) filer->writeDouble(value);
}
template <class Impl, QvGeTransform3d Impl::*Matrix>
void qvReadMatrixDwg(QvFieldContext<Impl>& context, QvDbDwgFiler* filer) {
  for (auto& row : (context.impl.*Matrix).entry)
    for (double& value : row) value = filer->readDouble();
}
template <class Impl, QvGeTransform3d Impl::*Matrix>
void qvWriteMatrixDxf(const QvFieldContext<Impl>& context, QvDbDxfFiler* filer, int group) {
  for (const auto& row : (context.impl.*Matrix).entry)
    for (double value : row) filer->writeDouble(group, value);
}
// The groups of the row's code, row by row, from the one just met (code). When kWhole, a
// group of another code among the sixteen is refused (69); else it ends the matrix and is
// left to the next reader, the entries not reached keeping their values.
template <class Impl, QvGeTransform3d Impl::*Matrix, bool kWhole>
bool qvReadMatrixDxf(QvFieldContext<Impl>& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  filer->pushBackItem();
  for (auto& row : (context.impl.*Matrix).entry) {
    for (double& value : row) {
      const bool ended = filer->atSubclassDataEnd();
      if (!ended && filer->nextGroupCode() == group) {
        value = filer->readDouble();
        continue;
      }
      if (kWhole) qvRaise(eQvBadDxfSequence);
      if (!ended) filer->pushBackItem();
      return true;
    }
  }
  return true;
}
