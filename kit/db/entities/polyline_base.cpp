#include "kit/db/entities/polyline_base.h"

#include <algorithm>

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/filers/filer_controller.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/object/class_lookup.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/entities/entity_messages.h"
#include "kit/db/entities/polyface_mesh.h"
#include "kit/db/entities/sequence_end.h"
#include "kit/db/symtab/symtab_messages.h"
#include "kit/rx/color_word.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/raise.h"
#include "kit/rx/rx_class.h"

namespace {

const char16_t kSequenceEndName[] = u"SEQEND";
// The curve and surface types the audit lets pass.
constexpr std::int16_t kCurveTypes[] = {0, 5, 6, 8};

QvDbHostAppServices* servicesOf(const QvDbObjectImpl& impl) {
  return impl.database() != nullptr ? impl.database()->appServices() : nullptr;
}

// The name of the record the filer stands before (at the end of the one read), the item left
// to be read again; 69 when the filer stands inside a record.
QvString nextRecordName(QvDbDxfFiler* filer) {
  if (!filer->atObjectEnd()) qvRaise(eQvBadDxfSequence);
  filer->nextGroupCode();
  QvString name;
  filer->readString(name);
  filer->pushBackItem();
  return name;
}

}  // namespace

// ---- the list closed by a sequence end

bool QvEntitySeqEndContainer::endsWalk(const QvDbEntity& entity) const {
  return qvIsKindOf(&entity, QvDbSequenceEnd::staticClass());
}

void QvEntitySeqEndContainer::forEachEntity(const std::function<void(QvDbEntity&)>& change) {
  QvEntityContainer::forEachEntity(change);
  QvDbObjectPtr object;
  if (sequenceEndId.isNull() || sequenceEndId.openObjectWithResult(object, kQvDbForWrite, true) != 0) return;
  if (auto* entity = dynamic_cast<QvDbEntity*>(object.get())) change(*entity);
}

bool QvEntitySeqEndContainer::ensureSequenceEnd(QvDbEntity& owner) {
  QvDbDatabase* database = owner.database();
  if (!sequenceEndId.isNull() || database == nullptr || !owner.isResidentId()) return false;
  QvDbSequenceEndPtr made = QvDbSequenceEnd::newInstance();
  made->copyPropertiesFrom(&owner, false);
  sequenceEndId = database->addObject(made.get(), owner.objectId());
  return true;
}

void QvEntitySeqEndContainer::writeDwgTail(QvDbDwgFiler* filer) {
  writeDwgList(filer);
  filer->writeHardOwner(filer->filerKind() == kQvCopyFiler ? QvDbObjectId() : sequenceEndId);
}

void QvEntitySeqEndContainer::readDwgTail(QvDbDwgFiler* filer) {
  readDwgList(filer);
  const QvDbObjectId read = filer->readHardOwner();
  if (filer->filerKind() != kQvCopyFiler && filer->filerKind() != kQvUndoFiler) sequenceEndId = read;
}

void QvEntitySeqEndContainer::writeUndoData(QvDbDwgFiler* filer) {
  QvEntityContainer::writeUndoData(filer);
  filer->writeSoftPointer(sequenceEndId);
}

void QvEntitySeqEndContainer::readUndoData(QvDbDwgFiler* filer) {
  QvEntityContainer::readUndoData(filer);
  sequenceEndId = filer->readSoftPointer();
}

void QvEntitySeqEndContainer::writeDxfSequence(QvDbDxfFiler* filer) {
  if (filer->filerKind() != kQvFileFiler) return;
  for (QvDbObjectId id : ids()) {
    if (id.isErased()) continue;
    QvDbObjectPtr entity = id.openObject(kQvDbForRead);
    if (entity) entity->writeDxf(filer);
  }
  if (QvDbObjectPtr end = sequenceEndId.openObject(kQvDbForRead)) end->writeDxf(filer);
}

QvResultCode QvEntitySeqEndContainer::readDxfSequence(QvDbEntity& owner, QvDbDxfFiler* filer) {
  QvDbFilerController* controller = filer->controller();
  if (controller == nullptr) qvRaise(eQvBadDxfSequence);
  for (;;) {
    const bool atEnd = qvSameIgnoringCase(nextRecordName(filer), kSequenceEndName);
    QvDbObjectPtr object = controller->loadObject(filer);
    if (atEnd) {
      if (object) {
        sequenceEndId = object->objectId();
        object->upgradeToWrite();
        object->setOwnerId(owner.objectId());
      }
      return eQvOk;
    }
    if (object) {
      auto* entity = dynamic_cast<QvDbEntity*>(object.get());
      if (entity == nullptr) qvRaise(eQvNotThatKindOfClass);
      if (isAllowedEntityClass(entity->runtimeClass())) {
        entity->upgradeToWrite();
        entity->setOwnerId(QvDbObjectId());
        append(entity);
      } else {
        QvDbHostAppServices* services = servicesOf(*owner.impl());
        const QvString text = qvAuditMessage(services, eQvInvalidSubentityTypeText, qvAuditObjectText(entity));
        if (QvAuditInfo* info = filer->auditRecord()) {
          info->countErrorsFound(1);
          info->countErrorsFixed(1);
          info->printObjectError(&owner, text, qvAuditMessage(services, eQvInvalidText),
                                 qvAuditMessage(services, eQvRemovedText));
        } else if (services != nullptr) {
          services->warnText(text);
        }
      }
    }
  }
}

