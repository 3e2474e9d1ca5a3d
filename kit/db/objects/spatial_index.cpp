#include "kit/db/objects/spatial_index.h"

#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/rows/row_filing.h"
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

const char16_t kDataEnd[] = u"END ACDBSPATIALINDEX BINARY DATA";

using IndexContext = QvFieldContext<QvDbSpatialIndexImpl>;

int groupOf(const char* member);

bool never(const QvDbSpatialIndexImpl&) { return false; }

void writeDwgBounds(QvDbSpatialIndexImpl& impl, QvDbDwgFiler* filer) {
  for (double bound : impl.bounds) filer->writeDouble(bound);
}
void readDwgBounds(IndexContext& context, QvDbDwgFiler* filer) {
  for (double& bound : context.impl.bounds) bound = filer->readDouble();
}
void writeDxfBounds(const IndexContext& context, QvDbDxfFiler* filer, int group) {
  for (double bound : context.impl.bounds) filer->writeDouble(group, bound);
}

void writeDwgEntities(QvDbSpatialIndexImpl& impl, QvDbDwgFiler* filer) {
  qvWriteDwgIdList(filer, impl.entities, &QvDbDwgFiler::writeSoftPointer);
}
void readDwgEntities(IndexContext& context, QvDbDwgFiler* filer) {
  context.impl.entities = qvReadDwgIdList(filer, &QvDbDwgFiler::readSoftPointer, QvIdListShortfall::kKeepPresent);
}
void writeDxfEntities(const IndexContext& context, QvDbDxfFiler* filer, int group) {
  filer->writeInt32(groupOf("count"), std::int32_t(context.impl.entities.size()));
  for (QvDbObjectId id : context.impl.entities) filer->writeObjectId(group, id);
}

void writeDwgData(QvDbSpatialIndexImpl& impl, QvDbDwgFiler* filer) {
  filer->writeInt32(std::int32_t(impl.data.size()));
  if (!impl.data.empty()) filer->writeBytes(impl.data.data(), std::uint32_t(impl.data.size()));
}
void readDwgData(IndexContext& context, QvDbDwgFiler* filer) {
  std::vector<std::uint8_t>& data = context.impl.data;
  const std::int32_t size = filer->readInt32();
  if (size < 0 || std::uint64_t(size) > qvDwgUnitsLeft(filer)) qvRaise(eQvObjectImproperlyRead);
  data.resize(std::size_t(size));
  if (size != 0) filer->readBytes(data.data(), std::uint32_t(size));
}
void writeDxfData(const IndexContext& context, QvDbDxfFiler* filer, int group) {
  const std::vector<std::uint8_t>& data = context.impl.data;
  filer->writeInt32(groupOf("count"), std::int32_t(data.size()));
  filer->writeBinaryChunk(group, data.data(), std::uint32_t(data.size()));
}
void writeDxfDataEnd(const IndexContext&, QvDbDxfFiler* filer, int group) { filer->writeString(group, kDataEnd); }

// In a file, the bits left of the record.
void writeDwgTrailingBits(QvDbSpatialIndexImpl& impl, QvDbDwgFiler* filer) {
  if (filer->filerKind() == kQvFileFiler) filer->putDataBits(impl.trailingBits, impl.trailingBitCount);
}
void readDwgTrailingBits(IndexContext& context, QvDbDwgFiler* filer) {
  if (filer->filerKind() == kQvFileFiler) context.impl.trailingBitCount = filer->takeDataBits(context.impl.trailingBits);
}

// DXF in list order (the count, 90, before the entities and again before the data); DWG: the
// bounds, the data, the entities, the trailing bits.
QV_FIELD_ROWS_BEGIN(QvDbSpatialIndexImpl)
    {.member = "bounds", .dxf = 40, .dwg = kQvDwgPlain, .dwgPlace = 1,
     .hand = {.writeDwg = writeDwgBounds, .readDwg = readDwgBounds, .writeDxf = writeDxfBounds}},
    {.member = "count", .present = never, .dxf = 90},
    {.member = "entities", .dxf = 330, .dwg = kQvDwgPlain, .dwgPlace = 3,
     .hand = {.writeDwg = writeDwgEntities, .readDwg = readDwgEntities, .writeDxf = writeDxfEntities}},
    {.member = "data", .dxf = 310, .dwg = kQvDwgPlain, .dwgPlace = 2,
     .hand = {.writeDwg = writeDwgData, .readDwg = readDwgData, .writeDxf = writeDxfData}},
    {.member = "dataEnd", .dxf = 1, .hand = {.writeDxf = writeDxfDataEnd}},
    {.member = "trailingBits", .dwg = kQvDwgPlain, .dwgPlace = 4,
     .hand = {.writeDwg = writeDwgTrailingBits, .readDwg = readDwgTrailingBits}},
QV_FIELD_ROWS_END(kSpatialIndexFields)

int groupOf(const char* member) { return qvRowGroupOf(kSpatialIndexFields, member); }

// Read from a file, the index leaves its owner and answers 88.
QvResultCode leaveAfterDwg(IndexContext& context, QvDbDwgFiler* filer) {
  if (filer->filerKind() != kQvFileFiler) return eQvOk;
  static_cast<QvDbSpatialIndex*>(context.record)->leaveOwner();
  return eQvWasErased;
}

// The groups read in their places; every step stops where the subclass data does, a record
// cut short keeping what it held. Another group inside the data answers 69 and keeps the
// index; otherwise it leaves its owner once read.
QvResultCode readDxfInPlaces(IndexContext& context, QvDbDxfFiler* filer) {
  QvDbSpatialIndexImpl& impl = context.impl;
  impl.data.clear();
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
  static_cast<QvDbSpatialIndex*>(context.record)->leaveOwner();
  return eQvOk;
}

const QvRowFiling<QvDbSpatialIndexImpl> kSpatialIndexFiling{.rows = kSpatialIndexFields,
                                                            .marker = u"AcDbSpatialIndex",
                                                            .finishDwg = leaveAfterDwg,
                                                            .checksAccess = true,
                                                            .readDxfGroupsBy = readDxfInPlaces};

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

QV_ROW_FILING(QvDbSpatialIndex, QvDbIndex, spatialIndexImpl, kSpatialIndexFiling)
