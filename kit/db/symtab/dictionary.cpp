/*
 * Puts access checks in front of QvDbDictionaryImpl, which holds the entries, the anonymous-name
 * counter, the ownership flag and the merge style. Look-ups and removals turn a name or id into a
 * position, compare it with kNotFound and use it at once. Entering an object also makes the
 * dictionary its owner and persistent reactor; through that link the object's erase reaches
 * eraseNotice, which takes the entry out by id.
 */
#include "kit/db/symtab/dictionary.h"

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/filer.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/symtab/dictionary_impl.h"
#include "kit/db/symtab/dictionary_iterator.h"
#include "kit/rx/class_registration.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"
#include "kit/rx/rx_class.h"

// Registered under its drawing class name until the class map registers it.
QV_RX_DEFINE_MEMBERS_NAMED(QvDbDictionary, "AcDbDictionary", QvDbObject, constructInstance, kQvDwgVersionR13, 0, 0,
                           u"DICTIONARY", u"AutoCAD 2000")

QvDbDictionary::QvDbDictionary(QvDbDictionaryImpl* impl) : QvDbObject(impl) {}

QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbDictionary, QvDbDictionaryImpl)

QvDbDictionaryImpl* QvDbDictionary::dictionaryImpl() const {
  // The cast holds because the constructor accepts no other kind of implementation object.
  return static_cast<QvDbDictionaryImpl*>(impl());
}

QvDbObjectId QvDbDictionary::lookupId(const QvString& name, QvResultCode* status) const {
  requireReadAccess();
  QvDbDictionaryImpl* dictionary = dictionaryImpl();
  const std::size_t position = dictionary->findName(name);
  const bool found = position != QvDbDictionaryImpl::kNotFound;
  if (status != nullptr) *status = found ? eQvOk : eQvKeyNotFound;
  return found ? dictionary->entryAt(position).id : QvDbObjectId();
}

// Read access is checked inside lookupId. An erased entry still yields an id there, and it is the
// open that then answers null.
QvDbObjectPtr QvDbDictionary::openEntry(const QvString& name, QvDbOpenMode mode) const {
  const QvDbObjectId id = lookupId(name);
  return id.isNull() ? QvDbObjectPtr() : id.openObject(mode);
}

bool QvDbDictionary::hasName(const QvString& name) const {
  requireReadAccess();
  return dictionaryImpl()->findName(name) != QvDbDictionaryImpl::kNotFound;
}

bool QvDbDictionary::hasId(QvDbObjectId id) const {
  requireReadAccess();
  return dictionaryImpl()->findId(id) != QvDbDictionaryImpl::kNotFound;
}

QvString QvDbDictionary::nameOf(QvDbObjectId id) const {
  // Item order decides between duplicates: an id entered under two names gives the name added
  // first.
  QvDbDictionaryIteratorPtr entries = createIterator(kQvDictionaryItemOrder);
  return entries->seek(id) ? entries->name() : QvString();
}

std::int32_t QvDbDictionary::entryCount() const {
  requireReadAccess();
  // The index has no holes, unlike the items: after three additions and one removal this answers
  // 2.
  return std::int32_t(dictionaryImpl()->index().size());
}

void QvDbDictionary::forEachEntryThrough(void (*visit)(const void* context, const QvString& name, QvDbObjectId id),
                                         const void* context) const {
  requireReadAccess();
  const QvDbDictionaryImpl& dictionary = *dictionaryImpl();
  for (std::size_t position = 0; position < dictionary.index().size(); ++position) {
    // A reference into the dictionary's own storage, so visit must not add or remove entries
    // during the walk.
    const QvDbDictItem& entry = dictionary.entryAt(position);
    visit(context, entry.name, entry.id);
  }
}

QvDbDictionaryIteratorPtr QvDbDictionary::createIterator(int kind) const {
  requireReadAccess();
  return qvNewDictionaryIterator(dictionaryImpl(), kind, true);
}

bool QvDbDictionary::isTreatElementsAsHard() const {
  requireReadAccess();
  return dictionaryImpl()->hardOwnership;
}

