// The lower bound of a name index by three-way comparing, as the dictionary and the symbol
// table search their indexes.
#pragma once

#include <cstddef>

// The first of count index positions whose entry does not order before the name looked for;
// orderAt(position) gives that entry's three-way order against the name (below 0: before it).
// The positions are asked as std::lower_bound asks them, halving the range, and the last one
// not ordering before the name is the one found: holds (the entry there has the name, order 0)
// then needs no comparing again. count, with holds false, when every entry orders before it.
template <class OrderAt>
std::size_t qvNameIndexLowerBound(std::size_t count, OrderAt orderAt, bool& holds) {
  std::size_t first = 0;
  holds = false;
  while (count != 0) {
    const std::size_t step = count / 2;
    const int order = orderAt(first + step);
    if (order < 0) {
      first += step + 1;
      count -= step + 1;
    } else {
      holds = order == 0;
      count = step;
    }
  }
  return first;
}
