// Turning a proxy back into an object of the class it stands for, once the kit has that class.
#pragma once

#include "kit/db/core/object/object.h"
#include "kit/db/proxy/proxy_stuff.h"

// When the class proxy stands for (its proxy data stuff) is built and the stored data is in
// DXF form of a version the kit reads: a new object of the class takes proxy's common part,
// then its id, reactors, extended data and extension dictionary, and reads its own fields
// from the stored items. The new object, open for write; null when the proxy stays (a class
// not built, data newer than 2010 or in DWG form, or a failure, after which the proxy keeps
// its id). proxy is resident and open for write.
QvDbObjectPtr qvRestoreFromProxy(QvDbObject* proxy, const QvProxyStuff& stuff);
