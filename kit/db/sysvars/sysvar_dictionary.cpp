#include "kit/db/sysvars/sysvar_dictionary.h"

#include "kit/db/sysvars/sysvar_registration.h"
#include "kit/rx/case_mapping.h"
#include "kit/rx/raise.h"
#include "kit/rx/runtime.h"

namespace {

// The registered dictionary; the system registry owns it.
QvRxDictionary* registered = nullptr;

QvRxDictionaryPtr enterNewDictionary(const char16_t* key) {
  QvRxDictionaryPtr dictionary = qvNewLockedDictionary();
  qvSystemRegistry()->setItem(key, dictionary.get());
  return dictionary;
}

// The record under name (the dictionary holds it), null when there is none.
QvSysVarInfo* recordIn(const QvRxDictionary& dictionary, const QvString& name) {
  QvString key = name;
  key.makeUpper();
  return dynamic_cast<QvSysVarInfo*>(dictionary.itemByName(key).get());
}

// Whether upper-casing would leave the name as it is (the tables' names are written so).
bool isUpperCase(const char16_t* name) {
  for (const char16_t* unit = name; unit != nullptr && *unit != 0; ++unit) {
    if (*unit < 0x80 ? *unit >= u'a' && *unit <= u'z' : qvUpperCaseUnit(*unit) != *unit) return false;
  }
  return true;
}

}  // namespace

void qvRegisterSystemVariables() {
  QvRxDictionaryPtr variables = enterNewDictionary(kQvSysVarDictionaryKey);
  registered = variables.get();
  enterNewDictionary(kQvSetVarDictionaryKey);
  qvEnterDimensionSysVars(*variables);
  qvEnterHeaderSysVars(*variables);
  qvEnterHostSysVars(*variables);
  qvEnterComputedSysVars(*variables);
}

void qvUnregisterSystemVariables() {
  registered = nullptr;
  QvRxDictionaryPtr registry = qvSystemRegistryOrNull();
  if (!registry) return;
  registry->removeByName(kQvSysVarDictionaryKey);
  registry->removeByName(kQvSetVarDictionaryKey);
}

QvRxDictionary* qvSysVarDictionary() { return registered; }

QvSysVarInfoPtr qvSysVarRecord(const QvString& name) {
  if (registered == nullptr) return QvSysVarInfoPtr();
  return QvSysVarInfoPtr(recordIn(*registered, name));
}

QvSysVarInfo* qvSysVarRecord(QvRxDictionary& dictionary, const QvString& name) {
  QvSysVarInfo* record = recordIn(dictionary, name);
  if (record == nullptr) qvRaise(eQvInvalidInput);
  return record;
}

QvResBufPtr qvSysVarValueByName(QvDbDatabase& database, const QvString& name) {
  const QvSysVarInfoPtr record = qvSysVarRecord(name);
  if (!record || record->getter == nullptr) qvRaise(eQvInvalidInput);
  return record->getter(&database);
}

QvSysVarInfo* qvEnterSysVar(QvRxDictionary& dictionary, const char16_t* name, QvSysVarGetter getter,
                            QvSysVarSetter setter, QvSysVarConverter converter) {
  QvSysVarInfoPtr record = QvSysVarInfo::newInstance();
  record->getter = getter;
  record->setter = setter;
  record->converter = converter;
  QvString key(name);
  if (!isUpperCase(name)) key.makeUpper();
  dictionary.setItem(key, record.get());
  return record.get();
}

void qvEnterSysVars(QvRxDictionary& dictionary, std::span<const QvSysVarRow> rows) {
  for (const QvSysVarRow& row : rows) qvEnterSysVar(dictionary, row.name, row.getter, row.setter, row.converter);
}
