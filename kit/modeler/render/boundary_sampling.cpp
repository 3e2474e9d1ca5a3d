// Filling the edge table from a body: every loop of every face walked, each edge sampled once
// for all of its coedges, and each coedge's (u, v) polyline made safe for meshing.
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "kit/ge/brep_traversers.h"
#include "kit/modeler/render/brep_walks.h"
#include "kit/modeler/render/edge_table.h"
#include "kit/modeler/render/face_loops.h"
#include "kit/modeler/render/face_table.h"
#include "kit/modeler/render/surface_wrapper.h"

namespace {

// In the x of a (u, v) point, plus infinity marks an image not yet worked out and minus infinity a
// 3D point that has no image on the face.
constexpr double kInfinity = std::numeric_limits<double>::infinity();
// The walk over one coedge's samples gives up beyond this index.
constexpr std::size_t kLastPairIndex = 100000;

// Sides of the parameter domain: u-max, v-max, u-min, v-min.
constexpr int kUMax = 1, kVMax = 2, kUMin = 4, kVMin = 8;

// Tests only for the mark of a pending image, so a point marked unmappable counts as mapped here.
bool isMapped(const QvGePoint2d& p) { return p.x != kInfinity; }
bool isUnmappable(const QvGePoint2d& p) { return p.x == -kInfinity; }
double& coord(QvGePoint2d& p, int k) { return k == 0 ? p.x : p.y; }
double coord(const QvGePoint2d& p, int k) { return k == 0 ? p.x : p.y; }

// The sides of the face's domain that are pole lines (the whole side one 3D point).
int poleMask(const QvBrepSurfaceWrapper& w) {
  const QvGeInterval &u = w.rangeU(), &v = w.rangeV();
  if (!u.isBounded() || !v.isBounded()) return 0;
  // A side counts as a pole line when its two ends and its middle are all poles; one pole at a
  // corner is not enough. If both v sides collapse and no u side does, the mask is 2 | 8 = 10.
  const auto side = [&](bool fixedU, double at) {
    const QvGeInterval& along = fixedU ? v : u;
    for (int k = 0; k <= 2; ++k) {
      const double s = along.lowerBound() + along.length() * k / 2;
      if (!w.isPole(fixedU ? QvGePoint2d(at, s) : QvGePoint2d(s, at))) return false;
    }
    return true;
  };
  int mask = 0;
  if (side(true, u.upperBound())) mask |= kUMax;
  if (side(false, v.upperBound())) mask |= kVMax;
  if (side(true, u.lowerBound())) mask |= kUMin;
  if (side(false, v.lowerBound())) mask |= kVMin;
  return mask;
}

// How far two neighbouring points must lie apart in a direction to count as a jump across its
// seam: three quarters of its period; never where it does not close.
double seamGap(const QvBrepSurfaceWrapper& w, int k) {
  const double period = k == 0 ? w.periodU() : w.periodV();
  // With a period of 6.283 the gap is about 4.71, so u going from 6.2 to 0.1 is a jump and from 1
  // to 4 an ordinary step. Infinity makes the comparison fail for every finite distance.
  return period > 0 ? 0.75 * period : kInfinity;
}

// The point moved onto the pole sides it lies within 1e-6 of.
void snapToPoleSides(QvGePoint2d& p, const QvBrepSurfaceWrapper& w, int mask) {
  const QvGeInterval &u = w.rangeU(), &v = w.rangeV();
  // Values near a side that is no pole line are left alone. A point may be moved in both
  // directions when it lies at a corner of two pole sides.
  if ((mask & kUMin) && std::abs(p.x - u.lowerBound()) <= 1e-6) p.x = u.lowerBound();
  else if ((mask & kUMax) && std::abs(p.x - u.upperBound()) <= 1e-6) p.x = u.upperBound();
  if ((mask & kVMin) && std::abs(p.y - v.lowerBound()) <= 1e-6) p.y = v.lowerBound();
  else if ((mask & kVMax) && std::abs(p.y - v.upperBound()) <= 1e-6) p.y = v.upperBound();
}

bool onSide(double value, double side, int mask, int bit, double tolerance) {
  return (mask & bit) && std::abs(value - side) <= tolerance;
}

// A step limit of the face; 0 for none (also for a limit within 1e-10 of 0 or no number).
void stepLimitsOf(const QvBrepSurfaceWrapper& w, const QvBrepTessellationSettings& settings, double& du, double& dv) {
  w.stepLimits(settings, du, dv);
  // The test is written as a negated comparison so that a NaN, which compares false, is turned
  // into 0 as well.
  if (!(std::abs(du) > 1e-10) || !std::isfinite(du)) du = 0;
  if (!(std::abs(dv) > 1e-10) || !std::isfinite(dv)) dv = 0;
  du = std::abs(du);
  dv = std::abs(dv);
}

bool meshPointsMeet(const QvGePoint3d& a, const QvGePoint3d& b) { return a.equalsWithin(b); }

}  // namespace

