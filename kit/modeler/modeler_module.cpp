#include "kit/modeler/modeler_module.h"

#include "kit/modeler/modeler_geometry_impl.h"
#include "kit/rx/rx_class.h"
#include "kit/rx/rx_dictionary.h"
#include "kit/rx/runtime.h"

void ModelerModule::startModule() {
  qvRegisterModelerGeometryClasses();
  qvServiceDictionary()->setItem(kQvModelerGeometryCreatorKey, QvModelerGeometryCreatorImpl::staticClass());
}

void ModelerModule::stopModule() {
  qvServiceDictionary()->removeByName(kQvModelerGeometryCreatorKey);
  qvUnregisterModelerGeometryClasses();
}

QvRxModule* qvModelerModuleEntry(const QvString& name) { return new QvRxStaticModule<ModelerModule>(name); }
