// What proxy entities and proxy objects share beyond their proxy data.
#pragma once

#include "kit/db/core/object/object.h"
#include "kit/db/proxy/proxy_stuff.h"
#include "kit/rx/rx_class.h"

// A text of the class the proxy stands for (read access required, 61); empty while the class
// is not known.
QvString qvProxyClassText(const QvDbObject& proxy, const QvProxyStuff& stuff, QvString (QvRxClass::*text)() const);

// After a file read the proxy (the database holding the reader as its file controller): it
// turns back into an object of its class when the kit builds that class; a failure goes to the
// reader's audit record or host services. Nothing outside a read or during a save.
void qvRestoreProxyAfterRead(QvDbObject* proxy, const QvProxyStuff& stuff);

// The before-save step of every object the proxy owns through its stored references.
void qvPrepareProxyOwnedForSave(const QvProxyStuff& stuff, int fileKind, int version);
// Before a save as R13 or R14: data in the class's own form whose texts lie apart (in the
// string stream of a 2007 and later record) goes out without them, as files of those versions
// have no place for them (those from R2000 to 2004 carry them appended to the data); the host
// services of the proxy's database are told, naming the class the proxy stands for and its
// handle.
void qvTellProxyTextsLeftOut(const QvDbObject& proxy, const QvProxyStuff& stuff, int version);