void QvEntitySeqEndContainer::auditSequence(QvDbEntity& owner, QvAuditInfo* info) {
  auditList(info);
  QvDbObjectPtr end = sequenceEndId.openObject(kQvDbForRead);
  if (end && qvIsKindOf(end.get(), QvDbSequenceEnd::staticClass()) && end->ownerId() == owner.objectId()) return;
  QvDbHostAppServices* services = servicesOf(*owner.impl());
  info->countErrorsFound(1);
  info->printObjectError(&owner, qvAuditMessage(services, eQvEntryObjectText, QvString(kSequenceEndName)),
                         qvAuditMessage(services, eQvInvalidText), qvAuditMessage(services, eQvCreatedText));
  if (!info->shouldFixErrors()) return;
  sequenceEndId.setNull();
  owner.upgradeToWrite();
  if (ensureSequenceEnd(owner)) info->countErrorsFixed(1);
}

// ---- the heavy polyline's list

QvDbObjectImpl* QvPolylineVertices::ownerImpl() const { return &owner_; }

bool QvPolylineVertices::isAllowedEntityClass(const QvRxClass* cls) const { return owner_.takesVertexClass(cls); }

// ---- the record base

namespace {

// One of a vertex's properties compared with the polyline's: the texts of the error and the
// fix.
int auditVertexProperties(QvDbEntityImpl& polyline, QvDbEntity& vertex, QvAuditInfo* info) {
  QvDbHostAppServices* services = servicesOf(polyline);
  QvDbEntityImpl& record = *vertex.entityImpl();
  const bool fix = info->shouldFixErrors();
  const QvString mustMatch = qvAuditMessage(services, eQvShouldMatchOwnerText);
  int errors = 0;
  auto upgrade = [&] {
    if (fix && !vertex.isWriteEnabled()) vertex.upgradeToWrite();
  };
  if (record.layerId() != polyline.layerId()) {
    ++errors;
    info->printObjectError(&vertex, qvAuditMessage(services, eQvLayerNotOwnersText, qvAuditIdText(record.layerId())),
                           mustMatch, qvAuditMessage(services, eQvSetToDefaultLayerText, polyline.layerName()));
    upgrade();
    if (fix) record.storeLayerId(polyline.layerId(), true);
  }
  if (record.linetypeId() != polyline.linetypeId()) {
    ++errors;
    info->printObjectError(&vertex,
                           qvAuditMessage(services, eQvLinetypeNotOwnersText, qvAuditIdText(record.linetypeId())),
                           mustMatch, qvAuditMessage(services, eQvSetToDefaultLinetypeText, polyline.linetypeName()));
    upgrade();
    if (fix) record.storeLinetypeId(polyline.linetypeId(), true);
  }
  if (record.colorWord != polyline.colorWord) {
    ++errors;
    info->printObjectError(
        &vertex, qvAuditMessage(services, eQvColorNotOwnersText, int(QvCmColorWord::colorIndexOf(record.colorWord))),
        mustMatch, qvAuditMessage(services, eQvSetToColorIndexText, int(QvCmColorWord::colorIndexOf(polyline.colorWord))));
    upgrade();
    if (fix) record.colorWord = polyline.colorWord;
  }
  return errors;
}

}  // namespace

