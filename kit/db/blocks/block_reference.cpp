/*
 * Keeps a block reference's placement, its attributes and its entry in the block record's list of
 * references in step while it is edited, loaded, audited, closed or replaced. The placement is
 * stored as position, scale, rotation and normal; blockTransform multiplies them into one matrix
 * and qvDecomposeBlockTransform splits a matrix again, which is how applyTransform and
 * transformedCopy move a reference. The flag listedInBlock tells whether the reference's id stands
 * in the block's list, so code that changes one must see to the other. A reference without an
 * object id cannot be listed, so convertForVersion and onClose try the listing again.
 */
#include "kit/db/blocks/block_reference.h"

#include <cmath>

#include "kit/db/blocks/block_messages.h"
#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/filer.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/object/class_lookup.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/rows/field_accessors.h"
#include "kit/db/entities/entity_messages.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/raise.h"

QV_RX_DEFINE_MEMBERS(QvDbBlockReference, QvDbEntity, QvDbBlockReference::constructInstance)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbBlockReference, QvDbBlockReferenceImpl)

namespace {

constexpr double kUniformTolerance = 1e-10;

// Null for an object outside a database. validateScaleFactors still corrects the factors then, but
// has nowhere to send its warning.
QvDbHostAppServices* servicesOf(const QvDbObjectImpl& impl) {
  return impl.database() != nullptr ? impl.database()->appServices() : nullptr;
}

// The sign is ignored, so a mirroring factor such as -2 passes. Both bounds are exclusive, and
// zero, infinity and NaN fail.
bool inRange(double factor) {
  const double magnitude = std::abs(factor);
  return magnitude > QvDbBlockReferenceImpl::kSmallestScale && magnitude < QvDbBlockReferenceImpl::kLargestScale;
}

// Signed values are compared, so {-1, 1, 1} is not uniform although its magnitudes agree. The
// tolerance is absolute, not relative to the size of the factors.
bool uniform(const std::array<double, 3>& scale) {
  return std::abs(scale[0] - scale[1]) <= kUniformTolerance && std::abs(scale[1] - scale[2]) <= kUniformTolerance;
}

// Whether the block of id asks its references to scale uniformly.
bool blockRequiresUniformScale(QvDbObjectId id) {
  // A null id, one that does not open or one of another class counts as no demand for uniform
  // scaling.
  QvDbObjectPtr opened;
  if (id.isNull() || id.openObjectWithResult(opened, kQvDbForRead) != 0) return false;
  auto* block = dynamic_cast<QvDbBlockTableRecord*>(opened.get());
  return block != nullptr && block->blockImpl()->blockScaling != 0;
}

// In the product b acts on a point first, then a.
QvGeTransform3d product(const QvGeTransform3d& a, const QvGeTransform3d& b) {
  QvGeTransform3d result;
  result.setToProductOf(a, b);
  return result;
}

}  // namespace

// ---- the attribute list

QvDbObjectImpl* QvBlockAttributes::ownerImpl() const { return &owner_; }

// The attribute class is looked up by its registered name at each call; while it is not
// registered, no class is accepted.
bool QvBlockAttributes::isAllowedEntityClass(const QvRxClass* cls) const {
  const QvRxClass* attribute = qvRegisteredClassNamed({u"AcDbAttribute"});
  return cls != nullptr && attribute != nullptr && cls->isDescendantOf(attribute);
}

// ---- decomposing a block transform

