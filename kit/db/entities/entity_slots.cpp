// The entity's geometric entry points that need no class of their own: the transformed copy,
// explodes into a block, highlighting, the graphics bytes and their proxy recording, and the
// fixed answers of the interface's remaining slots.
#include "kit/db/entities/entity.h"
#include "kit/db/entities/entity_container.h"
#include "kit/db/entities/gs_path.h"
#include "kit/db/entities/proxy_graphics_saver.h"

#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/ge/plane.h"
#include "kit/gs/gs_cache.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

namespace {

// Null until a function is stored through the reference qvBlockEntityAppender() returns. Until
// then appendPieces raises eQvNotInitializedYet, even for an empty list of pieces.
QvDbBlockEntityAppender blockEntityAppender = nullptr;

// Appends each piece to block (their ids to ids when given), or answers code with nothing
// appended.
QvResultCode appendPieces(QvResultCode code, const QvArray<QvRxObjectPtr>& pieces, QvDbBlockTableRecord* block,
                          QvArray<QvDbObjectId>* ids) {
  // The explode's own failure comes first: a caller that passes a null block gets this code back
  // instead of an exception when the entity did not explode.
  if (code != eQvOk) return code;
  if (block == nullptr) qvRaise(eQvNullObjectPointer);
  if (blockEntityAppender == nullptr) qvRaise(eQvNotInitializedYet);
  for (const QvRxObjectPtr& piece : pieces) {
    auto* entity = dynamic_cast<QvDbEntity*>(piece.get());
    if (entity == nullptr) qvRaise(eQvNotThatKindOfClass);
    // Pieces go in one at a time in the explode's order, and ids grows in that same order after
    // whatever it already held.
    const QvDbObjectId id = blockEntityAppender(*block, entity);
    if (ids != nullptr) ids->append(id);
  }
  return eQvOk;
}

// The clone of an entity is an entity and keeps the source's graphics-modified flag.
void takeCloneFlags(const QvDbObject& source, QvDbObjectPtr& clone) {
  // The base cloning may leave no clone, and then there is nothing to flag.
  if (clone.isNull()) return;
  auto* entity = dynamic_cast<QvDbEntity*>(clone.get());
  if (entity == nullptr) qvRaise(eQvNotThatKindOfClass);
  if (!entity->isWriteEnabled()) return;
  // The flag is written both ways, so one that the cloning itself raised on the clone is cleared
  // again when the source does not carry it.
  if (source.isModifiedFlag3())
    entity->impl()->setState(kQvOpenGraphicsModified);
  else
    entity->impl()->clearState(kQvOpenGraphicsModified);
}

}  // namespace

// Returns the variable itself, so that assigning to the result installs the appender.
QvDbBlockEntityAppender& qvBlockEntityAppender() { return blockEntityAppender; }

void QvDbEntity::assignFrom(const QvRxObject* other) {
  QvDbObject::assignFrom(other);
  const auto* source = dynamic_cast<const QvDbEntity*>(other);
  QvEntityContainer* own = qvEntityContainerOf(this);
  QvEntityContainer* theirs = source != nullptr ? qvEntityContainerOf(source) : nullptr;
  // Contents are copied only when both sides have a container; with one on a single side the
  // target's container is left as the base assignment left it.
  if (own != nullptr && theirs != nullptr) own->copyFrom(*theirs);
}

// The transform is applied to a duplicate, so this entity stays unchanged. The caller's copy is
// set on success alone; after a failure it still holds what it held before.
QvResultCode QvDbEntity::transformedCopy(const QvGeTransform3d& matrix, QvSmartPtr<QvDbEntity>& copy) const {
  requireReadAccess();
  const QvRxObjectPtr duplicated = duplicate();
  QvSmartPtr<QvDbEntity> made = QvSmartPtr<QvDbEntity>::cast(duplicated.get());
  if (made.isNull()) qvRaise(eQvNotThatKindOfClass);
  const QvResultCode result = made->transformWithOverrules(matrix);
  if (result == eQvOk) copy = made;
  return result;
}

// Explodes through the overrules, while explodeGeometryIntoBlock calls the entity's
// explodeGeometry directly. Both leave the appending and its checks to appendPieces.
QvResultCode QvDbEntity::explodeIntoBlock(QvDbBlockTableRecord* block, QvArray<QvDbObjectId>* ids) const {
  QvArray<QvRxObjectPtr> pieces;
  const QvResultCode code = explodeWithOverrules(pieces);
  return appendPieces(code, pieces, block, ids);
}

QvResultCode QvDbEntity::explodeGeometryIntoBlock(QvDbBlockTableRecord* block, QvArray<QvDbObjectId>* ids) const {
  QvArray<QvRxObjectPtr> pieces;
  const QvResultCode code = explodeGeometry(pieces);
  return appendPieces(code, pieces, block, ids);
}

QvResultCode QvDbEntity::compoundTransform(QvGeTransform3d& matrix) const {
  // The output is set to the identity before the refusal, so a caller that ignores the code does
  // not go on with a stale matrix.
  matrix = QvGeTransform3d();
  return eQvNotApplicable;
}

QvResultCode QvDbEntity::planeOf(QvGePlane&, std::int32_t&) const { return eQvNotApplicable; }

QvResultCode QvDbEntity::notApplicableQuery1() const { return eQvNotApplicable; }
QvResultCode QvDbEntity::notApplicableQuery2() const { return eQvNotApplicable; }
QvResultCode QvDbEntity::notApplicableQuery3() const { return eQvNotApplicable; }
QvResultCode QvDbEntity::notApplicableQuery4() const { return eQvNotApplicable; }
QvResultCode QvDbEntity::notApplicableQuery5() const { return eQvNotApplicable; }

