/*
 * Edits a sequence of doubles held in a shared QvArray, together with the tolerance that decides
 * when neighbouring knots count as one value. Writes go through the array's own calls or through
 * mutableData, which gives this vector a private buffer first, so copies made earlier keep their
 * knots. Int indices are checked here before they are cast to the array's size type.
 */
#include "kit/ge/knot_vector.h"

#include "kit/ge/geometry_error.h"
#include "kit/rx/raise.h"

QvGeKnotVector::QvGeKnotVector(int count, const double* knots, double tolerance)
    : tolerance_(tolerance) {
  set(count, knots, tolerance);
}

double& QvGeKnotVector::operator[](int i) {
  if (i < 0) qvRaiseInvalidIndex();
  return knots_.at(QvArray<double>::size_type(i));
}

// On an empty vector lastKnot asks for index -1, which raises here.
double QvGeKnotVector::knotAt(int i) const {
  if (i < 0) qvRaiseInvalidIndex();
  return knots_[QvArray<double>::size_type(i)];
}

QvGeKnotVector& QvGeKnotVector::reverseOrder() {
  // Reversal alone would leave ascending knots descending; the negation restores the order: (0, 1,
  // 3) becomes (3, 1, 0), then (-3, -1, 0).
  knots_.reverse();
  for (double* knot = mutableData(), *end = knot + length(); knot != end; ++knot) *knot = -*knot;
  return *this;
}

void QvGeKnotVector::distinctKnots(QvArray<double>& values, QvArray<int>* multiplicities) const {
  if (isEmpty()) return;
  values.resize(0);
  if (multiplicities != nullptr) multiplicities->resize(0);
  double runStart = knots_[0];
  int runLength = 0;
  values.append(runStart);
  for (double knot : knots_) {
    // The comparison is with the run's first knot, so slow drift still splits: at tolerance 0.1,
    // knots 0, 0.06, 0.12 give values 0, 0.12 with lengths 2, 1.
    if (knot - runStart > tolerance_ || knot - runStart < -tolerance_) {
      values.append(knot);
      if (multiplicities != nullptr) multiplicities->append(runLength);
      runStart = knot;
      runLength = 0;
    }
    ++runLength;
  }
  // The last run has no later knot to close it.
  if (multiplicities != nullptr) multiplicities->append(runLength);
}

QvGeKnotVector& QvGeKnotVector::mapToRange(double lower, double upper) {
  if (!(lower < upper)) return *this;
  if (isEmpty()) qvRaiseInvalidIndex();
  if (!(lastKnot() > firstKnot())) {  // no span to stretch (or a bound not a number)
    qvGeErrorHandler(eQvInvalidInput);
    return *this;
  }
  // Both factors are fixed before the loop overwrites the end knots. Mapping (2, 3, 6) to 0 .. 1
  // gives scale 0.25, offset -0.5 and knots 0, 0.25, 1.
  const double scale = (upper - lower) / (lastKnot() - firstKnot());
  const double offset = lower - scale * firstKnot();
  for (double* knot = mutableData(), *end = knot + length(); knot != end; ++knot)
    *knot = scale * *knot + offset;
  return *this;
}

QvGeKnotVector& QvGeKnotVector::removeAt(int i) {
  if (i >= 0 && i < length()) knots_.removeAt(QvArray<double>::size_type(i));
  return *this;
}

QvGeKnotVector& QvGeKnotVector::removeRange(int first, int last) {
  if (last < first) qvRaiseInvalidIndex();
  if (first >= 0 && last < length())
    knots_.removeSubArray(QvArray<double>::size_type(first), QvArray<double>::size_type(last));
  return *this;
}

int QvGeKnotVector::append(double knot) {
  knots_.append(knot);
  return length();
}

QvGeKnotVector& QvGeKnotVector::appendKnots(const QvGeKnotVector& tail, double) {
  const QvArray<double> copy = tail.knots_;  // tail may be this vector
  for (double knot : copy) knots_.append(knot);
  return *this;
}

QvGeKnotVector& QvGeKnotVector::setTolerance(double tolerance) {
  tolerance_ = tolerance;
  return *this;
}

QvGeKnotVector& QvGeKnotVector::setLength(int n) {
  if (n < 0) qvRaiseInvalidIndex();
  knots_.resize(QvArray<double>::size_type(n));
  return *this;
}

double* QvGeKnotVector::mutableData() { return isEmpty() ? nullptr : knots_.mutableData(); }

QvGeKnotVector& QvGeKnotVector::set(int count, const double* knots, double tolerance) {
  // Filled apart and assigned last, so knots may point into this vector's own buffer. A null
  // pointer or a count below 1 leaves the vector empty.
  QvArray<double> values;
  if (count > 0 && knots != nullptr) {
    values.reserve(QvArray<double>::size_type(count));
    for (int i = 0; i < count; ++i) values.append(knots[i]);
  }
  knots_ = values;
  tolerance_ = tolerance;
  return *this;
}
