#include "kit/db/dims/break_data.h"

#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/entities/entity_fields.h"
#include "kit/rx/raise.h"
#include "kit/rx/result_codes.h"

QV_RX_DEFINE_MEMBERS_NAMED(QvDbBreakData, "AcDbBreakData", QvDbObject, QvDbBreakData::constructInstance, 26, 0,
                           1024, u"BREAKDATA", u"ObjectDBX Classes")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbBreakData, QvDbBreakDataImpl)
QV_RX_DEFINE_MEMBERS_NAMED(QvDbBreakPointRef, "AcDbBreakPointRef", QvDbObject, QvDbBreakPointRef::constructInstance,
                           26, 0, 1024, u"BREAKPOINTREF", u"ObjectDBX Classes")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbBreakPointRef, QvDbBreakPointRefImpl)

namespace {

const char16_t kBreakDataMarker[] = u"AcDbBreakData";
const char16_t kRefMarker[] = u"AcDbBreakPointRef";

enum Group : int {
  kFirstPoint = 10,
  kSecondPoint = 11,
  kReserved = 70,
  kRefCode = 71,
  kRefReserved = 72,
  kSubentityType = 73,
  kRefCount = 90,
  kRefIndex = 91,
  kSubentityIndex = 92,
  kPathName = 301,
  kDimension = 330,
  kPathId = 331,
};

// A count of records or texts the data part holds: 83 when negative or larger than the units
// left (each entry uses at least one), so that nothing is sized by a damaged count.
std::int32_t readDataCount(QvDbDwgFiler* filer) {
  const std::int32_t count = filer->readInt32();
  if (count < 0 || std::uint64_t(count) > qvDwgUnitsLeft(filer)) qvRaise(eQvObjectImproperlyRead);
  return count;
}

}  // namespace

// ---- the break point reference

QvResultCode QvDbBreakPointRef::writeDwgFields(QvDbDwgFiler* filer) const {
  if (QvResultCode result = QvDbObject::writeDwgFields(filer)) return result;
  const QvDbBreakPointRefImpl& impl = *refImpl();
  filer->writeInt16(impl.refCode);
  filer->writeInt16(0);
  filer->writeInt32(impl.refIndex);
  filer->writePoint3d(impl.firstPoint);
  filer->writePoint3d(impl.secondPoint);
  const QvDbSubentityRefPath& path = impl.subentityPath;
  filer->writeInt32(std::int32_t(path.objectIds.size()));
  if (path.objectIds.empty()) return eQvOk;
  for (const QvDbObjectId& id : path.objectIds) filer->writeSoftPointer(id);
  filer->writeInt32(path.subentityType);
  filer->writeInt32(path.subentityIndex);
  filer->writeInt32(std::int32_t(path.pathNames.size()));
  for (const QvString& name : path.pathNames) filer->writeString(name);
  return eQvOk;
}

QvResultCode QvDbBreakPointRef::readDwgFields(QvDbDwgFiler* filer) {
  if (QvResultCode result = QvDbObject::readDwgFields(filer)) return result;
  QvDbBreakPointRefImpl& impl = *refImpl();
  impl.refCode = filer->readInt16();
  filer->readInt16();
  impl.refIndex = filer->readInt32();
  impl.firstPoint = filer->readPoint3d();
  impl.secondPoint = filer->readPoint3d();
  QvDbSubentityRefPath& path = impl.subentityPath;
  const std::int32_t ids = qvDwgReadIdCount(filer);
  if (ids == 0) return eQvOk;
  for (std::int32_t i = 0; i < ids; ++i) path.objectIds.push_back(filer->readSoftPointer());
  path.subentityType = filer->readInt32();
  path.subentityIndex = filer->readInt32();
  const std::int32_t names = readDataCount(filer);
  for (std::int32_t i = 0; i < names; ++i) path.pathNames.push_back(filer->readString());
  return eQvOk;
}

QvResultCode QvDbBreakPointRef::writeDxfFields(QvDbDxfFiler* filer) const {
  if (QvResultCode result = QvDbObject::writeDxfFields(filer)) return result;
  const QvDbBreakPointRefImpl& impl = *refImpl();
  filer->writeSubclassMarker(kRefMarker);
  filer->writeInt16(kRefCode, impl.refCode);
  filer->writeInt16(kRefReserved, 0);
  filer->writeInt32(kRefIndex, impl.refIndex);
  filer->writePoint3d(kFirstPoint, impl.firstPoint);
  filer->writePoint3d(kSecondPoint, impl.secondPoint);
  const QvDbSubentityRefPath& path = impl.subentityPath;
  for (const QvDbObjectId& id : path.objectIds) filer->writeObjectId(kPathId, id);
  filer->writeInt16(kSubentityType, std::int16_t(path.subentityType));
  filer->writeInt32(kSubentityIndex, path.subentityIndex);
  for (const QvString& name : path.pathNames) filer->writeString(kPathName, name);
  return eQvOk;
}

