// Databases made for host services.
#include "kit/db/core/database.h"
#include "kit/db/core/database_impl.h"
#include "kit/db/core/editor.h"
#include "kit/rx/error.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/raise.h"
#include "kit/rx/runtime.h"
#include "kit/rx/rx_class.h"
#include "kit/rx/rx_members.h"

// Makes a database through the run-time class the host services name, or the plain database class
// without services, then ties it to those services and gives it a tag and a code page. Without
// services the tag is 0. The measurement argument is ignored.
QvDbDatabasePtr qvCreateDatabase(QvDbHostAppServices* services, bool defaults,
                                 std::int32_t /*measurement*/) {
  QvRxClass* cls = services != nullptr ? services->databaseClass() : QvDbDatabase::staticClass();
  QvRxObjectPtr made = QvRxObjectPtr::adopt(qvCreateFromClassSlot(cls));
  auto database = QvDbDatabasePtr::cast(made.get());
  // Reached both when nothing was made and when the object made is not a database.
  if (!database) throw QvError_NotThatKindOfClass(made ? made->runtimeClass() : nullptr, cls);
  database->setAppServices(services);
  QvDbDatabaseImpl* record = database->databaseImpl();
  record->databaseTag = services != nullptr ? services->newDatabaseTag() : 0;
  if (defaults) QV_NOT_BUILT("the default contents of a new database");
  record->header.dwgcodepage = std::int32_t(qvSystemServices()->systemCodePage());
  // Fired last, so reactors meet a database whose services, tag and code page are already set.
  qvFireEvent([&](QvRxEventReactor& reactor) { reactor.databaseCreated(database.get()); });
  return database;
}
