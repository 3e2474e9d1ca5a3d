// The audit every object has: the extension dictionary must be a dictionary other than the
// named-object dictionary, and each persistent reactor must lead to an object. Findings are
// counted and printed through the audit record and, when it asks, repaired.
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/object/audit_memo.h"
#include "kit/db/core/object/class_lookup.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/object/extension_dictionary_ops.h"
#include "kit/db/core/object/held_object.h"
#include "kit/db/core/object/object.h"
#include "kit/db/core/ids/stub.h"
#include "kit/db/core/object/core_messages.h"

namespace {

// Whether the extension dictionary is wrong, and then its object text (its id's when it does
// not open); false when it is right (or none).
bool wrongExtensionDictionary(QvDbObjectId id, QvDbDatabase* database, QvString& text) {
  if (qvStubErased(id.stub())) return false;
  const QvDbObjectPtr dictionary = id.openObject(kQvDbForRead);
  if (!dictionary) {
    text = qvAuditIdText(id);
    return true;
  }
  if (qvIsKindOf(dictionary.get(), qvDictionaryClass()) &&
      (database == nullptr || database->namedObjectsDictionaryId() != id))
    return false;
  text = qvAuditObjectText(dictionary.get());
  return true;
}

}  // namespace

void QvDbObject::audit(QvAuditInfo* info) {
  if (!info->shouldFixErrors()) {
    requireReadAccess();
    impl_->audit(this, info);
    return;
  }
  requireWriteAccess(true, true);
  const int found = info->errorsFoundCount();
  impl_->audit(this, info);
  if (info->errorsFoundCount() == found) impl_->setUndoRecorded(false);
}

void QvDbObjectImpl::audit(QvDbObject* object, QvAuditInfo* info) {
  const bool fix = info->shouldFixErrors();
  int errors = 0;
  QvString text;
  if (wrongExtensionDictionary(extensionDictionary_, database_, text)) {
    ++errors;
    info->printObjectError(object, qvAuditMessage(appServices(), eQvExtDictIdText, text),
                           qvAuditMessage(appServices(), eQvInvalidText), qvAuditMessage(appServices(), eQvSetToNullText));
    if (fix) extensionDictionary_ = QvDbObjectId();
  }
  for (std::uint32_t i = 0; i < persistentReactors_.length();) {
    const QvDbObjectId id = persistentReactors_[i];
    // A reactor read in place opens; siblings share their owner as a reactor, so any other is
    // opened once an audit.
    if (qvDbReadableInPlace(id) != nullptr ||
        qvAuditHolds(QvAuditFact::OpensEvenErased, id, QvDbObjectId(),
                     [id] { return bool(id.openObject(kQvDbForRead, true)); })) {
      ++i;
      continue;
    }
    ++errors;
    info->printObjectError(object, qvAuditMessage(appServices(), eQvReactorIdText, qvAuditIdText(id)),
                           qvAuditMessage(appServices(), eQvInvalidText), qvAuditMessage(appServices(), eQvRemovedText));
    if (fix)
      persistentReactors_.removeAt(i);
    else
      ++i;
  }
  if (errors != 0) {
    info->countErrorsFound(errors);
    if (fix) info->countErrorsFixed(errors);
  }
  auditXData(object, info);
}
