#include "kit/db/blocks/layout_current.h"

#include <cmath>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/blocks/layout.h"
#include "kit/db/blocks/viewport.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_links.h"
#include "kit/db/core/object/class_lookup.h"
#include "kit/db/symtab/symbol_table_record.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/db/symtab/viewport_table_record.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

namespace {

using Impl = QvDbLayoutImpl;

constexpr double kNoPaper = 1e-10;
// The overall viewport of a new sheet shows a little more than the paper limits.
constexpr double kOverallMargin = 1.058;
const char16_t kLayerZero[] = u"0";
const char16_t kActiveName[] = u"*Active";

// The paper a new sheet gets, by MEASUREMENT, and its limits (the sheet turned by a quarter
// less its margins, in paper units).
struct NewSheet {
  const char16_t* media;
  double width, height, left, bottom, right, top;
  QvGePoint2d limitsMin, limitsMax;
};
const NewSheet kMetricSheet{u"ISO_A4_(210.00_x_297.00_MM)", 210.0, 297.0, 7.5, 20.0, 7.5, 20.0,
                            QvGePoint2d(-20.0, -7.5), QvGePoint2d(277.0, 202.5)};
const NewSheet kImperialSheet{u"Letter_(8.50_x_11.00_Inches)", 215.9, 279.4, 6.35, 6.35, 6.35001, 6.35001,
                              QvGePoint2d(-0.25, -0.25), QvGePoint2d(10.75, 8.25)};

QvSmartPtr<QvDbBlockTableRecord> openBlock(QvDbObjectId id, QvDbOpenMode mode) {
  const auto block = QvSmartPtr<QvDbBlockTableRecord>::cast(id.safeOpenObject(mode).get());
  if (!block) qvRaise(eQvNotThatKindOfClass);
  return block;
}

// Whether the block holds a live paper-space viewport.
bool hasViewport(QvDbBlockTableRecord& block) {
  const QvRxClass* viewport = qvRegisteredClassNamed({u"AcDbViewport"});
  if (viewport == nullptr) return false;
  for (QvDbObjectIteratorPtr it = block.newEntityIterator(); !it->done(); it->step()) {
    QvDbObjectPtr entity = it->entity(kQvDbForRead, false);
    if (entity && qvIsKindOf(entity.get(), viewport)) return true;
  }
  return false;
}

// A new sheet's paper, by the drawing's measurement, given to the layout of id; the sheet's
// limits.
const NewSheet& giveNewSheet(QvDbDatabase& database, QvDbObjectId id) {
  const bool metric = database.valueMEASUREMENT() == 1;
  const NewSheet& sheet = metric ? kMetricSheet : kImperialSheet;
  const auto layout = QvDbLayoutPtr::cast(id.safeOpenObject(kQvDbForWrite).get());
  Impl& impl = *layout->layoutImpl();
  impl.plotCfgName = QvString(kQvNoneDevice);
  impl.plotRotation = 1;
  impl.plotType = 5;
  impl.canonicalMediaName = QvString(sheet.media);
  impl.paperWidth = sheet.width;
  impl.paperHeight = sheet.height;
  impl.marginLeft = sheet.left;
  impl.marginBottom = sheet.bottom;
  impl.marginRight = sheet.right;
  impl.marginTop = sheet.top;
  if (metric) impl.plotPaperUnits = 1;
  return sheet;
}

// What a paper layout pushes into the header, taken before the header changes (the updater
// writes the changes back into the layout).
struct SheetValues {
  std::uint16_t layoutFlags;
  QvGePoint3d insertionBase, extentsMin, extentsMax;
  QvGePoint2d limitsMin, limitsMax;
  double paperWidth, paperHeight;
  QvDbObjectId blockTableRecordId;
};

// The sheet's overall viewport: appended to its block on layer "0" and fitted to the paper
// limits the header holds.
void makeOverallViewport(QvDbDatabase& database, QvDbObjectId block) {
  QvDbViewportPtr viewport = QvDbViewport::newInstance();
  if (!viewport) qvRaise(eQvNotInitializedYet);
  openBlock(block, kQvDbForWrite)->appendEntity(viewport.get());
  viewport->applyDatabaseDefaults(&database);
  viewport->assignLayerByName(QvString(kLayerZero), true, true);
  const QvGePoint2d low = database.valuePLIMMIN();
  const QvGePoint2d high = database.valuePLIMMAX();
  const QvGePoint2d centre((low.x + high.x) / 2.0, (low.y + high.y) / 2.0);
  viewport->setBorderCenter(QvGePoint3d(centre.x, centre.y, 0.0));
  viewport->setViewCenter(centre);
  viewport->setBorderWidth((high.x - low.x) * kOverallMargin);
  viewport->setBorderHeight((high.y - low.y) * kOverallMargin);
  viewport->setViewHeight((high.y - low.y) * kOverallMargin);
}

QvDbViewportPtr openViewport(QvDbObjectId id) {
  const auto viewport = QvDbViewportPtr::cast(id.safeOpenObject(kQvDbForRead).get());
  if (!viewport) qvRaise(eQvNotThatKindOfClass);
  return viewport;
}

// The sheet's overall viewport publishes the paper-space UCS; with a second live viewport on
// the sheet, the last active one publishes the model-space UCS.
void publishSheetUcs(QvDbObjectId id) {
  auto layout = QvDbLayoutPtr::cast(id.safeOpenObject(kQvDbForRead).get());
  if (!layout) qvRaise(eQvNotThatKindOfClass);
  const QvDbObjectId overall = layout->overallViewportId();
  QvDbObjectIteratorPtr it = layout->newViewportIterator();
  if (!it->done()) it->step();
  const QvDbObjectId lastActive = it->done() ? QvDbObjectId() : layout->lastActiveViewportId();
  layout.release();
  if (!overall.isNull()) openViewport(overall)->publishPaperUcs();
  if (!lastActive.isNull()) openViewport(lastActive)->publishModelUcs();
}

void makePaperCurrent(QvDbDatabase& database, QvDbObjectId id, const SheetValues& values) {
  database.assignPSLTSCALE((values.layoutFlags & Impl::kPaperSpaceLinetypeScaling) != 0);
  database.assignPLIMCHECK((values.layoutFlags & Impl::kLimitsCheck) != 0);
  database.assignPINSBASE(values.insertionBase);
  if (hasViewport(*openBlock(values.blockTableRecordId, kQvDbForRead))) {
    database.assignPLIMMIN(values.limitsMin);
    database.assignPLIMMAX(values.limitsMax);
  } else {
    if (std::abs(values.paperHeight) <= kNoPaper || std::abs(values.paperWidth) <= kNoPaper) {
      const NewSheet& sheet = giveNewSheet(database, id);
      database.assignPLIMMIN(sheet.limitsMin);
      database.assignPLIMMAX(sheet.limitsMax);
    }
    makeOverallViewport(database, values.blockTableRecordId);
  }
  database.assignPEXTMIN(values.extentsMin);
  database.assignPEXTMAX(values.extentsMax);
  publishSheetUcs(id);
}

void makeModelCurrent(QvDbDatabase& database) {
  QvDbObjectPtr opened = database.viewportTableId().safeOpenObject(kQvDbForWrite);
  const auto table = QvSmartPtr<QvDbViewportTable>::cast(opened.get());
  if (!table) qvRaise(eQvNotThatKindOfClass);
  const QvDbObjectId active = table->activeRecordId();
  if (!active.isNull() && QvSmartPtr<QvDbViewportTableRecord>::cast(active.openObject(kQvDbForRead).get())) return;
  const auto record = QvSmartPtr<QvDbViewportTableRecord>::cast(
      QvRxObjectPtr::adopt(QvDbViewportTableRecord::staticClass()->createInstance()).get());
  if (!record) qvRaise(eQvNotInitializedYet);
  qvAssignRecordName(record.get(), QvString(kActiveName));
  table->addRecord(record.get());
}

// The layout of the model-space block (model) or of the current paper-space block, opened for
// write; null when there is no such block or it has no layout (a drawing being built).
QvDbLayoutPtr layoutOf(const QvDbDatabase* database, bool model) {
  auto* db = const_cast<QvDbDatabase*>(database);
  QvDbObjectPtr opened;
  const QvDbObjectId space = model ? db->modelSpaceId() : db->paperSpaceId();
  if (space.openObjectWithResult(opened, kQvDbForRead) != eQvOk) return nullptr;
  const auto block = QvSmartPtr<QvDbBlockTableRecord>::cast(opened.get());
  if (!block) qvRaise(eQvNotThatKindOfClass);
  const QvDbObjectId layout = block->layoutId();
  if (layout.isNull()) return nullptr;
  const auto sheet = QvDbLayoutPtr::cast(layout.safeOpenObject(kQvDbForWrite, true).get());
  if (!sheet) qvRaise(eQvNotThatKindOfClass);
  return sheet;
}

void setFlag(std::uint16_t& flags, std::uint16_t flag, bool on) {
  flags = on ? std::uint16_t(flags | flag) : std::uint16_t(flags & ~flag);
}

// Runs store on the layout's record when there is a layout. Not while an undo, a redo or an
// abort replays records: each layout changed by the change replayed has a record of its own,
// and the header may go back while another layout is current.
template <class Store>
void update(const QvDbDatabase* database, bool model, Store store) {
  if (qvDatabaseIsReplaying(database)) return;
  if (QvDbLayoutPtr layout = layoutOf(database, model)) {
    layout->requireWriteAccess();
    store(*layout->layoutImpl(), *database);
  }
}

}  // namespace

