/*
 * Cuts a face's loops where they step across a seam and rejoins the pieces, with stretches of the
 * domain's sides, into polygons inside the parameter rectangle. Splitting records crossings on the
 * four sides, and table_ holds each node's crossing id. Assembly alternates between following a
 * loop piece to its next crossing and following the sides to the crossing where another piece
 * starts. Split first, then reverse the crossings if the face is flipped, then normalize and add
 * corners, since markers are chosen from the directions; the sides must be sorted before assembly.
 * Sides, corners and the id overflow flag are not reset, so a splitter serves one face.
 */
#include "kit/modeler/render/domain_splitter.h"

#include <algorithm>
#include <cmath>

#include "kit/rx/raise.h"

// ---- crossings and sides

bool QvBrepSideCrossing::precedes(const QvBrepSideCrossing& other) const {
  if (std::abs(parameter - other.parameter) <= 1e-10) return direction == 1 && other.direction == -1;
  return parameter < other.parameter;
}

std::int32_t QvBrepDomainSide::addCrossing(double parameter, std::int32_t direction, std::int32_t loop,
                                           std::int32_t nodeIndex, QvBrepGraphNode* node) {
  // serial_ counts ids given out, not crossings held, so removing one frees nothing. With tag 1000
  // the last id is 1999, and 1999 / 1000 - 1 = 0; the next, 2000, would give side 1.
  if (serial_ >= kMostCrossings) return -1;  // its ids would be taken for another side's
  QvBrepSideCrossing crossing;
  crossing.parameter = parameter;
  crossing.direction = direction;
  crossing.loop = loop;
  crossing.nodeIndex = nodeIndex;
  crossing.id = tag_ + serial_++;
  crossing.node = node;
  crossings_.push_back(crossing);
  return crossing.id;
}

void QvBrepDomainSide::sort() {
  // Sorting moves the crossings within the vector, so a pointer to one taken earlier may then show
  // another; ids stay good. startsWithPlus and endsWithMinus sort too.
  std::sort(crossings_.begin(), crossings_.end(),
            [](const QvBrepSideCrossing& a, const QvBrepSideCrossing& b) { return a.precedes(b); });
}

bool QvBrepDomainSide::startsWithPlus() {
  sort();
  return !crossings_.empty() && crossings_.front().direction == 1;
}

bool QvBrepDomainSide::endsWithMinus() {
  sort();
  return !crossings_.empty() && crossings_.back().direction == -1;
}

void QvBrepDomainSide::normalize() {
  sort();
  // Sorted +1 at 0.2, +1 and -1 at 0.5, -1 at 0.8: the second is out of turn and shares its
  // parameter with the third, so the two swap and the side reads +1, -1, +1, -1. A crossing out of
  // turn with no twin stays as it is, and partnerOf may then find no neighbour for it.
  std::int32_t expected = 1;
  for (std::size_t i = 0; i < crossings_.size(); ++i) {
    const std::int32_t direction = crossings_[i].direction == 1 ? 1 : -1;
    if (direction == expected) {
      expected = -expected;
    } else if (i + 1 < crossings_.size() && std::abs(crossings_[i].parameter - crossings_[i + 1].parameter) <= 1e-10) {
      // Two crossings at one parameter: their directions swap so that the side alternates.
      crossings_[i].direction = expected;
      // expected is left alone: the pair uses up one -1 and one +1, so the crossing after it is
      // due the same direction as the pair's first.
      crossings_[i + 1].direction = -expected;
    }
  }
}

// Turning a direction changes only which neighbour the crossing pairs with. Its node index stays,
// so its loop piece is still walked the same way. The order is not renewed, though ties at one
// parameter depend on direction.
void QvBrepDomainSide::reverseFrom(std::size_t index) {
  for (std::size_t i = index; i < crossings_.size(); ++i) {
    if (crossings_[i].direction == 1) crossings_[i].direction = -1;
    else if (crossings_[i].direction == -1) crossings_[i].direction = 1;
  }
}

