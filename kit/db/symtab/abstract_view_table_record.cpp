/*
 * Files, audits and hands out the camera, lighting and saved UCS of a view record. Two row lists
 * describe the members: one for the view itself, run by the DWG filing after the record base's
 * fields, and one for the saved UCS, offered to other code through a function. The accessor macros
 * name members of the same block. The other UCS setters go through setUcs, which clears the
 * orthographic type and the named and base ids, so they fill theirs in afterwards. The owned sun
 * is taken along when the record is prepared for saving or converted.
 */
#include "kit/db/symtab/abstract_view_table_record.h"

#include <cmath>

#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/rows/field_accessors.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/db/symtab/audit_tally.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/gi/viewport_traits.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/raise.h"
#include "kit/rx/rx_class.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/symtab/symtab_messages.h"
#include "kit/ge/ge_messages.h"

QV_RX_DEFINE_MEMBERS(QvDbAbstractViewTableRecord, QvDbSymbolTableRecord, qvNullCreationFunction)

namespace {

constexpr int kHardOwnerReference = 3;
// The audit's floor for height, width and lens length. The checks ask for strictly more, so 1e-10
// itself fails.
constexpr double kSmallestPositive = 1e-10;
constexpr double kHugeValue = 1e100;

// The comparison is negated on purpose: NaN compares false with everything, so it counts as huge
// here, as do both infinities. Written as value > kHugeValue, it would let NaN through.
bool isHuge(double value) { return !(std::abs(value) <= kHugeValue); }

// The vector is not normalised first, so the zero test works on raw components: (0.0005, 0, 0.001)
// counts as zero, while (0.0005, 0, 0.002) passes. A NaN component makes the zero test false and
// is caught by isHuge instead.
bool isBadDirection(const QvGeVector3d& v) {
  const bool zero = std::abs(v.x) <= 0.001 && std::abs(v.y) <= 0.001 && std::abs(v.z) <= 0.001;
  return zero || isHuge(v.x) || isHuge(v.y) || isHuge(v.z);
}

}  // namespace

// bit is a mask, not a position. With viewMode 16, switching kPerspective on gives 17, and
// switching kFrontClipAtEye off then gives 1. The casts bring the result back from int, to which
// the operators promote it.
void QvAbstractViewData::setViewModeBit(std::uint8_t bit, bool on) {
  viewMode = on ? std::uint8_t(viewMode | bit) : std::uint8_t(viewMode & ~bit);
}