QvBlockTransformParts qvDecomposeBlockTransform(const QvGeTransform3d& matrix) {
  // The split assumes perpendicular axes, which setBlockTransform checks before it calls this.
  QvBlockTransformParts parts;
  parts.position = QvGePoint3d(matrix(0, 3), matrix(1, 3), matrix(2, 3));
  // Lengths carry no sign, so a mirroring is not visible here; it is recovered from the
  // determinant below.
  parts.scale = {matrix.axisX().length(), matrix.axisY().length(), matrix.axisZ().length()};
  // The normal follows the matrix's Z axis, so a flip along Z ends up in the normal and the Z
  // factor stays positive. A Z axis of no length falls back to world Z instead of dividing by
  // zero.
  parts.normal = parts.scale[2] > 0.0 ? matrix.axisZ() / parts.scale[2] : QvGeVector3d(0.0, 0.0, 1.0);
  // Taking the tilt of the normal out leaves rotation times scaling, whose first column is
  // (sx·cos, sx·sin).
  const QvGeTransform3d inPlane = product(QvGeTransform3d::worldToPlane(parts.normal), matrix);
  // Any mirroring is put on the X factor. A matrix scaling by (1, -1, 1) gives lengths (1, 1, 1)
  // and determinant -1, so the factors become (-1, 1, 1) and the rotation a half turn, which
  // together make the same matrix.
  if (inPlane.determinant3() <= 0.0) parts.scale[0] = -parts.scale[0];
  // Dividing by the signed factor leaves the cosine and sine of the rotation, so the sign must be
  // settled first. A zero X factor gives rotation 0.
  const double m00 = parts.scale[0] != 0.0 ? inPlane(0, 0) / parts.scale[0] : 1.0;
  const double m10 = parts.scale[0] != 0.0 ? inPlane(1, 0) / parts.scale[0] : 0.0;
  parts.rotation = std::atan2(m10, m00);
  return parts;
}

// ---- the record

bool QvDbBlockReferenceImpl::hasAttributes() { return !attributes.firstEntityId().isNull(); }

// Each factor is multiplied on the right, so a point is scaled first, then rotated, tilted into
// the plane and moved last. With scale 2, a quarter turn, normal Z and position (10, 0, 0), the
// block's point (1, 0, 0) lands at (10, 2, 0).
QvGeTransform3d QvDbBlockReferenceImpl::blockTransform() const {
  QvGeTransform3d matrix = QvGeTransform3d::translation(position.asVector());
  matrix.postMultiplyBy(QvGeTransform3d::planeToWorld(normal));
  matrix.postMultiplyBy(QvGeTransform3d::rotation(rotation, QvGeVector3d(0.0, 0.0, 1.0)));
  matrix.postMultiplyBy(QvGeTransform3d::scaling(scale[0], scale[1], scale[2]));
  return matrix;
}

QvGePoint3d QvDbBlockReferenceImpl::planePosition() const {
  if (normal.equalsWithin(QvGeVector3d(0.0, 0.0, 1.0))) return position;
  QvGePoint3d point = position;
  point.applyTransform(QvGeTransform3d::worldToPlane(normal));
  return point;
}

// The normal must already hold its final value, because it chooses the plane the point is read in.
// The point may be the position member itself, as the filing passes it.
void QvDbBlockReferenceImpl::storePlanePosition(const QvGePoint3d& point) {
  position = point;
  if (!normal.equalsWithin(QvGeVector3d(0.0, 0.0, 1.0))) position.applyTransform(QvGeTransform3d::planeToWorld(normal));
}

bool QvDbBlockReferenceImpl::validateScaleFactors(QvDbObject* object, QvAuditInfo* info) {
  if (inRange(scale[0]) && inRange(scale[1]) && inRange(scale[2])) return true;
  QvDbHostAppServices* services = servicesOf(*this);
  // The text is built before the factors are replaced, so the message shows the values that
  // failed.
  const QvString value = qvAuditMessage(services, eQvScaleHasZeroText, scale[0], scale[1], scale[2]);
  // Only the failing factors change: {0, 2, 2} becomes {1, 2, 2}.
  for (double& factor : scale)
    if (!inRange(factor)) factor = 1.0;
  if (info != nullptr) {
    info->printObjectError(object, value, qvAuditMessage(services, eQvScaleNoZeroText), QvString(u"1.0"));
    info->countErrorsFound(1);
    info->countErrorsFixed(1);
  } else if (services != nullptr) {
    QvString warning = qvAuditObjectText(object);
    services->warnText(warning.appendWide(u":\n").append(value));
  }
  return false;
}

