// Copies of a planar face moved by a transform, made of new records of the same model, and a
// face turned over in place.
#include <map>
#include <vector>

#include "kit/modeler/acis/acis_curve_defs.h"
#include "kit/modeler/acis/acis_error.h"
#include "kit/modeler/acis/acis_file.h"
#include "kit/modeler/acis/acis_point_transform.h"
#include "kit/modeler/acis/acis_surface_defs.h"
#include "kit/modeler/acis/acis_topology.h"
#include "kit/modeler/acis/acis_walk.h"

namespace ACIS {

namespace {

// The links the copy sets, by record (the slots of the records' rows).
enum : std::size_t {
  // These are positions in each kind's own row, so equal numbers under different kinds are
  // unrelated: slot 2 is a face's loop but a coedge's previous.
  kFaceLoop = 2, kFaceSurface = 5,
  kLoopNext = 1, kLoopCoedge = 2, kLoopFace = 3,
  kCoedgeNext = 1, kCoedgePrevious = 2, kCoedgeEdge = 4, kCoedgeOwner = 5,
  kEdgeStart = 1, kEdgeEnd = 2, kEdgeCoedge = 3, kEdgeCurve = 4,
  kVertexEdge = 1, kVertexPoint = 3,
};

// The new records of one loop of the copy: a point per point record of the old loop, a vertex
// per corner (consecutive coedges sharing theirs), and per coedge a forward edge on a new curve
// along the coedge with a forward coedge on it.
class LoopCopy {
 public:
  // The transform is held by reference and must outlive this object. One object serves all loops
  // of a face, so that points_ carries over from loop to loop.
  LoopCopy(File& file, const QvGeTransform3d& motion) : file_(file), motion_(motion) {}

  // Collects the old ring first, then builds the new one from it. A ring of three coedges gives
  // vertices v0, v1, v2 and edges v0-v1, v1-v2, v2-v0. A loop without coedges raises kBadData
  // before any record is made for it.
  Loop* copy(Loop& loop) {
    std::vector<Coedge*> old;
    walkRing(loop.startCoedge(), [](Coedge& coedge) { return coedge.next(); }, [&](Coedge& coedge) { old.push_back(&coedge); });
    if (old.empty()) raise(ErrorCode::kBadData);
    std::vector<Coedge*> fresh;
    Vertex* first = vertexFor(*old.front()->startVertex());
    Vertex* start = first;
    for (std::size_t i = 0; i < old.size(); ++i) {
      // The last edge ends on the first vertex instead of a new one, which closes the loop. With a
      // single coedge, start and end are the same vertex.
      Vertex* end = i + 1 == old.size() ? first : vertexFor(*old[i]->endVertex());
      fresh.push_back(coedgeBetween(*old[i], *start, *end));
      start = end;
    }
    Loop* copied = file_.make<Loop>();
    copied->setLink(kLoopCoedge, fresh.front());
    for (std::size_t i = 0; i < fresh.size(); ++i) {
      // The remainder wraps the ring at both ends. Adding the size before subtracting 1 keeps the
      // unsigned index from going below zero: with four coedges, the previous of 0 is (0 + 4 - 1)
      // % 4 = 3.
      fresh[i]->setLink(kCoedgeNext, fresh[(i + 1) % fresh.size()]);
      fresh[i]->setLink(kCoedgePrevious, fresh[(i + fresh.size() - 1) % fresh.size()]);
      fresh[i]->setLink(kCoedgeOwner, copied);
    }
    return copied;
  }

 private:
  // Makes a new vertex at each call but a new point only for a point record not met before, so
  // corners that shared a point in the old face share one in the copy. The position is moved here,
  // once per point.
  Vertex* vertexFor(const Vertex& old) {
    Entity* oldPoint = old.link(kVertexPoint);
    auto found = points_.find(oldPoint);
    if (found == points_.end())
      found = points_.emplace(oldPoint, file_.make<Point>(qvTransformTimesPoint3d(motion_, old.position()))).first;
    Vertex* vertex = file_.make<Vertex>();
    vertex->setLink(kVertexPoint, found->second);
    return vertex;
  }