namespace {

using AbstractImpl = QvDbAbstractViewTableRecordImpl;
using AbstractContext = QvFieldContext<AbstractImpl>;

constexpr QvFieldVersions kAboveR14{kQvDwgVersionR14};
// The lower bound is exclusive and the upper one inclusive. That is why the sun's range below
// starts one under R13Early, to take that version in, and why it ends at R2004, exactly where the
// rows above R2004 begin to file the sun itself.
constexpr QvFieldVersions kAboveR2004{kQvDwgVersionR2004};
// Versions that note the sun as an owned reference instead of filing it.
constexpr QvFieldVersions kNotingSun{kQvDwgVersionR13Early - 1, kQvDwgVersionR2004};
// The order here is the order of the flags in the file, for writer and reader alike, so changing
// it makes existing drawings read wrongly. kUcsFollow is left out: this list neither writes nor
// reads it.
constexpr std::uint8_t kFiledModeBits[] = {QvAbstractViewData::kPerspective, QvAbstractViewData::kFrontClip,
                                           QvAbstractViewData::kBackClip, QvAbstractViewData::kFrontClipAtEye};

// The view mode: a flag per bit filed.
void writeDwgViewMode(AbstractImpl& impl, QvDbDwgFiler* filer) {
  for (std::uint8_t bit : kFiledModeBits) filer->writeBoolean((impl.viewMode & bit) != 0);
}
// Each flag is set or cleared one by one rather than the byte being rebuilt, so a bit that is not
// filed, such as kUcsFollow, keeps the value it had before the reading.
void readDwgViewMode(AbstractContext& context, QvDbDwgFiler* filer) {
  for (std::uint8_t bit : kFiledModeBits) context.impl.setViewModeBit(bit, filer->readBoolean());
}

// Its row has a writer but no reader, because nothing goes into the data stream: the filer is only
// told of the reference, and a reading has nothing to take back out.
void noteSun(AbstractImpl& impl, QvDbDwgFiler* filer) { filer->noteReference(impl.sunId, kHardOwnerReference); }

// DWG only (the view and viewport records each give their DXF groups).
QV_FIELD_ROWS_BEGIN(AbstractImpl)
    {QV_MEMBER(height), .type = QvFieldType::kReal, .dwg = kQvDwgPlain},
    {QV_MEMBER(width), .type = QvFieldType::kReal, .dwg = kQvDwgPlain},
    {QV_MEMBER(centre), .type = QvFieldType::kPoint2d, .dwg = kQvDwgPlain},
    {QV_MEMBER(target), .type = QvFieldType::kPoint3d, .dwg = kQvDwgPlain},
    {QV_MEMBER(direction), .type = QvFieldType::kVector3d, .dwg = kQvDwgPlain},
    {QV_MEMBER(twist), .type = QvFieldType::kReal, .dwg = kQvDwgPlain},
    {QV_MEMBER(lensLength), .type = QvFieldType::kReal, .dwg = kQvDwgPlain},
    {QV_MEMBER(frontClip), .type = QvFieldType::kReal, .dwg = kQvDwgPlain},
    {QV_MEMBER(backClip), .type = QvFieldType::kReal, .dwg = kQvDwgPlain},
    // Four bits of a byte, a flag each: hand code.
    {.member = "viewMode", .dwg = kQvDwgPlain, .hand = {.writeDwg = writeDwgViewMode, .readDwg = readDwgViewMode}},
    {QV_MEMBER(renderMode), .type = QvFieldType::kUInt8, .dwg = kQvDwgPlain, .dwgVersions = kAboveR14},
    {QV_MEMBER(backgroundId), .type = QvFieldType::kId, .reference = kQvSoftPointerRef, .dwg = kQvDwgPlain,
     .dwgVersions = kAboveR2004},
    {QV_MEMBER(visualStyleId), .type = QvFieldType::kId, .dwg = kQvDwgPlain, .dwgVersions = kAboveR2004},
    {QV_MEMBER(defaultLightingOn), .type = QvFieldType::kBool, .dwg = kQvDwgPlain, .dwgVersions = kAboveR2004},
    {QV_MEMBER(defaultLightingType), .type = QvFieldType::kUInt8, .dwg = kQvDwgPlain, .dwgVersions = kAboveR2004},
    {QV_MEMBER(brightness), .type = QvFieldType::kReal, .dwg = kQvDwgPlain, .dwgVersions = kAboveR2004},
    {QV_MEMBER(contrast), .type = QvFieldType::kReal, .dwg = kQvDwgPlain, .dwgVersions = kAboveR2004},
    {QV_MEMBER(ambientColor), .type = QvFieldType::kColour, .dwg = kQvDwgPlain, .dwgVersions = kAboveR2004},
    {QV_MEMBER(sunId), .type = QvFieldType::kId, .reference = kQvHardOwnerRef, .dwg = kQvDwgPlain,
     .dwgVersions = kAboveR2004},
    // A note, no item: hand code.
    {.member = "sunNote", .dwg = kQvDwgPlain, .dwgVersions = kNotingSun, .hand = {.writeDwg = noteSun}},
QV_FIELD_ROWS_END(kAbstractViewFields)

// A DWG reading starts from no render mode (files up to R14 keep none).
void startDwg(AbstractContext& context) { context.impl.renderMode = 0; }

// startDwg matters when the record being read already holds a render mode: for a file too old to
// have the row, nothing else would reset it.
const QvRowFiling<AbstractImpl> kAbstractViewFiling{.rows = kAbstractViewFields, .startDwg = startDwg};

// A list of its own (its names apart).
namespace ucs_rows {
// The order of these rows is their order in the file. They are not part of kAbstractViewFiling, so
// reading or writing this class's own fields does not touch them. ucsSaved has no row in either
// list.
QV_FIELD_ROWS_BEGIN(AbstractImpl)
    {QV_MEMBER(origin), .type = QvFieldType::kPoint3d, .dwg = kQvDwgPlain},
    {QV_MEMBER(xAxis), .type = QvFieldType::kVector3d, .dwg = kQvDwgPlain},
    {QV_MEMBER(yAxis), .type = QvFieldType::kVector3d, .dwg = kQvDwgPlain},
    {QV_MEMBER(elevation), .type = QvFieldType::kReal, .dwg = kQvDwgPlain},
    {QV_MEMBER(orthoType), .type = QvFieldType::kInt16, .dwg = kQvDwgPlain},
    {QV_MEMBER(namedUcsId), .type = QvFieldType::kId, .dwg = kQvDwgPlain},
    {QV_MEMBER(baseUcsId), .type = QvFieldType::kId, .dwg = kQvDwgPlain},
QV_FIELD_ROWS_END(kViewUcsFields)
}  // namespace ucs_rows
using ucs_rows::kViewUcsFields;

}  // namespace

