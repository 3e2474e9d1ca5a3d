// The display-list cache's quad tree codes and the polygon pass-throughs that stand in the
// polygon slots while nothing is recorded.
#pragma once

#include <cstdint>

#include "toolkit/render/device_procs.h"

// Cell code of the quad tree's root.
inline constexpr int kHctRootCell = 84;

// Code of the smallest quad-tree cell holding both cells (the root when either code is
// unknown).
int hctCommonCell(int a, int b);

// The 4,096-byte table, fixed at compile time: entry a * 64 + b is the smallest cell holding
// leaves a and b.
const uint8_t* hctClipCodeTable();

// Copies the table above into the caller's 4,096 bytes.
void hctBuildClipCodeTable(uint8_t* table);

// Calls the host's polygon procedure (kept copy) and forgets the device pen, since a fill
// ends the host's path. Nothing is drawn without a host procedure or a renderer.
void hctPolygonPassThrough(HctIndexPair ring, const HctDevicePoint* points, void* userValue);

// Calls the host's polyPolygon procedure and forgets the device pen.
void hctPolyPolygonPassThrough(const HctDevicePoint* points, const int32_t* ringCounts,
                               int32_t ringCount, void* userValue);