  Coedge* coedgeBetween(Coedge& old, Vertex& start, Vertex& end) {
    std::unique_ptr<QvGeCurve3d> curve = old.orientedCurve();
    if (curve == nullptr) raise(ErrorCode::kBadData);
    curve->applyTransform(motion_);
    Edge* edge = file_.make<Edge>();
    edge->setLink(kEdgeCurve, curveFromKitCurve(file_, *curve));
    edge->setLink(kEdgeStart, &start);
    edge->setLink(kEdgeEnd, &end);
    // A vertex keeps the first edge that reaches it. In a ring the start vertex of every edge but
    // the first was already linked as the end of the edge before.
    if (start.link(kVertexEdge) == nullptr) start.setLink(kVertexEdge, edge);
    if (end.link(kVertexEdge) == nullptr) end.setLink(kVertexEdge, edge);
    Coedge* coedge = file_.make<Coedge>();
    coedge->setLink(kCoedgeEdge, edge);
    edge->setLink(kEdgeCoedge, coedge);
    return coedge;
  }

  File& file_;
  const QvGeTransform3d& motion_;
  std::map<Entity*, Point*> points_;
};

// Raises kBadData for a face whose surface is missing or not a plane, so callers need no check of
// their own.
PlaneDef& planeOf(Face& face) {
  auto* plane = dynamic_cast<Plane*>(face.surfaceRecord());
  if (plane == nullptr) raise(ErrorCode::kBadData);
  return plane->definition();
}

}  // namespace

// The plane is looked up before anything is made, so a face on another surface raises with no
// record added. The new plane starts from the old root and normal and is then moved itself,
// leaving the old definition as it was. A face without loops gives a copy without a loop link.
Face* File::transformedFaceCopy(Face& face, const QvGeTransform3d& motion) {
  const PlaneDef& plane = planeOf(face);
  LoopCopy copies(*this, motion);
  std::vector<Loop*> loops;
  walkChain(face.firstLoop(), [](Loop& loop) { return loop.next(); }, [&](Loop& loop) { loops.push_back(copies.copy(loop)); });
  Plane* surface = make<Plane>(plane.root(), plane.normal());
  surface->definition().transformBy(motion);
  Face* copy = make<Face>();
  copy->setLink(kFaceSurface, surface);
  if (!loops.empty()) copy->setLink(kFaceLoop, loops.front());
  for (std::size_t i = 0; i < loops.size(); ++i) {
    loops[i]->setLink(kLoopFace, copy);
    if (i + 1 < loops.size()) loops[i]->setLink(kLoopNext, loops[i + 1]);
  }
  return copy;
}

// A null face raises kBadToken. The rotation takes its arguments in another order than this
// method: angle, direction, then point.
Face* File::rotatedFaceCopy(Face* face, const QvGePoint3d& axisPoint, const QvGeVector3d& axisDirection, double angle) {
  if (face == nullptr) raise(ErrorCode::kBadToken);
  return transformedFaceCopy(*face, QvGeTransform3d::rotation(angle, axisDirection, axisPoint));
}

Face* File::translatedFaceCopy(Face* face, const QvGeVector3d& offset) {
  if (face == nullptr) raise(ErrorCode::kBadToken);
  return transformedFaceCopy(*face, QvGeTransform3d::translation(offset));
}

// Reversing the normal comes first, as it raises for a face that is not planar before any coedge
// is touched. Each coedge then swaps its two ring links: in a ring A, B, C, the next of A becomes
// C and its previous B.
void File::reverseFace(Face& face) {
  planeOf(face).reverseNormal();
  walkChain(face.firstLoop(), [](Loop& loop) { return loop.next(); }, [](Loop& loop) {
    walkRing(loop.startCoedge(), [](Coedge& coedge) { return coedge.previous(); }, [](Coedge& coedge) {
      // Held aside because the following line overwrites the link.
      Entity* next = coedge.link(kCoedgeNext);
      coedge.setLink(kCoedgeNext, coedge.link(kCoedgePrevious));
      coedge.setLink(kCoedgePrevious, next);
      coedge.setLogical(0, coedge.isForward());
    });
  });
}

}  // namespace ACIS
