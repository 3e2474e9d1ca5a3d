// The hatch's DWG record: the gradient block from the 2004 format on, the plane, the pattern
// name and flags, the loops with their source references, the pattern and the seed points.
// Every count is checked against what the record has left before anything is sized by it.
#include <memory>

#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/filer.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/hatch/boundary_edge_filing.h"
#include "kit/db/hatch/hatch.h"
#include "kit/db/hatch/hatch_messages.h"
#include "kit/db/hatch/hatch_report.h"
#include "kit/db/hatch/pattern_dashes.h"
#include "kit/db/symtab/symtab_messages.h"
#include "kit/ge/ge_messages.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/error.h"
#include "kit/rx/raise.h"

namespace {

using Loop = QvDbHatchImpl::Loop;

// Caps how far a file's source count can grow the array ahead of the reading: a count of 70000 is
// taken as 65535 references and then 4465.
constexpr std::uint32_t kReferenceBatch = 65535;
constexpr int kUnnamedIdFiler = 8;         // filed like the id translation and id filers

// Two forms share one layout, a count and then soft pointers. A file gets the references that are
// neither null nor erased, while the other filers get the list exactly as it stands, nulls
// included.
void writeSources(QvDbDwgFiler* filer, const Loop& loop) {
  if (filer->filerKind() != kQvFileFiler) {
    filer->writeInt32(std::int32_t(loop.sourceIds.length()));
    for (const QvDbObjectId id : loop.sourceIds) filer->writeSoftPointer(id);
    return;
  }
  // The count goes ahead of the references, so the live ones are gathered first; writing the full
  // length and then skipping some would put every later item of the record out of step.
  QvArray<QvDbObjectId> live;
  for (const QvDbObjectId id : loop.sourceIds)
    if (!id.isNull() && !id.isErased()) live.append(id);
  filer->writeInt32(std::int32_t(live.length()));
  for (const QvDbObjectId id : live) filer->writeSoftPointer(id);
}

// A file's references are read in batches, the array growing by each; null ones are skipped.
void readSources(QvDbDwgFiler* filer, Loop& loop) {
  const std::int32_t count = filer->readInt32();
  // Refused before the casts below, where -1 would turn into 4294967295.
  if (count < 0) qvRaise(eQvObjectImproperlyRead);
  loop.sourceIds = QvArray<QvDbObjectId>();
  if (filer->filerKind() != kQvFileFiler) {
    // Here the whole count is reserved at once, so it must first fit in what the filer has left.
    // Null references are kept, as writeSources files them for these filers.
    if (std::uint64_t(count) > qvDwgUnitsLeft(filer)) qvRaise(eQvObjectImproperlyRead);
    loop.sourceIds.reserve(std::uint32_t(count));
    for (std::int32_t i = 0; i < count; ++i) loop.sourceIds.append(filer->readSoftPointer());
    return;
  }
  for (std::uint32_t done = 0; done < std::uint32_t(count);) {
    const std::uint32_t batch = std::min(kReferenceBatch, std::uint32_t(count) - done);
    // Room is made for one batch beyond the ids kept so far. A false large count therefore costs
    // at most one batch of memory before the reads behind it are tried.
    loop.sourceIds.reserve(loop.sourceIds.length() + batch);
    for (std::uint32_t i = 0; i < batch; ++i) {
      const QvDbObjectId id = filer->readSoftPointer();
      // A skipped null still counts towards done, so the loop ends after count references even
      // when fewer are stored.
      if (!id.isNull()) loop.sourceIds.append(id);
    }
    done += batch;
  }
}

// The flags come first because readLoop picks the polyline or the edge form once it has them. A
// loop without its polyline or edge list is still written, as an empty polyline or a count of 0,
// so the reader finds the form it expects.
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
  // Other curve kinds pass. With a major radius of 2, a minor radius of 1 or 2 is accepted, while
  // 0 or 3 is reported; the edge itself is not altered in either case.
  if (edge.kind() != kEllipArc2d) return;
  const auto& ellipse = static_cast<const QvGeEllipArc2d&>(edge);
  if (ellipse.minorRadius() > 0.0 && ellipse.minorRadius() <= ellipse.majorRadius()) return;
  qvReportHatchProblem(hatch, filer, eQvHatchBoundaryDataText, eQvIgnoredText);
}

