// Turning a proxy back into an object of the class it stands for, once the kit has that class.
#pragma once

#include "kit/db/core/object/object.h"
#include "kit/db/proxy/proxy_stuff.h"

class QvDbFilerController;

// When the class proxy stands for (its proxy data stuff) is built and the stored data is of a
// version the kit reads: a new object of the class takes proxy's id, reactors, extended data
// and extension dictionary, and reads its fields from the stored data: in DXF form after
// proxy's common part, in DWG form (common part, data bits, references) through the DWG proxy
// filer. The new object, open for write; null when the proxy stays (a class not built, data
// newer than 2010, or a failure, after which the proxy keeps its id). A failure is reported
// through controller when given: to its audit record ("Can't restore ... from Proxy", counted
// found), else as a warning to its host services. proxy is resident and open for write.
QvDbObjectPtr qvRestoreFromProxy(QvDbObject* proxy, const QvProxyStuff& stuff,
                                 const QvDbFilerController* controller = nullptr);
