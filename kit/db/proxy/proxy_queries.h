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
