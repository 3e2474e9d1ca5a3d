#include "kit/db/render/saved_by_version.h"

#include "kit/db/core/database/database.h"
#include "kit/db/core/ids/handle_text.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/xdata/res_buf.h"
#include "kit/db/core/xdata/xdata_codes.h"
#include "kit/db/entities/xdata_items.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/rx_class.h"

namespace {

constexpr char16_t kAcadApp[] = u"ACAD";
constexpr char16_t kMark[] = u"AcDbSavedByObjectVersion";
// No size limit beyond the format's own.
constexpr std::uint32_t kXDataSizeLimit = 16383;

QvResBufPtr item(int code) { return QvResBuf::create(code); }

}  // namespace

void qvMarkSavedByObjectVersion(QvDbObjectImpl& impl) {
  QvXDataItems items = qvXDataItemsOf(impl.xdataToResBuf(kAcadApp, false).get());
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
  const std::size_t end = items.size() > 2 && items[2]->typeCode() == kQvXDataInt16 ? 3 : 2;
  items.erase(items.begin() + 1, items.begin() + std::ptrdiff_t(end));
  impl.setXDataFromResBuf(qvXDataChainOf(items).get(), false, kXDataSizeLimit);
}

void qvTellLeftOutOfVersion(const QvDbObject& object) {
  const QvDbDatabase* database = object.database();
  QvDbHostAppServices* services = database != nullptr ? database->appServices() : nullptr;
  if (services == nullptr || object.objectId().isNull()) return;
  services->warnText(qvAuditMessage(services, eQvLeftOutOfVersionText, object.runtimeClass()->dxfRecordName(),
                                    qvHandleHexText(object.objectId().handle())));
}
