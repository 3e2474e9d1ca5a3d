// The direction flags of a surface: for each parameter direction, whether the surface closes
// on itself, whether an end edge of the parameter rectangle collapses into a point (a pole),
// and whether the weights of a NURBS net vary along it. Found on a six-by-six grid of
// parameters, each test stopping at its first decisive sample.
#pragma once

#include "kit/ge/plane.h"
#include "kit/ge/tolerance.h"
#include "kit/rx/shared_array.h"

// What a flag word holds: one closure value, one pole value and the weights value when the
// weights vary.
enum QvGeSurfaceDirectionFlag : int {
  kQvGeDirectionOpen = 1,          // the opposite edges across the direction differ
  kQvGeDirectionClosed = 2,        // they coincide at every sample
  kQvGeDirectionWeighted = 8,      // the weights vary along the direction
  kQvGeDirectionNoPole = 16,
  kQvGeDirectionStartPole = 32,    // the start edge collapses, the end edge does not
  kQvGeDirectionEndPole = 64,      // the end edge collapses, the start edge does not
  kQvGeDirectionBothPoles = 128,
};

// The weights of a NURBS net of uCount by vCount control points, control point (i, j) at
// index i * vCount + j; an empty array for a net without weights.
struct QvGeNetWeights {
  const QvArray<double>& weights;
  int uCount = 0;
  int vCount = 0;
};

// Writes both flag words and answers true; false (nothing written) when the envelope is open
// at an end in either direction. Points coincide within tol's equalPoint; weights differ by
// more than 1e-10. A weight index outside the array raises QvError_InvalidIndex.
bool qvSampleNurbSurface(const QvGeSurface& surface, int& uFlags, int& vFlags,
                         const QvGeTolerance& tol, const QvGeNetWeights* net = nullptr);
