/*
 * Sorts closed 2D contours by which lies inside which and writes them as one flat face list. Each
 * contour's points go into a shared array and its node keeps only their indices, which the
 * containment tests and the output both use. Contours are inserted one by one into a tree, which
 * is complete before any face is written. Levels of the tree alternate between outer loops and
 * holes, so a contour inside a hole starts a new face.
 */
#include "kit/ge/nested_faces.h"

#include <deque>
#include <memory>
#include <vector>

#include "kit/ge/polygon_containment.h"

namespace {

// One contour with the contours directly inside it. A parent owns its children, so moving a node
// carries its whole subtree along.
struct ShellNode {
  QvArray<std::int32_t> indices;
  std::vector<std::unique_ptr<ShellNode>> children;
};

using NodeList = std::vector<std::unique_ptr<ShellNode>>;

enum class Containment { kApart, kFirstInsideSecond, kSecondInsideFirst };

// Whether some vertex of inner lies clearly inside outer (true) or clearly outside (false)
// first; vertices on its edges go on to the next.
bool firstClearVertexInside(const ShellNode& inner, const ShellNode& outer,
                            const QvArray<QvGePoint2d>& points, const QvGeTolerance& tol,
                            bool& decided) {
  decided = false;
  for (std::int32_t index : inner.indices) {
    const int where = qvGePointInIndexedPolygon2d(points[QvArray<QvGePoint2d>::size_type(index)],
                                                  outer.indices, points, tol);
    if (where == kQvOnPolygonEdge) continue;
    decided = true;
    return where == kQvInsidePolygon;
  }
  // Reached with decided still false when no vertex is clear of the edges; containment() takes
  // this as not inside.
  return false;
}

// One clear vertex settles each direction, so the answer relies on contours that don't cross each
// other. Contours whose vertices all lie on one another's edges count as apart.
Containment containment(const ShellNode& existing, const ShellNode& added,
                        const QvArray<QvGePoint2d>& points, const QvGeTolerance& tol) {
  bool decided = false;
  if (firstClearVertexInside(existing, added, points, tol, decided))
    return Containment::kFirstInsideSecond;
  if (firstClearVertexInside(added, existing, points, tol, decided))
    return Containment::kSecondInsideFirst;
  return Containment::kApart;
}

// Keeps the nodes of a list apart from one another: the new node sinks into a sibling that
// contains it, or takes over the siblings it contains.
void insertNode(NodeList& list, std::unique_ptr<ShellNode> node,
                const QvArray<QvGePoint2d>& points, const QvGeTolerance& tol) {
  NodeList inside;
  // Going backwards lets the erase below leave the indices still to be visited unchanged. It also
  // reverses the order of what is taken over: a node enclosing A and B gets the children B, A.
  for (std::size_t i = list.size(); i-- > 0;) {
    switch (containment(*list[i], *node, points, tol)) {
      case Containment::kSecondInsideFirst:
        insertNode(list[i]->children, std::move(node), points, tol);
        // The node has been moved away and must not be used again here.
        return;
      case Containment::kFirstInsideSecond:
        inside.push_back(std::move(list[i]));
        list.erase(list.begin() + std::ptrdiff_t(i));
        break;
      case Containment::kApart:
        break;
    }
  }
  node->children = std::move(inside);
  list.push_back(std::move(node));
}

// The sign of the count marks the kind of loop: a hole with indices 4 to 7 is written as -4, 4, 5,
// 6, 7.
void writeLoop(const ShellNode& node, bool hole, QvArray<std::int32_t>& faceList) {
  const auto count = std::int32_t(node.indices.length());
  faceList.append(hole ? -count : count);
  for (std::int32_t index : node.indices) faceList.append(index);
}

void emitFaces(const NodeList& roots, QvGeNestedFaceMode mode, QvArray<std::int32_t>& faceList) {
  std::deque<const ShellNode*> queue;
  for (const auto& node : roots) queue.push_back(node.get());
  std::vector<const ShellNode*> holes;
  // The holes of the last face are still pending when the queue runs empty, hence the second
  // condition. For A around B around C the output is A, B as a hole, then C as a face; kNoIslands
  // stops after B and kOuterContours after A.
  while (!queue.empty() || !holes.empty()) {
    // Holes are written before the next face is taken, so they directly follow the face they
    // belong to.
    for (const ShellNode* hole : holes) {
      writeLoop(*hole, true, faceList);
      if (mode != QvGeNestedFaceMode::kNoIslands)
        for (const auto& island : hole->children) queue.push_back(island.get());
    }
    // Must be emptied before the next face adds its own, or these holes would be written again.
    holes.clear();
    if (queue.empty()) continue;
    const ShellNode* face = queue.front();
    queue.pop_front();
    writeLoop(*face, false, faceList);
    if (mode != QvGeNestedFaceMode::kOuterContours)
      for (const auto& child : face->children) holes.push_back(child.get());
  }
}

}  // namespace

void qvGeBuildNestedFaceList(const QvArray<QvArray<QvGePoint2d>>& contours,
                             QvGeNestedFaceMode mode, QvArray<QvGePoint2d>& points,
                             QvArray<std::int32_t>& faceList, const QvGeTolerance& tol) {
  points = QvArray<QvGePoint2d>();
  faceList = QvArray<std::int32_t>();
  NodeList roots;
  for (const QvArray<QvGePoint2d>& contour : contours) {
    auto node = std::make_unique<ShellNode>();
    for (const QvGePoint2d& p : contour) {
      node->indices.append(std::int32_t(points.length()));
      points.append(p);
    }
    // The points are appended before the insertion because the containment tests look them up by
    // index. A square followed by a triangle inside it gives 4, 0, 1, 2, 3, -3, 4, 5, 6 when holes
    // are kept.
    insertNode(roots, std::move(node), points, tol);
  }
  emitFaces(roots, mode, faceList);
}