// Corner markers (loop -1) are passed over, so a polygon starts only where a loop piece does.
QvBrepSideCrossing* QvBrepDomainSide::firstOpenCrossing() {
  for (QvBrepSideCrossing& crossing : crossings_)
    if (!crossing.visited && crossing.loop != -1) return &crossing;
  return nullptr;
}

// Neighbours are taken by index, so the side must already be sorted. On a side with +1 at 0.2 and
// -1 at 0.6, each is the other's partner and the face covers the stretch between them. The
// crossing is marked visited even when null is returned.
QvBrepSideCrossing* QvBrepDomainSide::partnerOf(std::int32_t id) {
  for (std::size_t i = 0; i < crossings_.size(); ++i) {
    if (crossings_[i].id != id) continue;
    crossings_[i].visited = true;
    if (crossings_[i].direction == -1) return i > 0 && crossings_[i - 1].direction == 1 ? &crossings_[i - 1] : nullptr;
    return i + 1 < crossings_.size() && crossings_[i + 1].direction == -1 ? &crossings_[i + 1] : nullptr;
  }
  return nullptr;
}

bool QvBrepDomainSide::removeCrossing(std::int32_t id) {
  const auto at = std::find_if(crossings_.begin(), crossings_.end(), [&](const QvBrepSideCrossing& c) { return c.id == id; });
  if (at == crossings_.end()) return false;
  // Later crossings move down one place, so pointers to them no longer hold. The id is not given
  // out again, and a table row that still names it will find no partner.
  crossings_.erase(at);
  return true;
}

QvBrepSideCrossing& QvBrepDomainSide::lastCrossing() {
  if (crossings_.empty()) qvRaiseInvalidIndex();
  return crossings_.back();
}

// ---- the splitter

QvBrepDomainSplitter::QvBrepDomainSplitter(const QvBrepSurfaceWrapper& wrapper, std::vector<QvGePoint3d>& points,
                                           QvBrepEdgePool* edges, QvBrepNodePool& nodes)
    : wrapper_(wrapper), domain_(QvBrepParamDomain::of(wrapper)), points_(points), edges_(edges), nodes_(nodes) {
  const QvGeInterval& u = wrapper.rangeU();
  const QvGeInterval& v = wrapper.rangeV();
  // A pair of sides gets its values only when both ends of the range are finite; otherwise it
  // stays unbounded with value 0, and reverseCrossings skips it.
  if (v.isBoundedBelow() && v.isBoundedAbove()) {
    sides_[kVMax].setValue(v.upperBound());
    sides_[kVMin].setValue(v.lowerBound());
  }
  if (u.isBoundedBelow() && u.isBoundedAbove()) {
    sides_[kUMax].setValue(u.upperBound());
    sides_[kUMin].setValue(u.lowerBound());
  }
}

bool QvBrepDomainSplitter::splitLoopsAtSeams(std::vector<QvBrepFaceLoop>& loops) {
  // Row k runs parallel to loop k's nodes, one id per node. Every insertion into a loop must go
  // into its row as well, or walkLoopPiece refuses the loop.
  table_.assign(loops.size(), {});
  bool ok = true;
  for (std::size_t k = 0; k < loops.size(); ++k) {
    table_[k].assign(loops[k].nodes.size(), -1);
    // The call stands before "&& ok" so that the remaining loops are still split after one has
    // failed.
    ok = splitLoopAtSeams(std::int32_t(k), loops[k]) && ok;
  }
  return ok;
}

