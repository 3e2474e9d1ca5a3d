#include "kit/db/core/header/dim_override_list.h"

#include <optional>
#include <vector>

#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/object.h"
#include "kit/db/core/object/object_impl.h"
#include "kit/db/core/xdata/xdata_block.h"
#include "kit/db/core/xdata/xdata_codes.h"
#include "kit/rx/error.h"
#include "kit/rx/raise.h"

namespace {

bool isControl(const QvResBuf* item, const char16_t* text) {
  return item != nullptr && item->typeCode() == kQvXDataControl && item->getString() == text;
}

QvResBufPtr item(int code) { return QvResBuf::create(code); }

QvResBufPtr textItem(int code, const QvString& text) {
  QvResBufPtr made = item(code);
  made->setString(text);
  return made;
}

QvResBufPtr codeItem(int code) {
  QvResBufPtr made = item(kQvXDataInt16);
  made->setInt16(std::int16_t(code));
  return made;
}

QvResBufPtr copyOf(const QvResBuf& value) {
  QvResBufPtr made = item(value.typeCode());
  made->assignFrom(&value);
  made->setNext(nullptr);
  return made;
}

// The pair walk: before is the item in front of the pair whose code item is current. Stops
// (returns null) at the end of the list; raises 69 at an item that breaks it.
QvResBufPtr codeItemAfter(const QvResBufPtr& current) {
  if (current.isNull() || current->next().isNull()) return QvResBufPtr();
  if (isControl(current.get(), u"}")) return QvResBufPtr();
  if (current->typeCode() != kQvXDataInt16) qvRaise(eQvBadDxfSequence);
  return current;
}

}  // namespace

QvResBufPtr qvFindDimOverrideList(const QvResBuf* chain) {
  for (QvResBufPtr at(const_cast<QvResBuf*>(chain)); !at.isNull(); at = at->next())
    if (isControl(at.get(), u"{")) return at;
  return QvResBufPtr();
}

QvResBufPtr qvFindDimOverrideInList(const QvResBuf* start, int code) {
  if (!isControl(start, u"{")) return QvResBufPtr();
  for (QvResBufPtr at = codeItemAfter(start->next()); !at.isNull(); at = codeItemAfter(at->next()->next()))
    if (at->getInt16() == code) return at->next();
  return QvResBufPtr();
}

namespace {

// Appends the pairs of the list in chain to pairs in order; raises 69 at an item that breaks
// the list, the pairs before it appended.
void appendPairs(const QvResBuf* chain, std::vector<std::pair<int, QvResBufPtr>>& pairs) {
  QvResBufPtr start = qvFindDimOverrideList(chain);
  if (start.isNull()) return;
  for (QvResBufPtr at = codeItemAfter(start->next()); !at.isNull(); at = codeItemAfter(at->next()->next()))
    pairs.emplace_back(at->getInt16(), at->next());
}

}  // namespace

std::vector<std::pair<int, QvResBufPtr>> qvDimOverridePairs(const QvResBuf* chain) {
  std::vector<std::pair<int, QvResBufPtr>> pairs;
  appendPairs(chain, pairs);
  return pairs;
}

std::vector<std::pair<int, QvResBufPtr>> qvDimOverridePairsBeforeDamage(const QvResBuf* chain) {
  std::vector<std::pair<int, QvResBufPtr>> pairs;
  try {
    appendPairs(chain, pairs);
  } catch (const QvError& error) {
    if (error.code() != eQvBadDxfSequence) throw;
  }
  return pairs;
}

namespace {

// Whether the item at at opens a list (a 1002 "{").
bool opensList(const QvXDataIterator& at) {
  return at.groupCode() == kQvXDataControl && at.getString() == u"{";
}

// One buffer of an object's chain as its items read in place give it: a 1001 buffer (no place)
// or an item at its place.
struct PlacedItem {
  std::optional<QvXDataIterator> at;
  int code = kQvXDataAppName;
  bool opening = false;      // a 1002 "{"
  bool closing = false;      // a 1002 "}"
  std::int16_t number = 0;   // a 1070's value
};

// The buffers of the object's chain of app, its items read in place and checked as the chain
// checks them; false for damaged items (items then incomplete).
bool placedItemsOf(const QvDbObject& object, const QvString& app, std::vector<PlacedItem>& items) {
  return object.impl()->visitXDataInPlace(app, [&](const QvXDataIterator* at) {
    PlacedItem& item = items.emplace_back();
    if (at == nullptr) return true;
    item.at = *at;
    item.code = at->groupCode();
    item.opening = opensList(*at);
    item.closing = item.code == kQvXDataControl && !item.opening;
    if (item.code == kQvXDataInt16) item.number = at->getInt16();
    return true;
  });
}

// Walks the pairs of the list in items as the walk over its chain does (69 where a code item
// belongs and another stands), handing visit the index of each code item (its value's follows);
// visit returns false to end the walk there.
template <class Visit>
void walkPlacedPairs(const std::vector<PlacedItem>& items, Visit&& visit) {
  std::size_t at = 0;
  while (at < items.size() && !items[at].opening) ++at;
  for (at += 1; at + 1 < items.size() && !items[at].closing; at += 2) {
    if (items[at].code != kQvXDataInt16) qvRaise(eQvBadDxfSequence);
    if (!visit(at)) return;
  }
}

// The index of the value item of code in the list of items as qvFindDimOverrideInList finds it
// in its chain; the end when none.
std::size_t placedOverride(const std::vector<PlacedItem>& items, int code) {
  std::size_t found = items.size();
  walkPlacedPairs(items, [&](std::size_t at) {
    if (items[at].number == code) found = at + 1;
    return found == items.size();
  });
  return found;
}

}  // namespace

