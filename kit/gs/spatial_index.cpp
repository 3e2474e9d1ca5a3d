/*
 * Keeps entities in a binary tree of halved boxes and answers shape queries by walking only the
 * halves the shape touches. Additions first gather in a list while the root box grows around them;
 * the first query or removal turns that list into a tree, and later additions go straight in.
 * Nodes store no boxes: each walk derives them from the root box and root axis by halving, so
 * insertion, removal and queries must all halve and turn the axes in the same way. Entities
 * without a usable box wait in a separate list that each query reports.
 */
#include "kit/gs/spatial_index.h"

#include <algorithm>
#include <cmath>

namespace QvSi {

namespace {

// An axis other than 0 or 1 reads z, so callers must stay within 0 to 2.
double lowOf(const QvGeExtents3d& e, int axis) {
  const QvGePoint3d& p = e.minPoint();
  return axis == 0 ? p.x : axis == 1 ? p.y : p.z;
}
double highOf(const QvGeExtents3d& e, int axis) {
  const QvGePoint3d& p = e.maxPoint();
  return axis == 0 ? p.x : axis == 1 ? p.y : p.z;
}
void setLow(QvGeExtents3d& e, int axis, double v) {
  QvGePoint3d p = e.minPoint();
  (axis == 0 ? p.x : axis == 1 ? p.y : p.z) = v;
  e.set(p, e.maxPoint());
}
void setHigh(QvGeExtents3d& e, int axis, double v) {
  QvGePoint3d p = e.maxPoint();
  (axis == 0 ? p.x : axis == 1 ? p.y : p.z) = v;
  e.set(e.minPoint(), p);
}
void toArray(const QvGeExtents3d& e, double (&box)[6]) {
  for (int a = 0; a < 3; ++a) {
    box[a] = lowOf(e, a);
    box[a + 3] = highOf(e, a);
  }
}
// One reversed axis is enough to make a box empty. A flat box or a single point, where low equals
// high, is not empty and can be indexed.
bool isEmpty(const QvGeExtents3d& e) {
  for (int a = 0; a < 3; ++a)
    if (highOf(e, a) < lowOf(e, a)) return true;
  return false;
}
bool isFinite(const QvGeExtents3d& e) {
  for (int a = 0; a < 3; ++a)
    if (!std::isfinite(lowOf(e, a)) || !std::isfinite(highOf(e, a))) return false;
  return true;
}
// Reversed on each axis, which is how isEmpty recognises it. It marks a root that covers nothing
// yet and must be replaced, not extended, by the first box.
const QvGeExtents3d kEmpty{{1e20, 1e20, 1e20}, {-1e20, -1e20, -1e20}};

// Must answer true to both questions, as visit asks touchesBox first. The root then counts as
// enclosed and the tree is reported without a test of any entity's box.
class OverallSpace : public QvSiShape {
 public:
  bool enclosesBox(const double*, bool, const QvGeTolerance&) const override { return true; }
  bool touchesBox(const double*, bool, const QvGeTolerance&) const override { return true; }
};

// Stops visit at the root. Entities without a box are still reported, because visitInShape does
// not ask the shape about them.
class NoSpace : public QvSiShape {
 public:
  bool enclosesBox(const double*, bool, const QvGeTolerance&) const override { return false; }
  bool touchesBox(const double*, bool, const QvGeTolerance&) const override { return false; }
};

// Children come and go in pairs, which is why isLeaf looks at lower alone. An inner node has
// entities of its own: those that straddle its middle and fit in neither half.
struct Node {
  std::unique_ptr<Node> lower, upper;
  std::vector<QvSiEntity*> entities;
  bool isLeaf() const { return lower == nullptr; }
  bool isEmptyLeaf() const { return isLeaf() && entities.empty(); }
};

// An added entity goes to one place: pending_ while collecting, unboxed_ when it has no finite
// box, or else the list of one node.
class IndexImpl : public QvSiSpatialIndex {
 public:
  IndexImpl(bool planar, std::uint8_t depthLimit, std::uint8_t leafCapacity)
      : depthLimit_(depthLimit), capacity_(leafCapacity), planar_(planar) {
    pending_.reserve(1000);
  }

