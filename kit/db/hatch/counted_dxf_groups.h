// The DXF groups a count announces (a loop's edges and sources, a spline edge's knots, control
// points and fit points, a polyline loop's vertices, pattern lines and their dashes, seed
// points), as the hatch's and the MPolygon's readers take them: each must be of its group, so
// that a count the record does not back stops at the first group of something else, which is
// left to be read, and the record alone is refused (69).
#pragma once

#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/rx/error.h"
#include "kit/rx/raise.h"

// Makes the next item current when it is of group code; any other is left to be read: 69
// (thrown).
inline QvDbDxfFiler* qvNextCountedDxfGroup(QvDbDxfFiler* filer, int code) {
  if (filer->nextGroupCode() != code) {
    filer->pushBackItem();
    qvRaise(eQvBadDxfSequence);
  }
  return filer;
}

// What read answers, or 69 when it throws 69 (a run of counted groups cut short): the answer
// by which the loader drops the record and goes on at the next. Other errors pass through.
template <class Read>
QvResultCode qvAnswerShortRuns(Read&& read) {
  try {
    return read();
  } catch (const QvError& error) {
    if (error.code() != eQvBadDxfSequence) throw;
    return eQvBadDxfSequence;
  }
}
