/*
 * Turns the scale name stored with a drawing into a scale object: the name is read first, then
 * tried against the database's annotation scale collection, and each fallback runs only while
 * nothing has been found. The result travels as a plain QvRxObject pointer, so the header needs no
 * annotation scale type.
 */
#include "kit/db/annotation/current_scale.h"

#include "kit/db/annotation/annotation_scale.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/object/object_context_manager.h"
#include "kit/db/objects/dictionary_var.h"

namespace {

// The scale name the drawing's variable dictionary keeps; empty when it keeps none.
QvString storedScaleName(QvDbDatabase& database) {
  const QvDbDictionaryVarPtr variable = qvDictionaryVariable(database, u"CANNOSCALE");
  return variable ? variable->value() : QvString();
}

QvDbObjectContextPtr firstContext(const QvDbObjectContextCollection& scales) {
  const QvDbObjectContextCollectionIteratorPtr entries = scales.newIterator();
  return entries ? entries->context() : QvDbObjectContextPtr();
}

}  // namespace

QvSmartPtr<QvRxObject> qvStoredAnnotationScale(QvDbDatabase& database) {
  const QvString name = storedScaleName(database);
  const QvDbObjectContextCollection* scales =
      database.objectContextManager()->collectionByName(kQvAnnotationScalesCollection);
  if (scales == nullptr) return QvSmartPtr<QvRxObject>();
  // An empty name skips this search; a name the collection does not know falls through to "1:1" as
  // well.
  QvDbObjectContextPtr found = name.isEmpty() ? QvDbObjectContextPtr() : scales->contextByName(name);
  if (!found) found = scales->contextByName(u"1:1");
  if (!found) found = firstContext(*scales);
  // With an empty collection found is still null here, and so is the result.
  const QvDbAnnotationScalePtr scale(found.get());
  return QvSmartPtr<QvRxObject>(scale.get());
}
