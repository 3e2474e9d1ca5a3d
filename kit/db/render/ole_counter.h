// The drawing's counter of OLE items: extended data of application "ACAD" on the database
// itself, a group 1000 "OLE COUNTER" followed by a group 1071 holding the last number given.
// New OLE2 frames take the next number; frames read from a file raise the counter to theirs.
#pragma once

#include <cstdint>

#include "kit/db/core/object/object.h"
#include "kit/db/core/xdata/res_buf.h"

class QvDbFiler;
class QvOleItemHandler;

struct QvOleCounter {
  QvResBufPtr chain;      // the whole "ACAD" chain, starting with its 1001 item
  QvResBuf* counter;      // the 1071 item of the chain
};

// The chain and its counter item, made when missing: the chain 1001 "ACAD", 1000 "OLE COUNTER",
// 1071 0 when object has no "ACAD" data; the pair appended when the chain lacks it; a 1071 0
// put after a 1000 "OLE COUNTER" that no 1071 follows.
QvOleCounter qvFindOleCounter(const QvDbObject* object);
// Counts object's counter up by one and stores it; the new value.
std::uint32_t qvNextOleCounter(QvDbObject* object);
// Stores value when the counter is below it (unsigned), else changes nothing.
void qvRaiseOleCounter(QvDbObject* object, std::uint32_t value);
// Raises the counter of filer's database to the number of handler's item (nothing without a
// database or for a handler that is no handler base).
void qvRaiseOleCounterForItem(QvDbFiler* filer, const QvOleItemHandler* handler);