// The list itself has internal linkage, so this function is the way for code in other source files
// to reach it.
const QvFieldRows<QvDbAbstractViewTableRecordImpl>& qvViewUcsFields() { return kViewUcsFields; }

// Works by choosing two of the base's X, Y and normal, with signs, so the result is as long and as
// square as the base. Over the world axes, type 3 gives X (1,0,0) and Y (0,0,1), whose cross
// product (0,-1,0) faces front; type 5 gives X (0,-1,0) and Y (0,0,1), facing (-1,0,0), which is
// left.
void qvOrthoUcsAxes(int type, const QvGeVector3d& baseX, const QvGeVector3d& baseY,
                    QvGeVector3d& xAxis, QvGeVector3d& yAxis) {
  const QvGeVector3d normal = baseX.cross(baseY);
  switch (type) {
    case 1: xAxis = baseX; yAxis = baseY; break;
    case 2: xAxis = -baseX; yAxis = baseY; break;
    case 3: xAxis = baseX; yAxis = normal; break;
    case 4: xAxis = -baseX; yAxis = normal; break;
    case 5: xAxis = -baseY; yAxis = normal; break;
    case 6: xAxis = baseY; yAxis = normal; break;
    // Raised before either output is assigned, so the caller's axes keep their values.
    default: qvRaise(eQvInvalidInput);
  }
}

namespace {

// Model space and paper space keep separate sets of six origins in the header, numbered in the
// same order as the types in qvOrthoUcsAxes. The two switches must stay in step, or an origin
// would be paired with the axes of another side.
QvGePoint3d headerOrthoOrigin(const QvDbDatabase& database, bool modelSpace, int type) {
  switch (type) {
    case 1: return modelSpace ? database.valueUCSORGTOP() : database.valuePUCSORGTOP();
    case 2: return modelSpace ? database.valueUCSORGBOTTOM() : database.valuePUCSORGBOTTOM();
    case 3: return modelSpace ? database.valueUCSORGFRONT() : database.valuePUCSORGFRONT();
    case 4: return modelSpace ? database.valueUCSORGBACK() : database.valuePUCSORGBACK();
    case 5: return modelSpace ? database.valueUCSORGLEFT() : database.valuePUCSORGLEFT();
    case 6: return modelSpace ? database.valueUCSORGRIGHT() : database.valuePUCSORGRIGHT();
    default: qvRaise(eQvInvalidInput);
  }
}

QvDbObjectId baseUcsOf(const QvDbDatabase& database, bool modelSpace) {
  return modelSpace ? database.valueUCSBASE() : database.valuePUCSBASE();
}

}  // namespace

void qvOrthoUcsFromBase(QvDbDatabase* database, bool modelSpace, int type, QvGePoint3d& origin,
                        QvGeVector3d& xAxis, QvGeVector3d& yAxis) {
  if (database == nullptr) qvRaise(eQvNoDatabase);
  // The world axes stand unless a base UCS record replaces them below.
  QvGeVector3d baseX{1, 0, 0};
  QvGeVector3d baseY{0, 1, 0};
  // A plain open followed by a cast: a base that does not open, or is no UCS record, ends as a
  // null pointer and means the world base instead of an error.
  auto ucs = QvSmartPtr<QvDbUCSTableRecord>::cast(
      baseUcsOf(*database, modelSpace).openObject(kQvDbForRead).get());
  if (!ucs.isNull()) {
    // Origin and axes come from the same record here. The header's origins belong to the world
    // base and are used only in the other branch.
    origin = ucs->orthoOrigin(type);
    baseX = ucs->xAxis();
    baseY = ucs->yAxis();
  } else {
    origin = headerOrthoOrigin(*database, modelSpace, type);
  }
  qvOrthoUcsAxes(type, baseX, baseY, xAxis, yAxis);
}