// Compares handles one by one; index is left untouched when the edge is not in the table.
bool QvBrepEdgeTable::findEdge(const QvBrEdge& edge, std::size_t& index) const {
  for (std::size_t i = 0; i < edges_.size(); ++i)
    if (edges_[i].handle.isSameAs(edge)) {
      index = i;
      return true;
    }
  return false;
}

// Keeps a pointer to faces for the later steps, so the face table must be filled beforehand and
// outlive its use here. The callbacks cannot stop the face and loop walks, so after a failure the
// ok flag turns the rest of them into no-ops.
bool QvBrepEdgeTable::build(const QvBrBrep& brep, QvBrepFaceTable& faces) {
  faces_ = &faces;
  const QvBrepTessellationSettings settings = faces.settings();
  bool ok = true;
  qvBrepEachFace(brep, [&](const QvBrFace& face, int) {
    if (!ok) return;
    qvBrepEachLoop(face, [&](const QvBrLoop& loop) {
      if (!ok) return;
      QvBrLoopEdgeTraverser walk;
      const std::int32_t attached = walk.attachToLoop(loop);
      // A loop whose edge has no curve is a single point and is kept apart from the edges. Other
      // attach codes than those tested skip the loop without failing the build.
      if (attached == kQvBrEdgeWithoutCurve) addPointLoop(loop);
      else if (attached == kQvBrOk || attached == kQvBrNothingToWalk) ok = sampleLoopEdges(loop, settings);
    });
  });
  return ok;
}

// Tells whether an edge may be sampled with the fixed count from the settings. One known face
// around it with a step limit in u or v is enough to refuse; faces missing from the table have no
// say, and an edge that cannot be walked around is allowed.
bool QvBrepEdgeTable::edgeAllowsFixedCount(const QvBrEdge& edge, const QvBrepTessellationSettings& settings) const {
  QvBrEdgeLoopTraverser around;
  if (faces_ == nullptr || around.attachToEdge(edge) != kQvBrOk) return true;
  bool allows = true;
  qvBrepWalk(around, [](const QvBrEdgeLoopTraverser& w) { return static_cast<const void*>(w.currentCoedge()); },
             [&](const QvBrEdgeLoopTraverser& w) {
               std::size_t index = 0;
               if (!faces_->findFace(w.currentLoop().owningFace(), index)) return true;
               double du = 0, dv = 0;
               stepLimitsOf(*faces_->entryAt(index).surface, settings, du, dv);
               allows = du == 0 && dv == 0;
               return allows;
             });
  return allows;
}

