/*
 * Keeps a whole multileader context record as a database object for an annotation scale, and
 * decides which record a drawing uses. Drawing asks contextForDrawing, which falls back to the
 * default context when no scale record turns up; forEachContext lets one edit reach the default
 * and the scale records alike. Filing is handed straight to the record, the file version deciding
 * whether the DXF section has its opening group. The annotative protocol at the end forwards to
 * the multileader's own flag, whose setter also seeds or clears the scale records.
 */
#include "kit/db/annotation/mleader_context_data.h"

#include "kit/db/annotation/annotative_decomposition.h"

#include "kit/db/annotation/mleader.h"
#include "kit/db/blocks/viewport_annotation_scale.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/context_data_manager.h"
#include "kit/db/core/object/object_context_manager.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"
#include "kit/rx/rx_object.h"

QV_RX_DEFINE_MEMBERS_NAMED(QvDbMLeaderObjectContextData, "AcDbMLeaderObjectContextData",
                           QvDbAnnotScaleObjectContextData, QvDbMLeaderObjectContextData::constructInstance, kQvDwgVersionR2007, 0,
                           0x481, u"ACDB_MLEADEROBJECTCONTEXTDATA_CLASS", u"ObjectDBX Classes")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbMLeaderObjectContextData, QvDbMLeaderObjectContextDataImpl)

namespace {

// Raises rather than answering null, so callers use the reference unchecked; a null object is
// reported with a null class.
QvDbMLeader& mleaderOf(QvDbObject* object) {
  auto* mleader = dynamic_cast<QvDbMLeader*>(object);
  if (mleader == nullptr) qvRaiseNotThatKindOfClass(object != nullptr ? object->runtimeClass() : nullptr, QvDbMLeader::staticClass());
  return *mleader;
}

// Files after 2007 keep the record without its opening group.
bool opensWithHeader(const QvDbDxfFiler* filer) { return filer->dwgVersion() <= kQvDwgVersionR2007; }

}  // namespace

// The reference leads into the multileader or one of its scale records, not to a copy, so it must
// not be kept past a change to either.
const QvDbMLeaderAnnotContextImpl& QvDbMLeaderImpl::contextForDrawing(const QvDbObject* mleader,
                                                                      const QvGiCommonDraw* draw) const {
  if (!enableAnnotationScale) return defaultContext;
  const auto* entity = dynamic_cast<const QvDbEntity*>(mleader);
  const QvDbObjectContextDataPtr data =
      draw != nullptr && entity != nullptr ? qvDrawContextData(*draw, *entity) : currentContextData(mleader);
  const auto* scaleData = dynamic_cast<const QvDbMLeaderObjectContextData*>(data.get());
  return scaleData != nullptr ? scaleData->record() : defaultContext;
}

// The default context comes first and is visited even with annotation off; the scale records
// follow only while the flag is on. The visitor must not add or remove scale records, since the
// set is being walked.
void QvDbMLeaderImpl::forEachContext(const std::function<void(QvDbMLeaderAnnotContextImpl&)>& visit) {
  visit(defaultContext);
  const QvDbContextDataManager* manager = enableAnnotationScale ? contextDataManager() : nullptr;
  const QvDbContextDataSet* set = manager != nullptr ? manager->findSet(kQvAnnotationScalesCollection) : nullptr;
  if (set == nullptr) return;
  for (const auto& [key, entry] : set->entries())
    if (auto* scaleData = dynamic_cast<QvDbMLeaderObjectContextData*>(entry.data.get())) visit(scaleData->record());
}

void QvDbMLeaderObjectContextData::assignFrom(const QvRxObject* other) {
  if (qvAssignFromOwnClass(this, other, staticClass())) return;
  // The class is compared exactly, so an object of a class derived from the multileader changes
  // nothing here.
  if (other == nullptr || other->runtimeClass() != QvDbMLeader::staticClass()) return;
  record() = static_cast<const QvDbMLeader*>(other)->mleaderImpl()->defaultContext;
}

void QvDbMLeaderObjectContextData::readClassDwg(QvDbDwgFiler* filer) { record().readDwgContext(filer); }

void QvDbMLeaderObjectContextData::writeClassDwg(QvDbDwgFiler* filer) const { record().writeDwgContext(filer); }

void QvDbMLeaderObjectContextData::readClassDxf(QvDbDxfFiler* filer) {
  // The record reports a failure as a code; this method returns nothing, so the code is raised.
  if (const int code = record().readDxfContext(filer, opensWithHeader(filer)); code != eQvOk)
    qvRaise(QvResultCode(code));
}

void QvDbMLeaderObjectContextData::writeClassDxf(QvDbDxfFiler* filer) const {
  record().writeDxfContext(filer, opensWithHeader(filer));
}

QvResultCode QvDbMLeader::assignEnableAnnotationScale(bool flag) {
  requireWriteAccess();
  QvDbMLeaderImpl& impl = *mleaderImpl();
  // Turning the flag on seeds a record for the current scale if the set is empty, so turning it on
  // twice adds nothing. Turning it off empties the set, and the default context serves again.
  // Without a manager just the flag changes.
  if (QvDbContextDataManager* manager = impl.contextDataManager()) {
    if (manager->findSet(kQvAnnotationScalesCollection) == nullptr)
      manager->addSet(std::make_unique<QvDbContextDataSet>(QvString(kQvAnnotationScalesCollection)));
    QvDbContextDataSet& set = *manager->findSet(kQvAnnotationScalesCollection);
    if (!flag) set.clear(true);
    if (flag && set.entries().empty()) qvAddCurrentScaleData(this, set);
  }
  impl.enableAnnotationScale = flag;
  return eQvOk;
}

bool QvDbMLeader::valueEnableAnnotationScale() const {
  requireReadAccess();
  return mleaderImpl()->enableAnnotationScale;
}

bool QvDbAnnotativeMLeaderPEImpl::isAnnotative(const QvDbObject* object) const {
  return mleaderOf(const_cast<QvDbObject*>(object)).valueEnableAnnotationScale();
}

QvResultCode QvDbAnnotativeMLeaderPEImpl::setAnnotative(QvDbObject* object, bool annotative) const {
  return mleaderOf(object).assignEnableAnnotationScale(annotative);
}

QvResultCode QvDbAnnotativeMLeaderPEImpl::queryStateFlag(const QvDbObject*, bool& flag) const {
  // Set before the refusal, so a caller that ignores the result still reads a defined value.
  flag = false;
  return eQvNotImplementedYet;
}

bool QvDbAnnotativeMLeaderPEImpl::decomposeForSave(QvDbObject* object, int fileKind, int version) const {
  return QvDbAnnotativeDecompositionPE::instance().decomposeForSave(object, fileKind, version);
}

void QvDbAnnotativeMLeaderPEImpl::restoreAfterLoad(QvDbObject* object) const {
  QvDbAnnotativeDecompositionPE::instance().restoreAfterLoad(object);
}

QvDbAnnotativeMLeaderPEImpl& QvDbAnnotativeMLeaderPEImpl::instance() {
  static QvStaticRxObject<QvDbAnnotativeMLeaderPEImpl> own;
  return own;
}
