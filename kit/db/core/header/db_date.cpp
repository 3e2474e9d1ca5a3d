/*
 * Files a date as two 32-bit integers, the day first; both methods must keep that order.
 */
#include "kit/db/core/header/db_date.h"

#include "kit/db/core/filers/dwg_filer.h"

void QvDbDate::readDwg(QvDbDwgFiler* filer) {
  const auto day = std::uint32_t(filer->readInt32());
  // A stored -1 becomes 4294967295 here and is then clamped to 86399999.
  auto milliseconds = std::uint32_t(filer->readInt32());
  if (milliseconds > kLastMillisecond) milliseconds = kLastMillisecond;
  setDayAndMilliseconds(day, milliseconds);
}

void QvDbDate::writeDwg(QvDbDwgFiler* filer) const {
  filer->writeInt32(std::int32_t(dayNumber()));
  filer->writeInt32(std::int32_t(milliseconds()));
}
