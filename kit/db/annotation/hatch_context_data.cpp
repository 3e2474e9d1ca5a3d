/*
 * Keeps a hatch's pattern and boundary loops for one annotation scale, and files them in DWG and
 * DXF. Two row tables, one for the hatch data and one for the view's extra values, drive the
 * filing; pattern lines and loops are too irregular for plain rows and go through hand-written
 * functions named in the first table. The view class calls the hatch class's filing first and then
 * adds its own rows, and readers and writers must keep to that order. Values can also be taken
 * straight from a hatch, which resizes its pattern lines by the scale factor. The stroked line
 * cache stays in memory and takes no part in filing.
 */
#include "kit/db/annotation/hatch_context_data.h"

#include <memory>
#include <utility>

#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/rows/field_accessors.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/rows/row_lookup.h"
#include "kit/db/hatch/boundary_edge_filing.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

// The quoted class name is the one that goes with the drawing, not the C++ name. The view class
// below names this one as its parent, so a class test for hatch scale data accepts view data too.
QV_RX_DEFINE_MEMBERS_NAMED(QvDbHatchScaleContextData, "AcDbHatchScaleContextData", QvDbAnnotScaleObjectContextData,
                           QvDbHatchScaleContextData::constructInstance, kQvDwgVersionR2007, 0, 0x481,
                           u"ACDB_HATCHSCALECONTEXTDATA_CLASS", u"ObjectDBX Classes")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbHatchScaleContextData, QvDbHatchScaleContextDataImpl)
QV_RX_DEFINE_MEMBERS_NAMED(QvDbHatchViewContextData, "AcDbHatchViewContextData", QvDbHatchScaleContextData,
                           QvDbHatchViewContextData::constructInstance, kQvDwgVersionR2007, 0, 0x481,
                           u"ACDB_HATCHVIEWCONTEXTDATA_CLASS", u"ObjectDBX Classes")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbHatchViewContextData, QvDbHatchViewContextDataImpl)

