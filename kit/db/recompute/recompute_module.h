// The "RecomputeDimBlock" module: its start gives every dimension class its recompute
// extension (QvDbDimensionRecomputePE, kit/db/dims/dimension_recompute.h), its stop takes them
// back. The extension measures a dimension again, composes its text, and rebuilds its "*D"
// block: the kind's recomputor builds the whole entity list first, and only then does the
// block take it, its first entities keeping the handles of the old ones.
#pragma once

#include <memory>

#include "kit/db/dims/dimension_recompute.h"
#include "kit/rx/rx_module.h"

class QvDimRecomputor;

class QvDbDimRecomputePEImpl : public QvDbDimensionRecomputePE {
 public:
  void refreshMeasurement(QvDbDimension* dimension) const override;
  void rebuildDimBlock(QvDbDimension* dimension, QvDbObject* contextData) const override;
  void composeMeasurementText(QvDbDimension* dimension, QvString& text, double measurement,
                              const QvString& textOverride) const override;
  // A new recomputor of the kind; kinds not built yet raise code 3.
  virtual std::unique_ptr<QvDimRecomputor> createRecomputor() const = 0;
};

class QvRecomputeDimBlockModule : public QvRxModule {
 public:
  // 254 when the dimension classes are not registered.
  void startModule() override;
  void stopModule() override;
};

// The module's entry function.
QvRxModule* qvRecomputeDimBlockModuleEntry(const QvString& name);
