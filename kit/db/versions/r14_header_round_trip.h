// The header values an R13 or R14 file has no place for: a save in those versions keeps them
// as xrecords of the round-trip dictionary "ACDBHEADERROUNDTRIPXREC" (one named after each
// value, one item each; "DIMSTYLEDATA" the dimension variables that differ from their
// defaults as a "DSTYLE" list), and a load of such a file puts them back into the header and
// takes the xrecords out of the dictionary.
#pragma once

#include "kit/db/core/xdata/res_buf.h"

class QvDbDatabase;
class QvDbDictionary;

// Puts a new round-trip dictionary into the named-object dictionary (an object stored under
// its name before is erased) holding the header's values. Failures pass on.
void qvWriteR14HeaderRoundTrip(QvDbDatabase& database);

// Applies the header entries of the round-trip dictionary, in their reading order, through
// the header's setters, each entry taken out of the dictionary as it is read (and its name
// noted for the next audit of the database to say); entries of other names stay. Nothing without the dictionary; 63 when the object under its name is no
// dictionary. A refused or malformed entry ends the reading with the warning 70 to the host
// services (the entries read before stay applied); a refused dimension variable of the
// "DIMSTYLEDATA" list is warned about (311) and passed over.
void qvReadR14HeaderRoundTrip(QvDbDatabase& database);

// Takes the entry name out of dictionary (open for write): true and its items in items when
// it was an xrecord, whose xrecord is then erased; false when there was none or it is no
// xrecord. 68 when the xrecord holds no item or its first item's code is not groupCode (the
// entry stays out, the xrecord is kept).
bool qvTakeRoundTripEntry(QvDbDictionary& dictionary, const QvString& name, int groupCode, QvResBufPtr& items);
