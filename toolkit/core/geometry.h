// Vectors, 4-by-4 matrices, the arbitrary-axis object coordinate system, angles and
// arc/circle centres shared by the readers, the access layer and the renderer.
//
// Matrices act on row vectors: a point p = (x, y, z, 1) maps to p * M, so the first three
// rows are the images of the x, y and z axes and the fourth row is the translation.
// Applying A then B is A * B.
//
// Degenerate input (a zero vector, a singular matrix, collinear points, a zero arc angle)
// never yields infinities or NaNs: the helpers that can meet it return false and leave a
// documented finite result, so callers can tell.
#pragma once

#include <cstddef>

// A 2D point.
struct HctPoint2d {
  double x, y;
};

// A point or direction with three components.
struct HctPoint3d {
  double x, y, z;
};

// True when all three coordinates are finite (no infinity, no NaN).
bool hctIsFinitePoint(const HctPoint3d& p);

// A point or direction with four components; w is 1 for points made by these helpers.
struct HctPoint4d {
  double x, y, z, w;
};

// A 4-by-4 matrix of 64-bit reals in rows (m[row][column]).
struct HctMatrix {
  double m[4][4];
};

// ---------------------------------------------------------------------------------------
// Vectors

// Divides x, y, z by the vector's length and sets w to 1. A zero or non-finite length
// leaves x, y, z unchanged (a zero vector stays zero) and returns false.
bool hctNormalize3d(HctPoint4d* vector);

// out = a x b (three components; w of out untouched). out may be a or b.
void hctCross3(const HctPoint4d& a, const HctPoint4d& b, HctPoint4d* out);

// out = a x b, not normalised, w set to 1. out may be a or b.
void hctCrossProduct3d(const HctPoint4d& a, const HctPoint4d& b, HctPoint4d* out);

// out = unit(a x b), w set to 1. False (out zero) when a and b are parallel or zero.
bool hctUnitCrossProduct(const HctPoint4d& a, const HctPoint4d& b, HctPoint4d* out);

// Euclidean distance of two points.
double hctDistance3d(const HctPoint3d& p, const HctPoint3d& q);

// ---------------------------------------------------------------------------------------
// Angles (radians)

// Direction angle from one point to another in the xy plane, in -pi/2 .. 3pi/2:
// atan(dy/dx), plus pi when to.x < from.x; for equal x, -pi/2 when to.y < from.y, else
// pi/2 (also for equal points).
double hctAngleBetween(const HctPoint3d& from, const HctPoint3d& to);

// Angle at vertex between the directions to a and to b, folded into 0 .. pi.
double hctLineAngle(const HctPoint3d& a, const HctPoint3d& vertex, const HctPoint3d& b);

// atan2(sin a, f cos a): the angle a after the x axis is scaled by f.
double hctScaledAngle(double angle, double factor);

// The rotation about the axis a x b that turns direction a onto the direction of b.
// The angle is taken from both the cross and the dot product, so turns above pi/2 are
// exact too. Anti-parallel directions turn by pi about an axis perpendicular to a.
// False (out identity) when either direction is zero or not finite; parallel directions
// give the identity with true.
bool hctRotationBetween(const HctPoint3d& a, const HctPoint3d& b, HctMatrix* out);

// ---------------------------------------------------------------------------------------
// Matrices

// The identity matrix.
void hctMatrixSetIdentity(HctMatrix* matrix);

// out = a * b; out may be a or b.
void hctMatrixMultiply(const HctMatrix& a, const HctMatrix& b, HctMatrix* out);

// Inverts in place by Gauss-Jordan elimination with partial pivoting (largest remaining
// absolute value of each column). A singular or non-finite matrix is left unchanged and
// gives false.
bool hctMatrixInvert(HctMatrix* matrix);

// out = p * M, all four components. out may alias the point.
void hctTransformPoint(const HctPoint4d& point, const HctMatrix& matrix, HctPoint4d* out);

// out = (x, y, z, 1) * M, first three components. out may alias the point.
void hctTransformPoint3d(const HctPoint3d& point, const HctMatrix& matrix, HctPoint3d* out);

// hctTransformPoint3d for count points; out may be the same array as points.
void hctTransformPoints(const HctPoint3d* points, const HctMatrix& matrix, HctPoint3d* out,
                        size_t count);

// M = M * T(dx, dy, dz); for an affine M the translation row grows by the vector.
void hctMatrixTranslate(double dx, double dy, double dz, HctMatrix* matrix);

// M = T(v) * M: the translation row grows by v mapped through M's first three rows.
void hctMatrixPreTranslate(const HctPoint3d& vector, HctMatrix* matrix);

// M = S(sx, sy, sz) * M: scales the first three rows; the translation row stays.
void hctMatrixScaleAbout(double sx, double sy, double sz, HctMatrix* matrix);

// M = Rz(angle) * M: a rotation about z applied before M.
void hctMatrixCompose(double angle, HctMatrix* matrix);

// The object coordinate system of an extrusion direction (the arbitrary-axis algorithm
// of the DXF format): third row the extrusion as given, first row unit(W x N) with W
// world Z when abs(Nx) or abs(Ny) reaches 1/64, else world Y; second row unit(N x first).
// An object-coordinate point maps to world coordinates as p * M. A zero or non-finite
// extrusion gives the identity (the default extrusion 0, 0, 1) and false.
bool hctArbitraryAxisMatrix(const HctPoint3d& extrusion, HctMatrix* out);

// Rotates the point in place about the axis through axisPoint along axisDirection by the
// angle (counter-clockwise looking against the direction). False (point unchanged) for a
// zero or non-finite direction.
bool hctRotateAboutAxis(HctPoint3d* point, const HctPoint3d& axisPoint,
                        const HctPoint3d& axisDirection, double angle);

// The rotation matrix (row-vector form) by angle about the direction through the origin.
// False (identity) for a zero or non-finite direction.
bool hctAxisRotationMatrix(const HctPoint3d& axisDirection, double angle, HctMatrix* out);

// ---------------------------------------------------------------------------------------
// Arcs and circles

// Unit normal of the plane through three points: unit((p3 - p2) x (p1 - p2)). False
// (out zero) when the points are collinear or coincide.
bool hctComputePlaneAxes(const HctPoint3d& p1, const HctPoint3d& p2, const HctPoint3d& p3,
                         HctPoint3d* out);

// Centre of the circle through three points lying in the plane with the given normal.
// False (out = p2) when the points are collinear, coincide or the normal is zero.
bool hctSolveLinear3(const HctPoint3d& p1, const HctPoint3d& p2, const HctPoint3d& p3,
                     const HctPoint3d& normal, HctPoint3d* out);

// Centre and radius of the 2D arc from p1 to p2 with the included angle (positive runs
// counter-clockwise; a polyline bulge gives 4 * atan(bulge)); z is ignored. Coincident
// points give centre p1 and radius 0 (true). A zero, full-turn or non-finite angle has no
// arc: false with the chord's midpoint and radius 0.
bool hctBulgeArcCenter(const HctPoint3d& p1, const HctPoint3d& p2, double angle,
                       double* centerX, double* centerY, double* radius);
