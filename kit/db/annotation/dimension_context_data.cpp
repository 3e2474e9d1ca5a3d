/*
 * Implements the data a dimension keeps per annotation scale: the common values (text placement,
 * block, a few dimension variables with their override bits) and the kinds that add one to three
 * points. Values arrive by assignFrom, from data of the same class or from a dimension, or through
 * the DWG and DXF readers. Tables of field rows drive the filing and the generated accessors, so a
 * field's group, order and presence are set in one place. The kinds share one implementation class
 * and differ by point count, marker and takeKindPoints; their filing runs the common part first.
 */
#include "kit/db/annotation/dimension_context_data.h"

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/object_impl.h"
#include "kit/db/core/object/class_lookup.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/rows/field_accessors.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/dims/arc_dimension.h"
#include "kit/db/dims/dim_style_vars.h"
#include "kit/db/dims/dimension_kinds.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/db/symtab/symbol_table_record.h"
#include "kit/ge/point3d.h"

QV_RX_DEFINE_MEMBERS_NAMED(QvDbDimensionObjectContextData, "AcDbDimensionObjectContextData",
                           QvDbAnnotScaleObjectContextData, QvDbDimensionObjectContextData::constructInstance, kQvDwgVersionR2007, 0,
                           0x481, u"ACDB_DIMENSIONOBJECTCONTEXTDATA_CLASS", u"ObjectDBX Classes")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbDimensionObjectContextData, QvDbDimensionObjectContextDataImpl)

namespace {

using Impl = QvDbDimensionObjectContextDataImpl;
using Context = QvFieldContext<Impl>;

const char16_t kDimensionDataMarker[] = u"AcDbDimensionObjectContextData";
// The same bit that copyDimensionValues passes for DIMTOFL; the two must agree.
constexpr std::uint8_t kDimtoflOverride = 1;

// The block by the name of its record: written only for a live block, looked up in the block
// table of the filer's database when read (null when there is none).
void writeBlockNameDxf(const Context& context, QvDbDxfFiler* filer, int group) {
  const QvDbObjectId id = context.impl.blockId;
  if (id.isNull() || id.isErased()) return;
  filer->writeName(group, qvRecordNameOfId(id));
}
// Returns whether the group was taken, so a code other than the row's group is left for other
// rows.
bool readBlockNameDxf(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  // The value is read before the database is checked, so it is consumed even when there is nothing
  // to look it up in. Clearing blockId next means that a missing database or block table leaves a
  // null id and not the previous block.
  const QvString name = filer->readNameValue();
  context.impl.blockId = QvDbObjectId();
  QvDbDatabase* database = filer->database();
  if (database == nullptr) return true;
  QvSmartPtr<QvDbSymbolTable> blocks(database->blockTableId().openObject(kQvDbForRead));
  if (blocks) context.impl.blockId = blocks->lookupRecordId(name);
  return true;
}

// DXF in list order; DWG by place.
namespace dimension_rows {
// The block takes two rows: blockName serves DXF only, by name, and blockId serves DWG only, as a
// hard pointer. Moving a row changes the DXF order, while dwgPlace alone sets the DWG order. DXF
// thus starts with groups 2, 293, 10, whereas DWG starts with textPosition, defaultTextPosition,
// textRotation and then blockId.
QV_FIELD_ROWS_BEGIN(QvDbDimensionObjectContextDataImpl)
    {.member = "blockName", .dxf = 2, .hand = {.writeDxf = writeBlockNameDxf, .readDxf = readBlockNameDxf}},
    {QV_MEMBER(blockId), .type = QvFieldType::kId, .reference = kQvHardPointerRef, .dwg = kQvDwgPlain, .dwgPlace = 4},
    {QV_MEMBER(flag293), .type = QvFieldType::kBool, .dxf = 293, .dwg = kQvDwgPlain, .dwgPlace = 5, .dump = 2},
    {QV_MEMBER(textPosition), .type = QvFieldType::kPoint2d, .dxf = 10, .dwg = kQvDwgPlain, .dwgPlace = 1, .dump = 3},
    {QV_MEMBER(defaultTextPosition), .type = QvFieldType::kBool, .dxf = 294, .dwg = kQvDwgPlain, .dwgPlace = 2,
     .dump = 4},
    {QV_MEMBER(textRotation), .type = QvFieldType::kReal, .dxf = 140, .dwg = kQvDwgPlain, .dwgPlace = 3, .dump = 5},
    {QV_MEMBER(dimtofl), .type = QvFieldType::kBool, .dxf = 298, .dwg = kQvDwgPlain, .dwgPlace = 6, .dump = 6},
    {QV_MEMBER(dimsoxd), .type = QvFieldType::kBool, .dxf = 291, .dwg = kQvDwgPlain, .dwgPlace = 7, .dump = 7},
    {QV_MEMBER(dimatfit), .type = QvFieldType::kInt16, .dxf = 70, .dwg = kQvDwgFlag, .dwgPlace = 8, .dump = 8},
    {QV_MEMBER(dimtix), .type = QvFieldType::kBool, .dxf = 292, .dwg = kQvDwgPlain, .dwgPlace = 9, .dump = 9},
    {QV_MEMBER(dimtmove), .type = QvFieldType::kInt16, .dxf = 71, .dwg = kQvDwgFlag, .dwgPlace = 10, .dump = 10},
    {QV_MEMBER(overrides), .type = QvFieldType::kUInt8, .dxf = 280, .dwg = kQvDwgPlain, .dwgPlace = 11, .dump = 11},
    {QV_MEMBER(flag295), .type = QvFieldType::kBool, .dxf = 295, .dwg = kQvDwgPlain, .dwgPlace = 12, .dump = 12},
    {QV_MEMBER(flag296), .type = QvFieldType::kBool, .dxf = 296, .dwg = kQvDwgPlain, .dwgPlace = 13, .dump = 13},
    {QV_MEMBER(flag297), .type = QvFieldType::kBool, .dxf = 297, .dwg = kQvDwgPlain, .dwgPlace = 14, .dump = 14},
QV_FIELD_ROWS_END(kDimensionDataFields)
}  // namespace dimension_rows
using dimension_rows::kDimensionDataFields;

}  // namespace

