// QvGeKnotVector: the knot sequence of a spline with the tolerance within which two knots are
// one value. Copies share one buffer until one of them is written. The order of the knots is
// not checked here; the splines that fill it do that. Index errors raise QvError_InvalidIndex
// (code 28), exhausted memory code 9.
#pragma once

#include "kit/rx/shared_array.h"

class QvGeKnotVector {
 public:
  explicit QvGeKnotVector(double tolerance = 1e-9) : tolerance_(tolerance) {}
  QvGeKnotVector(int count, const double* knots, double tolerance = 1e-9);
  QvGeKnotVector(const QvArray<double>& knots, double tolerance = 1e-9)
      : knots_(knots), tolerance_(tolerance) {}
  QvGeKnotVector(const QvGeKnotVector&) = default;
  QvGeKnotVector& operator=(const QvGeKnotVector&) = default;
  virtual ~QvGeKnotVector() = default;

  // The knot at i for writing (buffer made private first).
  double& operator[](int i);
  double knotAt(int i) const;
  double firstKnot() const { return knotAt(0); }
  double lastKnot() const { return knotAt(length() - 1); }
  int length() const { return int(knots_.length()); }
  bool isEmpty() const { return knots_.isEmpty(); }
  double tolerance() const { return tolerance_; }
  const QvArray<double>& asArray() const { return knots_; }

  // The knots of the parametrisation t -> -t: (a0 .. an) become (-an .. -a0).
  QvGeKnotVector& reverseOrder();
  // The distinct values, each run compared with its first knot within the tolerance, and
  // the length of each run. An empty vector leaves both outputs as they were.
  void distinctKnots(QvArray<double>& values, QvArray<int>* multiplicities = nullptr) const;
  // Maps the knots linearly so that the first becomes lower and the last upper; nothing when
  // lower >= upper; 28 when empty; code 5 through the geometry error hook when the last knot
  // is not above the first (nothing changes when the hook returns).
  QvGeKnotVector& mapToRange(double lower, double upper);
  // Removes the knot at i; an index outside the vector changes nothing.
  QvGeKnotVector& removeAt(int i);
  // Removes first .. last inclusive; an index outside the vector changes nothing, last below
  // first raises 28.
  QvGeKnotVector& removeRange(int first, int last);
  // The new length.
  int append(double knot);
  QvGeKnotVector& appendKnots(const QvGeKnotVector& tail, double unused = 0.0);
  QvGeKnotVector& setTolerance(double tolerance);
  // Added knots are 0 until written. A negative length raises 28.
  QvGeKnotVector& setLength(int n);
  // The first knot for writing (buffer made private first); null when empty.
  double* mutableData();
  QvGeKnotVector& set(int count, const double* knots, double tolerance);

 private:
  QvArray<double> knots_;
  double tolerance_;
};
