#include "kit/db/dims/dimension_scale_data.h"

#include "kit/db/core/object/context_data_manager.h"
#include "kit/db/core/object/object_context_manager.h"
#include "kit/db/dims/dimension.h"
#include "kit/rx/rx_class.h"

QV_RX_DEFINE_MEMBERS(QvDbDimensionScaleDataPE, QvRxObject, nullptr)

QvSmartPtr<QvDbDimensionScaleDataPE> qvDimensionScaleDataPE(const QvDbDimension* dimension) {
  const QvRxClass* protocol = QvDbDimensionScaleDataPE::staticClass();
  if (dimension == nullptr || protocol == nullptr) return {};
  for (const QvRxClass* level = dimension->runtimeClass(); level != nullptr; level = level->parentClass()) {
    const QvRxObjectPtr found = QvRxObjectPtr::adopt(level->findProtocolExtension(protocol));
    if (found) return QvSmartPtr<QvDbDimensionScaleDataPE>::cast(found.get());
  }
  return {};
}

std::vector<QvDbObjectPtr> qvDimensionScaleData(const QvDbDimension& dimension) {
  std::vector<QvDbObjectPtr> found;
  const QvDbContextDataManager* manager = dimension.dimensionImpl()->builtContextDataManager();
  const QvDbContextDataSet* set = manager != nullptr ? manager->findSet(kQvAnnotationScalesCollection) : nullptr;
  if (set == nullptr) return found;
  for (const auto& [key, entry] : set->entries())
    if (entry.data) found.emplace_back(entry.data.get());
  return found;
}
