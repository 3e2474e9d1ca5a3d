#include "kit/rx/shared_array.h"

QvEmptyArrayStorage qvEmptyArrayStorage{{{2}, kQvArrayDefaultGrowBy, 0, 0}, {}};

std::uint64_t qvArrayGrownCapacity(std::uint64_t n, std::int32_t growBy, std::uint32_t length) {
  if (growBy > 0) {
    const std::uint64_t step = std::uint64_t(growBy);
    return step * ((n + step - 1) / step);
  }
  const std::uint64_t grown =
      length + std::uint64_t(length) * std::uint64_t(-std::int64_t(growBy)) / 100;
  return grown < n ? n : grown;
}
