/*
 * Keeps the data the dimension kinds share and decides when the block that shows a dimension is
 * built. Getters and setters check access and work on one QvDbDimensionImpl, which holds the text
 * position and block insertion in the plane of the normal, so these pass through toWorld and
 * toPlane. Changes leave their mark in the object's state, and onClose acts on it: it rebuilds the
 * block, adopts a pending one or starts watching the style. modifyNotice brings a style change
 * onto the same path by opening the dimension for write. Audit, save and load clear the modified
 * state where their own changes need no rebuild.
 */
#include "kit/db/dims/dimension.h"
#include "kit/db/dims/dimension_recompute.h"
#include "kit/db/dims/dimension_scale_data.h"
#include "kit/db/dims/dim_style_vars.h"
#include "kit/db/dims/dimension_older_versions.h"
#include "kit/db/dims/dimension_overrides.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/filers/filer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/database/conversion_meter.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/entities/version_explode.h"
#include "kit/db/symtab/dim_style_table_record.h"
#include "kit/db/symtab/standard_record_ids.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/ge/transform3d.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/error.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/raise.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/dims/dimension_messages.h"
#include "kit/db/objects/object_messages.h"

// The abstract parent of the kinds, registered under its drawing class name.
QV_RX_DEFINE_MEMBERS_NAMED(QvDbDimension, "AcDbDimension", QvDbEntity, qvNullCreationFunction, kQvDwgVersionR13, 0, 0)

namespace {

constexpr double kLargestTextRotation = 1e10;
constexpr int kTwoLineAngularType = 2;  // the dimension type of the 2-line angular kind
constexpr int kLastR12DimensionType = 6;  // the ordinate kind's
// An index into ownPoints, so it names the fourth and last point.
constexpr int kPlaneHeldOwnPoint = 3;
constexpr double kZeroScale = 1e-10;     // a DIMSCALE this close to 0 counts as 0

// The dimension style record id names opened for write; null when it opens as none.
QvDbObjectPtr openStyleForWrite(QvDbObjectId id) {
  // The result is also null when id opens as another class, so callers test it before they touch
  // the reactors.
  if (id.isNull()) return QvDbObjectPtr();
  QvDbObjectPtr opened = id.openObject(kQvDbForWrite);
  if (!QvSmartPtr<QvDbDimStyleTableRecord>::cast(opened.get())) return QvDbObjectPtr();
  return opened;
}

bool opensAsBlockRecord(QvDbObjectId id) {
  if (id.isNull()) return false;
  QvDbObjectPtr object = id.openObject(kQvDbForRead);
  return !QvSmartPtr<QvDbBlockTableRecord>::cast(object.get()).isNull();
}

}  // namespace

// ---- the implementation record

QvGePoint3d QvDbDimensionImpl::toWorld(const QvGePoint3d& point) const {
  QvGePoint3d world = point;
  world.applyTransform(QvGeTransform3d::planeToWorld(normal));
  return world;
}

QvGePoint3d QvDbDimensionImpl::toPlane(const QvGePoint3d& point) const {
  QvGePoint3d plane = point;
  plane.applyTransform(QvGeTransform3d::worldToPlane(normal));
  return plane;
}

// ownPoint and assignOwnPoint both ask this, so a point is converted the same way going in and
// coming out. Since such a point is held relative to the normal, a new normal moves it in the
// world.
bool QvDbDimensionImpl::holdsOwnPointInPlane(int index) const {
  return index == kPlaneHeldOwnPoint && dimensionTypeCode() == kTwoLineAngularType;
}