// Reads what writeLoop wrote, without the sources, which the caller reads next. Edges that come
// back null or fail on their geometry are left out, so the loop may end up with fewer edges than
// its count.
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
  // The loop takes the list while it is still empty, and the edges are then appended through
  // loop.edges; the local pointer has been moved from and must not be used below.
  loop.takeEdges(std::move(edges));
  for (std::int32_t i = 0; i < count; ++i) {
    const std::uint8_t type = filer->readUInt8();
    try {
      std::unique_ptr<QvGeCurve2d> edge = qvReadDwgEdge(filer, type);
      if (!edge) continue;
      checkEllipse(hatch, filer, *edge);
      // The list stores plain pointers, so the edge is released into it, after the ellipse check
      // that still needs it.
      loop.edges->append(edge.release());
    } catch (const QvError& error) {
      if (!qvIsEdgeGeometryError(error.code())) throw;  // a geometry error drops the edge alone
      qvReportHatchProblem(hatch, filer, eQvHatchBoundaryDataText, eQvRemovedText);
    }
  }
}

}  // namespace

// Both writeDwgFields and readDwgFields branch on this test, so a filer kind added here changes
// the two sides together.
bool qvFilesReferencesOnly(const QvDbDwgFiler* filer) {
  const int kind = filer->filerKind();
  return kind == kQvIdXlateFiler || kind == kQvIdFiler || kind == kUnnamedIdFiler;
}

// The items must keep the order of readDwgGradient. The angle filed here is patternAngle itself,
// which a pattern fill files a second time in its own block.
void QvDbHatchImpl::writeDwgGradient(QvDbDwgFiler* filer) const {
  filer->writeInt32(gradientFill ? 1 : 0);
  // A fixed 0 holds this place; the reader takes the value and drops it.
  filer->writeInt32(0);
  filer->writeDouble(patternAngle);
  filer->writeDouble(gradientShift);
  filer->writeInt32(gradientOneColor ? 1 : 0);
  filer->writeDouble(gradientTint);
  filer->writeInt32(std::int32_t(gradientColors.length()));
  for (std::uint32_t i = 0; i < gradientColors.length(); ++i) {
    // Value and colour are paired by index, so gradientValues needs at least as many entries as
    // gradientColors.
    filer->writeDouble(gradientValues[i]);
    gradientColors[i].writeDwg(filer);
  }
  filer->writeString(gradientName);
}

void QvDbHatchImpl::readDwgGradient(QvDbDwgFiler* filer) {
  gradientFill = filer->readInt32() != 0;
  filer->readInt32();
  patternAngle = filer->readDouble();
  gradientShift = filer->readDouble();
  gradientOneColor = filer->readInt32() != 0;
  gradientTint = filer->readDouble();
  const std::int32_t count = qvReadDwgCount(filer);
  // Both lists start anew, so reading into a hatch that already has colours replaces them.
  gradientColors = QvArray<QvCmColor>();
  gradientValues = QvArray<double>();
  gradientColors.reserve(std::uint32_t(count));
  gradientValues.reserve(std::uint32_t(count));
  for (std::int32_t i = 0; i < count; ++i) {
    gradientValues.append(filer->readDouble());
    QvCmColor color;
    color.readDwg(filer);
    gradientColors.append(color);
  }
  gradientName = filer->readString();
}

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