void qvMakeLayoutCurrentInDatabase(QvDbDatabase& database, QvDbObjectId id) {
  auto layout = QvDbLayoutPtr::cast(id.safeOpenObject(kQvDbForRead).get());
  if (!layout) qvRaise(eQvNotThatKindOfClass);
  if (layout->blockTableRecordId() == database.modelSpaceId()) {
    makeModelCurrent(database);
  } else {
    const Impl& impl = *layout->layoutImpl();
    const SheetValues values{impl.layoutFlags, impl.insertionBase, impl.extentsMin, impl.extentsMax, impl.limitsMin,
                             impl.limitsMax,   impl.paperWidth,    impl.paperHeight, impl.blockTableRecordId};
    makePaperCurrent(database, id, values);
  }
  // Announced as made current when the layout closes.
  layout->layoutImpl()->layoutState |= Impl::kMadeCurrentPending;
}

void qvUpdatePaperLayoutFromHeader(QvDbLayout* layout) {
  layout->requireWriteAccess();
  Impl& impl = *layout->layoutImpl();
  const QvDbDatabase& database = *layout->database();
  impl.limitsMin = database.valuePLIMMIN();
  impl.limitsMax = database.valuePLIMMAX();
  impl.extentsMin = database.valuePEXTMIN();
  impl.extentsMax = database.valuePEXTMAX();
  impl.insertionBase = database.valuePINSBASE();
  setFlag(impl.layoutFlags, Impl::kPaperSpaceLinetypeScaling, database.valuePSLTSCALE() != 0);
  setFlag(impl.layoutFlags, Impl::kLimitsCheck, database.valuePLIMCHECK() != 0);
}