void QvDbDimensionImpl::audit(QvDbObject* object, QvAuditInfo* info) {
  // Both values are taken before any repair, because the last line compares against them. With 4
  // errors before and 5 after, and the style id changed, the style was the only finding and the
  // modified state is cleared. With 6, something else was found as well, such as a bad block id,
  // and the state stays so that the block can be rebuilt.
  const int foundBefore = info->errorsFoundCount();
  const QvDbObjectId styleBefore = dimStyleId;
  QvDimStyleRef<QvDbEntityImpl>::audit(object, info);
  auditOwnFields(object, info);
  // The effective variables of a style id that does not open come from the first style record,
  // the one the repair names: the drawing stays as it is (an R12 file's dimensions name none).
  if (dimStyleId != styleBefore && info->errorsFoundCount() == foundBefore + 1) clearState(kQvOpenGraphicsModified);
}

void QvDbDimensionImpl::auditOwnFields(QvDbObject* object, QvAuditInfo* info) {
  QvDbHostAppServices* services = database() != nullptr ? database()->appServices() : nullptr;
  // A null block id is no finding; prepareForSave builds a block for such a dimension before it is
  // written.
  if (!blockId.isNull() && !opensAsBlockRecord(blockId)) {
    info->countErrorsFound(1);
    info->printObjectError(object, qvAuditMessage(services, eQvDimensionIdText, qvAuditIdText(blockId)),
                           qvAuditMessage(services, eQvInvalidText), qvAuditMessage(services, eQvSetToNullText));
    if (info->shouldFixErrors()) {
      blockId = QvDbObjectId();
      info->countErrorsFixed(1);
    }
  }
  // The test is negated so that NaN is caught too: every comparison with NaN is false, so abs(NaN)
  // <= 1e10 fails and the rotation is reported. Exactly 1e10 still passes.
  if (!(std::abs(textRotation) <= kLargestTextRotation)) {
    info->countErrorsFound(1);
    info->printObjectError(object, qvAuditMessage(services, eQvDimensionTextRotationText, textRotation),
                           qvAuditMessage(services, eQvInvalidText), QvString(u"0"));
    if (info->shouldFixErrors()) {
      textRotation = 0.0;
      info->countErrorsFixed(1);
    }
  }
}

void QvDbDimensionImpl::prepareForSave(QvDbObject* object, int fileKind, int version) {
  // The order matters: the block must exist before the explode for R12, which takes its pieces
  // from that block, and the version's own changes come last, on a dimension that stays in the
  // file. When the explode has replaced the dimension there is nothing left to prepare, hence the
  // early return.
  QvDimStyleRef<QvDbEntityImpl>::prepareForSave(object, fileKind, version);
  auto& dimension = *static_cast<QvDbDimension*>(object);
  // A dimension read without its block (a file that leaves the drawing of dimensions to the
  // reader) or whose block was erased gets one now: the file's reader draws the block only.
  if (database() != nullptr && !opensAsBlockRecord(blockId)) dimension.recomputeBlock(true);
  // The kinds numbered past the ordinate one (arc length, large radial) have no R12 record:
  // an R12 file holds the pieces of their block in their place.
  if (dimensionTypeCode() > kLastR12DimensionType && qvExplodedForR12Save(object, version)) return;
  qvPrepareDimensionForVersion(dimension, version);
  // The changes made for the file would otherwise leave the dimension marked as modified, and its
  // next close would rebuild the block for nothing.
  clearState(kQvOpenGraphicsModified);
}

void QvDbDimensionImpl::convertForVersion(QvDbObject* object, int context, int version) {
  QvDimStyleRef<QvDbEntityImpl>::convertForVersion(object, context, version);
  // During a save prepareForSave has just put the data into the older form; restoring it here
  // would undo that before the record is written.
  if (isBeingSaved()) return;
  qvRestoreDimensionFromVersion(*static_cast<QvDbDimension*>(object), version);
  clearState(kQvOpenGraphicsModified);
}

// ---- the dimension

QvGePoint3d QvDbDimension::textLocation() const {
  requireReadAccess();
  return dimensionImpl()->toWorld(dimensionImpl()->textPosition);
}

