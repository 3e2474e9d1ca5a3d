// The ortho clipper: the clipping stage the rest of the kit puts into a conveyor. It clips
// against an orthogonal prism with two stages of its own: a spatial filter that measures the
// primitives whose extents are cheap to take, dropping those wholly outside at once and, for an
// axis-aligned rectangle, passing those wholly inside straight on; and an ortho prism
// intersector that clips exactly whatever straddles the prism and every primitive not worth
// measuring. With no boundary and no planes it is left out of the chain. Both stages are made
// through their classes, so a clipper can be made only once those are registered (code 254).
#pragma once

#include "kit/gi/conveyor/ortho_prism_intersector.h"
#include "kit/gi/conveyor/spatial_filter.h"

class QvGiOrthoClipper : public QvGiConveyorNodeImpl,
                         public QvGiConveyorGeometry,
                         public QvGiPrismStage {
  QV_RX_DECLARE_MEMBERS(QvGiOrthoClipper)
  QvGiOrthoClipper();

  // As the intersector's; then the filter's bounds and the wiring of both stages follow the
  // new prism. A boundary of two corners whose first lies left of and above the second makes
  // the clipper drop everything until the next set-up.
  void setBoundaryArray(const QvArray<QvGePoint2d>& points, bool clipLower, double lower,
                        bool clipUpper, double upper) override;
  void boundary(QvArray<QvGePoint2d>& points, bool& clipLower, double& lower, bool& clipUpper,
                double& upper) const override {
    intersector_->boundary(points, clipLower, lower, clipUpper, upper);
  }
  void attachDeviation(const QvGiDeviation* d) override { intersector_->attachDeviation(d); }
  void setDeviationTable(const QvGiDeviationTable& t) override { intersector_->setDeviationTable(t); }
  // Text and shapes are measured and clipped through the context.
  void setDrawContext(QvGiConveyorContext* context) override {
    intersector_->setDrawContext(context);
    filter_->setDrawContext(context);
  }

  bool isActive() const { return intersector_->isActive(); }
  // The boundary is an axis-aligned rectangle: the filter's inside verdict is exact.
  bool isRectangle() const { return rectangle_; }
  bool discards() const { return discard_; }

  // The output end: the new sink also takes what the intersector and, for a rectangle, the
  // filter's inside output deliver.
  void setSink(QvGiConveyorGeometry* geometry) override;

  QV_GI_CONVEYOR_GEOMETRY_OVERRIDES;

 protected:
  QvGiConveyorGeometry* intakeGeometry() override { return isActive() ? this : nullptr; }

 private:
  // Where a measured primitive goes, and where one clipped directly goes (nowhere while the
  // clipper discards).
  QvGiConveyorGeometry& measured();
  QvGiConveyorGeometry& clipped();
  void rewire();

  QvSmartPtr<QvGiOrthoPrismIntersector> intersector_;
  QvSmartPtr<QvGiSpatialFilter> filter_;
  QvGiConveyorConnector intersectorFeed_, filterFeed_;
  bool rectangle_ = false, discard_ = false;
};
