/*
 * Walks one static table of class entry points forwards to register and backwards to unregister. A
 * flag in each entry, kept between the two calls, limits the undoing to what the registering did.
 */
#include "kit/gi/simplifier/stage_classes.h"

#include "kit/gi/metafile.h"
#include "kit/gi/simplifier/foreshortening_preprocessor.h"
#include "kit/gi/simplifier/metafiler.h"
#include "kit/gi/simplifier/plot_generator.h"
#include "kit/gi/simplifier/rect_selection.h"
#include "kit/gi/simplifier/select_proc.h"

namespace {

struct StageClass {
  QvRxClass* (*staticClass)();
  void (*registerClass)();
  void (*unregisterClass)();
  bool registered = false;
};

#define QV_STAGE_CLASS(Class) StageClass{&Class::staticClass, &Class::registerClass, &Class::unregisterClass}
StageClass stageClasses[] = {
    QV_STAGE_CLASS(QvGiPerspectivePreprocessor), QV_STAGE_CLASS(QvGiPlotGenerator),
    QV_STAGE_CLASS(QvGiSelectProc),              QV_STAGE_CLASS(QvGiSelector),
    QV_STAGE_CLASS(QvGiRectIntersDetector),      QV_STAGE_CLASS(QvGiGeometryMetafile),
    QV_STAGE_CLASS(QvGiMetafiler),
};
#undef QV_STAGE_CLASS

}  // namespace

bool qvRegisterSimplifierStages() {
  if (QvGiConveyorNode::staticClass() == nullptr || QvGiMetafile::staticClass() == nullptr) return false;
  for (StageClass& stage : stageClasses) {
    // A class already present keeps its flag: false when it was registered elsewhere, so it
    // outlives the unregistering, and true after an earlier call here, so repeating the call is
    // harmless.
    if (stage.staticClass() != nullptr) continue;
    stage.registerClass();
    stage.registered = true;
  }
  qvBuildPlotStyleLinetypes();
  return true;
}

void qvUnregisterSimplifierStages() {
  for (auto it = std::rbegin(stageClasses); it != std::rend(stageClasses); ++it) {
    if (!it->registered) continue;
    // The class may have gone by other means since; the flag is cleared either way, so a later
    // registration starts afresh.
    if (it->staticClass() != nullptr) it->unregisterClass();
    it->registered = false;
  }
  qvClearPlotStyleLinetypes();
}
