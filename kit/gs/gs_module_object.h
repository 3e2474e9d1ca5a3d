// "TL_Gs.dll": the graphics system's own module. It is linked into the program but not listed
// in the static module map: the first graphics-system module to start loads it by name, and
// the last to stop unloads it. While it runs, the graphics system's classes are registered in
// the order of its class table (cache nodes, properties objects, base module, device and view,
// extents accumulator, traits implementations, backgrounds, culling volumes), its stop takes
// them out in an order of its own; the graphics views answer the view protocol, and the stages
// built on the simplifier (the hidden-line stage, the plot generator, the selection and
// metafile stages) are registered once the database module has registered what they build on.
#pragma once

#include <string_view>
#include <vector>

#include "kit/rx/rx_module.h"

inline constexpr char16_t kQvGsModuleObjectName[] = u"TL_Gs.dll";

class QvGsModuleObject : public QvRxModule {
 public:
  void startModule() override;
  void stopModule() override;

 private:
  // The classes of the table this object registered, by name.
  std::vector<std::string_view> registered_;
  bool viewProtocolAttached_ = false;
  bool hiddenLineStageRegistered_ = false;
  bool simplifierStagesRegistered_ = false;
};

// The module's entry function: a new linked-in module object of that name, holding no use.
QvRxModule* qvGsModuleEntry(const QvString& name);
// The running module object, loaded through the dynamic linker on first use.
QvRxModule* qvLoadGsModule();
// One use of the running module object, loading it first when none runs.
void qvGsModuleAcquire();
// Gives one use back; the last has the dynamic linker unload the module. Code 254 when no
// module object runs.
void qvGsModuleRelease();
