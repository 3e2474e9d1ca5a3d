/*
 * Finds the switching extension for a viewport's class and passes the viewport on to it.
 */
#include "kit/db/symtab/viewport_switch.h"

#include "kit/db/core/object/object.h"
#include "kit/rx/error.h"
#include "kit/rx/raise.h"

QV_RX_DEFINE_MEMBERS(QvDbViewportSwitchPE, QvRxObject, nullptr)

void qvSwitchViewport(QvDbObject* viewport, bool on) {
  if (QvDbViewportSwitchPE::staticClass() == nullptr) QV_MODULE_NOT_STARTED("viewports switched without the database module");
  const auto switcher = QvSmartPtr<QvDbViewportSwitchPE>::cast(viewport);
  // The error names the viewport's own class, so viewport must not be null here.
  if (!switcher) throw QvError_NotThatKindOfClass(viewport->runtimeClass(), QvDbViewportSwitchPE::staticClass());
  switcher->switchViewport(viewport, on);
}
