// The text's DWG, DXF and R12 DXF records.
#include <cmath>

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/entities/entity_fields.h"
#include "kit/db/symtab/symbol_table_record.h"
#include "kit/db/text/text.h"
#include "kit/db/text/text_entity_support.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

namespace {

constexpr double kZero = 1e-10;
constexpr int kCompactVersion = 21;   // the compact form is filed above it
constexpr int kNarrowTextVersion = 26;  // files up to it hold narrow strings
constexpr int kR12FlatVersion = 11;   // R12 forms up to AC1004: 2D points, elevation by 38
constexpr int kR12VerticalModeVersion = 13;
constexpr int kNormalPrecision = 16;
const char16_t kTextMarker[] = u"AcDbText";
const QvGeVector3d kUnitZ{0.0, 0.0, 1.0};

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

enum Group : int {
  kStringGroup = 1,
  kStyleGroup = 7,
  kPositionGroup = 10,
  kAlignmentGroup = 11,
  kAlignmentYGroup = 21,
  kPositionZGroup = 30,
  kAlignmentZGroup = 31,
  kElevationGroup = 38,
  kThicknessGroup = 39,
  kHeightGroup = 40,
  kWidthGroup = 41,
  kRotationGroup = 50,
  kObliqueGroup = 51,
  kGenerationGroup = 71,
  kHorizontalGroup = 72,
  kVerticalGroup = 73,
  kNormalGroup = 210,
};

bool compactForm(const QvDbDwgFiler* filer) {
  return filer->dwgVersion() > kCompactVersion && filer->filerKind() == kQvFileFiler;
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
  if (filer->filerKind() != kQvFileFiler || filer->dwgVersion() > kNarrowTextVersion) return impl.text;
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

}  // namespace

// ---- DWG

QvResultCode QvDbText::writeDwgFields(QvDbDwgFiler* filer) const {
  if (const QvResultCode code = QvDbEntity::writeDwgFields(filer); code != eQvOk) return code;
  QvDbTextImpl& impl = *textImpl();
  const QvString text = fileString(impl, filer);
  if (compactForm(filer)) {
    writeCompact(impl, filer, text);
  } else {
    writePlain(impl, filer, text);
  }
  filer->writeHardPointer(impl.resolvedTextStyleId());
  return eQvOk;
}

QvResultCode QvDbText::readDwgFields(QvDbDwgFiler* filer) {
  if (const QvResultCode code = QvDbEntity::readDwgFields(filer); code != eQvOk) return code;
  QvDbTextImpl& impl = *textImpl();
  if (compactForm(filer)) {
    readCompact(impl, filer, objectId());
  } else {
    readPlain(impl, filer, objectId());
  }
  impl.textStyleId = filer->readHardPointer();
  if (!impl.textStyleId.isNull()) impl.adoptDatabase(impl.textStyleId.database());
  return eQvOk;
}

// ---- DXF

QvResultCode QvDbText::writeDxfFields(QvDbDxfFiler* filer) const {
  if (const QvResultCode code = QvDbEntity::writeDxfFields(filer); code != eQvOk) return code;
  writeDxfTextPart(filer);
  filer->writeSubclassMarker(kTextMarker);
  filer->writeInt16Opt(kVerticalGroup, textImpl()->verticalMode, 0);
  return eQvOk;
}

void QvDbText::writeDxfTextPart(QvDbDxfFiler* filer) const {
  QvDbTextImpl& impl = *textImpl();
  filer->writeSubclassMarker(kTextMarker);
  filer->writeDoubleOpt(kThicknessGroup, impl.thicknessValue, 0.0);
  filer->writePoint3d(kPositionGroup, impl.planePoint(impl.position));
  filer->writeDouble(kHeightGroup, impl.height);
  filer->writeString(kStringGroup, fileString(impl, filer));
  filer->writeAngleOpt(kRotationGroup, impl.rotation, 0.0);
  filer->writeDoubleOpt(kWidthGroup, impl.widthFactor, 1.0);
  filer->writeAngleOpt(kObliqueGroup, impl.oblique, 0.0);
  qvWriteDxfTextStyleName(impl, impl.resolvedTextStyleId(), filer, kStyleGroup);
  filer->writeInt16Opt(kGenerationGroup, impl.generationFlags & QvDbTextImpl::kGenerationMask, 0);
  filer->writeInt16Opt(kHorizontalGroup, impl.horizontalMode, 0);
  if (impl.horizontalMode != 0 || impl.verticalMode != 0)
    filer->writePoint3d(kAlignmentGroup, impl.planePoint(impl.alignmentPoint));
  filer->writeVector3dOpt(kNormalGroup, impl.normal, kUnitZ, kNormalPrecision);
}

QvResultCode QvDbText::readDxfFields(QvDbDxfFiler* filer) {
  if (const QvResultCode code = QvDbEntity::readDxfFields(filer); code != eQvOk) return code;
  if (!filer->atSubclassMarker(kTextMarker)) return eQvOk;
  QvDbTextImpl& impl = *textImpl();
  QvFieldContext<QvDbEntityImpl> common{impl, this, false};
  while (!filer->atSubclassDataEnd()) {
    const int code = filer->nextGroupCode();
    switch (code) {
      case kStringGroup: impl.text = filer->readStringValue(); break;
      case kStyleGroup: impl.textStyleId = qvReadDxfTextStyle(this, filer, impl.textStyleId); break;
      case kPositionGroup: {
        const QvGePoint3d point = filer->readPoint3d();
        impl.position = {point.x, point.y};
        impl.elevation = point.z;
        break;
      }
      case kAlignmentGroup: {
        const QvGePoint3d point = filer->readPoint3d();
        impl.alignmentPoint = {point.x, point.y};
        impl.elevation = point.z;
        break;
      }
      case kThicknessGroup: impl.storeThickness(filer->readDouble()); break;
      case kHeightGroup: impl.height = filer->readDouble(); break;
      case kWidthGroup: impl.widthFactor = filer->readDouble(); break;
      case kRotationGroup: impl.rotation = filer->readAngle(); break;
      case kObliqueGroup: impl.oblique = filer->readAngle(); break;
      case kGenerationGroup: impl.generationFlags = std::uint8_t(filer->readInt16() & QvDbTextImpl::kGenerationMask); break;
      case kHorizontalGroup: impl.horizontalMode = std::uint8_t(filer->readInt16()); break;
      case kNormalGroup: impl.normal = qvAuditNormalVector(filer->readVector3d(), filer->auditRecord(), objectId()); break;
      default:
        if (!qvEntityFields().readDxf(common, filer, code)) qvSkipDxfGroup(filer);
    }
  }
  if (filer->atSubclassMarker(kTextMarker)) {
    while (!filer->atSubclassDataEnd()) {
      const int code = filer->nextGroupCode();
      if (code == kVerticalGroup) {
        impl.verticalMode = std::uint8_t(filer->readInt16());
      } else if (!qvEntityFields().readDxf(common, filer, code)) {
        qvSkipDxfGroup(filer);
      }
    }
  }
  if (filer->filerKind() == kQvFileFiler) {
    impl.height = heightOrTextSize(impl, filer);
    if (runtimeClass() == QvDbText::staticClass()) placeFromAlignmentPoint(*this, impl, filer);
  }
  return eQvOk;
}

// ---- R12 DXF

QvResultCode QvDbText::writeDxfR12Fields(QvDbDxfFiler* filer) const {
  if (const QvResultCode code = QvDbEntity::writeDxfR12Fields(filer); code != eQvOk) return code;
  QvDbTextImpl& impl = *textImpl();
  const int version = filer->dwgVersion();
  const bool flat = version <= kR12FlatVersion;
  filer->writeDoubleOpt(kThicknessGroup, impl.thicknessValue, 0.0);
  if (flat) filer->writeDoubleOpt(kElevationGroup, impl.elevation, 0.0);
  qvDxfR12WritePoint(filer, kPositionGroup, impl.planePoint(impl.position));
  filer->writeDouble(kHeightGroup, impl.height);
  filer->writeString(kStringGroup, impl.text);
  filer->writeAngleOpt(kRotationGroup, impl.rotation, 0.0);
  filer->writeDoubleOpt(kWidthGroup, impl.widthFactor, 1.0);
  filer->writeAngleOpt(kObliqueGroup, impl.oblique, 0.0);
  qvWriteDxfTextStyleName(impl, impl.resolvedTextStyleId(), filer, kStyleGroup);
  filer->writeInt16Opt(kGenerationGroup, impl.generationFlags & QvDbTextImpl::kGenerationMask, 0);
  filer->writeInt16Opt(kHorizontalGroup, impl.horizontalMode, 0);
  if (impl.horizontalMode != 0) {
    qvDxfR12WritePoint(filer, kAlignmentGroup, impl.planePoint(impl.alignmentPoint));
  } else if (impl.verticalMode != 0 && version > kR12VerticalModeVersion) {
    filer->writePoint3d(kAlignmentGroup, impl.planePoint(impl.alignmentPoint));
  }
  if (!flat) qvDxfWriteNormal(filer, kNormalGroup, impl.normal);
  if (version > kR12VerticalModeVersion && !writesOwnVerticalMode()) filer->writeInt16Opt(kVerticalGroup, impl.verticalMode, 0);
  return eQvOk;
}

QvResultCode QvDbText::readDxfR12Fields(QvDbDxfFiler* filer) {
  requireWriteAccess();
  QvDbTextImpl& impl = *textImpl();
  QvDxfR12Coordinates coordinates;
  QvFieldContext<QvDbEntityImpl> common{impl, this, true};
  bool zRead = false;
  double lastZ = 0.0;
  while (!filer->atObjectEnd() && !filer->atExtendedData()) {
    const int code = filer->nextGroupCode();
    if (coordinates.take(filer, code)) {
      if (code == kPositionZGroup || code == kAlignmentZGroup) {
        zRead = true;
        lastZ = coordinates.points[code - kPositionZGroup][2];
      }
      continue;
    }
    if (readDxfR12OwnGroup(filer, code)) continue;
    switch (code) {
      case kStringGroup: impl.text = filer->readStringValue(); break;
      case kStyleGroup: impl.textStyleId = qvReadDxfTextStyle(this, filer, impl.textStyleId); break;
      case kThicknessGroup: impl.storeThickness(filer->readDouble()); break;
      case kHeightGroup: impl.height = filer->readDouble(); break;
      case kWidthGroup: impl.widthFactor = filer->readDouble(); break;
      case kRotationGroup: impl.rotation = filer->readAngle(); break;
      case kObliqueGroup: impl.oblique = filer->readAngle(); break;
      case kGenerationGroup: impl.generationFlags = std::uint8_t(filer->readInt16() & QvDbTextImpl::kGenerationMask); break;
      case kHorizontalGroup: impl.horizontalMode = std::uint8_t(filer->readInt16()); break;
      case kVerticalGroup: impl.verticalMode = std::uint8_t(filer->readInt16()); break;
      default:
        if (!qvEntityFields().readDxf(common, filer, code)) qvSkipDxfGroup(filer);
    }
  }
  impl.normal = coordinates.normalOr(impl.normal, filer->auditRecord(), objectId());
  impl.position = {coordinates.points[0][0], coordinates.points[0][1]};
  impl.alignmentPoint = {coordinates.points[1][0], coordinates.points[1][1]};
  impl.elevation = coordinates.hasElevation() && !coordinates.zRead[0] ? coordinates.elevation : (zRead ? lastZ : 0.0);
  impl.height = heightOrTextSize(impl, filer);
  if (filer->filerKind() == kQvFileFiler && runtimeClass() == QvDbText::staticClass())
    placeFromAlignmentPoint(*this, impl, filer);
  return eQvOk;
}