QvResultCode QvDbEntity::unimplementedOperation5(QvRxObject*, QvRxObject*, QvRxObject*, QvRxObject*, QvRxObject*) {
  return eQvNotImplementedYet;
}

QvResultCode QvDbEntity::unimplementedOperation6(QvRxObject*, QvRxObject*, QvRxObject*, QvRxObject*, QvRxObject*) {
  return eQvNotImplementedYet;
}

// With no path the whole entity is highlighted through its owner and itself; with one, the model
// gets a separate call for each selection marker the path resolves to, so a path without markers
// highlights nothing.
void QvDbEntity::highlightPath(bool on, const QvDbFullSubentPath* path) const {
  QvGsNode* node = graphicsCache();
  if (node == nullptr) {
    // The cache is read again after the close. If there is still no node, or the node has no
    // model, the call ends without highlighting.
    const_cast<QvDbEntity*>(this)->closeObject();
    node = graphicsCache();
  }
  if (node == nullptr || node->model() == nullptr) return;
  QvGsBaseModel& model = *node->model();
  if (path == nullptr) {
    QvDbGsPath whole;
    whole.push(ownerId());
    // The owner goes in before the entity, so the head of the path is the container. A
    // non-resident entity is passed by pointer as well as by its id.
    whole.push(objectId(), isResident() ? this : nullptr, 0);
    model.highlight(*whole.head(), on);
    return;
  }
  std::vector<std::int32_t> markers;
  selectionMarkersWithOverrules(*path, markers);
  for (const std::int32_t marker : markers) {
    if (path->objectIds.empty()) qvRaise(eQvInvalidInput);
    QvDbGsPath each;
    QvDbObjectId owner;
    QvDbObjectPtr first;
    // The path starts at the owner of its first object. If that object cannot be opened, owner
    // stays null and is pushed all the same.
    if (path->objectIds.front().openObjectWithResult(first, kQvDbForRead, true) == eQvOk) owner = first->ownerId();
    each.push(owner);
    for (const QvDbObjectId& id : path->objectIds) each.push(id);
    each.head()->setSelectionMarker(marker);
    model.highlight(*each.head(), on);
  }
}

// Returns the place to write size bytes into, or null for size 0, when there is nothing to write.
std::uint8_t* QvDbEntityImpl::resizeGraphicsData(std::uint32_t size) {
  graphics.resize(size);
  return size == 0 ? nullptr : graphics.mutableData();
}

void QvDbEntityImpl::graphicsData(const std::uint8_t*& data, std::uint32_t& length) const {
  // The pointer leads into the entity's own array, not to a copy, so a later resizeGraphicsData
  // can invalidate it. Without graphics the answer is null and length 0.
  data = graphics.isEmpty() ? nullptr : graphics.begin();
  length = graphics.length();
}

QvProxyGraphicsRecorder& qvProxyGraphicsRecorder() {
  static QvProxyGraphicsRecorder recorder = nullptr;
  return recorder;
}

void QvDbEntityImpl::saveProxyGraphics(const QvDbEntity& entity, QvArray<std::uint8_t>& bytes, std::int32_t version) {
  const QvProxyGraphicsRecorder recorder = qvProxyGraphicsRecorder();
  // A missing recorder raises before bytes is touched; otherwise the recorder's result replaces
  // whatever bytes held.
  if (recorder == nullptr) qvRaise(eQvNotInitializedYet);
  bytes = recorder(entity, version);
}

void QvDbEntity::onSwapIdWith(QvDbObjectId otherId, bool swapExtensionData, bool swapExtDict) {
  QvDbObject::onSwapIdWith(otherId, swapExtensionData, swapExtDict);
  requireWriteAccess();
  const QvDbObjectPtr opened = otherId.safeOpenObject(kQvDbForWrite, true);
  auto* other = dynamic_cast<QvDbEntity*>(opened.get());
  if (other == nullptr) qvRaise(eQvNotThatKindOfClass);
  // Both sets of links are taken before either is put back. Setting one side first would make the
  // second take return the links just moved. A side whose partner had none ends up without links.
  std::shared_ptr<QvDbNeighbourLinks> mine = entityImpl()->takeNeighbourLinks();
  std::shared_ptr<QvDbNeighbourLinks> theirs = other->entityImpl()->takeNeighbourLinks();
  if (theirs) entityImpl()->setNeighbourLinks(theirs->previous, theirs->next);
  if (mine) other->entityImpl()->setNeighbourLinks(mine->previous, mine->next);
}

void QvDbEntity::replayUndoRecord(QvDbDwgFiler* filer, const QvRxClass* classTag) {
  // Records of other classes go up to the base. This class's own record is a single 16-bit value,
  // read to move the filer past it and then discarded.
  if (classTag != QvDbEntity::staticClass()) return QvDbObject::replayUndoRecord(filer, classTag);
  static_cast<void>(filer->readInt16());
}

void QvDbEntity::cloneDeep(QvDbObject* owner, QvDbObjectPtr& clone, QvDbIdMapping& mapping, bool isPrimary) const {
  QvDbObject::cloneDeep(owner, clone, mapping, isPrimary);
  // The flag is copied after the base call, because that call is what fills in clone.
  takeCloneFlags(*this, clone);
}

void QvDbEntity::cloneForWblock(QvRxObject* owner, QvDbObjectPtr& clone, QvDbIdMapping& mapping,
                                bool isPrimary) const {
  QvDbObject::cloneForWblock(owner, clone, mapping, isPrimary);
  takeCloneFlags(*this, clone);
}
