// Result buffers held one by one, linked into one chain again.
#pragma once

#include <utility>
#include <vector>

#include "kit/db/core/xdata/res_buf.h"

// The number of buffers of chain (0 for null).
inline std::size_t qvResBufChainLength(const QvResBuf* chain) {
  std::size_t count = 0;
  for (; chain != nullptr; chain = chain->next().get()) ++count;
  return count;
}

// The items linked into one chain in their order, the last ending it; null for none.
inline QvResBufPtr qvLinkResBufs(const std::vector<QvResBufPtr>& items) {
  for (std::size_t i = 0; i + 1 < items.size(); ++i) items[i]->setNext(items[i + 1].get());
  if (items.empty()) return QvResBufPtr();
  items.back()->setNext(nullptr);
  return items.front();
}

// The same, each item's reference handed to the link before it (the first's to the answer).
inline QvResBufPtr qvLinkResBufs(std::vector<QvResBufPtr>&& items) {
  if (items.empty()) return QvResBufPtr();
  items.back()->setNext(nullptr);
  for (std::size_t i = items.size() - 1; i > 0; --i) items[i - 1]->setNext(std::move(items[i]));
  return std::move(items.front());
}
