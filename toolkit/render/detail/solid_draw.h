// The renderer's branch for entities drawn from their SAT text (REGION, 3DSOLID, BODY).
#pragma once

#include <cstdint>
#include <vector>

#include "toolkit/core/geometry.h"

struct HctSolidRequest;
struct HctStream;
struct HctWalk;

// The default drawSolid procedure's state for one entity: the text being read and the path
// being collected.
struct HctSolidPaths {
  HctSolidRequest* request;
  HctStream* stream;
  int32_t bytesLeft;
  int32_t mode;
  std::vector<HctPoint3d> vertices;
};

// The solid renderer's procedures of the default drawSolid procedure (context: HctSolidPaths).
// Copies up to capacity bytes of the text; 0 at its end or when reading fails.
int32_t hctSatReadText(char* buffer, int32_t capacity, void* context);
// Forgets the vertices collected and keeps the mode.
void hctSatBeginPath(int32_t mode, void* context);
// Appends a vertex (dropped when memory runs out).
void hctSatAddVertex(double x, double y, double z, void* context);
// Mode 3: segments between consecutive vertices; mode 1: between vertices 0-1, 2-3, ... (an
// odd last vertex draws nothing); any other mode nothing. Each segment goes through
// hctEmitPrimitive with the request's drawing context, its sequence and fit length 0.
void hctSatEndPath(void* context);

// Raises the pattern sequence and hands the entity to the drawSolid procedure (nothing when
// none is registered); answers the procedure's result.
int32_t hctDrawAcisEntity(HctWalk* walk);
