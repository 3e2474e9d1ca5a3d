// The header variables that older files keep outside their header, as dictionary variables
// ("AcDbDictionaryVar" texts) of the named-object dictionary's "AcDbVariableDictionary": the
// access that opens or makes them, the style names kept in place of ids, the two update
// operations that write a value only when the stored one differs, and the report of a stored
// value the header refuses.
#pragma once

#include <cstdint>

#include "kit/db/core/database/database.h"
#include "kit/db/objects/dictionary_var.h"
#include "kit/db/symtab/dictionary.h"

class QvAuditInfo;

// The variable dictionary's name in the named-object dictionary.
inline constexpr char16_t kQvVariableDictionaryName[] = u"AcDbVariableDictionary";

// The variable name of variableDictionary open in mode. With an empty variableDictionary a
// read answers null without looking; a write first opens "AcDbVariableDictionary" into it,
// making it when missing. A write makes the variable (empty text) when missing. 63 when the
// variable dictionary or the entry is of another class.
QvDbDictionaryVarPtr qvOpenDictionaryVar(QvDbDatabase& database, QvDbDictionaryPtr& variableDictionary,
                                         const QvString& name, QvDbOpenMode mode);

// The variable name of variableDictionary open for read, found with one look-up: null without
// the dictionary or the entry, and with heldByAnotherClass set when the entry is an object of
// another class (which qvOpenDictionaryVar raises 63 for).
QvDbDictionaryVarPtr qvOpenOwnDictionaryVar(const QvDbDictionaryPtr& variableDictionary, const QvString& name,
                                            bool& heldByAnotherClass);

// Stores text (value) under name unless the stored text, or defaultText when there is none,
// is already the same (compared with case); the variable and its dictionary are made only
// when a value has to be stored. An entry of another class under name is left alone.
void qvSetDictionaryVarText(QvDbDatabase& database, QvDbDictionaryPtr& variableDictionary, const QvString& name,
                            const QvString& text, const QvString& defaultText);
// The same for integers: the stored text read as an integer (empty: defaultValue).
void qvSetDictionaryVarInt(QvDbDatabase& database, QvDbDictionaryPtr& variableDictionary, const QvString& name,
                           std::int32_t value, std::int32_t defaultValue);

// The name under which "ACAD_TABLESTYLE" ("ACAD_MLEADERSTYLE") keeps id; empty for the null
// id, an id the dictionary does not keep, or a drawing without the dictionary.
QvString qvTableStyleNameOf(QvDbObjectId id, QvDbDatabase& database);
QvString qvMLeaderStyleNameOf(QvDbObjectId id, QvDbDatabase& database);
// The id the dictionary keeps under name (without case); the null id for the empty name; code
// 5 for a name it does not keep (or a drawing without the dictionary).
QvDbObjectId qvTableStyleIdOf(const QvString& name, QvDbDatabase& database);
QvDbObjectId qvMLeaderStyleIdOf(const QvString& name, QvDbDatabase& database);

// A stored value of variable name that the header refused. With an audit record: the error
// line "Database header" / System Variable "name" / "Invalid" / "Ignored", counted, and the
// holder taken out of its dictionary and erased and counted fixed when the audit fixes;
// without: the host's warning "Cannot set name to that value." and the holder taken out and
// erased. holder may be null.
void qvReportBadStoredVariable(QvDbDatabase& database, const QvString& name, QvDbObject* holder,
                               QvAuditInfo* audit);