// Samples the edges of one loop that the table does not hold yet. An edge is handled completely at
// its first meeting, for all its coedges at once, so neighbouring faces share the same parameters
// and mesh points along it.
bool QvBrepEdgeTable::sampleLoopEdges(const QvBrLoop& loop, const QvBrepTessellationSettings& settings) {
  QvBrLoopEdgeTraverser walk;
  if (walk.attachToLoop(loop) != kQvBrOk) return true;
  bool ok = true;
  qvBrepWalk(walk, [](const QvBrLoopEdgeTraverser& w) { return static_cast<const void*>(w.currentCoedge()); },
             [&](const QvBrLoopEdgeTraverser& w) {
               const QvBrEdge edge = w.currentEdge();
               std::size_t known = 0;
               // An edge comes up again from the loop on its other side, or twice in one loop
               // along a seam; sampling it again would give the faces separate points.
               if (edge.isEmpty() || findEdge(edge, known)) return true;
               QvBrepEdgeRecord record;
               double t0 = 0, t1 = 0;
               const std::unique_ptr<QvGeCurve3d> curve = qvBrepEdgeCurveRange(edge, t0, t1, record.period);
               if (curve != nullptr) {
                 record.isSpline = curve->kind() == kNurbCurve3d;
                 sampleEdge(*curve, edgeAllowsFixedCount(edge, settings), settings.edgeSampleCount, record, t0, t1);
               }
               // Every coedge of the edge, in whatever face the table knows.
               QvBrEdgeLoopTraverser around;
               if (curve != nullptr && around.attachToEdge(edge) == kQvBrOk)
                 qvBrepWalk(around, [](const QvBrEdgeLoopTraverser& a) { return static_cast<const void*>(a.currentCoedge()); },
                            [&](const QvBrEdgeLoopTraverser& a) {
                              // Walking an earlier coedge may have dropped every sample, and then
                              // there is nothing left to map.
                              if (record.params.empty()) return false;
                              std::size_t index = 0;
                              if (!faces_->findFace(a.currentLoop().owningFace(), index)) return true;
                              const QvBrepFaceEntry& entry = faces_->entryAt(index);
                              QvBrepEdgeUse use;
                              use.face = entry.surface.get();
                              use.coedge = a.currentCoedge();
                              if (entry.usesModelCurves) {
                                QvBrLoopEdgeTraverser at;
                                auto paramCurve = std::make_unique<QvGeNurbCurve2d>();
                                // The face's own parameter curve is used only if it runs along
                                // with the edge curve over the range. Otherwise paramCurve stays
                                // null and the images are found without it.
                                if (at.attachToEdgeLoopTraverser(a) == kQvBrOk && at.currentPcurve(*paramCurve) == kQvBrOk &&
                                    qvBrepParamCurveFollowsEdge(*paramCurve, *curve, t0, t1, use.face->surface()))
                                  use.paramCurve = std::move(paramCurve);
                              }
                              // The points start as pending, one for each sample. From here on the
                              // points of each use must keep the same length and order as params
                              // and pointIndices.
                              use.points.assign(record.params.size(), QvGePoint2d(kInfinity, kInfinity));
                              record.uses.push_back(std::move(use));
                              // The use has to be in the record before it is walked, because
                              // walkUse looks it up by index. A sample added here also goes into
                              // the uses walked earlier, and later uses start from the refined
                              // list.
                              ok = walkUse(record, record.uses.size() - 1, *curve, t0);
                              return ok;
                            });
               if (!ok) return false;
               record.edge = edge.implementation();
               record.handle = edge;
               // Appended only when every use has been walked, so a failed edge leaves no record,
               // though mesh points it added remain in the list.
               appendEdge(std::move(record));
               return true;
             });
  return ok;
}

