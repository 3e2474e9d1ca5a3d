// The classes of a drawing file's class list, for the DWG and the DXF readers alike (the DWG
// classes section, the DXF CLASSES section): each record is entered into the database's class
// map under its class number, standing for the registered class of its name when there is one.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/object/proxy_class.h"

// The module that defines the classes of an application: the name without double quotes at
// either end, up to its first "|", again without quotes ("\"RText|Express\"" gives "RText").
QvString qvModuleOfApplication(const QvString& applicationName);

// Enters the class record into the database's class map and returns the class entered: the
// class registered under the record's name, if need be after loading the module of its
// application (silently); else the record itself; entered as qvEnterFileClass enters it. A
// registered class is written back with the flags and application name of the last record of
// its name listed by name, or else of the first listed at a number. Code 5 for a null record or
// a number above the 16-bit range.
QvRxClass* qvRegisterFileClass(QvDbDatabase& database, QvProxyClass* record,
                               std::int32_t classNumber);

// Enters cls into the database's class map: a number of 0 or more puts it at class number
// classNumber (lower gaps padded); a negative number enters it by name, replacing the class of
// the newest entry of that name (which keeps its number), or appending an entry. Code 5 for a
// null class or a number above the 16-bit range.
void qvEnterFileClass(QvDbDatabase& database, QvRxClass* cls, std::int32_t classNumber);

// Once a file's class list is entered: a class that one listed by name replaced is replaced at
// every other entry holding it too (a name listed again at a number shares its first class), by
// the class its name's newest entry holds, so that each class of the map is listed once.
void qvFinishFileClasses(QvDbDatabase& database);

// The proxy flags and the application name cls is written with in database's class list: those
// of the file's class record of its name when the database was read from a file listing it,
// else the class's own.
QvDbDatabaseImpl::FileClassRecord qvFileClassRecordOf(const QvDbDatabase& database, const QvRxClass* cls);

// The database's class map as the class list of the type-number lookups: entry i has class
// number 500 + i (null for a removed entry).
std::vector<const QvRxClass*> qvDatabaseFileClasses(const QvDbDatabase& database);
// Entry index of that list alone; null for an index outside it or a removed entry.
const QvRxClass* qvDatabaseFileClass(const QvDbDatabase& database, std::int32_t index);
