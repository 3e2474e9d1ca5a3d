// The layout's DWG and DXF records: the page-setup part, then the layout's own fields.
#include "kit/db/blocks/layout.h"

#include <algorithm>

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/error.h"

namespace {

const char16_t kLayoutMarker[] = u"AcDbLayout";
const char16_t kPlotSettingsMarker[] = u"AcDbPlotSettings";
constexpr int kFrom2004 = 24;
constexpr int kR2004 = 25;

void writeIds(QvDbDwgFiler* filer, const std::vector<QvDbObjectId>& ids) {
  filer->writeInt32(std::int32_t(ids.size()));
  for (QvDbObjectId id : ids) filer->writeSoftPointer(id);
}

// Reads a list: ids erased (or null) are dropped, except by the undo filer.
std::vector<QvDbObjectId> readIds(QvDbDwgFiler* filer) {
  const std::int32_t count = qvDwgReadIdCount(filer);
  std::vector<QvDbObjectId> ids;
  for (std::int32_t i = 0; i < count; ++i) {
    const QvDbObjectId id = filer->readSoftPointer();
    if (filer->filerKind() == kQvUndoFiler || !id.isErased()) ids.push_back(id);
  }
  return ids;
}

std::vector<QvDbObjectId> liveIds(const std::vector<QvDbObjectId>& ids) {
  std::vector<QvDbObjectId> live;
  std::copy_if(ids.begin(), ids.end(), std::back_inserter(live), [](QvDbObjectId id) { return !id.isErased(); });
  return live;
}

bool isModelLayout(const QvDbLayoutImpl& impl, QvDbDatabase* database) {
  return database != nullptr && !impl.blockTableRecordId.isNull() && impl.blockTableRecordId == database->modelSpaceId();
}

// The model layout's last active viewport of a 2007 file or later is the viewport-table record
// to make active; a record that cannot be made active is left where it is.
void makeActiveViewportRecord(QvDbDatabase& database, QvDbObjectId record) {
  try {
    QvSmartPtr<QvDbViewportTable> table(database.viewportTableId().safeOpenObject(kQvDbForWrite));
    table->makeRecordActive(record);
  } catch (const QvError&) {
  }
}

// The last active viewport read from a file: the model layout keeps none.
QvDbObjectId keptLastActive(const QvDbLayoutImpl& impl, QvDbFiler* filer, QvDbObjectId id) {
  if (filer->filerKind() != kQvFileFiler || id.isNull() || !isModelLayout(impl, filer->database())) return id;
  if (filer->dwgVersion() > kR2004) makeActiveViewportRecord(*filer->database(), id);
  return QvDbObjectId();
}

}  // namespace

QvResultCode QvDbLayout::writeDwgFields(QvDbDwgFiler* filer) const {
  if (QvResultCode result = QvDbPlotSettings::writeDwgFields(filer)) return result;
  const QvDbLayoutImpl& impl = *layoutImpl();
  const bool file = filer->filerKind() == kQvFileFiler;
  if (file) layoutImpl()->syncViewportLists(this);
  filer->writeString(impl.layoutName);
  filer->writeSoftPointer(impl.blockTableRecordId);
  filer->writeInt32(impl.tabOrder);
  filer->writeInt16(std::int16_t(impl.layoutFlags));
  if (file) filer->writeSoftPointer(impl.lastActiveViewportId());
  filer->writePoint3d(impl.ucsOrigin);
  filer->writePoint2d(impl.limitsMin);
  filer->writePoint2d(impl.limitsMax);
  filer->writePoint3d(impl.insertionBase);
  filer->writeVector3d(impl.ucsXAxis);
  filer->writeVector3d(impl.ucsYAxis);
  filer->writeDouble(impl.elevation);
  filer->writeInt16(std::int16_t(impl.ucsOrthoType));
  filer->writePoint3d(impl.extentsMin);
  filer->writePoint3d(impl.extentsMax);
  filer->writeHardPointer(impl.baseUcsId);
  filer->writeHardPointer(impl.namedUcsId);
  if (filer->dwgVersion() < kFrom2004) return eQvOk;
  if (file) {
    writeIds(filer, liveIds(impl.viewportLists.viewportIds));
  } else {
    writeIds(filer, impl.viewportLists.viewportIds);
    writeIds(filer, impl.viewportLists.activationOrder);
  }
  return eQvOk;
}

