#include "kit/db/core/database/file_class_registration.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <typeinfo>
#include <unordered_map>

#include "kit/db/core/database/classes_dictionary.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/rx/class_registration.h"
#include "kit/rx/raise.h"
#include "kit/rx/runtime.h"

namespace {

// The class an entry of a class map holds, or null. Which C++ types are classes whose
// QvRxObject base is the pointer held (so that a static cast reaches them) is remembered per
// type and thread: a map holds classes of a few types, each met once per object read.
class ClassTypes {
 public:
  const QvRxClass* classOf(const QvRxObject* item) {
    if (item == nullptr) return nullptr;
    const std::type_info* type = &typeid(*item);
    Entry& entry = entries_[slotOf(type)];
    if (entry.type == type && entry.castStatically) return static_cast<const QvRxClass*>(item);
    const auto* cls = dynamic_cast<const QvRxClass*>(item);
    entry = {type, cls != nullptr && static_cast<const QvRxObject*>(cls) == item};
    return cls;
  }

 private:
  static constexpr int kSlotBits = 4;
  static std::size_t slotOf(const std::type_info* type) {
    return std::size_t(std::uintptr_t(type) * 0x9E3779B97F4A7C15ull >> (64 - kSlotBits));
  }
  struct Entry {
    const std::type_info* type = nullptr;
    bool castStatically = false;
  };
  Entry entries_[std::size_t(1) << kSlotBits];
};

thread_local ClassTypes classTypes;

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
  if (cls == nullptr) {
    cls = record;
  } else if (cls != record) {
    // A name listed again at a number shares the class its first listing entered, which keeps
    // that listing's flags; listed by name, the later listing replaces the entry, flags and all.
    auto& kept = database.databaseImpl()->fileClassRecords;
    QvDbDatabaseImpl::FileClassRecord listed{record->proxyCapabilities(), record->applicationName()};
    if (classNumber < 0)
      kept.insert_or_assign(record->className(), std::move(listed));
    else
      kept.try_emplace(record->className(), std::move(listed));
  }
  qvEnterFileClass(database, cls, classNumber);
  return cls;
}

void qvEnterFileClass(QvDbDatabase& database, QvRxClass* cls, std::int32_t classNumber) {
  if (cls == nullptr) qvRaise(eQvInvalidInput);
  if (classNumber >= 0)
    database.registerDrawingClassAt(classNumber, cls);
  else
  {
    QvDbDatabaseImpl& impl = *database.databaseImpl();
    QvRxObjectPtr replaced = impl.classMap().setItem(cls->className(), cls, nullptr);
    if (!replaced.isNull() && replaced.get() != cls)
      impl.classesReplacedByName.emplace_back(std::move(replaced), cls->className());
  }
}

void qvFinishFileClasses(QvDbDatabase& database) {
  QvDbDatabaseImpl& impl = *database.databaseImpl();
  if (impl.classesReplacedByName.empty()) return;
  QvRxClassesDictionaryImpl& map = impl.classMap();
  // Each class replaced stands for the class its name's newest entry holds now; one pass over
  // the entries replaces them all, however many listings by name there were.
  std::unordered_map<const QvRxObject*, QvRxObjectPtr> finalClasses;
  for (const auto& [replaced, name] : impl.classesReplacedByName)
    finalClasses.insert_or_assign(replaced.get(), map.itemByName(name));
  for (std::int32_t index = 0; index < map.entryCount(); ++index) {
    const auto found = finalClasses.find(map.itemAtIndex(index).get());
    if (found != finalClasses.end() && !found->second.isNull() && map.hasIndex(index))
      map.replaceAtIndex(index, found->second.get());
  }
  impl.classesReplacedByName.clear();
}

QvDbDatabaseImpl::FileClassRecord qvFileClassRecordOf(const QvDbDatabase& database, const QvRxClass* cls) {
  const auto& kept = database.databaseImpl()->fileClassRecords;
  const auto found = kept.find(cls->className());
  if (found != kept.end()) return found->second;
  return {cls->proxyCapabilities(), cls->applicationName()};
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
  return classTypes.classOf(map.itemAtIndex(index).get());
}
