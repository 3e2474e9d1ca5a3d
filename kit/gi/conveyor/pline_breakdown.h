// A lightweight polyline as the primitives it is made of, for the stages that take it apart:
// runs of straight segments as polylines, arcs as arcs, a segment between coincident vertices
// or a lone vertex as a dot (a two-point polyline on it); the thickness extrudes them all
// along the polyline's normal, and the transform, when given, places them.
#pragma once

#include <cstdint>

#include "kit/gi/conveyor/conveyor_geometry.h"

class QvGiPolyline;

// Segments first .. first + count - 1 (count 0: all of them) into geometry, in order.
void qvGiBreakPline(const QvGiPolyline& pline, const QvGeTransform3d* transform,
                    std::uint32_t firstSegment, std::uint32_t segmentCount,
                    QvGiConveyorGeometry& geometry);
