// The system variable dictionary: every variable reachable by name, one QvSysVarInfo per name
// (any case finds it), in the system registry under "QVDB_SYSVARDICT". Beside it stands
// "QVDB_SETVARDICT", left empty: a record there would format its variable's value as text.
// The database module registers both at its start and removes them at its stop; the variables
// are entered at the first look-up through qvSysVarDictionary or qvSysVarRecord, so a run that
// asks for none by name pays for none.
#pragma once

#include <span>

#include "kit/db/sysvars/sysvar_info.h"
#include "kit/rx/rx_dictionary.h"

inline constexpr const char16_t* kQvSysVarDictionaryKey = u"QVDB_SYSVARDICT";
inline constexpr const char16_t* kQvSetVarDictionaryKey = u"QVDB_SETVARDICT";

// Makes both dictionaries (replacing any registered before); the dimension, header, host,
// database-kept and computed variables are entered into the first at its first look-up.
void qvRegisterSystemVariables();
// Removes both from the registry; the records go with the last holder.
void qvUnregisterSystemVariables();

// The registered dictionary with every variable entered, null when none is registered.
QvRxDictionary* qvSysVarDictionary();
// The record of name (any case); null when there is none (or no dictionary).
QvSysVarInfoPtr qvSysVarRecord(const QvString& name);
// The record of name (any case) in dictionary; code 5 when there is none.
QvSysVarInfo* qvSysVarRecord(QvRxDictionary& dictionary, const QvString& name);
// The value of name as its getter gives it: code 5 for an unknown name, before any getter runs.
QvResBufPtr qvSysVarValueByName(QvDbDatabase& database, const QvString& name);

// A variable as the registration tables list it.
struct QvSysVarRow {
  const char16_t* name;
  QvSysVarGetter getter;
  QvSysVarSetter setter = nullptr;
  QvSysVarConverter converter = nullptr;
};
// Enters a record per row.
void qvEnterSysVars(QvRxDictionary& dictionary, std::span<const QvSysVarRow> rows);

// Enters a record under name upper-cased, replacing one of that name; answers it.
QvSysVarInfo* qvEnterSysVar(QvRxDictionary& dictionary, const char16_t* name, QvSysVarGetter getter,
                            QvSysVarSetter setter, QvSysVarConverter converter = nullptr);
