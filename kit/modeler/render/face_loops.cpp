/*
 * Collects a face's boundary as loops of graph nodes in the surface's parameter space and readies
 * them for meshing. Two readers, one sampling edges and one taking an edge table's stored points,
 * feed a shared walk that checks that each loop closes in space and joins its edges' points end to
 * end. A loop that is a single pole point becomes a run of nodes along that pole, turned once the
 * other loops are known. The later steps rework the same loops_ in place: tidy and classify them,
 * make the first node also the last, then link neighbours with graph edges. Linking reads
 * consecutive pairs alone, so an unclosed loop would miss its closing side.
 */
#include "kit/modeler/render/face_loops.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <unordered_set>

#include "kit/ge/brep_traversers.h"
#include "kit/modeler/render/brep_walks.h"
#include "kit/modeler/render/edge_table.h"
#include "kit/modeler/render/loop_preparation.h"
#include "kit/rx/raise.h"

namespace {

constexpr double kGlobalTolerance = 1e-10;

bool within(const QvGePoint2d& a, const QvGePoint2d& b, double tolerance) {
  return a.isWithinTolerance(b, QvGeTolerance{tolerance, tolerance});
}

// How many times the loop goes round the closed direction (coordinate 0 for u, 1 for v).
double turnsOf(const QvBrepFaceLoop& loop, int coordinate, double period) {
  // A direction that is not closed has no period, so nothing can go round it.
  if (!(period > 0) || loop.nodes.size() < 2) return 0;
  double sum = 0;
  for (std::size_t i = 0; i < loop.nodes.size(); ++i) {
    const QvGePoint2d& a = loop.nodes[i]->uv;
    const QvGePoint2d& b = loop.nodes[(i + 1) % loop.nodes.size()]->uv;
    double d = coordinate == 0 ? b.x - a.x : b.y - a.y;
    // With period 6.28, a step from 6.2 to 0.1 is -6.1; the rounding gives -1 period, so the step
    // counts as +0.18. This holds while neighbouring nodes lie less than half a period apart; a
    // longer step would count as going the other way.
    d -= std::round(d / period) * period;  // a step across the seam is the short way round
    sum += d;
  }
  return std::round(sum / period);
}

// Whether two ends of a loop's edges meet: within a millionth of their distance from the
// origin, or of 1 for points near it.
bool meets(const QvGePoint3d& a, const QvGePoint3d& b) {
  // The scale comes from a alone: at a coordinate of 5000 the ends may be 0.005 apart, near the
  // origin 0.000001.
  const double scale = std::max({1.0, std::abs(a.x), std::abs(a.y), std::abs(a.z)});
  return a.distance(b) <= 1e-6 * scale;
}

}  // namespace

// Walks the face's loops and leaves the reading to the two callbacks, which must follow its
// protocol: pointLoop begins a loop itself before it answers kDropped or kPoleRun, while edge
// loops are begun and ended here. A face that cannot be attached gives true and no loops. On
// false, loops_ may hold a partly read loop.
bool QvBrepFaceLoops::collectLoops(const QvBrFace& face, const PointLoopReader& pointLoop, const CoedgeReader& coedge) {
  std::vector<std::size_t> poleRuns;  // the loops made of a pole's run
  bool collected = true;
  QvBrFaceLoopTraverser faceWalk;
  if (faceWalk.attachToFace(face) != kQvBrOk) return true;
  std::vector<QvGePoint2d> points;
  qvBrepWalk(faceWalk, [](const QvBrFaceLoopTraverser& w) { return w.currentLoop().implementation(); },
             [&](const QvBrFaceLoopTraverser& w) {
               const QvBrLoop loop = w.currentLoop();
               QvBrLoopEdgeTraverser walk;
               const std::int32_t attached = walk.attachToLoop(loop);
               if (attached == kQvBrNothingToWalk) return true;
               if (attached == kQvBrEdgeWithoutCurve) {
                 switch (pointLoop(loop)) {
                   case PointLoop::kFailed: return collected = false;
                   case PointLoop::kIgnored: return true;
                   // Takes back the loop the reader had begun; kIgnored means that none was begun,
                   // so there is nothing to pop.
                   case PointLoop::kDropped: loops_.pop_back(); break;
                   case PointLoop::kPoleRun: poleRuns.push_back(loops_.size() - 1); break;
                 }
                 // A pole's run does not pass through endLoop, and appendEdgePoints may have left
                 // a count here. With a count above 0, the next loop's first edge would not be
                 // recorded in firstSpline_.
                 nodesAfterLastEdge_ = 0;
                 return true;
               }
               beginLoop();
               std::unordered_set<const void*> met;
               // Each edge must begin where the one before it ended, and the last end where the
               // first began: a loop that does not close fails its face.
               QvGePoint3d first, last, from, to;
               bool any = false, spline = false;
               for (; !walk.isFinished(); walk.advance()) {
                 // Meeting the same coedge twice means the walk goes round without returning to
                 // its start; stopping here keeps it from running for ever.
                 if (!met.insert(walk.currentCoedge()).second) return collected = false;
                 points.clear();
                 const Coedge read = coedge(walk, points, from, to, spline);
                 if (read == Coedge::kFailed) return collected = false;
                 if (read == Coedge::kSkipped) continue;
                 if (!points.empty()) {
                   // The check is made in space, not in parameters, so two edges that meet across
                   // a seam pass though their parameters are a period apart. Edges without points
                   // are passed over, and the next one is compared with the last that had some.
                   if (any && !meets(last, from)) return collected = false;
                   if (!any) first = from;
                   any = true;
                   last = to;
                 }
                 appendEdgePoints(points, spline);
               }
               if (any && !meets(last, first)) return collected = false;
               endLoop();
               return true;
             });
  if (!collected || !faceWalk.isFinished()) return false;
  // Has to wait for the whole face, since a run's direction depends on the turns of the other
  // loops, which may come after it in the walk.
  orientPoleRuns(poleRuns);
  return true;
}