void QvDbAbstractViewTableRecordImpl::prepareForSave(QvDbObject* object, int fileKind,
                                                     int version) {
  QvDbSymbolTableRecordImpl::prepareForSave(object, fileKind, version);
  // The sun is opened for write because the step may change it. The pointer declared in the
  // condition lives to the end of the statement, so the sun stays held during the call. A view
  // whose sun does not open skips the step.
  if (QvDbObjectPtr sun = sunId.openObject(kQvDbForWrite); !sun.isNull())
    sun->impl()->prepareForSave(sun.get(), fileKind, version);
}

void QvDbAbstractViewTableRecordImpl::convertForVersion(QvDbObject* object, int context,
                                                        int version) {
  // The record base's step runs during loading too; only the sun's is left out then. A record
  // outside a database goes on to its sun.
  QvDbSymbolTableRecordImpl::convertForVersion(object, context, version);
  // A loader gives the sun it reads the step itself.
  if (database() != nullptr && database()->isLoadingObjects()) return;
  if (QvDbObjectPtr sun = sunId.openObject(kQvDbForWrite); !sun.isNull())
    sun->impl()->convertForVersion(sun.get(), context, version);
}

// Each check reports before it repairs, so the message still shows the bad value. Without fixing,
// the members stay as they are and the problems are only counted. The replacement values match the
// members' initial ones, except for the view mode, where the valid bits are kept.
void QvDbAbstractViewTableRecordImpl::audit(QvDbObject* object, QvAuditInfo* info) {
  QvDbSymbolTableRecordImpl::audit(object, info);
  QvAuditTally tally(object, info);
  QvDbHostAppServices* services = tally.services();
  const bool fix = tally.fixing();
  const QvString notPositive = qvAuditMessage(services, eQvNotPositiveText);
  const QvString invalid = qvAuditMessage(services, eQvInvalidText);
  // Negated like isHuge, so that a NaN height fails as well as zero and negative ones. The lens
  // length and width checks do the same.
  if (!(height > kSmallestPositive)) {
    tally.report(qvAuditMessage(services, eQvViewHeightText, height), notPositive,
                 qvAuditMessage(services, eQvSetToRealText, 1.0));
    if (fix) height = 1.0;
  }
  if (!(lensLength > kSmallestPositive)) {
    tally.report(qvAuditMessage(services, eQvLensLengthText, lensLength), notPositive,
                 qvAuditMessage(services, eQvSetToRealText, 50.0));
    if (fix) lensLength = 50.0;
  }
  if (isBadDirection(direction)) {
    tally.report(qvAuditMessage(services, eQvViewDirectionText), invalid,
                 qvAuditMessage(services, eQvSetToUnitZText));
    if (fix) direction = {0, 0, 1};
  }
  // 31 is the sum of the five defined bits (1, 2, 4, 8 and 16). Masking drops only the undefined
  // ones: 37 is 32 + 4 + 1 and is repaired to 5, keeping back clipping and perspective.
  if (viewMode > 31) {
    const int repaired = viewMode & 31;
    tally.report(qvAuditMessage(services, eQvViewModeText, int(viewMode)), invalid,
                 qvAuditMessage(services, eQvSetToHexText, repaired));
    if (fix) viewMode = std::uint8_t(repaired);
  }
  if (renderMode > kLastRenderMode) {
    tally.report(qvAuditMessage(services, eQvRenderModeText, int(renderMode)),
                 qvAuditMessage(services, eQvNotInRangeText, 0, int(kLastRenderMode)),
                 qvAuditMessage(services, eQvSetToText, 0));
    if (fix) renderMode = 0;
  }
  // Only the size is checked: an angle beyond a full turn passes, while NaN and infinities do not.
  if (isHuge(twist)) {
    tally.report(qvAuditMessage(services, eQvTwistAngleText, twist), invalid,
                 qvAuditMessage(services, eQvSetToRealText, 0.0));
    if (fix) twist = 0.0;
  }
  // Booking resets the tally, so the width below is counted separately: a record with a bad height
  // and a bad width books one error here and one at the end.
  tally.book();
  if (!(width > kSmallestPositive)) {
    tally.report(qvAuditMessage(services, eQvViewWidthText, width), notPositive,
                 qvAuditMessage(services, eQvSetToRealText, 1.0));
    if (fix) width = 1.0;
  }
  tally.book();
}