// The text position is lifted to z = 0, transformed in space, and its resulting z is dropped: a
// move by (5, 0, 2) takes (1, 1) to (6, 1). The text rotation is not changed.
void QvDbDimensionObjectContextDataImpl::transformBy(const QvGeTransform3d& matrix) {
  QvGePoint3d moved(textPosition.x, textPosition.y, 0.0);
  moved.applyTransform(matrix);
  textPosition = QvGePoint2d(moved.x, moved.y);
}

// Most accessors are generated from the member and its row. DIMTOFL has a getter here but no row
// setter, because assignDIMTOFL below must also keep the override bit in step with the value.
QV_ROW_GETTER(QvDbDimensionObjectContextData, Impl, dimensionDataImpl, blockId, blockId)
QV_ROW_SETTER(QvDbDimensionObjectContextData, Impl, dimensionDataImpl, kDimensionDataFields, blockId, setBlockId)
QV_ROW_GETTER(QvDbDimensionObjectContextData, Impl, dimensionDataImpl, dimatfit, valueDIMATFIT)
QV_ROW_GETTER(QvDbDimensionObjectContextData, Impl, dimensionDataImpl, dimsoxd, valueDIMSOXD)
QV_ROW_GETTER(QvDbDimensionObjectContextData, Impl, dimensionDataImpl, dimtix, valueDIMTIX)
QV_ROW_GETTER(QvDbDimensionObjectContextData, Impl, dimensionDataImpl, dimtmove, valueDIMTMOVE)
QV_ROW_GETTER(QvDbDimensionObjectContextData, Impl, dimensionDataImpl, dimtofl, valueDIMTOFL)
QV_ROW_SETTER(QvDbDimensionObjectContextData, Impl, dimensionDataImpl, kDimensionDataFields, dimatfit, assignDIMATFIT)
QV_ROW_SETTER(QvDbDimensionObjectContextData, Impl, dimensionDataImpl, kDimensionDataFields, dimsoxd, assignDIMSOXD)
QV_ROW_SETTER(QvDbDimensionObjectContextData, Impl, dimensionDataImpl, kDimensionDataFields, dimtix, assignDIMTIX)
QV_ROW_SETTER(QvDbDimensionObjectContextData, Impl, dimensionDataImpl, kDimensionDataFields, dimtmove, assignDIMTMOVE)
QV_ROW_GETTER(QvDbDimensionObjectContextData, Impl, dimensionDataImpl, defaultTextPosition, defaultTextPosition)
QV_ROW_GETTER(QvDbDimensionObjectContextData, Impl, dimensionDataImpl, textPosition, textPosition)
QV_ROW_GETTER(QvDbDimensionObjectContextData, Impl, dimensionDataImpl, textRotation, value140)
QV_ROW_GETTER(QvDbDimensionObjectContextData, Impl, dimensionDataImpl, flag297, value297)
QV_ROW_GETTER(QvDbDimensionObjectContextData, Impl, dimensionDataImpl, flag296, value296)
QV_ROW_SETTER(QvDbDimensionObjectContextData, Impl, dimensionDataImpl, kDimensionDataFields, defaultTextPosition,
              setDefaultTextPosition)
