// The MPolygon's records: after the format code, the inner hatch's gradient (DWG, 2004 on),
// plane, pattern name and fill kind, the loops as closed polylines, the pattern, then the fill
// colour, the offset and the trailing value; in DXF the gradient block comes last, forced.
#include <memory>

#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/filers/filer.h"
#include "kit/db/entities/entity_fields.h"
#include "kit/db/hatch/boundary_edge_filing.h"
#include "kit/db/hatch/mpolygon.h"
#include "kit/rx/common_messages.h"

namespace {

using Loop = QvDbHatchImpl::Loop;

const char16_t kMPolygonMarker[] = u"AcDbMPolygon";
constexpr int kMaxColorIndex = 257;

enum Group : int {
  kPatternNameGroup = 2, kOriginGroup = 10, kOffsetGroup = 11, kColorGroup = 62, kFillColorGroup = 63,
  kFormatGroup = 70, kSolidGroup = 71, kBulgeFlagGroup = 72, kClosedGroup = 73, kPatternKindGroup = 76,
  kLoopCountGroup = 91, kLoopFlagsGroup = 92, kTailGroup = 99, kNormalGroup = 210,
};

const QvGePolyline2d& polylineOf(const Loop& loop) {
  static const QvGePolyline2d kNone;
  return loop.polyline ? *loop.polyline : kNone;
}

// A new closed polyline loop; its vertices come from read (a repeated closing vertex dropped).
template <class Read>
Loop readLoop(std::int32_t flags, Read read) {
  Loop loop;
  loop.loopFlags = flags | QvDbHatchImpl::kPolyline;
  auto polyline = std::make_unique<QvGePolyline2d>();
  polyline->setClosed(true);
  read(*polyline);
  loop.takePolyline(std::move(polyline));
  return loop;
}

QvCmColor fillColorOf(const QvDbMPolygonImpl& impl) { return impl.innerHatch->color(); }

}  // namespace

QvResultCode QvDbMPolygon::writeDwgFields(QvDbDwgFiler* filer) const {
  requireReadAccess();
  if (const QvResultCode code = QvDbEntity::writeDwgFields(filer); code != eQvOk) return code;
  if (qvFilesReferencesOnly(filer)) return eQvOk;
  const QvDbMPolygonImpl& impl = *mpolygonImpl();
  const QvDbHatchImpl& fill = impl.fill();
  filer->writeInt16(impl.formatCode);
  if (filer->dwgVersion() >= kQvDwgVersionR2004Early) fill.writeDwgGradient(filer);
  filer->writeDouble(fill.planeElevation);
  qvDwgWriteNormal(filer, fill.planeNormal);
  filer->writeString(fill.patternName);
  filer->writeBoolean(fill.solidFill);
  filer->writeInt32(std::int32_t(fill.boundaryLoops.length()));
  for (const Loop& loop : fill.boundaryLoops) {
    const QvGePolyline2d& polyline = polylineOf(loop);
    const bool bulged = polyline.hasBulges();
    filer->writeBoolean(polyline.isClosed());
    filer->writeBoolean(bulged);
    qvWriteDwgPolylineVertices(filer, polyline, bulged);
  }
  filer->writeInt16(std::int16_t(fill.patternKind));
  if (!fill.solidFill) {
    filer->writeDouble(fill.patternAngle);
    filer->writeDouble(fill.patternScale);
    filer->writeBoolean(fill.patternCrossed);
    qvWriteDwgPatternLines(filer, fill.patternLines);
  }
  fillColorOf(impl).writeDwg(filer);
  filer->writeVector2d(fill.originOffset);
  filer->writeInt32(impl.tailValue);
  return eQvOk;
}

QvResultCode QvDbMPolygon::readDwgFields(QvDbDwgFiler* filer) {
  requireWriteAccess();
  if (const QvResultCode code = QvDbEntity::readDwgFields(filer); code != eQvOk) return code;
  if (qvFilesReferencesOnly(filer)) return eQvOk;
  QvDbMPolygonImpl& impl = *mpolygonImpl();
  QvDbHatchImpl& fill = impl.fill();
  filer->readInt16();  // the format code is taken from DXF only
  if (filer->dwgVersion() >= kQvDwgVersionR2004Early) fill.readDwgGradient(filer);
  fill.planeElevation = filer->readDouble();
  fill.planeNormal = qvDwgReadNormal(filer);
  fill.patternName = filer->readString();
  fill.solidFill = filer->readBoolean();
  const std::int32_t count = qvReadDwgCount(filer);
  fill.boundaryLoops = QvArray<Loop>();
  fill.boundaryLoops.reserve(std::uint32_t(count));
  for (std::int32_t i = 0; i < count; ++i) {
    filer->readBoolean();  // a loop read is closed whatever it says
    const bool bulged = filer->readBoolean();
    fill.boundaryLoops.append(
        readLoop(0, [&](QvGePolyline2d& polyline) { qvReadDwgPolylineVertices(filer, polyline, bulged); }));
  }
  fill.islandStyle = QvDbHatchImpl::kNormal;
  fill.patternKind = filer->readInt16();
  if (!fill.solidFill) {
    fill.patternAngle = filer->readDouble();
    fill.patternScale = filer->readDouble();
    fill.patternCrossed = filer->readBoolean();
    qvReadDwgPatternLines(filer, fill.patternLines);
  } else {
    fill.patternLines = QvArray<QvHatchPatternLine>();
  }
  QvCmColor color;
  color.readDwg(filer);
  impl.innerHatch->assignColor(color, true);
  fill.originOffset = filer->readVector2d();
  impl.tailValue = filer->readInt32();
  return eQvOk;
}

