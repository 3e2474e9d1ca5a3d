/*
 * Registers the module's classes when it starts, takes them back when it stops, and counts the
 * uses that keep it running. kClasses fixes the registration order and gives each class a bit in
 * registered_; kStopOrder refers to the same places in the order of removal. The pointer running
 * links the module object to the free functions: startModule sets it, stopModule clears it, and
 * acquire and release go through it. Acquire loads the module when none runs, and the release that
 * brings the count to zero has the linker unload it.
 */
#include "kit/gi/module/gi_module.h"

#include <cstdint>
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

// A plain pointer that holds no reference; uses are counted on the module object itself.
QvGiModuleObject* running = nullptr;

// A class of the module: its name and its registration record, whose slot is the class's
// descriptor.
struct ModuleClass {
  const char16_t* name;
  const QvRxClassRegistration* registration;
  // Read through the slot on each call, since the table is a compile-time constant while
  // descriptors come and go. Null means the class is not registered now.
  QvRxClass* descriptor() const { return *registration->slot; }
};

// Builds the name and the record from one token, so they cannot disagree: QvGiXform gives
// u"QvGiXform" and &QvGiXform::classRegistration.
#define QV_GI_CLASS(Class) ModuleClass{u## #Class, &Class::classRegistration}
// In the order of registration: every class after its parent.
constexpr ModuleClass kClasses[] = {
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

constexpr std::size_t kClassCount = std::size(kClasses);
static_assert(kClassCount <= 64, "the module's registered classes are bits of one word");

// A class's place in kClasses, found as the tables are compiled.
consteval std::size_t classIndex(std::u16string_view name) {
  for (std::size_t i = 0; i < kClassCount; ++i)
    if (name == kClasses[i].name) return i;
  // Reaching a throw during compile-time evaluation is an error, so a misspelt name in kStopOrder
  // stops the build.
  throw "no class of the module has that name";
}

// The order of unregistration.
constexpr std::size_t kStopOrder[] = {
    classIndex(u"QvGiPlotGenerator"),
    classIndex(u"QvGiHlrResults"),
    classIndex(u"QvGiTranslationXform"),
    classIndex(u"QvGiXformOptimizer"),
    classIndex(u"QvGiPlaneProjector"),
    classIndex(u"QvGiXYProjector"),
    classIndex(u"QvGiRasterImageLoader"),
    classIndex(u"QvGiRasterImageLoaderPE"),
    classIndex(u"QvGiNoiseGenerator"),
    classIndex(u"QvGiMapperRenderItem"),
    classIndex(u"QvGiMapperItem"),
    classIndex(u"QvGiMapperItemEntry"),
    classIndex(u"QvGiMaterialRenderItem"),
    classIndex(u"QvGiMaterialItem"),
    classIndex(u"QvGiMaterialTextureEntry"),
    classIndex(u"QvGiMaterialTextureLoadPE"),
    classIndex(u"QvGiDefaultMaterialTextureDataImpl"),
    classIndex(u"QvGiMaterialTextureData"),
    classIndex(u"QvGiProceduralGenerator"),
    classIndex(u"QvGiProceduralGeneratorPE"),
    classIndex(u"QvGiLinetypeApplier"),
    classIndex(u"QvGiConveyorEmbranchment"),
    classIndex(u"QvGiExtAccum"),
    classIndex(u"QvGiHLRemover"),
    classIndex(u"QvGiLinetyper"),
    classIndex(u"QvGiModelToViewProc"),
    classIndex(u"QvGiOrthoClipper"),
    classIndex(u"QvGiOrthoPrismIntersector"),
    classIndex(u"QvGiPerspectivePreprocessor"),
    classIndex(u"QvGiRectIntersDetector"),
    classIndex(u"QvGiSelector"),
    classIndex(u"QvGiSpatialFilter"),
    classIndex(u"QvGiXform"),
    classIndex(u"QvGiConveyorNode"),
    classIndex(u"QvGiMetafiler"),
    classIndex(u"QvGiGeometryMetafile"),
    classIndex(u"QvGiPolyline"),
    classIndex(u"QvGiSelectProc"),
};

// The 1 is widened before the shift: the table has 38 classes, and a shift by 37 would be
// undefined on a 32-bit int.
std::uint64_t bitOf(std::size_t index) { return std::uint64_t(1) << index; }

}  // namespace

void QvGiModuleObject::startModule() {
  running = this;
  // A class another module registered before is left to it.
  for (std::size_t i = 0; i < kClassCount; ++i) {
    // Its bit stays clear, so stopModule will not unregister it either.
    if (kClasses[i].descriptor() != nullptr) continue;
    // Parents must come first in kClasses, so that a class's parent is already there when its turn
    // comes.
    qvRegisterClass(*kClasses[i].registration);
    registered_ |= bitOf(i);
  }
  qvBuildPlotStyleLinetypes();
  QvSmartPtr<QvRxModule> processor;
  // Without a linker or its system services no load is tried; the pointer stays null and the start
  // still succeeds.
  if (const QvRxDynamicLinkerPtr linker = qvDynamicLinker(); linker && linker->systemServices() != nullptr)
    processor = linker->loadApplication(QvString(u"RasterProcessor"), true);
  // Holding this reference keeps the application in use until stopModule drops it.
  rasterProcessor_ = processor;
}

void QvGiModuleObject::stopModule() {
  qvClearPlotStyleLinetypes();
  // Only the places listed in kStopOrder are visited, so a class added to kClasses needs an entry
  // there too, ahead of its parent's, or it stays registered after the stop.
  for (std::size_t i : kStopOrder) {
    if ((registered_ & bitOf(i)) == 0) continue;
    // Cleared as it goes, so a repeated stop finds nothing to do and a later start begins with no
    // bits set.
    registered_ &= ~bitOf(i);
    // A class that was already unregistered elsewhere has a null descriptor and is skipped.
    if (kClasses[i].descriptor() != nullptr) qvUnregisterClass(*kClasses[i].registration);
  }
  // Another module object may have started since and taken over the pointer; that one is left in
  // place.
  if (running == this) running = nullptr;
  rasterProcessor_ = nullptr;
}

QvRxModule* qvGiModuleEntry(const QvString& name) { return new QvRxStaticModule<QvGiModuleObject>(name); }

QvGiModuleObject* qvGiModuleObject() { return running; }

void qvGiModuleAcquire() {
  QvRxModule* module = running;
  // The entry function is passed along so that the linked-in module can be created.
  if (module == nullptr) module = qvLoadModuleOrStatic(QvString(kQvGiModuleName), qvGiModuleEntry);
  if (module == nullptr) qvRaise(eQvNotInitializedYet);
  // Every acquisition adds one reference, including the one that loaded the module, and each needs
  // its own release.
  module->addReference();
}

void qvGiModuleRelease() {
  if (running == nullptr) qvRaise(eQvNotInitializedYet);
  // Kept in a local because unloading stops the module, which sets running to null.
  QvRxModule* module = running;
  module->releaseReference();
  // With two uses the first release leaves a count of 1 and nothing more happens; the second
  // reaches 0 and unloads.
  if (module->referenceCount() == 0) qvDynamicLinker()->unloadModule(module->moduleName());
}