bool QvBrepFaceLoops::collect(const QvBrFace& face, QvBrepEdgeSamples& samples, double deviation) {
  return collectLoops(
      face,
      [&](const QvBrLoop& loop) {
        QvBrLoopVertexTraverser vertex;
        // Asked before beginLoop, so that an ignored loop leaves no empty entry in loops_.
        if (vertex.setLoop(loop) != kQvBrOk) return PointLoop::kIgnored;
        beginLoop();
        return appendPoleRun(vertex.vertex().point()) ? PointLoop::kPoleRun : PointLoop::kDropped;
      },
      [&](const QvBrLoopEdgeTraverser& walk, std::vector<QvGePoint2d>& points, QvGePoint3d& from, QvGePoint3d& to,
          bool& spline) {
        if (!qvBrepCoedgeParams(walk, wrapper_, deviation, samples, points)) return Coedge::kFailed;
        if (!points.empty()) {
          // The ends are taken from the surface at the sampled parameters, so the closing check
          // tests the points the loop will really use.
          from = wrapper_.surface().evaluatePoint(points.front());
          to = wrapper_.surface().evaluatePoint(points.back());
        }
        spline = walk.currentEdge().curveKind() == kNurbCurve3d;
        return Coedge::kRead;
      });
}

bool QvBrepFaceLoops::collect(const QvBrFace& face, const QvBrepEdgeTable& table) {
  const std::vector<QvGePoint3d>& meshPoints = table.meshPoints();
  const auto meshPoint = [&](std::int32_t index) -> const QvGePoint3d& { return meshPoints.at(std::size_t(index)); };
  return collectLoops(
      face,
      [&](const QvBrLoop& loop) {
        beginLoop();
        const QvBrepPointLoop* run = table.findPointLoop(loop);
        if (run == nullptr || run->face == nullptr) return PointLoop::kFailed;
        if (run->points.empty() || run->points.size() != run->pointIndices.size()) return PointLoop::kDropped;
        appendEdgePoints(run->points, false);
        points_.push_back(meshPoint(run->pointIndices.front()));
        // A pole is one point in space, so every node of the run shares a single entry of points_.
        for (QvBrepGraphNode* node : loops_.back().nodes) node->pointIndex = std::int32_t(points_.size() - 1);
        return PointLoop::kPoleRun;
      },
      [&](const QvBrLoopEdgeTraverser& walk, std::vector<QvGePoint2d>& points, QvGePoint3d& from, QvGePoint3d& to,
          bool& spline) {
        const QvBrEdge edge = walk.currentEdge();
        std::size_t index = 0;
        if (edge.isEmpty() || !table.findEdge(edge, index)) return Coedge::kFailed;
        const QvBrepEdgeRecord& record = table.edgeAt(index);
        const auto use = std::find_if(record.uses.begin(), record.uses.end(),
                                      [&](const QvBrepEdgeUse& u) { return u.coedge == walk.currentCoedge(); });
        if (use == record.uses.end()) return Coedge::kFailed;
        const std::size_t n = record.pointIndices.size();
        if (use->points.empty() || use->points.size() != n) return Coedge::kSkipped;  // an edge left without samples
        // The stored samples run one way for all uses of the edge; they are read backwards when
        // just one of coedge and edge is forward. Points and end indices must turn together, or
        // the closing check would compare the wrong ends.
        const bool along = walk.isCurrentCoedgeForward() == edge.isForward();
        from = meshPoint(record.pointIndices[along ? 0 : n - 1]);
        to = meshPoint(record.pointIndices[along ? n - 1 : 0]);
        if (along) points.assign(use->points.begin(), use->points.end());
        else points.assign(use->points.rbegin(), use->points.rend());
        spline = record.isSpline;
        return Coedge::kRead;
      });
}