void QvDbBlockReferenceImpl::setBlockRecordId(QvDbObject* object, QvDbObjectId id) {
  if (id == blockRecordId) return;
  QvDbBlockTableRecordPtr block;
  // The new block is opened and its class checked before anything changes, so a raise leaves the
  // old id and the old listing whole. An id that does not open is still stored, but unlisted.
  if (!id.isNull()) {
    QvDbObjectPtr opened;
    if (id.openObjectWithResult(opened, kQvDbForWrite, true) == 0) {
      block = QvDbBlockTableRecordPtr::cast(opened.get());
      if (!block) qvRaise(eQvNotThatKindOfClass);
    }
  }
  const QvDbObjectId self = object->objectId();
  // The old id is needed to find the list to leave, so this comes before blockRecordId is
  // overwritten.
  if (listedInBlock && !self.isNull()) qvRemoveBlockReference(blockRecordId, self);
  blockRecordId = id;
  listedInBlock = block && !self.isNull() && qvAddBlockReference(block.get(), self);
}

void QvDbBlockReferenceImpl::listInBlock(QvDbObject* object) {
  const QvDbObjectId self = object->objectId();
  if (listedInBlock || self.isNull() || blockRecordId.isNull()) return;
  QvDbObjectPtr opened;
  if (blockRecordId.openObjectWithResult(opened, kQvDbForWrite, true) != 0) return;
  listedInBlock = qvAddBlockReference(dynamic_cast<QvDbBlockTableRecord*>(opened.get()), self);
}

void QvDbBlockReferenceImpl::prepareForSave(QvDbObject* object, int fileKind, int version) {
  QvDbEntityImpl::prepareForSave(object, fileKind, version);
  if (object->isResidentId()) attributes.forwardPrepareForSave(fileKind, version);
}

QvStandInReader& qvStandInReader() {
  // Null until another module assigns a reader through the returned reference; convertForVersion
  // tests for that.
  static QvStandInReader reader = nullptr;
  return reader;
}

void QvDbBlockReferenceImpl::convertForVersion(QvDbObject* object, int context, int version) {
  QvDbEntityImpl::convertForVersion(object, context, version);
  const bool standIn = version <= kQvDwgVersionR13c3 && !isBeingSaved() && qvStandInReader() != nullptr &&
                       !object->objectId().isNull();
  // A reference that gave way returns here, before it could gain a sequence end or be listed in
  // its block.
  if (standIn && qvStandInReader()(static_cast<QvDbBlockReference&>(*object))) return;
  if (hasAttributes()) attributes.ensureSequenceEnd(static_cast<QvDbEntity&>(*object));
  // DWG files older than kQvDwgVersionCompact leave listedInBlock false after the read, so the id
  // is added to the block's list here.
  listInBlock(object);
}

// ---- audit

void QvDbBlockReferenceImpl::audit(QvDbObject* object, QvAuditInfo* info) {
  QvDbEntityImpl::audit(object, info);
  auto& reference = static_cast<QvDbEntity&>(*object);
  // A sequence end left without attributes is audited too.
  if (hasAttributes() || !attributes.sequenceEndId.isNull()) attributes.auditSequence(reference, info);
  validateScaleFactors(object, info);
  QvDbObjectPtr opened;
  if (!blockRecordId.isNull() && blockRecordId.openObjectWithResult(opened, kQvDbForRead) == 0 &&
      qvLikelyPairCast<QvDbBlockTableRecord, QvDbBlockTableRecordImpl>(opened.get()) != nullptr)
    return;
  QvDbHostAppServices* services = servicesOf(*this);
  // The second open accepts erased records, only so that the message can name an erased block
  // rather than print its id.
  QvDbObjectPtr erased;
  const bool isErased = !blockRecordId.isNull() && blockRecordId.openObjectWithResult(erased, kQvDbForRead, true) == 0 &&
                        dynamic_cast<QvDbBlockTableRecord*>(erased.get()) != nullptr;
  const QvString value =
      isErased ? qvAuditMessage(services, eQvBlockRecordErasedText,
                                static_cast<QvDbBlockTableRecord*>(erased.get())->recordName())
               : qvAuditMessage(services, eQvBlockTableRecordIdText, qvAuditIdText(blockRecordId));
  info->printObjectError(object, value, qvAuditMessage(services, eQvInvalidText),
                         qvAuditMessage(services, eQvRemovedText));
  info->countErrorsFound(1);
  if (!info->shouldFixErrors()) return;
  object->upgradeToWrite();
  // The id leaves the block's list and the flag is cleared before the erase, so the list does not
  // keep the id of a reference the audit removed.
  if (listedInBlock) qvRemoveBlockReference(blockRecordId, object->objectId());
  listedInBlock = false;
  object->erase();
  info->countErrorsFixed(1);
}

