// What proxy entities and proxy objects share beyond their proxy data.
#pragma once

#include "kit/db/core/object/object.h"
#include "kit/db/proxy/proxy_stuff.h"
#include "kit/rx/rx_class.h"

// A text of the class the proxy stands for (read access required, 61); empty while the class
// is not known.
QvString qvProxyClassText(const QvDbObject& proxy, const QvProxyStuff& stuff, QvString (QvRxClass::*text)() const);

// The before-save step of every object the proxy owns through its stored references.
void qvPrepareProxyOwnedForSave(const QvProxyStuff& stuff, int fileKind, int version);
