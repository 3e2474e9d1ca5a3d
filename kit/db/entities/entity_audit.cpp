// The audit of the entity's common properties and the checks entity readers share (normals,
// colour indexes).
#include "kit/db/core/database/database.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/entities/entity.h"
#include "kit/db/entities/entity_fields.h"
#include "kit/db/entities/entity_messages.h"
#include "kit/db/symtab/symtab_messages.h"
#include "kit/rx/color_word.h"
#include "kit/rx/host_app_services.h"

namespace {

constexpr double kNormalTolerance = 9.999999999999998e-15;
constexpr int kLastColorIndex = 256;

QvDbHostAppServices* servicesOf(const QvDbObjectImpl& impl) {
  return impl.database() != nullptr ? impl.database()->appServices() : nullptr;
}

// The colour: an index outside 0-256 is one error, repaired to by layer when fixing.
int auditColor(QvDbEntityImpl& impl, const QvDbObject* named, QvAuditInfo* info) {
  if (QvCmColorWord::methodOf(impl.colorWord) != kQvColorByAci) return 0;
  int index = QvCmColorWord::colorIndexOf(impl.colorWord);
  if (qvAuditColorIndexValue(index, info, servicesOf(impl), named)) return 0;
  QvDbHostAppServices* services = servicesOf(impl);
  info->printObjectError(named, qvAuditMessage(services, eQvColorValueText), QvString(), QvString());
  if (info->shouldFixErrors()) QvCmColorWord::setColorIndexOf(impl.colorWord, kLastColorIndex);
  return 0;
}

// The linetype scale must be 0 or above (a number).
int auditLinetypeScale(QvDbEntityImpl& impl, const QvDbObject* named, QvAuditInfo* info) {
  if (impl.linetypeScale >= 0.0) return 0;
  QvDbHostAppServices* services = servicesOf(impl);
  info->printObjectError(named, qvAuditMessage(services, eQvNameAndRealText, QvString(u"LinetypeScale"), impl.linetypeScale),
                         qvAuditMessage(services, eQvNotPositiveText), qvAuditMessage(services, eQvSetToRealText, 1.0));
  if (info->shouldFixErrors()) impl.linetypeScale = 1.0;
  return 1;
}

}  // namespace

void QvDbEntityImpl::audit(QvDbObject* object, QvAuditInfo* info) {
  QvDbObjectImpl::audit(object, info);
  int errors = auditColor(*this, object, info);
  errors += auditLinetypeScale(*this, object, info);
  errors += qvEntityFields().audit(*this, object, servicesOf(*this), info);
  if (errors == 0) return;
  info->countErrorsFound(errors);
  if (info->shouldFixErrors()) info->countErrorsFixed(errors);
}

bool qvAuditColorIndexValue(int& index, QvAuditInfo* info, QvDbHostAppServices* services, const QvDbObject* object) {
  if (index >= 0 && index <= kLastColorIndex) return true;
  info->countErrorsFound(1);
  info->printObjectError(object, qvAuditMessage(services, eQvColorIndexText, index),
                         qvAuditMessage(services, eQvColorIndexOrByRule),
                         qvAuditMessage(services, eQvSetToByLayerText));
  if (info->shouldFixErrors()) {
    index = kLastColorIndex;
    info->countErrorsFixed(1);
  }
  return false;
}

QvGeVector3d qvAuditNormalVector(const QvGeVector3d& normal, QvAuditInfo* info, QvDbObjectId entityId) {
  const double squared = normal.lengthSqrd();
  if (!(std::abs(squared - 1.0) > kNormalTolerance)) return normal;
  const double length = normal.length();
  const bool normalise = length >= kNormalTolerance;
  const QvGeVector3d repaired = normalise ? normal / length : QvGeVector3d(0.0, 0.0, 1.0);
  if (entityId.isNull()) return repaired;
  QvDbDatabase* database = entityId.database();
  QvDbHostAppServices* services = database != nullptr ? database->appServices() : nullptr;
  const QvString value = qvAuditMessage(services, eQvNormalDirectionText, normal.x, normal.y, normal.z);
  const QvString fix = qvAuditMessage(services, normalise ? eQvNormalizedText : eQvSetToUnitZText);
  if (info != nullptr) {
    QvDbObjectPtr named = entityId.openObject(kQvDbForRead, true);
    info->printObjectError(named.get(), value, qvAuditMessage(services, eQvInvalidText), fix);
    info->countErrorsFound(1);
    info->countErrorsFixed(1);
  } else if (services != nullptr) {
    QvString text = qvAuditIdText(entityId);
    text.append(QvString(u":\n"));
    text.append(value);
    services->warnText(text);
  }
  return repaired;
}
