// Databases made for host services.
#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/database/db_services.h"
#include "kit/db/core/object/editor.h"
#include "kit/rx/error.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/raise.h"
#include "kit/rx/runtime.h"
#include "kit/rx/rx_class.h"
#include "kit/rx/rx_members.h"

// Makes a database of the class the host services name and fills it through a maker looked up in
// the service table at each call, so nothing here names the code that builds the contents.
void QvDbDatabase::createDefaultContents(std::int32_t measurement) {
  const QvDbDefaultContentsMaker maker = qvDbServices().defaultContents;
  if (maker == nullptr) QV_MODULE_NOT_STARTED("default contents without the database module");
  maker(*this, measurement);
}

// Null services are accepted: the class is then QvDbDatabase itself, the tag 0, and no fingerprint
// is set here.
QvDbDatabasePtr qvCreateDatabase(QvDbHostAppServices* services, bool defaults,
                                 std::int32_t measurement) {
  QvRxClass* cls = services != nullptr ? services->databaseClass() : QvDbDatabase::staticClass();
  QvRxObjectPtr made = QvRxObjectPtr::adopt(qvCreateFromClassSlot(cls));
  auto database = QvDbDatabasePtr::cast(made.get());
  // Reached when nothing was made as well as when the object is no database, hence the null test
  // on made.
  if (!database) throw QvError_NotThatKindOfClass(made ? made->runtimeClass() : nullptr, cls);
  database->setAppServices(services);
  QvDbDatabaseImpl* record = database->databaseImpl();
  record->databaseTag = services != nullptr ? services->newDatabaseTag() : 0;
  if (defaults)
    database->createDefaultContents(measurement);
  else
    record->header.dwgcodepage = std::int32_t(qvSystemServices()->systemCodePage());
  if (services != nullptr) record->header.fingerprintguid = services->newDrawingGuid();
  // Fired last, so that reactors find the services, tag and header values already set.
  qvFireEvent([&](QvRxEventReactor& reactor) { reactor.databaseCreated(database.get()); });
  return database;
}
