// The text's DWG, DXF and R12 DXF records.
#include <cmath>

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/rows/row_lookup.h"
#include "kit/db/entities/entity_2d.h"
#include "kit/db/entities/entity_fields.h"
#include "kit/db/symtab/symbol_table_record.h"
#include "kit/db/text/text.h"
#include "kit/db/text/text_entity_support.h"
#include "kit/db/text/text_filing.h"
#include "kit/db/text/text_style_row.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

namespace {

constexpr double kZero = 1e-10;
constexpr int kNormalPrecision = 16;
const char16_t kTextMarker[] = u"AcDbText";
const QvGeVector3d kUnitZ{0.0, 0.0, 1.0};
// A point's y and z groups follow its x group by this step each.
constexpr int kAxisStep = 10;

// Bits of the compact form's data flags: a set bit stands for a value at its default.
enum DataFlag : std::uint8_t {
  kNoElevation = 0x01,
  kNoAlignment = 0x02,
  kNoOblique = 0x04,
  kNoRotation = 0x08,
  kNoWidthFactor = 0x10,
  kNoGeneration = 0x20,
  kNoHorizontal = 0x40,
  kNoVertical = 0x80,
};


bool compactForm(const QvDbDwgFiler* filer) {
  return filer->dwgVersion() > kQvDwgVersionR14 && filer->filerKind() == kQvFileFiler;
}

bool nearly(double value, double target) { return std::abs(value - target) <= kZero; }

std::uint8_t dataFlags(const QvDbTextImpl& impl) {
  std::uint8_t flags = 0;
  if (nearly(impl.elevation, 0.0)) flags |= kNoElevation;
  if (nearly(impl.alignmentPoint.x, 0.0) && nearly(impl.alignmentPoint.y, 0.0)) flags |= kNoAlignment;
  if (nearly(impl.oblique, 0.0)) flags |= kNoOblique;
  if (nearly(impl.rotation, 0.0)) flags |= kNoRotation;
  if (nearly(impl.widthFactor, 1.0)) flags |= kNoWidthFactor;
  if ((impl.generationFlags & QvDbTextImpl::kGenerationMask) == 0) flags |= kNoGeneration;
  if (impl.horizontalMode == 0) flags |= kNoHorizontal;
  if (impl.verticalMode == 0) flags |= kNoVertical;
  return flags;
}

// The string a file filer of an older version holds: narrowed for the style's fonts.
QvString fileString(QvDbTextImpl& impl, const QvDbFiler* filer) {
  if (filer->filerKind() != kQvFileFiler || filer->dwgVersion() > kQvDwgVersionR2007Early) return impl.text;
  return impl.textForOldFile();
}

void writeCompact(const QvDbTextImpl& impl, QvDbDwgFiler* filer, const QvString& text) {
  const std::uint8_t flags = dataFlags(impl);
  filer->writeUInt8(flags);
  if (!(flags & kNoElevation)) filer->writeRawDouble(impl.elevation);
  filer->writeRawDouble(impl.position.x);
  filer->writeRawDouble(impl.position.y);
  if (!(flags & kNoAlignment)) {
    filer->writeDoubleWithDefault(impl.alignmentPoint.x, impl.position.x);
    filer->writeDoubleWithDefault(impl.alignmentPoint.y, impl.position.y);
  }
  qvDwgWriteExtrusion(filer, impl.normal);
  qvDwgWriteThickness(filer, impl.thicknessValue);
  if (!(flags & kNoOblique)) filer->writeRawDouble(impl.oblique);
  if (!(flags & kNoRotation)) filer->writeRawDouble(impl.rotation);
  filer->writeRawDouble(impl.height);
  if (!(flags & kNoWidthFactor)) filer->writeRawDouble(impl.widthFactor);
  filer->writeString(text);
  if (!(flags & kNoGeneration)) filer->writeInt16(std::int16_t(impl.generationFlags & QvDbTextImpl::kGenerationMask));
  if (!(flags & kNoHorizontal)) filer->writeInt16(impl.horizontalMode);
  if (!(flags & kNoVertical)) filer->writeInt16(impl.verticalMode);
}

void readCompact(QvDbTextImpl& impl, QvDbDwgFiler* filer, QvDbObjectId id) {
  impl.widthFactor = 1.0;
  const std::uint8_t flags = filer->readUInt8();
  impl.elevation = (flags & kNoElevation) ? 0.0 : filer->readRawDouble();
  impl.position.x = filer->readRawDouble();
  impl.position.y = filer->readRawDouble();
  if (!(flags & kNoAlignment)) {
    impl.alignmentPoint.x = filer->readDoubleWithDefault(impl.position.x);
    impl.alignmentPoint.y = filer->readDoubleWithDefault(impl.position.y);
  }
  impl.normal = qvAuditNormalVector(qvDwgReadExtrusion(filer), filer->auditRecord(), id);
  impl.storeThickness(qvDwgReadThickness(filer));
  if (!(flags & kNoOblique)) impl.oblique = filer->readRawDouble();
  if (!(flags & kNoRotation)) impl.rotation = filer->readRawDouble();
  impl.height = filer->readRawDouble();
  if (!(flags & kNoWidthFactor)) impl.widthFactor = filer->readRawDouble();
  impl.text = filer->readString();
  if (!(flags & kNoGeneration)) impl.generationFlags = std::uint8_t(filer->readInt16() & QvDbTextImpl::kGenerationMask);
  if (!(flags & kNoHorizontal)) impl.horizontalMode = std::uint8_t(filer->readInt16());
  if (!(flags & kNoVertical)) impl.verticalMode = std::uint8_t(filer->readInt16());
}

void writePlain(const QvDbTextImpl& impl, QvDbDwgFiler* filer, const QvString& text) {
  filer->writeDouble(impl.elevation);
  filer->writePoint2d(impl.position);
  filer->writePoint2d(impl.alignmentPoint);
  qvDwgWriteExtrusion(filer, impl.normal);
  qvDwgWriteThickness(filer, impl.thicknessValue);
  filer->writeDouble(impl.oblique);
  filer->writeDouble(impl.rotation);
  filer->writeDouble(impl.height);
  filer->writeDouble(impl.widthFactor);
  filer->writeString(text);
  filer->writeInt16(std::int16_t(impl.generationFlags & QvDbTextImpl::kGenerationMask));
  filer->writeInt16(impl.horizontalMode);
  filer->writeInt16(impl.verticalMode);
}

void readPlain(QvDbTextImpl& impl, QvDbDwgFiler* filer, QvDbObjectId id) {
  impl.elevation = filer->readDouble();
  impl.position = filer->readPoint2d();
  impl.alignmentPoint = filer->readPoint2d();
  impl.normal = qvAuditNormalVector(qvDwgReadExtrusion(filer), filer->auditRecord(), id);
  impl.storeThickness(qvDwgReadThickness(filer));
  impl.oblique = filer->readDouble();
  impl.rotation = filer->readDouble();
  impl.height = filer->readDouble();
  impl.widthFactor = filer->readDouble();
  impl.text = filer->readString();
  impl.generationFlags = std::uint8_t(filer->readInt16() & QvDbTextImpl::kGenerationMask);
  impl.horizontalMode = std::uint8_t(filer->readInt16());
  impl.verticalMode = std::uint8_t(filer->readInt16());
}

double heightOrTextSize(const QvDbTextImpl& impl, const QvDbFiler* filer) {
  QvDbDatabase* database = impl.database() != nullptr ? impl.database() : filer->database();
  if (impl.height > 0.0 || database == nullptr) return impl.height;
  return database->valueTEXTSIZE();
}

// Whether the stored values contradict the alignment point: a justified text that repeats it
// as insertion point, or an aligned or fit text not turned towards it (as some writers leave
// them).
bool contradictsAlignmentPoint(const QvDbTextImpl& impl) {
  const int h = impl.horizontalMode;
  if (h == 0 && impl.verticalMode == 0) return false;
  const QvGePoint2d a = impl.alignmentPoint, p = impl.position;
  const QvGeVector3d d(a.x - p.x, a.y - p.y, 0.0);
  if (h != 3 && h != 5) return d.length() <= 1e-10;
  if (d.length() <= 1e-10) return false;
  QvGeVector3d along(std::cos(impl.rotation), std::sin(impl.rotation), 0.0);
  if (impl.generationFlags & QvDbTextImpl::kMirroredInX) along = -along;
  return along.dot(d) < d.length() * (1.0 - 1e-9);
}

// A text whose file contradicts its alignment point is placed from that point, as it is drawn;
// a text that cannot be measured keeps its stored values.
void placeFromAlignmentPoint(QvDbText& text, const QvDbTextImpl& impl, const QvDbFiler* filer) {
  if (!contradictsAlignmentPoint(impl)) return;
  QvDbDatabase* database = impl.database() != nullptr ? impl.database() : filer->database();
  if (database == nullptr) return;
  try {
    text.adjustAlignment(database);
  } catch (const QvError&) {
  }
}


// ---- the DXF rows

using TextContext = QvFieldContext<QvDbTextImpl>;

void writePosition(const TextContext& context, QvDbDxfFiler* filer, int group) {
  const QvGePoint3d point = context.impl.planePoint(context.impl.position);
  if (context.r12) {
    qvDxfR12WritePoint(filer, group, point);
  } else {
    filer->writePoint3d(group, point);
  }
}

// The alignment point: written when the text is justified (the R12 form's vertical-only
// justification from the versions that hold the vertical mode, and never flat).
void writeAlignment(const TextContext& context, QvDbDxfFiler* filer, int group) {
  const QvDbTextImpl& impl = context.impl;
  const QvGePoint3d point = impl.planePoint(impl.alignmentPoint);
  if (!context.r12) {
    if (impl.horizontalMode != 0 || impl.verticalMode != 0) filer->writePoint3d(group, point);
  } else if (impl.horizontalMode != 0) {
    qvDxfR12WritePoint(filer, group, point);
  } else if (impl.verticalMode != 0 && filer->dwgVersion() > kQvDwgVersionR10) {
    filer->writePoint3d(group, point);
  }
}

// A point group read: its x and y in plane, its z the elevation.
template <QvGePoint2d QvDbTextImpl::*Member>
bool readPlanePoint(TextContext& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  const QvGePoint3d point = filer->readPoint3d();
  context.impl.*Member = {point.x, point.y};
  context.impl.elevation = point.z;
  return true;
}

// The elevation group, which only the flat R12 form writes (a reading takes the z of the points).
void writeElevation(const TextContext& context, QvDbDxfFiler* filer, int group) {
  if (context.r12 && qvDxfR12WritesFlatPoints(filer)) filer->writeDoubleOpt(group, context.impl.elevation, 0.0);
}
bool readNothing(TextContext&, QvDbDxfFiler*, int, int) { return false; }

void writeNormal(const TextContext& context, QvDbDxfFiler* filer, int group) {
  if (!context.r12) {
    filer->writeVector3dOpt(group, context.impl.normal, kUnitZ, kNormalPrecision);
  } else if (!qvDxfR12WritesFlatPoints(filer)) {
    qvDxfWriteNormal(filer, group, context.impl.normal);
  }
}

// A file filer's string is narrowed for older versions; the R12 form writes it as kept.
void writeString(const TextContext& context, QvDbDxfFiler* filer, int group) {
  filer->writeString(group, context.r12 ? context.impl.text : fileString(context.impl, filer));
}

// The groups of the first "AcDbText" subclass in DXF order, the R12 form's elevation among them.
QV_FIELD_ROWS_BEGIN(QvDbTextImpl)
    {QV_MEMBER_STORED(thicknessValue, storeThickness), .type = QvFieldType::kThickness, .dxf = 39,
     .dxfWrite = QvDxfWrite::kUnlessDefault, .inR12 = true, .byDefault = QvFieldValue::of(0.0)},
    {.member = "elevation", .dxf = 38, .hand = {.writeDxf = writeElevation, .readDxf = readNothing}},
    {.member = "position", .dxf = 10,
     .hand = {.writeDxf = writePosition, .readDxf = readPlanePoint<&QvDbTextImpl::position>}},
    {QV_MEMBER(height), .type = QvFieldType::kReal, .dxf = 40, .inR12 = true},
    {QV_MEMBER(text), .type = QvFieldType::kText, .dxf = 1, .inR12 = true, .hand = {.writeDxf = writeString}},
    {QV_MEMBER(rotation), .type = QvFieldType::kAngle, .dxf = 50, .dxfWrite = QvDxfWrite::kUnlessDefault,
     .inR12 = true, .byDefault = QvFieldValue::of(0.0)},
    {QV_MEMBER(widthFactor), .type = QvFieldType::kReal, .dxf = 41, .dxfWrite = QvDxfWrite::kUnlessDefault,
     .inR12 = true, .byDefault = QvFieldValue::of(1.0)},
    {QV_MEMBER(oblique), .type = QvFieldType::kAngle, .dxf = 51, .dxfWrite = QvDxfWrite::kUnlessDefault,
     .inR12 = true, .byDefault = QvFieldValue::of(0.0)},
    {.member = "textStyleId", .dxf = 7, .inR12 = true, .hand = {.writeDxf = qvWriteTextStyleRow, .readDxf = qvReadTextStyleRow}},
    {.member = "generationFlags",
     .get = [](QvDbTextImpl& impl) { return qvFieldValueOf(std::int16_t(impl.generationFlags & QvDbTextImpl::kGenerationMask)); },
     .set = [](TextContext& context, QvFieldValue value, const QvDbFiler*) {
       context.impl.generationFlags = std::uint8_t(value.integer & QvDbTextImpl::kGenerationMask);
     },
     .type = QvFieldType::kInt16, .dxf = 71, .dxfWrite = QvDxfWrite::kUnlessDefault, .inR12 = true,
     .byDefault = QvFieldValue::of(std::int32_t(0))},
    {QV_MEMBER(horizontalMode), .type = QvFieldType::kInt16, .dxf = 72, .dxfWrite = QvDxfWrite::kUnlessDefault,
     .inR12 = true, .byDefault = QvFieldValue::of(std::int32_t(0))},
    {.member = "alignmentPoint", .dxf = 11,
     .hand = {.writeDxf = writeAlignment, .readDxf = readPlanePoint<&QvDbTextImpl::alignmentPoint>}},
    {QV_MEMBER(normal), .type = QvFieldType::kNormal, .dxf = 210, .hand = {.writeDxf = writeNormal}},
QV_FIELD_ROWS_END(kTextFields)

// The second "AcDbText" subclass: the vertical mode (in the R12 form after the first's groups).
const QvFieldRow<QvDbTextImpl> kVerticalRows[] = {
    {QV_MEMBER(verticalMode), .type = QvFieldType::kInt16, .dxf = 73, .dxfWrite = QvDxfWrite::kUnlessDefault,
     .inR12 = true, .byDefault = QvFieldValue::of(std::int32_t(0))},
};
const QvFieldRows<QvDbTextImpl> kTextVerticalFields(kVerticalRows, std::size(kVerticalRows));

// The point (0 the position, 1 the alignment point) whose z group code is; -1 for any other.
int pointOfZ(int code) {
  static const int kPositionZ = qvRowGroupOf(kTextFields, "position") + kAxisStep * 2;
  static const int kAlignmentZ = qvRowGroupOf(kTextFields, "alignmentPoint") + kAxisStep * 2;
  return code == kPositionZ ? 0 : code == kAlignmentZ ? 1 : -1;
}

// ---- the filing

// The DWG record: from R2000 in files the compact form, else the plain form; then the style.
QvResultCode writeDwgRecord(TextContext& context, QvDbDwgFiler* filer) {
  QvDbTextImpl& impl = context.impl;
  const QvString text = fileString(impl, filer);
  if (compactForm(filer)) {
    writeCompact(impl, filer, text);
  } else {
    writePlain(impl, filer, text);
  }
  filer->writeHardPointer(impl.resolvedTextStyleId());
  return eQvOk;
}

QvResultCode readDwgRecord(TextContext& context, QvDbDwgFiler* filer) {
  QvDbTextImpl& impl = context.impl;
  if (compactForm(filer)) {
    readCompact(impl, filer, context.recordId());
  } else {
    readPlain(impl, filer, context.recordId());
  }
  impl.textStyleId = filer->readHardPointer();
  if (!impl.textStyleId.isNull()) impl.adoptDatabase(impl.textStyleId.database());
  return eQvOk;
}

// The mends of a reading: the height, and the placing of a text (no kind extending it) read
// from a file.
void mendRead(TextContext& context, const QvDbFiler* filer) {
  context.impl.height = heightOrTextSize(context.impl, filer);
  if (filer->filerKind() == kQvFileFiler && context.record->runtimeClass() == QvDbText::staticClass())
    placeFromAlignmentPoint(*static_cast<QvDbText*>(context.record), context.impl, filer);
}

// The first part: the DWG record, the first "AcDbText" subclass, the R12 form's groups of it.
const QvRowFiling<QvDbTextImpl> kFirstPart{
    .rows = kTextFields,
    .marker = kTextMarker,
    .others = qvReadEntityGroup<QvDbTextImpl>,
    .r12Order = {"thicknessValue", "elevation", "position", "height", "text", "rotation", "widthFactor", "oblique",
                 "textStyleId", "generationFlags", "horizontalMode", "alignmentPoint", "normal"},
    .writeDwgItems = writeDwgRecord,
    .readDwgItems = readDwgRecord};

// The second "AcDbText" subclass: the vertical mode.
const QvRowFiling<QvDbTextImpl> kVerticalPart{
    .rows = kTextVerticalFields, .marker = kTextMarker, .others = qvReadEntityGroup<QvDbTextImpl>};

QvResultCode writeVerticalPart(const TextContext& context, QvDbDxfFiler* filer) {
  return kVerticalPart.writeDxf(context.impl, context.record, filer);
}
// The second subclass when the record holds it, then the mends (files only).
QvResultCode readVerticalPart(TextContext& context, QvDbDxfFiler* filer) {
  if (const QvResultCode code = kVerticalPart.readDxf(context.impl, context.record, filer); code != eQvOk) return code;
  if (filer->filerKind() == kQvFileFiler) mendRead(context, filer);
  return eQvOk;
}

// The R12 form: the first part's groups, then the vertical mode from the versions that hold it.
QvResultCode writeDxfR12(const TextContext& context, QvDbDxfFiler* filer) {
  if (const QvResultCode code = kFirstPart.writeDxfR12(context.impl, context.record, filer); code != eQvOk)
    return code;
  if (filer->dwgVersion() <= kQvDwgVersionR10) return eQvOk;
  return kVerticalPart.writeDxfR12(context.impl, context.record, filer);
}
QvResultCode readDxfR12(const QvFieldRows<QvDbTextImpl>&, TextContext& context, QvDbDxfFiler* filer) {
  return qvReadTextDxfR12(context, filer, nullptr);
}

// The text's filing: its first part, then the second subclass; the R12 form whole.
QvRowFiling<QvDbTextImpl> wholeTextFiling() {
  QvRowFiling<QvDbTextImpl> filing = kFirstPart;
  filing.finishDxf = readVerticalPart;
  filing.afterWriteDxf = writeVerticalPart;
  filing.readDxfR12By = readDxfR12;
  filing.writeDxfR12By = writeDxfR12;
  return filing;
}
const QvRowFiling<QvDbTextImpl> kTextFiling = wholeTextFiling();

}  // namespace