void QvDbDimension::assignTextLocation(const QvGePoint3d& point) {
  requireWriteAccess();
  // Only the position changes: userTextPosition keeps its value, so keepTextLocation is a separate
  // call. The z in the plane becomes the elevation, which blockInsertion3d uses as well, so moving
  // the text off its plane also lifts the block.
  dimensionImpl()->textPosition = dimensionImpl()->toPlane(point);
}

bool QvDbDimension::usesDefaultTextLocation() const {
  requireReadAccess();
  return !dimensionImpl()->userTextPosition;
}
void QvDbDimension::keepTextLocation() {
  requireWriteAccess();
  dimensionImpl()->userTextPosition = true;
}
void QvDbDimension::restoreDefaultTextLocation() {
  requireWriteAccess();
  dimensionImpl()->userTextPosition = false;
}

double QvDbDimension::elevationValue() const {
  requireReadAccess();
  return dimensionImpl()->textPosition.z;
}

QvGeVector3d QvDbDimension::normalVector() const {
  requireReadAccess();
  return dimensionImpl()->normal;
}
void QvDbDimension::assignNormal(const QvGeVector3d& normal) {
  requireWriteAccess();
  // A zero vector has no direction and defines no plane, so it is refused before anything is
  // stored. Other lengths are reduced to 1: (0, 0, 5) is kept as (0, 0, 1). The text position and
  // block insertion keep their plane coordinates, so their world positions change with the normal.
  if (normal.isZeroWithin()) qvRaise(eQvInvalidInput);
  dimensionImpl()->normal = normal.unitCopy();
}

QvString QvDbDimension::userText() const {
  requireReadAccess();
  return dimensionImpl()->userText;
}
void QvDbDimension::assignUserText(const QvString& text) {
  requireWriteAccess();
  dimensionImpl()->userText = text;
}

int QvDbDimension::attachmentPoint() const {
  requireReadAccess();
  return dimensionImpl()->attachmentPoint;
}

bool QvDbDimension::flipArrow1() const {
  requireReadAccess();
  return dimensionImpl()->flipArrow1;
}
bool QvDbDimension::flipArrow2() const {
  requireReadAccess();
  return dimensionImpl()->flipArrow2;
}
void QvDbDimension::assignFlipArrow1(bool flip) {
  requireWriteAccess();
  dimensionImpl()->flipArrow1 = flip;
}
void QvDbDimension::assignFlipArrow2(bool flip) {
  requireWriteAccess();
  dimensionImpl()->flipArrow2 = flip;
}

double QvDbDimension::measurement() const {
  requireReadAccess();
  return dimensionImpl()->measurement;
}
void QvDbDimension::assignMeasurement(double value) {
  requireWriteAccess();
  dimensionImpl()->measurement = value;
}

double QvDbDimension::horizontalDirection() const {
  requireReadAccess();
  return dimensionImpl()->horizontalDirection;
}
double QvDbDimension::textRotation() const {
  requireReadAccess();
  return dimensionImpl()->textRotation;
}
void QvDbDimension::assignTextRotation(double angle) {
  requireWriteAccess();
  dimensionImpl()->textRotation = angle;
}

QvDbObjectId QvDbDimension::styleId() const {
  requireReadAccess();
  return dimensionImpl()->dimStyleId;
}
void QvDbDimension::assignStyleId(QvDbObjectId id) {
  requireWriteAccess();
  QvDbDimensionImpl& impl = *dimensionImpl();
  // A dimension that has been closed once watches its style: the watch moves with the style.
  if (id != impl.dimStyleId && !isFlag5() && !objectId().isNull()) {
    // This must run while impl.dimStyleId still names the old style. An old style that is null or
    // no longer opens has no reactor to remove and is passed over. A new dimension skips the whole
    // step, as its first close calls watchStyle.
    if (const QvDbObjectPtr old = openStyleForWrite(impl.dimStyleId)) old->removePersistentReactor(objectId());
    watchStyle(id);
  }
  impl.dimStyleId = id;
}

