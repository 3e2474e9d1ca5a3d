// The kit's root module (kQvDbRootModuleName), linked into the program and found through the static
// module map: its start registers the font classes, creates the font table, registers the class
// the host services run under (QvDbBaseHostAppServices) and puts the font services in the
// registry, where text styles find them; its stop undoes that in reverse and drops the font map. The database module loads it at its start.
#pragma once

#include "kit/rx/rx_module.h"

class QvDbRootModule : public QvRxModule {
 public:
  void startModule() override;
  void stopModule() override;
};

// The module's entry function.
QvRxModule* qvDbRootModuleEntry(const QvString& name);
