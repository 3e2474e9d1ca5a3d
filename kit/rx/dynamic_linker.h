// The dynamic linker: the loaded modules by key, their start and stop, the reactors told of
// every load and unload, the system services and the run time's root registry. A module is
// "loaded" by calling its entry function (from the static module map or given by the caller).
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "kit/rx/rx_dictionary.h"
#include "kit/rx/rx_members.h"
#include "kit/rx/rx_module.h"
#include "kit/rx/system_services.h"

class QvRxDLinkerReactor : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvRxDLinkerReactor)
  virtual void moduleWillLoad(const QvString& /*name*/) {}
  virtual void moduleLoaded(QvRxModule* /*module*/) {}
  virtual void moduleLoadAborted(const QvString& /*name*/) {}
  virtual void moduleWillUnload(QvRxModule* /*module*/) {}
  virtual void moduleUnloaded(const QvString& /*name*/) {}
  virtual void moduleUnloadAborted(QvRxModule* /*module*/) {}
};

class QvRxDynamicLinker : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvRxDynamicLinker)
  // Appends the reactor unless it is there already.
  virtual void addLinkerReactor(QvRxDLinkerReactor* reactor) = 0;
  virtual void removeLinkerReactor(QvRxDLinkerReactor* reactor) = 0;
  // The loaded module of the name's key, or the module the system services make for the name
  // (started now); null when silent and there is none, else code 57 naming it.
  virtual QvSmartPtr<QvRxModule> loadModule(const QvString& name, bool silent) = 0;
  // True when the module was stopped and removed; false when it is not loaded or something
  // still references it.
  virtual bool unloadModule(const QvString& name) = 0;
  // Unloads every module nothing references, again and again until none goes; true when no
  // module remains.
  virtual bool unloadUnreferenced() = 0;
  virtual QvSmartPtr<QvRxModule> loadApplication(const QvString& applicationName, bool silent) = 0;
  virtual QvRxSystemServices* systemServices() const = 0;
  virtual QvRxDictionaryPtr systemRegistry() const = 0;
  // Enters and starts a module made by the caller; a loaded module of the same key is returned
  // unchanged. A start that throws QvError leaves no entry: the reactors hear of the abort,
  // the module is released, and the error passes on (null when silent).
  virtual QvRxModule* registerModule(QvRxModule* module, bool silent) = 0;
};

using QvRxDynamicLinkerPtr = QvSmartPtr<QvRxDynamicLinker>;

// The key of a module name: the part after its last '\' or '/'.
QvString qvModuleKey(const QvString& name);

// A new linker holding services (which must stay alive with it) and a new empty registry.
QvRxDynamicLinkerPtr qvCreateDynamicLinker(QvRxSystemServices* services);

// The loaded module of name, else the static map's module of entry's pair, else the module
// entry makes; null when there is no module and no entry. The map keeps the module; the caller
// gets no reference.
QvRxModule* qvLoadModuleOrStatic(const QvString& name, QvRxModuleEntry entry);

class QvRxDynamicLinkerImpl : public QvRxDynamicLinker {
 public:
  explicit QvRxDynamicLinkerImpl(QvRxSystemServices* services);
  ~QvRxDynamicLinkerImpl() override;

  void addLinkerReactor(QvRxDLinkerReactor* reactor) override;
  void removeLinkerReactor(QvRxDLinkerReactor* reactor) override;
  QvSmartPtr<QvRxModule> loadModule(const QvString& name, bool silent) override;
  bool unloadModule(const QvString& name) override;
  bool unloadUnreferenced() override;
  QvSmartPtr<QvRxModule> loadApplication(const QvString& applicationName, bool silent) override;
  QvRxSystemServices* systemServices() const override { return services_; }
  QvRxDictionaryPtr systemRegistry() const override { return registry_; }
  QvRxModule* registerModule(QvRxModule* module, bool silent) override;

 private:
  using Reactor = QvSmartPtr<QvRxDLinkerReactor>;
  // Tells each reactor of a copy of the list, skipping one removed meanwhile.
  template <class Notify>
  void notify(Notify call);
  QvRxModule* findModule(const QvString& key) const;

  std::recursive_mutex lock_;
  std::vector<Reactor> reactors_;
  QvRxSystemServices* services_;
  QvRxDictionaryPtr registry_;
  std::map<std::u16string, QvRxModule*, std::less<>> modules_;  // found by a view of the key
};
