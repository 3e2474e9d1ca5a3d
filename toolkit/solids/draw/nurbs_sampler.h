// Sampling of curves into line strips for a GL_Device: the NURBS sampler, its rational basis
// and the arcs of ellipses (drawn as exact rational quadratic NURBS curves).
#pragma once

class GL_Device;
class c_Ellipse;
class c_NURBSCurve;

// Draws the NURBS curve of order `order` with knotCount single-precision knots and
// knotCount - order homogeneous control points (x w, y w, z w, w; stride is always 4) as one
// strip through device's begin(3), vertex and end. With n control points and the device's
// segment hint h the strip has s + 1 vertices from the first to the last knot, s being
// (n - 1) h / 2 for order 3 (3 (n - 1) when h <= 0), h (n - 1) above order 3 (h != 0), else
// order (n - 1). A curve whose first and last knot are equal, or whose s is 0, gives its one
// vertex at the first knot. Nothing is drawn for missing or unusable arrays (fewer knots than
// order + 1, decreasing or non-finite knots, a zero or non-finite weight); a parameter at
// which no basis function acts gives no vertex (never a stray origin point), and the strip
// ends early once the device is exhausted.
void glDrawNURBSCurve(GL_Device& device, int knotCount, const float* knots, int stride,
                      const float* controlPoints, int order);

// The rational basis R_i(t) of order k for n control points with knots u_0 .. u_{n+k-1} and
// the weights, written to out[0 .. n - 1]. Answers 1 when working memory cannot be had,
// else 0. All values are 0 where no basis function acts at t.
int glRationalBasis(int order, double t, int n, const float* knots, const double* weights,
                    double* out);

// The curve's own order, knots and control points through glDrawNURBSCurve.
void glDrawNURBSCurve(GL_Device& device, const c_NURBSCurve& curve);

// The arc of ellipse from start to end (2 pi added to end when it is not above start) as a
// rational quadratic NURBS curve through glDrawNURBSCurve.
void glDrawEllipseArc(GL_Device& device, const c_Ellipse& ellipse, double start, double end);
