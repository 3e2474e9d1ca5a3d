// A plain world draw for tests and fuzz targets: regenerating for display, never aborted,
// with identity transforms and no deviation. The geometry is the deriving class's.
#pragma once

#include "kit/gi/world_draw_impl.h"

class QvGiWorldDrawStub : public QvGiWorldDrawImpl {
 public:
  std::uint32_t regenerationKind() const override { return 0; }
  bool isDrawAborted() const override { return false; }
  double deviation(std::uint32_t, const QvGePoint3d&) const override { return 0.0; }
  QvGeTransform3d modelToWorldTransform() const override { return {}; }
  QvGeTransform3d worldToModelTransform() const override { return {}; }
};