QV_ROW_SETTER(QvDbDimensionObjectContextData, Impl, dimensionDataImpl, kDimensionDataFields, textPosition,
              setTextPosition)
QV_ROW_SETTER(QvDbDimensionObjectContextData, Impl, dimensionDataImpl, kDimensionDataFields, textRotation, setValue140)
QV_ROW_SETTER(QvDbDimensionObjectContextData, Impl, dimensionDataImpl, kDimensionDataFields, flag297, setValue297)
QV_ROW_SETTER(QvDbDimensionObjectContextData, Impl, dimensionDataImpl, kDimensionDataFields, flag296, setValue296)

void QvDbDimensionObjectContextData::assignFrom(const QvRxObject* other) {
  if (qvAssignFromOwnClass(this, other, staticClass())) return;
  // This common class accepts a dimension of whatever kind, since it has no points that depend on
  // the kind. Null or a non-dimension changes nothing.
  if (other == nullptr || !qvIsKindOf(other, QvDbDimension::staticClass())) return;
  copyDimensionValues(*static_cast<const QvDbDimension*>(other));
}

// Shared by this class and by the kinds, which call it only after their own points have been
// taken. It checks no class itself and relies on the caller having a real dimension.
void QvDbDimensionObjectContextData::copyDimensionValues(const QvDbDimension& dimension) {
  QvDbDimensionImpl& from = *dimension.dimensionImpl();
  Impl& to = *dimensionDataImpl();
  to.blockId = from.blockId;
  // The sense is reversed: the dimension records that the user placed the text, the context data
  // that the text is at its default place.
  to.defaultTextPosition = !from.userTextPosition;
  // The numbering runs crosswise: flag296 belongs to the second arrow and flag297 to the first.
  to.flag296 = from.flipArrow2;
  to.flag297 = from.flipArrow1;
  to.textPosition = QvGePoint2d(from.textPosition.x, from.textPosition.y);
  to.textRotation = from.textRotation;
  // The copy changes its source as well: now that the context data refer to the same block, the
  // dimension's ownBlock flag is cleared.
  from.ownBlock = false;
  // Cleared before the calls below, which only add bits; otherwise overrides from an earlier copy
  // would survive.
  to.overrides = 0;
  // Tells whether the dimension overrides the variable and, as a side effect, records its bit.
  // With DIMSOXD and DIMTIX overridden, overrides ends as 2 | 8 = 10.
  const auto overridden = [&](int group, std::uint8_t bit) {
    const bool has = bool(qvDimOverrideBeforeDamage(dimension, group));
    if (has) to.overrides = std::uint8_t(to.overrides | bit);
    return has;
  };
  // The overridden call must stay on the left in these five lines, since it sets the bit and
  // guards the value. A variable that is not overridden is stored as false or 0, so a stored false
  // means an override only when its bit is set.
  to.dimtofl = overridden(QvDimVarGroup::DIMTOFL, 1) && dimension.valueDIMTOFL();
  to.dimsoxd = overridden(QvDimVarGroup::DIMSOXD, 2) && dimension.valueDIMSOXD();
  to.dimatfit = overridden(QvDimVarGroup::DIMATFIT, 4) ? dimension.valueDIMATFIT() : std::int16_t(0);
  to.dimtix = overridden(QvDimVarGroup::DIMTIX, 8) && dimension.valueDIMTIX();
  to.dimtmove = overridden(QvDimVarGroup::DIMTMOVE, 16) ? dimension.valueDIMTMOVE() : std::int16_t(0);
}

// True when at least one bit of mask is set, not necessarily all of them: with overrides at 4, a
// mask of 6 gives true.
bool QvDbDimensionObjectContextData::hasOverride(std::uint8_t mask) const {
  requireReadAccess();
  return (dimensionDataImpl()->overrides & mask) != 0;
}