// ---- the class: accessors

QV_ROW_GETTER(QvDbBlockReference, QvDbBlockReferenceImpl, referenceImpl, blockRecordId, blockTableRecord)
void QvDbBlockReference::setBlockTableRecord(QvDbObjectId id) {
  requireWriteAccess();
  referenceImpl()->setBlockRecordId(this, id);
}
QV_ROW_GETTER(QvDbBlockReference, QvDbBlockReferenceImpl, referenceImpl, position, position)
QV_ROW_SETTER(QvDbBlockReference, QvDbBlockReferenceImpl, referenceImpl, qvBlockReferenceFields(), position, setPosition)
std::array<double, 3> QvDbBlockReference::scaleFactors() const {
  requireReadAccess();
  return referenceImpl()->scale;
}
QvResultCode QvDbBlockReference::setScaleFactors(const std::array<double, 3>& factors) {
  requireWriteAccess();
  // Range comes first, so {0, 0, 0} is invalid input although it is uniform. The block is opened
  // only for unequal factors.
  if (!inRange(factors[0]) || !inRange(factors[1]) || !inRange(factors[2])) return eQvInvalidInput;
  if (!uniform(factors) && blockRequiresUniformScale(referenceImpl()->blockRecordId)) return eQvCannotScaleNonUniformly;
  referenceImpl()->scale = factors;
  return eQvOk;
}
QV_ROW_GETTER(QvDbBlockReference, QvDbBlockReferenceImpl, referenceImpl, rotation, rotation)
QV_ROW_SETTER(QvDbBlockReference, QvDbBlockReferenceImpl, referenceImpl, qvBlockReferenceFields(), rotation, setRotation)
QV_ROW_GETTER(QvDbBlockReference, QvDbBlockReferenceImpl, referenceImpl, normal, normal)
QV_ROW_SETTER(QvDbBlockReference, QvDbBlockReferenceImpl, referenceImpl, qvBlockReferenceFields(), normal, setNormal)
QvGeTransform3d QvDbBlockReference::blockTransform() const {
  requireReadAccess();
  return referenceImpl()->blockTransform();
}

QvResultCode QvDbBlockReference::setBlockTransform(const QvGeTransform3d& matrix) {
  requireWriteAccess();
  if (!matrix.isScaledOrthogonal()) return eQvCannotTransformNonOrtho;
  if (!matrix.isUniformScaledOrthogonal() && blockRequiresUniformScale(referenceImpl()->blockRecordId))
    return eQvCannotScaleNonUniformly;
  // Both refusals lie above, so a refused matrix leaves all four placement values as they were.
  const QvBlockTransformParts parts = qvDecomposeBlockTransform(matrix);
  QvDbBlockReferenceImpl& impl = *referenceImpl();
  impl.position = parts.position;
  impl.scale = parts.scale;
  impl.rotation = parts.rotation;
  impl.normal = parts.normal;
  return eQvOk;
}

QvDbObjectId QvDbBlockReference::appendAttribute(QvDbEntity* attribute) {
  requireWriteAccess();
  if (attribute != nullptr && !referenceImpl()->attributes.isAllowedEntityClass(attribute->runtimeClass()))
    qvRaise(eQvNotThatKindOfClass);
  return referenceImpl()->attributes.append(attribute);
}