  void addEntity(QvSiEntity* entity) override {
    // The insertion into held_ is also the test for duplicates, so it has to come before the
    // entity is put anywhere.
    if (entity == nullptr || !held_.insert(entity).second) return;
    QvGeExtents3d box;
    if (!boxOf(entity, box)) return unboxed_.push_back(entity);
    if (collecting_) {
      pending_.push_back(entity);
      // The first box replaces the reversed empty one; later boxes only stretch it. No tree is
      // touched yet.
      if (isEmpty(root_.extents)) {
        root_.extents = box;
      } else {
        root_.extents.addPoint(box.minPoint());
        root_.extents.addPoint(box.maxPoint());
      }
      return;
    }
    insert(entity, box);
  }

  bool removeEntity(QvSiEntity* entity) override {
    // Collected entities are not in the tree yet, so without this step the search below would miss
    // them.
    if (collecting_) build();
    if (held_.erase(entity) == 0) return false;
    QvGeExtents3d box;
    if (!boxOf(entity, box)) {
      auto found = std::find(unboxed_.begin(), unboxed_.end(), entity);
      if (found == unboxed_.end()) return searchAndErase(*root_node(), entity), false;
      unboxed_.erase(found);
      return true;
    }
    if (isEmpty(root_.extents)) return searchAndErase(*root_node(), entity), false;
    // The entity's present box leads to its node. If the box has changed since it was added, that
    // path misses and the whole tree is searched instead; the answer is then false even though the
    // entity was taken out.
    if (!followAndErase(*root_, root_.extents, rootAxis_, box, entity)) {
      searchAndErase(*root_, entity);
      return false;
    }
    shrink();
    // With the last entity gone the old box means nothing, so the next insertion starts a new root
    // around its own box.
    if (root_->isEmptyLeaf()) root_.extents = kEmpty;
    return true;
  }

  // The visitor must not add or remove entities while it is called: the walk loops over the
  // index's own vectors and holds pointers to its nodes.
  void visitInShape(const QvSiShape& shape, QvSiVisitor& visitor) override {
    if (collecting_) build();
    if (!isEmpty(root_.extents)) visit(*root_, root_.extents, rootAxis_, shape, visitor);
    for (QvSiEntity* entity : unboxed_) visitor.visitEntity(entity, false);
  }

  void removeAll() override {
    root_ = Root{};
    rootAxis_ = 0;
    unboxed_.clear();
    held_.clear();
    for (QvSiEntity* entity : pending_) held_.insert(entity);
    // Collecting starts over, so the next tree again gets its root box before it is built.
    collecting_ = true;
  }

  // Counts for later insertions only; existing nodes are not rearranged. The same holds for the
  // leaf capacity.
  void setDepthLimit(std::uint8_t limit) override { depthLimit_ = limit; }
  void setLeafCapacity(std::uint8_t capacity) override { capacity_ = capacity; }

  // Does not build the tree. During collection this is the plain union of the boxes so far;
  // afterwards it can be larger, through padding, cubing and doubling.
  bool totalExtents(QvGeExtents3d& box) const override {
    if (isEmpty(root_.extents)) return false;
    box = root_.extents;
    return true;
  }

 private:
  // The root node and the box it covers.
  struct Root {
    // Starts as an empty leaf, so the root can be dereferenced without a null check.
    std::unique_ptr<Node> node = std::make_unique<Node>();
    QvGeExtents3d extents = kEmpty;
    Node* operator->() const { return node.get(); }
    Node& operator*() const { return *node; }
  };
  Node* root_node() const { return root_.node.get(); }

  double tolerance() const { return qvGeDefaultTolerance.equalPoint; }
  // Cycles 0, 1, 2, 0, or 0, 1, 0 when planar. previousAxis undoes it exactly, which growing at
  // the root relies on.
  int nextAxis(int axis) const { return planar_ ? 1 - axis : (axis + 1) % 3; }
  int previousAxis(int axis) const { return planar_ ? 1 - axis : (axis + 2) % 3; }