// The expression is pasted into the body and refers to the local name view, so that name must not
// change without the uses below.
#define QV_VIEW_GETTER(Type, name, expression) \
  Type QvDbAbstractViewTableRecord::name() const { \
    requireReadAccess();                           \
    const QvDbAbstractViewTableRecordImpl& view = *viewImpl(); \
    return expression;                             \
  }
// The statement may use view and value. Write access is asked for first, because that call refuses
// a record not open for writing and records the change for undo.
#define QV_VIEW_SETTER(Type, name, statement) \
  void QvDbAbstractViewTableRecord::name(Type value) { \
    requireWriteAccess();                              \
    QvDbAbstractViewTableRecordImpl& view = *viewImpl(); \
    statement;                                         \
  }
// The setter is given the row list as well as the member, the getter only the member. A member
// whose row is in kViewUcsFields, such as elevation, or one that needs only one of the two
// accessors, is therefore spelled out below instead of using this macro.
#define QV_VIEW_ROW_ACCESSORS(MEMBER, GETTER, SETTER)                                   \
  QV_ROW_GETTER(QvDbAbstractViewTableRecord, AbstractImpl, viewImpl, MEMBER, GETTER) \
  QV_ROW_SETTER(QvDbAbstractViewTableRecord, AbstractImpl, viewImpl, kAbstractViewFields, MEMBER, SETTER)

QV_VIEW_ROW_ACCESSORS(centre, centerPoint, setCenterPoint)
QV_VIEW_ROW_ACCESSORS(height, height, setHeight)
QV_VIEW_ROW_ACCESSORS(width, width, setWidth)
QV_VIEW_ROW_ACCESSORS(target, target, setTarget)
QV_VIEW_ROW_ACCESSORS(direction, viewDirection, setViewDirection)
QV_VIEW_ROW_ACCESSORS(twist, viewTwist, setViewTwist)
QV_VIEW_ROW_ACCESSORS(lensLength, lensLength, setLensLength)
QV_VIEW_ROW_ACCESSORS(frontClip, frontClipDistance, setFrontClipDistance)
QV_VIEW_ROW_ACCESSORS(backClip, backClipDistance, setBackClipDistance)
QV_ROW_SETTER(QvDbAbstractViewTableRecord, AbstractImpl, viewImpl, kAbstractViewFields, ambientColor,
              setAmbientLightColor)
QV_ROW_GETTER(QvDbAbstractViewTableRecord, AbstractImpl, viewImpl, renderMode, renderMode)
QV_ROW_GETTER(QvDbAbstractViewTableRecord, AbstractImpl, viewImpl, elevation, elevation)
QV_ROW_SETTER(QvDbAbstractViewTableRecord, AbstractImpl, viewImpl, kViewUcsFields, elevation, setElevation)
QV_ROW_GETTER(QvDbAbstractViewTableRecord, AbstractImpl, viewImpl, ucsSaved, isUcsSaved)
QV_ROW_GETTER(QvDbAbstractViewTableRecord, AbstractImpl, viewImpl, namedUcsId, ucsName)

// The view mode's bits and the render mode's range: hand accessors.
QV_VIEW_GETTER(bool, perspectiveEnabled, (view.viewMode & view.kPerspective) != 0)
QV_VIEW_SETTER(bool, setPerspectiveEnabled, view.setViewModeBit(view.kPerspective, value))
QV_VIEW_GETTER(bool, frontClipEnabled, (view.viewMode & view.kFrontClip) != 0)
QV_VIEW_SETTER(bool, setFrontClipEnabled, view.setViewModeBit(view.kFrontClip, value))
QV_VIEW_GETTER(bool, backClipEnabled, (view.viewMode & view.kBackClip) != 0)
QV_VIEW_SETTER(bool, setBackClipEnabled, view.setViewModeBit(view.kBackClip, value))
QV_VIEW_GETTER(bool, frontClipAtEye, (view.viewMode & view.kFrontClipAtEye) != 0)
QV_VIEW_SETTER(bool, setFrontClipAtEye, view.setViewModeBit(view.kFrontClipAtEye, value))
QV_VIEW_SETTER(std::uint8_t, setRenderMode,
               view.renderMode = value > view.kLastRenderMode ? 0 : value)