const QvFieldRows<QvDbTextImpl>& qvTextFields() { return kTextFields; }
const QvRowFiling<QvDbTextImpl>& qvTextFiling() { return kTextFiling; }
const QvRowFiling<QvDbTextImpl>& qvTextFirstPart() { return kFirstPart; }

QvResultCode qvReadTextDxfR12(TextContext& context, QvDbDxfFiler* filer, QvTextR12Own own) {
  QvDbTextImpl& impl = context.impl;
  QvDxfR12Coordinates coordinates;
  bool zRead = false;
  double lastZ = 0.0;
  while (!filer->atObjectEnd() && !filer->atExtendedData()) {
    const int code = filer->nextGroupCode();
    if (coordinates.take(filer, code)) {
      if (const int point = pointOfZ(code); point >= 0) {
        zRead = true;
        lastZ = coordinates.points[point][2];
      }
      continue;
    }
    if (own != nullptr && own(context, filer, code)) continue;
    if (kTextFields.readDxf(context, filer, code) || kTextVerticalFields.readDxf(context, filer, code)) continue;
    if (!qvReadEntityGroup(context, filer, code)) qvSkipDxfGroup(filer);
  }
  impl.normal = coordinates.normalOr(impl.normal, filer->auditRecord(), context.recordId());
  impl.position = {coordinates.points[0][0], coordinates.points[0][1]};
  impl.alignmentPoint = {coordinates.points[1][0], coordinates.points[1][1]};
  impl.elevation = coordinates.hasElevation() && !coordinates.zRead[0] ? coordinates.elevation : (zRead ? lastZ : 0.0);
  mendRead(context, filer);
  return eQvOk;
}

QV_ROW_FILING(QvDbText, QvDbEntity, textImpl, kTextFiling)
QV_ROW_FILING_R12(QvDbText, QvDbEntity, textImpl, kTextFiling)