// Looks at each step from P to Q, the last node's step back to the first included. A jump gets one
// crossing on the side the loop leaves and one on the side it enters again, both with the same
// direction.
bool QvBrepDomainSplitter::splitLoopAtSeams(std::int32_t k, QvBrepFaceLoop& loop) {
  std::vector<QvBrepGraphNode*>& nodes = loop.nodes;
  std::vector<std::int32_t>& row = table_[std::size_t(k)];
  if (nodes.size() < 2) return true;
  loop.cut = false;
  const auto other = [](const QvGePoint2d& p, int c) { return c == 0 ? p.y : p.x; };
  const auto along = [](const QvGePoint2d& p, int c) { return c == 0 ? p.x : p.y; };
  // Nodes go in only after position p, and the crossings recorded so far sit at p or before it, so
  // their stored node indices stay right.
  const auto insertAfter = [&](std::size_t p, QvBrepGraphNode* node) {
    nodes.insert(nodes.begin() + std::ptrdiff_t(p + 1), node);
    row.insert(row.begin() + std::ptrdiff_t(p + 1), -1);
  };
  // Each original step is looked at once: the nodes a cut puts in are passed over.
  for (std::size_t p = 0; p < nodes.size(); ++p) {
    std::size_t q = p + 1 < nodes.size() ? p + 1 : 0;
    const QvGePoint2d P = nodes[p]->uv, Q = nodes[q]->uv;
    // In a closed direction, a step longer than the seam gap is read as passing the seam and not
    // as crossing the whole domain.
    const bool jumpU = domain_.closedU && std::abs(P.x - Q.x) > domain_.seamGapU;
    const bool jumpV = domain_.closedV && std::abs(P.y - Q.y) > domain_.seamGapV;
    if (!jumpU && !jumpV) continue;
    const int cp = domain_.classify(P, 1e-6), cq = domain_.classify(Q, 1e-6);
    if (domain_.planeOrNurbs && (cp == 2 || cp == 3) && (cq == 2 || cq == 3)) continue;  // along a pole's side
    loop.cut = true;
    if (jumpU && jumpV) continue;  // the loop's preparation put the corners in
    const int c = jumpU ? 0 : 1;
    int before, after;
    std::int32_t d;
    if (jumpU) {
      // With u from 0 to 6.28, a step from 6.2 to 0.1 leaves over u max and enters at u min, with
      // direction -1. The signs for u and v are opposite so that in both the stretch paired with a
      // crossing lies to the right of the loop's run, until reverseCrossings turns them.
      const bool down = P.x > Q.x;
      before = down ? kUMax : kUMin, after = down ? kUMin : kUMax, d = down ? -1 : 1;
    } else {
      const bool down = P.y > Q.y;
      before = down ? kVMax : kVMin, after = down ? kVMin : kVMax, d = down ? 1 : -1;
    }
    QvBrepDomainSide& sideBefore = sides_[before];
    QvBrepDomainSide& sideAfter = sides_[after];
    // An end that already lies on its side, within 1e-10, serves as the crossing itself, so no
    // second node is put on top of it.
    const bool pOn = std::abs(along(P, c) - sideBefore.value()) <= 1e-10;
    const bool qOn = std::abs(along(Q, c) - sideAfter.value()) <= 1e-10;
    // A cut with neither end on a side is placed halfway between the ends, not where the straight
    // step would meet the seam. From (6.2, 1.0) to (0.1, 1.4) both new nodes get v = 1.2, so the
    // opposite sides carry equal parameters.
    const double middle = (other(P, c) + other(Q, c)) / 2;
    const auto at = [&](double value, double across) { return c == 0 ? QvGePoint2d(value, across) : QvGePoint2d(across, value); };
    const auto record = [&](QvBrepDomainSide& side, double parameter, std::int32_t index, std::size_t position) {
      const std::int32_t id = side.addCrossing(parameter, d, k, index, nodes[position]);
      if (id < 0) outOfIds_ = true;
      row[position] = id;
    };

    // The crossing before the cut.
    if (pOn) {
      // The piece that ends at this cut is walked backwards from here, hence the complement. It is
      // negative even for node 0, since ~0 is -1, so the sign alone tells the way.
      if (row[p] == -1) record(sideBefore, other(P, c), ~std::int32_t(p), p);
      else sideBefore.removeCrossing(row[p]);  // a second cut through the node: the face will not assemble
    } else {
      const double across = qOn ? other(Q, c) : middle;
      insertAfter(p, nodes_.newNode(at(sideBefore.value(), across)));
      ++p;
      record(sideBefore, across, ~std::int32_t(p), p);
    }
    QvBrepGraphNode* last = nodes[p];
    // The crossing after it.
    q = p + 1 < nodes.size() ? p + 1 : 0;
    // q was worked out anew because a node put in before the cut moves Q one place on, unless Q is
    // the loop's first node.
    if (qOn) {
      if (row[q] == -1) record(sideAfter, other(Q, c), std::int32_t(q), q);
      else sideAfter.removeCrossing(row[q]);
    } else {
      const double across = pOn ? other(P, c) : middle;
      insertAfter(p, nodes_.newNode(at(sideAfter.value(), across)));
      ++p;
      record(sideAfter, across, std::int32_t(p), p);
    }
    QvBrepGraphNode* first = qOn ? nodes[q] : nodes[p];
    // The two sides of the cut are one point of the surface.
    if (edges_ != nullptr && (jumpU || pOn || qOn)) {
      QvBrepGraphEdge* seam = edges_->newEdge(last, first, 0);
      last->addBoundaryEdge(seam);
      first->addBoundaryEdge(seam);
    }
  }
  // The flag covers the whole splitter: once a side has run out of ids, each later loop reports
  // failure too, and assemblePolygons refuses to start.
  return !outOfIds_;
}

