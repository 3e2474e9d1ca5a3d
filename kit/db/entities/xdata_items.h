// The items of an extended-data chain as a list that round-trip code can cut and extend, and
// the chain made again from such a list.
#pragma once

#include <vector>

#include "kit/db/core/xdata/res_buf.h"

using QvXDataItems = std::vector<QvResBufPtr>;

// Copies of the chain's items, in order.
inline QvXDataItems qvXDataItemsOf(const QvResBuf* chain) {
  QvXDataItems items;
  for (QvResBufPtr item(const_cast<QvResBuf*>(chain)); item; item = item->next()) {
    QvResBufPtr single = QvResBuf::create(item->typeCode());
    single->assignFrom(item.get());
    items.push_back(single);
  }
  return items;
}

// The items linked into one chain (null for none).
inline QvResBufPtr qvXDataChainOf(const QvXDataItems& items) {
  for (std::size_t i = 0; i + 1 < items.size(); ++i) items[i]->setNext(items[i + 1].get());
  if (!items.empty()) items.back()->setNext(nullptr);
  return items.empty() ? QvResBufPtr() : items.front();
}
