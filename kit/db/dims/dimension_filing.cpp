// The dimension record: the common part every kind shares in DWG, DXF and R12 DXF, then the
// kind's own part by its rows (dimension_kinds.h).
#include <cmath>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/dims/dimension.h"
#include "kit/db/dims/dimension_kinds.h"
#include "kit/db/dims/dimension_overrides.h"
#include "kit/db/entities/entity_fields.h"
#include "kit/db/symtab/standard_record_ids.h"
#include "kit/db/symtab/symbol_table_record.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

namespace {

using Impl = QvDbDimensionImpl;

constexpr double kPointTolerance = 1e-10;
constexpr int kNormalPrecision = 16;

// The DWG flag byte.
constexpr std::uint8_t kDefaultTextPositionBit = 1;
constexpr std::uint8_t kOwnBlockBit = 2;
constexpr std::uint8_t kAlwaysSetBit = 8;
constexpr std::uint8_t kDwgFlag64Bit = 64;

// The DXF flags (group 70) above the kind number.
constexpr int kOwnBlockFlag = 32;
constexpr int kFlag64 = 64;
constexpr int kUserTextPositionFlag = 128;

// DXF groups of the common part.
enum Group {
  kUserText = 1,
  kBlockName = 2,
  kStyleName = 3,
  kDefinition = 10,
  kTextPosition = 11,
  kBlockInsertion = 12,
  kElevation = 38,
  kLineSpacingFactor = 41,
  kMeasurement = 42,
  kHorizontalDirection = 51,
  kOblique = 52,
  kTextRotation = 53,
  kBlockRotation = 54,
  kFlags = 70,
  kAttachment = 71,
  kLineSpacingStyle = 72,
  kInversion = 73,
  kFlipArrow1 = 74,
  kFlipArrow2 = 75,
  kNormal = 210,
  kVersionByte = 280,
};

const QvGeVector3d kUnitZ{0.0, 0.0, 1.0};
const char16_t kDimensionMarker[] = u"AcDbDimension";

int dxfFlags(const Impl& impl) {
  int flags = impl.dimensionTypeCode();
  if (impl.ownBlock) flags |= kOwnBlockFlag;
  if (impl.dxfFlag64) flags |= kFlag64;
  if (impl.userTextPosition) flags |= kUserTextPositionFlag;
  return flags;
}

void storeDxfFlags(Impl& impl, int flags) {
  impl.ownBlock = (flags & kOwnBlockFlag) != 0;
  impl.dxfFlag64 = (flags & kFlag64) != 0;
  impl.userTextPosition = (flags & kUserTextPositionFlag) != 0;
}

// A measurement of exactly 0 in a file means "not measured".
double storedMeasurement(double value) { return value == 0.0 ? -1.0 : value; }

bool nearOrigin(const QvGePoint2d& point) {
  return std::abs(point.x) <= kPointTolerance && std::abs(point.y) <= kPointTolerance;
}

bool isLiveId(QvDbObjectId id) { return !id.isNull() && !id.isErased(); }

QvDbDatabase* databaseOf(QvDbDimension* dimension, QvDbFiler* filer) {
  return dimension->database() != nullptr ? dimension->database() : filer->database();
}

QvDbObjectId blockByName(QvDbDatabase* database, const QvString& name) {
  if (database == nullptr || name.isEmpty()) return QvDbObjectId();
  return qvTableRecordIdByName(database->blockTableId(), name);
}

// The user text a file filer of a version before 2007 holds: narrowed for the fonts of the
// dimension's text style.
QvString fileUserText(const QvDbDimension& dimension, const QvDbFiler* filer) {
  const Impl& impl = *dimension.dimensionImpl();
  if (filer->filerKind() != kQvFileFiler || filer->dwgVersion() >= kQvDwgVersionR2007) return impl.userText;
  return qvDimensionTextForOldVersion(dimension);
}

// ---- the kind's rows

using Row = QvFieldRow<Impl>;
using Context = QvFieldContext<Impl>;

// The R12 form writes 2D points up to AC1004 unless the row is always 3D.
void writeDxfPoint(QvDbDxfFiler* filer, int group, const QvGePoint3d& point, bool flat) {
  if (flat) {
    filer->writePoint2d(group, {point.x, point.y});
  } else {
    filer->writePoint3d(group, point);
  }
}

template <class Triple>
double* axisOf(Triple& triple, int axis) {
  return axis == 0 ? &triple.x : axis == 1 ? &triple.y : &triple.z;
}

void writeKindDxf(QvDbDimension& dimension, QvDbDxfFiler* filer) {
  Impl& impl = *dimension.dimensionImpl();
  const QvDimensionKindRows* kind = impl.kindRows();
  if (kind == nullptr) return;
  filer->writeSubclassMarker(kind->marker);
  kind->rows.writeDxf(Context{impl, &dimension, false}, filer);
  if (kind->trailingMarker != nullptr) filer->writeSubclassMarker(kind->trailingMarker);
}

void readKindDxf(QvDbDimension& dimension, QvDbDxfFiler* filer) {
  Impl& impl = *dimension.dimensionImpl();
  const QvDimensionKindRows* kind = impl.kindRows();
  if (kind == nullptr || !filer->atSubclassMarker(kind->marker)) return;
  Context context{impl, &dimension, false};
  QvFieldContext<QvDbEntityImpl> common{impl, &dimension, false};
  kind->rows.readDxfSubclass(context, filer, [&](int code) {
    return kind->commonGroupsInOwnPart && qvEntityFields().readDxf(common, filer, code);
  });
  if (kind->trailingMarker != nullptr && filer->atSubclassMarker(kind->trailingMarker)) {
    while (!filer->atSubclassDataEnd()) {
      const int code = filer->nextGroupCode();
      if (!qvEntityFields().readDxf(common, filer, code)) qvSkipDxfGroup(filer);
    }
  }
  impl.afterRead();
}

// The R12 rows of the kind, their points flat where the common part's are.
void writeKindR12(const Context& context, const QvDimensionKindRows& kind, QvDbDxfFiler* filer, bool flat) {
  for (const Row& row : kind.rows.rows()) {
    if (!row.inR12 || row.dxf == 0) continue;
    if (row.hand.writeDxf != nullptr) {
      row.hand.writeDxf(context, filer, row.dxf);
    } else if (row.type == QvFieldType::kPoint3d) {
      writeDxfPoint(filer, row.dxf, row.get(context.impl).point, flat && !kind.pointsInR12Always3d);
    } else if (row.type != QvFieldType::kHand) {
      qvWriteFieldDxf(row.form(), row.get(context.impl), filer);
    }
  }
}

// Takes a group of one coordinate of a point of the kind's R12 rows (x, y, z of group c by c,
// c + 10, c + 20).
bool readKindR12Coordinate(Context& context, const QvDimensionKindRows* kind, QvDbDxfFiler* filer, int code) {
  if (kind == nullptr || code < kDefinition || code > 36 || code % 10 > 6) return false;
  const int group = kDefinition + code % 10;
  for (const Row& row : kind->rows.rows()) {
    if (!row.inR12 || row.type != QvFieldType::kPoint3d || row.dxf != group) continue;
    QvFieldValue value = row.get(context.impl);
    *axisOf(value.point, code / 10 - 1) = filer->readDouble();
    row.set(context, value, filer);
    return true;
  }
  return false;
}

}  // namespace