namespace {

using Impl = QvDbHatchScaleContextDataImpl;
using Context = QvFieldContext<Impl>;
using Loop = QvDbHatchImpl::Loop;

// The subclass marker differs from the registered class name, AcDbHatchScaleContextData. Reader
// and writer share this constant, so a record written here is recognised again.
const char16_t kHatchDataMarker[] = u"AcDbHatchObjectContextData";
constexpr std::int32_t kPolylineLoop = 0x2 | 0x200;  // a polyline loop in this form
// The DXF group of the row of member (the loop record's inner groups have rows of their own).
int groupOf(const char* member);

// Both bits must be set. Flags 0x202 or 0x203 mean a polyline loop, while 0x2 alone is treated as
// a loop of edges. Since the flags alone decide which geometry follows in the file, they have to
// be known before any geometry is read.
bool holdsPolyline(const Loop& loop) { return (loop.loopFlags & kPolylineLoop) == kPolylineLoop; }
// A loop without geometry: none held, or an edge loop without edges.
bool lacksGeometry(const Loop& loop) {
  if (!loop.hasGeometry()) return true;
  return !holdsPolyline(loop) && (loop.edges == nullptr || loop.edges->isEmpty());
}
// A missing edge list counts as 0.
std::uint32_t edgeCount(const Loop& loop) { return loop.edges != nullptr ? loop.edges->length() : 0; }

// ---- pattern lines: the hatch's record in both forms

void writeLinesDwg(Impl& impl, QvDbDwgFiler* filer) { qvWriteDwgPatternLines(filer, impl.patternLines); }
// The DWG forms of the pattern lines carry no count or group of their own here; the hatch's shared
// functions file the whole block, so this data and a hatch keep the same layout.
void readLinesDwg(Context& context, QvDbDwgFiler* filer) { qvReadDwgPatternLines(filer, context.impl.patternLines); }
void writeLinesDxf(const Context& context, QvDbDxfFiler* filer, int) {
  qvWriteDxfPatternLines(filer, context.impl.patternLines);
}
// Called with the group already read. Any group but the row's own (78) is refused with false, so
// that it can be tried elsewhere; on 78 the shared reader takes over and consumes the whole block
// of lines.
bool readLinesDxf(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  qvReadDxfPatternLines(filer, context.impl.patternLines);
  return true;
}

// ---- loops, DWG: a count, then per loop its flags, a no-geometry flag and the geometry

void writeLoopDwg(QvDbDwgFiler* filer, const Loop& loop) {
  filer->writeInt32(loop.loopFlags);
  // An edge loop with an empty list is filed as having no geometry, not as a count of 0. Past the
  // early return an edge loop is therefore known to hold a list with at least one edge, which the
  // dereference below relies on.
  const bool empty = lacksGeometry(loop);
  filer->writeBoolean(empty);
  if (empty) return;
  if (holdsPolyline(loop)) {
    qvWriteDwgPolylineLoop(filer, *loop.polyline);
    return;
  }
  filer->writeInt32(std::int32_t(edgeCount(loop)));
  for (const QvGeCurve2d* edge : *loop.edges) qvWriteDwgEdge(filer, *edge);
}
// Must mirror writeLoopDwg item by item, as DWG data has no group codes to resynchronise on. A
// loop flagged as lacking geometry keeps its flags and stays in the array.
void readLoopDwg(QvDbDwgFiler* filer, Loop& loop) {
  loop.loopFlags = filer->readInt32();
  if (filer->readBoolean()) return;
  if (holdsPolyline(loop)) {
    auto polyline = std::make_unique<QvGePolyline2d>();
    qvReadDwgPolylineLoop(filer, *polyline);
    loop.takePolyline(std::move(polyline));
    return;
  }
  const std::int32_t count = qvReadDwgCount(filer);
  auto edges = std::make_unique<QvHatchEdgeList>();
  // The loop takes the list before any edge is read, so the edges already appended belong to it if
  // a later read raises.
  loop.takeEdges(std::move(edges));
  for (std::int32_t i = 0; i < count; ++i) {
    // The type byte is read first and passed on, as it decides how the rest of the edge is read.
    // An edge that comes back null is left out, so the list may end up shorter than count; the DXF
    // reader raises in that case.
    std::unique_ptr<QvGeCurve2d> edge = qvReadDwgEdge(filer, filer->readUInt8());
    if (edge) loop.edges->append(edge.release());
  }
}
void writeLoopsDwg(Impl& impl, QvDbDwgFiler* filer) {
  filer->writeInt32(std::int32_t(impl.loops.length()));
  for (const Loop& loop : impl.loops) writeLoopDwg(filer, loop);
}
// Old loops are dropped first because the loops read are appended; without this, reading into an
// object that already has loops would add to them.
void readLoopsDwg(Context& context, QvDbDwgFiler* filer) {
  Impl& impl = context.impl;
  impl.clearLoops();
  const std::int32_t count = qvReadDwgCount(filer);
  for (std::int32_t i = 0; i < count; ++i) {
    // Each loop is filled before it is moved into the array, so a read that raises leaves no
    // half-read loop there.
    Loop loop;
    readLoopDwg(filer, loop);
    impl.loops.append(std::move(loop));
  }
}

// ---- loops, DXF: 90 the count, then per loop 90 its flags, 290 whether it lacks geometry
// and the geometry

void writeLoopsDxf(const Context& context, QvDbDxfFiler* filer, int group) {
  filer->writeInt32(group, std::int32_t(context.impl.loops.length()));
  for (const Loop& loop : context.impl.loops) {
    filer->writeInt32(group, loop.loopFlags);
    const bool empty = lacksGeometry(loop);
    filer->writeInt16(groupOf("loopLacksGeometry"), empty ? 1 : 0);
    if (empty) continue;
    if (holdsPolyline(loop)) {
      qvWriteDxfPolylineLoop(filer, *loop.polyline);
      continue;
    }
    filer->writeInt32(groupOf("edgeCount"), std::int32_t(edgeCount(loop)));
    for (const QvGeCurve2d* edge : *loop.edges) qvWriteDxfEdge(filer, groupOf("edgeType"), *edge);
  }
}

// The geometry of a loop whose 290 said it has some.
void readLoopGeometryDxf(QvDbDxfFiler* filer, Loop& loop) {
  if (holdsPolyline(loop)) {
    auto polyline = std::make_unique<QvGePolyline2d>();
    qvReadDxfPolylineLoop(filer, *polyline);
    loop.takePolyline(std::move(polyline));
    return;
  }
  // The reader stands on group 290 here, so it steps to the edge count itself. Each edge likewise
  // starts with a step to its type group. These groups are consumed here and do not come back to
  // readLoopGroupDxf.
  filer->nextGroupCode();
  const std::int32_t count = filer->readInt32();
  loop.takeEdges(std::make_unique<QvHatchEdgeList>());
  for (std::int32_t i = 0; i < count; ++i) {
    filer->nextGroupCode();
    const int type = filer->readInt16();
    std::unique_ptr<QvGeCurve2d> edge = qvReadDxfEdge(filer, type);
    // Without a known edge type there is no telling which groups belong to the edge, so the
    // reading stops.
    if (!edge) qvRaise(eQvInvalidGroupCode);
    loop.edges->append(edge.release());
  }
}

// What the loop groups of one reading have said so far.
struct LoopReading {
  // Must start false for each record, as it tells the first group 90 from the later ones.
  bool countRead = false;
};

// Handles the groups of the loops that need memory from one group to the next, which a row's own
// reader would not have. Returns true when it has used the group and false for a group that is not
// the loops'.
bool readLoopGroupDxf(Impl& impl, LoopReading& reading, QvDbDxfFiler* filer, int code) {
  if (code == groupOf("loops")) {
    const std::int32_t value = filer->readInt32();
    // The first 90 is the loop count. Its value is not kept, since loops are appended as their
    // flags turn up; each later 90 starts a new loop.
    if (!reading.countRead) {
      reading.countRead = true;
      return true;
    }
    Loop loop;
    loop.loopFlags = value;
    impl.loops.append(std::move(loop));
    return true;
  }
  if (code != groupOf("loopLacksGeometry")) return false;
  // Nonzero means that no geometry follows, and the loop added by the preceding 90 stays as it is.
  if (filer->readInt16() != 0) return true;
  // Geometry goes to the last loop added, so a 290 that arrives before any loop's flags has
  // nowhere to go and raises.
  if (impl.loops.isEmpty()) qvRaise(eQvInvalidIndex);
  readLoopGeometryDxf(filer, impl.loops.at(impl.loops.length() - 1));
  return true;
}

// The same order in DWG and DXF.
namespace hatch_rows {
// Row order is the order in the file, so moving or inserting a row changes the DWG layout. The
// loops row has no DXF reader because readLoopGroupDxf does that work. The last three rows have
// neither a value type nor a DWG form; they exist so that groupOf can find their group numbers by
// name.
QV_FIELD_ROWS_BEGIN(QvDbHatchScaleContextDataImpl)
    {.member = "patternLines", .dxf = 78, .dwg = kQvDwgPlain,
     .hand = {writeLinesDwg, readLinesDwg, writeLinesDxf, readLinesDxf}},
    {QV_MEMBER(patternScale), .type = QvFieldType::kReal, .dxf = 40, .dwg = kQvDwgPlain, .dump = 1,
     .byDefault = QvFieldValue::of(1.0)},
    {QV_MEMBER(vector), .type = QvFieldType::kVector3d, .dxf = 10, .dwg = kQvDwgPlain, .dump = 2},
    {.member = "loops", .dxf = 90, .dwg = kQvDwgPlain, .hand = {.writeDwg = writeLoopsDwg, .readDwg = readLoopsDwg,
                                                                  .writeDxf = writeLoopsDxf}},
    // Inside each loop of the DXF form, filed by the loops row.
    {.member = "loopLacksGeometry", .dxf = 290},
    {.member = "edgeCount", .dxf = 93},
    {.member = "edgeType", .dxf = 72},
QV_FIELD_ROWS_END(kHatchDataFields)
}  // namespace hatch_rows
using hatch_rows::kHatchDataFields;

// The view's values: the same order in DWG and DXF.
namespace view_rows {
// Groups 10 and 290 also occur in the hatch rows with other meanings. They stay apart because each
// table is read under its own subclass marker.
QV_FIELD_ROWS_BEGIN(QvDbHatchViewContextDataImpl)
    {QV_MEMBER(viewObjectId), .type = QvFieldType::kId, .reference = kQvSoftPointerRef, .dxf = 330,
     .dwg = kQvDwgPlain, .dump = 1},
    {QV_MEMBER(viewDirection), .type = QvFieldType::kVector3d, .dxf = 10, .dwg = kQvDwgPlain, .dump = 2},
    {QV_MEMBER(viewAngle), .type = QvFieldType::kAngle, .dxf = 51, .dwg = kQvDwgPlain, .dump = 3},
    {QV_MEMBER(viewFlag), .type = QvFieldType::kBool, .dxf = 290, .dwg = kQvDwgPlain, .dump = 4},
QV_FIELD_ROWS_END(kHatchViewFields)
}  // namespace view_rows
using view_rows::kHatchViewFields;

const char16_t kHatchViewMarker[] = u"AcDbHatchViewContextData";

// Defined after the table it searches but declared above the loop writers: the table refers to
// those writers and they in turn need its group numbers. The name must match a row's member
// exactly.
int groupOf(const char* member) { return qvRowGroupOf(kHatchDataFields, member); }

}  // namespace

