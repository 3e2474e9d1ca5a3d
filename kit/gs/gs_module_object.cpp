/*
 * Runs the graphics system's own module object and counts its uses. A start walks the class table,
 * registers the classes nobody has registered yet and notes their names; a stop walks a separate
 * order and takes out just the noted ones. The file-level pointer to the running object links the
 * two halves: the start sets it, the acquire and release functions reach the object through it,
 * and the stop clears it. The release that brings the count to zero asks the dynamic linker to
 * unload the module.
 */
#include "kit/gs/gs_module_object.h"

#include <algorithm>
#include <string_view>

#include "kit/gi/conveyor/conveyor_node.h"
#include "kit/gi/module/gi_module.h"
#include "kit/gi/simplifier/hidden_line_remover.h"
#include "kit/gi/simplifier/stage_classes.h"
#include "kit/gs/background.h"
#include "kit/gs/gs_class_rows.h"
#include "kit/gs/culling_volume.h"
#include "kit/gs/gs_ext_accum.h"
#include "kit/gs/gs_properties.h"
#include "kit/gs/gs_view_protocol.h"
#include "kit/rx/dynamic_linker.h"
#include "kit/rx/raise.h"
#include "kit/rx/runtime.h"

namespace {

QvRxModule* running = nullptr;
// Kept outside the object, so the drawing interfaces' module is acquired once however often a
// start is attempted before a stop.
bool giModuleHeld = false;

// One class the module registers: through its own class family, or a row of the graphics
// system's class rows (by name) for the classes without one.
struct ModuleClass {
  const char* name;
  QvRxClass* (*staticClass)();
  void (*registerClass)();
  void (*unregisterClass)();
};

#define QV_GS_CLASS(Class) ModuleClass{#Class, &Class::staticClass, &Class::registerClass, &Class::unregisterClass}
// The name is pasted as a literal into each lambda body, so the lambdas capture nothing and
// convert to the plain function pointers the table holds.
#define QV_GS_ROW(Name)                                                                         \
  ModuleClass{Name, [] { return qvGsClassRowClass(Name); }, [] { qvRegisterGsClassRow(Name); }, \
              [] { qvUnregisterGsClassRow(Name); }}

// In the order of registration.
const ModuleClass kClasses[] = {
    QV_GS_ROW("QvGsNode"),
    QV_GS_ROW("QvGsContainerNode"),
    QV_GS_ROW("QvGsEntityNode"),
    QV_GS_ROW("QvGsLayerNode"),
    QV_GS_ROW("QvGsLightNode"),
    QV_GS_ROW("QvGsMaterialNode"),
    QV_GS_ROW("QvGsMaterialCache"),
    QV_GS_CLASS(QvGsProperties),
    QV_GS_CLASS(QvGsBackgroundProperties),
    QV_GS_CLASS(QvGsVisualStyleProperties),
    QV_GS_CLASS(QvGsViewportProperties),
    QV_GS_ROW("QvGsBaseModule"),
    QV_GS_ROW("QvGsBaseVectorizeDevice"),
    QV_GS_ROW("QvGsViewImpl"),
    QV_GS_CLASS(QvGsExtAccum),
    QV_GS_ROW("QvGiPointLightTraitsImpl"),
    QV_GS_ROW("QvGiSpotLightTraitsImpl"),
    QV_GS_ROW("QvGiDistantLightTraitsImpl"),
    QV_GS_ROW("QvGiSolidBackgroundTraitsImpl"),
    QV_GS_ROW("QvGiGradientBackgroundTraitsImpl"),
    QV_GS_ROW("QvGiImageBackgroundTraitsImpl"),
    QV_GS_ROW("QvGiGroundPlaneBackgroundTraitsImpl"),
    QV_GS_ROW("QvGiSkyBackgroundTraitsImpl"),
    QV_GS_ROW("QvGiViewportTraitsImpl"),
    QV_GS_ROW("QvGiVisualStyleTraitsImpl"),
    QV_GS_CLASS(QvGsBackground),
    QV_GS_CLASS(QvGsSolidBackgroundImpl),
    QV_GS_CLASS(QvGsGradientBackgroundImpl),
    QV_GS_CLASS(QvGsImageBackgroundImpl),
    QV_GS_CLASS(QvGsGroundPlaneBackgroundImpl),
    QV_GS_CLASS(QvGsSkyBackgroundImpl),
    QV_GS_CLASS(QvGsCullingVolume),
    QV_GS_CLASS(QvGsOrthoCullingVolume),
    QV_GS_CLASS(QvGsFrustumCullingVolume),
    QV_GS_ROW("QvGiRenderEnvironmentTraitsImpl"),
    QV_GS_ROW("QvGiRenderSettingsTraitsImpl"),
    QV_GS_ROW("QvGiMentalRayRenderSettingsTraitsImpl"),
    QV_GS_CLASS(QvGsRenderEnvironmentProperties),
    QV_GS_CLASS(QvGsRenderSettingsProperties),
};

#undef QV_GS_ROW
#undef QV_GS_CLASS

// The order of the stop, which is not the start's turned round.
constexpr std::string_view kStopOrder[] = {
    "QvGsRenderEnvironmentProperties", "QvGsRenderSettingsProperties",
    "QvGiMentalRayRenderSettingsTraitsImpl", "QvGiRenderSettingsTraitsImpl", "QvGiRenderEnvironmentTraitsImpl",
    "QvGsFrustumCullingVolume", "QvGsOrthoCullingVolume", "QvGsCullingVolume",
    "QvGsSkyBackgroundImpl", "QvGsGroundPlaneBackgroundImpl", "QvGsImageBackgroundImpl",
    "QvGsGradientBackgroundImpl", "QvGsSolidBackgroundImpl", "QvGsBackground",
    "QvGsViewportProperties", "QvGsVisualStyleProperties", "QvGsBackgroundProperties", "QvGsProperties",
    "QvGsMaterialCache", "QvGsMaterialNode", "QvGsLayerNode", "QvGsContainerNode", "QvGsEntityNode", "QvGsNode",
    "QvGsLightNode",
    "QvGsBaseModule", "QvGsBaseVectorizeDevice", "QvGsViewImpl", "QvGsExtAccum",
    "QvGiPointLightTraitsImpl", "QvGiSpotLightTraitsImpl", "QvGiDistantLightTraitsImpl",
    "QvGiSolidBackgroundTraitsImpl", "QvGiGradientBackgroundTraitsImpl", "QvGiImageBackgroundTraitsImpl",
    "QvGiGroundPlaneBackgroundTraitsImpl", "QvGiSkyBackgroundTraitsImpl", "QvGiViewportTraitsImpl",
    "QvGiVisualStyleTraitsImpl",
};

const ModuleClass* classNamed(std::string_view name) {
  for (const ModuleClass& c : kClasses)
    if (name == c.name) return &c;
  return nullptr;
}

}  // namespace

