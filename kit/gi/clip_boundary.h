// The clip boundary drawing is handed for a clipped block: a planar polygon, the transforms
// that place it, the optional front and back clipping planes, and whether its outline is drawn.
#pragma once

#include <vector>

#include "kit/ge/point2d.h"
#include "kit/ge/point3d.h"
#include "kit/ge/transform3d.h"
#include "kit/ge/vector3d.h"

struct QvGiClipBoundary {
  QvGeVector3d normal;
  QvGePoint3d origin;
  // In the boundary plane's own coordinates.
  std::vector<QvGePoint2d> points;
  // The polygon is placed by clipSpaceTransform times the inverse of inverseBlockTransform.
  QvGeTransform3d clipSpaceTransform;
  QvGeTransform3d inverseBlockTransform;
  double frontDistance = 0.0;
  double backDistance = 0.0;
  bool frontClip = false;
  bool drawBoundary = false;
  bool backClip = false;
};
