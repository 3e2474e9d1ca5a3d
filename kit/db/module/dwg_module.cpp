#include "kit/db/module/dwg_module.h"

namespace {

QvDwgModule* moduleObject = nullptr;

}  // namespace

QvDwgModule::QvDwgModule() { moduleObject = this; }

QvDwgModule::~QvDwgModule() {
  if (moduleObject == this) moduleObject = nullptr;
}

QvRxModule* qvDwgModuleEntry(const QvString& name) {
  return new QvRxStaticModule<QvDwgModule>(name);
}

QvDwgModule* qvDwgModuleObject() { return moduleObject; }
