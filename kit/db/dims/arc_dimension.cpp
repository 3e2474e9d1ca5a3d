/*
 * Files an arc-length dimension through one table of rows that serves both DWG and DXF, and gives
 * its values getters and setters. On writing, beforeWrite in the implementation first copies the
 * arc point into the definition point, so the dimension's part and the arc rows file equal points.
 * On reading, the dimension's part comes first and the rows follow; DWG then carries the arc point
 * itself, while DXF leaves it to be copied from the definition point. A further filed value needs
 * a member, a row and its accessors.
 */
#include "kit/db/dims/arc_dimension.h"

#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/rows/field_accessors.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/rx/common_messages.h"

// A class of the classes section: registered under its drawing name with its file facts.
QV_RX_DEFINE_MEMBERS_NAMED(QvDbArcDimension, "AcDbArcDimension", QvDbDimension, QvDbArcDimension::constructInstance,
                           kQvDwgVersionR2004, 0, 1025, u"ARC_DIMENSION", u"ObjectDBX Classes")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbArcDimension, QvDbArcDimensionImpl)

namespace {

using Impl = QvDbArcDimensionImpl;
using Context = QvFieldContext<Impl>;
using Type = QvFieldType;

const char16_t kMarker[] = u"AcDbArcDimension";

// The arc point is the dimension's definition point: DWG files it after the dimension's part
// (and it is both when read), DXF only as the definition point (taken after the groups).
void storeArcPoint(Context& context, QvFieldValue value, const QvDbFiler*) {
  // The definition point read with the dimension's part is overwritten here, so after a DWG read
  // the two agree even if the file held different values: a definition point of (1, 0, 0) followed
  // by an arc point of (2, 0, 0) leaves (2, 0, 0) in both.
  context.impl.arcPoint = context.impl.definitionPoint = value.point;
}
// The arc point's row has no DXF group, so without this copy a DXF read would leave arcPoint at
// whatever it held before. It must run after the dimension's part has set the definition point.
void takeArcPoint(Context& context, QvDbFiler*) { context.impl.arcPoint = context.impl.definitionPoint; }

// DXF order; DWG order by place, every item in every version.
QV_FIELD_ROWS_BEGIN(QvDbArcDimensionImpl)
    {QV_MEMBER(firstExtensionPoint), .type = Type::kPoint3d, .dxf = 13, .dwg = kQvDwgPlain, .dwgPlace = 2},
    {QV_MEMBER(secondExtensionPoint), .type = Type::kPoint3d, .dxf = 14, .dwg = kQvDwgPlain, .dwgPlace = 3},
    {QV_MEMBER(center), .type = Type::kPoint3d, .dxf = 15, .dwg = kQvDwgPlain, .dwgPlace = 4},
    {QV_MEMBER(partial), .type = Type::kInt16, .dxf = 70, .dwg = kQvDwgFlag, .dwgPlace = 5},
    {QV_MEMBER(startParameter), .type = Type::kReal, .dxf = 40, .dwg = kQvDwgPlain, .dwgPlace = 6},
    {QV_MEMBER(endParameter), .type = Type::kReal, .dxf = 41, .dwg = kQvDwgPlain, .dwgPlace = 7},
    {QV_MEMBER(hasLeader), .type = Type::kInt16, .dxf = 71, .dwg = kQvDwgFlag, .dwgPlace = 8},
    {QV_MEMBER(firstLeaderPoint), .type = Type::kPoint3d, .dxf = 16, .dwg = kQvDwgPlain, .dwgPlace = 9},
    {QV_MEMBER(secondLeaderPoint), .type = Type::kPoint3d, .dxf = 17, .dwg = kQvDwgPlain, .dwgPlace = 10},
    {.member = "arcPoint", .get = [](Impl& impl) { return QvFieldValue::of(impl.arcPoint); }, .set = storeArcPoint,
     .type = Type::kPoint3d, .dwg = kQvDwgPlain, .dwgPlace = 1},
QV_FIELD_ROWS_END_AFTER(kArcFields, takeArcPoint)

const QvRowFiling<Impl> kArcFiling{.rows = kArcFields, .marker = kMarker};

}  // namespace

QV_ROW_GETTER(QvDbArcDimension, Impl, arcImpl, arcPoint, arcPointLocation)
// By hand: the arc point alone (the row's store sets the definition point too).
void QvDbArcDimension::assignArcPointLocation(const QvGePoint3d& point) {
  requireWriteAccess();
  // Until the next write the definition point keeps its old value; beforeWrite then brings it to
  // this one. The arc point wins there, so a change made to the definition point alone does not
  // survive a save.
  arcImpl()->arcPoint = point;
}
// The setters from here on name the row table, unlike the getters, because the value is stored
// through the member's row; a member without a row in kArcFields cannot get its setter this way.
QV_ROW_GETTER(QvDbArcDimension, Impl, arcImpl, firstExtensionPoint, firstExtensionPoint)
QV_ROW_SETTER(QvDbArcDimension, Impl, arcImpl, kArcFields, firstExtensionPoint, assignFirstExtensionPoint)
QV_ROW_GETTER(QvDbArcDimension, Impl, arcImpl, secondExtensionPoint, secondExtensionPoint)
QV_ROW_SETTER(QvDbArcDimension, Impl, arcImpl, kArcFields, secondExtensionPoint, assignSecondExtensionPoint)
QV_ROW_GETTER(QvDbArcDimension, Impl, arcImpl, center, centerPoint)
QV_ROW_SETTER(QvDbArcDimension, Impl, arcImpl, kArcFields, center, assignCenterPoint)
QV_ROW_GETTER(QvDbArcDimension, Impl, arcImpl, partial, partialFlag)
QV_ROW_SETTER(QvDbArcDimension, Impl, arcImpl, kArcFields, partial, assignPartialFlag)
QV_ROW_GETTER(QvDbArcDimension, Impl, arcImpl, startParameter, startParameter)
QV_ROW_SETTER(QvDbArcDimension, Impl, arcImpl, kArcFields, startParameter, assignStartParameter)
QV_ROW_GETTER(QvDbArcDimension, Impl, arcImpl, endParameter, endParameter)
QV_ROW_SETTER(QvDbArcDimension, Impl, arcImpl, kArcFields, endParameter, assignEndParameter)
QV_ROW_GETTER(QvDbArcDimension, Impl, arcImpl, hasLeader, leaderFlag)
QV_ROW_SETTER(QvDbArcDimension, Impl, arcImpl, kArcFields, hasLeader, assignLeaderFlag)
QV_ROW_GETTER(QvDbArcDimension, Impl, arcImpl, firstLeaderPoint, firstLeaderPoint)
QV_ROW_SETTER(QvDbArcDimension, Impl, arcImpl, kArcFields, firstLeaderPoint, assignFirstLeaderPoint)
QV_ROW_GETTER(QvDbArcDimension, Impl, arcImpl, secondLeaderPoint, secondLeaderPoint)
QV_ROW_SETTER(QvDbArcDimension, Impl, arcImpl, kArcFields, secondLeaderPoint, assignSecondLeaderPoint)

QV_ROW_FILING(QvDbArcDimension, QvDbDimension, arcImpl, kArcFiling)