void QvBrepDomainSplitter::reverseCrossings() {
  for (const int side : {kVMax, kVMin, kUMax, kUMin})
    if (sides_[side].isBounded()) sides_[side].reverseFrom(0);
}

void QvBrepDomainSplitter::normalizeSides() {
  for (const int side : {kUMax, kUMin, kVMax, kVMin}) sides_[side].normalize();
}

QvGePoint2d QvBrepDomainSplitter::sidePoint(const QvBrepSideCrossing& crossing, int side) const {
  const double value = sides_[side].value();
  return side == kVMax || side == kVMin ? QvGePoint2d(crossing.parameter, value) : QvGePoint2d(value, crossing.parameter);
}

// Made on first use and kept, so markers, seam edges and the rectangle share one node for each
// corner.
QvBrepGraphNode* QvBrepDomainSplitter::corner(Corner which) {
  if (corners_[which] != nullptr) return corners_[which];
  const bool high[4][2] = {{false, false}, {true, false}, {false, true}, {true, true}};  // (u max?, v max?)
  const QvGePoint2d uv(high[which][0] ? domain_.uMax : domain_.uMin, high[which][1] ? domain_.vMax : domain_.vMin);
  // Corners that are one point of the surface: across a closed direction, or along a pole.
  const auto samePoint = [&](Corner a, Corner b) {
    // On a domain closed in u, (u min, v min) and (u max, v min) are one point because v agrees. A
    // pole at v max likewise makes one point of the two corners on that side.
    const bool sameV = high[a][1] == high[b][1], sameU = high[a][0] == high[b][0];
    if (domain_.closedU && sameV) return true;
    if (domain_.closedV && sameU) return true;
    if (sameU && (high[a][0] ? domain_.poleUMax : domain_.poleUMin)) return true;
    if (sameV && (high[a][1] ? domain_.poleVMax : domain_.poleVMin)) return true;
    return false;
  };
  std::int32_t index = -1;
  for (const Corner other : {kC, kD, kU, kB})
    if (other != which && corners_[other] != nullptr && samePoint(which, other)) {
      index = corners_[other]->pointIndex;
      break;
    }
  if (index < 0) {
    points_.push_back(wrapper_.surface().evaluatePoint(uv));
    index = std::int32_t(points_.size() - 1);
  }
  // Corners at one surface point still get nodes of their own, as their (u, v) differ; only the
  // index of the 3D point is shared.
  corners_[which] = nodes_.newNode(uv, index);
  return corners_[which];
}

bool QvBrepDomainSplitter::hasSeamEdge(Corner a, Corner b) const { return seamEdges_[a][b]; }