// Works out the pending image of sample i in one use. True means the samples have changed at or
// after i and the caller must look at the pair again; added counts the samples put in before i, by
// which the caller has to move its own index.
bool QvBrepEdgeTable::resolveSample(std::size_t i, QvBrepEdgeUse& use, QvBrepEdgeRecord& record, const QvGeCurve3d& curve,
                                    std::size_t& added) {
  added = 0;
  const QvBrepSurfaceWrapper& face = *use.face;
  // The parameter curve has its own parameter origin, so the edge parameter is shifted by
  // paramOffset first.
  const auto image = [&](double t, const QvGePoint3d& p) { return qvBrepEdgePointUV(use.paramCurve.get(), t - use.paramOffset, face, p); };
  QvGePoint2d p = image(record.params.at(i), meshPoints_.at(std::size_t(record.pointIndices.at(i))));
  use.points.at(i) = p;
  if (isUnmappable(p)) {
    // The sample leaves the record, not just this use, because the lists run in parallel.
    removeSample(record, i);
    return true;
  }
  // Only a corner of a domain closed both ways has four images.
  const QvGeInterval &u = face.rangeU(), &v = face.rangeV();
  // On such a face (u-min, v-min) and (u-max, v-max) are one 3D point, so its image alone cannot
  // tell on which side the edge arrives or leaves. Samples placed close by on the curve show it.
  const bool corner = face.closedU() && face.closedV() &&
                      (std::abs(p.x - u.lowerBound()) <= 1e-9 || std::abs(p.x - u.upperBound()) <= 1e-9) &&
                      (std::abs(p.y - v.lowerBound()) <= 1e-9 || std::abs(p.y - v.upperBound()) <= 1e-9);
  if (!corner) return false;
  const QvGeTolerance tolerance;
  const auto guideAt = [&](std::size_t at, double t, const QvGePoint3d& point, const QvGePoint2d& uv) {
    meshPoints_.push_back(point);
    insertSample(record, std::int32_t(meshPoints_.size() - 1), face.surface(), at, t, uv, point);
  };
  if (i > 0) {
    // Goes back from the corner in tenths of the parameter gap and keeps the first point whose
    // image differs from the corner's. Between parameters 2 and 3 it tries 2.9, then 2.8, and so
    // on. Equal parameters give step 0 and skip the search.
    const double step = (record.params[i] - record.params[i - 1]) * 0.1;
    double w = record.params[i];
    for (int round = 0; round < 10 && step > 0; ++round) {
      const double tw = w - step;
      const QvGePoint3d point = curve.evaluatePoint(tw);
      const QvGePoint2d q = image(tw, point);
      if (!isUnmappable(q) && !q.isWithinTolerance(p, tolerance)) {
        guideAt(i, tw, point, q);
        ++added;
        // The guide went in before the corner, so i moves on to keep naming the corner.
        ++i;
        break;
      }
      if (!(tw > record.params[i - 1])) break;
      w = tw;
    }
  }
  if (i + 1 >= record.params.size()) return false;
  // The same search forwards, towards the next sample. A guide found here lies after the corner
  // and is reported by returning true, not through added.
  const double step = (record.params[i + 1] - record.params[i]) * 0.1;
  if (!(step > 0)) return false;
  for (double t = record.params[i] + step; t < record.params[i + 1]; t += step) {
    const QvGePoint3d point = curve.evaluatePoint(t);
    const QvGePoint2d q = image(t, point);
    if (!isUnmappable(q) && !q.isWithinTolerance(use.points[i], tolerance)) {
      guideAt(i + 1, t, point, q);
      return true;
    }
  }
  return false;
}

// Puts one sample at position i into params, pointIndices and the points of every use, and returns
// its mesh point index. A negative pointIndex makes a new mesh point; passing the returned index
// to a second call puts two samples on one mesh point. The neighbour index counts positions before
// the insertion.
std::int32_t QvBrepEdgeTable::insertCut(QvBrepEdgeRecord& record, std::size_t useIndex, std::size_t i, double t,
                                        const QvGePoint2d& uv, const QvGePoint3d& point, std::size_t neighbour,
                                        std::int32_t pointIndex) {
  const bool onNeighbour = meshPointsMeet(point, meshPoints_.at(std::size_t(record.pointIndices.at(neighbour))));
  if (pointIndex < 0) {
    meshPoints_.push_back(point);
    pointIndex = std::int32_t(meshPoints_.size() - 1);
  }
  record.pointIndices.insert(record.pointIndices.begin() + std::ptrdiff_t(i), pointIndex);
  record.params.insert(record.params.begin() + std::ptrdiff_t(i), t);
  for (std::size_t k = 0; k < record.uses.size(); ++k) {
    QvBrepEdgeUse& use = record.uses[k];
    // The walked use gets the (u, v) chosen by the caller. In the other uses a cut that coincides
    // with its neighbour takes over the neighbour's image, since computing it afresh could land on
    // the opposite side of a seam there.
    const QvGePoint2d image = k == useIndex ? uv
                              : onNeighbour ? use.points.at(neighbour)
                                            : qvBrepEdgePointUV(use.paramCurve.get(), t - use.paramOffset, *use.face, point);
    use.points.insert(use.points.begin() + std::ptrdiff_t(i), image);
  }
  return pointIndex;
}

