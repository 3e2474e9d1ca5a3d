/*
 * Attaches a field to a host object and takes it off again. A field is entered under its name in
 * the ACAD_FIELD dictionary inside the host's extension dictionary, both made on first need, and
 * its id also goes into the drawing's field list. Detaching removes both entries and drops
 * ACAD_FIELD once it is empty.
 */
#include "kit/db/fields/object_fields.h"

#include "kit/db/core/database/database.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/fields/field.h"
#include "kit/db/fields/field_list.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/rx/raise.h"
#include "kit/rx/result_codes.h"

namespace {

const char16_t kFieldDictionaryName[] = u"ACAD_FIELD";

QvDbDictionaryPtr openExtensionDictionary(QvDbObject* host) {
  return QvDbDictionaryPtr(host->extensionDictionary().safeOpenObject(kQvDbForWrite));
}

// A field is made resident first; a host outside a database cannot take one (122).
QvDbObjectId attach(QvDbObject* host, const QvString& name, QvDbObject* object) {
  // Both checks come before the first change, so a refused object or host leaves the drawing as it
  // was.
  QvDbField* field = QvDbField::cast(object);
  if (field == nullptr) qvRaiseNotThatKindOfClass(object != nullptr ? object->runtimeClass() : nullptr, QvDbField::staticClass());
  QvDbDatabase* database = host->database();
  if (database == nullptr) qvRaise(eQvNoDatabase);
  // postInDatabase answers 31 for a field that has an id, so a resident one skips it.
  if (field->objectId().isNull()) field->postInDatabase(database);
  if (host->extensionDictionary().isNull()) host->createExtensionDictionary();
  QvDbDictionaryPtr extension = openExtensionDictionary(host);
  if (!extension->hasName(QvString(kFieldDictionaryName))) {
    QvDbDictionaryPtr made = QvDbDictionary::newInstance();
    made->setTreatElementsAsHard(true);
    extension->putEntry(QvString(kFieldDictionaryName), made.get());
  }
  QvDbDictionaryPtr fields(extension->lookupId(QvString(kFieldDictionaryName)).safeOpenObject(kQvDbForWrite));
  fields->putEntry(name, field);
  const QvDbObjectId id = field->objectId();
  qvListField(database, id);
  return id;
}

// A host without a field dictionary has nothing to take off.
void detach(QvDbObject* host, QvDbObjectId fieldId) {
  const QvDbObjectId dictionaryId = host->fieldDictionaryId();
  if (!dictionaryId.isNull()) {
    QvDbDictionaryPtr fields(dictionaryId.safeOpenObject(kQvDbForWrite));
    fields->removeById(fieldId);
    if (fields->entryCount() == 0) openExtensionDictionary(host)->removeByName(QvString(kFieldDictionaryName));
  }
  // Runs even for a host without a field dictionary; with no database or no list the pointer is
  // null and nothing happens.
  if (QvDbFieldListPtr list = qvOpenFieldList(host->database(), kQvDbForWrite)) list->removeField(fieldId);
}

}  // namespace

QvDbFieldOps qvObjectFieldOps() { return {&attach, &detach}; }
