/*
 * Replaces a plane normal whose length is off 1 with a unit vector, and reports the repair only
 * when an entity id is given. The report goes to the audit if there is one, otherwise to the
 * host's warnings.
 */
#include "kit/db/core/rows/normal_audit.h"

#include <cmath>

#include "kit/db/core/database/database.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/rx/host_app_services.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/rx/result_codes.h"

namespace {

constexpr double kNormalTolerance = 9.999999999999998e-15;

}  // namespace

QvGeVector3d qvAuditNormalVector(const QvGeVector3d& normal, QvAuditInfo* info, QvDbObjectId entityId) {
  const double squared = normal.lengthSqrd();
  // The squared length is tested, so (0, 0, 2) gives 4 and goes on to repair; the negated > also
  // returns a NaN normal unchanged.
  if (!(std::abs(squared - 1.0) > kNormalTolerance)) return normal;
  const double length = normal.length();
  const bool normalise = length >= kNormalTolerance;
  // A zero vector has no direction to keep and would divide by 0, so it becomes the Z axis.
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
