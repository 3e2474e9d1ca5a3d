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