void QvDbDimensionObjectContextData::setOverride(std::uint8_t mask, bool on) {
  requireWriteAccess();
  std::uint8_t& bits = dimensionDataImpl()->overrides;
  // The arithmetic is done in int, hence the casts back to eight bits. Switching mask 2 off in 11
  // leaves 9; the bits outside the mask keep their state.
  bits = on ? std::uint8_t(bits | mask) : std::uint8_t(bits & ~mask);
}

// Value and override bit move together: true sets both, false clears both.
void QvDbDimensionObjectContextData::assignDIMTOFL(bool value) {
  requireWriteAccess();
  dimensionDataImpl()->dimtofl = value;
  setOverride(kDimtoflOverride, value);
}

// heldObject has no field row, so the DWG and DXF filing below does not carry it.
QvDbObjectPtr QvDbDimensionObjectContextData::heldObject() const { return dimensionDataImpl()->heldObject; }

void QvDbDimensionObjectContextData::setHeldObject(QvDbObject* object) {
  requireWriteAccess();
  dimensionDataImpl()->heldObject = object;
}

void QvDbDimensionObjectContextData::transformBy(const QvGeTransform3d& matrix) {
  requireWriteAccess();
  dimensionDataImpl()->transformBy(matrix);
}

void QvDbDimensionObjectContextData::readClassDwg(QvDbDwgFiler* filer) {
  Context context{*dimensionDataImpl(), this, false};
  // The rows must be read first, because the steps below act on the block id that has just
  // arrived.
  kDimensionDataFields.readDwg(context, filer);
  QvDbObjectId& block = dimensionDataImpl()->blockId;
  if (filer->filerKind() == kQvDeepCloneFiler) {
    // A deep clone drops the block reference, so the copy does not point at the block of its
    // source.
    block = QvDbObjectId();
  } else if (filer->filerKind() == kQvFileFiler && !block.isNull()) {
    // When read from a file, the block is opened even if it is erased, and its erased bit is
    // cleared, so that a block still named by context data stays alive. An id that opens nothing
    // is passed over.
    if (QvDbObjectPtr opened = block.openObject(kQvDbForRead, true)) opened->impl()->setErasedBit(false);
  }
}
void QvDbDimensionObjectContextData::writeClassDwg(QvDbDwgFiler* filer) const {
  kDimensionDataFields.writeDwg(*dimensionDataImpl(), filer);
}
void QvDbDimensionObjectContextData::readClassDxf(QvDbDxfFiler* filer) {
  // Without the marker the method returns before reading a group, and the fields keep their
  // present values.
  if (!filer->atSubclassMarker(kDimensionDataMarker)) return;
  Context context{*dimensionDataImpl(), this, false};
  // The callback is offered groups that the rows do not claim; returning false says this class has
  // no use for them.
  kDimensionDataFields.readDxfSubclass(context, filer, [](int) { return false; });
}
void QvDbDimensionObjectContextData::writeClassDxf(QvDbDxfFiler* filer) const {
  filer->writeSubclassMarker(kDimensionDataMarker);
  // The field context takes a non-const owner because the same type serves reading, hence the cast
  // in a const method.
  kDimensionDataFields.writeDxf({*dimensionDataImpl(), const_cast<QvDbDimensionObjectContextData*>(this), false},
                                filer);
}

// ---- the dimension kinds