void QvPolylineBaseImpl::audit(QvDbObject* object, QvAuditInfo* info) {
  QvDbCurveImpl::audit(object, info);
  auto& polyline = static_cast<QvDbEntity&>(*object);
  vertices.auditSequence(polyline, info);
  QvDbHostAppServices* services = servicesOf(*this);
  const QvRxClass* faceRecord = QvDbFaceRecord::staticClass();
  int errors = 0;
  for (QvDbObjectId id : vertices.ids()) {
    QvDbObjectPtr opened;
    if (id.isErased() || id.openObjectWithResult(opened, kQvDbForRead) != 0) continue;
    auto* vertex = dynamic_cast<QvDbEntity*>(opened.get());
    if (vertex == nullptr || (faceRecord != nullptr && qvIsKindOf(vertex, faceRecord))) continue;
    errors += auditVertexProperties(*this, *vertex, info);
  }
  if (std::find(std::begin(kCurveTypes), std::end(kCurveTypes), curveType) == std::end(kCurveTypes)) {
    ++errors;
    info->printObjectError(object, qvAuditMessage(services, eQvCurveSurfaceTypeText, int(curveType)),
                           qvAuditMessage(services, eQvNotOneOfFourText, 0, 5, 6, 8),
                           qvAuditMessage(services, eQvSetToText, 0));
    if (info->shouldFixErrors()) curveType = 0;
  }
  if (errors == 0) return;
  info->countErrorsFound(errors);
  if (info->shouldFixErrors()) info->countErrorsFixed(errors);
}

void QvPolylineBaseImpl::convertForVersion(QvDbObject* object, int context, int version) {
  QvDbCurveImpl::convertForVersion(object, context, version);
  if (vertices.sequenceEndId.isNull()) vertices.ensureSequenceEnd(static_cast<QvDbEntity&>(*object));
}

// ---- shared steps of the classes

QvDbObjectId qvAppendHeavyVertex(QvDbEntity& polyline, QvPolylineBaseImpl& impl, QvDbEntity* vertex) {
  polyline.requireWriteAccess();
  return impl.vertices.append(vertex);
}

QvResultCode qvReadHeavyDxf(QvDbEntity& polyline, QvPolylineBaseImpl& impl, QvDbDxfFiler* filer) {
  if (const QvResultCode code = polyline.QvDbEntity::readDxf(filer); code != eQvOk) return code;
  return impl.vertices.readDxfSequence(polyline, filer);
}

QvResultCode qvWriteHeavyDxf(const QvDbEntity& polyline, QvPolylineBaseImpl& impl, QvDbDxfFiler* filer) {
  if (const QvResultCode code = polyline.QvDbEntity::writeDxf(filer); code != eQvOk) return code;
  impl.vertices.writeDxfSequence(filer);
  return eQvOk;
}

void qvCloseHeavyPolyline(QvDbEntity& polyline, QvPolylineBaseImpl& impl) {
  QvDbDatabase* database = polyline.database();
  if (!polyline.isWriteEnabled() || !polyline.isUndoRecorded() || database == nullptr || database->isReadingFile())
    return;
  impl.vertices.ensureSequenceEnd(polyline);
}

QvResultCode qvTransformHeavyVertices(QvDbEntity& polyline, QvPolylineBaseImpl& impl, const QvGeTransform3d& matrix) {
  polyline.requireWriteAccess();
  const QvRxClass* faceRecord = QvDbFaceRecord::staticClass();
  impl.vertices.forEachEntity([&](QvDbEntity& vertex) {
    if (vertex.isErasedState() || qvIsKindOf(&vertex, QvDbSequenceEnd::staticClass())) return;
    if (faceRecord != nullptr && qvIsKindOf(&vertex, faceRecord)) return;
    vertex.transformWithOverrules(matrix);
  });
  polyline.transformXData(matrix);
  return eQvOk;
}

int qvCountVertices(QvPolylineBaseImpl& impl, int limit) {
  int count = 0;
  for (QvDbObjectId id : impl.vertices.ids())
    if (!id.isErased() && ++count >= limit) break;
  return count;
}

void qvAuditTwoVertices(QvDbEntity& polyline, QvPolylineBaseImpl& impl, QvAuditInfo* info,
                        const std::function<QvSmartPtr<QvDbEntity>(const QvDbEntity* first)>& make) {
  constexpr int kLeast = 2;
  const int count = qvCountVertices(impl, kLeast);
  if (count >= kLeast) return;
  QvDbHostAppServices* services = servicesOf(impl);
  info->countErrorsFound(1);
  info->printObjectError(&polyline, qvAuditMessage(services, eQvOnlyVerticesText, count),
                         qvAuditMessage(services, eQvNotAtLeastText, kLeast),
                         qvAuditMessage(services, eQvVerticesAddedText, kLeast - count));
  if (!info->shouldFixErrors()) return;
  QvDbEntityPtr first;
  if (count == 1)
    for (QvDbObjectId id : impl.vertices.ids())
      if (!id.isErased()) {
        first = QvDbEntityPtr::cast(id.openObject(kQvDbForRead).get());
        break;
      }
  polyline.upgradeToWrite();
  for (int i = count; i < kLeast; ++i) {
    QvSmartPtr<QvDbEntity> made = make(first.get());
    made->copyPropertiesFrom(&polyline, false);
    impl.vertices.append(made.get());
  }
  info->countErrorsFixed(1);
}
