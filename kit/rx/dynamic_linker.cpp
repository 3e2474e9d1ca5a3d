#include "kit/rx/dynamic_linker.h"

#include <algorithm>

#include "kit/rx/class_registration.h"
#include "kit/rx/error.h"
#include "kit/rx/runtime.h"
#include "kit/rx/rx_messages.h"

QV_RX_DEFINE_MEMBERS(QvRxModule, QvRxObject, nullptr)
QV_RX_DEFINE_MEMBERS(QvRxDLinkerReactor, QvRxObject, nullptr)
QV_RX_DEFINE_MEMBERS(QvRxDynamicLinker, QvRxObject, nullptr)

namespace {

std::u16string keyText(const QvString& name) {
  QvString key = qvModuleKey(name);
  return std::u16string(key.c_str(), std::size_t(key.length()));
}

}  // namespace

QvString qvModuleKey(const QvString& name) {
  int slash = std::max(name.findLastChar(u'\\'), name.findLastChar(u'/'));
  return slash < 0 ? name : name.substringFrom(slash + 1);
}

QvRxDynamicLinkerPtr qvCreateDynamicLinker(QvRxSystemServices* services) {
  return QvRxObjectImpl<QvRxDynamicLinkerImpl, QvRxDynamicLinker>::createObject(services);
}

QvRxDynamicLinkerImpl::QvRxDynamicLinkerImpl(QvRxSystemServices* services)
    : services_(services), registry_(qvNewLockedDictionary()) {
  if (services_ != nullptr) services_->addReference();
}

QvRxDynamicLinkerImpl::~QvRxDynamicLinkerImpl() {
  registry_.release();
  reactors_.clear();
  if (services_ != nullptr) services_->releaseReference();
}

void QvRxDynamicLinkerImpl::addLinkerReactor(QvRxDLinkerReactor* reactor) {
  std::lock_guard hold(lock_);
  if (reactor == nullptr) return;
  for (const Reactor& present : reactors_)
    if (present.get() == reactor) return;
  reactors_.emplace_back(reactor);
}

void QvRxDynamicLinkerImpl::removeLinkerReactor(QvRxDLinkerReactor* reactor) {
  std::lock_guard hold(lock_);
  auto found = std::find_if(reactors_.begin(), reactors_.end(),
                            [&](const Reactor& present) { return present.get() == reactor; });
  if (found != reactors_.end()) reactors_.erase(found);
}

template <class Notify>
void QvRxDynamicLinkerImpl::notify(Notify call) {
  const std::vector<Reactor> pass = reactors_;
  for (const Reactor& reactor : pass) {
    bool registered = std::any_of(reactors_.begin(), reactors_.end(),
                                  [&](const Reactor& live) { return live.get() == reactor.get(); });
    if (registered) call(reactor.get());
  }
}

QvRxModule* QvRxDynamicLinkerImpl::findModule(const QvString& key) const {
  const QvString moduleKey = qvModuleKey(key);
  auto found = modules_.find(std::u16string_view(moduleKey.c_str(), std::size_t(moduleKey.length())));
  return found == modules_.end() ? nullptr : found->second;
}

QvSmartPtr<QvRxModule> QvRxDynamicLinkerImpl::loadModule(const QvString& name, bool silent) {
  std::lock_guard hold(lock_);
  if (QvRxModule* loaded = findModule(name)) return QvSmartPtr<QvRxModule>(loaded);
  QvRxModule* made = services_ == nullptr ? nullptr : services_->loadModuleBinary(name, silent);
  if (made == nullptr) return nullptr;
  return QvSmartPtr<QvRxModule>(registerModule(made, silent));
}

QvRxModule* QvRxDynamicLinkerImpl::registerModule(QvRxModule* module, bool silent) {
  if (module == nullptr) qvRaise(eQvNullObjectPointer);
  const QvString name = module->moduleName();
  std::lock_guard hold(lock_);
  if (QvRxModule* loaded = findModule(name)) return loaded;
  QvRxModule* previous = std::exchange(qvCurrentModule, module);
  try {
    notify([&](QvRxDLinkerReactor* reactor) { reactor->moduleWillLoad(name); });
    module->startModule();
    notify([&](QvRxDLinkerReactor* reactor) { reactor->moduleLoaded(module); });
    modules_[keyText(name)] = module;
    qvCurrentModule = previous;
  } catch (const QvError&) {
    qvCurrentModule = previous;
    notify([&](QvRxDLinkerReactor* reactor) { reactor->moduleLoadAborted(name); });
    modules_.erase(keyText(name));
    if (services_ != nullptr)
      services_->unloadModuleBinary(module);
    else
      module->deleteModule();
    if (silent) return nullptr;
    throw;
  }
  return module;
}

bool QvRxDynamicLinkerImpl::unloadModule(const QvString& name) {
  std::lock_guard hold(lock_);
  QvRxModule* module = findModule(name);
  if (module == nullptr || module->referenceCount() != 0) return false;
  notify([&](QvRxDLinkerReactor* reactor) { reactor->moduleWillUnload(module); });
  const QvString moduleName = module->moduleName();
  try {
    module->stopModule();
    notify([&](QvRxDLinkerReactor* reactor) { reactor->moduleUnloaded(moduleName); });
  } catch (const QvError& error) {
    notify([&](QvRxDLinkerReactor* reactor) { reactor->moduleUnloadAborted(module); });
    if (services_ != nullptr)
      services_->reportWarning(
          services_->formatMessage(eQvModuleUnloadErrorText, moduleName.c_str(), error.description()));
  } catch (...) {
    notify([&](QvRxDLinkerReactor* reactor) { reactor->moduleUnloadAborted(module); });
    throw;
  }
  modules_.erase(keyText(name));
  if (module->nativeHandle() != nullptr && services_ != nullptr)
    services_->unloadModuleBinary(module);
  else
    module->deleteModule();
  return true;
}

bool QvRxDynamicLinkerImpl::unloadUnreferenced() {
  std::lock_guard hold(lock_);
  bool unloaded = true;
  while (unloaded) {
    unloaded = false;
    for (const auto& [key, module] : modules_) {
      if (unloadModule(QvString(key.c_str(), int(key.size())))) {
        unloaded = true;
        break;
      }
    }
  }
  return modules_.empty();
}

QvSmartPtr<QvRxModule> QvRxDynamicLinkerImpl::loadApplication(const QvString& applicationName,
                                                              bool silent) {
  if (services_ == nullptr) qvRaise(eQvNotInitializedYet);
  return loadModule(services_->moduleFileName(applicationName), silent);
}

QvRxModule* qvLoadModuleOrStatic(const QvString& name, QvRxModuleEntry entry) {
  QvRxDynamicLinkerPtr linker = qvDynamicLinker();
  if (QvSmartPtr<QvRxModule> found = linker->loadModule(name, true)) return found.get();
  if (entry == nullptr) return nullptr;
  if (const QvRxStaticModuleEntry* map = qvStaticModuleMap()) {
    for (; map->name != nullptr; ++map)
      if (map->entry == entry) return linker->loadModule(QvString(map->name), false).get();
  }
  return linker->registerModule(entry(name), false);
}
