/*
 * Turns an arrowhead name into a block of the drawing by finding it in a fixed table and drawing
 * its shapes as entities. The builder looks up the by-block linetype once; createBlock then either
 * finds an existing block or leaves a new one in record_, and a null record_ tells buildByName
 * that there is nothing to fill. The appending methods work on record_, so they need it set. The
 * list of arrowheads that do not shorten their line is separate from the table.
 */
#include "kit/db/dims/arrowhead_blocks.h"

#include <array>
#include <vector>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/database/database.h"
#include "kit/db/entities/arc.h"
#include "kit/db/entities/circle.h"
#include "kit/db/entities/line.h"
#include "kit/db/entities/polyline.h"
#include "kit/db/entities/solid.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

namespace {

constexpr std::int16_t kLineWeightByBlock = -2;

}  // namespace

// One entity of an arrowhead, its values by kind: a line x1 y1 x2 y2; a circle x y radius; an
// arc x y radius start end; a polyline width closed x1 y1 bulge1 x2 y2 bulge2; a solid its four
// corners' x y.
struct QvArrowheadShape {
  enum Kind { kLine, kCircle, kArc, kPolyline, kSolid };
  Kind kind;
  // Eight values fit the largest kinds, polyline and solid; a shorter list leaves the rest 0, so a
  // circle {0, 0, 0.5} has v[3] to v[7] at 0.
  std::array<double, 8> v;
};

