/*
 * Gives a proxy the behaviour of an ordinary entity on top of its kept class data and stored
 * graphics. Filing runs the base entity's part first and the proxy part second, in reading and
 * writing alike; a file read then also classifies the graphics, and the later version conversion
 * may turn the proxy back into its object. Drawing replays the stored graphics, and the extents
 * are measured from a drawing. Erasing, transforming and cloning first ask the proxy flags, and a
 * refusal takes a different form in each.
 */
#include "kit/db/proxy/proxy_entity.h"

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/entities/entity_messages.h"
#include "kit/db/entities/version_explode.h"
#include "kit/db/proxy/graphics_recorder.h"
#include "kit/db/proxy/proxy_entity_data.h"
#include "kit/db/proxy/proxy_queries.h"
#include "kit/db/proxy/proxy_round_trip.h"
#include "kit/db/proxy/stored_graphics.h"
#include "kit/gi/context.h"
#include "kit/gi/vectorize/ext_calc.h"
#include "kit/gi/world_draw.h"
#include "kit/rx/host_app_services.h"
#include "kit/ge/transform3d.h"
#include "kit/rx/raise.h"

QV_RX_DEFINE_MEMBERS_NAMED(QvDbProxyEntity, "AcDbProxyEntity", QvDbEntity, QvDbProxyEntity::constructInstance,
                           0, 0, 0, u"ACAD_PROXY_ENTITY", u"ObjectDBX Classes")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbProxyEntity, QvDbProxyEntityImpl)

namespace {

// Stored graphics of this size or less hold no record (the empty stream's head).
constexpr std::uint32_t kEmptyGraphicsSize = 8;

}  // namespace

void QvDbProxyEntityImpl::audit(QvDbObject* object, QvAuditInfo* info) {
  QvDbEntityImpl::audit(object, info);
  auditReferences(object, info);
}

// The size is tested before the variable, and a missing database counts as PROXYGRAPHICS being
// set. So 8 bytes give no graphics whatever the variable says, while 9 bytes give the box kind
// when it is 0 and full graphics otherwise.
void QvDbProxyEntityImpl::noteGraphicsKind(const QvDbDatabase* database) {
  const bool full = database == nullptr || database->valuePROXYGRAPHICS() != 0;
  graphicsMetafileType = graphics.length() <= kEmptyGraphicsSize ? kQvProxyNoGraphics
                         : full                                  ? kQvProxyFullGraphics
                                                                 : kQvProxyBoxGraphics;
}

// Files before R13 have no proxies: there the entities of the stored graphics take its place.
void QvDbProxyEntityImpl::prepareForSave(QvDbObject* object, int fileKind, int version) {
  QvDbEntityImpl::prepareForSave(object, fileKind, version);
  // A true answer means the entity was replaced by its exploded graphics, so the proxy steps below
  // are skipped.
  if (qvExplodedForR12Save(object, version, kQvDwgVersionR13Late)) return;
  qvKeepProxyRoundTrip(*object, *this, fileKind, version);
  qvPrepareProxyOwnedForSave(*this, fileKind, version);
  qvTellProxyTextsLeftOut(*object, *this, version);
}

void QvDbProxyEntityImpl::convertForVersion(QvDbObject* object, int context, int version) {
  QvDbEntityImpl::convertForVersion(object, context, version);
  // This step comes last because object may stop being a proxy in it; nothing here touches the
  // proxy data afterwards.
  qvRestoreProxyAfterRead(object, *this);
}

QvProxyGraphicsKind QvDbProxyEntity::graphicsMetafileType() const {
  requireReadAccess();
  return proxyImpl()->graphicsMetafileType;
}

std::uint32_t QvDbProxyEntity::proxyFlags() const {
  requireReadAccess();
  return proxyImpl()->proxyFlags();
}

// The three name queries share one path and differ only in the QvRxClass getter they pass as a
// member pointer.
QvString QvDbProxyEntity::originalClassName() const { return qvProxyClassText(*this, *proxyImpl(), &QvRxClass::className); }

QvString QvDbProxyEntity::originalDxfName() const {
  return qvProxyClassText(*this, *proxyImpl(), &QvRxClass::dxfRecordName);
}

QvString QvDbProxyEntity::applicationDescription() const {
  return qvProxyClassText(*this, *proxyImpl(), &QvRxClass::applicationName);
}

// The list is returned by value, so it does not follow later changes to the proxy's references.
std::vector<QvProxyReference> QvDbProxyEntity::references() const {
  requireReadAccess();
  return proxyImpl()->references;
}

bool QvDbProxyEntity::drawWorld(QvGiWorldDraw* draw) const {
  requireReadAccess();
  if (qvDrawStoredGraphics(*this, *draw)) return true;
  // A proxy outside any database reports through the database being drawn; with neither, or
  // without services, the failure passes without a warning. The answer is true even then.
  const QvDbDatabase* base = database() != nullptr ? database() : draw->context()->database();
  if (QvDbHostAppServices* services = base != nullptr ? base->appServices() : nullptr)
    services->warnCodeForObject(eQvUnexpectedEof, objectId().handle(), originalClassName());
  return true;
}

