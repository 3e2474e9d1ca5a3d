/*
 * Both functions take an object's ACAD extended data as a list of items, edit the list and hand
 * the whole chain back.
 */
#include "kit/db/render/saved_by_version.h"

#include "kit/db/core/xdata/res_buf.h"
#include "kit/db/core/xdata/xdata_codes.h"
#include "kit/db/entities/xdata_items.h"

namespace {

constexpr char16_t kAcadApp[] = u"ACAD";
constexpr char16_t kMark[] = u"AcDbSavedByObjectVersion";
// No size limit beyond the format's own.
constexpr std::uint32_t kXDataSizeLimit = 16383;

QvResBufPtr item(int code) { return QvResBuf::create(code); }

}  // namespace

void qvMarkSavedByObjectVersion(QvDbObjectImpl& impl) {
  QvXDataItems items = qvXDataItemsOf(impl.xdataToResBuf(kAcadApp, false).get());
  // Extended data items belong to the application name before them, so an empty list needs that
  // name first.
  if (items.empty()) {
    items.push_back(item(kQvXDataAppName));
    items.back()->setString(kAcadApp);
  }
  items.push_back(item(kQvXDataText));
  items.back()->setString(kMark);
  items.push_back(item(kQvXDataInt16));
  items.back()->setInt16(0);
  impl.setXDataFromResBuf(qvXDataChainOf(items).get(), false, kXDataSizeLimit);
}

void qvUnmarkSavedByObjectVersion(QvDbObjectImpl& impl) {
  QvXDataItems items = qvXDataItemsOf(impl.xdataToResBuf(kAcadApp, false).get());
  if (items.size() < 2 || items[1]->typeCode() != kQvXDataText || !(items[1]->getString() == kMark)) return;
  // end is one past the last item to drop: 3 when a 16-bit value follows the mark, otherwise 2.
  // Item 0, the application name, stays.
  const std::size_t end = items.size() > 2 && items[2]->typeCode() == kQvXDataInt16 ? 3 : 2;
  items.erase(items.begin() + 1, items.begin() + std::ptrdiff_t(end));
  impl.setXDataFromResBuf(qvXDataChainOf(items).get(), false, kXDataSizeLimit);
}