namespace {

using KindImpl = QvDbDimensionKindObjectContextDataImpl;
using KindContext = QvFieldContext<KindImpl>;

// Points 11 .. 13, each filed when the kind keeps it.
namespace kind_rows {
// Presence depends on pointCount, which has no row of its own and so is not filed. It must be set
// before reading starts, which constructKind sees to. With a count of 2, points 11 and 12 are
// filed and 13 is left out.
QV_FIELD_ROWS_BEGIN(QvDbDimensionKindObjectContextDataImpl)
    {QV_MEMBER(point11), .present = [](const KindImpl&) { return true; }, .type = QvFieldType::kPoint3d, .dxf = 11,
     .dwg = kQvDwgPlain, .dump = 1},
    {QV_MEMBER(point12), .present = [](const KindImpl& impl) { return impl.pointCount >= 2; },
     .type = QvFieldType::kPoint3d, .dxf = 12, .dwg = kQvDwgPlain, .dump = 2},
    {QV_MEMBER(point13), .present = [](const KindImpl& impl) { return impl.pointCount >= 3; },
     .type = QvFieldType::kPoint3d, .dxf = 13, .dwg = kQvDwgPlain, .dump = 3},
QV_FIELD_ROWS_END(kKindDataFields)
}  // namespace kind_rows
using kind_rows::kKindDataFields;

// Used for the radial data's own section and for the first section of the jogged radial data, in
// reading and writing alike.
const char16_t kRadialMarker[] = u"AcDbRadialDimensionObjectContextData";

// The kinds: class, registered name, DXF record name, marker and point count.
template <class Kind>
QvRxObject* constructKind(int points) {
  QvRxObject* made = QvObjectWithImpl<Kind, KindImpl>::constructInstance();
  // All kinds are built on the same KindImpl, so this count is what tells their filing apart.
  static_cast<Kind*>(made)->kindDataImpl()->pointCount = points;
  return made;
}

// The dimension's points the kinds take, by the DXF group the dimension files them under.
const QvDbDimensionImpl& dimensionOf(const QvRxObject* other) {
  // The cast is unchecked: call this only after a class test on other has succeeded.
  return *static_cast<const QvDbDimension*>(other)->dimensionImpl();
}
// Accepts derived classes too, where isExactly below refuses them; each takeKindPoints picks the
// one it needs.
template <class Dimension>
bool isKind(const QvRxObject* other) {
  return qvIsKindOf(other, Dimension::staticClass());
}
template <class Dimension>
bool isExactly(const QvRxObject* other) {
  return other != nullptr && other->runtimeClass() == Dimension::staticClass();
}

}  // namespace

// Each use generates a kind's registration, factory and marker. Points becomes the pointCount of
// every instance made, so it must match the number of points the kind's takeKindPoints fills. The
// jogged radial data alone has another kind, the radial data, as its parent.
#define QV_DEFINE_DIMENSION_KIND_DATA(Class, Parent, Name, Record, Marker, Points)                         \
  QV_RX_DEFINE_MEMBERS_NAMED(Class, Name, Parent, Class::constructInstance, kQvDwgVersionR2007, 0, 0x481, Record,           \
                             u"ObjectDBX Classes")                                                          \
  QvRxObject* Class::constructInstance() { return constructKind<Class>(Points); }                           \
  const char16_t* Class::kindMarker() const { return Marker; }
QV_DEFINE_DIMENSION_KIND_DATA(QvDbAlignedDimensionObjectContextData, QvDbDimensionObjectContextData,
                              "AcDbAlignedDimensionObjectContextData", u"ACDB_ALDIMOBJECTCONTEXTDATA_CLASS",
                              u"AcDbAlignedDimensionObjectContextData", 1)
QV_DEFINE_DIMENSION_KIND_DATA(QvDbAngularDimensionObjectContextData, QvDbDimensionObjectContextData,
                              "AcDbAngularDimensionObjectContextData", u"ACDB_ANGDIMOBJECTCONTEXTDATA_CLASS",
                              u"AcDbAngularDimensionObjectContextData", 1)
QV_DEFINE_DIMENSION_KIND_DATA(QvDbDiametricDimensionObjectContextData, QvDbDimensionObjectContextData,
                              "AcDbDiametricDimensionObjectContextData", u"ACDB_DMDIMOBJECTCONTEXTDATA_CLASS",
                              u"AcDbDiametricDimensionObjectContextData", 2)
QV_DEFINE_DIMENSION_KIND_DATA(QvDbOrdinateDimensionObjectContextData, QvDbDimensionObjectContextData,
                              "AcDbOrdinateDimensionObjectContextData", u"ACDB_ORDDIMOBJECTCONTEXTDATA_CLASS",
                              u"AcDbOrdinateDimensionObjectContextData", 2)
QV_DEFINE_DIMENSION_KIND_DATA(QvDbRadialDimensionObjectContextData, QvDbDimensionObjectContextData,
                              "AcDbRadialDimensionObjectContextData", u"ACDB_RADIMOBJECTCONTEXTDATA_CLASS",
                              kRadialMarker, 1)