void qvUpdateModelLayoutFromHeader(QvDbLayout* layout) {
  layout->requireWriteAccess();
  Impl& impl = *layout->layoutImpl();
  const QvDbDatabase& database = *layout->database();
  impl.limitsMin = database.valueLIMMIN();
  impl.limitsMax = database.valueLIMMAX();
  impl.extentsMin = database.valueEXTMIN();
  impl.extentsMax = database.valueEXTMAX();
  impl.insertionBase = database.valueINSBASE();
  setFlag(impl.layoutFlags, Impl::kLimitsCheck, database.valueLIMCHECK() != 0);
}

// ---- the updater

QvDbLayoutUpdater& QvDbLayoutUpdater::instance() {
  static QvDbLayoutUpdater updater;
  return updater;
}

void QvDbLayoutUpdater::attachTo(QvDbDatabase& database) {
  for (QvDbDatabaseReactor* reactor : database.reactors())
    if (reactor == &instance()) return;
  database.addReactor(&instance());
}

#define QV_UPDATE(NAME, MODEL, STATEMENT)                                        \
  void QvDbLayoutUpdater::after##NAME(const QvDbDatabase* database) {           \
    update(database, MODEL, [](Impl& impl, const QvDbDatabase& db) { STATEMENT; }); \
  }
QV_UPDATE(INSBASE, true, impl.insertionBase = db.valueINSBASE())
QV_UPDATE(EXTMIN, true, impl.extentsMin = db.valueEXTMIN())
QV_UPDATE(EXTMAX, true, impl.extentsMax = db.valueEXTMAX())
QV_UPDATE(LIMMIN, true, impl.limitsMin = db.valueLIMMIN())
QV_UPDATE(LIMMAX, true, impl.limitsMax = db.valueLIMMAX())
QV_UPDATE(LIMCHECK, true, setFlag(impl.layoutFlags, Impl::kLimitsCheck, db.valueLIMCHECK() != 0))
QV_UPDATE(PINSBASE, false, impl.insertionBase = db.valuePINSBASE())
QV_UPDATE(PLIMCHECK, false, setFlag(impl.layoutFlags, Impl::kLimitsCheck, db.valuePLIMCHECK() != 0))
QV_UPDATE(PEXTMIN, false, impl.extentsMin = db.valuePEXTMIN())
QV_UPDATE(PEXTMAX, false, impl.extentsMax = db.valuePEXTMAX())
QV_UPDATE(PLIMMIN, false, impl.limitsMin = db.valuePLIMMIN())
QV_UPDATE(PLIMMAX, false, impl.limitsMax = db.valuePLIMMAX())
QV_UPDATE(PUCSNAME, false, impl.namedUcsId = db.valuePUCSNAME())
QV_UPDATE(PSLTSCALE, false,
          setFlag(impl.layoutFlags, Impl::kPaperSpaceLinetypeScaling, db.valuePSLTSCALE() != 0))
#undef QV_UPDATE

QvDbObjectPtr qvOpenActiveViewport(bool model, QvDbDatabase& database) {
  if (model) {
    const QvSmartPtr<QvDbViewportTable> table(database.viewportTableId().safeOpenObject(kQvDbForRead).get());
    return table->activeRecordId().safeOpenObject(kQvDbForRead);
  }
  const QvDbLayoutPtr layout(database.activeLayoutId().safeOpenObject(kQvDbForRead).get());
  const QvDbObjectId overall = layout->overallViewportId();
  return overall.isNull() ? QvDbObjectPtr() : overall.safeOpenObject(kQvDbForRead);
}
