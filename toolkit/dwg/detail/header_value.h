// One header value between reading and storing: the DWG readers read it in the code of
// their layout and store it into the header field as the field's kind says.
#pragma once

#include <cstdint>

#include "toolkit/core/datetime.h"
#include "toolkit/core/handle.h"
#include "toolkit/core/header.h"

// Longest text a header value carries (the stream's largest maximum).
inline constexpr uint32_t kHctHeaderValueText = 512;

struct HctHeaderValue {
  int64_t integer = 0;
  double reals[3] = {};
  HctHandle handle{};
  HctJulianPair date{};
  char text[kHctHeaderValueText + 1] = {};
  bool present = true;  // false: nothing was read (the field keeps its value)
};

// Stores value into field (the item's field in the header) by the item's kind: integers
// cut to the field's width, reals, points, a text cut to the field's size (always
// NUL-terminated), a date pair, or a handle. Nothing for a value that is not present or a
// null field.
void hctStoreHeaderValue(const HctHeaderItemInfo& info, void* field, const HctHeaderValue& value);