QV_DEFINE_DIMENSION_KIND_DATA(QvDbRadialDimensionLargeObjectContextData, QvDbRadialDimensionObjectContextData,
                              "AcDbRadialDimensionLargeObjectContextData", u"ACDB_RADIMLGOBJECTCONTEXTDATA_CLASS",
                              u"AcDbRadialDimensionLargeObjectContextData", 3)
#undef QV_DEFINE_DIMENSION_KIND_DATA

// Aligned and rotated dimensions: point 11 the definition point (group 10).
bool QvDbAlignedDimensionObjectContextData::takeKindPoints(const QvRxObject* other) {
  // Either dimension class will do, as both give their definition point. The test comes before the
  // assignment, so a refused object leaves point11 as it was.
  if (!isKind<QvDbAlignedDimension>(other) && !isKind<QvDbRotatedDimension>(other)) return false;
  kindDataImpl()->point11 = dimensionOf(other).definitionPoint;
  return true;
}
// Two-line angular: the arc point (group 16); arc length: the arc point; three-point angular:
// the definition point.
bool QvDbAngularDimensionObjectContextData::takeKindPoints(const QvRxObject* other) {
  // Binding the reference changes nothing yet; a dimension of another kind reaches the final
  // branch with point11 untouched.
  QvGePoint3d& point = kindDataImpl()->point11;
  if (isKind<QvDb2LineAngularDimension>(other)) {
    const QvDbDimensionImpl& from = dimensionOf(other);
    // The arc point may be held in the dimension's plane coordinates; it is then converted, so
    // that point11 is in world coordinates either way.
    point = from.holdsOwnPointInPlane(3) ? from.toWorld(from.ownPoints[3]) : from.ownPoints[3];
  } else if (isKind<QvDbArcDimension>(other)) {
    point = static_cast<const QvDbArcDimension*>(other)->arcImpl()->arcPoint;
  } else if (isKind<QvDb3PointAngularDimension>(other)) {
    point = dimensionOf(other).definitionPoint;
  } else {
    return false;
  }
  return true;
}
// Diametric: the definition point and the far point (group 15).
bool QvDbDiametricDimensionObjectContextData::takeKindPoints(const QvRxObject* other) {
  // Derived classes are refused here, unlike in the aligned, angular and radial versions.
  if (!isExactly<QvDbDiametricDimension>(other)) return false;
  kindDataImpl()->point11 = dimensionOf(other).definitionPoint;
  kindDataImpl()->point12 = dimensionOf(other).ownPoints[0];
  return true;
}
// Ordinate: the feature point (group 13) and the leader end (group 14).
bool QvDbOrdinateDimensionObjectContextData::takeKindPoints(const QvRxObject* other) {
  if (!isExactly<QvDbOrdinateDimension>(other)) return false;
  // Slots 0 and 1 of ownPoints feed points 11 and 12 in that order, and the definition point is
  // not taken.
  kindDataImpl()->point11 = dimensionOf(other).ownPoints[0];
  kindDataImpl()->point12 = dimensionOf(other).ownPoints[1];
  return true;
}
// Radial: the point on the curve (group 15).
bool QvDbRadialDimensionObjectContextData::takeKindPoints(const QvRxObject* other) {
  if (!isKind<QvDbRadialDimension>(other)) return false;
  kindDataImpl()->point11 = dimensionOf(other).ownPoints[0];
  return true;
}
// Jogged radial: the point on the curve (group 15) as the radial data takes it, then the
// displaced centre and the jog (groups 13 and 14).
bool QvDbRadialDimensionLargeObjectContextData::takeKindPoints(const QvRxObject* other) {
  if (!isExactly<QvDbRadialDimensionLarge>(other)) return false;
  const QvDbDimensionImpl& from = dimensionOf(other);
  // The curve point sits in slot 1 for this dimension, whereas the radial version reads slot 0, so
  // that version cannot simply be called for the first point.
  kindDataImpl()->point11 = from.ownPoints[1];
  kindDataImpl()->point12 = from.ownPoints[2];
  kindDataImpl()->point13 = from.ownPoints[3];
  return true;
}

void QvDbDimensionKindObjectContextData::assignFrom(const QvRxObject* other) {
  // One method serves all the kinds, so the object's runtime class is passed, not the static class
  // of this shared base.
  if (qvAssignFromOwnClass(this, other, runtimeClass())) return;
  // takeKindPoints stands last because it casts without checking for null and because it writes.
  // If it refuses, nothing has been changed: aligned data given a diametric dimension keep both
  // their point and their common values.
  if (other == nullptr || !qvIsKindOf(other, QvDbDimension::staticClass()) || !takeKindPoints(other)) return;
  copyDimensionValues(*static_cast<const QvDbDimension*>(other));
}

