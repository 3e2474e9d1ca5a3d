#include "kit/db/objects/index.h"

#include <cmath>
#include <limits>

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/ids/stub.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/db/objects/block_change_iterator.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

QV_RX_DEFINE_MEMBERS_NAMED(QvDbIndex, "AcDbIndex", QvDbObject, qvNullCreationFunction, kQvDwgVersionR13c3, 0, 0, u"INDEX",
                           u"AutoCAD 2000")
QV_RX_DEFINE_MEMBERS(QvDbBlockIterator, QvRxObject, nullptr)
QV_RX_DEFINE_MEMBERS(QvDbFilteredBlockIterator, QvDbBlockIterator, nullptr)

namespace {

using IndexContext = QvFieldContext<QvDbIndexImpl>;

// A Julian date the date can take: not negative, a day that fits its 32 bits.
bool isStorableJulianDate(double julian) {
  return julian >= 0.0 && julian < double(std::numeric_limits<std::uint32_t>::max());
}

void writeDwgStamp(QvDbIndexImpl& impl, QvDbDwgFiler* filer) { impl.lastUpdated.writeDwg(filer); }
void readDwgStamp(IndexContext& context, QvDbDwgFiler* filer) { context.impl.lastUpdated.readDwg(filer); }
// In DXF the date is a Julian date; one the date cannot take is passed over.
void writeDxfStamp(const IndexContext& context, QvDbDxfFiler* filer, int group) {
  filer->writeDouble(group, context.impl.lastUpdated.julianDate());
}
bool readDxfStamp(IndexContext& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  if (const double julian = filer->readDouble(); isStorableJulianDate(julian)) context.impl.lastUpdated.setJulianDate(julian);
  return true;
}

// When the index was last updated.
QV_FIELD_ROWS_BEGIN(QvDbIndexImpl)
    {.member = "lastUpdated", .dxf = 40, .dwg = kQvDwgPlain,
     .hand = {.writeDwg = writeDwgStamp, .readDwg = readDwgStamp, .writeDxf = writeDxfStamp, .readDxf = readDxfStamp}},
QV_FIELD_ROWS_END(kIndexFields)

const QvRowFiling<QvDbIndexImpl> kIndexFiling{.rows = kIndexFields, .marker = u"AcDbIndex", .checksAccess = true};

}  // namespace

QvDateTime QvDbIndex::lastUpdated() const {
  requireReadAccess();
  return indexImpl()->lastUpdated;
}

bool QvDbIndex::isStampCurrent() const {
  const QvDbDatabase* owner = database();
  if (owner == nullptr) return false;
  return !owner->valueTDUPDATE().isAfter(lastUpdated());
}

bool QvDbIndex::isUpToDate() const {
  return isStampCurrent() && !qvHasChangedEntities(qvIndexedBlockId(objectId()));
}

void QvDbIndex::markUpdated() {
  requireWriteAccess();
  QvDateTime stamp(QvDateTime::kLocalNow);
  if (const QvDbDatabase* owner = database())
    if (owner->valueTDUPDATE().isAfter(stamp)) stamp = owner->valueTDUPDATE();
  indexImpl()->lastUpdated.setDayAndMilliseconds(stamp.dayNumber(), stamp.milliseconds());
}

QvDbObjectId qvIndexedBlockId(QvDbObjectId index) {
  // index -> the index dictionary -> the extension dictionary -> the block record.
  QvDbObjectId at = index;
  for (int step = 0; step < 3 && !at.isNull(); ++step) at = at.stub()->ownerId();
  if (at.isNull()) return QvDbObjectId();
  // The stub's object is looked at without an open, which a block open for write would refuse;
  // a record still in the file is read first.
  if (at.isLoadPending()) at.openObject(kQvDbForRead);
  QvRxObject** slot = at.objectSlot();
  const bool isBlock = slot != nullptr && dynamic_cast<const QvDbBlockTableRecord*>(*slot) != nullptr;
  return isBlock ? at : QvDbObjectId();
}

QvDbFilteredBlockIteratorPtr QvDbIndex::newIterator(const QvDbFilter*) const { qvRaise(eQvNotApplicable); }

void QvDbIndex::rebuildFull() { qvRaise(eQvNotApplicable); }

QV_ROW_FILING(QvDbIndex, QvDbObject, indexImpl, kIndexFiling)
