/*
 * Stores header values as text entries of one dictionary, turns style ids into names and back, and
 * discards stored values the header refused. The two setters look the entry up for read, compare,
 * and only on a difference upgrade it or go through the opening function that can create it. The
 * caller's variableDictionary pointer is shared between calls: the first write fills it in, and
 * later calls given the same pointer reuse it. An empty pointer counts as no stored value, so the
 * setters then compare with the default.
 */
#include "kit/db/versions/dictionary_variables.h"

#include "kit/db/core/header/sysvar_errors.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/symtab/symtab_messages.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/raise.h"

namespace {

// The entry of a style dictionary (null when the drawing has none; it is not made here: a
// conversion must not add a dictionary to a drawing that had none).
QvDbDictionaryPtr styleDictionary(QvDbObjectId dictionaryId) {
  if (dictionaryId.isNull() || dictionaryId.isErased()) return QvDbDictionaryPtr();
  // The cast gives null for an object of another class, so callers treat that like a missing
  // dictionary.
  return QvDbDictionaryPtr::cast(dictionaryId.openObject(kQvDbForRead).get());
}

QvString styleNameOf(QvDbObjectId id, QvDbObjectId dictionaryId) {
  if (id.isNull()) return QvString();
  const QvDbDictionaryPtr styles = styleDictionary(dictionaryId);
  return styles ? styles->nameOf(id) : QvString();
}

QvDbObjectId styleIdOf(const QvString& name, QvDbObjectId dictionaryId) {
  if (name.isEmpty()) return QvDbObjectId();
  const QvDbDictionaryPtr styles = styleDictionary(dictionaryId);
  // A missing dictionary and an unknown name both end as the null id, so the one test below covers
  // both.
  const QvDbObjectId id = styles ? styles->lookupId(name) : QvDbObjectId();
  if (id.isNull()) qvRaise(eQvInvalidInput);
  return id;
}

// Takes holder out of the dictionary that owns it and erases it: a refused value leaves no
// entry behind that a file would list without its object.
void dropHolder(QvDbObject* holder) {
  if (holder == nullptr) return;
  // The entry is removed while the holder is still live. If the owner is not a dictionary, this
  // step is skipped and the holder is still erased.
  if (const QvDbDictionaryPtr owner = QvDbDictionaryPtr::cast(holder->ownerId().openObject(kQvDbForWrite).get()))
    owner->removeById(holder->objectId());
  holder->erase(true);
}

}  // namespace

QvDbDictionaryVarPtr qvOpenDictionaryVar(QvDbDatabase& database, QvDbDictionaryPtr& variableDictionary,
                                         const QvString& name, QvDbOpenMode mode) {
  if (!variableDictionary) {
    if (mode != kQvDbForWrite) return QvDbDictionaryVarPtr();
    QvDbDictionaryPtr named(database.namedObjectsDictionaryId().safeOpenObject(kQvDbForRead));
    // Conversion by constructor raises for an entry of another class, where a cast would give null
    // and the code below would put a new dictionary over it.
    variableDictionary = QvDbDictionaryPtr(named->openEntry(kQvVariableDictionaryName, kQvDbForWrite));
    if (!variableDictionary) {
      // The named-object dictionary was opened for read, since usually nothing is added to it; it
      // needs write access before putEntry.
      named->upgradeToWrite();
      variableDictionary = QvDbDictionary::newInstance();
      named->putEntry(kQvVariableDictionaryName, variableDictionary.get());
    }
  }
  QvDbDictionaryVarPtr variable(variableDictionary->openEntry(name, mode));
  if (variable || mode != kQvDbForWrite) return variable;
  // The caller may have passed the dictionary in open for read only, as the setters' look-up needs
  // no more.
  variableDictionary->upgradeToWrite();
  variable = QvDbDictionaryVar::newInstance();
  variableDictionary->putEntry(name, variable.get());
  return variable;
}

