// Record matrices for the render tests: the plane maps a record draws through.
#pragma once

#include "toolkit/core/geometry.h"

// The record matrix of the map x' = a x + c y + e, y' = b x + d y + f.
inline HctMatrix recordMatrix(double a, double b, double c, double d, double e, double f) {
  HctMatrix m;
  hctMatrixSetIdentity(&m);
  m.m[0][0] = a;
  m.m[0][1] = b;
  m.m[1][0] = c;
  m.m[1][1] = d;
  m.m[3][0] = e;
  m.m[3][1] = f;
  return m;
}