namespace {

struct Arrowhead {
  const char16_t* name;  // the block name; the alternative is the same without the underscore
  std::vector<QvArrowheadShape> shapes;
};

constexpr double kHalfClosed = 0.166667;
constexpr double kHalfOpen30 = 0.267949;
// The tangent of 30 degrees, which makes the datum triangle equilateral: its upright side is 2 *
// 0.57735 = 1.1547, the same as the distance from (-1, 0) to (0, 0.57735).
constexpr double kDatum = 0.57735;

// The arrowheads in the order names are tested against them.
const std::vector<Arrowhead>& arrowheads() {
  using enum QvArrowheadShape::Kind;
  // Built on the first call and kept, so pointers into it from findArrowhead stay valid. "_Dot" is
  // a closed two-vertex polyline: bulges of 1 make two half circles of radius 0.25, and the width
  // of 0.5 spreads them from radius 0 to 0.5, a filled disc. "_None" has no shapes, so its block
  // gets no entities from here.
  static const std::vector<Arrowhead> table = {
      {u"_None", {}},
      {u"_Closed",
       {{kLine, {-1, kHalfClosed, 0, 0}},
        {kLine, {0, 0, -1, -kHalfClosed}},
        {kLine, {-1, kHalfClosed, -1, -kHalfClosed}},
        {kLine, {0, 0, -1, 0}}}},
      {u"_Dot", {{kPolyline, {0.5, 1, -0.25, 0, 1.0, 0.25, 0, 1.0}}, {kLine, {-0.5, 0, -1, 0}}}},
      {u"_ClosedBlank",
       {{kLine, {-1, kHalfClosed, 0, 0}}, {kLine, {0, 0, -1, -kHalfClosed}}, {kLine, {-1, kHalfClosed, -1, -kHalfClosed}}}},
      {u"_Oblique", {{kLine, {-0.5, -0.5, 0.5, 0.5}}}},
      {u"_ArchTick", {{kPolyline, {0.15, 0, -0.5, -0.5, 0, 0.5, 0.5, 0}}}},
      {u"_Open", {{kLine, {-1, kHalfClosed, 0, 0}}, {kLine, {-1, -kHalfClosed, 0, 0}}, {kLine, {0, 0, -1, 0}}}},
      {u"_Origin", {{kCircle, {0, 0, 0.5}}, {kLine, {0, 0, -1, 0}}}},
      {u"_Origin2", {{kCircle, {0, 0, 0.5}}, {kCircle, {0, 0, 0.25}}, {kLine, {-0.5, 0, -1, 0}}}},
      {u"_Open90", {{kLine, {-0.5, 0.5, 0, 0}}, {kLine, {0, 0, -0.5, -0.5}}, {kLine, {0, 0, -1, 0}}}},
      {u"_Open30", {{kLine, {-1, kHalfOpen30, 0, 0}}, {kLine, {0, 0, -1, -kHalfOpen30}}, {kLine, {0, 0, -1, 0}}}},
      {u"_DotBlank", {{kCircle, {0, 0, 0.5}}, {kLine, {-0.5, 0, -1, 0}}}},
      {u"_DotSmall", {{kPolyline, {0.5, 1, -0.0625, 0, 1.0, 0.0625, 0, 1.0}}}},
      {u"_BoxFilled", {{kSolid, {-0.5, 0.5, 0.5, 0.5, -0.5, -0.5, 0.5, -0.5}}, {kLine, {-0.5, 0, -1, 0}}}},
      {u"_BoxBlank",
       {{kLine, {-0.5, -0.5, 0.5, -0.5}},
        {kLine, {0.5, -0.5, 0.5, 0.5}},
        {kLine, {0.5, 0.5, -0.5, 0.5}},
        {kLine, {-0.5, 0.5, -0.5, -0.5}},
        {kLine, {-0.5, 0, -1, 0}}}},
      {u"_DatumFilled", {{kSolid, {0, kDatum, -1, 0, 0, -kDatum, 0, -kDatum}}}},
      {u"_DatumBlank", {{kLine, {0, kDatum, -1, 0}}, {kLine, {-1, 0, 0, -kDatum}}, {kLine, {0, -kDatum, 0, kDatum}}}},
      {u"_Integral",
       {{kArc, {0.444888, -0.091335, 0.45416667, 1.780235837034216, 2.9321531433504737}},
        {kArc, {-0.444888, 0.091335, 0.45416667, 4.921828490624009, 6.073745796940266}}}},
      {u"_Small", {{kCircle, {0, 0, 0.25}}}},
  };
  return table;
}

// The arrowhead name names (either spelling, any case); null for none.
const Arrowhead* findArrowhead(const QvString& name) {
  for (const Arrowhead& arrowhead : arrowheads()) {
    // Skipping one character gives the second spelling, so "_Dot" also answers to "dot"; this
    // needs each table name to start with an underscore.
    if (qvSameIgnoringCase(name, arrowhead.name) || qvSameIgnoringCase(name, arrowhead.name + 1)) return &arrowhead;
  }
  return nullptr;
}

QvGePoint3d at(double x, double y) { return QvGePoint3d(x, y, 0.0); }

template <class T>
QvSmartPtr<T> made() {
  QvSmartPtr<T> entity = T::newInstance();
  if (entity.isNull()) qvRaise(eQvNotInitializedYet);
  return entity;
}

}  // namespace

QvArrowheadBlockBuilder::QvArrowheadBlockBuilder(QvDbDatabase& database) : database_(database) {
  const auto linetypes = QvSmartPtr<QvDbSymbolTable>::cast(database.linetypeTableId().safeOpenObject(kQvDbForRead).get());
  if (!linetypes.isNull()) byBlockLinetype_ = linetypes->lookupRecordId(u"ByBlock");
}

// Defined here rather than in the header because destroying record_ needs the complete block table
// record class, which the header only declares.
QvArrowheadBlockBuilder::~QvArrowheadBlockBuilder() = default;

QvDbObjectId QvArrowheadBlockBuilder::buildByName(const QvString& name) {
  const Arrowhead* arrowhead = findArrowhead(name);
  if (arrowhead == nullptr) return QvDbObjectId();
  const QvDbObjectId id = createBlock(arrowhead->name);
  // A null record_ means createBlock answered with a block already in the table; the shapes must
  // not be added to it a second time.
  if (record_.isNull()) return id;
  for (const QvArrowheadShape& shape : arrowhead->shapes) appendShape(shape);
  // Letting go of the record returns the builder to its starting state; if record_ stayed set, a
  // later call for an existing block would add that block's shapes to this one.
  record_.release();
  return id;
}