QvDbDictionaryVarPtr qvOpenOwnDictionaryVar(const QvDbDictionaryPtr& variables, const QvString& name,
                                            bool& heldByAnotherClass) {
  heldByAnotherClass = false;
  if (!variables) return QvDbDictionaryVarPtr();
  const QvDbObjectPtr entry = variables->openEntry(name, kQvDbForRead);
  QvDbDictionaryVarPtr variable = QvDbDictionaryVarPtr::cast(entry.get());
  // An entry that exists but fails the cast sets the flag; no entry at all leaves it false, so
  // callers can tell "occupied" from "free to create".
  heldByAnotherClass = entry && !variable;
  return variable;
}

void qvSetDictionaryVarText(QvDbDatabase& database, QvDbDictionaryPtr& variableDictionary, const QvString& name,
                            const QvString& text, const QvString& defaultText) {
  bool heldByAnotherClass = false;
  QvDbDictionaryVarPtr variable = qvOpenOwnDictionaryVar(variableDictionary, name, heldByAnotherClass);
  if (heldByAnotherClass) return;
  // The default stands in only for a missing variable. One that exists with empty text compares as
  // empty, so a text equal to the default is still written to it.
  const QvString current = variable ? variable->value() : defaultText;
  if (current == text) return;
  if (variable)
    variable->upgradeToWrite();
  else
    variable = qvOpenDictionaryVar(database, variableDictionary, name, kQvDbForWrite);
  variable->setValue(text);
}

void qvSetDictionaryVarInt(QvDbDatabase& database, QvDbDictionaryPtr& variableDictionary, const QvString& name,
                           std::int32_t value, std::int32_t defaultValue) {
  bool heldByAnotherClass = false;
  QvDbDictionaryVarPtr variable = qvOpenOwnDictionaryVar(variableDictionary, name, heldByAnotherClass);
  if (heldByAnotherClass) return;
  std::int32_t current = defaultValue;
  // With a default of 0 and no variable, setting 0 creates nothing, while setting 2 creates the
  // variable. Setting 0 again then overwrites the 2; the entry is not removed for matching the
  // default.
  if (variable) variable->valueAsInt(current);
  if (current == value) return;
  if (variable)
    variable->upgradeToWrite();
  else
    variable = qvOpenDictionaryVar(database, variableDictionary, name, kQvDbForWrite);
  variable->setValueInt(value);
}

QvString qvTableStyleNameOf(QvDbObjectId id, QvDbDatabase& database) {
  return styleNameOf(id, database.tableStyleDictionaryId());
}

QvString qvMLeaderStyleNameOf(QvDbObjectId id, QvDbDatabase& database) {
  return styleNameOf(id, database.mleaderStyleDictionaryId());
}

QvDbObjectId qvTableStyleIdOf(const QvString& name, QvDbDatabase& database) {
  return styleIdOf(name, database.tableStyleDictionaryId());
}

QvDbObjectId qvMLeaderStyleIdOf(const QvString& name, QvDbDatabase& database) {
  return styleIdOf(name, database.mleaderStyleDictionaryId());
}

void qvReportBadStoredVariable(QvDbDatabase& database, const QvString& name, QvDbObject* holder,
                               QvAuditInfo* audit) {
  QvDbHostAppServices* services = database.appServices();
  if (audit != nullptr) {
    audit->printError(qvAuditMessage(services, eQvDatabaseHeaderText),
                      qvAuditMessage(services, eQvSystemVariableText, name),
                      qvAuditMessage(services, eQvInvalidText), qvAuditMessage(services, eQvIgnoredText));
    audit->countErrorsFound(1);
    // An audit that only checks has counted the error by now and leaves the holder in place.
    if (!audit->shouldFixErrors()) return;
    dropHolder(holder);
    audit->countErrorsFixed(1);
    return;
  }
  // Without host services the warning is lost, but the holder is still dropped.
  if (services != nullptr) services->warnText(qvMakeSysvarError(name).description());
  dropHolder(holder);
}
