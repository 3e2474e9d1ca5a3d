// The intersection of two rational Bezier curves: both are halved while their bounding boxes
// overlap, down to a fixed depth or a fraction of the starting size, and the crossings of
// the remaining pieces' control polygons are the answer. All state of one intersection
// (depth, reference size, points found, work done) lives in one object per call.
#include <algorithm>
#include <vector>

#include "toolkit/solids/geometry/rational_bezier_curve.h"
#include "toolkit/solids/geometry/segment_intersection.h"
#include "toolkit/solids/geometry/solid_tolerances.h"

namespace {

constexpr double kSplitRatio = 1.1;
constexpr int kMaximumDepth = 25;
constexpr double kEndGameWidening = 500;
constexpr double kStopRatio = 5e-5;
// Refinement steps one intersection may take: coincident or degenerate curves keep every
// pair of pieces overlapping, and the subdivision then ends here instead of after up to
// 4^25 steps (a real crossing takes a few hundred).
constexpr long kMaximumSteps = 1L << 14;

using Piece = std::unique_ptr<c_RatBezierCurve>;

class BezierIntersection {
 public:
  BezierIntersection(aPoint* points, int& count, int max) : points_(points), count_(count), max_(max) {}

  void run(const c_RatBezierCurve& a, const c_RatBezierCurve& b) {
    const CurveBox boxA = a.boundingBox(), boxB = b.boundingBox();
    referenceSize_ = std::min(boxSize(boxA), boxSize(boxB));
    refine(a, boxA, b, boxB);
    addNearMisses();
  }

 private:
  void refine(const c_RatBezierCurve& a, const CurveBox& boxA, const c_RatBezierCurve& b, const CurveBox& boxB);
  void endGame(const c_RatBezierCurve& a, const c_RatBezierCurve& b);
  void add(const aPoint& p) { addUniquePoint(p, points_, count_, max_); }
  void addNearMisses();

  aPoint* points_;
  int& count_;
  const int max_;
  int depth_ = 0;
  long steps_ = 0;
  double referenceSize_ = 0;
  // Split points that lie on the other curve within the widened tolerance although no pair
  // of pieces overlapped there: where the curves touch, or beside a crossing.
  std::vector<aPoint> nearMisses_;
};

// Near misses within the widened point tolerance of a point already found are the same
// crossing seen from beside it; the others (touching curves) are added.
void BezierIntersection::addNearMisses() {
  const double reach = pointTolerance() * kContainmentWidening;
  for (const aPoint& p : nearMisses_) {
    bool seen = false;
    for (int i = 0; i < count_ && !seen; ++i) seen = points_[i].distance(p) < reach;
    if (!seen) add(p);
  }
}

void BezierIntersection::refine(const c_RatBezierCurve& a, const CurveBox& boxA, const c_RatBezierCurve& b,
                                const CurveBox& boxB) {
  if (count_ >= max_ || ++steps_ > kMaximumSteps) return;
  const double sizeA = boxSize(boxA), sizeB = boxSize(boxB);
  if (depth_ >= kMaximumDepth || std::min(sizeA, sizeB) <= referenceSize_ * kStopRatio) {
    endGame(a, b);
    return;
  }
  ++depth_;
  Piece leftA, rightA, leftB, rightB;
  const bool splitA = sizeB < sizeA || kSplitRatio * sizeA >= sizeB;
  const bool splitB = sizeB >= sizeA || kSplitRatio * sizeB >= sizeA;
  if (splitA) std::tie(leftA, rightA) = a.split(0.5);
  if (splitB) std::tie(leftB, rightB) = b.split(0.5);
  const c_RatBezierCurve* piecesA[2] = {splitA ? leftA.get() : &a, rightA.get()};
  const c_RatBezierCurve* piecesB[2] = {splitB ? leftB.get() : &b, rightB.get()};
  bool overlapped = false;
  for (const c_RatBezierCurve* pa : piecesA) {
    for (const c_RatBezierCurve* pb : piecesB) {
      if (pa == nullptr || pb == nullptr) continue;
      const CurveBox boxPa = pa->boundingBox(), boxPb = pb->boundingBox();
      if (!boxesOverlap(boxPa, boxPb)) continue;
      overlapped = true;
      refine(*pa, boxPa, *pb, boxPb);
    }
  }
  if (!overlapped && depth_ > 2) {
    if (rightA) {
      const aHPoint splitPoint = rightA->controlPoint(0);
      if (piecesB[0]->containsPoint(splitPoint) || (rightB && rightB->containsPoint(splitPoint))) {
        nearMisses_.push_back(splitPoint.toPoint());
      }
    }
    if (rightB) {
      const aHPoint splitPoint = rightB->controlPoint(0);
      if (piecesA[0]->containsPoint(splitPoint) || (rightA && rightA->containsPoint(splitPoint))) {
        nearMisses_.push_back(splitPoint.toPoint());
      }
    }
  }
  --depth_;
}

void BezierIntersection::endGame(const c_RatBezierCurve& a, const c_RatBezierCurve& b) {
  const double planeTolerance = kLineInPlaneTolerance * kEndGameWidening;
  const std::vector<aHPoint>& pointsA = a.points();
  const std::vector<aHPoint>& pointsB = b.points();
  for (size_t i = 0; i + 1 < pointsA.size(); ++i) {
    const aPoint legA[2] = {pointsA[i].toPoint(), pointsA[i + 1].toPoint()};
    for (size_t j = 0; j + 1 < pointsB.size(); ++j) {
      const aPoint legB[2] = {pointsB[j].toPoint(), pointsB[j + 1].toPoint()};
      aPoint x;
      if (segmentsIntersect(legA, legB, x, planeTolerance)) add(x);
    }
  }
}

}  // namespace

int c_RatBezierCurve::intersect(const c_RatBezierCurve& other, aPoint* points, int& count, int max) const {
  count = 0;
  if (max <= 0 || points == nullptr) return 0;
  BezierIntersection(points, count, max).run(*this, other);
  return count;
}