// Tries the ordinary copy first, then a hatch. The runtime class is compared for equality, so a
// class derived from the hatch is turned away. Write access is asked for once it is clear that
// something will change. The hatch's loops are not taken, and vector keeps its value.
void QvDbHatchScaleContextData::assignFrom(const QvRxObject* other) {
  if (qvAssignFromOwnClass(this, other, staticClass())) return;
  if (other == nullptr || other->runtimeClass() != QvDbHatch::staticClass()) return;
  requireWriteAccess();
  const QvDbHatchImpl& hatch = *static_cast<const QvDbHatch*>(other)->hatchImpl();
  Impl& impl = *hatchDataImpl();
  impl.patternLines = hatch.patternLines;
  double factor = 1.0;
  // Everything in a line that is a length or a position is multiplied. With a factor of 0.5 a base
  // point (2, 4) becomes (1, 2) and a dash of 3 becomes 1.5. When no factor can be had, the lines
  // keep the hatch's own sizes.
  if (getScaleFactor(factor) == eQvOk) {
    for (std::uint32_t i = 0; i < impl.patternLines.length(); ++i) {
      QvHatchPatternLine& line = impl.patternLines.at(i);
      line.basePoint = QvGePoint2d(line.basePoint.x * factor, line.basePoint.y * factor);
      line.offset = line.offset * factor;
      for (std::uint32_t d = 0; d < line.dashes.length(); ++d) line.dashes.at(d) *= factor;
    }
  }
  // Copied as it is; the scale factor goes into the lines alone.
  impl.patternScale = hatch.patternScale;
}

