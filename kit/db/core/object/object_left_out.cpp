/*
 * Words a warning from a message code, the object's DXF record name and its handle in hexadecimal,
 * and passes it to the database's host services.
 */
#include "kit/db/core/object/object_left_out.h"

#include "kit/db/core/database/database.h"
#include "kit/db/core/ids/handle_text.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/rx_class.h"

// An object with a database but a null id is also passed over, before its handle is read for the
// text.
void qvTellObjectLeftOut(const QvDbObject& object, QvResultCode message) {
  const QvDbDatabase* database = object.database();
  QvDbHostAppServices* services = database != nullptr ? database->appServices() : nullptr;
  if (services == nullptr || object.objectId().isNull()) return;
  services->warnText(qvAuditMessage(services, message, object.runtimeClass()->dxfRecordName(),
                                    qvHandleHexText(object.objectId().handle())));
}