void QvBrepFaceLoops::orientPoleRuns(const std::vector<std::size_t>& poleRuns) {
  // A pole's run goes round against the face's other loops, so that together they bound the
  // band between them; with no other loop going round, it goes round the way the face lies
  // on the left of it: down the low side of the other direction, up the high side.
  const bool alongV = wrapper_.periodV() > 0;
  const double period = alongV ? wrapper_.periodV() : wrapper_.periodU();
  double turns = 0;
  for (std::size_t i = 0; i < loops_.size(); ++i)
    if (std::find(poleRuns.begin(), poleRuns.end(), i) == poleRuns.end()) turns += turnsOf(loops_[i], alongV ? 1 : 0, period);
  for (const std::size_t i : poleRuns) {
    QvBrepFaceLoop& run = loops_[i];
    const QvGeInterval& across = alongV ? wrapper_.rangeU() : wrapper_.rangeV();
    const double at = alongV ? run.nodes.front()->uv.x : run.nodes.front()->uv.y;
    const bool lowSide = across.isBounded() && std::abs(at - across.lowerBound()) <= std::abs(at - across.upperBound());
    // With other loops at +1 turn the run goes down, bringing the sum to 0. With two poles and no
    // other loop, the sum starts at 0: a low-side pole goes down and makes it -1, so the next goes
    // up.
    const bool up = turns != 0 ? turns < 0 : !lowSide;
    if ((turnsOf(run, alongV ? 1 : 0, period) > 0) != up) std::reverse(run.nodes.begin(), run.nodes.end());
    // Counted at once, so that the next pole's run is set against this one too.
    turns += up ? 1 : -1;
  }
}

bool qvBrepPoleRun(const QvBrepSurfaceWrapper& wrapper, const QvGePoint3d& point, std::vector<QvGePoint2d>& run) {
  return wrapper.addPoleRun(point, run);
}

// Needs a loop already begun. On false that loop is still there, empty, for the caller to drop.
bool QvBrepFaceLoops::appendPoleRun(const QvGePoint3d& point) {
  std::vector<QvGePoint2d> run;
  if (!qvBrepPoleRun(wrapper_, point, run)) return false;
  QvBrepFaceLoop& loop = loops_.back();
  loop.appendPoints(run.data(), run.size(), nodes_);
  points_.push_back(point);
  for (QvBrepGraphNode* node : loop.nodes) node->pointIndex = std::int32_t(points_.size() - 1);
  return true;
}

void QvBrepFaceLoops::beginLoop() {
  loops_.emplace_back();
  firstSpline_ = previousSpline_ = false;
  boxKnown_ = false;
}