  // A box that is not made of finite numbers is no box: such an entity is kept apart with
  // the ones without a box rather than stretching the tree without end.
  static bool boxOf(const QvSiEntity* entity, QvGeExtents3d& box) {
    return entity->boundingBox(box) && isFinite(box);
  }

  // -1 lower, 1 upper, 0 straddling the middle of node box on axis.
  int side(const QvGeExtents3d& node, int axis, const QvGeExtents3d& box) const {
    // In a node from 0 to 10 the middle is 5: a box from 6 to 8 gives 1, one from 1 to 4 gives -1.
    // A box from 5 to 7 gives 0, as touching the middle within the tolerance counts as straddling.
    const double mid = (lowOf(node, axis) + highOf(node, axis)) * 0.5;
    if (lowOf(box, axis) > mid + tolerance()) return 1;
    if (highOf(box, axis) < mid - tolerance()) return -1;
    return 0;
  }
  static QvGeExtents3d half(const QvGeExtents3d& node, int axis, int which) {
    QvGeExtents3d out = node;
    // The same formula as in side. If the two differed, an entity could be sent into a half that
    // does not cover it.
    const double mid = (lowOf(node, axis) + highOf(node, axis)) * 0.5;
    if (which < 0)
      setHigh(out, axis, mid);
    else
      setLow(out, axis, mid);
    return out;
  }

  bool isPoint(const QvGeExtents3d& e) const { return e.minPoint().distance(e.maxPoint()) <= tolerance(); }
  // Stretches the upper ends to the longest side: 4 by 2 by 1 becomes 4 by 4 by 4. This gives each
  // axis a size above zero, without which doubling could not work. A point has no size to copy and
  // stays as it is until a second box arrives.
  void makeCube(QvGeExtents3d& e) const {
    if (isPoint(e)) return;
    double s = 0.0;
    for (int a = 0; a < (planar_ ? 2 : 3); ++a) s = std::max(s, highOf(e, a) - lowOf(e, a));
    for (int a = 0; a < (planar_ ? 2 : 3); ++a) setHigh(e, a, lowOf(e, a) + s);
  }
  bool rootEncloses(const QvGeExtents3d& box) const {
    const double t = tolerance();
    for (int a = 0; a < (planar_ ? 2 : 3); ++a)
      if (!(lowOf(box, a) + t >= lowOf(root_.extents, a) && highOf(box, a) - t <= highOf(root_.extents, a)))
        return false;
    return true;
  }

  void insert(QvSiEntity* entity, const QvGeExtents3d& box) {
    QvGeExtents3d& r = root_.extents;
    if (isEmpty(r)) {
      r = box;
      makeCube(r);
    } else if (isPoint(r)) {
      // In a box no wider than the tolerance side answers 0, so what was added so far sits at the
      // root itself and the box can be widened without moving anything.
      r.addPoint(box.minPoint());
      r.addPoint(box.maxPoint());
      makeCube(r);
    } else {
      while (!rootEncloses(box)) {
        // The new root splits on the axis before the old one, so the old root, now a child, keeps
        // its axis and its subtree stays valid. Axes are doubled in turn, even those on which the
        // box already fits.
        const int a = previousAxis(rootAxis_);
        const double size = highOf(r, a) - lowOf(r, a);
        // Doubling can no longer reach the box (a size that is nothing or overflows): the
        // entity stays in the root's own list, where every query tests it.
        if (!(size > 0.0) || !std::isfinite(2.0 * size) || !std::isfinite(lowOf(r, a) - size) ||
            !std::isfinite(highOf(r, a) + size))
          return root_->entities.push_back(entity);
        rootAxis_ = a;
        auto grown = std::make_unique<Node>();
        // The old root becomes the half away from the growth. A root from 0 to 10 and a box at 25
        // give 0 to 20, whose middle, 10, is the old edge; the next turn of this axis gives 0 to
        // 40.
        if (highOf(box, a) > highOf(r, a)) {
          grown->lower = std::move(root_.node);
          grown->upper = std::make_unique<Node>();
          setHigh(r, a, highOf(r, a) + size);
        } else {
          grown->upper = std::move(root_.node);
          grown->lower = std::make_unique<Node>();
          setLow(r, a, lowOf(r, a) - size);
        }
        root_.node = std::move(grown);
      }
    }
    insertAt(*root_, r, rootAxis_, 0, entity, box);
  }

