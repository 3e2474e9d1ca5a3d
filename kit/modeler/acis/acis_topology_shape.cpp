// The shape tests that tell a model's kind: bodies whose lumps are single faces.
#include "kit/modeler/acis/acis_file.h"
#include "kit/modeler/acis/acis_surface_defs.h"
#include "kit/modeler/acis/acis_topology.h"
#include "kit/modeler/acis/acis_walk.h"

namespace ACIS {

namespace {

// The kind of kit surface the face lies on; kExternalBoundedSurface without a surface record
// of a built class.
QvGeEntityKind surfaceKindOf(const Face& face) {
  QvGeEntityKind kind = kExternalBoundedSurface;
  face.surfaceKind(kind);
  return kind;
}

// Every lump of the body holds one shell holding one face that passes the test; no lump fails.
template <class Test>
bool everyLumpIsOneFace(const Body& body, Test test) {
  if (body.firstLump() == nullptr) return false;
  bool all = true;
  walkChain(body.firstLump(), [](Lump& lump) { return lump.next(); }, [&](Lump& lump) {
    const Shell* shell = lump.firstShell();
    const Face* face = shell != nullptr && shell->next() == nullptr ? shell->firstFace() : nullptr;
    all = all && face != nullptr && face->next() == nullptr && test(*face);
  });
  return all;
}

}  // namespace

bool Body::isPlanarRegion() const {
  return everyLumpIsOneFace(*this, [](const Face& face) { return face.liesOnPlane(); });
}

bool Body::isClosedFaceBody() const {
  return everyLumpIsOneFace(*this, [](const Face& face) { return face.isClosed(); });
}

bool Face::liesOnPlane() const { return surfaceKindOf(*this) == kPlane; }

bool Face::isClosed() const {
  if (firstLoop() == nullptr)
    return surfaceRecord() == nullptr || surfaceKindOf(*this) == kSphere || surfaceKindOf(*this) == kTorus;
  enum class Verdict { kOpen, kPass, kFail } verdict = Verdict::kOpen;
  walkChain(firstLoop(), [](Loop& loop) { return loop.next(); }, [&](Loop& loop) {
    if (verdict != Verdict::kOpen) return;
    Coedge* start = loop.startCoedge();
    if (start == nullptr) {
      verdict = Verdict::kPass;
      return;
    }
    walkRing(start, [](Coedge& coedge) { return coedge.next(); }, [&](Coedge& coedge) {
      if (verdict != Verdict::kOpen) return;
      const Edge* edge = coedge.edge();
      if (edge == nullptr) {
        verdict = Verdict::kPass;
      } else if (!edge->isDegenerate() && edge->coedgeCount() != 2) {
        verdict = Verdict::kFail;
      }
    });
  });
  return verdict == Verdict::kPass;
}

}  // namespace ACIS