void QvGsModuleObject::startModule() {
  running = this;
  // The drawing interfaces' module is held while this one runs.
  if (!giModuleHeld) {
    qvGiModuleAcquire();
    giModuleHeld = true;
  }
  // A class another module registered before is left to it; one this module registered
  // already makes a second start fail (312) at that row.
  for (const ModuleClass& c : kClasses) {
    const bool mine = std::find(registered_.begin(), registered_.end(), std::string_view(c.name)) != registered_.end();
    // Raised at the first row already noted, before any further class is registered.
    if (mine) qvRaise(eQvExtendedError);
    if (c.staticClass() != nullptr) continue;
    c.registerClass();
    // Noted after the registration, so a class whose registration raises is not taken out later.
    // The views stored point at string literals of the table and stay valid for the whole run.
    registered_.push_back(c.name);
  }
  if (!viewProtocolAttached_) viewProtocolAttached_ = qvAttachGsViewProtocol();
  // The hidden-line stage needs the conveyor node class to exist first, and is left alone when
  // someone else has registered it. The flag records that this object did it, so that the stop
  // undoes no other's registration.
  if (!hiddenLineStageRegistered_ && QvGiConveyorNode::staticClass() != nullptr &&
      QvGiHLRemover::staticClass() == nullptr) {
    QvGiHLRemover::registerClass();
    hiddenLineStageRegistered_ = true;
  }
  if (!simplifierStagesRegistered_) simplifierStagesRegistered_ = qvRegisterSimplifierStages();
}

void QvGsModuleObject::stopModule() {
  // The stages and the protocol go in the reverse of the order they were set up, while the classes
  // below are still registered.
  if (simplifierStagesRegistered_) qvUnregisterSimplifierStages();
  if (hiddenLineStageRegistered_) QvGiHLRemover::unregisterClass();
  if (viewProtocolAttached_) qvDetachGsViewProtocol();
  simplifierStagesRegistered_ = hiddenLineStageRegistered_ = viewProtocolAttached_ = false;
  // A class added to the table needs its name in the stop order too: otherwise it would stay
  // registered and noted after the stop, and the next start of this object would raise at its row.
  for (std::string_view name : kStopOrder) {
    const auto mine = std::find(registered_.begin(), registered_.end(), name);
    if (mine == registered_.end()) continue;
    registered_.erase(mine);
    const ModuleClass* c = classNamed(name);
    // The class may have been unregistered elsewhere since the start; a null class object means
    // there is nothing left to take out.
    if (c != nullptr && c->staticClass() != nullptr) c->unregisterClass();
  }
  if (giModuleHeld) qvGiModuleRelease();
  giModuleHeld = false;
  if (running == this) running = nullptr;
}

QvRxModule* qvGsModuleEntry(const QvString& name) { return new QvRxStaticModule<QvGsModuleObject>(name); }

QvRxModule* qvLoadGsModule() { return qvLoadModuleOrStatic(QvString(kQvGsModuleObjectName), qvGsModuleEntry); }

void qvGsModuleAcquire() {
  // A running object is used as it is; the linker is asked only when none runs, and a null answer
  // raises before any use is counted.
  QvRxModule* module = running != nullptr ? running : qvLoadGsModule();
  if (module == nullptr) qvRaise(eQvNotInitializedYet);
  module->addReference();
}

void qvGsModuleRelease() {
  if (running == nullptr) qvRaise(eQvNotInitializedYet);
  QvRxModule* module = running;
  // Count and name are read after the release, so the object must outlive its count reaching zero.
  // With two uses held, the first release leaves 1 and returns; the second leaves 0 and unloads.
  module->releaseReference();
  if (module->referenceCount() == 0) qvDynamicLinker()->unloadModule(module->moduleName());
}
