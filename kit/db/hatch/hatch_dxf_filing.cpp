// The hatch's DXF record, subclass "AcDbHatch": the plane, pattern name and flags, the loops
// with their edges and sources, the pattern with its line families, the seed points and the
// gradient groups. Each group is a row of the hatch's list; the repeated groups (loops, pattern
// lines, seed points, gradient colours) are filed by the hand code of the row that opens them,
// under the groups of rows of their own. Counts read are not trusted for sizing: arrays grow
// with what is read, and a count whose groups run short refuses the hatch. The hatch's filing
// of both forms is stated here, its DWG items being those of hatch_dwg_filing.cpp.
#include <memory>
#include <optional>

#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/filers/filer.h"
#include "kit/db/core/object/color_groups.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/db/core/rows/row_lookup.h"
#include "kit/db/entities/entity_fields.h"
#include "kit/db/hatch/boundary_edge_filing.h"
#include "kit/db/hatch/counted_dxf_groups.h"
#include "kit/db/hatch/hatch.h"
#include "kit/db/hatch/pattern_dashes.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

namespace {

using Impl = QvDbHatchImpl;
using Context = QvFieldContext<Impl>;
using Loop = QvDbHatchImpl::Loop;

const char16_t kHatchMarker[] = u"AcDbHatch";
const char16_t kSolidName[] = u"SOLID";
constexpr int kPrecision = 16;
constexpr int kMaxColorIndex = 257;

// The group of a row of the hatch's list (below).
int groupOf(const char* member);

// A count that sizes nothing: negative ones read as none.
std::int32_t readCount(QvDbDxfFiler* filer) {
  const std::int32_t count = filer->readInt32();
  return count < 0 ? 0 : count;
}

// The row of the flag NAME, a 16-bit group: 1 when set, and set when read only as 1.
#define QV_HATCH_FLAG(NAME)                                                                                      \
  .member = #NAME, .get = [](Impl& impl) { return QvFieldValue::of(std::int32_t(impl.NAME ? 1 : 0)); },          \
  .set = [](Context& context, QvFieldValue value, const QvDbFiler*) { context.impl.NAME = value.integer == 1; }, \
  .type = QvFieldType::kInt16

// ---- the plane and the fill's name

QvFieldValue elevationOf(Impl& impl) { return QvFieldValue::of(QvGePoint3d(0.0, 0.0, impl.planeElevation)); }
void storeElevation(Context& context, QvFieldValue value, const QvDbFiler*) {
  context.impl.planeElevation = value.point.z;
}
void writePatternName(const Context& context, QvDbDxfFiler* filer, int group) {
  filer->writeName(group, context.impl.solidFill ? QvString(kSolidName) : context.impl.patternName);
}
bool readPatternName(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  context.impl.patternName = filer->readNameValue();
  return true;
}

// The colour index the record may hold in its own part (one outside 0-257 passed over).
bool readColorIndex(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  const int index = filer->readInt16();
  if (index >= 0 && index <= kMaxColorIndex) context.impl.storeColorIndex(index, false);
  return true;
}

// ---- loops: the count, then per loop its flags, its polyline or its edges, its sources

void writeLoop(QvDbDxfFiler* filer, const Loop& loop) {
  filer->writeInt32(groupOf("loopFlags"), loop.loopFlags);
  if (loop.isPolyline()) {
    qvWriteDxfPolylineLoop(filer, loop.polyline ? *loop.polyline : QvGePolyline2d());
  } else {
    const std::uint32_t count = loop.edges ? loop.edges->length() : 0;
    filer->writeInt32(groupOf("edgeCount"), std::int32_t(count));
    for (std::uint32_t i = 0; i < count; ++i) qvWriteDxfEdge(filer, groupOf("edgeType"), *(*loop.edges)[i]);
  }
  filer->writeInt32(groupOf("sourceCount"), std::int32_t(loop.sourceIds.length()));
  for (const QvDbObjectId id : loop.sourceIds) filer->writeObjectId(groupOf("source"), id);
}

void writeLoops(const Context& context, QvDbDxfFiler* filer, int group) {
  filer->writeInt32(group, std::int32_t(context.impl.boundaryLoops.length()));
  for (const Loop& loop : context.impl.boundaryLoops) writeLoop(filer, loop);
}
// The loop count sizes nothing: the loops are those read.
bool readLoopCount(Context&, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  filer->readInt32();
  return true;
}

// A loop's sources: their count (read already behind a last spline edge when taken), then
// each one.
void readSources(QvDbDxfFiler* filer, Loop& loop, std::optional<std::int32_t> taken) {
  std::int32_t sources = 0;
  if (taken) {
    sources = *taken;
  } else {
    filer->nextGroupCode();
    sources = readCount(filer);
  }
  static const int sourceGroup = groupOf("source");
  for (std::int32_t i = 0; i < sources; ++i)
    loop.sourceIds.append(qvNextCountedDxfGroup(filer, sourceGroup)->readObjectId());
}

// A loop from its flags group on; an edge of unknown type ends the read.
Loop readLoop(QvDbDxfFiler* filer) {
  static const int edgeTypeGroup = groupOf("edgeType");
  Loop loop;
  loop.loopFlags = filer->readInt32();
  std::optional<std::int32_t> sources;
  if (loop.isPolyline()) {
    auto polyline = std::make_unique<QvGePolyline2d>();
    qvReadDxfPolylineLoop(filer, *polyline);
    loop.takePolyline(std::move(polyline));
  } else {
    filer->nextGroupCode();
    const std::int32_t count = readCount(filer);
    loop.takeEdges(std::make_unique<QvHatchEdgeList>());
    for (std::int32_t i = 0; i < count; ++i) {
      const int type = qvNextCountedDxfGroup(filer, edgeTypeGroup)->readInt16();
      std::unique_ptr<QvGeCurve2d> edge = qvReadDxfLoopEdge(filer, type, i + 1 == count, sources);
      if (!edge) qvRaise(eQvInvalidGroupCode);
      loop.edges->append(edge.release());
    }
  }
  readSources(filer, loop, sources);
  return loop;
}
bool readLoopGroup(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  context.impl.boundaryLoops.append(readLoop(filer));
  return true;
}

// ---- the pattern: angle, scale, crossed flag and line families, for a fill that is no solid

void writePattern(const Context& context, QvDbDxfFiler* filer, int);
void writePatternLines(const Context& context, QvDbDxfFiler* filer, int) {
  qvWriteDxfPatternLines(filer, context.impl.patternLines);
}
bool readPatternLines(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  qvReadDxfPatternLines(filer, context.impl.patternLines);
  return true;
}
void writePixelSize(const Context& context, QvDbDxfFiler* filer, int group) {
  if (context.impl.hasDerivedLoop()) filer->writeDouble(group, context.impl.pixelSize);
}

// ---- seed points: the count, then each point

void writeSeedPoints(const Context& context, QvDbDxfFiler* filer, int group) {
  filer->writeInt32(group, std::int32_t(context.impl.seedPoints.length()));
  for (const QvGePoint2d& point : context.impl.seedPoints) filer->writePoint2d(groupOf("seedPoint"), point, kPrecision);
}
bool readSeedPoints(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  static const int pointGroup = groupOf("seedPoint");
  const std::int32_t count = readCount(filer);
  for (std::int32_t i = 0; i < count; ++i)
    context.impl.seedPoints.append(qvNextCountedDxfGroup(filer, pointGroup)->readPoint2d());
  return true;
}

// ---- the gradient: its values, then the colours each after its value, then its name

void writeGradient(const Context& context, QvDbDxfFiler* filer, int) { context.impl.writeDxfGradient(filer, false); }

int gradientColorOffset() { return qvColorGroupOffset(groupOf("gradientColor")); }
void writeGradientColors(const Context& context, QvDbDxfFiler* filer, int group) {
  const Impl& impl = context.impl;
  filer->writeInt32(group, std::int32_t(impl.gradientColors.length()));
  for (std::uint32_t i = 0; i < impl.gradientColors.length(); ++i) {
    filer->writeDouble(groupOf("gradientValue"), impl.gradientValues[i]);
    impl.gradientColors[i].writeDxf(filer, gradientColorOffset());
  }
}
// The colour count sizes nothing: it starts the colours anew.
bool readGradientColorCount(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  filer->readInt32();
  context.impl.gradientColors = QvArray<QvCmColor>();
  context.impl.gradientValues = QvArray<double>();
  return true;
}
// A value, then its colour when one follows, opening with its index or, without one, with its
// true colour (any other group is left for the next read).
bool readGradientValue(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  context.impl.gradientValues.append(filer->readDouble());
  const int next = filer->nextGroupCode();
  filer->pushBackItem();
  if (qvIsColorGroup(groupOf("gradientColor"), next)) {
    QvCmColor color;
    color.readDxf(filer, gradientColorOffset());
    context.impl.gradientColors.append(color);
  }
  return true;
}

// In DXF order. The pattern's and the gradient's rows are written by the row that opens their
// block, and only when it is written; the rows of no value name the groups the hand code files
// inside a repeated group.
QV_FIELD_ROWS_BEGIN(QvDbHatchImpl)
    {.member = "elevation", .get = elevationOf, .set = storeElevation, .type = QvFieldType::kPoint3d, .dxf = 10},
    {QV_MEMBER(planeNormal), .type = QvFieldType::kNormal, .dxf = 210},
    {QV_MEMBER(patternName), .type = QvFieldType::kText, .dxf = 2, .hand = {.writeDxf = writePatternName, .readDxf = readPatternName}},
    {QV_HATCH_FLAG(solidFill), .dxf = 70},
    {QV_HATCH_FLAG(associative), .dxf = 71},
    {.member = "boundaryLoops", .dxf = 91, .hand = {.writeDxf = writeLoops, .readDxf = readLoopCount}},
    {.member = "loopFlags", .dxf = 92, .hand = {.readDxf = readLoopGroup}},
    {.member = "edgeCount", .dxf = 93},
    {.member = "edgeType", .dxf = 72},
    {.member = "sourceCount", .dxf = 97},
    {.member = "source", .dxf = 330},
    {QV_MEMBER(islandStyle), .type = QvFieldType::kInt16, .dxf = 75},
    {QV_MEMBER(patternKind), .type = QvFieldType::kInt16, .dxf = 76},
    {.member = "pattern", .dxf = 52, .hand = {.writeDxf = writePattern}},
    {QV_MEMBER(patternAngle), .type = QvFieldType::kAngle, .dxf = 52, .dxfVersions = kQvNoVersion},
    {QV_MEMBER(patternScale), .type = QvFieldType::kReal, .dxf = 41, .dxfVersions = kQvNoVersion},
    {QV_HATCH_FLAG(patternCrossed), .dxf = 77, .dxfVersions = kQvNoVersion},
    {.member = "patternLines", .dxf = 78, .dxfVersions = kQvNoVersion,
     .hand = {.writeDxf = writePatternLines, .readDxf = readPatternLines}},
    {.member = "lineAngle", .dxf = 53},
    {.member = "lineBaseX", .dxf = 43},
    {.member = "lineBaseY", .dxf = 44},
    {.member = "lineOffsetX", .dxf = 45},
    {.member = "lineOffsetY", .dxf = 46},
    {.member = "dashCount", .dxf = 79},
    {.member = "dash", .dxf = 49},
    {QV_MEMBER(pixelSize), .type = QvFieldType::kReal, .dxf = 47, .hand = {.writeDxf = writePixelSize}},
    {.member = "seedPoints", .dxf = 98, .hand = {.writeDxf = writeSeedPoints, .readDxf = readSeedPoints}},
    {.member = "seedPoint", .dxf = 10},
    {.member = "gradient", .dxf = 450, .hand = {.writeDxf = writeGradient}},
    {QV_MEMBER(gradientFill), .type = QvFieldType::kInt32, .dxf = 450, .dxfVersions = kQvNoVersion},
    {.member = "gradientReserved", .dxf = 451, .dxfVersions = kQvNoVersion,
     .hand = {.writeDxf = [](const Context&, QvDbDxfFiler* filer, int group) { filer->writeInt32(group, 0); }}},
    {.member = "gradientAngle", .get = [](Impl& impl) { return QvFieldValue::of(impl.patternAngle); },
     .set = [](Context& context, QvFieldValue value, const QvDbFiler*) { context.impl.patternAngle = value.real; },
     .type = QvFieldType::kReal, .dxf = 460, .dxfVersions = kQvNoVersion},
    {QV_MEMBER(gradientShift), .type = QvFieldType::kReal, .dxf = 461, .dxfVersions = kQvNoVersion},
    {QV_MEMBER(gradientOneColor), .type = QvFieldType::kInt32, .dxf = 452, .dxfVersions = kQvNoVersion},
    {QV_MEMBER(gradientTint), .type = QvFieldType::kReal, .dxf = 462, .dxfVersions = kQvNoVersion},
    {.member = "gradientColors", .dxf = 453, .dxfVersions = kQvNoVersion,
     .hand = {.writeDxf = writeGradientColors, .readDxf = readGradientColorCount}},
    {.member = "gradientValue", .dxf = 463, .hand = {.readDxf = readGradientValue}},
    {.member = "gradientColor", .dxf = 63},
    {QV_MEMBER(gradientName), .type = QvFieldType::kText, .dxf = 470, .dxfVersions = kQvNoVersion},
    {.member = "color", .dxf = 62, .hand = {.readDxf = readColorIndex}},
QV_FIELD_ROWS_END(kHatchFields)

#undef QV_HATCH_FLAG

int groupOf(const char* member) { return qvRowGroupOf(kHatchFields, member); }

void writePattern(const Context& context, QvDbDxfFiler* filer, int) {
  if (context.impl.solidFill) return;
  kHatchFields.writeDxfRows(context, filer, {"patternAngle", "patternScale", "patternCrossed", "patternLines"});
}

// After a DXF reading an associative hatch without seed points gets one, the gradient flags
// are mended and loops that do not close are reported.
QvResultCode finishDxfRead(Context& context, QvDbDxfFiler* filer) {
  Impl& impl = context.impl;
  if (impl.associative && impl.seedPoints.isEmpty()) impl.seedPoints.append(QvGePoint2d(0.0, 0.0));
  impl.repairGradientFlags(context.record, filer);
  impl.reportOpenLoops(context.record, filer);
  return eQvOk;
}

// The rows' groups to the end of the subclass, then the mends; a count whose groups run short
// refuses the hatch (69).
QvResultCode readDxfGroups(Context& context, QvDbDxfFiler* filer) {
  return qvAnswerShortRuns([&] {
    kHatchFields.readDxfSubclass(context, filer, [](int) { return false; });
    return finishDxfRead(context, filer);
  });
}

// The hatch's part after the entity's: in DWG its own items (hatch_dwg_filing.cpp), in DXF its
// rows after the marker. A DXF reading starts the lists anew. Either reading starts the
// drawing cache anew.
const QvRowFiling<Impl> kHatchFiling{
    .rows = kHatchFields,
    .marker = kHatchMarker,
    .startDwg = [](Context& context) { context.impl.resetDrawingCache(); },
    .startDxf =
        [](Context& context) {
          context.impl.resetDrawingCache();
          context.impl.boundaryLoops = QvArray<Loop>();
          context.impl.seedPoints = QvArray<QvGePoint2d>();
          context.impl.patternLines = QvArray<QvHatchPatternLine>();
        },
    .checksAccess = true,
    .writeDwgItems =
        [](Context& context, QvDbDwgFiler* filer) {
          context.impl.writeDwgFields(filer);
          return eQvOk;
        },
    .readDwgItems =
        [](Context& context, QvDbDwgFiler* filer) {
          context.impl.readDwgFields(context.record, filer);
          return eQvOk;
        },
    .readDxfGroupsBy = readDxfGroups};

}  // namespace