QvResultCode QvDbBreakPointRef::readDxfFields(QvDbDxfFiler* filer) {
  if (QvResultCode result = QvDbObject::readDxfFields(filer)) return result;
  if (!filer->atSubclassMarker(kRefMarker)) return eQvOk;
  return readDxfRefGroups(filer);
}

QvResultCode QvDbBreakPointRef::readDxfRefGroups(QvDbDxfFiler* filer) {
  QvDbBreakPointRefImpl& impl = *refImpl();
  QvDbSubentityRefPath& path = impl.subentityPath;
  while (!filer->atSubclassDataEnd()) {
    switch (filer->nextGroupCode()) {
      case kFirstPoint: impl.firstPoint = filer->readPoint3d(); break;
      case kSecondPoint: impl.secondPoint = filer->readPoint3d(); break;
      case kRefCode: impl.refCode = filer->readInt16(); break;
      case kSubentityType: path.subentityType = filer->readInt16(); break;
      case kRefIndex: impl.refIndex = filer->readInt32(); break;
      case kSubentityIndex: path.subentityIndex = filer->readInt32(); break;
      case kPathName: path.pathNames.push_back(filer->readStringValue()); break;
      case kPathId: path.objectIds.push_back(filer->readObjectId()); break;
      default: qvSkipDxfGroup(filer);
    }
  }
  return eQvOk;
}

// ---- the break data

QvResultCode QvDbBreakData::writeDwgFields(QvDbDwgFiler* filer) const {
  if (QvResultCode result = QvDbObject::writeDwgFields(filer)) return result;
  const QvDbBreakDataImpl& impl = *breakImpl();
  filer->writeInt16(0);
  filer->writeSoftPointer(impl.dimensionId);
  filer->writeInt32(std::int32_t(impl.breakPointRefs.size()));
  for (const QvDbBreakPointRefPtr& ref : impl.breakPointRefs)
    if (QvResultCode result = ref->writeDwgFields(filer)) return result;
  return eQvOk;
}

QvResultCode QvDbBreakData::readDwgFields(QvDbDwgFiler* filer) {
  if (QvResultCode result = QvDbObject::readDwgFields(filer)) return result;
  QvDbBreakDataImpl& impl = *breakImpl();
  impl.breakPointRefs.clear();
  filer->readInt16();
  impl.dimensionId = filer->readSoftPointer();
  const std::int32_t count = readDataCount(filer);
  for (std::int32_t i = 0; i < count; ++i) {
    QvDbBreakPointRefPtr ref = QvDbBreakPointRef::newInstance();
    if (ref.isNull()) qvRaise(eQvNotInitializedYet);
    if (QvResultCode result = ref->readDwgFields(filer)) return result;
    impl.breakPointRefs.push_back(ref);
  }
  return eQvOk;
}

QvResultCode QvDbBreakData::writeDxfFields(QvDbDxfFiler* filer) const {
  if (QvResultCode result = QvDbObject::writeDxfFields(filer)) return result;
  const QvDbBreakDataImpl& impl = *breakImpl();
  filer->writeSubclassMarker(kBreakDataMarker);
  filer->writeInt16(kReserved, 0);
  filer->writeObjectId(kDimension, impl.dimensionId);
  filer->writeInt32(kRefCount, std::int32_t(impl.breakPointRefs.size()));
  for (const QvDbBreakPointRefPtr& ref : impl.breakPointRefs)
    if (QvResultCode result = ref->writeDxfFields(filer)) return result;
  return eQvOk;
}

QvResultCode QvDbBreakData::readDxfFields(QvDbDxfFiler* filer) {
  if (QvResultCode result = QvDbObject::readDxfFields(filer)) return result;
  if (!filer->atSubclassMarker(kBreakDataMarker)) return eQvOk;
  QvDbBreakDataImpl& impl = *breakImpl();
  impl.breakPointRefs.clear();
  while (!filer->atSubclassDataEnd()) {
    switch (filer->nextGroupCode()) {
      case kReserved: filer->readInt16(); break;
      case kDimension: impl.dimensionId = filer->readObjectId(); break;
      case kRefCount: {
        const std::int32_t count = filer->readInt32();
        // Each reference is read as its marker comes (a count beyond them ends with the last);
        // the count sizes nothing.
        for (std::int32_t i = 0; i < count && filer->atSubclassMarker(kRefMarker); ++i) {
          QvDbBreakPointRefPtr ref = QvDbBreakPointRef::newInstance();
          if (ref.isNull()) qvRaise(eQvNotInitializedYet);
          if (QvResultCode result = ref->readDxfRefGroups(filer)) return result;
          impl.breakPointRefs.push_back(ref);
        }
        return eQvOk;
      }
      default: qvSkipDxfGroup(filer);
    }
  }
  return eQvOk;
}