QV_VIEW_SETTER(bool, setUcsSaved, view.ucsSaved = value)

#undef QV_VIEW_GETTER
#undef QV_VIEW_SETTER
#undef QV_VIEW_ROW_ACCESSORS

void QvDbAbstractViewTableRecord::clearUcsSaved() { setUcsSaved(false); }

// Gives the stored UCS whether or not ucsSaved is set; callers who care ask isUcsSaved.
void QvDbAbstractViewTableRecord::getUcs(QvGePoint3d& origin, QvGeVector3d& xAxis,
                                         QvGeVector3d& yAxis) const {
  requireReadAccess();
  origin = viewImpl()->origin;
  xAxis = viewImpl()->xAxis;
  yAxis = viewImpl()->yAxis;
}

void QvDbAbstractViewTableRecord::setUcs(const QvGePoint3d& origin, const QvGeVector3d& xAxis,
                                         const QvGeVector3d& yAxis) {
  // Normalising and checking come before write access and before any assignment, so a rejected
  // pair of axes leaves the record untouched. Lengths are not kept: an X axis of (2,0,0) is stored
  // as (1,0,0).
  const QvGeVector3d unitX = xAxis.unitCopy(qvGeZeroTolerance);
  const QvGeVector3d unitY = yAxis.unitCopy(qvGeZeroTolerance);
  if (!unitX.isPerpendicularWith(unitY)) qvRaise(eQvInvalidAxis);
  requireWriteAccess();
  QvDbAbstractViewTableRecordImpl& view = *viewImpl();
  view.origin = origin;
  view.xAxis = unitX;
  view.yAxis = unitY;
  // A UCS given by plain axes has no name and no orthographic side. Stale values here would make
  // ucsName or isUcsOrthographic describe the former UCS. The elevation is not changed.
  view.namedUcsId = QvDbObjectId();
  view.baseUcsId = QvDbObjectId();
  view.orthoType = 0;
  view.ucsSaved = true;
}

namespace {

// A resident record's own database wins over the one given. The given one, which may be null, is
// used only when the record is not resident or has no database.
QvDbDatabase* databaseFor(const QvDbObject& record, QvDbDatabase* given) {
  QvDbDatabase* own = record.isResident() ? record.database() : nullptr;
  return own != nullptr ? own : given;
}

}  // namespace

// A null database or an unfit type raises inside qvOrthoUcsFromBase, before the record is changed;
// that is also why database can be dereferenced at the end without another test.
void QvDbAbstractViewTableRecord::setUcsByOrthoType(int type, QvDbDatabase* database) {
  database = databaseFor(*this, database);
  const bool modelSpace = viewImpl()->isModelSpaceView();
  QvGePoint3d origin;
  QvGeVector3d xAxis, yAxis;
  qvOrthoUcsFromBase(database, modelSpace, type, origin, xAxis, yAxis);
  setUcs(origin, xAxis, yAxis);
  // Must follow setUcs, which has just set both of these to nothing. setUcs also obtained the
  // write access these direct assignments rely on.
  viewImpl()->orthoType = type;
  // Keeps the base as it is at this moment, so that isUcsOrthographic can tell later whether the
  // database has moved to another one.
  viewImpl()->baseUcsId = baseUcsOf(*database, modelSpace);
}

// The record is opened before anything is changed, so an id that cannot be opened leaves the view
// as it was. The axes are copied: later edits of the UCS record do not reach the view through this
// method.
void QvDbAbstractViewTableRecord::setUcsByName(QvDbObjectId ucsId) {
  QvSmartPtr<QvDbUCSTableRecord> ucs(ucsId.safeOpenObject(kQvDbForRead).get());
  setUcs(ucs->origin(), ucs->xAxis(), ucs->yAxis());
  // Set after setUcs, which clears it.
  viewImpl()->namedUcsId = ucsId;
  viewImpl()->baseUcsId = QvDbObjectId();
}

