// A leader in files that keep no leader arrowhead block (R13 and R14: the DIMLDRBLK variable came
// later): saving one names its block in the DIMBLK override (DIMBLK1 when the arrowheads are set
// apart with DIMSAH), and reading one takes that name back as its DIMLDRBLK override. And the
// leader's audit: its style and overrides, the pair of annotation type and id, its arrowhead
// block.
#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dxf_value_kind.h"
#include "kit/db/core/header/dim_override_list.h"
#include "kit/db/core/header/dim_override_values.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/symtab/dim_style_table_record.h"
#include "kit/db/dims/dim_style_vars.h"
#include "kit/db/dims/leader.h"
#include "kit/db/entities/version_explode.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/error.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/raise.h"
#include "kit/rx/rx_messages.h"

namespace {

// The override groups of the arrowheads by name, which the files of R13 and R14 read, lie this
// far below those by id (DIMBLK 342 is named under 5, DIMBLK1 343 under 6).
constexpr int kArrowNameOffset = 337;

// The group under which the leader's arrowhead goes by name: DIMBLK1 with DIMSAH on.
int arrowNameGroup(const QvDbLeader& leader) {
  const bool separate = qvEffectiveDIMSAH(leader.leaderImpl()->dimStyleId, leader) != 0;
  return (separate ? QvDimVarGroup::DIMBLK1 : QvDimVarGroup::DIMBLK) - kArrowNameOffset;
}

void nameArrowhead(QvDbLeader& leader) {
  QvString name = qvArrowheadNameOfId(qvEffectiveDIMLDRBLK(leader.leaderImpl()->dimStyleId, leader));
  qvSetDimOverride(leader, arrowNameGroup(leader), *qvTextItem(name.makeUpper()));
}

// The arrowhead named in the DIMBLK (or DIMBLK1) override becomes the DIMLDRBLK override, unless
// the leader has one or draws that arrowhead already; 68 (thrown) for a name item that holds no
// text.
void takeArrowheadName(QvDbLeader& leader) {
  if (!qvDimOverrideBeforeDamage(leader, QvDimVarGroup::DIMLDRBLK).isNull()) return;
  const QvResBufPtr item = qvDimOverrideBeforeDamage(leader, arrowNameGroup(leader));
  if (item.isNull()) return;
  switch (qvDxfValueKind(item->typeCode())) {
    case kQvDxfName:
    case kQvDxfText:
    case kQvDxfLayerName:
    case kQvDxfHandleText:
      break;
    default:
      qvRaise(eQvInvalidResBuf);
  }
  const QvDbObjectId named = qvArrowheadBlockId(item->getString(), leader.database());
  // An override that names what the leader draws already would only be carried along.
  if (named != qvEffectiveDIMLDRBLK(leader.leaderImpl()->dimStyleId, leader)) qvOverrideDIMLDRBLK(leader, named);
}

QvDbHostAppServices* servicesOf(QvDbDatabase* database) {
  return database != nullptr ? database->appServices() : nullptr;
}

void auditAnnotation(QvDbLeader& leader, QvAuditInfo* info) {
  QvDbLeaderImpl& impl = *leader.leaderImpl();
  QvDbHostAppServices* services = servicesOf(impl.database());
  const bool fix = info->shouldFixErrors();
  const auto report = [&](const QvString& value, QvResultCode validation, QvResultCode fixed) {
    info->countErrorsFound(1);
    info->printObjectError(&leader, value, qvAuditMessage(services, validation), qvAuditMessage(services, fixed));
  };
  if (impl.annotationType != QvDbLeaderImpl::kNoAnnotation && impl.annotationId.isNull()) {
    report(qvAuditMessage(services, eQvAnnotationWithoutIdText), eQvDisparityText, eQvDisableAnnotationText);
    if (fix) {
      impl.annotationType = QvDbLeaderImpl::kNoAnnotation;
      info->countErrorsFixed(1);
    }
  }
  if (impl.annotationType == QvDbLeaderImpl::kNoAnnotation && !impl.annotationId.isNull()) {
    report(qvAuditMessage(services, eQvAnnotationIdWithoutTypeText), eQvDisparityText, eQvSetToNullText);
    if (fix) {
      if (const QvDbObjectPtr annotation = impl.annotationId.openObject(kQvDbForWrite))
        annotation->removePersistentReactor(leader.objectId());
      impl.annotationId = QvDbObjectId();
      info->countErrorsFixed(1);
    }
    return;
  }
  if (impl.annotationType == QvDbLeaderImpl::kNoAnnotation || impl.annotationId.isNull()) return;
  if (impl.annotationId.openObject(kQvDbForRead)) return;
  report(qvAuditMessage(services, eQvAnnotationIdText, qvAuditIdText(impl.annotationId)), eQvInvalidText,
         eQvSetToNullText);
  if (fix) {
    impl.annotationId = QvDbObjectId();
    impl.annotationType = QvDbLeaderImpl::kNoAnnotation;
    info->countErrorsFixed(1);
  }
}

// An arrowhead block that does not open as a block record is reported and, fixing, overridden
// with none (the arrowheads then draw the built-in one).
void auditArrowhead(QvDbLeader& leader, QvAuditInfo* info) {
  QvDbLeaderImpl& impl = *leader.leaderImpl();
  const QvDbObjectId block = qvEffectiveDIMLDRBLK(impl.dimStyleId, leader);
  if (block.isNull() || QvDbBlockTableRecordPtr::cast(block.openObject(kQvDbForRead).get())) return;
  QvDbHostAppServices* services = servicesOf(impl.database());
  info->countErrorsFound(1);
  info->printObjectError(&leader, qvAuditMessage(services, eQvArrowheadBlockText), qvAuditMessage(services, eQvInvalidText),
                         qvAuditMessage(services, eQvSetToNullText));
  if (!info->shouldFixErrors()) return;
  qvOverrideDIMLDRBLK(leader, QvDbObjectId());
  qvOverrideDIMBLK(leader, QvDbObjectId());
  info->countErrorsFixed(1);
}

}  // namespace

