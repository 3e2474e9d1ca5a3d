/*
 * Turns the words of spline data into NURBS surfaces and curves, checking the sizes before
 * anything is built on them. Both entry points follow the order of the text: kind, degrees,
 * dropped words, knot counts, knots, control points. The number of control points is not written
 * in the text but follows from knots and degree, so the knots must be complete before the points
 * are read. A helper answers false once reading fails or a value is refused, and the entry points
 * turn that into null.
 */
#include "toolkit/solids/sat/nurbs_readers.h"

#include <algorithm>
#include <vector>

namespace {

bool readDegree(SubtypeReader& reader, int& degree) {
  if (!reader.integer(degree)) return false;
  // The order is degree + 1, so a degree below kMaxBasisOrder keeps the order within it.
  return (degree >= 1 && degree < kMaxBasisOrder) || reader.refuse("degree " + std::to_string(degree) + " out of range");
}

// count (value, multiplicity) pairs into the full knot vector: each value repeated by its
// multiplicity, the first and the last once more.
bool readKnotVector(SubtypeReader& reader, int count, std::vector<float>& knots) {
  knots.clear();
  for (int i = 0; i < count; ++i) {
    double value = 0;
    int multiplicity = 0;
    if (!reader.number(value) || !reader.integer(multiplicity)) return false;
    // The text leaves out one knot at either end: a cubic written as (0, 3) (1, 3) becomes 0 0 0 0
    // 1 1 1 1. A single pair is first and last at once but is raised only once.
    if (i == 0 || i == count - 1) ++multiplicity;
    if (multiplicity < 1 || multiplicity > kMaxBasisOrder) return reader.refuse("knot multiplicity out of range");
    // Tested before the insert, so the vector never grows past kMaxBasisKnots.
    if (static_cast<int>(knots.size()) + multiplicity > kMaxBasisKnots) return reader.refuse("too many knots");
    // Compared as floats, the precision stored: values that fall together after rounding count as
    // equal, not as decreasing.
    if (!knots.empty() && static_cast<float>(value) < knots.back()) return reader.refuse("decreasing knots");
    knots.insert(knots.end(), static_cast<size_t>(multiplicity), static_cast<float>(value));
  }
  return true;
}

// count control points of dimension coordinates (and a weight when rational), appended as
// they come so that memory follows the data actually present.
bool readControlPoints(SubtypeReader& reader, int count, int dimension, bool rational,
                       std::vector<WeightedPoint>& points) {
  points.clear();
  // count comes from the text's knots, so the reservation is capped; more points than this grow
  // the vector as they arrive.
  points.reserve(static_cast<size_t>(std::min(count, 4096)));
  for (int i = 0; i < count; ++i) {
    // Reset for every point: with dimension 2 z stays 0, and without a weight w stays 1. dimension
    // may be at most 3, the room in xyz.
    double xyz[3] = {0, 0, 0}, w = 1;
    if (!reader.numbers(xyz, dimension) || (rational && !reader.number(w))) return false;
    points.push_back(aPoint(xyz[0], xyz[1], xyz[2]).toHomogeneous(w));
  }
  return true;
}

// The control points a direction of degree d and the given knots carries (at least 1).
bool controlPointCount(SubtypeReader& reader, const std::vector<float>& knots, int degree, int& n) {
  // Eight knots of degree 3 give 8 - 3 - 1 = 4 points. An empty knot vector gives a negative n and
  // is refused.
  n = static_cast<int>(knots.size()) - degree - 1;
  return n >= 1 || reader.refuse("too few knots");
}

}  // namespace

std::unique_ptr<c_NURBSSurface> readSplineSurfaceData(SubtypeReader& reader) {
  std::string kind;
  int degreeU = 0, degreeV = 0, countU = 0, countV = 0, nU = 0, nV = 0;
  // "nullbs" ends here without a refusal, so null alone does not mean that reading failed.
  if (!reader.word(kind) || kind == "nullbs") return nullptr;
  const bool rational = kind != "nubs";
  if (!readDegree(reader, degreeU) || !readDegree(reader, degreeV)) return nullptr;
  if ((rational && !reader.skipWords(1)) || !reader.skipWords(4)) return nullptr;
  if (!reader.count(countU) || !reader.count(countV)) return nullptr;
  std::vector<float> knotsU, knotsV;
  if (!readKnotVector(reader, countU, knotsU) || !readKnotVector(reader, countV, knotsV)) return nullptr;
  if (!controlPointCount(reader, knotsU, degreeU, nU) || !controlPointCount(reader, knotsV, degreeV, nV)) return nullptr;
  // Divides instead of multiplying, so that nU * nV cannot overflow before it is checked; nV is at
  // least 1 by now.
  if (nU > kMaxSurfaceControlPoints / nV) return reader.refuse("too many control points"), nullptr;
  std::vector<WeightedPoint> points;
  if (!readControlPoints(reader, nU * nV, 3, rational, points)) return nullptr;
  // No degree is passed on: it is implied by the counts, as knots - points - 1.
  auto surface = std::make_unique<c_NURBSSurface>(points.data(), nU, nV, knotsU.data(), static_cast<int>(knotsU.size()),
                                                  knotsV.data(), static_cast<int>(knotsV.size()));
  if (surface->empty()) return reader.refuse("the NURBS surface cannot be evaluated"), nullptr;
  return surface;
}

std::unique_ptr<c_NURBSCurve> readBSplineCurve(SubtypeReader& reader, int dimension) {
  std::string kind;
  int degree = 0, count = 0, n = 0;
  if (!reader.word(kind) || kind == "nullbs") return nullptr;
  const bool rational = kind == "nurbs";
  if (!readDegree(reader, degree) || !reader.skipWords(1) || !reader.count(count)) return nullptr;
  std::vector<float> knots;
  if (!readKnotVector(reader, count, knots) || !controlPointCount(reader, knots, degree, n)) return nullptr;
  std::vector<WeightedPoint> points;
  if (!readControlPoints(reader, n, dimension, rational, points)) return nullptr;
  auto curve = std::make_unique<c_NURBSCurve>(points.data(), n, knots.data(), static_cast<int>(knots.size()));
  if (curve->empty()) return reader.refuse("the NURBS curve cannot be evaluated"), nullptr;
  return curve;
}