// Returns a reference to the array held by the data, not a copy, so a later assignment or reading
// shows through it.
const QvArray<QvHatchPatternLine>& QvDbHatchScaleContextData::patternLines() const {
  requireReadAccess();
  return hatchDataImpl()->patternLines;
}
void QvDbHatchScaleContextData::setPatternLines(const QvArray<QvHatchPatternLine>& lines) {
  requireWriteAccess();
  hatchDataImpl()->patternLines = lines;
}
QV_ROW_GETTER(QvDbHatchScaleContextData, Impl, hatchDataImpl, patternScale, patternScale)
QV_ROW_SETTER(QvDbHatchScaleContextData, Impl, hatchDataImpl, kHatchDataFields, patternScale, setPatternScale)
QV_ROW_GETTER(QvDbHatchScaleContextData, Impl, hatchDataImpl, vector, vector)
QV_ROW_SETTER(QvDbHatchScaleContextData, Impl, hatchDataImpl, kHatchDataFields, vector, setVector)

const QvArray<QvDbHatchImpl::Loop>& QvDbHatchScaleContextData::loops() const {
  requireReadAccess();
  return hatchDataImpl()->loops;
}
void QvDbHatchScaleContextData::setLoops(const QvArray<QvDbHatchImpl::Loop>& loops) {
  requireWriteAccess();
  hatchDataImpl()->loops = loops;
}