  void insertAt(Node& start, QvGeExtents3d nodeBox, int axis, unsigned depth, QvSiEntity* entity,
                const QvGeExtents3d& box) {
    Node* node = &start;
    for (;;) {
      // A leaf with room takes an entity without asking for its side. At the depth limit it takes
      // any number.
      if (node->isLeaf() && (node->entities.size() < capacity_ || depth >= depthLimit_))
        return node->entities.push_back(entity);
      const int s = side(nodeBox, axis, box);
      // Dividing would not help a straddling entity, so it stays here even if the leaf is full.
      if (s == 0) return node->entities.push_back(entity);
      if (node->isLeaf()) {
        split(*node, nodeBox, axis, depth);
        // If all the old entities straddle the middle, split has made no children, but the new one
        // still needs a half to go to.
        if (node->isLeaf()) {
          node->lower = std::make_unique<Node>();
          node->upper = std::make_unique<Node>();
        }
      }
      node = s < 0 ? node->lower.get() : node->upper.get();
      nodeBox = half(nodeBox, axis, s);
      axis = nextAxis(axis);
      ++depth;
    }
  }

  void split(Node& node, const QvGeExtents3d& nodeBox, int axis, unsigned depth) {
    std::vector<QvSiEntity*> entities;
    // Emptied first, so that only the entities that stay are put back. Their boxes are asked for
    // again, and one that no longer has a box stays in this node.
    entities.swap(node.entities);
    for (QvSiEntity* entity : entities) {
      QvGeExtents3d box;
      const int s = boxOf(entity, box) ? side(nodeBox, axis, box) : 0;
      if (s == 0) {
        node.entities.push_back(entity);
        continue;
      }
      if (node.isLeaf()) {
        node.lower = std::make_unique<Node>();
        node.upper = std::make_unique<Node>();
      }
      insertAt(s < 0 ? *node.lower : *node.upper, half(nodeBox, axis, s), nextAxis(axis), depth + 1, entity,
               box);
    }
  }

  void build() {
    collecting_ = false;
    QvGeExtents3d& r = root_.extents;
    if (!isEmpty(r)) {
      for (int a = 0; a < (planar_ ? 2 : 3); ++a) {
        // A flat axis could never be doubled, so it is padded by half the diagonal at both ends.
        // From (0, 0, 5) to (3, 4, 5) the diagonal is 5 and z becomes 2.5 to 7.5. A single point
        // has diagonal 0 and remains a point, which insert handles.
        if (std::abs(highOf(r, a) - lowOf(r, a)) > 1e-10) continue;
        const double grow = r.minPoint().distance(r.maxPoint()) * 0.5;
        setLow(r, a, lowOf(r, a) - grow);
        setHigh(r, a, highOf(r, a) + grow);
      }
    }
    std::vector<QvSiEntity*> pending;
    pending.swap(pending_);
    pending_.reserve(1000);
    // Goes through insert and not addEntity, which would turn each one away as already held.
    for (QvSiEntity* entity : pending) {
      QvGeExtents3d box;
      if (boxOf(entity, box))
        insert(entity, box);
      else
        unboxed_.push_back(entity);
    }
  }

  static void pruneChildren(Node& node) {
    // One empty leaf beside a child in use must stay, since children exist only in pairs.
    if (!node.isLeaf() && node.lower->isEmptyLeaf() && node.upper->isEmptyLeaf()) {
      node.lower.reset();
      node.upper.reset();
    }
  }

