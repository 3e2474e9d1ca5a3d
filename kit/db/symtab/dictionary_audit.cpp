// The dictionary's audit: the merge style must lie in 0..5, and entries whose object cannot
// be opened (erased ones included) are reported and, when fixing, removed.
#include <vector>

#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/database/database.h"
#include "kit/db/symtab/dictionary_impl.h"
#include "kit/db/symtab/dictionary_iterator.h"
#include "kit/rx/result_codes.h"

namespace {

constexpr int kLowestMergeStyle = 0;
constexpr int kHighestMergeStyle = 5;
constexpr int kDefaultMergeStyle = 1;

}  // namespace

void QvDbDictionaryImpl::audit(QvDbObject* object, QvAuditInfo* info) {
  QvDbObjectImpl::audit(object, info);
  const QvDbObjectPtr opened = objectId().openObject(kQvDbForRead);
  const QvDbObject* named = opened ? opened.get() : object;
  QvDbHostAppServices* services = database() != nullptr ? database()->appServices() : nullptr;
  const bool fix = info->shouldFixErrors();
  int errors = 0;
  if (mergeStyle < kLowestMergeStyle || mergeStyle > kHighestMergeStyle) {
    ++errors;
    info->printObjectError(named, qvAuditMessage(services, eQvMergeStyleText, mergeStyle),
                           qvAuditMessage(services, eQvNotInRangeText, kLowestMergeStyle, kHighestMergeStyle),
                           qvAuditMessage(services, eQvSetToText, kDefaultMergeStyle));
    if (fix) mergeStyle = kDefaultMergeStyle;
  }
  std::vector<QvDbObjectId> gone;
  for (QvDbDictionaryIteratorPtr entries = qvNewDictionaryIterator(this, 0, false); !entries->done();
       entries->next())
    if (!entries->objectId().openObject(kQvDbForRead)) gone.push_back(entries->objectId());
  for (const QvDbObjectId& id : gone) {
    const std::size_t position = findId(id);
    if (position == kNotFound) continue;
    ++errors;
    const QvDbObjectPtr erased = id.openObject(kQvDbForRead, true);
    const QvString text = erased ? qvAuditObjectText(erased.get()) : qvAuditIdText(id);
    info->printObjectError(named, qvAuditMessage(services, eQvEntryObjectText, text),
                           qvAuditMessage(services, eQvInvalidText),
                           qvAuditMessage(services, eQvRemovedText));
    if (fix) removeAt(position);
  }
  info->countErrorsFound(errors);
  if (fix) info->countErrorsFixed(errors);
}