bool qvHoldsDimOverrideList(const QvDbObject& object) {
  const QvString app(kQvDimOverrideApplication);
  object.requireReadAccess();
  // The items are read in place; damaged ones are read through their chain, which raises as
  // it always did.
  bool opening = false;
  if (object.impl()->visitXDataInPlace(app, [&](const QvXDataIterator* at) {
        opening = opening || (at != nullptr && opensList(*at));
        return true;
      }))
    return opening;
  const QvResBufPtr chain = object.xData(app);
  return !chain.isNull() && !qvFindDimOverrideList(chain.get()).isNull();
}

QvResBufPtr qvFindDimOverride(const QvDbObject& object, int code) {
  const QvString app(kQvDimOverrideApplication);
  object.requireReadAccess();
  // The list is looked through in place and only the value found is made; damaged items, or a
  // value that is a 1001 buffer, are read through the chain as before.
  std::vector<PlacedItem> items;
  if (placedItemsOf(object, app, items)) {
    const std::size_t found = placedOverride(items, code);
    if (found == items.size()) return QvResBufPtr();
    if (std::optional<QvXDataIterator> value = items[found].at) return value->currentItemAsResBuf(object.impl()->database());
  }
  QvResBufPtr chain = object.xData(app);
  if (chain.isNull()) return QvResBufPtr();
  return qvFindDimOverrideInList(qvFindDimOverrideList(chain.get()).get(), code);
}

std::vector<std::pair<int, QvResBufPtr>> qvDimOverridePairsIn(const QvDbObject& object, int first, int last) {
  const QvString app(kQvDimOverrideApplication);
  object.requireReadAccess();
  std::vector<std::pair<int, QvResBufPtr>> pairs;
  // Only the values of those codes are made; damaged items, or such a value that is an
  // application buffer, are read through the chain as before.
  std::vector<PlacedItem> items;
  bool placed = placedItemsOf(object, app, items);
  if (placed)
    walkPlacedPairs(items, [&](std::size_t at) {
      const int code = items[at].number;
      if (code < first || code > last) return true;
      std::optional<QvXDataIterator> value = items[at + 1].at;
      placed = value.has_value();
      if (placed) pairs.emplace_back(code, value->currentItemAsResBuf(object.impl()->database()));
      return placed;
    });
  if (placed) return pairs;
  pairs.clear();
  for (auto& [code, value] : qvDimOverridePairs(object.xData(app).get()))
    if (code >= first && code <= last) pairs.emplace_back(code, std::move(value));
  return pairs;
}

void qvSetDimOverride(QvDbObject& object, int code, const QvResBuf& value) {
  QvResBufPtr chain = object.xData(QvString(kQvDimOverrideApplication));
  if (chain.isNull()) {
    chain = textItem(kQvXDataAppName, QvString(kQvDimOverrideApplication));
  }
  QvResBufPtr start = qvFindDimOverrideList(chain.get());
  if (start.isNull()) {
    QvResBufPtr open = textItem(kQvXDataControl, u"{");
    QvResBufPtr frame = textItem(kQvXDataText, u"DSTYLE");
    frame->setNext(open.get());
    open->setNext(textItem(kQvXDataControl, u"}").get());
    chain->insertChain(frame.get());
    start = open;
  } else if (QvResBufPtr found = qvFindDimOverrideInList(start.get(), code); !found.isNull()) {
    QvResBufPtr after = found->next();
    found->assignFrom(&value);
    found->setNext(after.get());
    object.setXData(chain.get());
    return;
  }
  QvResBufPtr pair = codeItem(code);
  pair->setNext(copyOf(value).get());
  start->insertChain(pair.get());
  object.setXData(chain.get());
}

void qvRemoveDimOverride(QvDbObject& object, int code) {
  QvResBufPtr chain = object.xData(QvString(kQvDimOverrideApplication));
  if (chain.isNull()) return;
  QvResBufPtr before = qvFindDimOverrideList(chain.get());
  if (before.isNull()) return;
  for (QvResBufPtr at = codeItemAfter(before->next()); !at.isNull(); at = codeItemAfter(at->next()->next())) {
    if (at->getInt16() == code) {
      before->setNext(at->next()->next().get());
      object.setXData(chain.get());
      return;
    }
    before = at->next();
  }
}