void QvDbLeaderImpl::prepareForSave(QvDbObject* object, int fileKind, int version) {
  // The pieces of a leader a file cannot hold are drawn with its style overrides as they stand:
  // the entity's own save step then nulls the handles the file has no place for.
  qvExplodedForR12Save(object, version, kQvDwgVersionR13Late);
  QvDimStyleRef<QvDbCurveImpl>::prepareForSave(object, fileKind, version);
  if (version <= kQvDwgVersionR13Late || version > kQvDwgVersionR14 || database() == nullptr) return;
  const bool wasModified = hasState(kQvOpenGraphicsModified);
  nameArrowhead(*static_cast<QvDbLeader*>(object));
  if (!wasModified) clearState(kQvOpenGraphicsModified);
}

void QvDbLeaderImpl::convertForVersion(QvDbObject* object, int context, int version) {
  QvDimStyleRef<QvDbCurveImpl>::convertForVersion(object, context, version);
  if (isBeingSaved() || version > kQvDwgVersionR14 || database() == nullptr) return;
  const bool wasModified = hasState(kQvOpenGraphicsModified);
  try {
    takeArrowheadName(*static_cast<QvDbLeader*>(object));
  } catch (const QvError& error) {
    // A damaged name leaves the leader with the file's overrides; the host is told.
    if (QvDbHostAppServices* services = servicesOf(database()))
      services->warnCodeForObject(error.code(), object->objectId().handle(), QvString());
  }
  if (!wasModified) clearState(kQvOpenGraphicsModified);
}

void QvDbLeaderImpl::audit(QvDbObject* object, QvAuditInfo* info) {
  QvDimStyleRef<QvDbCurveImpl>::audit(object, info);
  auto& leader = *static_cast<QvDbLeader*>(object);
  auditAnnotation(leader, info);
  auditArrowhead(leader, info);
}