void QvBrepDomainSplitter::seamEdge(Corner a, Corner b) {
  if (edges_ == nullptr || seamEdges_[a][b]) return;
  // Marked both ways round, so asking for the edge from b to a later adds no second one.
  seamEdges_[a][b] = seamEdges_[b][a] = true;
  QvBrepGraphEdge* edge = edges_->newEdge(corner(a), corner(b), 0);
  corner(a)->addBoundaryEdge(edge);
  corner(b)->addBoundaryEdge(edge);
}

void QvBrepDomainSplitter::addMarker(int side, double parameter, std::int32_t direction, Corner which) {
  if (sides_[side].addCrossing(parameter, direction, -1, -1, corner(which)) < 0) outOfIds_ = true;
}

bool QvBrepDomainSplitter::addCorners(std::vector<QvBrepFaceLoop>& loops) {
  const bool closedU = domain_.closedU, closedV = domain_.closedV;
  // On surfaces other than planes and NURBS, a pole at either end counts like a closed direction,
  // since the face can reach the corners there as well.
  const bool cu = domain_.planeOrNurbs ? closedU : closedU || domain_.poleUMin || domain_.poleUMax;
  const bool cv = domain_.planeOrNurbs ? closedV : closedV || domain_.poleVMin || domain_.poleVMax;
  if (cu && cv) {
    const double uMin = domain_.uMin, uMax = domain_.uMax, vMin = domain_.vMin, vMax = domain_.vMax;
    QvBrepDomainSide& uMaxSide = sides_[kUMax];
    QvBrepDomainSide& vMaxSide = sides_[kVMax];
    if (!uMaxSide.isEmpty()) {
      // If the first crossing on u max is -1, say at v = 0.4, the face covers that side from v min
      // up to 0.4. A +1 at v min gives it a partner, u min gets the same, and the whole v min side
      // is marked as face from corner to corner.
      if (!uMaxSide.startsWithPlus()) {
        if (closedU) seamEdge(kC, kD);
        addMarker(kUMax, vMin, 1, kD);
        addMarker(kUMin, vMin, 1, kC);
        addMarker(kVMin, uMin, 1, kC);
        addMarker(kVMin, uMax, -1, kD);
      }
      if (!uMaxSide.endsWithMinus()) {
        if (closedU) seamEdge(kU, kB);
        if (closedU && closedV && hasSeamEdge(kC, kD)) seamEdge(kB, kD), seamEdge(kC, kU);
        addMarker(kUMax, vMax, -1, kB);
        addMarker(kUMin, vMax, -1, kU);
        addMarker(kVMax, uMin, 1, kU);
        addMarker(kVMax, uMax, -1, kB);
      }
    }
    if (!vMaxSide.isEmpty()) {
      // Runs after the u sides on purpose: markers just put at both ends of v max already make it
      // start with +1 and end with -1, so they are not added twice.
      if (!vMaxSide.startsWithPlus()) {
        if (closedV) seamEdge(kC, kU);
        addMarker(kVMax, uMin, 1, kU);
        addMarker(kVMin, uMin, 1, kC);
        addMarker(kUMin, vMin, 1, kC);
        addMarker(kUMin, vMax, -1, kU);
      }
      if (!vMaxSide.endsWithMinus()) {
        if (closedV) seamEdge(kB, kD);
        if (closedV && closedU && hasSeamEdge(kC, kU)) seamEdge(kC, kD), seamEdge(kU, kB);
        addMarker(kVMax, uMax, -1, kB);
        addMarker(kVMin, uMax, -1, kD);
        addMarker(kUMax, vMin, 1, kD);
        addMarker(kUMax, vMax, -1, kB);
      }
    }
    const bool bounded = std::none_of(loops.begin(), loops.end(), [](const QvBrepFaceLoop& loop) {
      return loop.cut || (loop.kind & QvBrepFaceLoop::kClockwise) != 0;
    });
    if (bounded && (closedU || closedV)) {
      // Nothing bounds the face from outside: the domain rectangle does.
      const auto share = [&](std::initializer_list<Corner> group) {
        std::int32_t index = -1;
        for (const Corner c : group)
          if (corners_[c] != nullptr) {
            index = corners_[c]->pointIndex;
            break;
          }
        for (const Corner c : group)
          if (corners_[c] == nullptr) {
            corner(c);
            // A corner made here takes the group's index, whether it came from a corner that was
            // there before or from the first one made.
            if (index >= 0) corners_[c]->pointIndex = index;
            index = corners_[c]->pointIndex;
          }
      };
      // Whichever branch runs names all four corners, so the rectangle below finds none of them
      // null, even without an edge pool, when seamEdge makes nothing.
      if (closedU && closedV) share({kU, kC, kB, kD});
      else if (closedV) share({kU, kC}), share({kB, kD});
      else share({kU, kB}), share({kC, kD});
      if (closedV) seamEdge(kB, kD), seamEdge(kC, kU);
      if (closedU) seamEdge(kC, kD), seamEdge(kU, kB);
      QvBrepFaceLoop rectangle;
      rectangle.nodes = {corners_[kB], corners_[kU], corners_[kC], corners_[kD], corners_[kB]};
      rectangle.kind = QvBrepFaceLoop::kAddedByMesher | QvBrepFaceLoop::kClockwise;
      loops.push_back(std::move(rectangle));
      // The rectangle needs a table row like any loop: five entries for its five nodes, the first
      // of which is repeated at the end.
      table_.emplace_back(5, -1);
    }
  }
  return crossingsConsistent(cu, cv) && !outOfIds_;
}

