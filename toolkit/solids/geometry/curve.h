// The abstract base of every curve of the solid library (lines, conics, NURBS and rational
// Bezier curves). Classes are told apart by the text typeName answers, never by run-time
// type information; failed requests answer neutral values and report to the geometry
// diagnostics sink.
#pragma once

#include <iosfwd>
#include <memory>
#include <vector>

#include "toolkit/solids/geometry/glent_records.h"
#include "toolkit/solids/geometry/point_vector.h"

class aMatrix;

class c_Curve {
 public:
  virtual ~c_Curve() = default;

  virtual std::ostream& print(std::ostream& out) const = 0;
  // A copy owned by the caller; a class that cannot be copied reports "Cannot clone
  // instances of <typeName>" and answers null.
  virtual std::unique_ptr<c_Curve> clone() const;
  virtual bool isClosed() const { return false; }
  // Whether p lies on the curve (within the model's distance tolerances).
  virtual bool contains(const aPoint& p) const = 0;
  virtual double getParameterOf(const aPoint& p) const = 0;
  virtual void getPointAt(double t, aPoint& p) const = 0;
  // The old-style counterpart for the older intersection routines; the null handle when the
  // class has none.
  virtual GlentEntityList makeOldStyleEntity() const { return {}; }
  // t0 <= t <= t1, ends included, no tolerance, bounds never swapped; forward is ignored.
  virtual bool paramInRange(double t, double t0, double t1, bool forward) const;
  // Moves p onto the curve at its own parameter when paramIsValid accepts that parameter.
  virtual void snapToCurve(aPoint& p) const;
  // Kept for the order of the operations; false, and nothing calls it.
  virtual bool auxiliaryTest(const aPoint&) const { return false; }
  // Same class (equal typeName texts); derived classes compare their geometry as well.
  virtual bool isEqualTo(const c_Curve& other) const;
  virtual aVector tangentAt(const aPoint& p) const = 0;
  // Maps the curve through m (points as columns); a class that cannot be transformed
  // reports "Cannot transform instances of <typeName>" and stays as it was.
  virtual void transform(const aMatrix& m);
  virtual const char* typeName() const = 0;
  virtual bool paramIsValid(double) const { return true; }

  // Whether the two curves are of the same class.
  bool sameTypeAs(const c_Curve& other) const;
};

// Curves a surface makes for a caller (silhouettes, iso-curves, curves through a point),
// appended in order and owned by the caller.
using CurveList = std::vector<std::unique_ptr<c_Curve>>;
