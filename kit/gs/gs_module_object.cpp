#include "kit/gs/gs_module_object.h"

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
bool giModuleHeld = false;

}  // namespace

void QvGsModuleObject::startModule() {
  running = this;
  // The drawing interfaces' module is held while this one runs.
  if (!giModuleHeld) {
    qvGiModuleAcquire();
    giModuleHeld = true;
  }
  if (!classRowsRegistered_) {
    qvRegisterGsClassRows();
    classRowsRegistered_ = true;
  }
  if (!viewProtocolAttached_) viewProtocolAttached_ = qvAttachGsViewProtocol();
  if (!extAccumRegistered_) extAccumRegistered_ = qvRegisterGsExtAccum();
  if (!cullingVolumesRegistered_) {
    qvRegisterGsCullingVolumes();
    cullingVolumesRegistered_ = true;
  }
  if (!propertiesRegistered_) {
    qvRegisterGsProperties();
    propertiesRegistered_ = true;
  }
  if (!hiddenLineStageRegistered_ && QvGiConveyorNode::staticClass() != nullptr &&
      QvGiHLRemover::staticClass() == nullptr) {
    QvGiHLRemover::registerClass();
    hiddenLineStageRegistered_ = true;
  }
  if (!simplifierStagesRegistered_) simplifierStagesRegistered_ = qvRegisterSimplifierStages();
  if (!backgroundsRegistered_ && QvGsBackground::staticClass() == nullptr) {
    qvRegisterGsBackgrounds();
    backgroundsRegistered_ = true;
  }
}

void QvGsModuleObject::stopModule() {
  if (simplifierStagesRegistered_) qvUnregisterSimplifierStages();
  if (backgroundsRegistered_) qvUnregisterGsBackgrounds();
  simplifierStagesRegistered_ = backgroundsRegistered_ = false;
  if (hiddenLineStageRegistered_) QvGiHLRemover::unregisterClass();
  if (extAccumRegistered_) qvUnregisterGsExtAccum();
  if (cullingVolumesRegistered_) qvUnregisterGsCullingVolumes();
  if (propertiesRegistered_) qvUnregisterGsProperties();
  propertiesRegistered_ = false;
  if (viewProtocolAttached_) qvDetachGsViewProtocol();
  extAccumRegistered_ = viewProtocolAttached_ = hiddenLineStageRegistered_ = cullingVolumesRegistered_ = false;
  if (classRowsRegistered_) qvUnregisterGsClassRows();
  classRowsRegistered_ = false;
  if (giModuleHeld) qvGiModuleRelease();
  giModuleHeld = false;
  if (running == this) running = nullptr;
}

QvRxModule* qvGsModuleEntry(const QvString& name) { return new QvRxStaticModule<QvGsModuleObject>(name); }

QvRxModule* qvLoadGsModule() { return qvLoadModuleOrStatic(QvString(kQvGsModuleObjectName), qvGsModuleEntry); }

void qvGsModuleAcquire() {
  QvRxModule* module = running != nullptr ? running : qvLoadGsModule();
  if (module == nullptr) qvRaise(eQvNotInitializedYet);
  module->addReference();
}

void qvGsModuleRelease() {
  if (running == nullptr) qvRaise(eQvNotInitializedYet);
  QvRxModule* module = running;
  module->releaseReference();
  if (module->referenceCount() == 0) qvDynamicLinker()->unloadModule(module->moduleName());
}
