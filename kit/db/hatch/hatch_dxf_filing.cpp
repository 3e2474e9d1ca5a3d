// The hatch's DXF record, subclass "AcDbHatch": the plane, pattern name and flags, the loops
// with their edges and sources, the pattern with its line families, the seed points and the
// gradient groups. Counts read are not trusted for sizing: arrays grow with what is read.
#include <memory>

#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/filers/filer.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/entities/entity_fields.h"
#include "kit/db/hatch/boundary_edge_filing.h"
#include "kit/db/hatch/hatch.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

namespace {

using Loop = QvDbHatchImpl::Loop;

const char16_t kHatchMarker[] = u"AcDbHatch";
const char16_t kSolidName[] = u"SOLID";
constexpr int kPrecision = 16;
constexpr int kMaxColorIndex = 257;

// The groups of the record.
enum Group : int {
  kPatternNameGroup = 2, kOriginGroup = 10, kPatternScaleGroup = 41, kDashGroup = 49,
  kPixelSizeGroup = 47, kPatternAngleGroup = 52, kLineAngleGroup = 53, kColorGroup = 62,
  kGradientColorGroup = 63, kBasePointXGroup = 43, kBasePointYGroup = 44, kOffsetXGroup = 45,
  kOffsetYGroup = 46, kSolidGroup = 70, kAssociativeGroup = 71, kEdgeTypeGroup = 72,
  kIslandStyleGroup = 75, kPatternKindGroup = 76, kCrossedGroup = 77, kLineCountGroup = 78,
  kDashCountGroup = 79, kLoopCountGroup = 91, kLoopFlagsGroup = 92, kEdgeCountGroup = 93,
  kSourceCountGroup = 97, kSeedCountGroup = 98, kNormalGroup = 210, kSourceGroup = 330,
  kGradientGroup = 450, kGradientReservedGroup = 451, kOneColorGroup = 452, kColorCountGroup = 453,
  kGradientAngleGroup = 460, kShiftGroup = 461, kTintGroup = 462, kColorValueGroup = 463,
  kGradientNameGroup = 470,
};
constexpr int kColorOffset = 1;  // gradient colours take groups 63, 421, 431

void writeLoop(QvDbDxfFiler* filer, const Loop& loop) {
  filer->writeInt32(kLoopFlagsGroup, loop.loopFlags);
  if (loop.isPolyline()) {
    qvWriteDxfPolylineLoop(filer, loop.polyline ? *loop.polyline : QvGePolyline2d());
  } else {
    const std::uint32_t count = loop.edges ? loop.edges->length() : 0;
    filer->writeInt32(kEdgeCountGroup, std::int32_t(count));
    for (std::uint32_t i = 0; i < count; ++i) qvWriteDxfEdge(filer, kEdgeTypeGroup, *(*loop.edges)[i]);
  }
  filer->writeInt32(kSourceCountGroup, std::int32_t(loop.sourceIds.length()));
  for (const QvDbObjectId id : loop.sourceIds) filer->writeObjectId(kSourceGroup, id);
}

// A count that sizes nothing: negative ones read as none.
std::int32_t readCount(QvDbDxfFiler* filer) {
  const std::int32_t count = filer->readInt32();
  return count < 0 ? 0 : count;
}

}  // namespace

void qvWriteDxfPatternLines(QvDbDxfFiler* filer, const QvArray<QvHatchPatternLine>& lines) {
  filer->writeInt16(kLineCountGroup, std::int16_t(lines.length()));
  for (const QvHatchPatternLine& line : lines) {
    filer->writeAngle(kLineAngleGroup, line.angle, kPrecision);
    filer->writeDouble(kBasePointXGroup, line.basePoint.x, kPrecision);
    filer->writeDouble(kBasePointYGroup, line.basePoint.y, kPrecision);
    filer->writeDouble(kOffsetXGroup, line.offset.x, kPrecision);
    filer->writeDouble(kOffsetYGroup, line.offset.y, kPrecision);
    filer->writeInt16(kDashCountGroup, std::int16_t(line.dashes.length()));
    for (const double dash : line.dashes) filer->writeDouble(kDashGroup, dash, kPrecision);
  }
}

