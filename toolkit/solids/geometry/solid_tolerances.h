// The solid library's process-wide tolerances and point bounding box, kept in one context
// that can be reset and saved and restored last-in first-out (so that no caller, and no
// test, depends on what an earlier one left behind).
#pragma once

#include "toolkit/solids/geometry/point_vector.h"

// The bounding box of the model's points: min and max per axis, and whether it is empty.
struct SolidPointBox {
  double minX = -1, maxX = 1, minY = -1, maxY = 1, minZ = -1, maxZ = 1;
  bool empty = true;

  // A box holding only p (not empty).
  static SolidPointBox around(const aPoint& p);
  // Moves each bound out to p.
  void widen(const aPoint& p);
  double squaredDiagonal() const;
  // min <= p <= max on every axis, ends included.
  bool contains(const aPoint& p) const;
  bool operator==(const SolidPointBox&) const = default;
};

// The shortest vector that can be normalised and the shortest usable radius: the start value
// of BasicDistanceTol, kept fixed. The distance tolerance grows with the model (to r x 4e-4),
// so in a large model it would call every unit direction too short; it keeps its role in
// distance comparisons (equality, on-curve tests) only.
inline constexpr double kSolidDegenerateLength = 1e-6;

struct SolidTolerances {
  double angle = 0.001;             // BasicAngleTol
  double distance = 1e-6;           // BasicDistanceTol
  double distanceSquared = 0.0002;  // BasicDistanceSquaredTol
  double unit = 1e-6;               // BasicUnitTol
  double point = 1e-6;              // point coincidence tolerance
  SolidPointBox box;                // the model's point box

  bool operator==(const SolidTolerances&) const = default;
};

// The current values (the start-up values until someone sets them).
SolidTolerances& solidTolerances();
// Back to the start-up values; drops every saved state.
void resetSolidTolerances();
// Saves the current values; restoreSolidTolerances brings back the last saved (nothing
// happens when none is saved).
void saveSolidTolerances();
void restoreSolidTolerances();

// Told of every widening of the tolerances (ToleranceWidening) as it takes effect and as it
// comes off; see ToleranceWidening::setObserver.
using SolidWideningObserver = void (*)(bool on, double factor, const SolidTolerances& tolerances);

// The widening in force: set while one is (one at a time), with the observer told of it.
struct SolidWidening {
  bool inForce = false;
  SolidWideningObserver observer = nullptr;
};
SolidWidening& solidWidening();

// Saves on construction and restores on destruction.
class SolidTolerancesScope {
 public:
  SolidTolerancesScope() { saveSolidTolerances(); }
  ~SolidTolerancesScope() { restoreSolidTolerances(); }
  SolidTolerancesScope(const SolidTolerancesScope&) = delete;
  SolidTolerancesScope& operator=(const SolidTolerancesScope&) = delete;
};

double pointTolerance();
// Ignored for a negative t.
void setPointTolerance(double t);

// Empties the point box and sets it to -1 .. 1 on every axis.
void resetPointBox();
SolidPointBox copyPointBox();
// Widens the point box by p; the first point after a reset replaces the box.
void widenPointBox(const aPoint& p);