QvResultCode QvDbLayout::readDwgFields(QvDbDwgFiler* filer) {
  if (QvResultCode result = QvDbPlotSettings::readDwgFields(filer)) return result;
  QvDbLayoutImpl& impl = *layoutImpl();
  const bool file = filer->filerKind() == kQvFileFiler;
  impl.layoutName = filer->readString();
  impl.blockTableRecordId = filer->readSoftPointer();
  impl.tabOrder = filer->readInt32();
  impl.layoutFlags = std::uint16_t(filer->readInt16());
  QvDbObjectId lastActive;
  if (file) lastActive = keptLastActive(impl, filer, filer->readSoftPointer());
  impl.ucsOrigin = filer->readPoint3d();
  impl.limitsMin = filer->readPoint2d();
  impl.limitsMax = filer->readPoint2d();
  impl.insertionBase = filer->readPoint3d();
  impl.ucsXAxis = filer->readVector3d();
  impl.ucsYAxis = filer->readVector3d();
  impl.elevation = filer->readDouble();
  impl.ucsOrthoType = filer->readInt16();
  impl.extentsMin = filer->readPoint3d();
  impl.extentsMax = filer->readPoint3d();
  impl.baseUcsId = filer->readHardPointer();
  impl.namedUcsId = filer->readHardPointer();
  impl.viewportLists.viewportIds.clear();
  impl.viewportLists.activationOrder.clear();
  if (filer->dwgVersion() < kFrom2004) {
    impl.viewportLists.activationOrder.push_back(lastActive);
    return eQvOk;
  }
  impl.viewportLists.viewportIds = readIds(filer);
  if (!file) {
    impl.viewportLists.activationOrder = readIds(filer);
    return eQvOk;
  }
  impl.viewportLists.activationOrder = impl.viewportLists.viewportIds;
  if (lastActive.isErased()) return eQvOk;
  const auto found = std::find(impl.viewportLists.activationOrder.begin(), impl.viewportLists.activationOrder.end(), lastActive);
  if (found != impl.viewportLists.activationOrder.end()) {
    std::rotate(impl.viewportLists.activationOrder.begin(), found, found + 1);
  } else if (impl.viewportLists.activationOrder.empty()) {
    impl.viewportLists.activationOrder.push_back(lastActive);
  }
  return eQvOk;
}

QvResultCode QvDbLayout::writeDxfFields(QvDbDxfFiler* filer) const {
  if (QvResultCode result = QvDbPlotSettings::writeDxfFields(filer)) return result;
  const QvDbLayoutImpl& impl = *layoutImpl();
  filer->writeSubclassMarker(kLayoutMarker);
  if (filer->filerKind() == kQvFileFiler) layoutImpl()->syncViewportLists(this);
  filer->writeString(1, impl.layoutName);
  filer->writeInt16(70, std::int16_t(impl.layoutFlags));
  filer->writeInt16(71, std::int16_t(impl.tabOrder));
  filer->writePoint2d(10, impl.limitsMin);
  filer->writePoint2d(11, impl.limitsMax);
  filer->writePoint3d(12, impl.insertionBase);
  filer->writePoint3d(14, impl.extentsMin);
  filer->writePoint3d(15, impl.extentsMax);
  filer->writeDouble(146, impl.elevation);
  filer->writePoint3d(13, impl.ucsOrigin);
  filer->writeVector3d(16, impl.ucsXAxis);
  filer->writeVector3d(17, impl.ucsYAxis);
  filer->writeInt16(76, std::int16_t(impl.ucsOrthoType));
  filer->writeObjectId(330, impl.blockTableRecordId);
  filer->writeObjectIdOpt(331, impl.lastActiveViewportId());
  filer->writeObjectIdOpt(345, impl.namedUcsId);
  filer->writeObjectIdOpt(346, impl.baseUcsId);
  return eQvOk;
}

QvResultCode QvDbLayout::readDxfFields(QvDbDxfFiler* filer) {
  requireWriteAccess();
  if (QvResultCode result = QvDbObject::readDxfFields(filer)) return result;
  QvDbLayoutImpl& impl = *layoutImpl();
  if (filer->atSubclassMarker(kPlotSettingsMarker)) impl.readDxfData(this, filer);
  if (!filer->atSubclassMarker(kLayoutMarker)) return eQvOk;
  impl.viewportLists.viewportIds.clear();
  impl.viewportLists.activationOrder.assign(1, QvDbObjectId());
  while (!filer->atSubclassDataEnd()) {
    switch (filer->nextGroupCode()) {
      case 1: impl.layoutName = filer->readStringValue(); break;
      case 10: impl.limitsMin = filer->readPoint2d(); break;
      case 11: impl.limitsMax = filer->readPoint2d(); break;
      case 12: impl.insertionBase = filer->readPoint3d(); break;
      case 13: impl.ucsOrigin = filer->readPoint3d(); break;
      case 14: impl.extentsMin = filer->readPoint3d(); break;
      case 15: impl.extentsMax = filer->readPoint3d(); break;
      case 16: impl.ucsXAxis = filer->readVector3d(); break;
      case 17: impl.ucsYAxis = filer->readVector3d(); break;
      case 70: impl.layoutFlags = std::uint16_t(filer->readInt16()); break;
      case 71: impl.tabOrder = filer->readInt16(); break;
      case 72: impl.plotPaperUnits = filer->readInt16(); break;
      case 76: impl.ucsOrthoType = filer->readInt16(); break;
      case 146: impl.elevation = filer->readDouble(); break;
      case 330: impl.blockTableRecordId = filer->readObjectId(); break;
      case 345: impl.namedUcsId = filer->readObjectId(); break;
      case 346: impl.baseUcsId = filer->readObjectId(); break;
      case 331: impl.viewportLists.activationOrder.assign(1, keptLastActive(impl, filer, filer->readObjectId())); break;
      default: filer->readResBuf(); break;
    }
  }
  if (filer->filerKind() == kQvFileFiler) qvBuildViewportListsFromDxf(impl.viewportLists, impl.blockTableRecordId);
  return eQvOk;
}
