// The dimension record: the common part every kind shares in DWG, DXF and R12 DXF by its rows,
// then the kind's own part by the kind's rows (dimension_kinds.h).
#include <cmath>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/db/dims/dimension.h"
#include "kit/db/dims/dimension_kinds.h"
#include "kit/db/dims/dimension_overrides.h"
#include "kit/db/entities/dxf_r12_record.h"
#include "kit/db/entities/entity_fields.h"
#include "kit/db/symtab/standard_record_ids.h"
#include "kit/db/symtab/symbol_table_record.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

namespace {

using Impl = QvDbDimensionImpl;
using Row = QvFieldRow<Impl>;
using Context = QvFieldContext<Impl>;
using Type = QvFieldType;
constexpr QvDxfWrite kUnlessDefault = QvDxfWrite::kUnlessDefault;

constexpr double kPointTolerance = 1e-10;
constexpr int kNormalPrecision = 16;

// The DWG flag byte.
constexpr std::uint8_t kDefaultTextPositionBit = 1;
constexpr std::uint8_t kOwnBlockBit = 2;
constexpr std::uint8_t kAlwaysSetBit = 8;
constexpr std::uint8_t kDwgFlag64Bit = 64;

// The DXF flags above the kind number.
constexpr int kOwnBlockFlag = 32;
constexpr int kFlag64 = 64;
constexpr int kUserTextPositionFlag = 128;

// The versions of the common part's later items.
constexpr QvFieldVersions kFrom2000{.above = kQvDwgVersionCompact};
constexpr QvFieldVersions kFrom2007{.above = kQvDwgVersionR2007Early};
constexpr QvFieldVersions kNewest{.above = kQvDwgVersionR2010Early};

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

bool nearOrigin(const QvGePoint2d& point) {
  return std::abs(point.x) <= kPointTolerance && std::abs(point.y) <= kPointTolerance;
}

bool isLiveId(QvDbObjectId id) { return !id.isNull() && !id.isErased(); }

QvDbDatabase* databaseOf(const Context& context, QvDbFiler* filer) {
  QvDbDatabase* database = context.record->database();
  return database != nullptr ? database : filer->database();
}

QvDbObjectId blockByName(QvDbDatabase* database, const QvString& name) {
  if (database == nullptr || name.isEmpty()) return QvDbObjectId();
  return qvTableRecordIdByName(database->blockTableId(), name);
}

// What a writing of either form does first: the kind's copy of the definition point aligned,
// and the user text a file filer of a version before 2007 holds narrowed for the fonts of the
// dimension's text style.
void prepareWrite(Context& context, QvDbFiler* filer) {
  Impl& impl = context.impl;
  impl.beforeWrite();
  const bool narrowed = filer->filerKind() == kQvFileFiler && filer->dwgVersion() < kQvDwgVersionR2007;
  impl.filing.userText = narrowed ? qvDimensionTextForOldVersion(*static_cast<QvDbDimension*>(context.record))
                                  : impl.userText;
}

// ---- the common part's hand code

// The text position: DWG files it as a point of the plane and the elevation.
void writeDwgTextPosition(Impl& impl, QvDbDwgFiler* filer) {
  filer->writePoint2d({impl.textPosition.x, impl.textPosition.y});
  filer->writeDouble(impl.textPosition.z);
}
void readDwgTextPosition(Context& context, QvDbDwgFiler* filer) {
  const QvGePoint2d text = filer->readPoint2d();
  context.impl.textPosition = {text.x, text.y, filer->readDouble()};
}

// The flags: a byte of its own bits in DWG (a deep clone never takes the own-block bit), the
// kind number with flags above it in DXF (left out at 0; always in R12).
void writeDwgFlags(Impl& impl, QvDbDwgFiler* filer) {
  std::uint8_t flags = kAlwaysSetBit;
  if (!impl.userTextPosition) flags |= kDefaultTextPositionBit;
  if (impl.ownBlock) flags |= kOwnBlockBit;
  if (impl.dwgFlag64) flags |= kDwgFlag64Bit;
  filer->writeUInt8(flags);
}
void readDwgFlags(Context& context, QvDbDwgFiler* filer) {
  Impl& impl = context.impl;
  const std::uint8_t flags = filer->readUInt8();
  impl.userTextPosition = (flags & kDefaultTextPositionBit) == 0;
  impl.ownBlock = filer->filerKind() != kQvDeepCloneFiler && (flags & kOwnBlockBit) != 0;
  impl.dwgFlag64 = (flags & kDwgFlag64Bit) != 0;
}
void writeDxfFlags(const Context& context, QvDbDxfFiler* filer, int group) {
  if (context.r12) {
    filer->writeInt16(group, std::int16_t(dxfFlags(context.impl)));
  } else {
    filer->writeInt16Opt(group, dxfFlags(context.impl), 0);
  }
}
bool readDxfFlags(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  storeDxfFlags(context.impl, filer->readInt16());
  return true;
}

// The user text as prepareWrite made it; DXF leaves it out when empty.
void writeDwgUserText(Impl& impl, QvDbDwgFiler* filer) { filer->writeString(impl.filing.userText); }
void writeDxfUserText(const Context& context, QvDbDxfFiler* filer, int group) {
  if (!context.impl.filing.userText.isEmpty()) filer->writeString(group, context.impl.filing.userText);
}

// The block goes by handle in DWG and by name in DXF (left out when erased or null; the R12
// form writes an empty name then).
void writeDxfBlockName(const Context& context, QvDbDxfFiler* filer, int group) {
  const bool live = isLiveId(context.impl.blockId);
  if (live || context.r12) filer->writeName(group, live ? qvRecordNameOfId(context.impl.blockId) : QvString());
}
bool readDxfBlockName(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  context.impl.blockId = blockByName(databaseOf(context, filer), filer->readNameValue());
  return true;
}

// The style goes by name in DXF, left out when it has none.
void writeDxfStyleName(const Context& context, QvDbDxfFiler* filer, int group) {
  const QvString style = qvRecordNameOfId(context.impl.dimStyleId);
  if (!style.isEmpty()) filer->writeName(group, style);
}
bool readDxfStyleName(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  context.impl.dimStyleId = context.r12 ? qvDimStyleIdOfGroup(filer, context.record->database())
                                        : qvDimStyleIdByName(filer->readNameValue(), databaseOf(context, filer));
  return true;
}

// The block insertion point: a point of the plane in DWG, world coordinates in DXF (left out
// near the origin; x and y of the plane in the R12 form of the flat versions). A DXF reading
// keeps it until the normal is known.
void writeDxfInsertion(const Context& context, QvDbDxfFiler* filer, int group) {
  const Impl& impl = context.impl;
  if (context.r12 && qvDxfR12WritesFlatPoints(filer)) {
    filer->writePoint2dOpt(group, impl.blockInsertion, QvGePoint2d());
  } else if (!nearOrigin(impl.blockInsertion) || (!context.r12 && filer->writesDefaultValues())) {
    filer->writePoint3d(group, impl.toWorld(impl.blockInsertion3d()));
  }
}
bool readDxfInsertion(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  context.impl.filing.insertion = filer->readPoint3d();
  return true;
}
void insertionToPlane(Impl& impl, const QvGePoint3d& insertion) {
  const QvGePoint3d plane = impl.toPlane(insertion);
  impl.blockInsertion = {plane.x, plane.y};
}

// The version byte of the newest files: a byte in DXF too.
void writeDxfVersionByte(const Context& context, QvDbDxfFiler* filer, int group) {
  filer->writeUInt8(group, context.impl.dimensionVersion);
}
bool readDxfVersionByte(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  context.impl.dimensionVersion = filer->readUInt8();
  return true;
}

// A 32-bit DWG item of a value DXF files as a 16-bit group.
template <std::int32_t Impl::*Member>
void writeDwgLong(Impl& impl, QvDbDwgFiler* filer) {
  filer->writeInt32(impl.*Member);
}
template <std::int32_t Impl::*Member>
void readDwgLong(Context& context, QvDbDwgFiler* filer) {
  context.impl.*Member = filer->readInt32();
}

// A measurement of exactly 0 in a file means "not measured".
void storeMeasurement(Context& context, QvFieldValue value, const QvDbFiler*) {
  context.impl.measurement = value.real == 0.0 ? -1.0 : value.real;
}

// The arrows' flips are filed after a flag that inverts the second; it is written clear.
QvFieldValue notInverted(Impl&) { return QvFieldValue::of(std::int32_t(0)); }
void storeInversion(Context& context, QvFieldValue value, const QvDbFiler*) {
  context.impl.filing.arrowsInverted = value.integer != 0;
}
void storeSecondFlip(Context& context, QvFieldValue value, const QvDbFiler*) {
  context.impl.flipArrow2 = (value.integer != 0) != context.impl.filing.arrowsInverted;
}

// The block rotation has its own place in the R12 form (after the text rotation).
void writeR12BlockRotation(const Context& context, QvDbDxfFiler* filer, int group) {
  if (context.r12) filer->writeAngleOpt(group, context.impl.blockRotation, 0.0);
}

// A DWG normal is taken as stored.
void readDwgNormal(Context& context, QvDbDwgFiler* filer) { context.impl.normal = qvDwgReadNormal(filer); }

// The common part in DXF order (the R12 form: the rows it has); DWG: the version byte, the
// normal, the text position, the flags, the user text, the text rotation, the horizontal
// direction, the block's scale and rotation, the text and line spacing items and the
// measurement, the arrows' flips, the block insertion point, the style, the block.
QV_FIELD_ROWS_BEGIN(QvDbDimensionImpl)
    {QV_MEMBER(dimensionVersion), .type = Type::kUInt8, .dxf = 280, .dxfVersions = kNewest, .dwg = kQvDwgPlain,
     .dwgVersions = kNewest, .dwgPlace = 1, .hand = {.writeDxf = writeDxfVersionByte, .readDxf = readDxfVersionByte}},
    {QV_MEMBER(blockId), .type = Type::kId, .dxf = 2, .inR12 = true, .dwg = kQvDwgPlain, .dwgPlace = 21,
     .hand = {.writeDxf = writeDxfBlockName, .readDxf = readDxfBlockName}},
    {QV_MEMBER(definitionPoint), .type = Type::kPoint3d, .dxf = 10, .inR12 = true, .flatInR12 = true},
    {QV_MEMBER(textPosition), .type = Type::kPoint3d, .dxf = 11, .inR12 = true, .flatInR12 = true,
     .dwg = kQvDwgPlain, .dwgPlace = 3, .hand = {.writeDwg = writeDwgTextPosition, .readDwg = readDwgTextPosition}},
    {QV_MEMBER(blockInsertion), .type = Type::kPoint2d, .dxf = 12, .inR12 = true, .dwg = kQvDwgPlain,
     .dwgPlace = 19, .hand = {.writeDxf = writeDxfInsertion, .readDxf = readDxfInsertion}},
    {.member = "flags", .dxf = 70, .inR12 = true, .dwg = kQvDwgPlain, .dwgPlace = 4,
     .hand = {.writeDwg = writeDwgFlags, .readDwg = readDwgFlags, .writeDxf = writeDxfFlags, .readDxf = readDxfFlags}},
    {QV_MEMBER(userText), .type = Type::kText, .dxf = 1, .inR12 = true, .dwg = kQvDwgPlain, .dwgPlace = 5,
     .hand = {.writeDwg = writeDwgUserText, .writeDxf = writeDxfUserText}},
    {QV_MEMBER(attachmentPoint), .type = Type::kInt16, .dxf = 71, .dxfVersions = kFrom2000, .dwg = kQvDwgPlain,
     .dwgVersions = kFrom2000, .dwgPlace = 12,
     .hand = {.writeDwg = writeDwgLong<&Impl::attachmentPoint>, .readDwg = readDwgLong<&Impl::attachmentPoint>}},
    {QV_MEMBER(lineSpacingStyle), .type = Type::kInt16, .dxf = 72, .dxfVersions = kFrom2000,
     .dxfWrite = kUnlessDefault, .dwg = kQvDwgPlain, .dwgVersions = kFrom2000, .dwgPlace = 13,
     .byDefault = QvFieldValue::of(std::int32_t(1)),
     .hand = {.writeDwg = writeDwgLong<&Impl::lineSpacingStyle>, .readDwg = readDwgLong<&Impl::lineSpacingStyle>}},
    {QV_MEMBER(lineSpacingFactor), .type = Type::kReal, .dxf = 41, .dxfVersions = kFrom2000,
     .dxfWrite = kUnlessDefault, .dwg = kQvDwgPlain, .dwgVersions = kFrom2000, .dwgPlace = 14,
     .byDefault = QvFieldValue::of(1.0)},
    {.member = "measurement", .get = [](Impl& impl) { return QvFieldValue::of(impl.measurement); },
     .set = storeMeasurement, .type = Type::kReal, .dxf = 42, .dxfVersions = kFrom2000, .dwg = kQvDwgPlain,
     .dwgVersions = kFrom2000, .dwgPlace = 15},
    {.member = "arrowsInverted", .get = notInverted, .set = storeInversion, .type = Type::kInt16, .dxf = 73,
     .dxfVersions = kFrom2007, .dwg = kQvDwgFlag, .dwgVersions = kFrom2007, .dwgPlace = 16},
    {QV_MEMBER(flipArrow1), .type = Type::kInt16, .dxf = 74, .dxfVersions = kFrom2007, .dwg = kQvDwgFlag,
     .dwgVersions = kFrom2007, .dwgPlace = 17},
    {.member = "flipArrow2", .get = [](Impl& impl) { return qvFieldValueOf(impl.flipArrow2); },
     .set = storeSecondFlip, .type = Type::kInt16, .dxf = 75, .dxfVersions = kFrom2007, .dwg = kQvDwgFlag,
     .dwgVersions = kFrom2007, .dwgPlace = 18},
    {QV_MEMBER(blockRotation), .type = Type::kAngle, .dxf = 54, .dxfWrite = kUnlessDefault, .dwg = kQvDwgPlain,
     .dwgPlace = 11},
    {QV_MEMBER(horizontalDirection), .type = Type::kAngle, .dxf = 51, .dxfWrite = kUnlessDefault, .inR12 = true,
     .flatInR12 = true, .dwg = kQvDwgPlain, .dwgPlace = 7},
    {QV_MEMBER(normal), .type = Type::kNormal, .dxf = 210, .dxfWrite = kUnlessDefault, .digits = kNormalPrecision,
     .inR12 = true, .flatInR12 = true, .dwg = kQvDwgPlain, .dwgPlace = 2, .byDefault = QvFieldValue::of(kUnitZ),
     .hand = {.readDwg = readDwgNormal}},
    {QV_MEMBER(obliqueAngle), .type = Type::kAngle, .dxf = 52, .dxfWrite = kUnlessDefault},
    {QV_MEMBER(textRotation), .type = Type::kAngle, .dxf = 53, .dxfWrite = kUnlessDefault, .inR12 = true,
     .dwg = kQvDwgPlain, .dwgPlace = 6},
    {QV_MEMBER(blockRotation), .type = Type::kAngle, .dxf = 54, .inR12 = true,
     .hand = {.writeDxf = writeR12BlockRotation}},
    {QV_MEMBER(dimStyleId), .type = Type::kId, .dxf = 3, .dxfVersions = {.above = kQvDwgVersionR10}, .inR12 = true,
     .dwg = kQvDwgPlain, .dwgPlace = 20, .hand = {.writeDxf = writeDxfStyleName, .readDxf = readDxfStyleName}},
    {QV_MEMBER(blockScale.sx), .type = Type::kReal, .dwg = kQvDwgPlain, .dwgPlace = 8},
    {QV_MEMBER(blockScale.sy), .type = Type::kReal, .dwg = kQvDwgPlain, .dwgPlace = 9},
    {QV_MEMBER(blockScale.sz), .type = Type::kReal, .dwg = kQvDwgPlain, .dwgPlace = 10},
QV_FIELD_ROWS_END(kDimensionFields)

// ---- the kind's rows

// The R12 form writes 2D points up to AC1004 unless the row is always 3D.
void writeDxfPoint(QvDbDxfFiler* filer, int group, const QvGePoint3d& point, bool flat) {
  if (flat) {
    filer->writePoint2d(group, {point.x, point.y});
  } else {
    filer->writePoint3d(group, point);
  }
}

// The groups of a point's coordinates: x, then y and z each this far on.
constexpr int kAxisStep = 10;
constexpr int kAxes = 3;

template <class Triple>
double* axisOf(Triple& triple, int axis) {
  return axis == 0 ? &triple.x : axis == 1 ? &triple.y : &triple.z;
}

// The kind's DXF part after the common one, under its own subclass.
QvResultCode writeKindDxf(const Context& context, QvDbDxfFiler* filer) {
  const QvDimensionKindRows* kind = context.impl.kindRows();
  if (kind == nullptr) return eQvOk;
  filer->writeSubclassMarker(kind->marker);
  kind->rows.writeDxf(context, filer);
  if (kind->trailingMarker != nullptr) filer->writeSubclassMarker(kind->trailingMarker);
  return eQvOk;
}

void readKindDxf(Context& context, QvDbDxfFiler* filer) {
  Impl& impl = context.impl;
  const QvDimensionKindRows* kind = impl.kindRows();
  if (kind == nullptr || !filer->atSubclassMarker(kind->marker)) return;
  QvFieldContext<QvDbEntityImpl> common{impl, context.record, false};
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
  if (kind == nullptr) return false;
  for (const Row& row : kind->rows.rows()) {
    const int offset = code - row.dxf;
    if (!row.inR12 || row.type != QvFieldType::kPoint3d || offset < 0 || offset % kAxisStep != 0 ||
        offset / kAxisStep >= kAxes)
      continue;
    QvFieldValue value = row.get(context.impl);
    *axisOf(value.point, offset / kAxisStep) = filer->readDouble();
    row.set(context, value, filer);
    return true;
  }
  return false;
}

// ---- the steps of the filing around the common rows

// The kind's part after the common one; the references only the override list reaches go
// along with a DWG writing.
QvResultCode writeKindDwg(const Context& context, QvDbDwgFiler* filer) {
  if (const QvDimensionKindRows* kind = context.impl.kindRows()) kind->rows.writeDwg(context.impl, filer);
  qvNoteDimensionOverrideReferences(*static_cast<const QvDbDimension*>(context.record), filer);
  return eQvOk;
}

// A reading keeps nothing of an earlier filing.
void startReading(Context& context) { context.impl.filing = {}; }

// The kind's part after the common one. An anonymous block a dimension shows is never left
// erased.
QvResultCode readKindDwg(Context& context, QvDbDwgFiler* filer) {
  Impl& impl = context.impl;
  if (const QvDimensionKindRows* kind = impl.kindRows()) kind->rows.readDwg(context, filer);
  impl.afterRead();
  if (filer->filerKind() == kQvFileFiler && !impl.blockId.isNull()) {
    QvDbObjectPtr block = impl.blockId.openObject(kQvDbForWrite, true);
    if (!QvSmartPtr<QvDbBlockTableRecord>::cast(block.get()).isNull()) block->impl()->setErasedBit(false);
  }
  return eQvOk;
}

// The block insertion point read into the plane of the normal read, then the kind's part.
QvResultCode readKindDxfPart(Context& context, QvDbDxfFiler* filer) {
  insertionToPlane(context.impl, context.impl.filing.insertion);
  readKindDxf(context, filer);
  return eQvOk;
}

// The R12 form: the common rows it has, then the kind's, their points flat where the common
// part's are.
QvResultCode writeDxfR12Record(const Context& context, QvDbDxfFiler* filer) {
  kDimensionFields.writeDxf(context, filer);
  if (const QvDimensionKindRows* kind = context.impl.kindRows())
    writeKindR12(context, *kind, filer, qvDxfR12WritesFlatPoints(filer));
  return eQvOk;
}

// One flat record; coordinates come one group at a time (10, 20, 30 and so on): the kind's
// points', then the common points' (the definition point, the text position, the block
// insertion point) with the elevation and the normal; the elevation, when not 0, stands for
// the z of the common points.
QvResultCode readDxfR12Record(const QvFieldRows<Impl>& rows, Context& context, QvDbDxfFiler* filer) {
  Impl& impl = context.impl;
  const QvDimensionKindRows* kind = impl.kindRows();
  QvFieldContext<QvDbEntityImpl> common{impl, context.record, true};
  QvDxfR12Coordinates read = qvDxfR12StartingAt(impl.definitionPoint);
  read.points[1][0] = impl.textPosition.x;
  read.points[1][1] = impl.textPosition.y;
  read.points[1][2] = impl.textPosition.z;
  while (!filer->atObjectEnd() && !filer->atExtendedData()) {
    const int code = filer->nextGroupCode();
    if (readKindR12Coordinate(context, kind, filer, code) || read.take(filer, code)) continue;
    if (!rows.readDxf(context, filer, code) && (kind == nullptr || !kind->rows.readDxf(context, filer, code)) &&
        !qvEntityFields().readDxf(common, filer, code))
      qvSkipDxfGroup(filer);
  }
  impl.normal = read.normalOr(impl.normal, filer->auditRecord(), context.recordId());
  impl.definitionPoint = read.point(0);
  impl.textPosition = read.point(1);
  QvGePoint3d insertion = read.point(2);
  if (read.hasElevation()) impl.definitionPoint.z = impl.textPosition.z = insertion.z = read.elevation;
  impl.afterRead();
  insertionToPlane(impl, insertion);
  return eQvOk;
}

const QvRowFiling<Impl> kDimensionFiling{.rows = kDimensionFields,
                                         .marker = kDimensionMarker,
                                         .startDwg = startReading,
                                         .startDxf = startReading,
                                         .finishDwg = readKindDwg,
                                         .finishDxf = readKindDxfPart,
                                         .others = qvReadEntityGroup<Impl>,
                                         .prepareWrite = prepareWrite,
                                         .afterWriteDwg = writeKindDwg,
                                         .afterWriteDxf = writeKindDxf,
                                         .readDxfR12By = readDxfR12Record,
                                         .writeDxfR12By = writeDxfR12Record};

}  // namespace

QV_ROW_FILING(QvDbDimension, QvDbEntity, dimensionImpl, kDimensionFiling)
QV_ROW_FILING_R12(QvDbDimension, QvDbEntity, dimensionImpl, kDimensionFiling)