int QvDbDictionary::mergeStyle() const { return dictionaryImpl()->mergeStyle; }

QvDbObjectId QvDbDictionary::putEntry(const QvString& name, QvDbObject* object) {
  requireWriteAccess();
  if (object == nullptr) qvRaise(eQvInvalidInput);
  const QvDbObjectId self = objectId();
  QvDbObjectId id = object->impl()->objectId();
  // A null id means the object is in no database yet; it must get one before an entry can refer to
  // it.
  if (id.isNull()) {
    QvDbDatabase* owner = database();
    if (owner == nullptr) qvRaise(eQvNoDatabase);
    id = owner->addObject(object, self);
  } else {
    object->setOwnerId(self);
  }
  QvDbDictionaryImpl* dictionary = dictionaryImpl();
  QvString key = dictionary->anonymousName(name);
  // An empty name comes back empty from anonymousName, so "*" is passed to draw a generated name.
  if (key.isEmpty()) key = dictionary->anonymousName(u"*");
  const std::size_t position = dictionary->findName(key);
  // Entering an object again under the name it already has matches neither branch, so its entry
  // stays as it is.
  if (position == QvDbDictionaryImpl::kNotFound) {
    dictionary->insertEntry(key, id);
  } else if (dictionary->entryAt(position).id != id) {
    // The entry holds the new id before the old object is erased, so that the erase notice
    // finds nothing to remove.
    const QvDbObjectId old = std::exchange(dictionary->entryAt(position).id, id);
    // An old object that does not open, such as one already erased, is simply no longer referred
    // to.
    if (QvDbObjectPtr replaced = old.openObject(kQvDbForWrite)) replaced->erase();
  }
  // Without this the dictionary would not hear of the object's erase and would keep its entry.
  object->addPersistentReactor(self);
  return id;
}

QvDbObjectId QvDbDictionary::removeByName(const QvString& name) {
  requireWriteAccess();
  QvDbDictionaryImpl* dictionary = dictionaryImpl();
  const std::size_t position = dictionary->findName(name);
  return position == QvDbDictionaryImpl::kNotFound ? QvDbObjectId()
                                                    : dictionary->removeAt(position);
}

void QvDbDictionary::removeById(QvDbObjectId id) {
  requireWriteAccess();
  QvDbDictionaryImpl* dictionary = dictionaryImpl();
  const std::size_t position = dictionary->findId(id);
  // Takes out one entry per call; an id held under two names keeps the other.
  if (position != QvDbDictionaryImpl::kNotFound) dictionary->removeAt(position);
}

bool QvDbDictionary::renameEntry(const QvString& oldName, const QvString& newName) {
  requireWriteAccess();
  // Refused before anonymousName is called, so no number is used up; putEntry would generate a
  // name here.
  if (newName.isEmpty()) return false;
  QvDbDictionaryImpl* dictionary = dictionaryImpl();
  return dictionary->renameEntry(oldName, dictionary->anonymousName(newName));
}

// Applies to the dictionary as a whole: the filers read the flag when they write the entries'
// references, and a wblock clone carries the entries only when it is set.
void QvDbDictionary::setTreatElementsAsHard(bool hard) {
  requireWriteAccess();
  dictionaryImpl()->hardOwnership = hard;
}

// Any value is stored as given; a 7, say, stays until an audit that fixes errors sets it to 1.
void QvDbDictionary::setMergeStyle(int style) { dictionaryImpl()->mergeStyle = style; }

void QvDbDictionary::eraseNotice(const QvDbObject* object, bool erasing) {
  // An unerase is ignored too, so it does not enter the object again from here.
  if (!erasing || object == nullptr || object->isUndoing()) return;
  requireNotifyAccess();
  // Removed as any entry is, recorded for undo: undoing the erase brings the entry back.
  removeById(object->impl()->objectId());
}

void QvDbDictionary::auxiliaryNotice(const QvDbObject*) { requireNotifyAccess(); }