bool QvDbAbstractViewTableRecord::isUcsOrthographic(int& type, QvDbDatabase* database) const {
  requireReadAccess();
  database = databaseFor(*this, database);
  if (database == nullptr) qvRaise(eQvNoDatabase);
  // type is filled in even when the answer is false. After setUcsByOrthoType(3, ...) and a change
  // of the database's base UCS, the caller gets type 3 together with false.
  type = viewImpl()->orthoType;
  return type >= 1 && type <= 6 &&
         viewImpl()->baseUcsId == baseUcsOf(*database, viewImpl()->isModelSpaceView());
}

// Both directions run kAbstractViewFiling, so a new row there is read and written alike.
QV_ROW_FILING_DWG(QvDbAbstractViewTableRecord, QvDbSymbolTableRecord, viewImpl, kAbstractViewFiling)

namespace {

// The object the named-objects dictionary keeps under name; null when there is none.
QvDbStub* namedObject(QvDbDatabase* database, const char16_t* name) {
  if (database == nullptr) return nullptr;
  const QvDbObjectPtr opened = database->namedObjectsDictionaryId().openObject(kQvDbForRead);
  const auto dictionary = QvSmartPtr<QvDbDictionary>::cast(opened.get());
  if (dictionary.isNull()) return nullptr;
  const QvDbObjectId id = dictionary->lookupId(QvString(name));
  // An id that is listed but whose object does not open counts as absent, so the traits are not
  // handed a stub with nothing behind it.
  return id.isNull() || id.openObject(kQvDbForRead).isNull() ? nullptr : id.stub();
}

}  // namespace

// The view's lighting and looks, to viewport traits; other traits get nothing. Ids are handed
// over only when set; the lighting type only while default lighting is on.
std::uint32_t QvDbAbstractViewTableRecord::setDrawTraits(QvGiDrawableTraits* traits) const {
  const auto viewport = QvSmartPtr<QvGiViewportTraits>::cast(traits);
  if (viewport.isNull()) return 0;
  const QvDbAbstractViewTableRecordImpl& view = *viewImpl();
  if (!view.visualStyleId.isNull()) viewport->setVisualStyle(view.visualStyleId.stub());
  if (!view.sunId.isNull()) viewport->setSun(view.sunId.stub());
  if (!view.backgroundId.isNull()) viewport->setBackground(view.backgroundId.stub());
  viewport->setDefaultLightingOn(view.defaultLightingOn);
  // The type means nothing to the traits while default lighting is off, so their former type is
  // left alone.
  if (view.defaultLightingOn) viewport->setDefaultLightingType(view.defaultLightingType);
  viewport->setAmbientLightColor(view.ambientColor.trueColorValue());
  viewport->setBrightness(view.brightness);
  viewport->setContrast(view.contrast);
  // Environment and settings belong to the drawing, not to the view, so they are looked up by name
  // on each call. A record outside a database passes null and gets neither.
  if (QvDbStub* environment = namedObject(database(), u"ACAD_RENDER_ENVIRONMENT"))
    viewport->setRenderEnvironment(environment);
  if (QvDbStub* settings = namedObject(database(), u"ACAD_RENDER_ACTIVE_SETTINGS"))
    viewport->setRenderSettings(settings);
  return 0;
}

// The const_cast is needed because the interface returns a mutable drawable from a const method.
// The result is this record itself, not a copy.
QvGiDrawable* QvDbAbstractViewTableRecord::drawablePart() const {
  return const_cast<QvDbAbstractViewTableRecord*>(this);
}

void QvDbAbstractViewTableRecord::assignFrom(const QvRxObject* other) {
  QvDbSymbolTableRecord::assignFrom(other);
  auto source = QvSmartPtr<QvDbAbstractViewTableRecord>::cast(other);
  if (source.isNull()) return;
  // These two members are declared in the impl class itself, outside the shared block of view
  // data. A source that is not a view record stops at the base's copy.
  viewImpl()->ucsSaved = source->viewImpl()->ucsSaved;
  viewImpl()->width = source->viewImpl()->width;
}