void qvWriteDxfPatternLines(QvDbDxfFiler* filer, const QvArray<QvHatchPatternLine>& lines) {
  filer->writeInt16(groupOf("patternLines"), std::int16_t(lines.length()));
  for (const QvHatchPatternLine& line : lines) {
    filer->writeAngle(groupOf("lineAngle"), line.angle, kPrecision);
    filer->writeDouble(groupOf("lineBaseX"), line.basePoint.x, kPrecision);
    filer->writeDouble(groupOf("lineBaseY"), line.basePoint.y, kPrecision);
    filer->writeDouble(groupOf("lineOffsetX"), line.offset.x, kPrecision);
    filer->writeDouble(groupOf("lineOffsetY"), line.offset.y, kPrecision);
    filer->writeInt16(groupOf("dashCount"), std::int16_t(line.dashes.length()));
    for (const double dash : line.dashes) filer->writeDouble(groupOf("dash"), dash, kPrecision);
  }
}

void qvReadDxfPatternLines(QvDbDxfFiler* filer, QvArray<QvHatchPatternLine>& lines) {
  static const int angleGroup = groupOf("lineAngle"), baseXGroup = groupOf("lineBaseX"),
                   baseYGroup = groupOf("lineBaseY"), offsetXGroup = groupOf("lineOffsetX"),
                   offsetYGroup = groupOf("lineOffsetY"), dashCountGroup = groupOf("dashCount"),
                   dashGroup = groupOf("dash");
  lines = QvArray<QvHatchPatternLine>();
  const std::int16_t count = filer->readInt16();
  QvPatternDashesRead dashesRead;
  for (std::int16_t i = 0; i < count; ++i) {
    QvHatchPatternLine line;
    line.angle = qvNextCountedDxfGroup(filer, angleGroup)->readAngle();
    line.basePoint.x = qvNextCountedDxfGroup(filer, baseXGroup)->readDouble();
    line.basePoint.y = qvNextCountedDxfGroup(filer, baseYGroup)->readDouble();
    line.offset.x = qvNextCountedDxfGroup(filer, offsetXGroup)->readDouble();
    line.offset.y = qvNextCountedDxfGroup(filer, offsetYGroup)->readDouble();
    const std::int16_t dashes = qvNextCountedDxfGroup(filer, dashCountGroup)->readInt16();
    if (dashes > 0) {
      dashesRead.read(lines, dashes, line.dashes,
                      [filer] { return qvNextCountedDxfGroup(filer, dashGroup)->readDouble(); });
    }
    lines.append(line);
  }
}

const QvFieldRows<QvDbHatchImpl>& qvHatchFields() { return kHatchFields; }

void QvDbHatchImpl::writeDxfGradient(QvDbDxfFiler* filer, bool force) const {
  if (filer->dwgVersion() < kQvDwgVersionR2004Early || !solidFill || (gradientColors.isEmpty() && !force)) return;
  const Context context{const_cast<QvDbHatchImpl&>(*this), nullptr, false};
  kHatchFields.writeDxfRows(context, filer,
                            {"gradientFill", "gradientReserved", "gradientAngle", "gradientShift", "gradientOneColor",
                             "gradientTint", "gradientColors", "gradientName"});
}

void QvDbHatchImpl::writeDxfFields(QvDbDxfFiler* filer) const {
  kHatchFiling.writeDxf(const_cast<QvDbHatchImpl&>(*this), nullptr, filer);
}

void QvDbHatchImpl::readDxfFields(QvDbObject* hatch, QvDbDxfFiler* filer) {
  kHatchFiling.readDxfAfterMarker(*this, hatch, filer);
}

QV_ROW_FILING(QvDbHatch, QvDbEntity, hatchImpl, kHatchFiling)
