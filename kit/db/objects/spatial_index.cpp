#include "kit/db/objects/spatial_index.h"

#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/rows/row_lookup.h"
#include "kit/db/objects/id_list_filing.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/error.h"
#include "kit/rx/raise.h"

// Registered with the proxy flag word drawings carry for the class (0x8000), so that a re-saved
// drawing's class list keeps it.
QV_RX_DEFINE_MEMBERS_NAMED(QvDbSpatialIndex, "AcDbSpatialIndex", QvDbIndex, QvDbSpatialIndex::constructInstance, kQvDwgVersionR13c3,
                           0, 0x8000, u"SPATIAL_INDEX", u"AutoCAD 2000")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbSpatialIndex, QvDbSpatialIndexImpl)

namespace {

const char16_t kSpatialIndexMarker[] = u"AcDbSpatialIndex";
const char16_t kDataEnd[] = u"END ACDBSPATIALINDEX BINARY DATA";

// The DXF groups: the bounds, the count of entities then each, the byte count then the data's
// chunks, and the end text; the hand code below files them.
QV_FIELD_ROWS_BEGIN(QvDbSpatialIndexImpl)
    {.member = "bounds", .dxf = 40},
    {.member = "count", .dxf = 90},
    {.member = "entities", .dxf = 330},
    {.member = "data", .dxf = 310},
    {.member = "dataEnd", .dxf = 1},
QV_FIELD_ROWS_END(kSpatialIndexFields)

int groupOf(const char* member) { return qvRowGroupOf(kSpatialIndexFields, member); }

}  // namespace

void QvDbSpatialIndex::leaveOwner() {
  // The owner may still be on its way in (a dictionary read later than its entry, or one
  // whose reading asked for this index): then it keeps the entry, which the erase notice
  // or the next audit drops.
  try {
    QvDbObjectPtr owner;
    if (ownerId().openObjectWithResult(owner, kQvDbForWrite) == eQvOk)
      if (const QvDbDictionaryPtr dictionary = QvDbDictionaryPtr::cast(owner.get())) dictionary->removeById(objectId());
  } catch (const QvError&) {
  }
  erase(true);
}

QvResultCode QvDbSpatialIndex::writeDwgFields(QvDbDwgFiler* filer) const {
  requireReadAccess();
  if (QvResultCode result = QvDbIndex::writeDwgFields(filer)) return result;
  const QvDbSpatialIndexImpl& impl = *spatialIndexImpl();
  for (double bound : impl.bounds) filer->writeDouble(bound);
  filer->writeInt32(std::int32_t(impl.data.size()));
  if (!impl.data.empty()) filer->writeBytes(impl.data.data(), std::uint32_t(impl.data.size()));
  qvWriteDwgIdList(filer, impl.entities, &QvDbDwgFiler::writeSoftPointer);
  if (filer->filerKind() == kQvFileFiler) filer->putDataBits(impl.trailingBits, impl.trailingBitCount);
  return eQvOk;
}

QvResultCode QvDbSpatialIndex::readDwgFields(QvDbDwgFiler* filer) {
  requireWriteAccess();
  if (QvResultCode result = QvDbIndex::readDwgFields(filer)) return result;
  QvDbSpatialIndexImpl& impl = *spatialIndexImpl();
  for (double& bound : impl.bounds) bound = filer->readDouble();
  const std::int32_t size = filer->readInt32();
  if (size < 0 || std::uint64_t(size) > qvDwgUnitsLeft(filer)) qvRaise(eQvObjectImproperlyRead);
  impl.data.resize(std::size_t(size));
  if (size != 0) filer->readBytes(impl.data.data(), std::uint32_t(size));
  impl.entities = qvReadDwgIdList(filer, &QvDbDwgFiler::readSoftPointer, QvIdListShortfall::kKeepPresent);
  if (filer->filerKind() != kQvFileFiler) return eQvOk;
  impl.trailingBitCount = filer->takeDataBits(impl.trailingBits);
  leaveOwner();
  return eQvWasErased;
}

QvResultCode QvDbSpatialIndex::writeDxfFields(QvDbDxfFiler* filer) const {
  requireReadAccess();
  if (QvResultCode result = QvDbIndex::writeDxfFields(filer)) return result;
  const QvDbSpatialIndexImpl& impl = *spatialIndexImpl();
  filer->writeSubclassMarker(kSpatialIndexMarker);
  for (double bound : impl.bounds) filer->writeDouble(groupOf("bounds"), bound);
  filer->writeInt32(groupOf("count"), std::int32_t(impl.entities.size()));
  for (QvDbObjectId id : impl.entities) filer->writeObjectId(groupOf("entities"), id);
  filer->writeInt32(groupOf("count"), std::int32_t(impl.data.size()));
  filer->writeBinaryChunk(groupOf("data"), impl.data.data(), std::uint32_t(impl.data.size()));
  filer->writeString(groupOf("dataEnd"), kDataEnd);
  return eQvOk;
}

QvResultCode QvDbSpatialIndex::readDxfFields(QvDbDxfFiler* filer) {
  requireWriteAccess();
  if (QvResultCode result = QvDbIndex::readDxfFields(filer)) return result;
  if (!filer->atSubclassMarker(kSpatialIndexMarker)) return eQvOk;
  QvDbSpatialIndexImpl& impl = *spatialIndexImpl();
  impl.data.clear();
  // Every step stops where the subclass data does: a record cut short keeps what it held.
  if (!filer->atSubclassDataEnd()) {
    for (double& bound : impl.bounds)
      if (!filer->atSubclassDataEnd()) bound = filer->readResBuf()->getDouble();
    const std::int32_t count = filer->atSubclassDataEnd() ? 0 : filer->readResBuf()->getInt32();
    impl.entities.clear();
    // One item per entity: the list grows as they arrive.
    for (std::int32_t i = 0; i < count && !filer->atSubclassDataEnd(); ++i) {
      filer->nextGroupCode();
      impl.entities.push_back(filer->readObjectId());
    }
  }
  if (!filer->atSubclassDataEnd()) filer->readResBuf();  // the byte count: the chunks tell
  while (!filer->atSubclassDataEnd()) {
    const int code = filer->nextGroupCode();
    if (code == groupOf("data")) {
      QvBinaryData chunk;
      filer->readBinaryChunk(chunk);
      impl.data.insert(impl.data.end(), chunk.begin(), chunk.end());
    } else if (code == groupOf("dataEnd") && filer->readStringValue() == QvString(kDataEnd)) {
      break;
    } else {
      return eQvBadDxfSequence;
    }
  }
  leaveOwner();
  return eQvOk;
}
