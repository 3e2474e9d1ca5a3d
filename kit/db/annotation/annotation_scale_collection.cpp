/*
 * Presents a drawing's scale dictionary as annotation contexts, looked up by scale name and not by
 * dictionary key. An operation gets the dictionary's id from scaleListId, opens it, walks it with
 * findScale and wraps the id found in a new context through newBoundContext. The derived
 * collections supply only classes and a name, so the logic lives in the shared base. bindDatabase
 * must come before any call that reaches the dictionary.
 */
#include "kit/db/annotation/annotation_scale_collection.h"

#include "kit/db/annotation/annotation_scale.h"
#include "kit/db/annotation/scale.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/object/class_lookup.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

QV_RX_DEFINE_MEMBERS(QvDbAnnotationScaleCollection, QvDbObjectContextCollection,
                     QvDbAnnotationScaleCollection::constructInstance)
QV_RX_DEFINE_MEMBERS(QvDbAnnotationScaleViewCollection, QvDbObjectContextCollection,
                     QvDbAnnotationScaleViewCollection::constructInstance)
QV_RX_DEFINE_MEMBERS(QvDbAnnotationScaleCollectionIterator, QvDbObjectContextCollectionIterator,
                     QvDbAnnotationScaleCollectionIterator::constructInstance)
QV_RX_DEFINE_MEMBERS(QvDbAnnotationScaleViewCollectionIterator, QvDbObjectContextCollectionIterator,
                     QvDbAnnotationScaleViewCollectionIterator::constructInstance)

namespace {

QvDbDictionaryPtr openScaleList(QvDbObjectId id, QvDbOpenMode mode) {
  const QvDbObjectPtr opened = id.safeOpenObject(mode);
  return QvDbDictionaryPtr(opened.get());
}

// Calls visit(scale, id) for each scale of the list in entry order until it answers true;
// the id of that scale, or null. Entries that are no scale throw 63 when strict, else are
// passed over.
template <class Visit>
QvDbObjectId findScale(const QvDbDictionary& scales, bool strict, Visit&& visit) {
  // A linear walk, so when two scales share a name the first in entry order wins.
  for (QvDbDictionaryIteratorPtr it = scales.createIterator(kQvDictionaryItemOrder); !it->done(); it->next()) {
    const QvDbObjectPtr entry = it->getObject();
    // Strictness matters only up to the match: a foreign entry behind the scale looked for is
    // never reached and does not throw.
    QvDbScale* scale = strict ? QvDbScale::castOrThrow(entry.get()) : QvDbScale::castOrNull(entry.get());
    if (scale != nullptr && visit(*scale)) return it->objectId();
  }
  return QvDbObjectId();
}

// The predicate keeps a reference to name, so it must be used while that string lives; the callers
// here pass it straight to findScale.
auto named(const QvString& name) {
  return [&name](const QvDbScale& scale) { return scale.scaleName() == name; };
}

}  // namespace

QvString qvScaleListKey(int n) {
  QvString key;
  // The tens pick the letter and the units the digit: 7 gives "A7", 20 gives "C0" and 33 gives
  // "D3". n must not be negative.
  key.appendChar(char16_t(u'A' + n / 10)).appendChar(char16_t(u'0' + n % 10));
  return key;
}

// ---- the collections

QvRxObject* QvDbAnnotationScaleCollection::constructInstance() {
  return QvRxObjectImpl<QvDbAnnotationScaleCollection>::createObject().detach();
}
QvRxObject* QvDbAnnotationScaleViewCollection::constructInstance() {
  return QvRxObjectImpl<QvDbAnnotationScaleViewCollection>::createObject().detach();
}
// A view is derived from an annotation scale, so this collection's addContext takes both kinds,
// while the view collection takes views only.
const QvRxClass* QvDbAnnotationScaleCollection::contextClass() const { return QvDbAnnotationScale::staticClass(); }
const QvRxClass* QvDbAnnotationScaleViewCollection::contextClass() const {
  return QvDbAnnotationScaleView::staticClass();
}
const QvRxClass* QvDbAnnotationScaleCollection::iteratorClass() const {
  return QvDbAnnotationScaleCollectionIterator::staticClass();
}
const QvRxClass* QvDbAnnotationScaleViewCollection::iteratorClass() const {
  return QvDbAnnotationScaleViewCollectionIterator::staticClass();
}

