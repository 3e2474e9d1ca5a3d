// The round trip of a proxy's stored data through R13 and R14 files, whose proxy records carry
// neither the version of the data nor its form: before such a save of newer data, the class,
// the version and the form go into the proxy's "ACAD" extended data and the proxy stands under
// a wrapper class; reading the file takes them back.
#pragma once

#include "kit/db/core/object/object.h"
#include "kit/db/proxy/proxy_stuff.h"

// Before a save to a file of fileKind (0 DWG, else DXF) and version: for an R13 or R14 target
// older than the stored data, the class the proxy stands for enters the drawing's class map (as
// an object's use enters it) and proxy's "ACAD" extended data gets 1000
// "AcadProxyRoundTripData", 1071 the number the file gives that class (qvFileClassNumber), 1071
// the data version and 1070 1 for data in DXF form (else 0); no record when the file lists no
// such class (none known, or one files number themselves). stuff becomes a wrapper, and
// the wrapper class enters the class map for the save (which takes it out again). Data of 2007
// and later whose texts such a file leaves out is left unmarked: without them it no longer reads
// as its class's record. proxy is open for write.
void qvKeepProxyRoundTrip(QvDbObject& proxy, QvProxyStuff& stuff, int fileKind, int version);

// After a read: when proxy's "ACAD" extended data holds the record (its 1000 text, then a 1071
// numbering a class of the drawing's class map of the proxy's kind, entity or object, a 1071 and
// a 1070), stuff takes back that class, the data version and form and is no wrapper, and the four
// items leave the extended data. True when taken; else proxy and stuff stay as read. proxy is
// open for write.
bool qvTakeProxyRoundTrip(QvDbObject& proxy, QvProxyStuff& stuff);
