// The extents calculator: a vectorizer whose conveyor ends in an extents accumulator, so that
// every primitive it is given widens one box (in the coordinates leaving the model-to-view
// processor: world coordinates under the model transforms pushed while drawing). It measures
// everything: traits are never resolved, so neither layers nor invisible flags hide anything.
// A drawable that hands over precomputed extents is stopped there: isDrawAborted answers true
// until the next drawable begins.
#pragma once

#include "kit/gi/conveyor/ext_accum.h"
#include "kit/gi/vectorize/base_vectorizer.h"

class QvGiExtCalc : public QvGiBaseVectorizer {
 public:
  QvGiExtCalc();

  // False, box untouched, while nothing has been measured.
  bool extents(QvGeExtents3d& box) const { return accumulator_.extents(box); }
  // Forgets what was measured.
  void resetExtents() { accumulator_.setExtents(QvGeExtents3d()); }

  std::uint32_t regenerationKind() const override { return kQvGiRegenExtents; }
  bool isDrawAborted() const override { return extentsGiven_; }
  void resolveEffectiveTraits(const QvGiSubEntityTraitsData*, QvGiSubEntityTraitsData&) override {}
  // The drawable's traits and world drawing only: no viewport part, no description, no
  // selection markers.
  void drawDrawable(const QvGiDrawable* drawable) override;
  // The two corners enter the box as a two-point polyline; the drawable is then stopped.
  void setExtents(const QvGePoint3d& minPoint, const QvGePoint3d& maxPoint) override;

 private:
  bool extentsGiven_ = false;
  QvGiExtAccum accumulator_;
};