void qvReadDxfPatternLines(QvDbDxfFiler* filer, QvArray<QvHatchPatternLine>& lines) {
  lines = QvArray<QvHatchPatternLine>();
  const std::int16_t count = filer->readInt16();
  for (std::int16_t i = 0; i < count; ++i) {
    QvHatchPatternLine line;
    filer->nextGroupCode();
    line.angle = filer->readAngle();
    filer->nextGroupCode();
    line.basePoint.x = filer->readDouble();
    filer->nextGroupCode();
    line.basePoint.y = filer->readDouble();
    filer->nextGroupCode();
    line.offset.x = filer->readDouble();
    filer->nextGroupCode();
    line.offset.y = filer->readDouble();
    filer->nextGroupCode();
    const std::int16_t dashes = filer->readInt16();
    for (std::int16_t d = 0; d < dashes; ++d) {
      filer->nextGroupCode();
      line.dashes.append(filer->readDouble());
    }
    lines.append(line);
  }
}

void QvDbHatchImpl::writeDxfGradient(QvDbDxfFiler* filer, bool force) const {
  if (filer->dwgVersion() < kQvDwgVersionR2004Early || !solidFill || (gradientColors.isEmpty() && !force)) return;
  filer->writeInt32(kGradientGroup, gradientFill ? 1 : 0);
  filer->writeInt32(kGradientReservedGroup, 0);
  filer->writeDouble(kGradientAngleGroup, patternAngle);
  filer->writeDouble(kShiftGroup, gradientShift);
  filer->writeInt32(kOneColorGroup, gradientOneColor ? 1 : 0);
  filer->writeDouble(kTintGroup, gradientTint);
  filer->writeInt32(kColorCountGroup, std::int32_t(gradientColors.length()));
  for (std::uint32_t i = 0; i < gradientColors.length(); ++i) {
    filer->writeDouble(kColorValueGroup, gradientValues[i]);
    gradientColors[i].writeDxf(filer, kColorOffset);
  }
  filer->writeString(kGradientNameGroup, gradientName);
}

void QvDbHatchImpl::writeDxfFields(QvDbDxfFiler* filer) const {
  filer->writeSubclassMarker(kHatchMarker);
  filer->writePoint3d(kOriginGroup, QvGePoint3d(0.0, 0.0, planeElevation));
  filer->writeVector3d(kNormalGroup, planeNormal);
  filer->writeName(kPatternNameGroup, solidFill ? QvString(kSolidName) : patternName);
  filer->writeInt16(kSolidGroup, solidFill ? 1 : 0);
  filer->writeInt16(kAssociativeGroup, associative ? 1 : 0);
  filer->writeInt32(kLoopCountGroup, std::int32_t(boundaryLoops.length()));
  for (const Loop& loop : boundaryLoops) writeLoop(filer, loop);
  filer->writeInt16(kIslandStyleGroup, std::int16_t(islandStyle));
  filer->writeInt16(kPatternKindGroup, std::int16_t(patternKind));
  if (!solidFill) {
    filer->writeAngle(kPatternAngleGroup, patternAngle);
    filer->writeDouble(kPatternScaleGroup, patternScale);
    filer->writeInt16(kCrossedGroup, patternCrossed ? 1 : 0);
    qvWriteDxfPatternLines(filer, patternLines);
  }
  if (hasDerivedLoop()) filer->writeDouble(kPixelSizeGroup, pixelSize);
  filer->writeInt32(kSeedCountGroup, std::int32_t(seedPoints.length()));
  for (const QvGePoint2d& point : seedPoints) filer->writePoint2d(kOriginGroup, point, kPrecision);
  writeDxfGradient(filer, false);
}

void QvDbHatchImpl::readDxfLoop(QvDbDxfFiler* filer) {
  Loop loop;
  loop.loopFlags = filer->readInt32();
  if (loop.isPolyline()) {
    auto polyline = std::make_unique<QvGePolyline2d>();
    qvReadDxfPolylineLoop(filer, *polyline);
    loop.takePolyline(std::move(polyline));
  } else {
    filer->nextGroupCode();
    const std::int32_t count = readCount(filer);
    loop.takeEdges(std::make_unique<QvHatchEdgeList>());
    for (std::int32_t i = 0; i < count; ++i) {
      filer->nextGroupCode();
      std::unique_ptr<QvGeCurve2d> edge = qvReadDxfEdge(filer, filer->readInt16());
      if (!edge) qvRaise(eQvInvalidGroupCode);  // an edge of unknown type ends the read
      loop.edges->append(edge.release());
    }
  }
  filer->nextGroupCode();
  const std::int32_t sources = readCount(filer);
  for (std::int32_t i = 0; i < sources; ++i) {
    filer->nextGroupCode();
    loop.sourceIds.append(filer->readObjectId());
  }
  boundaryLoops.append(std::move(loop));
}

