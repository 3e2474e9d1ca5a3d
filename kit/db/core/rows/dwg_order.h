// The DWG order of a row list: its rows by their places in the DWG order, rows sharing a place
// in list order. One routine for the lists of every record type.
#pragma once

#include <array>
#include <cstddef>

#include "kit/db/core/rows/field_codecs.h"

// The order of the count rows of an array (row i at firstRow + i * stride bytes, its place the
// int at firstPlace + i * stride bytes): the rows' addresses, then a null. With firstCodec (row
// i's DWG codec at firstCodec + i * stride bytes) a row without a DWG item (codec kNone) is left
// out, so that a walk over the order never meets a row it does not file. Each call makes one,
// kept for the program's life (never freed, so that the lists need no exit step), under a lock;
// null rows with count 0.
const void* const* qvMakeDwgOrder(const void* firstRow, const int* firstPlace, std::size_t stride, std::size_t count,
                                  const QvDwgCodec* firstCodec = nullptr);

// The same order at compile time, for a list known then by its places alone: the rows'
// indices by place, rows sharing a place in list order.
template <std::size_t N>
constexpr std::array<std::size_t, N> qvDwgOrderOfPlaces(const std::array<int, N>& places) {
  std::array<std::size_t, N> order{};
  for (std::size_t next = 0; next < N; ++next) {
    std::size_t at = next;
    for (; at > 0 && places[order[at - 1]] > places[next]; --at) order[at] = order[at - 1];
    order[at] = next;
  }
  return order;
}
