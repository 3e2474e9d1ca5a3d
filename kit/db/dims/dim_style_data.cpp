#include "kit/db/dims/dim_style_data.h"

#include "kit/db/core/header/dim_override_values.h"
#include "kit/db/core/object/object.h"
#include "kit/db/symtab/dim_style_table_record.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

namespace {

constexpr int kAppItem = 1001;
constexpr int kTextItem = 1000;
constexpr int kBraceItem = 1002;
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
  if (!qvReadResBufTyped(chain, start, before, QvString(kListName), kTextItem) || before.isNull()) return;
  QvResBufPtr close;
  QvResBufPtr last;
  const bool closed = qvReadResBufTyped(start, close, last, QvString(u"}"), kBraceItem);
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

  const QvResBufPtr list = newItem(kTextItem, kListName);
  QvResBuf* open = list->setNext(newItem(kBraceItem, u"{").get());
  QvResBuf* tail = qvAppendDimDifferences(open, *record.dimStyleImpl(), *style->dimStyleImpl());
  if (tail == open) {
    if (!chain.isNull()) entity.setXData(chain.get());
    return;
  }
  tail = tail->setNext(newItem(kBraceItem, u"}").get());
  const QvResBufPtr head = chain.isNull() ? newItem(kAppItem, kApplication) : chain;
  tail->setNext(head->next().get());
  head->setNext(list.get());
  entity.setXData(head.get());
}
