// The xrecords of extension dictionaries and their items, as the areas that keep data in them
// (round-trip data, layouts, plot settings) reach them, through QvDbObject pointers. Xrecords
// exist once their class is registered (the database module's start).
#pragma once

#include "kit/db/core/object/object.h"
#include "kit/db/core/xdata/res_buf.h"

class QvDbXrecord;

// Whether xrecords can be made and read: their class is registered.
bool qvXrecordsRegistered();
// Code 62 (not initialized yet) when they cannot.
void qvRequireXrecords();

// The xrecord entry name of dictionary (open for write), opened for write: with create, one is
// made when there is none; a merge style of 0 or more is given to an entry found. Null when
// there is none and create is clear; 63 when the entry is no xrecord.
QvDbObjectPtr qvXrecordEntry(QvDbObject* dictionary, const QvString& name, bool create, int mergeStyle);

// object as the xrecord it is; 63 when it is no xrecord.
QvDbXrecord& qvXrecordOf(QvDbObject* object);
// The items of xrecord (open for read) as a new chain, null when it holds none; 63 when the
// object is no xrecord.
QvResBufPtr qvXrecordItems(const QvDbObject* xrecord);
// Replaces the items of xrecord (open for write) by chain's (null empties it); 63 when the
// object is no xrecord.
void qvAssignXrecordItems(QvDbObject* xrecord, const QvResBuf* chain);
