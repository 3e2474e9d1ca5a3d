/*
 * Keeps one program-wide record: setting copies it whole, reading returns a reference.
 */
#include "kit/db/core/database/db_services.h"

namespace {
QvDbServices installed;
}  // namespace

void qvSetDbServices(const QvDbServices& services) { installed = services; }

const QvDbServices& qvDbServices() { return installed; }