QvDbObjectIteratorPtr QvDbBlockReference::attributeIterator() const {
  requireReadAccess();
  return referenceImpl()->attributes.newIterator();
}

QvDbObjectId QvDbBlockReference::sequenceEndId() const {
  requireReadAccess();
  return referenceImpl()->attributes.sequenceEndId;
}

// ---- closing and hand-over

void QvDbBlockReference::onClose() {
  QvDbEntity::onClose();
  QvDbDatabase* database = this->database();
  // Only a reference open for write with its undo recorded, and inside a database, is completed
  // here.
  if (!isWriteEnabled() || !isUndoRecorded() || database == nullptr) return;
  QvDbBlockReferenceImpl& impl = *referenceImpl();
  // During a file read the sequence end is not made here; convertForVersion has that step.
  if (!database->isReadingFile() && impl.hasAttributes()) impl.attributes.ensureSequenceEnd(*this);
  // Catches a reference whose block was set before it had an object id, when setBlockRecordId
  // could not list it.
  impl.listInBlock(this);
}

void QvDbBlockReference::onHandOver(QvDbObject* newObject) {
  QvDbEntity::onHandOver(newObject);
  QvDbBlockReferenceImpl& impl = *referenceImpl();
  // The block's list holds ids, and the id passes to the new object. Another block reference
  // therefore takes over the flag with the list untouched, while an object of any other class
  // makes the entry wrong and it is removed.
  const bool wasListed = impl.listedInBlock;
  impl.listedInBlock = false;
  if (auto* replacement = dynamic_cast<QvDbBlockReference*>(newObject)) {
    replacement->referenceImpl()->listedInBlock = wasListed;
  } else if (wasListed) {
    qvRemoveBlockReference(impl.blockRecordId, objectId());
  }
}

// ---- transform

void QvDbBlockReference::transformAttributes(const QvGeTransform3d& matrix) {
  referenceImpl()->attributes.QvEntityContainer::forEachEntity([&](QvDbEntity& attribute) {
    if (!attribute.isErasedState()) attribute.transformWithOverrules(matrix);
  });
}

QvResultCode QvDbBlockReference::applyTransform(const QvGeTransform3d& matrix) {
  requireWriteAccess();
  if (!matrix.isUniformScaledOrthogonal()) return eQvCannotScaleNonUniformly;
  // The matrix stands on the left, so it acts in world coordinates after the placement. Moving a
  // reference at (10, 0, 0) with scale 2 by (5, 0, 0) gives (15, 0, 0); the other order would
  // scale the move and give (20, 0, 0). Attributes and extended data follow only once this has
  // succeeded.
  if (const QvResultCode code = setBlockTransform(product(matrix, referenceImpl()->blockTransform())); code != eQvOk)
    return code;
  transformAttributes(matrix);
  transformXData(matrix);
  return eQvOk;
}

QvResultCode QvDbBlockReference::transformedCopy(const QvGeTransform3d& matrix, QvSmartPtr<QvDbEntity>& copy) const {
  requireReadAccess();
  // Created through the runtime class, so a derived reference yields a copy of its own class.
  QvSmartPtr<QvDbBlockReference> made(QvRxObjectPtr::adopt(runtimeClass()->createInstance()));
  made->assignFrom(this);
  // Set directly, without listing the copy in the block. It must precede setBlockTransform, which
  // asks this block whether it requires uniform scaling.
  made->referenceImpl()->blockRecordId = referenceImpl()->blockRecordId;
  if (const QvResultCode code = made->setBlockTransform(product(matrix, made->referenceImpl()->blockTransform()));
      code != eQvOk)
    return code;
  made->transformAttributes(matrix);  // the copies of the attributes assignFrom made
  made->transformXData(matrix);
  // The caller's pointer is assigned only on success; a refused matrix leaves it untouched.
  copy = QvSmartPtr<QvDbEntity>(made.get());
  return eQvOk;
}