// Hands out the arrays whether or not they are current; a caller has to ask cachedLinesValid
// first.
void QvDbHatchScaleContextData::cachedLines(QvArray<QvGePoint2d>& starts, QvArray<QvGePoint2d>& ends) const {
  starts = hatchDataImpl()->cachedStarts;
  ends = hatchDataImpl()->cachedEnds;
}
// Storing lines also marks them valid, so no separate call is needed.
void QvDbHatchScaleContextData::setCachedLines(const QvArray<QvGePoint2d>& starts, const QvArray<QvGePoint2d>& ends) {
  hatchDataImpl()->cachedStarts = starts;
  hatchDataImpl()->cachedEnds = ends;
  hatchDataImpl()->cachedLinesValid = true;
}
// Changes the flag and nothing else. The arrays keep their points when marked invalid, and passing
// false declares those same points valid again.
void QvDbHatchScaleContextData::setCachedLinesInvalid(bool invalid) { hatchDataImpl()->cachedLinesValid = !invalid; }
bool QvDbHatchScaleContextData::cachedLinesValid() const { return hatchDataImpl()->cachedLinesValid; }

void QvDbHatchScaleContextData::readClassDwg(QvDbDwgFiler* filer) {
  Context context{*hatchDataImpl(), this, false};
  kHatchDataFields.readDwg(context, filer);
}
void QvDbHatchScaleContextData::writeClassDwg(QvDbDwgFiler* filer) const {
  kHatchDataFields.writeDwg(*hatchDataImpl(), filer);
}
// When the marker is not there, this returns before anything is cleared and the object keeps its
// values. Otherwise lines and loops are emptied first, since a record may bring none and loops are
// appended.
void QvDbHatchScaleContextData::readClassDxf(QvDbDxfFiler* filer) {
  if (!filer->atSubclassMarker(kHatchDataMarker)) return;
  Impl& impl = *hatchDataImpl();
  impl.clearLoops();
  impl.patternLines = QvArray<QvHatchPatternLine>();
  Context context{impl, this, false};
  // Lives for this one call, so each record begins by expecting its loop count.
  LoopReading reading;
  kHatchDataFields.readDxfSubclass(context, filer,
                                   [&](int code) { return readLoopGroupDxf(impl, reading, filer, code); });
}
// The context type serves reading as well and wants a non-const object, hence the cast.
void QvDbHatchScaleContextData::writeClassDxf(QvDbDxfFiler* filer) const {
  filer->writeSubclassMarker(kHatchDataMarker);
  kHatchDataFields.writeDxf(Context{*hatchDataImpl(), const_cast<QvDbHatchScaleContextData*>(this), false}, filer);
}

// ---- view data

void QvDbHatchViewContextData::assignFrom(const QvRxObject* other) {
  qvAssignFromOwnClass(this, other, staticClass());
}

// The hatch part comes first, as in writeClassDwg. DWG has no marker between the two parts, so the
// order alone separates them.
void QvDbHatchViewContextData::readClassDwg(QvDbDwgFiler* filer) {
  QvDbHatchScaleContextData::readClassDwg(filer);
  QvFieldContext<QvDbHatchViewContextDataImpl> context{*viewDataImpl(), this, false};
  kHatchViewFields.readDwg(context, filer);
}
void QvDbHatchViewContextData::writeClassDwg(QvDbDwgFiler* filer) const {
  QvDbHatchScaleContextData::writeClassDwg(filer);
  kHatchViewFields.writeDwg(*viewDataImpl(), filer);
}
// The view's marker is looked for even when the hatch part was not found. The callback refuses
// every group because the view has no groups outside its rows.
void QvDbHatchViewContextData::readClassDxf(QvDbDxfFiler* filer) {
  QvDbHatchScaleContextData::readClassDxf(filer);
  if (!filer->atSubclassMarker(kHatchViewMarker)) return;
  QvFieldContext<QvDbHatchViewContextDataImpl> context{*viewDataImpl(), this, false};
  kHatchViewFields.readDxfSubclass(context, filer, [](int) { return false; });
}
// The parent writes its marker and groups before the view's marker, the order in which
// readClassDxf looks for them.
void QvDbHatchViewContextData::writeClassDxf(QvDbDxfFiler* filer) const {
  QvDbHatchScaleContextData::writeClassDxf(filer);
  filer->writeSubclassMarker(kHatchViewMarker);
  kHatchViewFields.writeDxf({*viewDataImpl(), const_cast<QvDbHatchViewContextData*>(this), false}, filer);
}
