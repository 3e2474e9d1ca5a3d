#include "kit/db/core/rows/dwg_order.h"

#include <cstring>
#include <mutex>

namespace {

std::mutex orderLock;
// The order made last; each order's allocation starts with the one of the order made before
// it, so that every order stays reachable.
const void** lastOrder = nullptr;

// An allocation of its own for count entries, linked to the one made before.
const void** takeEntries(std::size_t count) {
  const void** made = new const void*[count + 1];
  made[0] = lastOrder;
  lastOrder = made;
  return made + 1;
}

int placeOf(const void* row, std::ptrdiff_t placeOffset) {
  int place;
  std::memcpy(&place, static_cast<const unsigned char*>(row) + placeOffset, sizeof place);
  return place;
}

// Whether the row has a DWG item: its codec, codecOffset bytes into it, is not kNone.
bool hasDwgItem(const unsigned char* row, std::ptrdiff_t codecOffset) {
  QvDwgCodec codec;
  std::memcpy(&codec, row + codecOffset, sizeof codec);
  return codec != QvDwgCodec::kNone;
}

}  // namespace

const void* const* qvMakeDwgOrder(const void* firstRow, const int* firstPlace, std::size_t stride, std::size_t count,
                                  const QvDwgCodec* firstCodec) {
  static constexpr const void* kNoRows[1] = {nullptr};
  if (count == 0) return kNoRows;
  const auto* rows = static_cast<const unsigned char*>(firstRow);
  const std::ptrdiff_t placeOffset = reinterpret_cast<const unsigned char*>(firstPlace) - rows;
  const std::ptrdiff_t codecOffset = firstCodec != nullptr ? reinterpret_cast<const unsigned char*>(firstCodec) - rows : 0;
  const std::lock_guard<std::mutex> guard(orderLock);
  const void** order = takeEntries(count + 1);
  // By insertion: each row goes after every row of a place not above its own, so that rows
  // sharing a place keep the list's order.
  std::size_t kept = 0;
  for (std::size_t next = 0; next < count; ++next) {
    const unsigned char* row = rows + next * stride;
    if (firstCodec != nullptr && !hasDwgItem(row, codecOffset)) continue;
    const int place = placeOf(row, placeOffset);
    std::size_t at = kept++;
    for (; at > 0 && placeOf(order[at - 1], placeOffset) > place; --at) order[at] = order[at - 1];
    order[at] = row;
  }
  order[kept] = nullptr;
  return order;
}
