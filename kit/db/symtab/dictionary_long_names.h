// What a dictionary keeps across a save as R13 or R14, whose dictionaries take only short
// upper-case names and know no hard ownership: the short names made for long ones, the
// long-name group of the round-trip xrecord, and the "TREAT_AS_HARD" item of the "ACAD"
// extended data.
#pragma once

#include <vector>

#include "kit/db/core/object/object.h"
#include "kit/db/core/xdata/res_buf.h"
#include "kit/rx/wide_string.h"

// An entry's name as saved and the name it had before.
struct QvDbLongNamePair {
  QvString shortName;
  QvString longName;
};
using QvDbLongNamePairs = std::vector<QvDbLongNamePair>;

// The short names for names (given in name order): a name longer than 31 characters is cut
// to 26, then upper-cased with spaces turned into "_"; a short name met before in this pass
// has its last characters overwritten by 0, 1, 2... until it is new. Only the names that
// change are listed.
QvDbLongNamePairs qvShortDictionaryNames(const std::vector<QvString>& names);

// The long-name group (102 "EXTNAMES", then 1 short name and 2 long name per pair) followed
// by rest.
QvResBufPtr qvLongNameGroup(const QvDbLongNamePairs& pairs, const QvResBufPtr& rest);
// Cuts the first long-name group out of chain (which keeps the rest, null when nothing is
// left) and answers its pairs; none when chain has no such group. The pairs end at the first
// item that is no 1; a 1 not followed by a 2 gives code 68.
QvDbLongNamePairs qvTakeLongNameGroup(QvResBufPtr& chain);

// The long-name group of pairs put before the items of object's round-trip xrecord (object
// open for write; the xrecord made when missing). No pairs: nothing.
void qvKeepRoundTripLongNames(QvDbObject* object, const QvDbLongNamePairs& pairs);
// The pairs of the first long-name group of object's round-trip xrecord, cut out of it (an
// xrecord left empty is erased, then an extension dictionary left empty); none when there is
// no such group. Code 68 as qvTakeLongNameGroup.
QvDbLongNamePairs qvTakeRoundTripLongNames(QvDbObject* object);

// Appends (1000 "TREAT_AS_HARD", 1070 hard) to the "ACAD" application's chain (made as
// (1001 "ACAD") when null) and answers true, unless an item after the first is that key
// already: then false and nothing changes.
bool qvAddTreatAsHard(QvResBufPtr& acadChain, bool hard);
// Cuts (1000 "TREAT_AS_HARD") and the 1070 after it out of the chain and sets hard from the
// 1070's value; false (nothing changed) when the chain has no such item. Code 68 when no 1070
// follows it.
bool qvTakeTreatAsHard(QvResBufPtr& acadChain, bool& hard);