// Adds one edge's points to the loop being built, normally leaving out the first, since the edge
// before already ended there. Where a spline meets an edge of another kind, the other edge's point
// is kept, whichever comes first. An edge without points still updates the spline flags.
void QvBrepFaceLoops::appendEdgePoints(const std::vector<QvGePoint2d>& points, bool spline) {
  if (loops_.empty()) beginLoop();
  QvBrepFaceLoop& loop = loops_.back();
  const std::ptrdiff_t n = nodesAfterLastEdge_;
  std::size_t from = 0;
  if (!points.empty()) {
    if (n > 0 && !loop.nodes.empty()) {
      QvBrepGraphNode* last = loop.nodes.back();
      const QvGePoint2d& p = points.front();
      // A step along a pole's side has no length in space but a real one in parameters, so both
      // ends stay and from remains 0.
      if (!isPoleSideSegment(p, last->uv, 1e-8)) {
        from = 1;
        if (previousSpline_ && !spline) {
          // The spline's end gives way to the other edge's exact start.
          last->uv = p;
          // The node has moved, so the space point it referred to no longer belongs to it.
          last->pointIndex = -1;
        } else if (previousSpline_ == spline && !within(p, last->uv, kGlobalTolerance)) {
          // Apart in parameter space: across a seam the two ends are one point on the surface.
          QvBrepGraphNode* node = nodes_.newNode(p);
          // Across a seam, u = 0 and u = 6.28 stay as two nodes for one surface point. If the
          // points differ on the surface too, the new node goes back to the pool and the earlier
          // end stands for both.
          if (node->coincidesWith(*last, wrapper_.surface(), points_, 1e-10)) loop.nodes.push_back(node);
          else nodes_.release(node);
        }
      }
    } else if (n == 0) {
      firstSpline_ = spline;
    }
    if (from < points.size()) loop.appendPoints(points.data() + from, points.size() - from, nodes_);
  } else if (n == 0) {
    firstSpline_ = spline;
  }
  previousSpline_ = spline;
  nodesAfterLastEdge_ = std::ptrdiff_t(loop.nodes.size());
  boxKnown_ = false;
}

// Joins the last edge to the first by the rule used between edges: the end from the edge that is
// not a spline wins. Loops of one or two nodes are left as they are.
void QvBrepFaceLoops::endLoop() {
  if (!loops_.empty() && loops_.back().nodes.size() > 2) {
    std::vector<QvBrepGraphNode*>& nodes = loops_.back().nodes;
    if (isPoleSideSegment(nodes.front()->uv, nodes.back()->uv, 1e-8)) {
      // The closing step runs along a pole's side: a real segment of the loop.
      if (!within(nodes.front()->uv, nodes.back()->uv, kGlobalTolerance)) nodes.push_back(nodes.front());
    } else {
      if (previousSpline_ && !firstSpline_) nodes.back() = nodes.front();
      else if (firstSpline_ && !previousSpline_) nodes.front() = nodes.back();
      // Ends still apart here, such as u = 0 and u = 6.28 of a loop round a closed direction,
      // become the first node, and the last step then crosses the seam. Ends of like kind within
      // the tolerance may stay two nodes, which closeAll makes one.
      if (!within(nodes.front()->uv, nodes.back()->uv, kGlobalTolerance)) nodes.back() = nodes.front();
    }
  }
  nodesAfterLastEdge_ = 0;
  firstSpline_ = previousSpline_ = true;
}

// True for a real step along one parameter line with both ends on a pole, such as (0, 1.57) to
// (6.28, 1.57) on a sphere with its pole at v = 1.57. Points within the tolerance of each other
// are no segment.
bool QvBrepFaceLoops::isPoleSideSegment(const QvGePoint2d& a, const QvGePoint2d& b, double tolerance) const {
  if (within(a, b, tolerance)) return false;
  const bool along = std::abs(a.x - b.x) <= tolerance || std::abs(a.y - b.y) <= tolerance;
  return along && wrapper_.isPole(a) && wrapper_.isPole(b);
}

