#include "kit/gi/module/gi_module.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "kit/gi/conveyor/conveyor_classes.h"
#include "kit/gi/materials/material_classes.h"
#include "kit/gi/materials/noise_generator.h"
#include "kit/gi/simplifier/foreshortening_preprocessor.h"
#include "kit/gi/simplifier/hidden_line_remover.h"
#include "kit/gi/simplifier/linetype_applier.h"
#include "kit/gi/simplifier/linetyper.h"
#include "kit/gi/simplifier/metafiler.h"
#include "kit/gi/simplifier/plot_generator.h"
#include "kit/gi/simplifier/rect_selection.h"
#include "kit/gi/simplifier/select_proc.h"
#include "kit/rx/dynamic_linker.h"
#include "kit/rx/raise.h"
#include "kit/rx/runtime.h"

namespace {

QvGiModuleObject* running = nullptr;

struct ModuleClass {
  const char16_t* name;
  QvRxClass* (*staticClass)();
  void (*registerClass)();
  void (*unregisterClass)();
};

#define QV_GI_CLASS(Class) ModuleClass{u## #Class, &Class::staticClass, &Class::registerClass, &Class::unregisterClass}
// In the order of registration: every class after its parent.
const ModuleClass kClasses[] = {
    QV_GI_CLASS(QvGiHlrResults),
    QV_GI_CLASS(QvGiConveyorNode),
    QV_GI_CLASS(QvGiLinetypeApplier),
    QV_GI_CLASS(QvGiConveyorEmbranchment),
    QV_GI_CLASS(QvGiExtAccum),
    QV_GI_CLASS(QvGiHLRemover),
    QV_GI_CLASS(QvGiLinetyper),
    QV_GI_CLASS(QvGiModelToViewProc),
    QV_GI_CLASS(QvGiOrthoClipper),
    QV_GI_CLASS(QvGiOrthoPrismIntersector),
    QV_GI_CLASS(QvGiPerspectivePreprocessor),
    QV_GI_CLASS(QvGiRectIntersDetector),
    QV_GI_CLASS(QvGiSelector),
    QV_GI_CLASS(QvGiSpatialFilter),
    QV_GI_CLASS(QvGiXform),
    QV_GI_CLASS(QvGiMetafiler),
    QV_GI_CLASS(QvGiGeometryMetafile),
    QV_GI_CLASS(QvGiPolyline),
    QV_GI_CLASS(QvGiSelectProc),
    QV_GI_CLASS(QvGiPlotGenerator),
    QV_GI_CLASS(QvGiProceduralGeneratorPE),
    QV_GI_CLASS(QvGiProceduralGenerator),
    QV_GI_CLASS(QvGiMaterialTextureData),
    QV_GI_CLASS(QvGiDefaultMaterialTextureDataImpl),
    QV_GI_CLASS(QvGiMaterialTextureLoadPE),
    QV_GI_CLASS(QvGiMaterialTextureEntry),
    QV_GI_CLASS(QvGiMaterialItem),
    QV_GI_CLASS(QvGiMaterialRenderItem),
    QV_GI_CLASS(QvGiMapperItemEntry),
    QV_GI_CLASS(QvGiMapperItem),
    QV_GI_CLASS(QvGiMapperRenderItem),
    QV_GI_CLASS(QvGiNoiseGenerator),
    QV_GI_CLASS(QvGiRasterImageLoaderPE),
    QV_GI_CLASS(QvGiRasterImageLoader),
    QV_GI_CLASS(QvGiXYProjector),
    QV_GI_CLASS(QvGiPlaneProjector),
    QV_GI_CLASS(QvGiXformOptimizer),
    QV_GI_CLASS(QvGiTranslationXform),
};
#undef QV_GI_CLASS

// The order of unregistration, by name.
constexpr std::u16string_view kStopOrder[] = {
    u"QvGiPlotGenerator",
    u"QvGiHlrResults",
    u"QvGiTranslationXform",
    u"QvGiXformOptimizer",
    u"QvGiPlaneProjector",
    u"QvGiXYProjector",
    u"QvGiRasterImageLoader",
    u"QvGiRasterImageLoaderPE",
    u"QvGiNoiseGenerator",
    u"QvGiMapperRenderItem",
    u"QvGiMapperItem",
    u"QvGiMapperItemEntry",
    u"QvGiMaterialRenderItem",
    u"QvGiMaterialItem",
    u"QvGiMaterialTextureEntry",
    u"QvGiMaterialTextureLoadPE",
    u"QvGiDefaultMaterialTextureDataImpl",
    u"QvGiMaterialTextureData",
    u"QvGiProceduralGenerator",
    u"QvGiProceduralGeneratorPE",
    u"QvGiLinetypeApplier",
    u"QvGiConveyorEmbranchment",
    u"QvGiExtAccum",
    u"QvGiHLRemover",
    u"QvGiLinetyper",
    u"QvGiModelToViewProc",
    u"QvGiOrthoClipper",
    u"QvGiOrthoPrismIntersector",
    u"QvGiPerspectivePreprocessor",
    u"QvGiRectIntersDetector",
    u"QvGiSelector",
    u"QvGiSpatialFilter",
    u"QvGiXform",
    u"QvGiConveyorNode",
    u"QvGiMetafiler",
    u"QvGiGeometryMetafile",
    u"QvGiPolyline",
    u"QvGiSelectProc",
};

const ModuleClass* classNamed(std::u16string_view name) {
  const auto found = std::find_if(std::begin(kClasses), std::end(kClasses),
                                  [&](const ModuleClass& c) { return name == c.name; });
  return found == std::end(kClasses) ? nullptr : found;
}

}  // namespace

void QvGiModuleObject::startModule() {
  running = this;
  // A class another module registered before is left to it.
  for (const ModuleClass& c : kClasses) {
    if (c.staticClass() != nullptr) continue;
    c.registerClass();
    registered_.push_back(c.name);
  }
  qvBuildPlotStyleLinetypes();
  QvSmartPtr<QvRxModule> processor;
  if (const QvRxDynamicLinkerPtr linker = qvDynamicLinker(); linker && linker->systemServices() != nullptr)
    processor = linker->loadApplication(QvString(u"RasterProcessor"), true);
  rasterProcessor_ = processor;
}

void QvGiModuleObject::stopModule() {
  qvClearPlotStyleLinetypes();
  for (std::u16string_view name : kStopOrder) {
    const auto mine = std::find_if(registered_.begin(), registered_.end(),
                                   [&](const char16_t* n) { return name == n; });
    if (mine == registered_.end()) continue;
    registered_.erase(mine);
    const ModuleClass* c = classNamed(name);
    if (c != nullptr && c->staticClass() != nullptr) c->unregisterClass();
  }
  if (running == this) running = nullptr;
  rasterProcessor_ = nullptr;
}

QvRxModule* qvGiModuleEntry(const QvString& name) { return new QvRxStaticModule<QvGiModuleObject>(name); }

QvGiModuleObject* qvGiModuleObject() { return running; }

void qvGiModuleAcquire() {
  QvRxModule* module = running;
  if (module == nullptr) module = qvLoadModuleOrStatic(QvString(kQvGiModuleName), qvGiModuleEntry);
  if (module == nullptr) qvRaise(eQvNotInitializedYet);
  module->addReference();
}

void qvGiModuleRelease() {
  if (running == nullptr) qvRaise(eQvNotInitializedYet);
  QvRxModule* module = running;
  module->releaseReference();
  if (module->referenceCount() == 0) qvDynamicLinker()->unloadModule(module->moduleName());
}
