// The standard arrowhead blocks: unit-sized block definitions of fixed names ("_Closed",
// "_Dot", ...) that dimensions and leaders insert at their arrow points. A drawing holds only
// those it uses; the builder makes a missing one from lines, circles, arcs, lightweight
// polylines and 2D solids, its tip (or centre) at the origin, pointing toward +X.
#pragma once

#include "kit/db/core/ids/object_id.h"
#include "kit/rx/rx_object.h"
#include "kit/rx/wide_string.h"

class QvDbBlockTableRecord;
class QvDbDatabase;
class QvDbEntity;
struct QvArrowheadShape;

class QvArrowheadBlockBuilder {
 public:
  // Takes the database's by-block linetype for every entity it makes.
  explicit QvArrowheadBlockBuilder(QvDbDatabase& database);
  ~QvArrowheadBlockBuilder();

  // The block of a recognised name (either spelling, any case), created under its name with
  // the leading underscore and filled; null, nothing created, for a name no arrowhead has. A
  // block of that name already in the table is answered as it is, never refilled.
  QvDbObjectId buildByName(const QvString& name);

 private:
  QvDbObjectId createBlock(const char16_t* name);
  void appendShape(const QvArrowheadShape& shape);
  void appendEntity(QvDbEntity* entity);

  QvDbDatabase& database_;
  QvDbObjectId byBlockLinetype_;
  QvSmartPtr<QvDbBlockTableRecord> record_;
};

// The services' maker of missing arrowhead blocks: buildByName of a builder for database.
QvDbObjectId qvBuildArrowheadBlock(QvDbDatabase& database, const QvString& name);

// Whether the line to an arrowhead of name (either spelling, any case) runs to the arrow point
// itself instead of stopping short by the arrow size: none, oblique, architectural tick, small
// dot, integral and small.
bool qvIsNonTrimmingArrowhead(const QvString& name);