// Compares only the ends of the sides, and an empty side passes. With both directions closed or
// poled, opposite sides must start alike and end alike. With one, no corner markers exist to
// complete a side, so each must itself start with +1 and end with -1.
bool QvBrepDomainSplitter::crossingsConsistent(bool cu, bool cv) {
  const auto agree = [](QvBrepDomainSide& a, QvBrepDomainSide& b) {
    if (a.isEmpty() || b.isEmpty()) return true;
    return a.startsWithPlus() == b.startsWithPlus() && a.endsWithMinus() == b.endsWithMinus();
  };
  const auto alternates = [](QvBrepDomainSide& s) { return s.isEmpty() || (s.startsWithPlus() && s.endsWithMinus()); };
  if (cu && cv) return agree(sides_[kUMax], sides_[kUMin]) && agree(sides_[kVMax], sides_[kVMin]);
  if (cu) return alternates(sides_[kUMax]) && alternates(sides_[kUMin]);
  if (cv) return alternates(sides_[kVMax]) && alternates(sides_[kVMin]);
  return true;
}

std::size_t QvBrepDomainSplitter::crossingCount() const {
  std::size_t count = 0;
  for (const QvBrepDomainSide& side : sides_) count += side.crossings().size();
  return count;
}

QvBrepSideCrossing* QvBrepDomainSplitter::findCrossing(std::int32_t id) {
  const std::int32_t side = id / 1000 - 1;
  if (id < 0 || side < 0 || side > 3) return nullptr;
  for (const QvBrepSideCrossing& crossing : sides_[side].crossings())
    if (crossing.id == id) return const_cast<QvBrepSideCrossing*>(&crossing);
  return nullptr;
}

namespace {

// Takes the edge between a and b (if any) out of both nodes' lists.
void dropEdgeBetween(QvBrepGraphNode* a, QvBrepGraphNode* b) {
  if (QvBrepGraphEdge* edge = a->findEdgeTo(b)) {
    a->removeEdge(edge);
    b->removeEdge(edge);
    edge->markDead();
  }
}

}  // namespace

