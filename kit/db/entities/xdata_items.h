// The items of an extended-data chain as a list that round-trip code can cut and extend, and
// the chain made again from such a list.
#pragma once

#include <utility>
#include <vector>

#include "kit/db/core/xdata/res_buf.h"
#include "kit/db/core/xdata/res_buf_links.h"
#include "kit/db/core/xdata/xdata_codes.h"

using QvXDataItems = std::vector<QvResBufPtr>;

// A fixed text (an application's name, a marker) as a string made once: the round-trip steps of
// every object read or saved look such texts up.
template <const char16_t* Text>
const QvString& qvFixedText() {
  static const QvString text(Text);
  return text;
}

// Copies of the chain's items, in order.
inline QvXDataItems qvXDataItemsOf(const QvResBuf* chain) {
  QvXDataItems items;
  items.reserve(qvResBufChainLength(chain));
  for (const QvResBuf* item = chain; item != nullptr; item = item->next().get()) {
    QvResBufPtr single = QvResBuf::create(item->typeCode());
    single->assignFrom(item);
    items.push_back(std::move(single));
  }
  return items;
}

// The items of a chain made for the caller alone (an object's extended data as result buffers),
// taken as they are: nobody else holds them, so none needs copying. The list has room for room
// items more, which the caller adds.
inline QvXDataItems qvTakeXDataItems(const QvResBufPtr& chain, std::size_t room = 0) {
  QvXDataItems items;
  items.reserve(qvResBufChainLength(chain.get()) + room);
  for (QvResBuf* item = chain.get(); item != nullptr; item = item->next().get()) items.emplace_back(item);
  return items;
}

// The items of one application's chain as qvTakeXDataItems takes them, or, when there is no
// chain, the application's name (its 1001 item) alone; with room for room items more.
inline QvXDataItems qvTakeAppItems(const QvResBufPtr& chain, const QvString& appName, std::size_t room = 0) {
  if (chain) return qvTakeXDataItems(chain, room);
  QvXDataItems items;
  items.reserve(1 + room);
  QvResBufPtr name = QvResBuf::create(kQvXDataAppName);
  name->setString(appName);
  items.push_back(std::move(name));
  return items;
}

// The items linked into one chain (null for none).
inline QvResBufPtr qvXDataChainOf(const QvXDataItems& items) { return qvLinkResBufs(items); }
// The same, the list's references handed to the links.
inline QvResBufPtr qvXDataChainOf(QvXDataItems&& items) { return qvLinkResBufs(std::move(items)); }

// Whether item is a 1002 item holding brace ("{" or "}").
inline bool qvXDataIsBrace(const QvResBufPtr& item, const char16_t* brace) {
  return item->typeCode() == kQvXDataControl && item->getString() == brace;
}

// The index of the "}" closing the section that the "{" at `at` opens (nested sections
// counted), or the number of items when it is never closed.
inline std::size_t qvXDataClosingBrace(const QvXDataItems& items, std::size_t at) {
  int depth = 0;
  for (std::size_t k = at; k < items.size(); ++k) {
    depth += qvXDataIsBrace(items[k], u"{") ? 1 : qvXDataIsBrace(items[k], u"}") ? -1 : 0;
    if (depth == 0) return k;
  }
  return items.size();
}
