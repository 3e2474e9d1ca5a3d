// The hatch's DWG record: the gradient block from the 2004 format on, the plane, the pattern
// name and flags, the loops with their source references, the pattern and the seed points.
// Every count is checked against what the record has left before anything is sized by it.
#include <memory>

#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/filer.h"
#include "kit/db/hatch/boundary_edge_filing.h"
#include "kit/db/hatch/hatch.h"
#include "kit/db/hatch/hatch_report.h"
#include "kit/rx/error.h"
#include "kit/rx/raise.h"
#include "kit/rx/result_codes.h"

namespace {

using Loop = QvDbHatchImpl::Loop;

constexpr std::uint32_t kReferenceBatch = 65535;
constexpr int kFirstGradientVersion = 24;  // versions above R2000 carry the gradient items
constexpr int kUnnamedIdFiler = 8;         // filed like the id translation and id filers

// Id filers carry only the loops' source references.
bool filesReferencesOnly(const QvDbDwgFiler* filer) {
  const int kind = filer->filerKind();
  return kind == kQvIdXlateFiler || kind == kQvIdFiler || kind == kUnnamedIdFiler;
}

// Geometry errors drop the edge being read; other errors end the read.
bool isGeometryError(QvResultCode code) {
  return code == eQvInvalidInput || code == eQvGeGeneralModelingFailure || code == eQvGeDegenerateGeometry;
}

void writeSources(QvDbDwgFiler* filer, const Loop& loop) {
  if (filer->filerKind() != kQvFileFiler) {
    filer->writeInt32(std::int32_t(loop.sourceIds.length()));
    for (const QvDbObjectId id : loop.sourceIds) filer->writeSoftPointer(id);
    return;
  }
  QvArray<QvDbObjectId> live;
  for (const QvDbObjectId id : loop.sourceIds)
    if (!id.isNull() && !id.isErased()) live.append(id);
  filer->writeInt32(std::int32_t(live.length()));
  for (const QvDbObjectId id : live) filer->writeSoftPointer(id);
}

// A file's references are read in batches, the array growing by each; null ones are skipped.
void readSources(QvDbDwgFiler* filer, Loop& loop) {
  const std::int32_t count = filer->readInt32();
  if (count < 0) qvRaise(eQvObjectImproperlyRead);
  loop.sourceIds = QvArray<QvDbObjectId>();
  if (filer->filerKind() != kQvFileFiler) {
    if (std::uint64_t(count) > qvDwgUnitsLeft(filer)) qvRaise(eQvObjectImproperlyRead);
    loop.sourceIds.reserve(std::uint32_t(count));
    for (std::int32_t i = 0; i < count; ++i) loop.sourceIds.append(filer->readSoftPointer());
    return;
  }
  for (std::uint32_t done = 0; done < std::uint32_t(count);) {
    const std::uint32_t batch = std::min(kReferenceBatch, std::uint32_t(count) - done);
    loop.sourceIds.reserve(loop.sourceIds.length() + batch);
    for (std::uint32_t i = 0; i < batch; ++i) {
      const QvDbObjectId id = filer->readSoftPointer();
      if (!id.isNull()) loop.sourceIds.append(id);
    }
    done += batch;
  }
}

void writeLoop(QvDbDwgFiler* filer, const Loop& loop) {
  filer->writeInt32(loop.loopFlags);
  if (loop.isPolyline()) {
    qvWriteDwgPolylineLoop(filer, loop.polyline ? *loop.polyline : QvGePolyline2d());
    return;
  }
  const std::uint32_t count = loop.edges ? loop.edges->length() : 0;
  filer->writeInt32(std::int32_t(count));
  for (std::uint32_t i = 0; i < count; ++i) qvWriteDwgEdge(filer, *(*loop.edges)[i]);
}

// An elliptic edge whose axis ratio is 0 or above 1 is kept as stored and reported.
void checkEllipse(QvDbObject* hatch, QvDbDwgFiler* filer, const QvGeCurve2d& edge) {
  if (edge.kind() != kEllipArc2d) return;
  const auto& ellipse = static_cast<const QvGeEllipArc2d&>(edge);
  if (ellipse.minorRadius() > 0.0 && ellipse.minorRadius() <= ellipse.majorRadius()) return;
  qvReportHatchProblem(hatch, filer, eQvHatchBoundaryDataText, eQvIgnoredText);
}

void readLoop(QvDbObject* hatch, QvDbDwgFiler* filer, Loop& loop) {
  loop.loopFlags = filer->readInt32();
  if (loop.isPolyline()) {
    auto polyline = std::make_unique<QvGePolyline2d>();
    qvReadDwgPolylineLoop(filer, *polyline);
    loop.takePolyline(std::move(polyline));
    return;
  }
  const std::int32_t count = qvReadDwgCount(filer);
  auto edges = std::make_unique<QvHatchEdgeList>();
  edges->reserve(std::uint32_t(count));
  loop.takeEdges(std::move(edges));
  for (std::int32_t i = 0; i < count; ++i) {
    const std::uint8_t type = filer->readUInt8();
    try {
      std::unique_ptr<QvGeCurve2d> edge = qvReadDwgEdge(filer, type);
      if (!edge) continue;
      checkEllipse(hatch, filer, *edge);
      loop.edges->append(edge.release());
    } catch (const QvError& error) {
      if (!isGeometryError(error.code())) throw;
      qvReportHatchProblem(hatch, filer, eQvHatchBoundaryDataText, eQvRemovedText);
    }
  }
}

void writeGradient(QvDbDwgFiler* filer, const QvDbHatchImpl& impl) {
  filer->writeInt32(impl.gradientFill ? 1 : 0);
  filer->writeInt32(0);
  filer->writeDouble(impl.patternAngle);
  filer->writeDouble(impl.gradientShift);
  filer->writeInt32(impl.gradientOneColor ? 1 : 0);
  filer->writeDouble(impl.gradientTint);
  filer->writeInt32(std::int32_t(impl.gradientColors.length()));
  for (std::uint32_t i = 0; i < impl.gradientColors.length(); ++i) {
    filer->writeDouble(impl.gradientValues[i]);
    impl.gradientColors[i].writeDwg(filer);
  }
  filer->writeString(impl.gradientName);
}

void readGradient(QvDbDwgFiler* filer, QvDbHatchImpl& impl) {
  impl.gradientFill = filer->readInt32() != 0;
  filer->readInt32();
  impl.patternAngle = filer->readDouble();
  impl.gradientShift = filer->readDouble();
  impl.gradientOneColor = filer->readInt32() != 0;
  impl.gradientTint = filer->readDouble();
  const std::int32_t count = qvReadDwgCount(filer);
  impl.gradientColors = QvArray<QvCmColor>();
  impl.gradientValues = QvArray<double>();
  impl.gradientColors.reserve(std::uint32_t(count));
  impl.gradientValues.reserve(std::uint32_t(count));
  for (std::int32_t i = 0; i < count; ++i) {
    impl.gradientValues.append(filer->readDouble());
    QvCmColor color;
    color.readDwg(filer);
    impl.gradientColors.append(color);
  }
  impl.gradientName = filer->readString();
}

}  // namespace