// Appends the nodes from this crossing to the next one on the same loop and returns that one's id,
// or -1 when the crossing is a marker, the table does not fit the loop, or no crossing is met.
std::int32_t QvBrepDomainSplitter::walkLoopPiece(const QvBrepSideCrossing& crossing, std::vector<QvBrepFaceLoop>& loops,
                                                 QvBrepFaceLoop& polygon, bool graph) {
  if (crossing.loop < 0 || std::size_t(crossing.loop) >= loops.size() || std::size_t(crossing.loop) >= table_.size()) return -1;
  std::vector<QvBrepGraphNode*>& nodes = loops[std::size_t(crossing.loop)].nodes;
  const std::vector<std::int32_t>& row = table_[std::size_t(crossing.loop)];
  const bool forwards = crossing.nodeIndex >= 0;
  std::size_t b = std::size_t(forwards ? crossing.nodeIndex : ~crossing.nodeIndex);
  const std::size_t n = nodes.size();
  if (b >= n || row.size() != n) return -1;
  const auto next = [&](std::size_t i) { return i + 1 < n ? i + 1 : 0; };
  const auto previous = [&](std::size_t i) { return i > 0 ? i - 1 : n - 1; };
  if (graph) dropEdgeBetween(nodes[b], nodes[forwards ? previous(b) : next(b)]);  // the loop's step across the cut
  // A piece runs at most once round its loop before it meets the crossing at its end.
  for (std::size_t step = 0; step <= n; ++step) {
    QvBrepGraphNode* node = nodes[b];
    bool released = false;
    if (polygon.nodes.empty()) {
      polygon.nodes.push_back(node);
    } else if (QvBrepGraphNode* last = polygon.nodes.back(); last != node) {
      // With graph, consecutive polygon nodes must end up joined: an existing edge is kept, nodes
      // apart get a new one, and a node at the same place is merged into the last one. After a
      // merge the node is not used again, which is what released guards.
      if (!graph || last->hasEdgeTo(node)) {
        polygon.nodes.push_back(node);
      } else if (qvBrepNodesDiffer(*last, *node)) {
        edges_->newConnectedEdge(last, node, 0);
        polygon.nodes.push_back(node);
      } else {
        qvBrepMergeNodeInto(last, node, nodes_);
        released = true;
      }
    }
    // The first node carries the id of the crossing the walk started from, so it is not taken for
    // the end. Coming back to it after a full round does count.
    if (step > 0 && row[b] != -1) {
      // The neighbour beyond this node lies across the cut. Its edge goes, just as the edge behind
      // the starting node did.
      if (graph && !released) dropEdgeBetween(node, nodes[forwards ? next(b) : previous(b)]);
      return row[b];
    }
    b = forwards ? next(b) : previous(b);
  }
  return -1;
}

// Takes the end of a loop piece to the start of the next. With a loop crossing at v = 1 on u min
// (-1) and on u max, it goes down to the corner marker at v min, along the v min side to its far
// corner, and up u max to the crossing there, adding both corner nodes.
QvBrepSideCrossing* QvBrepDomainSplitter::walkSides(std::int32_t id, QvBrepFaceLoop& polygon, bool graph) {
  // Each round passes one corner marker; there are no more rounds than crossings.
  for (std::size_t round = 0, most = crossingCount() + 1; round <= most; ++round) {
    const std::int32_t c = id / 1000 - 1;
    if (id < 0 || c < 0 || c > 3) return nullptr;
    QvBrepSideCrossing* partner = sides_[c].partnerOf(id);
    if (partner == nullptr) return nullptr;
    partner->visited = true;
    if (partner->id != -1 && partner->loop != -1) return partner;
    if (partner->node == nullptr) return nullptr;
    const QvGePoint2d at = sidePoint(*partner, c);
    QvBrepGraphNode* last = polygon.nodes.empty() ? nullptr : polygon.nodes.back();
    // The corner is left out when the polygon already ends there, within 1e-8, which avoids a
    // doubled node.
    if (last == nullptr || std::abs(last->uv.x - at.x) > 1e-8 || std::abs(last->uv.y - at.y) > 1e-8) {
      if (graph && last != nullptr && last != partner->node && !last->hasEdgeTo(partner->node))
        edges_->newConnectedEdge(last, partner->node, 0);
      polygon.nodes.push_back(partner->node);
    }
    // Round the corner at the marker's end of its side onto the side that meets it there.
    const bool high = partner->direction == -1;
    // A partner with -1 comes after its +1, so that marker is at the side's upper end. From the
    // upper end of v max the walk turns onto u max and takes its last crossing, since that side
    // also has this corner at its end; from v min it takes the first.
    int nextSide = 0;
    bool fromEnd = false;
    switch (c) {
      case kVMax: nextSide = high ? kUMax : kUMin, fromEnd = true; break;
      case kUMax: nextSide = high ? kVMax : kVMin, fromEnd = true; break;
      case kVMin: nextSide = high ? kUMax : kUMin, fromEnd = false; break;
      default: nextSide = high ? kVMax : kVMin, fromEnd = false; break;
    }
    QvBrepDomainSide& side = sides_[nextSide];
    if (side.isEmpty()) return nullptr;
    QvBrepSideCrossing* turned = fromEnd ? &side.lastCrossing() : side.firstCrossing();
    turned->visited = true;
    // A loop may itself cross at the corner, and its piece then follows directly. Otherwise this
    // is the marker for the same corner on the new side, and the next round looks up its partner.
    if (turned->id != -1 && turned->loop != -1) return turned;
    id = turned->id;
  }
  return nullptr;
}

