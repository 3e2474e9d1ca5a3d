// The record that steers the tessellation of a body's faces.
#pragma once

#include <cstdint>

// What steers the tessellation of a body's faces. Copied whole by value where a copy is kept;
// the renderer itself keeps only the pointer, so a change reaches the next draw.
struct QvBrepTessellationSettings {
  // Kept and compared for the cache's validity; the grid a face is meshed on follows the
  // tolerances below.
  std::int32_t countLimit = 10000;
  double distanceTolerance = 0.0;  // model units; within 1e-10 of 0: none
  double angleTolerance = 15.0;    // degrees; within 1e-10 of 0: none
  double auxTolerance1 = 0.0;
  double auxTolerance2 = 0.0;
  std::uint16_t gridDivisions = 2;  // a NURBS knot span gives gridDivisions + 1 grid steps
  std::int32_t edgeSampleCount = 0;  // 0: each edge's curve chooses its own samples
  std::uint8_t deriveAngleFlag = 0;  // for the owner of a shared record only
};