void QvBrepFaceLoops::prepareLoops(bool flip) {
  if (loops_.empty()) return;
  const QvBrepParamBox& box = paramBox();
  // The merging distance follows the region's narrower side: a box 2 by 10 gives 0.00002. It is
  // fixed before any loop changes, so all loops are merged by the same measure.
  const double t = box.isEmpty() ? 1e-10 : 1e-5 * std::min(box.high.x - box.low.x, box.high.y - box.low.y);
  const QvBrepParamDomain domain = QvBrepParamDomain::of(wrapper_);
  const bool closed = domain.closedU || domain.closedV;
  std::erase_if(loops_, [&](QvBrepFaceLoop& loop) {
    if (loop.nodes.size() < 3) return true;
    const bool ended = loop.nodes.front() == loop.nodes.back();
    // The steps below treat the nodes as a cycle, where a repeated closing node would be a step of
    // no length. It is put back afterwards, from the first node as it then is.
    if (ended) loop.nodes.pop_back();
    qvBrepSnapToDomain(loop, domain, 1e-6);
    if (closed) {
      if (domain.poleUMin) qvBrepCollapsePoleRun(loop, domain.uMin, 0, nodes_);
      if (domain.poleUMax) qvBrepCollapsePoleRun(loop, domain.uMax, 0, nodes_);
      if (domain.poleVMin) qvBrepCollapsePoleRun(loop, domain.vMin, 1, nodes_);
      if (domain.poleVMax) qvBrepCollapsePoleRun(loop, domain.vMax, 1, nodes_);
      qvBrepResolvePoleCorners(loop, domain, flip, 1e-6);
    }
    qvBrepClassifyOrientation(loop, domain, 1e-6);
    if (closed) {
      qvBrepSnapToDomain(loop, domain, 1e-6);
      qvBrepResolveSeamNodes(loop, domain, 1e-4);
    }
    qvBrepMergeCoincidentNodes(loop, t, nodes_);
    if (domain.closedU && domain.closedV) qvBrepInsertCornerNodes(loop, domain, nodes_);
    // Merging can leave nothing, and front() below needs a node.
    if (loop.nodes.empty()) return true;
    if (ended) loop.nodes.push_back(loop.nodes.front());
    return false;
  });
  boxKnown_ = false;
}

// Makes the last node the same object as the first, by replacing it when the two coincide or by
// adding the first again. A second call changes nothing.
void QvBrepFaceLoops::closeAll() {
  for (QvBrepFaceLoop& loop : loops_) {
    if (loop.nodes.empty()) continue;
    if (within(loop.nodes.front()->uv, loop.nodes.back()->uv, kGlobalTolerance)) loop.nodes.back() = loop.nodes.front();
    else loop.nodes.push_back(loop.nodes.front());
  }
}

bool QvBrepFaceLoops::removeDegenerateLoops(double tolerance) {
  std::erase_if(loops_, [&](const QvBrepFaceLoop& loop) {
    const std::vector<QvBrepGraphNode*>& n = loop.nodes;
    if (n.size() <= 2) return true;
    double sum = 0;
    // Sums to twice the signed area, so tolerance is measured against that: a unit square gives 2
    // or -2. The closing step is added below when the ends lie apart.
    for (std::size_t i = 0; i + 1 < n.size(); ++i) sum += n[i]->uv.x * n[i + 1]->uv.y - n[i]->uv.y * n[i + 1]->uv.x;
    if (!within(n.back()->uv, n.front()->uv, kGlobalTolerance))
      sum += n.back()->uv.x * n.front()->uv.y - n.back()->uv.y * n.front()->uv.x;
    return std::abs(sum) <= tolerance;
  });
  boxKnown_ = false;
  return loops_.empty();
}

// Swaps the direction flag alone; the order of the nodes stays. A loop with neither flag comes out
// counter-clockwise.
void QvBrepFaceLoops::flipOrientation() {
  for (QvBrepFaceLoop& loop : loops_)
    loop.kind = (loop.kind & (QvBrepFaceLoop::kNoArea | QvBrepFaceLoop::kAddedByMesher)) |
                ((loop.kind & QvBrepFaceLoop::kCounterClockwise) != 0 ? QvBrepFaceLoop::kClockwise
                                                                      : QvBrepFaceLoop::kCounterClockwise);
}

// A loop with neither direction flag passes, as does an empty set of loops; a cut loop fails
// whatever its direction.
bool QvBrepFaceLoops::allCounterClockwise() const {
  return std::none_of(loops_.begin(), loops_.end(), [](const QvBrepFaceLoop& loop) {
    return loop.cut || (loop.kind & QvBrepFaceLoop::kClockwise) != 0;
  });
}

std::size_t QvBrepFaceLoops::nodeCount() const {
  std::size_t count = 0;
  for (const QvBrepFaceLoop& loop : loops_) count += loop.nodes.size();
  return count;
}