void qvWriteDwgPatternLines(QvDbDwgFiler* filer, const QvArray<QvHatchPatternLine>& lines) {
  filer->writeInt16(std::int16_t(lines.length()));
  for (const QvHatchPatternLine& line : lines) {
    filer->writeDouble(line.angle);
    filer->writeDouble(line.basePoint.x);
    filer->writeDouble(line.basePoint.y);
    filer->writeDouble(line.offset.x);
    filer->writeDouble(line.offset.y);
    filer->writeInt16(std::int16_t(line.dashes.length()));
    for (const double dash : line.dashes) filer->writeDouble(dash);
  }
}

void qvReadDwgPatternLines(QvDbDwgFiler* filer, QvArray<QvHatchPatternLine>& lines) {
  const std::int32_t count = qvReadDwgShortCount(filer);
  lines = QvArray<QvHatchPatternLine>();
  lines.reserve(std::uint32_t(count));
  for (std::int32_t i = 0; i < count; ++i) {
    QvHatchPatternLine line;
    line.angle = filer->readDouble();
    line.basePoint.x = filer->readDouble();
    line.basePoint.y = filer->readDouble();
    line.offset.x = filer->readDouble();
    line.offset.y = filer->readDouble();
    const std::int32_t dashes = qvReadDwgShortCount(filer);
    line.dashes.reserve(std::uint32_t(dashes));
    for (std::int32_t d = 0; d < dashes; ++d) line.dashes.append(filer->readDouble());
    lines.append(line);
  }
}

