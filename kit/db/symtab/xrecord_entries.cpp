/*
 * Lets code that holds only QvDbObject pointers find, make, read and refill xrecords. The item
 * functions go through xrecordOf, which settles the class first; the xrecord's own methods then
 * check the access and do the work.
 */
#include "kit/db/symtab/xrecord_entries.h"

#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/xrecord.h"
#include "kit/rx/raise.h"

bool qvXrecordsRegistered() { return QvDbXrecord::staticClass() != nullptr; }

void qvRequireXrecords() {
  if (!qvXrecordsRegistered()) qvRaise(eQvNotInitializedYet);
}

QvDbObjectPtr qvXrecordEntry(QvDbObject* dictionary, const QvString& name, bool create, int mergeStyle) {
  const QvDbDictionaryPtr opened(static_cast<QvRxObject*>(dictionary));
  if (const QvDbObjectId id = opened->lookupId(name); !id.isNull()) {
    const QvDbXrecordPtr found(id.safeOpenObject(kQvDbForWrite));
    // The style goes only to an entry already there: a new one keeps the initial flags 0x81, so
    // style 1, whatever mergeStyle says. A negative value leaves the found entry's style alone.
    if (mergeStyle >= 0) found->setMergeStyle(mergeStyle);
    return QvDbObjectPtr(static_cast<QvDbObject*>(found.get()));
  }
  if (!create) return nullptr;
  const QvDbXrecordPtr made = QvDbXrecord::newInstance();
  if (!made) qvRaise(eQvNotInitializedYet);
  opened->putEntry(name, made.get());
  return QvDbObjectPtr(static_cast<QvDbObject*>(made.get()));
}

namespace {

const QvDbXrecord& xrecordOf(const QvDbObject* object) {
  const auto* xrecord = qvLikelyPairCast<const QvDbXrecord, QvDbXrecordImpl>(object);
  // The error carries a null class when object itself is null.
  if (xrecord == nullptr)
    throw QvError_NotThatKindOfClass(object != nullptr ? object->runtimeClass() : nullptr, QvDbXrecord::staticClass());
  return *xrecord;
}

}  // namespace

QvDbXrecord& qvXrecordOf(QvDbObject* object) { return const_cast<QvDbXrecord&>(xrecordOf(object)); }

QvResBufPtr qvXrecordItems(const QvDbObject* xrecord) { return xrecordOf(xrecord).dataAsResBufChain(); }

void qvAssignXrecordItems(QvDbObject* xrecord, const QvResBuf* chain) {
  const_cast<QvDbXrecord&>(xrecordOf(xrecord)).assignData(chain);
}
