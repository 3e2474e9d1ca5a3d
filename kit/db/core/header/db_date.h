// The date-and-time value database records carry (header dates, object dates): a QvDateTime
// with its DWG form, the Julian day number then the milliseconds of that day, both 32-bit.
#pragma once

#include "kit/rx/date_time.h"

class QvDbDwgFiler;

class QvDbDate : public QvDateTime {
 public:
  // The last millisecond of a day; a read value at or past a whole day is clamped to it.
  static constexpr std::uint32_t kLastMillisecond = 86399999;

  QvDbDate() = default;
  // As QvDateTime(int): kLocalNow and kUniversalNow read the clock, any other kind is zero.
  explicit QvDbDate(int kind) : QvDateTime(kind) {}

  // The day number is taken as it is; milliseconds not below 86,400,000 as unsigned (so
  // every negative value too) become kLastMillisecond.
  void readDwg(QvDbDwgFiler* filer);
  void writeDwg(QvDbDwgFiler* filer) const;
};
