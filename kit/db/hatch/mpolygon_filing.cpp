// The MPolygon's records: after the format code, the inner hatch's gradient (DWG, 2004 on),
// plane, pattern name and fill kind, the loops as closed polylines, the pattern, then the fill
// colour, the offset and the trailing value; in DXF the gradient block comes last, forced.
#include <memory>

#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/filers/filer.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/db/core/rows/row_lookup.h"
#include "kit/db/entities/entity_fields.h"
#include "kit/db/hatch/boundary_edge_filing.h"
#include "kit/db/hatch/counted_dxf_groups.h"
#include "kit/db/hatch/mpolygon.h"
#include "kit/rx/common_messages.h"

namespace {

using Loop = QvDbHatchImpl::Loop;

const char16_t kMPolygonMarker[] = u"AcDbMPolygon";
constexpr int kMaxColorIndex = 257;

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

using Context = QvFieldContext<QvDbMPolygonImpl>;

// ---- DWG: the items after the entity's, written and read

QvResultCode writeDwgItems(Context& context, QvDbDwgFiler* filer) {
  const QvDbMPolygonImpl& impl = context.impl;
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

QvResultCode readDwgItems(Context& context, QvDbDwgFiler* filer) {
  QvDbMPolygonImpl& impl = context.impl;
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

// The group of a row of the MPolygon's list (below).
int groupOf(const char* member);

// The index of a colour group; false for one outside 0-257 (passed over).
bool readColorIndex(QvDbDxfFiler* filer, int& index) {
  index = filer->readInt16();
  return index >= 0 && index <= kMaxColorIndex;
}
bool readOwnColor(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  int index = 0;
  if (readColorIndex(filer, index)) context.impl.storeColorIndex(index, false);
  return true;
}
void writeFillColor(const Context& context, QvDbDxfFiler* filer, int group) {
  filer->writeInt16(group, std::int16_t(fillColorOf(context.impl).colorIndex()));
}
bool readFillColor(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  int index = 0;
  if (readColorIndex(filer, index)) context.impl.innerHatch->assignColorIndex(index, true);
  return true;
}

// Loops: the count, then per loop its flags, the closed flag, the bulge flag and the vertices.
void writeLoops(const Context& context, QvDbDxfFiler* filer, int group) {
  const QvDbHatchImpl& fill = context.impl.fill();
  filer->writeInt32(group, std::int32_t(fill.boundaryLoops.length()));
  for (const Loop& loop : fill.boundaryLoops) {
    const QvGePolyline2d& polyline = polylineOf(loop);
    const bool bulged = polyline.hasBulges();
    filer->writeInt32(groupOf("loopFlags"), loop.loopFlags);
    filer->writeInt16(groupOf("closed"), polyline.isClosed() ? 1 : 0);
    filer->writeInt16(groupOf("bulgeFlag"), bulged ? 1 : 0);
    qvWriteDxfPolylineVertices(filer, polyline, bulged);
  }
}
// The loop count sizes nothing: the loops are those read.
bool readLoopCount(Context&, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  filer->readInt32();
  return true;
}
// A loop from its flags group on; the closed flag is passed over (a loop read is closed).
bool readLoopGroup(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  const std::int32_t flags = filer->readInt32();
  filer->nextGroupCode();
  filer->readInt16();
  filer->nextGroupCode();
  const bool bulged = filer->readInt16() == 1;
  context.impl.fill().boundaryLoops.append(
      readLoop(flags, [&](QvGePolyline2d& polyline) { qvReadDxfPolylineVertices(filer, polyline, bulged); }));
  return true;
}

// The trailing value is written, not read: DXF keeps it for other readers only.
void writeTail(const Context& context, QvDbDxfFiler* filer, int group) { filer->writeInt32(group, context.impl.tailValue); }

void writeGradient(const Context& context, QvDbDxfFiler* filer, int) { context.impl.fill().writeDxfGradient(filer, true); }

// A value of the inner hatch read and stored through GET and SET, expressions of `fill`.
#define QV_FILL_VALUE(NAME, GET, SET)                                                                            \
  .member = #NAME, .get = [](QvDbMPolygonImpl& impl) {                                                          \
    const QvDbHatchImpl& fill = impl.fill();                                                                    \
    return qvFieldValueOf(GET);                                                                                 \
  },                                                                                                            \
  .set = [](Context& context, QvFieldValue value, const QvDbFiler*) {                                           \
    QvDbHatchImpl& fill = context.impl.fill();                                                                  \
    SET;                                                                                                        \
  }

// In DXF order. The gradient's groups are the hatch's (qvHatchFields), written last for every
// solid fill from 2004 on, one without colours too; the rows of no value name the groups the
// loops row files inside each loop.
QV_FIELD_ROWS_BEGIN(QvDbMPolygonImpl)
    {QV_MEMBER(formatCode), .type = QvFieldType::kInt16, .dxf = 70},
    {QV_FILL_VALUE(elevation, QvGePoint3d(0.0, 0.0, fill.planeElevation), fill.planeElevation = value.point.z),
     .type = QvFieldType::kPoint3d, .dxf = 10},
    {QV_FILL_VALUE(normal, fill.planeNormal, fill.planeNormal = value.vector), .type = QvFieldType::kNormal,
     .dxf = 210},
    {QV_FILL_VALUE(patternName, fill.patternName, fill.patternName = value.text), .type = QvFieldType::kText,
     .dxf = 2},
    {QV_FILL_VALUE(solidFill, std::int32_t(fill.solidFill ? 1 : 0), fill.solidFill = value.integer == 1),
     .type = QvFieldType::kInt16, .dxf = 71},
    {.member = "loops", .dxf = 91, .hand = {.writeDxf = writeLoops, .readDxf = readLoopCount}},
    {.member = "loopFlags", .dxf = 92, .hand = {.readDxf = readLoopGroup}},
    {.member = "closed", .dxf = 73},
    {.member = "bulgeFlag", .dxf = 72},
    {QV_FILL_VALUE(patternKind, fill.patternKind, fill.patternKind = value.integer), .type = QvFieldType::kInt16,
     .dxf = 76},
    {.member = "fillColor", .dxf = 63, .hand = {.writeDxf = writeFillColor, .readDxf = readFillColor}},
    {QV_FILL_VALUE(originOffset, fill.originOffset, fill.originOffset = QvGeVector2d(value.vector.x, value.vector.y)),
     .type = QvFieldType::kVector2d, .dxf = 11},
    {.member = "tailValue", .dxf = 99, .hand = {.writeDxf = writeTail}},
    {.member = "gradient", .dxf = 450, .hand = {.writeDxf = writeGradient}},
    {.member = "color", .dxf = 62, .hand = {.readDxf = readOwnColor}},
QV_FIELD_ROWS_END(kMPolygonFields)

#undef QV_FILL_VALUE

int groupOf(const char* member) { return qvRowGroupOf(kMPolygonFields, member); }

// The inner hatch's fill groups (pattern, seed points, gradient), read by its rows.
bool readFillGroup(Context& context, QvDbDxfFiler* filer, int code) {
  QvFieldContext<QvDbHatchImpl> fill{context.impl.fill(), context.record, false};
  return qvHatchFields().readDxf(fill, filer, code);
}

// The MPolygon's own groups and the fill's to the end of the subclass, then the gradient
// flags mended; a count whose groups run short refuses the MPolygon (69).
QvResultCode readDxfGroups(Context& context, QvDbDxfFiler* filer) {
  return qvAnswerShortRuns([&] {
    kMPolygonFields.readDxfSubclass(context, filer, [&](int code) { return readFillGroup(context, filer, code); });
    context.impl.fill().repairGradientFlags(context.record, filer);
    return eQvOk;
  });
}

// The DWG items by hand (none for filers of references only); in DXF after the MPolygon's own
// groups, the inner hatch's fill groups: a reading starts the drawing cache, the loops and
// pattern lines anew.
const QvRowFiling<QvDbMPolygonImpl> kMPolygonFiling{
    .rows = kMPolygonFields,
    .marker = kMPolygonMarker,
    .startDxf =
        [](Context& context) {
          context.impl.fill().resetDrawingCache();
          context.impl.fill().boundaryLoops = QvArray<Loop>();
          context.impl.fill().patternLines = QvArray<QvHatchPatternLine>();
        },
    .filesDwg = [](const QvDbDwgFiler* filer) { return !qvFilesReferencesOnly(filer); },
    .checksAccess = true,
    .writeDwgItems = writeDwgItems,
    .readDwgItems = readDwgItems,
    .readDxfGroupsBy = readDxfGroups};

}  // namespace

QV_ROW_FILING(QvDbMPolygon, QvDbEntity, mpolygonImpl, kMPolygonFiling)
