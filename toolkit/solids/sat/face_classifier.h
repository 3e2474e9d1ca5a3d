// Whether a point of a face's surface lies inside the face: rays (curves of the surface
// through the point) are cut with the edges' curves, and the direction in which the nearest
// crossing runs decides. A classifier serves one face; it widens the distance and point
// tolerances tenfold while it works and owns the values it saved, so every call ends with
// the tolerances exactly as it found them.
#pragma once

#include "toolkit/solids/geometry/curve.h"
#include "toolkit/solids/geometry/point_vector.h"

class acis_CoEdge;
class acis_Face;
class acis_spl_sur;
class c_Surface;

// The answers of a classification.
inline constexpr int kFaceInside = 2;  // also on the boundary, or the face has no boundary
inline constexpr int kFaceOutside = 3;
inline constexpr int kFaceUndetermined = 4;

class FaceClassifier {
 public:
  explicit FaceClassifier(const acis_Face& face);
  ~FaceClassifier();
  FaceClassifier(const FaceClassifier&) = delete;
  FaceClassifier& operator=(const FaceClassifier&) = delete;

  // 2, 3 or 4 for p (assumed to lie on the face's surface).
  int classify(const aPoint& p);

 private:
  // The nearest crossing of the current ray: the smallest absolute ray parameter wins, and a
  // second coedge met at the same point is kept beside the first.
  struct RayHit {
    double rayParam = 0;
    aPoint point;
    const acis_CoEdge* coedge[2] = {nullptr, nullptr};
    int edgeClass[2] = {5, 5};
    bool first = true;
  };

  int traceRayCurves(const aPoint& p);
  int traceRay(const aPoint& p, const c_Curve& ray);
  int intersectRayWithCoEdge(const aPoint& p, const c_Curve& ray, const c_Curve& edgeCurve,
                             const acis_CoEdge& coedge);
  void updateRayHit(const c_Curve& ray, const aPoint& hit, int edgeClass, const acis_CoEdge& coedge);
  int analyzeRayHit(const c_Curve& ray) const;
  // 0 when the ray enters the face's side at the hit, 1 when it leaves it, 2 undecided.
  int analyzeEdgeCrossing(const c_Curve& ray, const aPoint& hit, double rayParam,
                          const acis_CoEdge& coedge) const;
  void widen();
  void restore();

  const acis_Face& face_;
  const c_Surface* surface_ = nullptr;
  const acis_spl_sur* rotsur_ = nullptr;
  int depth_ = 0;
  int maxDepth_ = 2;
  double rayStartParam_ = 0;
  RayHit hit_;
  // The tolerances saved while widened.
  bool widened_ = false;
  double savedPoint_ = 0, savedDistance_ = 0, savedDistanceSquared_ = 0;
};

// One classification of p against face (a classifier made for the call).
int classifyFacePoint(const acis_Face& face, const aPoint& p);
// The fallback answer when rays decide nothing: the face's nearest coedge is looked up (its
// curves are counted on the way) and the answer is always 3.
int classifyFacePointByNearestEdge(acis_Face& face, const aPoint& p);
// The face's normal at p: the surface's (the revolution's for a surface of revolution),
// negated for a reversed face; (0, 0, 0) without a surface.
aVector faceNormal(const acis_Face& face, const aPoint& p);
