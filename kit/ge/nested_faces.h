// Closed contours that do not cross, nested by which lies inside which and written as one
// shell: a point array and a face list where every outer contour is a face (its count, then its
// indices), the contours directly inside it follow as its holes (count negated), and contours
// inside a hole start faces of their own.
#pragma once

#include "kit/ge/point2d.h"
#include "kit/ge/tolerance.h"
#include "kit/rx/shared_array.h"

enum class QvGeNestedFaceMode : int {
  kEverything = 0,
  kNoIslands = 1,        // contours inside holes are left out
  kOuterContours = 2,    // the outermost contours only
};

// Contours crossing each other are not detected: each is nested by the first of its vertices
// clearly inside or outside the other (a contour lying on another's edges is apart from it).
void qvGeBuildNestedFaceList(const QvArray<QvArray<QvGePoint2d>>& contours, QvGeNestedFaceMode mode,
                             QvArray<QvGePoint2d>& points, QvArray<std::int32_t>& faceList,
                             const QvGeTolerance& tol = qvGeDefaultTolerance);