// ---- DWG

QvResultCode QvDbDimension::writeDwgFields(QvDbDwgFiler* filer) const {
  if (const QvResultCode code = QvDbEntity::writeDwgFields(filer); code != eQvOk) return code;
  Impl& impl = *dimensionImpl();
  impl.beforeWrite();
  const int version = filer->dwgVersion();
  if (version >= kQvDwgVersionNewest) filer->writeUInt8(impl.dimensionVersion);
  qvDwgWriteNormal(filer, impl.normal);
  filer->writePoint2d({impl.textPosition.x, impl.textPosition.y});
  filer->writeDouble(impl.textPosition.z);
  std::uint8_t flags = kAlwaysSetBit;
  if (!impl.userTextPosition) flags |= kDefaultTextPositionBit;
  if (impl.ownBlock) flags |= kOwnBlockBit;
  if (impl.dwgFlag64) flags |= kDwgFlag64Bit;
  filer->writeUInt8(flags);
  filer->writeString(fileUserText(*this, filer));
  filer->writeDouble(impl.textRotation);
  filer->writeDouble(impl.horizontalDirection);
  filer->writeDouble(impl.blockScale.sx);
  filer->writeDouble(impl.blockScale.sy);
  filer->writeDouble(impl.blockScale.sz);
  filer->writeDouble(impl.blockRotation);
  if (version >= kQvDwgVersionR2000) {
    filer->writeInt32(impl.attachmentPoint);
    filer->writeInt32(impl.lineSpacingStyle);
    filer->writeDouble(impl.lineSpacingFactor);
    filer->writeDouble(impl.measurement);
  }
  if (version >= kQvDwgVersionR2007) {
    filer->writeBoolean(false);
    filer->writeBoolean(impl.flipArrow1);
    filer->writeBoolean(impl.flipArrow2);
  }
  filer->writePoint2d(impl.blockInsertion);
  filer->writeHardPointer(impl.dimStyleId);
  filer->writeHardPointer(impl.blockId);
  if (const QvDimensionKindRows* kind = impl.kindRows()) kind->rows.writeDwg(impl, filer);
  qvNoteDimensionOverrideReferences(*this, filer);
  return eQvOk;
}

