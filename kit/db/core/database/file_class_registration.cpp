#include "kit/db/core/database/file_class_registration.h"

#include <string_view>

#include "kit/db/core/database/classes_dictionary.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/rx/class_registration.h"
#include "kit/rx/raise.h"
#include "kit/rx/runtime.h"

namespace {

std::u16string_view withoutQuotes(std::u16string_view text) {
  while (!text.empty() && text.front() == u'"') text.remove_prefix(1);
  while (!text.empty() && text.back() == u'"') text.remove_suffix(1);
  return text;
}

// The class registered under name, after loading the application's module when there is none.
QvRxClass* registeredClassOf(const QvString& name, const QvString& applicationName) {
  if (QvRxClass* found = qvFindRegisteredClass(name)) return found;
  const QvString module = qvModuleOfApplication(applicationName);
  if (module.isEmpty() || !qvIsKitRunning()) return nullptr;
  if (!qvDynamicLinker()->loadModule(module, true)) return nullptr;
  return qvFindRegisteredClass(name);
}

}  // namespace

QvString qvModuleOfApplication(const QvString& applicationName) {
  std::u16string_view text = withoutQuotes({applicationName.c_str(),
                                            std::size_t(applicationName.length())});
  text = withoutQuotes(text.substr(0, text.find(u'|')));
  return QvString(text.data(), int(text.size()));
}

QvRxClass* qvRegisterFileClass(QvDbDatabase& database, QvProxyClass* record,
                               std::int32_t classNumber) {
  if (record == nullptr) qvRaise(eQvInvalidInput);
  QvRxClass* cls = registeredClassOf(record->className(), record->applicationName());
  if (cls == nullptr)
    cls = record;
  else if (cls != record)
    database.databaseImpl()->fileClassRecords[record->className()] = {record->proxyCapabilities(),
                                                                        record->applicationName()};
  if (classNumber >= 0)
    database.registerDrawingClassAt(classNumber, cls);
  else
    database.registerDrawingClass(cls, false);
  return cls;
}

std::uint32_t qvFileClassProxyFlags(const QvDbDatabase& database, const QvRxClass* cls) {
  const auto& kept = database.databaseImpl()->fileClassRecords;
  const auto found = kept.find(cls->className());
  return found != kept.end() ? found->second.proxyFlags : cls->proxyCapabilities();
}

QvString qvFileClassApplicationName(const QvDbDatabase& database, const QvRxClass* cls) {
  const auto& kept = database.databaseImpl()->fileClassRecords;
  const auto found = kept.find(cls->className());
  return found != kept.end() ? found->second.applicationName : cls->applicationName();
}

std::vector<const QvRxClass*> qvDatabaseFileClasses(const QvDbDatabase& database) {
  const QvRxClassesDictionaryImpl& map = database.databaseImpl()->classMap();
  std::vector<const QvRxClass*> classes(std::size_t(map.entryCount()), nullptr);
  for (std::int32_t index = 0; index < map.entryCount(); ++index) classes[std::size_t(index)] = qvDatabaseFileClass(database, index);
  return classes;
}

const QvRxClass* qvDatabaseFileClass(const QvDbDatabase& database, std::int32_t index) {
  const QvRxClassesDictionaryImpl& map = database.databaseImpl()->classMap();
  if (index < 0 || index >= map.entryCount()) return nullptr;
  return dynamic_cast<const QvRxClass*>(map.itemAtIndex(index).get());
}