void QvDbHatchImpl::writeDwgFields(QvDbDwgFiler* filer) const {
  if (filesReferencesOnly(filer)) {
    for (const Loop& loop : boundaryLoops) writeSources(filer, loop);
    return;
  }
  if (filer->dwgVersion() >= kFirstGradientVersion) writeGradient(filer, *this);
  filer->writeDouble(planeElevation);
  qvDwgWriteNormal(filer, planeNormal);
  filer->writeString(patternName);
  filer->writeBoolean(solidFill);
  filer->writeBoolean(associative);
  filer->writeInt32(std::int32_t(boundaryLoops.length()));
  for (const Loop& loop : boundaryLoops) {
    writeLoop(filer, loop);
    writeSources(filer, loop);
  }
  filer->writeInt16(std::int16_t(islandStyle));
  filer->writeInt16(std::int16_t(patternKind));
  if (!solidFill) {
    filer->writeDouble(patternAngle);
    filer->writeDouble(patternScale);
    filer->writeBoolean(patternCrossed);
    qvWriteDwgPatternLines(filer, patternLines);
  }
  if (hasDerivedLoop()) filer->writeDouble(pixelSize);
  filer->writeInt32(std::int32_t(seedPoints.length()));
  for (const QvGePoint2d& point : seedPoints) filer->writePoint2d(point);
}

void QvDbHatchImpl::readDwgLoops(QvDbObject* hatch, QvDbDwgFiler* filer) {
  const std::int32_t count = qvReadDwgCount(filer);
  boundaryLoops = QvArray<Loop>();
  boundaryLoops.reserve(std::uint32_t(count));
  for (std::int32_t i = 0; i < count; ++i) {
    Loop loop;
    readLoop(hatch, filer, loop);
    readSources(filer, loop);
    boundaryLoops.append(std::move(loop));
  }
}

void QvDbHatchImpl::readDwgFields(QvDbObject* hatch, QvDbDwgFiler* filer) {
  if (filesReferencesOnly(filer)) {
    for (std::uint32_t i = 0; i < boundaryLoops.length(); ++i) readSources(filer, boundaryLoops.at(i));
  } else {
    if (filer->dwgVersion() >= kFirstGradientVersion) readGradient(filer, *this);
    planeElevation = filer->readDouble();
    planeNormal = qvDwgReadNormal(filer);
    patternName = filer->readString();
    solidFill = filer->readBoolean();
    associative = filer->readBoolean();
    readDwgLoops(hatch, filer);
    islandStyle = filer->readInt16();
    patternKind = filer->readInt16();
    if (!solidFill) {
      patternAngle = filer->readDouble();
      patternScale = filer->readDouble();
      patternCrossed = filer->readBoolean();
      qvReadDwgPatternLines(filer, patternLines);
    } else {
      patternLines = QvArray<QvHatchPatternLine>();
    }
    if (hasDerivedLoop()) pixelSize = filer->readDouble();
    const std::int32_t seeds = qvReadDwgCount(filer);
    seedPoints = QvArray<QvGePoint2d>();
    seedPoints.reserve(std::uint32_t(seeds));
    for (std::int32_t i = 0; i < seeds; ++i) seedPoints.append(filer->readPoint2d());
  }
  if (associative && seedPoints.isEmpty()) seedPoints.append(QvGePoint2d(0.0, 0.0));
  repairGradientFlags(hatch, filer);
  if (!filesReferencesOnly(filer)) reportOpenLoops(hatch, filer);
}

QvResultCode QvDbHatch::writeDwgFields(QvDbDwgFiler* filer) const {
  requireReadAccess();
  if (const QvResultCode code = QvDbEntity::writeDwgFields(filer); code != eQvOk) return code;
  hatchImpl()->writeDwgFields(filer);
  return eQvOk;
}

QvResultCode QvDbHatch::readDwgFields(QvDbDwgFiler* filer) {
  requireWriteAccess();
  if (const QvResultCode code = QvDbEntity::readDwgFields(filer); code != eQvOk) return code;
  hatchImpl()->resetDrawingCache();
  hatchImpl()->readDwgFields(this, filer);
  return eQvOk;
}