  static bool eraseFrom(Node& node, QvSiEntity* entity) {
    auto found = std::find(node.entities.begin(), node.entities.end(), entity);
    if (found == node.entities.end()) return false;
    node.entities.erase(found);
    return true;
  }

  // Depth-first through the whole subtree, with an explicit stack: growth may have made the
  // tree deeper than any depth limit.
  static bool searchAndErase(Node& top, QvSiEntity* entity) {
    std::vector<Node*> stack{&top};
    bool found = false;
    std::vector<Node*> visited;
    while (!stack.empty() && !found) {
      Node* node = stack.back();
      stack.pop_back();
      // A parent is recorded before its children, so the backward pass prunes the children first
      // and can then see that the parent has become an empty leaf.
      visited.push_back(node);
      if (eraseFrom(*node, entity)) found = true;
      if (!found && !node->isLeaf()) {
        stack.push_back(node->upper.get());
        stack.push_back(node->lower.get());
      }
    }
    // Children left as two empty leaves go, from the deepest up.
    for (auto it = visited.rbegin(); it != visited.rend(); ++it) pruneChildren(**it);
    return found;
  }

  bool followAndErase(Node& top, QvGeExtents3d nodeBox, int axis, const QvGeExtents3d& box, QvSiEntity* entity) {
    std::vector<Node*> path;
    Node* node = &top;
    bool found = false;
    for (;;) {
      const int s = node->isLeaf() ? 0 : side(nodeBox, axis, box);
      if (s == 0) {
        // Insertion would have stopped at this node or, before later changes to the tree,
        // somewhere below it, so the whole subtree is searched.
        found = searchAndErase(*node, entity);
        break;
      }
      path.push_back(node);
      node = s < 0 ? node->lower.get() : node->upper.get();
      nodeBox = half(nodeBox, axis, s);
      axis = nextAxis(axis);
    }
    for (auto it = path.rbegin(); it != path.rend(); ++it) pruneChildren(**it);
    return found;
  }

  void shrink() {
    for (bool changed = true; changed;) {
      changed = false;
      for (int empty : {-1, 1}) {
        Node& root = *root_;
        // Entities in the root's own list straddle its middle and would not fit into the half that
        // is kept.
        if (root.isLeaf() || !root.entities.empty()) return;
        Node& emptyChild = empty < 0 ? *root.lower : *root.upper;
        Node& other = empty < 0 ? *root.upper : *root.lower;
        if (!emptyChild.isEmptyLeaf() || other.isEmptyLeaf()) continue;
        const int a = rootAxis_;
        const double mid = (lowOf(root_.extents, a) + highOf(root_.extents, a)) * 0.5;
        if (empty > 0)
          setHigh(root_.extents, a, mid);
        else
          setLow(root_.extents, a, mid);
        // Undoes one step of growth: a root from 0 to 16 with an empty upper half becomes 0 to 8.
        // The child is taken out before the old root is destroyed together with its empty half.
        std::unique_ptr<Node> kept = std::move(empty < 0 ? root.upper : root.lower);
        root_.node = std::move(kept);
        rootAxis_ = nextAxis(a);
        changed = true;
      }
    }
  }

  void reportAll(Node& top, QvSiVisitor& visitor) {
    std::vector<Node*> stack{&top};
    while (!stack.empty()) {
      Node* node = stack.back();
      stack.pop_back();
      for (QvSiEntity* entity : node->entities) visitor.visitEntity(entity, true);
      if (!node->isLeaf()) {
        stack.push_back(node->upper.get());
        stack.push_back(node->lower.get());
      }
    }
  }