bool QvBrepDomainSplitter::assemblePolygons(std::vector<QvBrepFaceLoop>& loops, bool graph) {
  if (graph && edges_ == nullptr) graph = false;
  if (outOfIds_) return false;
  for (const int c : {kVMax, kUMax, kVMin, kUMin}) {
    while (QvBrepSideCrossing* start = sides_[c].firstOpenCrossing()) {
      QvBrepFaceLoop polygon;
      polygon.kind = QvBrepFaceLoop::kClockwise;
      // A polygon is complete when the walk returns to this id, whether at the end of a loop piece
      // or along the sides.
      const std::int32_t startId = start->id;
      QvBrepSideCrossing* at = start;
      bool closed = false;
      for (std::size_t round = 0, most = crossingCount() + 1; round <= most && !closed; ++round) {
        if (at == nullptr) return false;
        // Crossings are marked here and in walkSides as the walk uses them. That is what moves
        // firstOpenCrossing on to the next polygon and lets the loop over the side end.
        at->visited = true;
        const std::int32_t end = walkLoopPiece(*at, loops, polygon, graph);
        if (end == -1) return false;
        if (end == startId) {
          closed = true;
          break;
        }
        at = walkSides(end, polygon, graph);
        if (at != nullptr && at->id == startId) closed = true;
      }
      // The round limit stops a walk that circles without meeting its start. Polygons finished
      // before a failure stay in loops beside the cut ones.
      if (!closed) return false;
      // Closes the ring: a repeated last node is dropped, nodes apart are joined by an edge, and a
      // last node at the first one's place is merged into it.
      if (graph && polygon.nodes.size() > 1) {
        QvBrepGraphNode* first = polygon.nodes.front();
        QvBrepGraphNode* last = polygon.nodes.back();
        if (first == last) {
          polygon.nodes.pop_back();
        } else if (qvBrepNodesDiffer(*first, *last)) {
          if (!first->hasEdgeTo(last)) edges_->newConnectedEdge(last, first, 0);
        } else {
          while (first->hasEdgeTo(last)) dropEdgeBetween(first, last);
          qvBrepMergeNodeInto(first, last, nodes_);
          polygon.nodes.pop_back();
        }
      }
      // Polygons go behind the loops that were split, so the loop numbers stored in the crossings
      // still fit while further polygons are walked.
      loops.push_back(std::move(polygon));
    }
  }
  // Removing loops shifts the numbers of those behind them, so table_ and the crossings no longer
  // fit the list; hence this waits until every polygon is done.
  std::erase_if(loops, [](const QvBrepFaceLoop& loop) { return loop.cut; });
  return true;
}
