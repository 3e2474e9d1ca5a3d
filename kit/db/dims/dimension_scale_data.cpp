#include "kit/db/dims/dimension_scale_data.h"

#include "kit/db/core/object/context_data_manager.h"
#include "kit/db/core/object/object_context_manager.h"
#include "kit/db/dims/dimension.h"

QV_RX_DEFINE_MEMBERS(QvDbDimensionScaleDataPE, QvRxObject, nullptr)

QvSmartPtr<QvDbDimensionScaleDataPE> qvDimensionScaleDataPE(const QvDbDimension* dimension) {
  return QvSmartPtr<QvDbDimensionScaleDataPE>::cast(dimension);  // null for none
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
