// A module of the kit: a unit of classes and services that the dynamic linker starts and stops.
// Every module of this program is linked into it; QvRxStaticModule makes a module class of one.
#pragma once

#include <utility>

#include "kit/rx/rx_members.h"
#include "kit/rx/rx_object.h"
#include "kit/rx/wide_string.h"

class QvRxModule : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvRxModule)

  // The platform handle of a module file; null for a module linked into the program.
  virtual void* nativeHandle() { return nullptr; }
  // Destroys the module object.
  virtual void deleteModule() { delete this; }
  // Registers the module's classes, services and protocol extensions.
  virtual void startModule() {}
  // Removes what startModule registered.
  virtual void stopModule() {}
  // The name the module was created under.
  virtual QvString moduleName() const { return QvString(); }
};

// The kit's root module (fonts and their services), which the database module loads by name.
inline constexpr char16_t kQvDbRootModuleName[] = u"TL_DbRoot.dll";

// A new module object made by a module's entry function, holding no reference.
using QvRxModuleEntry = QvRxModule* (*)(const QvString& name);

// A module class linked into the program: a plain use count starting at 0 that never frees
// (the linker deletes the module when it unloads it).
template <class T>
class QvRxStaticModule : public T {
 public:
  template <class... Args>
  explicit QvRxStaticModule(const QvString& name, Args&&... args)
      : T(std::forward<Args>(args)...), name_(name) {}
  void addReference() override { ++count_; }
  void releaseReference() override { --count_; }
  long referenceCount() const override { return count_; }
  QvString moduleName() const override { return name_; }
  void deleteModule() override { delete this; }

  // The entry function of the module class.
  static QvRxModule* entry(const QvString& name) { return new QvRxStaticModule(name); }

 private:
  QvString name_;
  long count_ = 0;
};