bool QvDbHatchImpl::readDxfFillGroup(QvDbObject* owner, QvDbDxfFiler* filer, int group) {
  switch (group) {
    case kPatternNameGroup: filer->readString(patternName); break;
    case kOriginGroup: planeElevation = filer->readPoint3d().z; break;
    case kPatternScaleGroup: patternScale = filer->readDouble(); break;
    case kPixelSizeGroup: pixelSize = filer->readDouble(); break;
    case kPatternAngleGroup: patternAngle = filer->readAngle(); break;
    case kIslandStyleGroup: islandStyle = filer->readInt16(); break;
    case kPatternKindGroup: patternKind = filer->readInt16(); break;
    case kCrossedGroup: patternCrossed = filer->readInt16() == 1; break;
    case kLineCountGroup: qvReadDxfPatternLines(filer, patternLines); break;
    case kSeedCountGroup: {
      const std::int32_t count = readCount(filer);
      for (std::int32_t i = 0; i < count; ++i) {
        filer->nextGroupCode();
        seedPoints.append(filer->readPoint2d());
      }
      break;
    }
    case kNormalGroup:
      planeNormal = qvAuditNormalVector(filer->readVector3d(), filer->auditRecord(), owner->objectId());
      break;
    case kGradientGroup: gradientFill = filer->readInt32() != 0; break;
    case kOneColorGroup: gradientOneColor = filer->readInt32() != 0; break;
    case kColorCountGroup:
      filer->readInt32();
      gradientColors = QvArray<QvCmColor>();
      gradientValues = QvArray<double>();
      break;
    case kGradientAngleGroup: patternAngle = filer->readDouble(); break;
    case kShiftGroup: gradientShift = filer->readDouble(); break;
    case kTintGroup: gradientTint = filer->readDouble(); break;
    case kColorValueGroup: {
      gradientValues.append(filer->readDouble());
      // The value's colour follows it; any other group is left for the caller.
      const int next = filer->nextGroupCode();
      filer->pushBackItem();
      if (next == kGradientColorGroup) {
        QvCmColor color;
        color.readDxf(filer, kColorOffset);
        gradientColors.append(color);
      }
      break;
    }
    case kGradientNameGroup: filer->readString(gradientName); break;
    default: return false;
  }
  return true;
}

void QvDbHatchImpl::readDxfFields(QvDbObject* hatch, QvDbDxfFiler* filer) {
  boundaryLoops = QvArray<Loop>();
  seedPoints = QvArray<QvGePoint2d>();
  patternLines = QvArray<QvHatchPatternLine>();
  while (!filer->atSubclassDataEnd()) {
    const int group = filer->nextGroupCode();
    if (readDxfFillGroup(hatch, filer, group)) continue;
    switch (group) {
      case kColorGroup: {
        const int index = filer->readInt16();
        if (index >= 0 && index <= kMaxColorIndex) storeColorIndex(index, false);
        break;
      }
      case kSolidGroup: solidFill = filer->readInt16() == 1; break;
      case kAssociativeGroup: associative = filer->readInt16() == 1; break;
      case kLoopCountGroup: filer->readInt32(); break;
      case kLoopFlagsGroup: readDxfLoop(filer); break;
      default:
        qvSkipDxfGroup(filer);
        break;
    }
  }
  if (associative && seedPoints.isEmpty()) seedPoints.append(QvGePoint2d(0.0, 0.0));
  repairGradientFlags(hatch, filer);
  reportOpenLoops(hatch, filer);
}

QvResultCode QvDbHatch::writeDxfFields(QvDbDxfFiler* filer) const {
  requireReadAccess();
  if (const QvResultCode code = QvDbEntity::writeDxfFields(filer); code != eQvOk) return code;
  hatchImpl()->writeDxfFields(filer);
  return eQvOk;
}

QvResultCode QvDbHatch::readDxfFields(QvDbDxfFiler* filer) {
  requireWriteAccess();
  hatchImpl()->resetDrawingCache();
  if (const QvResultCode code = QvDbEntity::readDxfFields(filer); code != eQvOk) return code;
  if (!filer->atSubclassMarker(kHatchMarker)) return eQvOk;
  hatchImpl()->readDxfFields(this, filer);
  return eQvOk;
}
