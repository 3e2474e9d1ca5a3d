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
#include "kit/db/core/rows/row_lookup.h"
#include "kit/db/objects/block_change_iterator.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

QV_RX_DEFINE_MEMBERS_NAMED(QvDbIndex, "AcDbIndex", QvDbObject, qvNullCreationFunction, kQvDwgVersionR13c3, 0, 0, u"INDEX",
                           u"AutoCAD 2000")
QV_RX_DEFINE_MEMBERS(QvDbBlockIterator, QvRxObject, nullptr)
QV_RX_DEFINE_MEMBERS(QvDbFilteredBlockIterator, QvDbBlockIterator, nullptr)

namespace {

const char16_t kIndexMarker[] = u"AcDbIndex";

// The DXF group, filed by the hand code below: when the index was last updated.
QV_FIELD_ROWS_BEGIN(QvDbIndexImpl)
    {.member = "lastUpdated", .dxf = 40},
QV_FIELD_ROWS_END(kIndexFields)

int groupOf(const char* member) { return qvRowGroupOf(kIndexFields, member); }

// A Julian date the date can take: not negative, a day that fits its 32 bits.
bool isStorableJulianDate(double julian) {
  return julian >= 0.0 && julian < double(std::numeric_limits<std::uint32_t>::max());
}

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

QvResultCode QvDbIndex::writeDwgFields(QvDbDwgFiler* filer) const {
  requireReadAccess();
  if (QvResultCode result = QvDbObject::writeDwgFields(filer)) return result;
  indexImpl()->lastUpdated.writeDwg(filer);
  return eQvOk;
}

QvResultCode QvDbIndex::readDwgFields(QvDbDwgFiler* filer) {
  requireWriteAccess();
  if (QvResultCode result = QvDbObject::readDwgFields(filer)) return result;
  indexImpl()->lastUpdated.readDwg(filer);
  return eQvOk;
}

QvResultCode QvDbIndex::writeDxfFields(QvDbDxfFiler* filer) const {
  requireReadAccess();
  if (QvResultCode result = QvDbObject::writeDxfFields(filer)) return result;
  filer->writeSubclassMarker(kIndexMarker);
  filer->writeDouble(groupOf("lastUpdated"), indexImpl()->lastUpdated.julianDate());
  return eQvOk;
}

QvResultCode QvDbIndex::readDxfFields(QvDbDxfFiler* filer) {
  requireWriteAccess();
  if (QvResultCode result = QvDbObject::readDxfFields(filer)) return result;
  if (!filer->atSubclassMarker(kIndexMarker)) return eQvOk;
  while (!filer->atSubclassDataEnd()) {
    if (filer->nextGroupCode() != groupOf("lastUpdated")) continue;
    const double julian = filer->readDouble();
    if (isStorableJulianDate(julian)) indexImpl()->lastUpdated.setJulianDate(julian);
  }
  return eQvOk;
}
