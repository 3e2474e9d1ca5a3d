// The database module "TL_Db.dll": the kit's start loads it through its entry function. Its
// start assigns the standard names, enters the editor in the system registry under "QvEditor"
// and "QvRxEvent" and registers the database classes built so far, in the order of the
// module's start steps; its stop undoes all of it in reverse. Steps whose classes are not
// built yet are skipped (their objects then read as proxies).
#pragma once

#include "kit/rx/rx_module.h"

class QvDwgModule : public QvRxModule {
 public:
  QvDwgModule();
  ~QvDwgModule() override;
  // Code 312 when the classes are registered already (a second start without a stop).
  void startModule() override;
  void stopModule() override;
};

// The name the kit loads the module by.
inline constexpr const char16_t* kQvDwgModuleName = u"TL_Db.dll";

// The module's entry function: a new module object holding no reference.
QvRxModule* qvDwgModuleEntry(const QvString& name);
// The module object while it exists; null otherwise.
QvDwgModule* qvDwgModuleObject();
// The started module; null before its start and after its stop.
QvDwgModule* qvCurrentDwgModule();