QvDbObjectId QvArrowheadBlockBuilder::createBlock(const char16_t* name) {
  QvDbObjectPtr table = database_.blockTableId().safeOpenObject(kQvDbForWrite);
  const auto blocks = QvSmartPtr<QvDbSymbolTable>::cast(table.get());
  if (blocks.isNull()) qvRaise(eQvNotThatKindOfClass);
  // A block of the name the drawing already has keeps its contents.
  if (const QvDbObjectId existing = blocks->lookupRecordId(name); !existing.isNull()) return existing;
  record_ = made<QvDbBlockTableRecord>();
  record_->setRecordName(QvString(name));
  const QvDbObjectId id = blocks->addRecord(record_.get());
  record_->blockBegin(kQvDbForWrite).release();
  record_->blockEnd(kQvDbForWrite).release();
  return id;
}

void QvArrowheadBlockBuilder::appendShape(const QvArrowheadShape& shape) {
  const auto& v = shape.v;
  switch (shape.kind) {
    case QvArrowheadShape::kLine: {
      const auto line = made<QvDbLine>();
      line->assignStartPoint(at(v[0], v[1]));
      line->assignEndPoint(at(v[2], v[3]));
      line->assignLineWeight(kLineWeightByBlock);
      appendEntity(line.get());
      break;
    }
    case QvArrowheadShape::kCircle: {
      const auto circle = made<QvDbCircle>();
      circle->assignCenter(at(v[0], v[1]));
      circle->assignRadius(v[2]);
      circle->assignLineWeight(kLineWeightByBlock);
      appendEntity(circle.get());
      break;
    }
    case QvArrowheadShape::kArc: {
      const auto arc = made<QvDbArc>();
      arc->assignCenter(at(v[0], v[1]));
      arc->assignStartAngle(v[3]);
      arc->assignEndAngle(v[4]);
      arc->assignRadius(v[2]);
      arc->assignLineWeight(kLineWeightByBlock);
      appendEntity(arc.get());
      break;
    }
    case QvArrowheadShape::kPolyline: {
      const auto polyline = made<QvDbPolyline>();
      polyline->assignConstantWidth(v[0]);
      polyline->insertVertex(0, QvGePoint2d(v[2], v[3]), v[4], -1.0, -1.0);
      polyline->insertVertex(1, QvGePoint2d(v[5], v[6]), v[7], -1.0, -1.0);
      // Here v[1] is a flag, not a coordinate: 1 closes the dot's outline, 0 leaves the
      // architectural tick a single wide segment.
      if (v[1] != 0) polyline->assignClosed(true);
      appendEntity(polyline.get());
      break;
    }
    case QvArrowheadShape::kSolid: {
      const auto solid = made<QvDbSolid>();
      // Corner 2 takes v[4] and v[5]. A 2D solid joins its corners crosswise, so the table lists a
      // box as top left, top right, bottom left, bottom right; the datum triangle repeats its last
      // corner.
      for (unsigned corner = 0; corner < 4; ++corner) solid->assignPointAt(corner, at(v[2 * corner], v[2 * corner + 1]));
      appendEntity(solid.get());
      break;
    }
  }
}

void QvArrowheadBlockBuilder::appendEntity(QvDbEntity* entity) {
  entity->assignLinetypeId(byBlockLinetype_);
  // Colour index 0 is by block; together with the linetype it lets an inserted arrowhead take its
  // look from the insertion.
  entity->assignColorIndex(0);
  record_->appendEntity(entity);
}

QvDbObjectId qvBuildArrowheadBlock(QvDbDatabase& database, const QvString& name) {
  QvArrowheadBlockBuilder builder(database);
  return builder.buildByName(name);
}

bool qvIsNonTrimmingArrowhead(const QvString& name) {
  // Kept apart from the shape table, so a new arrowhead there counts as trimming until it is also
  // named here, as does a name no arrowhead has.
  for (const char16_t* text : {u"_None", u"_Oblique", u"_ArchTick", u"_DotSmall", u"_Integral", u"_Small"}) {
    if (qvSameIgnoringCase(name, text) || qvSameIgnoringCase(name, text + 1)) return true;
  }
  return false;
}
