// "TL_Gi.dll": the module of the drawing interfaces' own classes (the conveyor's stages, the
// stages built on the simplifier, the lightweight polyline, the material, mapper and texture
// objects, the raster image loader). It is linked into the program and started by the first
// acquisition; the database module and the graphics module each hold one use while they run,
// and the last release unloads it. While it runs its classes are registered and the plot
// generator's plot-style linetypes are built; the raster processor application is kept loaded
// when there is one.
#pragma once

#include <cstdint>

#include "kit/rx/rx_module.h"

inline constexpr char16_t kQvGiModuleName[] = u"TL_Gi.dll";

class QvGiModuleObject : public QvRxModule {
 public:
  // Registers every class of the module that nobody registered before it (in the module's
  // order), builds the plot-style linetypes, and loads "RasterProcessor" when it is there.
  void startModule() override;
  // Empties the plot-style linetypes, unregisters the classes the start registered, and lets
  // the raster processor go.
  void stopModule() override;
  // The raster processor application the start loaded; null without one.
  QvRxModule* rasterProcessor() const { return rasterProcessor_.get(); }

 private:
  std::uint64_t registered_ = 0;  // the classes the start registered, a bit each by their place
  QvSmartPtr<QvRxModule> rasterProcessor_;
};

// The module's entry function: a new linked-in module object of that name, holding no use.
QvRxModule* qvGiModuleEntry(const QvString& name);
// The running module object; null when none runs.
QvGiModuleObject* qvGiModuleObject();
// One use of the module, loading it first when none runs.
void qvGiModuleAcquire();
// Gives one use back; the last has the dynamic linker unload the module. Code 254 when no
// module runs.
void qvGiModuleRelease();