void QvDbDimension::watchStyle(QvDbObjectId style) const {
  const QvDbObjectPtr opened = openStyleForWrite(style);
  // The check keeps the dimension in the list once, however often it is watched.
  if (opened && !opened->hasPersistentReactor(objectId())) opened->addPersistentReactor(objectId());
}

void QvDbDimension::modifyNotice(const QvDbObject* object) {
  QvDbDatabase* owner = database();
  // The dimension may hear from objects other than its style; only the style it names now counts.
  if (object == nullptr || owner == nullptr || object->objectId() != dimensionImpl()->dimStyleId) return;
  if (owner->isReadingFile() || qvIsDatabaseConverting(owner) || object->isUndoing() || isUndoing()) return;
  const auto style = QvSmartPtr<QvDbDimStyleTableRecord>::cast(const_cast<QvDbObject*>(object));
  // The notice alone is not enough: the style record must also carry its modified flag, or the
  // dimension is not opened and its block stays.
  if (!style || !style->dimStyleImpl()->modified) return;
  // Opened for change, the dimension's close rebuilds its block from the style's new values.
  requireNotifyAccess();
  requireWriteAccess();
}

QvDbObjectId QvDbDimension::blockId() const {
  requireReadAccess();
  return dimensionImpl()->blockId;
}
bool QvDbDimension::isOnConstraintLayer() const {
  static const QvString kConstraintLayer(u"*ADSK_CONSTRAINTS");
  return layerName() == kConstraintLayer;
}

bool QvDbDimension::isOwnBlock() const {
  requireReadAccess();
  return dimensionImpl()->ownBlock;
}
void QvDbDimension::assignBlockId(QvDbObjectId id, bool ownOnly) {
  requireWriteAccess();
  dimensionImpl()->blockId = id;
  dimensionImpl()->ownBlock = ownOnly;
  // A null id leaves the pending block in place, so the block id can be cleared without losing the
  // block that waits for a database.
  if (!id.isNull()) dimensionImpl()->pendingBlock = QvDbObjectPtr();
}

void QvDbDimension::holdPendingBlock(const QvDbObjectPtr& block) {
  requireWriteAccess();
  dimensionImpl()->pendingBlock = block;
  if (objectId().isNull()) dimensionImpl()->blockId = QvDbObjectId();
}
QvDbObjectPtr QvDbDimension::pendingBlock() const {
  requireReadAccess();
  return dimensionImpl()->pendingBlock;
}

void QvDbDimension::adoptPendingBlock() {
  QvDbDimensionImpl& impl = *dimensionImpl();
  QvDbDatabase* owner = database();
  const auto block = QvSmartPtr<QvDbBlockTableRecord>::cast(impl.pendingBlock.get());
  // The dimension must be new, writable, in a database and otherwise unchanged. A modified one is
  // left out because onClose rebuilds its block right afterwards. The local block keeps its own
  // reference, so it outlives the release of pendingBlock in assignBlockId.
  if (owner == nullptr || objectId().isNull() || !block || !isFlag5() || isModifiedFlag3() || !isWriteEnabled())
    return;
  warnOnFailure([&] {
    // A block that went into a database meanwhile is not added twice.
    const QvDbObjectId id = block->objectId().isNull() ? qvAddDimensionBlock(*owner, *block) : block->objectId();
    // Reached only when the block is in the table. If adding it throws, pendingBlock is still held
    // and the block id is as before.
    assignBlockId(id);
  });
}

QvDbObjectId qvAddDimensionBlock(QvDbDatabase& database, QvDbBlockTableRecord& block) {
  block.setRecordName(u"*D");
  const QvDbObjectPtr table = database.blockTableId().safeOpenObject(kQvDbForWrite);
  const auto blocks = QvSmartPtr<QvDbSymbolTable>::cast(table.get());
  // Raised before the block is added, though the block has its new name by then.
  if (!blocks) qvRaise(eQvNotThatKindOfClass);
  return blocks->addRecord(&block);
}

