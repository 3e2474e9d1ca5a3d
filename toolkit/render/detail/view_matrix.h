// The matrices of a view: the up vector from a direction and twist, the world-to-view matrix
// that brings the view direction onto +z and the up vector onto +y, the target on the viewing
// axis, the view-to-device matrix and the mean scale of a world-to-device matrix.
#pragma once

#include "toolkit/core/geometry.h"
#include "toolkit/render/view_types.h"

// The up vector of a view direction with a twist angle: the world z axis projected onto the
// view plane, or world y when the direction lies within 1/64 of z in x and y; then turned
// by -twist about the direction. Components under 1e-13 in magnitude become 0; w is 1. A
// zero or non-finite direction gives (0, 1, 0).
HctPoint4d hctViewUpVector(const HctPoint4d& direction, double twist);

// Multiplies onto V, on the right, the rotation with sine s and cosine c about x (kind 0),
// y (kind 1) or z (kind 2). Another kind leaves V unchanged.
void hctRotationMatrix(double s, double c, HctMatrix* v, int kind);

// The world-to-view matrix: translation by -target, rotations bringing the direction onto
// +z and the up vector onto +y, then the view centre moved to the origin. The direction is
// normalised first (a zero one counts as (0, 0, 1)); an up vector parallel to the direction
// keeps the rotation about z out.
HctMatrix hctBuildViewMatrix(const HctPoint4d& direction, const HctPoint4d& target,
                             const HctPoint4d& up, double centerX, double centerY);

// The world point on the viewing axis of view matrix v: where the line through view-space
// (0, 0, 0) and (0, 0, 1) crosses z = 0 (else y = 0, else x = 0, else the origin). w is 1.
// A singular matrix gives the origin.
HctPoint4d hctTargetOnViewAxis(const HctMatrix& v);

// The view-to-device matrix that maps a view of viewWidth by viewHeight onto the rectangle:
// scale (sx, sy, sx) then translation to the rectangle's centre plus one half, so that
// truncation rounds. A view size that is not positive or not finite counts as 1.0.
HctMatrix hctDeviceMatrix(const HctDeviceBox& rect, double viewWidth, double viewHeight);

// Width-to-height ratio of a rectangle or view; 1 when it is not positive and finite (a
// rectangle or view without height).
double hctSafeAspect(double width, double height);

// Mean scale of a world-to-device matrix: sqrt((a^2 + b^2 + c^2) / 3) with a, b, c the
// column sums of its first three rows.
double hctViewportScale(const HctMatrix& m);

// Moves the view's target by a along its right vector (up x direction, normalised) and b
// along its normalised up vector; the up vector is left normalised and the target's w is 1.
void hctPanView(HctDeviceExtents* view, double a, double b);
