#include "kit/db/core/audit_info.h"

void QvAuditInfo::printError(const QvString&, const QvString&, const QvString&, const QvString&) {}