QvResultCode QvDbDimension::readDwgFields(QvDbDwgFiler* filer) {
  if (const QvResultCode code = QvDbEntity::readDwgFields(filer); code != eQvOk) return code;
  Impl& impl = *dimensionImpl();
  const int version = filer->dwgVersion();
  if (version >= kQvDwgVersionNewest) impl.dimensionVersion = filer->readUInt8();
  impl.normal = qvDwgReadNormal(filer);
  const QvGePoint2d text = filer->readPoint2d();
  impl.textPosition = {text.x, text.y, filer->readDouble()};
  const std::uint8_t flags = filer->readUInt8();
  impl.userTextPosition = (flags & kDefaultTextPositionBit) == 0;
  impl.ownBlock = filer->filerKind() != kQvDeepCloneFiler && (flags & kOwnBlockBit) != 0;
  impl.dwgFlag64 = (flags & kDwgFlag64Bit) != 0;
  impl.userText = filer->readString();
  impl.textRotation = filer->readDouble();
  impl.horizontalDirection = filer->readDouble();
  impl.blockScale.sx = filer->readDouble();
  impl.blockScale.sy = filer->readDouble();
  impl.blockScale.sz = filer->readDouble();
  impl.blockRotation = filer->readDouble();
  if (version >= kQvDwgVersionR2000) {
    impl.attachmentPoint = filer->readInt32();
    impl.lineSpacingStyle = filer->readInt32();
    impl.lineSpacingFactor = filer->readDouble();
    impl.measurement = storedMeasurement(filer->readDouble());
  }
  if (version >= kQvDwgVersionR2007) {
    const bool inverted = filer->readBoolean();
    impl.flipArrow1 = filer->readBoolean();
    impl.flipArrow2 = filer->readBoolean() != inverted;
  }
  impl.blockInsertion = filer->readPoint2d();
  impl.dimStyleId = filer->readHardPointer();
  impl.blockId = filer->readHardPointer();
  if (const QvDimensionKindRows* kind = impl.kindRows()) {
    Context context{impl, this, false};
    kind->rows.readDwg(context, filer);
  }
  impl.afterRead();
  // An anonymous block a dimension shows is never left erased.
  if (filer->filerKind() == kQvFileFiler && !impl.blockId.isNull()) {
    QvDbObjectPtr block = impl.blockId.openObject(kQvDbForWrite, true);
    if (!QvSmartPtr<QvDbBlockTableRecord>::cast(block.get()).isNull()) block->impl()->setErasedBit(false);
  }
  return eQvOk;
}

// ---- DXF

QvResultCode QvDbDimension::writeDxfFields(QvDbDxfFiler* filer) const {
  if (const QvResultCode code = QvDbEntity::writeDxfFields(filer); code != eQvOk) return code;
  Impl& impl = *dimensionImpl();
  impl.beforeWrite();
  const int version = filer->dwgVersion();
  filer->writeSubclassMarker(kDimensionMarker);
  if (version >= kQvDwgVersionNewest) filer->writeUInt8(kVersionByte, impl.dimensionVersion);
  if (isLiveId(impl.blockId)) filer->writeName(kBlockName, qvRecordNameOfId(impl.blockId));
  filer->writePoint3d(kDefinition, impl.definitionPoint);
  filer->writePoint3d(kTextPosition, impl.textPosition);
  if (!nearOrigin(impl.blockInsertion) || filer->writesDefaultValues())
    filer->writePoint3d(kBlockInsertion, impl.toWorld(impl.blockInsertion3d()));
  filer->writeInt16Opt(kFlags, dxfFlags(impl), 0);
  const QvString text = fileUserText(*this, filer);
  if (!text.isEmpty()) filer->writeString(kUserText, text);
  if (version >= kQvDwgVersionR2000) {
    filer->writeInt16(kAttachment, std::int16_t(impl.attachmentPoint));
    filer->writeInt16Opt(kLineSpacingStyle, impl.lineSpacingStyle, 1);
    filer->writeDoubleOpt(kLineSpacingFactor, impl.lineSpacingFactor, 1.0);
    filer->writeDouble(kMeasurement, impl.measurement);
  }
  if (version >= kQvDwgVersionR2007) {
    filer->writeInt16(kInversion, 0);
    filer->writeInt16(kFlipArrow1, impl.flipArrow1 ? 1 : 0);
    filer->writeInt16(kFlipArrow2, impl.flipArrow2 ? 1 : 0);
  }
  filer->writeAngleOpt(kBlockRotation, impl.blockRotation, 0.0);
  filer->writeAngleOpt(kHorizontalDirection, impl.horizontalDirection, 0.0);
  filer->writeVector3dOpt(kNormal, impl.normal, kUnitZ, kNormalPrecision);
  filer->writeAngleOpt(kOblique, impl.obliqueAngle, 0.0);
  filer->writeAngleOpt(kTextRotation, impl.textRotation, 0.0);
  const QvString style = qvRecordNameOfId(impl.dimStyleId);
  if (!style.isEmpty()) filer->writeName(kStyleName, style);
  writeKindDxf(const_cast<QvDbDimension&>(*this), filer);
  return eQvOk;
}

