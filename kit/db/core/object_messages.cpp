#include "kit/db/core/object_messages.h"

#include "kit/db/core/database.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/message_table.h"

QvString qvObjectMessage(QvDbDatabase* database, QvResultCode code, const QvFormatArg& arg) {
  const QvFormatArg args[] = {arg};
  QvDbHostAppServices* services = database != nullptr ? database->appServices() : nullptr;
  return services != nullptr ? services->formatMessageArgs(code, QvFormatArgs(args))
                             : qvMessageText(code, QvFormatArgs(args));
}
