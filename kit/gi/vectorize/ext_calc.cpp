/*
 * Feeds everything the vectorizer outputs into an extents accumulator and raises a stop flag once
 * a drawable supplies its own box; drawDrawable lowers that flag again.
 */
#include "kit/gi/vectorize/ext_calc.h"

QvGiExtCalc::QvGiExtCalc() { outputConnector().setSink(&accumulator_.geometry()); }

void QvGiExtCalc::drawDrawable(const QvGiDrawable* drawable) {
  if (drawable == nullptr) return;
  extentsGiven_ = false;
  // Lowers the flag on every exit, including an exception thrown while drawing.
  struct ClearAtEnd {
    bool& flag;
    ~ClearAtEnd() { flag = false; }
  } clear{extentsGiven_};
  QvGiDrawable::dispatchSetDrawTraits(*drawable, &subEntityTraits());
  QvGiDrawable::dispatchDrawWorld(*drawable, this);
}

void QvGiExtCalc::setExtents(const QvGePoint3d& minPoint, const QvGePoint3d& maxPoint) {
  const QvGePoint3d corners[2] = {minPoint, maxPoint};
  drawPolyline(2, corners, nullptr, -1);
  extentsGiven_ = true;
}