  void visit(Node& top, const QvGeExtents3d& topBox, int topAxis, const QvSiShape& shape, QvSiVisitor& visitor) {
    struct Step {
      Node* node;
      QvGeExtents3d box;
      int axis;
    };
    std::vector<Step> stack{{&top, topBox, topAxis}};
    QvGeTolerance tol = qvGeDefaultTolerance;
    while (!stack.empty()) {
      // A copy, because the pop ends the stored step and the pushes below may move the stack's
      // memory.
      const Step step = stack.back();
      stack.pop_back();
      double box[6];
      toArray(step.box, box);
      if (!shape.touchesBox(box, planar_, tol)) continue;
      if (shape.enclosesBox(box, planar_, tol)) {
        reportAll(*step.node, visitor);
        continue;
      }
      // The shape only touches this node, so each entity is tested by its own box and reported as
      // not completely inside, without asking enclosesBox. True comes only from reportAll.
      for (QvSiEntity* entity : step.node->entities) {
        QvGeExtents3d own;
        double ownBox[6];
        if (!boxOf(entity, own)) {
          visitor.visitEntity(entity, false);
          continue;
        }
        toArray(own, ownBox);
        if (shape.touchesBox(ownBox, planar_, tol)) visitor.visitEntity(entity, false);
      }
      if (!step.node->isLeaf()) {
        stack.push_back({step.node->upper.get(), half(step.box, step.axis, 1), nextAxis(step.axis)});
        stack.push_back({step.node->lower.get(), half(step.box, step.axis, -1), nextAxis(step.axis)});
      }
    }
  }

  unsigned depthLimit_;
  unsigned capacity_;
  bool planar_;
  Root root_;
  std::vector<QvSiEntity*> unboxed_;
  // Steps back when the root grows and forward when it shrinks, so the nodes below keep the axis
  // they were divided on.
  int rootAxis_ = 0;
  std::vector<QvSiEntity*> pending_;
  bool collecting_ = true;
  // Every entity the index holds, so that one added again is held once.
  std::unordered_set<QvSiEntity*> held_;
};

}  // namespace

bool Extent3d::enclosesBox(const double* box, bool, const QvGeTolerance& tol) const {
  const double t = tol.equalPoint;
  for (int a = 0; a < 3; ++a)
    if (!(box[a] + t >= lowOf(extents, a) && box[a + 3] - t <= highOf(extents, a))) return false;
  return true;
}

bool Extent3d::touchesBox(const double* box, bool planar, const QvGeTolerance& tol) const {
  // A gap up to the tolerance still counts as touching, so entities on the edge of a query are
  // found.
  const double t = tol.equalPoint;
  for (int a = 0; a < (planar ? 2 : 3); ++a)
    if (!(box[a] - t <= highOf(extents, a) && box[a + 3] + t >= lowOf(extents, a))) return false;
  return true;
}

bool BBox::enclosesBox(const double* box, bool, const QvGeTolerance& tol) const {
  // The four corners at the lower z, and the four at the upper one when it differs.
  const int levels = box[2] != box[5] ? 2 : 1;
  for (int level = 0; level < levels; ++level)
    for (int corner = 0; corner < 4; ++corner) {
      // Bit 0 of corner picks the x and bit 1 the y, so corner 2 is (min x, max y). Testing
      // corners is enough because the block is convex: with all corners inside, the box between
      // them is inside too.
      const QvGePoint3d p((corner & 1) != 0 ? box[3] : box[0], (corner & 2) != 0 ? box[4] : box[1],
                          level != 0 ? box[5] : box[2]);
      if (!contains(p, tol)) return false;
    }
  return true;
}

bool BBox::touchesBox(const double* box, bool, const QvGeTolerance& tol) const {
  return !isDisjoint(QvGeBoundBlock3d({box[0], box[1], box[2]}, {box[3], box[4], box[5]}), tol);
}

const QvSiShape& overallSpace() {
  // Built at the first call and shared from then on, with no dependence on the order in which
  // globals are initialised.
  static const OverallSpace shape;
  return shape;
}

const QvSiShape& noSpace() {
  static const NoSpace shape;
  return shape;
}

}  // namespace QvSi

QvSiSpatialIndexPtr qvCreateSpatialIndex(bool planar, std::uint8_t depthLimit, std::uint8_t leafCapacity) {
  return QvSiSpatialIndexPtr::adopt(new QvRxObjectImpl<QvSi::IndexImpl>(planar, depthLimit, leafCapacity));
}