QvGePoint3d QvDbDimension::blockInsertionPoint() const {
  requireReadAccess();
  return dimensionImpl()->toWorld(dimensionImpl()->blockInsertion3d());
}
void QvDbDimension::assignBlockInsertionPoint(const QvGePoint3d& point) {
  requireWriteAccess();
  const QvGePoint3d plane = dimensionImpl()->toPlane(point);
  // The z of the point is dropped, as the insertion is drawn at the elevation. With normal (0, 0,
  // 1) and elevation 2, assigning (4, 5, 9) reads back as (4, 5, 2).
  dimensionImpl()->blockInsertion = {plane.x, plane.y};
}

void QvDbDimension::resetBlockPlacement() {
  requireWriteAccess();
  QvDbDimensionImpl& impl = *dimensionImpl();
  // These are the values a new record starts with. The insertion's z is not among them: it comes
  // from the text position and stays.
  impl.blockInsertion = QvGePoint2d();
  impl.blockScale = QvGeScale3d();
  impl.blockRotation = 0.0;
}

void QvDbDimension::recomputeBlock(bool) {
  requireWriteAccess();
  const QvSmartPtr<QvDbDimensionRecomputePE> recompute = qvDimensionRecomputePE(this);
  // Noted before the rebuild, which may give the dimension another block; scale data copied
  // earlier can still name this one.
  const QvDbObjectId ownBlockBefore = blockId();
  warnOnFailure([&] {
    // A program that links no recompute module has no extension for any dimension class.
    if (!recompute) qvRaise(eQvNotThatKindOfClass);
    recompute->rebuildDimBlock(this, nullptr);
  });
  const QvSmartPtr<QvDbDimensionScaleDataPE> scales = recompute ? qvDimensionScaleDataPE(this) : nullptr;
  if (!scales) return;
  // The default scale shows what the dimension itself shows. Every other scale gets its block
  // rebuilt at its size; one still naming a block the dimension or another scale uses (the
  // data of a new scale start with the dimension's) gets a new block of its own.
  std::vector<QvDbObjectId> claimed{ownBlockBefore, blockId()};
  // As an example, the dimension had block A and now has B. A scale naming A finds it in claimed,
  // is cleared and gets C, and C is claimed in turn. A later scale naming D finds no match and is
  // rebuilt in D.
  for (const QvDbObjectPtr& data : qvDimensionScaleData(*this)) {
    // Each scale runs in its own step, so a failure in one is reported and the next is still
    // rebuilt. The return inside leaves only that scale.
    warnOnFailure([&] {
      QvDimScaleData scale;
      if (!scales->read(data.get(), scale) || scale.defaultEntry) return;
      if (std::find(claimed.begin(), claimed.end(), scale.blockId) != claimed.end()) {
        scale.blockId = QvDbObjectId();
        // Written back before the rebuild, which is handed data and not this local copy, so it
        // would otherwise still find the shared id.
        scales->write(data.get(), scale);
      }
      recompute->rebuildDimBlock(this, data.get());
      // Read again because the rebuild may have stored a new block id in the data.
      if (scales->read(data.get(), scale)) claimed.push_back(scale.blockId);
    });
  }
}

void QvDbDimension::warnOnFailure(const std::function<void()>& step) const {
  try {
    step();
  } catch (const QvError& error) {
    QvDbDatabase* owner = database();
    if (owner != nullptr && owner->appServices() != nullptr) owner->appServices()->warnError(error);
  }
}

