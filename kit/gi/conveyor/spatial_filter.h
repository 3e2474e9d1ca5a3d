// The spatial filter: sorts primitives, unchanged, by where their extents lie against a
// rectangle in the XY plane with optional lower and upper Z planes. Each primitive is measured
// by an extents accumulator, then sent to exactly one of three outputs: inside (wholly in the
// volume), intersecting (straddling its border; also infinite lines and rays, which are not
// measured) or outside (wholly beyond a face, or with no extents). Comparisons are exact:
// touching from inside is inside. A filter with no bounds points its sources at the outside
// output. A class whose sink is the empty sink drops the primitive without a call. The filter
// is a kit class of its own (not a stage: it has three outputs); it makes its accumulator
// through that stage's class, so the accumulator's class must be registered first (code 254).
#pragma once

#include "kit/gi/conveyor/ext_accum.h"

// A rectangle in the XY plane; empty (limiting nothing) while its maximum lies below its
// minimum on an axis.
struct QvGiFilterRectangle {
  QvGePoint2d minPoint{1e20, 1e20};
  QvGePoint2d maxPoint{-1e20, -1e20};
  bool isValid() const { return maxPoint.x >= minPoint.x && maxPoint.y >= minPoint.y; }
};

// What the filter does with a primitive of the given extents.
enum class QvGiFilterClass { kInside = 1, kIntersecting = 2, kOutside = 3 };

class QvGiSpatialFilter : public QvRxObject,
                          public QvGiConveyorInput,
                          private QvGiConveyorGeometry {
  QV_RX_DECLARE_MEMBERS(QvGiSpatialFilter)
  QvGiSpatialFilter();
  QvGiSpatialFilter(const QvGiSpatialFilter&) = delete;
  QvGiSpatialFilter& operator=(const QvGiSpatialFilter&) = delete;

  // Counting is the creating class's (a member filter counts nothing).
  void addReference() override {}
  void releaseReference() override {}

  QvGiConveyorInput& input() { return *this; }
  QvGiConveyorOutput& insideOutput() { return inside_; }
  QvGiConveyorOutput& intersectingOutput() { return intersecting_; }
  QvGiConveyorOutput& outsideOutput() { return outside_; }

  // Stores the bounds and re-points every source: into the filter while any bound is set,
  // else straight into the outside sink.
  void setBounds(const QvGiFilterRectangle& box, bool clipLower, double lower, bool clipUpper,
                 double upper);
  void bounds(QvGiFilterRectangle& box, bool& clipLower, double& lower, bool& clipUpper,
              double& upper) const;
  QvGiFilterClass classify(const QvGeExtents3d& extents) const;
  // The vectorizer whose drawing context measures text and shapes.
  void setDrawContext(QvGiConveyorContext* context) { accumulator_->setDrawContext(context); }

  // Joined sources deliver into the filter (or the outside sink); a detached source is not
  // re-pointed.
  void attachSource(QvGiConveyorOutput& source) override;
  void detachSource(QvGiConveyorOutput& source) override;

 private:
  // An output end over one of the three sinks; changing it does not re-point the sources.
  class Output : public QvGiConveyorOutput {
   public:
    void setSink(QvGiConveyorGeometry* geometry) override { sink_ = geometry; }
    QvGiConveyorGeometry* sink() const override { return sink_; }

   private:
    QvGiConveyorGeometry* sink_ = qvGiEmptySink();
  };

  bool isActive() const { return clipLower_ || clipUpper_ || box_.isValid(); }
  QvGiConveyorGeometry* receiver() { return isActive() ? this : outside_.sink(); }
  // Measures the primitive through call, then makes the same call on the chosen sink.
  template <typename Call>
  void route(const Call& call);
  void toSink(QvGiConveyorGeometry* sink, const auto& call) {
    if (sink != nullptr && sink != qvGiEmptySink()) call(*sink);
  }

  QV_GI_CONVEYOR_GEOMETRY_OVERRIDES;

  QvGiConveyorSources sources_;
  Output inside_, intersecting_, outside_;
  QvGiFilterRectangle box_;
  bool clipLower_ = false, clipUpper_ = false;
  double lower_ = 0.0, upper_ = 0.0;
  QvSmartPtr<QvGiExtAccum> accumulator_;
};
