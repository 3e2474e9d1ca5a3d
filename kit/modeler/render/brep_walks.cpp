/*
 * Visits the edges, faces or loops of a body through one shared helper, which pairs a traverser's
 * attach call with its current-element call and leaves the stepping to qvBrepWalk. It also fetches
 * a face's surface in a way that lets a damaged face be passed over.
 */
#include "kit/modeler/render/brep_walks.h"

#include <new>

namespace {

// Every handle a traverser attached by attach gives through current, with its index.
template <class Traverser, class Handle, class Attach, class Current>
void eachHandle(const Attach& attach, const Current& current, const std::function<void(const Handle&, int)>& visit) {
  Traverser walk;
  // A failed attach counts as an empty walk: visit is never called and the caller is not told.
  if (attach(walk) != kQvBrOk) return;
  int index = 0;
  // Elements are told apart by implementation pointer, so a chain A, B, C, B visits indices 0 to 2
  // and stops.
  qvBrepWalk(walk, [&](const Traverser& w) { return current(w).implementation(); },
             [&](const Traverser& w) {
               visit(current(w), index++);
               return true;
             });
}

}  // namespace

void qvBrepEachEdge(const QvBrBrep& brep, const std::function<void(const QvBrEdge&, int)>& visit) {
  eachHandle<QvBrBrepEdgeTraverser, QvBrEdge>([&](QvBrBrepEdgeTraverser& w) { return w.attachToBrep(brep); },
                                              [](const QvBrBrepEdgeTraverser& w) { return w.currentEdge(); }, visit);
}

void qvBrepEachFace(const QvBrBrep& brep, const std::function<void(const QvBrFace&, int)>& visit) {
  eachHandle<QvBrBrepFaceTraverser, QvBrFace>([&](QvBrBrepFaceTraverser& w) { return w.attachToBrep(brep); },
                                              [](const QvBrBrepFaceTraverser& w) { return w.currentFace(); }, visit);
}

void qvBrepEachLoop(const QvBrFace& face, const std::function<void(const QvBrLoop&)>& visit) {
  eachHandle<QvBrFaceLoopTraverser, QvBrLoop>([&](QvBrFaceLoopTraverser& w) { return w.attachToFace(face); },
                                              [](const QvBrFaceLoopTraverser& w) { return w.currentLoop(); },
                                              [&](const QvBrLoop& loop, int) { visit(loop); });
}

std::unique_ptr<QvGeSurface> qvBrepSurfaceOfFace(const QvBrFace& face, bool& damaged) {
  try {
    return face.surfaceOfFace();
  } catch (const std::bad_alloc&) {
    // Must come before the std::exception handler, which would otherwise take running out of
    // memory for a damaged face.
    throw;
  } catch (const std::exception&) {
    // Only ever set, never cleared, so the caller must start it at false.
    damaged = true;
    return nullptr;
  }
}
