// The layout's DWG and DXF records: the page-setup part, then the layout's own fields, one list
// of rows.
#include "kit/db/blocks/layout.h"

#include <algorithm>

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/error.h"

namespace {

using Impl = QvDbLayoutImpl;
using Context = QvFieldContext<Impl>;

const char16_t kLayoutMarker[] = u"AcDbLayout";
// DWG files list the viewports of a layout after R2000.
constexpr QvFieldVersions kWithViewportLists{kQvDwgVersionR2000};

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

bool isModelLayout(const Impl& impl, QvDbDatabase* database) {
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
QvDbObjectId keptLastActive(const Impl& impl, QvDbFiler* filer, QvDbObjectId id) {
  if (filer->filerKind() != kQvFileFiler || id.isNull() || !isModelLayout(impl, filer->database())) return id;
  if (filer->dwgVersion() > kQvDwgVersionR2004) makeActiveViewportRecord(*filer->database(), id);
  return QvDbObjectId();
}

// The tab order is a 32-bit DWG item and a 16-bit DXF group.
void writeDxfTabOrder(const Context& context, QvDbDxfFiler* filer, int group) {
  filer->writeInt16(group, std::int16_t(context.impl.tabOrder));
}
bool readDxfTabOrder(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  context.impl.tabOrder = filer->readInt16();
  return true;
}

// The last active viewport: the first live one of the activation order when written (a DWG
// file only; the model layout's is null there, as its own files hold it); read, the activation
// order holds it alone until the viewport lists are read.
void writeDwgLastActive(Impl& impl, QvDbDwgFiler* filer) {
  if (filer->filerKind() == kQvFileFiler) filer->writeSoftPointer(impl.lastActiveViewportId());
}
void readDwgLastActive(Context& context, QvDbDwgFiler* filer) {
  if (filer->filerKind() != kQvFileFiler) return;
  context.impl.viewportLists.activationOrder.assign(1, keptLastActive(context.impl, filer, filer->readSoftPointer()));
}
void writeDxfLastActive(const Context& context, QvDbDxfFiler* filer, int group) {
  filer->writeObjectIdOpt(group, context.impl.filedLastActiveViewportId());
}
bool readDxfLastActive(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  context.impl.viewportLists.activationOrder.assign(1, keptLastActive(context.impl, filer, filer->readObjectId()));
  return true;
}

// The viewport lists: a file keeps the live viewports alone (their activation order starts
// with the last active viewport read), other filers both lists as they are.
void writeDwgViewportLists(Impl& impl, QvDbDwgFiler* filer) {
  if (filer->filerKind() == kQvFileFiler) {
    writeIds(filer, liveIds(impl.viewportLists.viewportIds));
  } else {
    writeIds(filer, impl.viewportLists.viewportIds);
    writeIds(filer, impl.viewportLists.activationOrder);
  }
}
void readDwgViewportLists(Context& context, QvDbDwgFiler* filer) {
  QvDbViewportLists& lists = context.impl.viewportLists;
  const QvDbObjectId lastActive = lists.activationOrder.empty() ? QvDbObjectId() : lists.activationOrder.front();
  lists.viewportIds = readIds(filer);
  if (filer->filerKind() != kQvFileFiler) {
    lists.activationOrder = readIds(filer);
    return;
  }
  lists.activationOrder = lists.viewportIds;
  if (lastActive.isErased()) return;
  const auto found = std::find(lists.activationOrder.begin(), lists.activationOrder.end(), lastActive);
  if (found != lists.activationOrder.end()) {
    std::rotate(lists.activationOrder.begin(), found, found + 1);
  } else if (lists.activationOrder.empty()) {
    lists.activationOrder.push_back(lastActive);
  }
}

// A reading starts with no viewports and an unknown last active one.
void startListsRead(Context& context) {
  context.impl.viewportLists.viewportIds.clear();
  context.impl.viewportLists.activationOrder.assign(1, QvDbObjectId());
}

// DXF order as listed (the paper units are read, the page setup writes them); DWG order: the
// place column.
QV_FIELD_ROWS_BEGIN(Impl)
    {QV_MEMBER(layoutName), .type = QvFieldType::kText, .dxf = 1, .dwg = kQvDwgPlain, .dwgPlace = 1},
    {QV_MEMBER(layoutFlags), .type = QvFieldType::kInt16, .dxf = 70, .dwg = kQvDwgPlain, .dwgPlace = 4},
    {QV_MEMBER(tabOrder), .type = QvFieldType::kInt32, .dxf = 71, .dwg = kQvDwgPlain, .dwgPlace = 3,
     .hand = {.writeDxf = writeDxfTabOrder, .readDxf = readDxfTabOrder}},
    {QV_MEMBER(plotPaperUnits), .type = QvFieldType::kInt16, .dxf = 72, .dxfVersions = kQvNoVersion},
    {QV_MEMBER(limitsMin), .type = QvFieldType::kPoint2d, .dxf = 10, .dwg = kQvDwgPlain, .dwgPlace = 7},
    {QV_MEMBER(limitsMax), .type = QvFieldType::kPoint2d, .dxf = 11, .dwg = kQvDwgPlain, .dwgPlace = 8},
    {QV_MEMBER(insertionBase), .type = QvFieldType::kPoint3d, .dxf = 12, .dwg = kQvDwgPlain, .dwgPlace = 9},
    {QV_MEMBER(extentsMin), .type = QvFieldType::kPoint3d, .dxf = 14, .dwg = kQvDwgPlain, .dwgPlace = 14},
    {QV_MEMBER(extentsMax), .type = QvFieldType::kPoint3d, .dxf = 15, .dwg = kQvDwgPlain, .dwgPlace = 15},
    {QV_MEMBER(elevation), .type = QvFieldType::kReal, .dxf = 146, .dwg = kQvDwgPlain, .dwgPlace = 12},
    {QV_MEMBER(ucsOrigin), .type = QvFieldType::kPoint3d, .dxf = 13, .dwg = kQvDwgPlain, .dwgPlace = 6},
    {QV_MEMBER(ucsXAxis), .type = QvFieldType::kVector3d, .dxf = 16, .dwg = kQvDwgPlain, .dwgPlace = 10},
    {QV_MEMBER(ucsYAxis), .type = QvFieldType::kVector3d, .dxf = 17, .dwg = kQvDwgPlain, .dwgPlace = 11},
    {QV_MEMBER(ucsOrthoType), .type = QvFieldType::kInt16, .dxf = 76, .dwg = kQvDwgPlain, .dwgPlace = 13},
    {QV_MEMBER(blockTableRecordId), .type = QvFieldType::kId, .reference = kQvSoftPointerRef, .dxf = 330,
     .dwg = kQvDwgPlain, .dwgPlace = 2},
    {.member = "lastActiveViewport", .dxf = 331, .dwg = kQvDwgPlain, .dwgPlace = 5,
     .hand = {writeDwgLastActive, readDwgLastActive, writeDxfLastActive, readDxfLastActive}},
    {QV_MEMBER(namedUcsId), .type = QvFieldType::kId, .dxf = 345, .dxfWrite = QvDxfWrite::kUnlessDefault,
     .dwg = kQvDwgPlain, .dwgPlace = 17},
    {QV_MEMBER(baseUcsId), .type = QvFieldType::kId, .dxf = 346, .dxfWrite = QvDxfWrite::kUnlessDefault,
     .dwg = kQvDwgPlain, .dwgPlace = 16},
    {.member = "viewportLists", .dwg = kQvDwgPlain, .dwgVersions = kWithViewportLists, .dwgPlace = 18,
     .hand = {.writeDwg = writeDwgViewportLists, .readDwg = readDwgViewportLists}},
QV_FIELD_ROWS_END(kLayoutFields)

// A file gets the viewport lists as they stand.
void syncListsForFile(Context& context, QvDbFiler* filer) {
  if (filer->filerKind() == kQvFileFiler) context.impl.syncViewportLists(context.record);
}
// A file's viewport lists are made from the DXF groups read.
QvResultCode buildListsFromDxf(Context& context, QvDbDxfFiler* filer) {
  if (filer->filerKind() == kQvFileFiler)
    qvBuildViewportListsFromDxf(context.impl.viewportLists, context.impl.blockTableRecordId);
  return eQvOk;
}

const QvRowFiling<Impl> kLayoutFiling{.rows = kLayoutFields,
                                      .marker = kLayoutMarker,
                                      .startDwg = startListsRead,
                                      .startDxf = startListsRead,
                                      .finishDxf = buildListsFromDxf,
                                      .prepareWrite = syncListsForFile};

}  // namespace

QV_ROW_FILING(QvDbLayout, QvDbPlotSettings, layoutImpl, kLayoutFiling)
