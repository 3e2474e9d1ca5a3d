// Result buffers held one by one, linked into one chain again.
#pragma once

#include <vector>

#include "kit/db/core/xdata/res_buf.h"

// The items linked into one chain in their order, the last ending it; null for none.
inline QvResBufPtr qvLinkResBufs(const std::vector<QvResBufPtr>& items) {
  for (std::size_t i = 0; i + 1 < items.size(); ++i) items[i]->setNext(items[i + 1].get());
  if (items.empty()) return QvResBufPtr();
  items.back()->setNext(nullptr);
  return items.front();
}
