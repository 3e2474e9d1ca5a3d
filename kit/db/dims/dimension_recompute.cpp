#include "kit/db/dims/dimension_recompute.h"

#include "kit/db/dims/dimension.h"
#include "kit/rx/dynamic_linker.h"
#include "kit/rx/rx_class.h"
#include "kit/rx/runtime.h"

QV_RX_DEFINE_MEMBERS(QvDbDimensionRecomputePE, QvRxObject, nullptr)

namespace {

QvSmartPtr<QvDbDimensionRecomputePE> attachedTo(const QvRxClass* cls) {
  const QvRxClass* protocol = QvDbDimensionRecomputePE::staticClass();
  if (cls == nullptr || protocol == nullptr) return {};
  const QvRxObjectPtr found = QvRxObjectPtr::adopt(cls->findProtocolExtension(protocol));
  return QvSmartPtr<QvDbDimensionRecomputePE>::cast(found.get());
}

}  // namespace

QvSmartPtr<QvDbDimensionRecomputePE> qvDimensionRecomputePE(const QvDbDimension* dimension) {
  if (dimension == nullptr) return {};
  const QvRxClass* cls = dimension->runtimeClass();
  if (QvSmartPtr<QvDbDimensionRecomputePE> found = attachedTo(cls)) return found;
  const QvRxDynamicLinkerPtr linker = qvDynamicLinker();
  if (!linker || !linker->loadModule(kQvRecomputeDimBlockModuleName, true)) return {};
  return attachedTo(cls);
}
