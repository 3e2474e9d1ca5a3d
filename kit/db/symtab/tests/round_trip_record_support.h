// Round-trip records as the tests of the classes that keep one look at them: the record an
// object keeps, its items as their result buffers write them, and little-endian values put
// into items by hand.
#pragma once

#include <cstdint>

#include "kit/db/symtab/round_trip_xrecord.h"
#include "kit/db/symtab/xrecord.h"

// The round-trip record object keeps.
inline QvDbXrecordImpl* roundTripRecordOf(QvDbObject* object) {
  return static_cast<QvDbXrecord*>(QvRoundTripItems(object).record().get())->xrecordImpl();
}

// The items bytes become in form once read as result buffers and written back from them.
inline QvXrecordBytes itemsAsResultBuffersWriteThem(const QvXrecordBytes& bytes, QvXrecordForm form) {
  const QvDbXrecordPtr stored = QvDbXrecord::newInstance();
  stored->xrecordImpl()->form = form;
  stored->xrecordImpl()->changeItems() = bytes;
  const QvDbXrecordPtr rewritten = QvDbXrecord::newInstance();
  rewritten->xrecordImpl()->form = form;
  rewritten->assignData(stored->dataAsResBufChain().get());
  return rewritten->xrecordImpl()->items();
}

// Appends value's width low bytes, lowest first.
inline void putLittleEndian(QvXrecordBytes& bytes, std::uint64_t value, int width) {
  for (int i = 0; i < width; ++i) bytes.push_back(std::uint8_t(value >> (8 * i)));
}
