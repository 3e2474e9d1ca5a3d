// The database module "TL_Db.dll": the kit's start loads it through its entry function. Its
// start and stop register and remove the database classes once they are built; for now they
// do nothing.
#pragma once

#include "kit/rx/rx_module.h"

class QvDwgModule : public QvRxModule {
 public:
  QvDwgModule();
  ~QvDwgModule() override;
  void startModule() override {}
  void stopModule() override {}
};

// The name the kit loads the module by.
inline constexpr const char16_t* kQvDwgModuleName = u"TL_Db.dll";

// The module's entry function: a new module object holding no reference.
QvRxModule* qvDwgModuleEntry(const QvString& name);
// The module object while it exists; null otherwise.
QvDwgModule* qvDwgModuleObject();
