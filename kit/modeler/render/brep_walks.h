// Walks over a body's elements that stop at an element met again: a damaged chain that runs
// into a loop short of its start ends there instead of going round for ever.
#pragma once

#include <functional>
#include <memory>
#include <unordered_set>

#include "kit/ge/brep_traversers.h"

// Selection markers: the face and the edge at 0-based index i of their traversals.
inline constexpr std::int32_t qvBrepFaceMarker(std::int32_t index) { return 4 * index + 5; }
inline constexpr std::int32_t qvBrepEdgeMarker(std::int32_t index) { return 4 * index + 6; }

// Calls visit for each element the traverser stands on in turn from where it was attached,
// until the walk is over or comes to an element it met before; visit answers false to stop.
// The number of elements visited.
template <class Traverser, class Position, class Visit>
int qvBrepWalk(Traverser& walk, const Position& position, const Visit& visit) {
  std::unordered_set<const void*> met;
  int count = 0;
  for (; !walk.isFinished(); walk.advance()) {
    if (!met.insert(position(walk)).second) break;
    ++count;
    if (!visit(walk)) break;
  }
  return count;
}

// The body's edges in traversal order with their 0-based index.
void qvBrepEachEdge(const QvBrBrep& brep, const std::function<void(const QvBrEdge&, int)>& visit);
// The body's faces in traversal order with their 0-based index.
void qvBrepEachFace(const QvBrBrep& brep, const std::function<void(const QvBrFace&, int)>& visit);
// The face's loops in order.
void qvBrepEachLoop(const QvBrFace& face, const std::function<void(const QvBrLoop&)>& visit);

// The face's surface bounded for drawing; null when it has none, and with damaged set when
// its record cannot give one (a damaged body), so that the face is left out of the drawing
// with a report instead of ending the body's drawing.
std::unique_ptr<QvGeSurface> qvBrepSurfaceOfFace(const QvBrFace& face, bool& damaged);
