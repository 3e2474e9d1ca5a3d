// The dimension-style override list of an entity that draws with a dimension style: in its
// "ACAD" extended data, 1000 "DSTYLE", 1002 "{", then pairs of a 1070 item holding a
// variable's group code (dim_vars.def) and the value item, then 1002 "}".
//
// Reading starts at the first 1002 "{" and stops at the first 1002 "}" or the end of the
// chain; a code item without a value item ends the list. Where a code item belongs, any item
// other than a 1070 item or the closing "}" raises 69 "Bad Dxf sequence". A new pair goes right
// after "{"; storing a code that has a pair replaces that pair's value in place.
#pragma once

#include <utility>
#include <vector>

#include "kit/db/core/xdata/res_buf.h"
#include "kit/rx/wide_string.h"

class QvDbObject;

// The application of the extended data holding the list, as a text of the program.
inline constinit const QvProgramText kQvDimOverrideApplication = QV_PROGRAM_TEXT("ACAD");

// The "{" item of the first list of chain; null when there is none.
QvResBufPtr qvFindDimOverrideList(const QvResBuf* chain);
// The value item of the first pair of code after the "{" item start; null when there is none.
QvResBufPtr qvFindDimOverrideInList(const QvResBuf* start, int code);
// Whether object's "ACAD" data holds a list (a "{" item): what qvFindDimOverrideList of its
// chain says, a damaged chain raising as reading it does. Requires read access.
bool qvHoldsDimOverrideList(const QvDbObject& object);
// The value item stored for code in object's "ACAD" data (a copy: changing it changes nothing);
// null when there is none. Requires read access.
QvResBufPtr qvFindDimOverride(const QvDbObject& object, int code);
// Stores value (a 1070, 1040, 1000 or 1005 item) as the override of code; the list and the
// "ACAD" data are made when missing. Requires write access.
void qvSetDimOverride(QvDbObject& object, int code, const QvResBuf& value);
// Removes the first pair of code; nothing is stored when there is none. Requires write access.
void qvRemoveDimOverride(QvDbObject& object, int code);

// The pairs of the list in chain in order (code, value item), up to the end of the list; an
// item that breaks the list raises 69.
std::vector<std::pair<int, QvResBufPtr>> qvDimOverridePairs(const QvResBuf* chain);
// The pairs of object's list (its "ACAD" data) whose codes are from first to last, in order:
// what qvDimOverridePairs of its chain gives for them, 69 included. Requires read access.
std::vector<std::pair<int, QvResBufPtr>> qvDimOverridePairsIn(const QvDbObject& object, int first, int last);
// The pairs of the list in chain in order up to the end of the list or up to an item that
// breaks it, whichever comes first: the pairs a look-up by code reaches before the damage.
std::vector<std::pair<int, QvResBufPtr>> qvDimOverridePairsBeforeDamage(const QvResBuf* chain);