QvResultCode QvDbDimension::readDxfFields(QvDbDxfFiler* filer) {
  if (const QvResultCode code = QvDbEntity::readDxfFields(filer); code != eQvOk) return code;
  if (!filer->atSubclassMarker(kDimensionMarker)) return eQvOk;
  Impl& impl = *dimensionImpl();
  QvFieldContext<QvDbEntityImpl> common{impl, this, false};
  QvGePoint3d insertion;
  bool inverted = false;
  while (!filer->atSubclassDataEnd()) {
    const int code = filer->nextGroupCode();
    switch (code) {
      case kUserText: impl.userText = filer->readStringValue(); break;
      case kBlockName: impl.blockId = blockByName(databaseOf(this, filer), filer->readStringValue()); break;
      case kStyleName: impl.dimStyleId = qvDimStyleIdByName(filer->readStringValue(), databaseOf(this, filer)); break;
      case kDefinition: impl.definitionPoint = filer->readPoint3d(); break;
      case kTextPosition: impl.textPosition = filer->readPoint3d(); break;
      case kBlockInsertion: insertion = filer->readPoint3d(); break;
      case kLineSpacingFactor: impl.lineSpacingFactor = filer->readDouble(); break;
      case kMeasurement: impl.measurement = storedMeasurement(filer->readDouble()); break;
      case kHorizontalDirection: impl.horizontalDirection = filer->readAngle(); break;
      case kOblique: impl.obliqueAngle = filer->readAngle(); break;
      case kTextRotation: impl.textRotation = filer->readAngle(); break;
      case kBlockRotation: impl.blockRotation = filer->readAngle(); break;
      case kFlags: storeDxfFlags(impl, filer->readInt16()); break;
      case kAttachment: impl.attachmentPoint = filer->readInt16(); break;
      case kLineSpacingStyle: impl.lineSpacingStyle = filer->readInt16(); break;
      case kInversion: inverted = filer->readInt16() != 0; break;
      case kFlipArrow1: impl.flipArrow1 = filer->readInt16() != 0; break;
      case kFlipArrow2: impl.flipArrow2 = (filer->readInt16() != 0) != inverted; break;
      case kNormal:
        impl.normal = qvAuditNormalVector(filer->readVector3d(), filer->auditRecord(), objectId());
        break;
      case kVersionByte: impl.dimensionVersion = filer->readUInt8(); break;
      default:
        if (!qvEntityFields().readDxf(common, filer, code)) qvSkipDxfGroup(filer);
    }
  }
  const QvGePoint3d plane = impl.toPlane(insertion);
  impl.blockInsertion = {plane.x, plane.y};
  readKindDxf(*this, filer);
  return eQvOk;
}

// ---- R12 DXF

