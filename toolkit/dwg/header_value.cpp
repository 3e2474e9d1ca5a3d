#include "toolkit/dwg/detail/header_value.h"

#include <algorithm>
#include <cstring>

namespace {

template <typename T>
void storeAs(void* field, int64_t value) {
  const T narrow = static_cast<T>(value);
  std::memcpy(field, &narrow, sizeof narrow);
}

}  // namespace

void hctStoreHeaderValue(const HctHeaderItemInfo& info, void* field, const HctHeaderValue& v) {
  if (!v.present || field == nullptr) return;
  switch (info.kind) {
    case HctHeaderKind::byteValue: storeAs<uint8_t>(field, v.integer); break;
    case HctHeaderKind::int16Value:
    case HctHeaderKind::codePage: storeAs<int16_t>(field, v.integer); break;
    case HctHeaderKind::int32Value: storeAs<int32_t>(field, v.integer); break;
    case HctHeaderKind::realValue:
    case HctHeaderKind::angleValue: std::memcpy(field, &v.reals[0], sizeof(double)); break;
    case HctHeaderKind::point2d: std::memcpy(field, v.reals, 2 * sizeof(double)); break;
    case HctHeaderKind::point3d: std::memcpy(field, v.reals, 3 * sizeof(double)); break;
    case HctHeaderKind::text: {
      if (info.size == 0) break;
      auto* text = static_cast<char*>(field);
      const size_t n = std::min<size_t>(strnlen(v.text, kHctHeaderValueText), info.size - 1u);
      std::memcpy(text, v.text, n);
      text[n] = '\0';
      break;
    }
    case HctHeaderKind::date: std::memcpy(field, &v.date, sizeof v.date); break;
    case HctHeaderKind::drawingItem: break;
    default: std::memcpy(field, &v.handle, sizeof v.handle); break;  // handles and references
  }
}
