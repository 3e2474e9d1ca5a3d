// What proxy entities and proxy objects share beyond their proxy data.
#pragma once

#include "kit/db/core/object/object.h"
#include "kit/db/proxy/proxy_stuff.h"
#include "kit/rx/rx_class.h"

// A text of the class the proxy stands for (read access required, 61); empty while the class
// is not known.
QvString qvProxyClassText(const QvDbObject& proxy, const QvProxyStuff& stuff, QvString (QvRxClass::*text)() const);

// The class of the drawing's class map under number (500 + its index); null when there is none
// or no database.
QvRxClass* qvDrawingClassNumbered(const QvDbDatabase* database, std::int32_t number);
// The number a file of fileKind (0 DWG, else DXF) and version gives cls: 500 + its place among
// the classes a DWG file's classes section lists (QvDbDwgClassMap::fileClassesForWrite), or
// among the entries of the drawing's class map, which a DXF file's CLASSES section holds all in
// order; 0 when that list lacks it.
std::int32_t qvFileClassNumber(const QvDbDatabase& database, const QvRxClass* cls, int fileKind, int version);

// After a file read the proxy (the database holding the reader as its file controller): it
// takes back the class, data version and form an R13 or R14 file kept in its round-trip
// record, then turns back into an object of its class when the kit builds that class; a
// failure goes to the reader's audit record or host services. Nothing outside a read or
// during a save.
void qvRestoreProxyAfterRead(QvDbObject* proxy, QvProxyStuff& stuff);

// The before-save step of every object the proxy owns through its stored references.
void qvPrepareProxyOwnedForSave(const QvProxyStuff& stuff, int fileKind, int version);
// Whether a file of version leaves out the texts of the stored data: those of data in the
// class's own form kept apart, in an R13 or R14 file.
bool qvProxyLeavesTextsOut(const QvProxyStuff& stuff, int version);
// Before a save as R13 or R14: data in the class's own form whose texts lie apart (in the
// string stream of a 2007 and later record) goes out without them, as files of those versions
// have no place for them (those from R2000 to 2004 carry them appended to the data); the host
// services of the proxy's database are told, naming the class the proxy stands for and its
// handle.
void qvTellProxyTextsLeftOut(const QvDbObject& proxy, const QvProxyStuff& stuff, int version);
