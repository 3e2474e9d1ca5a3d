/*
 * Stores on an entity the dimension values in which a record differs from a style, as a bracketed
 * list in the entity's extended data. Any old list is cut out first; the new one is then spliced
 * in right after the application name, ahead of the other items kept there.
 */
#include "kit/db/dims/dim_style_data.h"

#include "kit/db/core/header/dim_override_values.h"
#include "kit/db/core/object/object.h"
#include "kit/db/core/xdata/xdata_codes.h"
#include "kit/db/symtab/dim_style_table_record.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

namespace {

const char16_t kApplication[] = u"ACAD";
const char16_t kListName[] = u"DSTYLE";

QvResBufPtr newItem(int code, const char16_t* text) {
  QvResBufPtr item = QvResBuf::create(code);
  item->setString(QvString(text));
  return item;
}

// chain without its old list: from "DSTYLE" to the first "}" after it (to the end when none
// follows) taken out.
void removeOldList(const QvResBufPtr& chain) {
  QvResBufPtr start;
  QvResBufPtr before;
  if (!qvReadResBufTyped(chain, start, before, QvString(kListName), kQvXDataText) || before.isNull()) return;
  QvResBufPtr close;
  QvResBufPtr last;
  const bool closed = qvReadResBufTyped(start, close, last, QvString(u"}"), kQvXDataControl);
  // Unlinks the list by linking past it: ACAD, DSTYLE, {, }, X becomes ACAD, X.
  before->setNext(closed ? close->next().get() : nullptr);
}

}  // namespace

bool qvReadResBufTyped(const QvResBufPtr& chain, QvResBufPtr& found, QvResBufPtr& before, const QvString& text,
                       int typeCode) {
  before = QvResBufPtr();
  for (QvResBufPtr at = chain; !at.isNull(); at = at->next()) {
    if (at->typeCode() == typeCode && at->getString() == text) {
      found = at;
      return true;
    }
    before = at;
  }
  return false;
}

void qvSetDimStyleData(QvDbObjectId styleId, QvDbObject& entity, const QvDbDimStyleTableRecord& record) {
  record.requireReadAccess();
  const QvDbObjectPtr opened = styleId.safeOpenObject(kQvDbForRead);
  const auto style = QvSmartPtr<QvDbDimStyleTableRecord>::cast(opened.get());
  if (style.isNull()) qvRaise(eQvNotThatKindOfClass);
  const QvResBufPtr chain = entity.xData(QvString(kApplication));
  if (!chain.isNull()) removeOldList(chain);

  const QvResBufPtr list = newItem(kQvXDataText, kListName);
  QvResBuf* open = list->setNext(newItem(kQvXDataControl, u"{").get());
  QvResBuf* tail = qvAppendDimDifferences(open, *record.dimStyleImpl(), *style->dimStyleImpl());
  // No difference was appended. The chain is still stored, since an old list may have been cut
  // from it; without a chain the entity is left untouched.
  if (tail == open) {
    if (!chain.isNull()) entity.setXData(chain.get());
    return;
  }
  tail = tail->setNext(newItem(kQvXDataControl, u"}").get());
  const QvResBufPtr head = chain.isNull() ? newItem(kQvXDataAppName, kApplication) : chain;
  // The order matters: the tail takes over the items after the head before the head is linked to
  // the list; reversed, the tail would link back to the list itself. ACAD, X becomes ACAD, DSTYLE,
  // {, the differences, }, X.
  tail->setNext(head->next().get());
  head->setNext(list.get());
  entity.setXData(head.get());
}