QvDbObjectId QvDbScaleCollectionBase::scaleListId() const {
  // Raised when no database has been bound yet, before any lookup starts.
  if (database_ == nullptr) qvRaise(eQvNotInitializedYet);
  return database_->scaleListDictionaryId(true);
}

QvDbObjectContextPtr QvDbScaleCollectionBase::newBoundContext(QvDbObjectId id) const {
  if (contextClass() == nullptr) qvRaise(eQvNotInitializedYet);
  // adopt takes over the reference that constructInstance gave up with detach, so no extra one is
  // left behind.
  const QvRxObjectPtr made = QvRxObjectPtr::adopt(contextClass()->createInstance());
  QvDbAnnotationScalePtr context(made);
  context->bindScale(id);
  return QvDbObjectContextPtr(context.get());
}

QvString QvDbScaleCollectionBase::name() const { return QvString(collectionKey()); }

QvDbObjectContextPtr QvDbScaleCollectionBase::currentContext(const QvDbObject* requester) const {
  // A cached context is returned whoever asks; the requester matters only while nothing is cached,
  // and without one of a database the answer is null.
  if (current_ || requester == nullptr || requester->database() == nullptr) return current_;
  const QvSmartPtr<QvRxObject> scale = requester->database()->valueCANNOSCALE();
  if (scale) current_ = QvDbObjectContextPtr(scale.get());
  return current_;
}

QvResultCode QvDbScaleCollectionBase::setCurrentContext(const QvDbObjectContext* context) {
  if (context == nullptr) return eQvInvalidInput;
  const QvString wanted = context->getName();
  if (wanted.isEmpty()) return eQvInvalidInput;
  // Only the name of the given context counts, so it may be unbound or belong to another drawing.
  const QvDbObjectId id = findScale(*openScaleList(scaleListId(), kQvDbForRead), true, named(wanted));
  if (id.isNull()) return eQvKeyNotFound;
  // Looks the name up again to cache a context bound to this drawing's scale instead of keeping
  // the caller's object.
  current_ = contextByName(wanted);
  return eQvOk;
}

QvResultCode QvDbScaleCollectionBase::addContext(const QvDbObjectContext* context) {
  // The class check also makes the static_cast to QvDbAnnotationScale below valid.
  if (context == nullptr || !qvIsKindOf(context, contextClass())) return eQvInvalidInput;
  const QvString wanted = context->getName();
  if (wanted.isEmpty()) return eQvInvalidInput;
  const QvDbObjectId list = scaleListId();
  // Searched in read mode first, so a name already listed never opens the dictionary for writing.
  if (!findScale(*openScaleList(list, kQvDbForRead), true, named(wanted)).isNull()) return eQvOk;
  const QvDbDictionaryPtr scales = openScaleList(list, kQvDbForWrite);
  const auto& units = static_cast<const QvDbAnnotationScale&>(*context);
  QvDbScalePtr scale = QvDbScale::newInstance();
  // The getters answer live values for a bound context, so the new scale gets the units of the
  // scale object behind it. The context passed in is not bound to the new scale; contextByName
  // gives one that is.
  scale->setDrawingUnits(units.drawingUnits());
  scale->setPaperUnits(units.paperUnits());
  scale->setFlag70(false);
  scale->setIsUnitScale(false);
  scale->setScaleName(wanted);
  // The key counts the entries; after a removal the count can name a key in use, which must
  // keep its scale: the next free key of the same form is taken.
  int n = scales->entryCount();
  while (scales->hasName(qvScaleListKey(n))) ++n;
  // With A0 to A4 listed and A1 removed, four entries remain: n starts at 4, "A4" is in use, and
  // the new scale goes under "A5".
  scales->putEntry(qvScaleListKey(n), scale.get());
  return eQvOk;
}