QvResultCode QvDbMPolygon::writeDxfFields(QvDbDxfFiler* filer) const {
  requireReadAccess();
  if (const QvResultCode code = QvDbEntity::writeDxfFields(filer); code != eQvOk) return code;
  const QvDbMPolygonImpl& impl = *mpolygonImpl();
  const QvDbHatchImpl& fill = impl.fill();
  filer->writeSubclassMarker(kMPolygonMarker);
  filer->writeInt16(kFormatGroup, impl.formatCode);
  filer->writePoint3d(kOriginGroup, QvGePoint3d(0.0, 0.0, fill.planeElevation));
  filer->writeVector3d(kNormalGroup, fill.planeNormal);
  filer->writeString(kPatternNameGroup, fill.patternName);
  filer->writeInt16(kSolidGroup, fill.solidFill ? 1 : 0);
  filer->writeInt32(kLoopCountGroup, std::int32_t(fill.boundaryLoops.length()));
  for (const Loop& loop : fill.boundaryLoops) {
    const QvGePolyline2d& polyline = polylineOf(loop);
    const bool bulged = polyline.hasBulges();
    filer->writeInt32(kLoopFlagsGroup, loop.loopFlags);
    filer->writeInt16(kClosedGroup, polyline.isClosed() ? 1 : 0);
    filer->writeInt16(kBulgeFlagGroup, bulged ? 1 : 0);
    qvWriteDxfPolylineVertices(filer, polyline, bulged);
  }
  filer->writeInt16(kPatternKindGroup, std::int16_t(fill.patternKind));
  filer->writeInt16(kFillColorGroup, std::int16_t(fillColorOf(impl).colorIndex()));
  filer->writeVector2d(kOffsetGroup, fill.originOffset);
  filer->writeInt32(kTailGroup, impl.tailValue);
  fill.writeDxfGradient(filer, true);
  return eQvOk;
}

namespace {

// A loop from group 92 on: its flags, the closed flag (passed over), the bulge flag, the
// vertices.
Loop readDxfLoop(QvDbDxfFiler* filer) {
  const std::int32_t flags = filer->readInt32();
  filer->nextGroupCode();
  filer->readInt16();
  filer->nextGroupCode();
  const bool bulged = filer->readInt16() == 1;
  return readLoop(flags, [&](QvGePolyline2d& polyline) { qvReadDxfPolylineVertices(filer, polyline, bulged); });
}

// The index of a colour group; false for one outside 0-257 (passed over).
bool readColorIndex(QvDbDxfFiler* filer, int& index) {
  index = filer->readInt16();
  return index >= 0 && index <= kMaxColorIndex;
}

}  // namespace

QvResultCode QvDbMPolygon::readDxfFields(QvDbDxfFiler* filer) {
  requireWriteAccess();
  QvDbMPolygonImpl& impl = *mpolygonImpl();
  QvDbHatchImpl& fill = impl.fill();
  fill.resetDrawingCache();
  if (const QvResultCode code = QvDbEntity::readDxfFields(filer); code != eQvOk) return code;
  if (!filer->atSubclassMarker(kMPolygonMarker)) return eQvOk;
  fill.boundaryLoops = QvArray<Loop>();
  fill.patternLines = QvArray<QvHatchPatternLine>();
  while (!filer->atSubclassDataEnd()) {
    const int group = filer->nextGroupCode();
    if (fill.readDxfFillGroup(this, filer, group)) continue;
    int index = 0;
    switch (group) {
      case kOffsetGroup: fill.originOffset = filer->readVector2d(); break;
      case kColorGroup:
        if (readColorIndex(filer, index)) impl.storeColorIndex(index, false);
        break;
      case kFillColorGroup:
        if (readColorIndex(filer, index)) impl.innerHatch->assignColorIndex(index, true);
        break;
      case kFormatGroup: impl.formatCode = filer->readInt16(); break;
      case kSolidGroup: fill.solidFill = filer->readInt16() == 1; break;
      case kLoopCountGroup: filer->readInt32(); break;
      case kLoopFlagsGroup: fill.boundaryLoops.append(readDxfLoop(filer)); break;
      default: qvSkipDxfGroup(filer); break;
    }
  }
  fill.repairGradientFlags(this, filer);
  return eQvOk;
}
