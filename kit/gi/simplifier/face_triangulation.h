// Triangles of one shell face: its outer loop and hole loops, projected into the plane of a
// normal, cut into convex pieces by the polygon tessellator and each piece into the fan of its
// head. The pieces run clockwise in the plane; a hole that finds no bridge is left out.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "kit/ge/point3d.h"
#include "kit/ge/vector3d.h"

// The normal of a loop's fan triangles (v0, vk+1, vk+2): their cross products summed into two
// sums by the side they fall on, the first sum made unit, else the second (zero when both are).
QvGeVector3d qvGiFaceNormal(const QvGePoint3d* vertices, std::int32_t count,
                            const std::int32_t* loop);

// The record is a loop count, its indices, then the hole loops (negative counts); every index
// lies within vertices.
std::vector<std::array<std::int32_t, 3>> qvGiTriangulateFace(const QvGePoint3d* vertices,
                                                             std::int32_t recordLength,
                                                             const std::int32_t* record,
                                                             const QvGeVector3d& normal);
