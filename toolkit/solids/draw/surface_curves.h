// The curves a face shows on its surface besides its edges: isolines (rulings of cones and
// cylinders, circles of spheres and tori, iso-curves of spline surfaces and surfaces of
// revolution) and silhouettes for the renderer's view. They run over the whole surface, so
// they are cut where they cross the face's edges (partition points, kept sorted by the
// curve's parameter) and only the pieces inside the face are drawn.
#pragma once

#include <list>
#include <vector>

#include "toolkit/solids/geometry/curve.h"
#include "toolkit/solids/geometry/point_vector.h"

class GL_Device;
class GL_Renderer;
class acis_CoEdge;
class acis_Face;
class acis_spl_sur;
class c_EllCone;
class c_NURBSSurface;
class c_Surface;
class c_Torus;
struct GlRenderOptions;

// A cut of a surface curve: one crossing (both points and parameters equal) or a piece of
// the curve that runs along an edge.
struct GL_PartitionPoint {
  enum Kind { kPoint = 1, kOverlap = 2 };
  int kind = kPoint;
  aPoint first, second;
  double firstParam = 0, secondParam = 0;
  const acis_CoEdge* coedge = nullptr;
};

struct GL_SurfaceCurve {
  const c_Curve* curve = nullptr;
  bool isConic = false;    // a circle or an ellipse
  bool drawWhole = true;   // not cone or cylinder rulings
  bool rulings = false;    // pieces are sent as separate segments
  std::list<GL_PartitionPoint> nodes;  // sorted by first parameter
  int insertions = 0;      // every insertion counts; removals do not lower it
  bool periodic = false;   // the parameter is kept within -period .. period
  double period = 0;
};

// What kind of surface the current face lies on.
struct SurfaceKind {
  const c_Surface* surface = nullptr;  // the library's surface, or null
  bool axisSurface = false;            // cone, cylinder, elliptic cone or elliptic cylinder
  bool sphere = false, torus = false, nurbs = false, revolution = false;
  const c_EllCone* cone = nullptr;
  double coneHalfAngle = 0;
  const c_NURBSSurface* nurbsSurface = nullptr;
  const acis_spl_sur* rotsur = nullptr;
};

class SurfaceCurves {
 public:
  SurfaceCurves(GL_Renderer& renderer, GL_Device& device, const GlRenderOptions& options);

  // Characterises the face's surface and makes its isolines and silhouettes.
  void build(acis_Face* face, const aVector& view);
  // Cuts the curves where the coedge's curve crosses them (adjacent: the surface on the
  // edge's other side, or null).
  void partition(const c_Surface* adjacent, const acis_CoEdge* coedge);
  // Draws the pieces inside the face and forgets the curves.
  void draw(int attributeDepth);

  int curveCount() const { return static_cast<int>(records_.size()); }
  const SurfaceKind& kind() const { return kind_; }

 private:
  void characterize(const acis_Face& face);
  void makeCurves(const aVector& view);
  void addAt(GL_SurfaceCurve& k, const aPoint& p, const acis_CoEdge* coedge);
  void addPoint(GL_SurfaceCurve& k, const aPoint& p, double t, const acis_CoEdge* coedge);
  void addOverlap(GL_SurfaceCurve& k, const acis_CoEdge& coedge);
  void addCrossings(GL_SurfaceCurve& k, const class c_IntersectionResult& result, const acis_CoEdge& coedge,
                    const c_Curve& edgeCurve);
  void drawRecord(GL_SurfaceCurve& k, int index);
  // The conic's whole-curve decision: inside answers draw it all.
  void drawWholeConic(GL_SurfaceCurve& k);
  void drawWholeNurbs(const GL_SurfaceCurve& k, int index);
  // A meridian of a surface of revolution that is neither conic nor NURBS (a straight
  // profile's line) and crosses no edge: drawn over the profile's range when the whole-curve
  // test of surfaces of revolution finds it inside.
  void drawWholeMeridian(const c_Curve& meridian);
  // The surfaces of revolution's whole-curve test: points from lo + 0.213 (hi - lo) in steps
  // of 0.31 (hi - lo) below hi until one is inside or outside; undecided counts as outside.
  bool revolutionCurveInside(const c_Curve& curve, double lo, double hi) const;
  void addNurbsEnd(GL_SurfaceCurve& k);
  void walkPairs(GL_SurfaceCurve& k, std::list<GL_PartitionPoint>& nodes, bool hasHeld,
                 const GL_PartitionPoint& held);
  void drawPiece(const GL_SurfaceCurve& k, const GL_PartitionPoint& a, const GL_PartitionPoint& b);
  void drawSamples(const c_Curve& curve, double a, double b, bool validate);
  void drawConic(const c_Curve& conic, double start, double end);
  int classify(const aPoint& p) const;

  GL_Renderer& renderer_;
  GL_Device& device_;
  const GlRenderOptions& options_;
  acis_Face* face_ = nullptr;
  SurfaceKind kind_;
  CurveList curves_;
  std::vector<GL_SurfaceCurve> records_;
  int isolineCount_ = 0;
  bool pointsAdded_ = false;
  std::vector<aPoint> spindlePoints_;
  bool spindle_ = false;
  double spindleLimit_ = 0;
};