QvResultCode QvDbDimension::writeDxfR12Fields(QvDbDxfFiler* filer) const {
  if (const QvResultCode code = QvDbEntity::writeDxfR12Fields(filer); code != eQvOk) return code;
  Impl& impl = *dimensionImpl();
  impl.beforeWrite();
  const int version = filer->dwgVersion();
  const bool flat = qvDxfR12WritesFlatPoints(filer);
  filer->writeName(kBlockName, isLiveId(impl.blockId) ? qvRecordNameOfId(impl.blockId) : QvString());
  writeDxfPoint(filer, kDefinition, impl.definitionPoint, flat);
  writeDxfPoint(filer, kTextPosition, impl.textPosition, flat);
  if (flat) {
    filer->writePoint2dOpt(kBlockInsertion, impl.blockInsertion, QvGePoint2d());
  } else if (!nearOrigin(impl.blockInsertion)) {
    filer->writePoint3d(kBlockInsertion, impl.toWorld(impl.blockInsertion3d()));
  }
  filer->writeInt16(kFlags, std::int16_t(dxfFlags(impl)));
  const QvString text = fileUserText(*this, filer);
  if (!text.isEmpty()) filer->writeString(kUserText, text);
  if (version >= kQvDwgVersionR10Early) {
    filer->writeAngleOpt(kHorizontalDirection, impl.horizontalDirection, 0.0);
    filer->writeVector3dOpt(kNormal, impl.normal, kUnitZ, kNormalPrecision);
  }
  filer->writeAngleOpt(kTextRotation, impl.textRotation, 0.0);
  filer->writeAngleOpt(kBlockRotation, impl.blockRotation, 0.0);
  if (version >= kQvDwgVersionR11Early) {
    const QvString style = qvRecordNameOfId(impl.dimStyleId);
    if (!style.isEmpty()) filer->writeName(kStyleName, style);
  }
  if (const QvDimensionKindRows* kind = impl.kindRows())
    writeKindR12(Context{impl, const_cast<QvDbDimension*>(this), true}, *kind, filer, flat);
  return eQvOk;
}

// One flat record; coordinates come one group at a time (10, 20, 30 and so on).
QvResultCode QvDbDimension::readDxfR12Fields(QvDbDxfFiler* filer) {
  requireWriteAccess();
  Impl& impl = *dimensionImpl();
  const QvDimensionKindRows* kind = impl.kindRows();
  Context context{impl, this, true};
  QvFieldContext<QvDbEntityImpl> common{impl, this, true};
  QvGePoint3d insertion;
  QvGeVector3d extrusion(0.0, 0.0, 0.0);
  double elevation = 0.0;
  // The coordinate of a common point a group gives: x, y, z of a point by groups c, c + 10, c + 20.
  auto coordinate = [&](int code) -> double* {
    if (code >= kNormal && code <= kNormal + 20 && code % 10 == 0) return axisOf(extrusion, (code - kNormal) / 10);
    if (code < kDefinition || code > 36 || code % 10 > 6) return nullptr;
    QvGePoint3d* point = nullptr;
    const int base = kDefinition + code % 10;
    if (base == kDefinition) point = &impl.definitionPoint;
    if (base == kTextPosition) point = &impl.textPosition;
    if (base == kBlockInsertion) point = &insertion;
    return point == nullptr ? nullptr : axisOf(*point, code / 10 - 1);
  };
  while (!filer->atObjectEnd() && !filer->atExtendedData()) {
    const int code = filer->nextGroupCode();
    if (readKindR12Coordinate(context, kind, filer, code)) continue;
    if (double* value = coordinate(code)) {
      *value = filer->readDouble();
      continue;
    }
    switch (code) {
      case kUserText: impl.userText = filer->readStringValue(); break;
      case kBlockName: impl.blockId = blockByName(databaseOf(this, filer), filer->readStringValue()); break;
      case kStyleName: impl.dimStyleId = qvDimStyleIdOfGroup(filer, database()); break;
      case kElevation: elevation = filer->readDouble(); break;
      case kHorizontalDirection: impl.horizontalDirection = filer->readAngle(); break;
      case kTextRotation: impl.textRotation = filer->readAngle(); break;
      case kBlockRotation: impl.blockRotation = filer->readAngle(); break;
      case kFlags: storeDxfFlags(impl, filer->readInt16() & 0xff); break;
      default:
        if ((kind == nullptr || !kind->rows.readDxf(context, filer, code)) &&
            !qvEntityFields().readDxf(common, filer, code))
          qvSkipDxfGroup(filer);
    }
  }
  if (!extrusion.isZeroWithin()) impl.normal = qvAuditNormalVector(extrusion, filer->auditRecord(), objectId());
  if (std::abs(elevation) > kPointTolerance)
    impl.definitionPoint.z = impl.textPosition.z = insertion.z = elevation;
  impl.afterRead();
  const QvGePoint3d plane = impl.toPlane(insertion);
  impl.blockInsertion = {plane.x, plane.y};
  return eQvOk;
}