// Goes along the samples of one use pair by pair, mapping them to (u, v) as it goes, until each
// pair is accepted: jumps are cut at the seam and long steps are split. After a cut or split the
// index usually stays, so the new first part is tested again. False means the walk gave up, which
// fails the whole build.
bool QvBrepEdgeTable::walkUse(QvBrepEdgeRecord& record, std::size_t useIndex, const QvGeCurve3d& curve, double t0) {
  const QvBrepSurfaceWrapper& face = *record.uses[useIndex].face;
  const QvGeSurface& surface = face.surface();
  const int mask = poleMask(face);
  const QvGeInterval& uRange = face.rangeU();
  const QvGeInterval& vRange = face.rangeV();
  double limit[2] = {0, 0};
  stepLimitsOf(face, faces_->settings(), limit[0], limit[1]);
  const auto use = [&]() -> QvBrepEdgeUse& { return record.uses[useIndex]; };
  std::size_t added = 0;
  // Dropping an unmappable first sample brings another pending one to the front, hence the loop.
  for (int round = 0; !use().points.empty() && !isMapped(use().points[0]) && round < 1000; ++round)
    resolveSample(0, use(), record, curve, added);
  if (mask != 0 && !use().points.empty()) snapToPoleSides(use().points[0], face, mask);

  // Each round accepts a pair, or cuts or splits one, or drops a sample; a damaged edge whose
  // pairs keep being cut runs out of rounds.
  std::size_t rounds = 0;
  std::size_t i = 0;
  while (record.params.size() > 1 && i + 1 < record.params.size()) {
    if (i > kLastPairIndex || ++rounds > 8 * kLastPairIndex) return false;
    std::vector<QvGePoint2d>& points = use().points;
    if (!isMapped(points[i + 1])) {
      const bool again = resolveSample(i + 1, use(), record, curve, added);
      i += added;
      if (again) continue;
      // On a pole line the coordinate along the side is arbitrary, so the point there takes it
      // from its neighbour and the polyline meets the pole straight on. With a v-max pole at 1.57,
      // a = (0, 1.57) and b = (2, 1) turn a into (2, 1.57).
      if (mask != 0) {
        QvGePoint2d& a = points[i];
        const QvGePoint2d& b = points[i + 1];
        if (onSide(a.x, uRange.lowerBound(), mask, kUMin, 1e-6) || onSide(a.x, uRange.upperBound(), mask, kUMax, 1e-6)) a.y = b.y;
        if (onSide(a.y, vRange.lowerBound(), mask, kVMin, 1e-6) || onSide(a.y, vRange.upperBound(), mask, kVMax, 1e-6)) a.x = b.x;
        snapToPoleSides(points[i + 1], face, mask);
      }
    }
    // Copies, not references: the insertions below may move the vector's storage.
    const QvGePoint2d a = points[i], b = points[i + 1];

    // Seam test: a jump of most of a period is a pass across the seam.
    int jump = -1;
    // Only the first direction that jumps is handled, u before v; a jump in both is met again when
    // the pair comes round.
    for (int k = 0; k < 2 && jump < 0; ++k)
      if (std::abs(coord(a, k) - coord(b, k)) > seamGap(face, k)) jump = k;
    if (jump >= 0) {
      const int k = jump, other = 1 - k;
      const QvGeInterval& range = k == 0 ? uRange : vRange;
      const double lo = range.lowerBound(), hi = range.upperBound(), length = hi - lo;
      if (!(std::abs(coord(a, other) - coord(b, other)) > seamGap(face, other))) {
        // A jump along a pole line crosses no seam.
        const QvGeInterval& across = k == 0 ? vRange : uRange;
        const int lowBit = k == 0 ? kVMin : kUMin, highBit = k == 0 ? kVMax : kUMax;
        const auto onPole = [&](const QvGePoint2d& p) {
          return onSide(coord(p, other), across.lowerBound(), mask, lowBit, 1e-9) ||
                 onSide(coord(p, other), across.upperBound(), mask, highBit, 1e-9);
        };
        if (onPole(a) || onPole(b)) {
          ++i;
          continue;
        }
      }
      // Shifts the higher end down by one period so that both ends lie around the low bound. For a
      // range of 0 to 6.283, a = 6.2 and b = 0.1 become -0.083 and 0.1, with the seam at 0 between
      // them.
      const bool down = coord(b, k) <= coord(a, k);
      const double unwrappedA = down ? coord(a, k) - length : coord(a, k);
      const double unwrappedB = down ? coord(b, k) : coord(b, k) - length;
      bool aOnSeam = std::abs(unwrappedA - lo) <= 1e-9, bOnSeam = std::abs(unwrappedB - lo) <= 1e-9;
      // Such a pair is the two copies of one seam point, as the cuts below leave them, and has to
      // be accepted or it would be cut without end.
      if (aOnSeam && bOnSeam) {
        ++i;
        continue;
      }
      if (surface.kind() == kSphere && !aOnSeam && !bOnSeam) {
        // At a sphere's pole the seam passes through the point itself.
        aOnSeam = std::abs(a.x - uRange.lowerBound()) <= 1e-10 || std::abs(a.x - uRange.upperBound()) <= 1e-10;
        bOnSeam = std::abs(b.x - uRange.lowerBound()) <= 1e-10 || std::abs(b.x - uRange.upperBound()) <= 1e-10;
      }
      if (aOnSeam) {
        // The end already on the seam gets a twin on the other side at the same parameter. With a
        // at 6.283 and b at 0.5 the twin stands at 0, and the polyline goes on from there to b.
        QvGePoint2d copy = a;
        coord(copy, k) = down ? lo : hi;
        insertCut(record, useIndex, i + 1, record.params[i], copy, curve.evaluatePoint(record.params[i]), i);
      } else if (bOnSeam) {
        QvGePoint2d copy = b;
        coord(copy, k) = down ? hi : lo;
        insertCut(record, useIndex, i + 1, record.params[i + 1], copy, curve.evaluatePoint(record.params[i + 1]), i + 1);
      } else {
        QvGePoint2d q;
        QvGePoint3d point;
        double t = 0;
        const QvBrepEdgeUse& walked = use();
        if (!qvBrepFindSeamCrossing(k, record.params[i], record.params[i + 1], curve, walked.paramCurve.get(),
                                    walked.paramOffset, face, lo, hi, coord(a, k) > (lo + hi) / 2, q, t, point)) {
          ++i;
          continue;
        }
        // The crossing may come back a whole turn or more too low for an arc that starts at t0:
        // with t0 = 5 a t of 0.5 becomes 6.783. The small tolerance keeps a crossing at the very
        // start from being moved a turn on.
        if (curve.kind() == kEllipArc3d && std::abs(t - t0) > 1e-10)
          for (int turn = 0; t < t0 && turn < 64; ++turn) t += 6.283185307179586;
        // One crossing becomes two samples with equal parameter. Going from 6.2 to 0.1 the
        // polyline then reads 6.2, 6.283, 0, 0.1, and the middle pair passes the test for two ends
        // on the seam.
        QvGePoint2d first = q, second = q;
        coord(first, k) = down ? hi : lo;
        coord(second, k) = down ? lo : hi;
        // Both sides of the cut stand on one mesh point.
        const std::int32_t at = insertCut(record, useIndex, i + 1, t, first, point, i);
        insertCut(record, useIndex, i + 2, t, second, point, i + 1, at);
      }
      continue;  // the same pair again: the part up to the seam
    }

    // Step test: a step longer than the face's limit is split.
    const double d[2] = {std::abs(a.x - b.x), std::abs(a.y - b.y)};
    const bool split[2] = {limit[0] != 0 && d[0] > limit[0], limit[1] != 0 && d[1] > limit[1]};
    if (!split[0] && !split[1]) {
      ++i;
      continue;
    }
    if (mask != 0) {
      // A pair that only has to be split across a pole line stays whole.
      const auto near = [&](int k, double side) { return std::abs(coord(a, k) - side) <= 1e-6 || std::abs(coord(b, k) - side) <= 1e-6; };
      // Moving along a pole line covers no 3D distance, so near a u pole side a step too long in v
      // alone is harmless, and likewise u near a v pole side.
      if (((mask & kUMin) && !split[0] && near(0, uRange.lowerBound())) || ((mask & kUMax) && !split[0] && near(0, uRange.upperBound())) ||
          ((mask & kVMin) && !split[1] && near(1, vRange.lowerBound())) || ((mask & kVMax) && !split[1] && near(1, vRange.upperBound()))) {
        ++i;
        continue;
      }
    }
    const bool sameParam = std::abs(record.params[i] - record.params[i + 1]) <= 1e-10;
    if (sameParam && surface.kind() == kNurbSurface) {
      // A degenerate edge (one 3D point) split in parameter space while its first use is
      // walked, every new sample on the edge's one mesh point.
      if (record.uses.size() > 1) {
        ++i;
        continue;
      }
      double pieces = 0;
      for (int k = 0; k < 2; ++k)
        if (split[k]) pieces = std::max(pieces, std::floor((d[k] + 0.5 * limit[k]) / limit[k]));
      const std::size_t inner = std::size_t(std::min(pieces, double(kLastPairIndex)));
      for (std::size_t s = 1; s <= inner; ++s) {
        const double f = double(s) / double(inner + 1);
        const QvGePoint2d p(a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f);
        record.params.insert(record.params.begin() + std::ptrdiff_t(i + s), record.params[i]);
        record.pointIndices.insert(record.pointIndices.begin() + std::ptrdiff_t(i + s), record.pointIndices[i]);
        use().points.insert(use().points.begin() + std::ptrdiff_t(i + s), p);
      }
      // Steps over the new samples to the old end of the pair; the parts already fit the limit and
      // need no further test.
      i += inner + 1;
      continue;
    }
    // On other surfaces halving equal parameters would give the same point each time, so the walk
    // ends here.
    if (sameParam) return false;
    // Split at the middle parameter in every use; a middle without an image in some face
    // leaves the pair whole.
    const double t = (record.params[i] + record.params[i + 1]) / 2;
    const QvGePoint3d point = curve.evaluatePoint(t);
    std::size_t done = 0;
    for (; done < record.uses.size(); ++done) {
      QvBrepEdgeUse& u = record.uses[done];
      const QvGePoint2d q = qvBrepEdgePointUV(u.paramCurve.get(), t - u.paramOffset, *u.face, point);
      if (isUnmappable(q)) break;
      u.points.insert(u.points.begin() + std::ptrdiff_t(i + 1), q);
    }
    if (done < record.uses.size()) {
      // Takes the middle back out of the uses that had already received it, so all lists keep the
      // same length. The shared lists and the mesh points are extended only after every use has an
      // image.
      for (std::size_t k = 0; k < done; ++k) record.uses[k].points.erase(record.uses[k].points.begin() + std::ptrdiff_t(i + 1));
      ++i;
      continue;
    }
    meshPoints_.push_back(point);
    record.params.insert(record.params.begin() + std::ptrdiff_t(i + 1), t);
    record.pointIndices.insert(record.pointIndices.begin() + std::ptrdiff_t(i + 1), std::int32_t(meshPoints_.size() - 1));
  }
  // An edge whose only sample has no image ends with none.
  if (use().points.size() == 1 && !isMapped(use().points[0])) {
    use().points.clear();
    record.params.clear();
    record.pointIndices.clear();
  }
  return true;
}

// Records a loop that is one 3D point: the run of (u, v) points from qvBrepPoleRun may be long,
// but every one of them refers to the same mesh point. A loop on a face missing from the table, or
// one without a vertex, is left out without an error.
void QvBrepEdgeTable::addPointLoop(const QvBrLoop& loop) {
  std::size_t index = 0;
  if (faces_ == nullptr || !faces_->findFace(loop.owningFace(), index)) return;
  const QvBrepFaceEntry& entry = faces_->entryAt(index);
  QvBrLoopVertexTraverser vertex;
  if (vertex.setLoop(loop) != kQvBrOk) return;
  const QvGePoint3d point = vertex.vertex().point();
  QvBrepPointLoop record;
  record.loop = loop;
  record.face = entry.surface.get();
  qvBrepPoleRun(*entry.surface, point, record.points);
  meshPoints_.push_back(point);
  record.pointIndices.assign(record.points.size(), std::int32_t(meshPoints_.size() - 1));
  pointLoops_.push_back(std::move(record));
}