void QvBrepFaceLoops::insertBoundaryEdges() {
  if (edges_ == nullptr) return;
  edges_->raiseBlockSize(nodeAndLoopCount());
  for (QvBrepFaceLoop& loop : loops_) {
    // Kind 0 marks sides of loops the mesher added, 1 those of the face's own. Where two loops
    // share a side, the later loop's kind stands.
    const std::int32_t kind = (loop.kind & QvBrepFaceLoop::kAddedByMesher) != 0 ? 0 : 1;
    for (std::size_t i = 0; i + 1 < loop.nodes.size(); ++i) {
      QvBrepGraphNode* a = loop.nodes[i];
      QvBrepGraphNode* b = loop.nodes[i + 1];
      if (QvBrepGraphEdge* e = a->findEdgeTo(b)) {
        e->setKind(kind);
        continue;
      }
      if (!qvBrepNodesDiffer(*a, *b)) continue;
      QvBrepGraphEdge* e = edges_->newConnectedEdge(a, b, kind);
      a->addBoundaryEdge(e);
      b->addBoundaryEdge(e);
    }
  }
}

// Goes round each loop as a cycle, from the last node back to the first, so a closing node that
// repeats the first is taken out as well.
void QvBrepFaceLoops::mergeCoincidentNodes() {
  for (QvBrepFaceLoop& loop : loops_) {
    std::vector<QvBrepGraphNode*>& n = loop.nodes;
    for (std::size_t d = 0; d < n.size() && n.size() > 1;) {
      const std::size_t s = d + 1 < n.size() ? d + 1 : 0;
      QvBrepGraphNode* keep = n[d];
      QvBrepGraphNode* gone = n[s];
      if (gone != keep && qvBrepNodesDiffer(*keep, *gone)) {
        ++d;
        continue;
      }
      n.erase(n.begin() + std::ptrdiff_t(s));
      // Erasing index 0 while at the last node shifts that node down by one. Otherwise d stays
      // put, so the kept node is compared with its new neighbour until one differs.
      if (s < d) --d;
      if (gone == keep) continue;
      qvBrepMergeNodeInto(keep, gone, nodes_);
    }
  }
}

void QvBrepFaceLoops::markBoundarySides() {
  for (QvBrepFaceLoop& loop : loops_) {
    std::vector<QvBrepGraphNode*> n = loop.nodes;
    if (n.size() > 1 && n.front() == n.back()) n.pop_back();  // the loop's cycle, once round
    if (n.size() < 2) continue;
    std::size_t q = 0;
    // With just two edges at a node, each is next to the other on both sides, so their order
    // cannot tell the region's side. A node with a third edge can; if there is none, the first
    // node serves.
    for (std::size_t k = 0; k < n.size(); ++k)
      if (n[k]->edgeCount() > 2) {
        q = k;
        break;
      }
    const QvBrepGraphEdge* ep = n[q]->findEdgeTo(n[q == 0 ? n.size() - 1 : q - 1]);
    const QvBrepGraphEdge* en = n[q]->findEdgeTo(n[(q + 1) % n.size()]);
    const bool along = ep != nullptr && en != nullptr && n[q]->edgeBefore(ep) == en;
    for (std::size_t k = 0; k < n.size(); ++k) {
      QvBrepGraphNode* a = n[k];
      QvBrepGraphNode* b = n[(k + 1) % n.size()];
      if (a == b) continue;
      // One test at q decides for the whole loop, which must therefore keep the region on the same
      // side all the way round. A missing edge at q gives the b to a direction.
      if (QvBrepGraphEdge* e = a->findEdgeTo(b)) along ? e->setSideFlag(a, b, true) : e->setSideFlag(b, a, true);
    }
  }
}

// The index counts nodes through the loops in order: with loops of 4 and 3 nodes, 5 is the side
// from the second loop's node 1 to its node 2. The result is null where the two nodes share no
// edge; an index past the end raises.
QvBrepGraphEdge* QvBrepFaceLoops::boundaryEdgeAt(std::size_t index) const {
  for (const QvBrepFaceLoop& loop : loops_) {
    if (index < loop.nodes.size()) return loop.nodes[index]->findEdgeTo(loop.nodes[(index + 1) % loop.nodes.size()]);
    index -= loop.nodes.size();
  }
  qvRaiseInvalidIndex();
}

// Computed on demand and kept until beginLoop, appendEdgePoints, prepareLoops or
// removeDegenerateLoops clears boxKnown_. The reference is to the member itself, so its values
// change when the box is next rebuilt.
const QvBrepParamBox& QvBrepFaceLoops::paramBox() {
  if (!boxKnown_) {
    box_ = QvBrepParamBox();
    for (const QvBrepFaceLoop& loop : loops_)
      for (const QvBrepGraphNode* node : loop.nodes) box_.add(node->uv);
    boxKnown_ = true;
  }
  return box_;
}