void QvDbDimensionKindObjectContextDataImpl::transformBy(const QvGeTransform3d& matrix) {
  QvDbDimensionObjectContextDataImpl::transformBy(matrix);
  // All three points are transformed whatever the point count is; those beyond the count are not
  // filed.
  for (QvGePoint3d* point : {&point11, &point12, &point13}) point->applyTransform(matrix);
}

// The accessors exist for all three points on each kind, yet a point beyond the kind's count is
// not filed: point12 of aligned data, whose count is 1, does not reach a drawing file.
QV_ROW_GETTER(QvDbDimensionKindObjectContextData, KindImpl, kindDataImpl, point11, getPoint11)
QV_ROW_SETTER(QvDbDimensionKindObjectContextData, KindImpl, kindDataImpl, kKindDataFields, point11, setPoint11)
QV_ROW_GETTER(QvDbDimensionKindObjectContextData, KindImpl, kindDataImpl, point12, getPoint12)
QV_ROW_SETTER(QvDbDimensionKindObjectContextData, KindImpl, kindDataImpl, kKindDataFields, point12, setPoint12)
QV_ROW_GETTER(QvDbDimensionKindObjectContextData, KindImpl, kindDataImpl, point13, getPoint13)
QV_ROW_SETTER(QvDbDimensionKindObjectContextData, KindImpl, kindDataImpl, kKindDataFields, point13, setPoint13)

void QvDbDimensionKindObjectContextData::readClassDwg(QvDbDwgFiler* filer) {
  // The common fields come first, as in writeClassDwg; DWG data carry no group codes to sort them
  // by, so the two orders must stay the same. This call also handles the block id according to the
  // filer kind.
  QvDbDimensionObjectContextData::readClassDwg(filer);
  KindContext context{*kindDataImpl(), this, false};
  kKindDataFields.readDwg(context, filer);
}
void QvDbDimensionKindObjectContextData::writeClassDwg(QvDbDwgFiler* filer) const {
  QvDbDimensionObjectContextData::writeClassDwg(filer);
  kKindDataFields.writeDwg(*kindDataImpl(), filer);
}

// The jogged radial data files point 11 under the radial marker, then its own two points.
void QvDbDimensionKindObjectContextData::readClassDxf(QvDbDxfFiler* filer) {
  // The common reader returns quietly when its marker is absent, so the kind's own marker is still
  // tried afterwards.
  QvDbDimensionObjectContextData::readClassDxf(filer);
  KindContext context{*kindDataImpl(), this, false};
  const bool large = kindDataImpl()->pointCount == 3;
  if (large) {
    // If the radial section is missing, the jogged data's own section is not tried either, and all
    // three points keep their values.
    if (!filer->atSubclassMarker(kRadialMarker)) return;
    kKindDataFields.readDxfSubclass(context, filer, [](int) { return false; });
  }
  if (!filer->atSubclassMarker(kindMarker())) return;
  // For jogged data this is the second pass over the same rows; points 12 and 13 arrive here,
  // point 11 in the pass above.
  kKindDataFields.readDxfSubclass(context, filer, [](int) { return false; });
}
void QvDbDimensionKindObjectContextData::writeClassDxf(QvDbDxfFiler* filer) const {
  QvDbDimensionObjectContextData::writeClassDxf(filer);
  const KindContext context{*kindDataImpl(), const_cast<QvDbDimensionKindObjectContextData*>(this), false};
  if (kindDataImpl()->pointCount == 3) {
    filer->writeSubclassMarker(kRadialMarker);
    // Rows are chosen by member name, so these strings must follow a renaming of the members.
    // Writing all rows at once would put points 12 and 13 under the radial marker.
    kKindDataFields.writeDxfRows(context, filer, {"point11"});
    filer->writeSubclassMarker(kindMarker());
    kKindDataFields.writeDxfRows(context, filer, {"point12", "point13"});
    return;
  }
  filer->writeSubclassMarker(kindMarker());
  // The presence tests of the rows limit the output here: one point for aligned, angular and
  // radial data, two for diametric and ordinate data.
  kKindDataFields.writeDxf(context, filer);
}
