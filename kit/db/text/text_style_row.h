// The text style as a row's hand code for the text entities: its name written (left out for the
// database's first style), and read back by name.
#pragma once

#include "kit/db/core/rows/field_rows.h"
#include "kit/db/text/text.h"
#include "kit/db/text/text_entity_support.h"

template <class Impl>
void qvWriteTextStyleRow(const QvFieldContext<Impl>& context, QvDbDxfFiler* filer, int group) {
  qvWriteDxfTextStyleName(context.impl, context.impl.resolvedTextStyleId(), filer, group);
}
template <class Impl>
bool qvReadTextStyleRow(QvFieldContext<Impl>& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  context.impl.textStyleId = qvReadDxfTextStyle(context.record, filer, context.impl.textStyleId);
  return true;
}
