// The old-style closed-form intersections: lines and conics with each other, lines and
// circles with planes, cylinders, spheres and cones, and plane sections of those surfaces.
// Every routine empties its list first. Answers: 0 the list holds the answer (an empty list
// means the curves coincide or overlap, or the curve lies on the surface), 1 no intersection
// or an unsupported pair, and negative codes for special placements, which callers treat as
// "none": -1 / -2 a circle inside another (the first smaller / larger), -3 a circle parallel
// to a plane and off it, -4 a circle inside a sphere's section circle, -5 a line inside a
// cylinder along its axis, -6 parallel distinct lines, -7 a line parallel to a plane and off
// it, -8 parallel distinct planes. Records with non-finite fields answer 1.
#pragma once

#include "toolkit/solids/geometry/glent_intersection_list.h"

// Curve with curve: line with line, circle, ellipse, parabola, hyperbola; circle with
// circle, ellipse, parabola, hyperbola (either order). A null handle answers 1.
int glentIntersectCurves(const GlentEntityList* a, const GlentEntityList* b, GlentIntersectionList& out);
int glentIntersectCurves(const GlentCurve& a, const GlentCurve& b, GlentIntersectionList& out);

// Line or circle with plane, cylinder, sphere or cone; any other pair answers 1.
int glentIntersectCurveSurface(const GlentEntityList* curve, const GlentEntityList* surface,
                               GlentIntersectionList& out);

// Surface with surface: two planes give their line, a plane with a sphere, cylinder or cone
// (either order) its section; any other pair or a null handle answers 1.
int glentIntersectSurfaces(const GlentEntityList* a, const GlentEntityList* b, GlentIntersectionList& out);

// Line routines.
int glIntersectLines(const GlLine& a, const GlLine& b, GlentIntersectionList& out);
int glIntersectLineCircle(const GlLine& line, const GlConic& circle, GlentIntersectionList& out);
// The line against an ellipse, parabola or hyperbola: a point off the curve where the line
// crosses its plane answers 1 and stays in the list.
int glIntersectLineConic(const GlLine& line, const GlentCurve& conic, GlentIntersectionList& out);
// A line lying in the conic's plane (unit direction).
int glIntersectCoplanarLineConic(const GlLine& line, const GlentCurve& conic, GlentIntersectionList& out);

// Circle routines.
int glIntersectCircles(const GlConic& a, const GlConic& b, GlentIntersectionList& out);
int glIntersectCoplanarCircles(const GlConic& a, const GlConic& b, GlentIntersectionList& out);
// The circle against an ellipse, parabola or hyperbola.
int glIntersectCircleConic(const GlConic& circle, const GlentCurve& conic, GlentIntersectionList& out);
int glIntersectCoplanarCircleConic(const GlConic& circle, const GlentCurve& conic, GlentIntersectionList& out);

// Lines and circles against surfaces.
int glIntersectLinePlane(const GlLine& line, const GlPlane& plane, GlentIntersectionList& out);
int glIntersectLineCylinder(const GlLine& line, const GlCylinder& cylinder, GlentIntersectionList& out);
int glIntersectLineSphere(const GlLine& line, const GlSphere& sphere, GlentIntersectionList& out);
int glIntersectLineCone(const GlLine& line, const GlCone& cone, GlentIntersectionList& out);
int glIntersectCirclePlane(const GlConic& circle, const GlPlane& plane, GlentIntersectionList& out);
int glIntersectCircleCylinder(const GlConic& circle, const GlCylinder& cylinder, GlentIntersectionList& out);
int glIntersectCircleSphere(const GlConic& circle, const GlSphere& sphere, GlentIntersectionList& out);
int glIntersectCircleCone(const GlConic& circle, const GlCone& cone, GlentIntersectionList& out);

// Plane sections: the line of two planes, and points or whole curves of a plane with a
// sphere (a point or a circle), a cylinder (lines, a circle or an ellipse) and a cone
// (lines through the apex, the apex, a circle, an ellipse, a parabola or a hyperbola).
int glIntersectPlanes(const GlPlane& a, const GlPlane& b, GlentIntersectionList& out);
int glSectionSphere(const GlPlane& plane, const GlSphere& sphere, GlentIntersectionList& out);
int glSectionCylinder(const GlPlane& plane, const GlCylinder& cylinder, GlentIntersectionList& out);
int glSectionCone(const GlPlane& plane, const GlCone& cone, GlentIntersectionList& out);

// A point's place on a cone: axial height and the angle of its radial part (angle 0 near
// the axis; the angle is negated first below the apex).
struct GlConeCoordinates {
  double height = 0, angle = 0;
};
GlConeCoordinates glConeCoordinates(const GlCone& cone, const aVector& x);
// The unit normal at x: -1 at the apex (normal u), 2 above it, 1 below.
int glConeNormal(const GlCone& cone, const aVector& x, aVector& normal);