// Replaces the lines given. One dashesRead serves all the families of the pattern and is handed
// the lines finished so far, so each line is appended after its dashes are read. A family with no
// dashes keeps an empty list.
void qvReadDwgPatternLines(QvDbDwgFiler* filer, QvArray<QvHatchPatternLine>& lines) {
  const std::int32_t count = qvReadDwgShortCount(filer);
  lines = QvArray<QvHatchPatternLine>();
  lines.reserve(std::uint32_t(count));
  QvPatternDashesRead dashesRead;
  for (std::int32_t i = 0; i < count; ++i) {
    QvHatchPatternLine line;
    line.angle = filer->readDouble();
    line.basePoint.x = filer->readDouble();
    line.basePoint.y = filer->readDouble();
    line.offset.x = filer->readDouble();
    line.offset.y = filer->readDouble();
    const std::int32_t dashes = qvReadDwgShortCount(filer);
    if (dashes != 0) dashesRead.read(lines, dashes, line.dashes, [filer] { return filer->readDouble(); });
    lines.append(std::move(line));
  }
}

void QvDbHatchImpl::writeDwgFields(QvDbDwgFiler* filer) const {
  // For these filers the record is just each loop's sources, with no loop count, so the reader
  // must already hold the same number of loops in the same order.
  if (qvFilesReferencesOnly(filer)) {
    for (const Loop& loop : boundaryLoops) writeSources(filer, loop);
    return;
  }
  if (filer->dwgVersion() >= kQvDwgVersionR2004Early) writeDwgGradient(filer);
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
  // The pixel size is present or absent depending on the loops, which the reader has by this
  // point; the test must be the same on both sides.
  if (hasDerivedLoop()) filer->writeDouble(pixelSize);
  filer->writeInt32(std::int32_t(seedPoints.length()));
  for (const QvGePoint2d& point : seedPoints) filer->writePoint2d(point);
}

// Replaces the hatch's loops. Each loop's sources directly follow its geometry, and the loop is
// moved into the array once both are read.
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
  if (qvFilesReferencesOnly(filer)) {
    // The loops stay as they are and just their source lists are replaced, matched by position.
    for (std::uint32_t i = 0; i < boundaryLoops.length(); ++i) readSources(filer, boundaryLoops.at(i));
  } else {
    if (filer->dwgVersion() >= kQvDwgVersionR2004Early) readDwgGradient(filer);
    planeElevation = filer->readDouble();
    planeNormal = qvDwgReadNormal(filer);
    patternName = filer->readString();
    solidFill = filer->readBoolean();
    associative = filer->readBoolean();
    readDwgLoops(hatch, filer);
    islandStyle = filer->readInt16();
    patternKind = filer->readInt16();
    if (!solidFill) {
      // Overwrites the angle the gradient block may have set; a solid fill skips this and keeps
      // the gradient's angle.
      patternAngle = filer->readDouble();
      patternScale = filer->readDouble();
      patternCrossed = filer->readBoolean();
      qvReadDwgPatternLines(filer, patternLines);
    } else {
      // A solid fill files no families, so any left from before the read are cleared; scale and
      // crossed flag keep their earlier values.
      patternLines = QvArray<QvHatchPatternLine>();
    }
    if (hasDerivedLoop()) pixelSize = filer->readDouble();
    const std::int32_t seeds = qvReadDwgCount(filer);
    seedPoints = QvArray<QvGePoint2d>();
    seedPoints.reserve(std::uint32_t(seeds));
    for (std::int32_t i = 0; i < seeds; ++i) seedPoints.append(filer->readPoint2d());
  }
  // Runs after either kind of read: an associative hatch with no seed points gets one at the
  // plane's origin.
  if (associative && seedPoints.isEmpty()) seedPoints.append(QvGePoint2d(0.0, 0.0));
  repairGradientFlags(hatch, filer);
  // Left out after a references-only read, which changes no loop geometry.
  if (!qvFilesReferencesOnly(filer)) reportOpenLoops(hatch, filer);
}