void QvDbDimension::onClose() {
  QvDbDatabase* owner = database();
  const bool closedByCaller = owner != nullptr && !isUndoing() && !isErasedState() && !owner->isReadingFile() &&
                              !owner->isBeingSaved() && owner->impl()->nestingCount() == 0;
  // The scale comes first, so that a rebuild further down already sees the new value. A DIMSCALE
  // of 1e-12 becomes 1.0, while 1e-9 is above the limit and stays. The cheap state tests stand
  // before valueDIMSCALE, which has to look through the override list and perhaps open the style.
  if (closedByCaller) {
    // A scale of 0 would draw nothing: a new or changed dimension takes 1 instead.
    if ((isFlag5() || isUndoRecorded()) && isWriteEnabled() && std::abs(valueDIMSCALE()) <= kZeroScale)
      assignDIMSCALE(1.0);
    adoptPendingBlock();
    // Runs after the adoption step, which leaves a modified dimension alone, so a block built
    // outside the database is not added just to be rebuilt.
    if (isModifiedFlag3()) recomputeBlock();
    if (isFlag5() && isWriteEnabled()) watchStyle(dimensionImpl()->dimStyleId);
  }
  // The entity's own step runs in every case, also for closes during a read, a save or an undo,
  // and comes last so that the steps above still see the state of this opening.
  QvDbEntity::onClose();
}

QvGePoint3d QvDbDimension::ownPoint(int index) const {
  requireReadAccess();
  const QvDbDimensionImpl& impl = *dimensionImpl();
  // index is not checked and must be 0 to 3. All points but the one held in the plane are returned
  // as stored.
  return impl.holdsOwnPointInPlane(index) ? impl.toWorld(impl.ownPoints[index]) : impl.ownPoints[index];
}
void QvDbDimension::assignOwnPoint(int index, const QvGePoint3d& point) {
  requireWriteAccess();
  QvDbDimensionImpl& impl = *dimensionImpl();
  impl.ownPoints[index] = impl.holdsOwnPointInPlane(index) ? impl.toPlane(point) : point;
}
double QvDbDimension::ownValue() const {
  requireReadAccess();
  return dimensionImpl()->ownValue;
}
void QvDbDimension::assignOwnValue(double value) {
  requireWriteAccess();
  dimensionImpl()->ownValue = value;
}
QvGePoint3d QvDbDimension::definitionPoint() const {
  requireReadAccess();
  return dimensionImpl()->definitionPoint;
}
void QvDbDimension::assignDefinitionPoint(const QvGePoint3d& point) {
  requireWriteAccess();
  // Stored as given, in world coordinates, so unlike the text position it does not move when the
  // normal changes.
  dimensionImpl()->definitionPoint = point;
}

// The row of DIMSCALE, for one, gives valueDIMSCALE and assignDIMSCALE, the two onClose uses. An
// assigned value goes into the dimension's own list and from then on hides the style's value for
// that variable, also after the style changes.
#define QV_DIM_VAR(NAME, KIND, ...)                                        \
  QV_HEADER_TYPE(KIND) QvDbDimension::value##NAME() const {                \
    requireReadAccess();                                                   \
    return qvEffective##NAME(dimensionImpl()->dimStyleId, *this);          \
  }                                                                        \
  void QvDbDimension::assign##NAME(const QV_HEADER_TYPE(KIND) & value) {   \
    requireWriteAccess();                                                  \
    qvOverride##NAME(*this, value);                                        \
  }
#include "kit/db/core/header/dim_vars.def"

QvDbObjectId qvDimStyleIdByName(const QvString& name, QvDbDatabase* database) {
  // Here a missing database just means no such style; qvDimStyleIdOfGroup treats it as an error.
  if (database == nullptr) return QvDbObjectId();
  return qvTableRecordIdByName(database->dimStyleTableId(), name);
}

QvDbObjectId qvDimStyleIdOfGroup(QvDbDxfFiler* filer, QvDbDatabase* database) {
  // Checked before the filer is asked for the name, so the group's value is still unread when this
  // throws.
  if (database == nullptr) qvRaise(eQvNoDatabase);
  return qvDimStyleIdByName(filer->readNameValue(), database);
}