// Measures by drawing the entity into a calculator, so no geometry of the class it stands for is
// needed.
QvResultCode QvDbProxyEntity::computeExtents(QvGeExtents3d& extents) const {
  QvGiExtCalc calculator;
  calculator.drawDrawable(this);
  return calculator.extents(extents) ? eQvOk : eQvNotApplicable;
}

// The argument is ignored: the flag decides the same way whichever value is passed.
QvResultCode QvDbProxyEntity::checkErase(bool) const { return proxyImpl()->allowed(kQvProxyEraseAllowed); }

QvResultCode QvDbProxyEntity::applyTransform(const QvGeTransform3d& matrix) {
  // Both refusals come before write access is asked for, so a refused transform leaves the entity
  // untouched. They share one code, so a caller cannot tell a bad matrix from a missing flag.
  if (!matrix.isUniformScaledOrthogonal() || proxyImpl()->allowed(kQvProxyTransformAllowed) != eQvOk)
    return eQvCannotScaleNonUniformly;
  requireWriteAccess(true, true);
  QvDbProxyEntityImpl& record = *proxyImpl();
  // The stored graphics are re-recorded moved, in the form of the file they came from; they
  // are replaced only once the whole recording has finished.
  if (record.graphics.length() > kEmptyGraphicsSize) {
    const QvDbDatabase* base = database();
    // With no database there is no original file version to follow, and the newest one is used.
    const std::int32_t version = base != nullptr ? std::int32_t(base->originalFileVersion()) : kQvDwgVersionNewest;
    QvArray<std::uint8_t> moved = qvRecordGraphicsMoved(*this, version, matrix);
    record.graphics = moved;
  }
  // Runs even when there were no graphics to move, since the entity later made from the proxy
  // still needs the matrix.
  qvAccumulateProxyEntityData(this, matrix);
  transformXData(matrix);
  return eQvOk;
}

void QvDbProxyEntity::cloneDeep(QvDbObject* owner, QvDbObjectPtr& clone, QvDbIdMapping& mapping, bool isPrimary) const {
  // A refusal is seen only as a null clone, so callers must test for it; cloneForWblock throws for
  // the same flag.
  if (proxyImpl()->allowed(kQvProxyCloningAllowed) != eQvOk) {
    clone = nullptr;
    return;
  }
  QvDbEntity::cloneDeep(owner, clone, mapping, isPrimary);
}

void QvDbProxyEntity::cloneForWblock(QvRxObject* owner, QvDbObjectPtr& clone, QvDbIdMapping& mapping,
                                     bool isPrimary) const {
  // eQvOk is zero, so the branch is taken only for a refusal, and that code is the one thrown.
  if (QvResultCode refused = proxyImpl()->allowed(kQvProxyCloningAllowed)) qvRaise(refused);
  QvDbEntity::cloneForWblock(owner, clone, mapping, isPrimary);
}

QvResultCode QvDbProxyEntity::readDwgFields(QvDbDwgFiler* filer) {
  requireWriteAccess(true, true);
  // The filer is read in sequence, so the base part must be consumed whole before the proxy part
  // can start; after a failure the proxy data is left unread.
  if (QvResultCode code = QvDbEntity::readDwgFields(filer)) return code;
  QvDbProxyEntityImpl& record = *proxyImpl();
  record.readDwgFields(filer);
  // Other kinds of filer leave the graphics kind as it was.
  if (filer->filerKind() == kQvFileFiler) record.noteGraphicsKind(filer->database());
  return eQvOk;
}

QvResultCode QvDbProxyEntity::readDxfFields(QvDbDxfFiler* filer) {
  requireWriteAccess(true, true);
  if (QvResultCode code = QvDbEntity::readDxfFields(filer)) return code;
  QvDbProxyEntityImpl& record = *proxyImpl();
  // The result is held back until the kind is noted, so graphics read before a failure are
  // classified too.
  const QvResultCode result = record.readDxfProxyPart(filer, &record.graphics, this);
  if (filer->filerKind() == kQvFileFiler) record.noteGraphicsKind(filer->database());
  return result;
}

QvResultCode QvDbProxyEntity::writeDwgFields(QvDbDwgFiler* filer) const {
  requireReadAccess();
  if (QvResultCode code = QvDbEntity::writeDwgFields(filer)) return code;
  proxyImpl()->writeDwgFields(filer);
  return eQvOk;
}

QvResultCode QvDbProxyEntity::writeDxfFields(QvDbDxfFiler* filer) const {
  requireReadAccess();
  if (QvResultCode code = QvDbEntity::writeDxfFields(filer)) return code;
  // The DXF proxy part is handed the graphics array, matching readDxfFields; the DWG calls pass
  // none.
  return proxyImpl()->writeDxfFields(filer, &proxyImpl()->graphics);
}