QvResultCode QvDbScaleCollectionBase::removeContext(const QvString& name) {
  // Done before the lookup, so the cached context is dropped even when the list has no such name
  // and the call ends with eQvKeyNotFound.
  if (current_ && current_->getName() == name) current_ = QvDbObjectContextPtr();
  const QvDbDictionaryPtr scales = openScaleList(scaleListId(), kQvDbForWrite);
  const QvDbObjectId id = findScale(*scales, true, named(name));
  if (id.isNull()) return eQvKeyNotFound;
  scales->removeById(id);
  return eQvOk;
}

QvResultCode QvDbScaleCollectionBase::reservedContextOperation(const QvDbObjectContext*) { return eQvNotImplementedYet; }
QvResultCode QvDbScaleCollectionBase::reservedOperation() { return eQvNotImplementedYet; }

QvDbObjectContextPtr QvDbScaleCollectionBase::contextById(std::uintptr_t identifier) const {
  const QvDbObjectId id(reinterpret_cast<QvDbStub*>(identifier));
  // Only the presence of an object is tested, not its class; an id of another class gives a
  // context whose getName throws on the open.
  if (!id.hasObject()) return QvDbObjectContextPtr();
  return newBoundContext(id);
}

QvDbObjectContextPtr QvDbScaleCollectionBase::contextByName(const QvString& name) const {
  // Not strict, so foreign entries are passed over here, while hasContext throws when it meets one
  // before the name.
  const QvDbObjectId id = findScale(*openScaleList(scaleListId(), kQvDbForRead), false, named(name));
  return id.isNull() ? QvDbObjectContextPtr() : newBoundContext(id);
}

bool QvDbScaleCollectionBase::hasContext(const QvString& name) const {
  return !findScale(*openScaleList(scaleListId(), kQvDbForRead), true, named(name)).isNull();
}

QvDbObjectContextCollectionIteratorPtr QvDbScaleCollectionBase::newIterator() const {
  const QvDbDictionaryPtr scales = openScaleList(scaleListId(), kQvDbForRead);
  const QvRxObjectPtr made = QvRxObjectPtr::adopt(iteratorClass()->createInstance());
  auto* walk = static_cast<QvDbScaleCollectionIteratorBase*>(QvDbObjectContextCollectionIteratorPtr(made).get());
  // The iterator is created empty through its class and has no entries until start hands it the
  // dictionary walk.
  walk->start(scales->createIterator(kQvDictionaryItemOrder));
  return QvDbObjectContextCollectionIteratorPtr(made);
}

// ---- the iterators

QvRxObject* QvDbAnnotationScaleCollectionIterator::constructInstance() {
  return QvRxObjectImpl<QvDbAnnotationScaleCollectionIterator>::createObject().detach();
}
QvRxObject* QvDbAnnotationScaleViewCollectionIterator::constructInstance() {
  return QvRxObjectImpl<QvDbAnnotationScaleViewCollectionIterator>::createObject().detach();
}

void QvDbScaleCollectionIteratorBase::start(QvDbDictionaryIteratorPtr entries) { entries_ = std::move(entries); }

QvResultCode QvDbScaleCollectionIteratorBase::next() {
  // Stepping an iterator that was never started does nothing and still answers eQvOk, so the end
  // shows only through done().
  if (entries_) entries_->next();
  return eQvOk;
}

// An iterator without entries counts as finished, which also keeps context() from using a null
// walk.
bool QvDbScaleCollectionIteratorBase::done() const { return !entries_ || entries_->done(); }

QvDbObjectContextPtr QvDbScaleCollectionIteratorBase::context() const {
  if (done()) return QvDbObjectContextPtr();
  const QvDbObjectPtr entry = entries_->getObject();
  const QvDbScale* scale =
      throwsOnOtherClass() ? QvDbScale::castOrThrow(entry.get()) : QvDbScale::castOrNull(entry.get());
  // Null can come before the end, so a loop must test done() and not the returned pointer.
  if (scale == nullptr) return QvDbObjectContextPtr();
  QvDbAnnotationScalePtr context = QvDbAnnotationScale::newInstance();
  // Only the id is stored; the context opens the scale object itself when asked for its name or
  // units, so it stays usable after the iterator moves on.
  context->bindScale(entries_->objectId());
  return QvDbObjectContextPtr(context.get());
}
