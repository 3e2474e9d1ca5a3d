/*
 * Reads and writes the B-spline data of an ACIS stream: knot lists, surfaces, 2D and 3D curves,
 * and plain lists of parameter values. The stream holds each distinct knot with a multiplicity,
 * the first and last one short of what the kit's knot vector needs; importKnotEntries adds that
 * one back and distinctKnotsForWrite takes it off, so the two must change together. Import checks
 * the keyword, degrees and counts before it passes the arrays to setDefinition. Fields are known
 * by position alone, so each export must keep the order its import reads. The stream's version
 * decides how closures and singularities are written.
 */
#include "kit/modeler/acis/acis_bspline.h"


#include <algorithm>
#include <bit>

#include <cmath>
#include <limits>

#include "kit/modeler/acis/acis_error.h"

namespace ACIS {

namespace {

constexpr double kKnotTolerance = 1e-9;
constexpr double kParameterTolerance = 1e-8;
constexpr int kEntriesPerLine = 5;

}  // namespace

// ---- knot lists

KnotEntries distinctKnotsForWrite(const QvGeKnotVector& knots, int degree) {
  // Turns a full knot vector into the value and multiplicity pairs the stream holds. Cubic knots 0
  // 0 0 0 1 1 1 1 are counted as 4 and 4 and leave here as 3 and 3.
  QvArray<double> values;
  QvArray<int> multiplicities;
  knots.distinctKnots(values, &multiplicities);
  KnotEntries entries;
  entries.values.assign(values.begin(), values.end());
  entries.multiplicities.assign(multiplicities.begin(), multiplicities.end());
  // An empty list has no front or back to adjust, and with degree 0 the splitting loop would never
  // end, since the excess would equal the whole multiplicity each time. Such lists go back with
  // their multiplicities as counted.
  if (entries.values.empty() || degree < 1) return entries;
  // With a single distinct knot both subtractions hit the same entry, which mirrors the two
  // additions in importKnotEntries.
  entries.multiplicities.front() -= 1;
  entries.multiplicities.back() -= 1;
  // No entry may carry more than the degree, so a larger one is split into several of the same
  // value: at degree 3 an inner multiplicity of 7 becomes 3, 3, 1. The size is read afresh on each
  // pass because the inserts lengthen the list.
  for (std::size_t i = 0; i < entries.values.size(); ++i) {
    const std::int32_t excess = entries.multiplicities[i] - degree;
    if (excess <= 0) continue;
    const auto at = std::ptrdiff_t(i);
    if (i + 1 == entries.values.size()) {
      // The excess goes before the last entry, which keeps the degree; look at it again.
      entries.values.insert(entries.values.begin() + at, entries.values[i]);
      entries.multiplicities[i] = degree;
      entries.multiplicities.insert(entries.multiplicities.begin() + at, excess);
      // Cancels the loop's increment so that the excess, now at i, is split in turn: a last 7 at
      // degree 3 becomes 4, 3 and then 3, 1, 3. At i = 0 the unsigned index wraps and the
      // increment brings it back to 0.
      --i;
    } else {
      entries.values.insert(entries.values.begin() + at + 1, entries.values[i]);
      entries.multiplicities[i] = degree;
      entries.multiplicities.insert(entries.multiplicities.begin() + at + 1, excess);
    }
  }
  return entries;
}

namespace {

// The entries of a knot list, a line break after every fifth and after an incomplete last five.
void exportKnotEntryLines(StreamOut& out, const KnotEntries& entries) {
  const std::size_t count = entries.values.size();
  for (std::size_t i = 0; i < count; ++i) {
    out.writeDouble(entries.values[i]).writeLong(entries.multiplicities[i]);
    if ((i + 1) % kEntriesPerLine == 0) out.newLine();
  }
  // A count that is a multiple of five has had its last break in the loop, and an empty list gets
  // none.
  if (count % kEntriesPerLine != 0) out.newLine();
}

}  // namespace

void exportKnotEntries(StreamOut& out, const KnotEntries& entries) {
  out.writeLong(std::int32_t(entries.values.size())).newLine();
  exportKnotEntryLines(out, entries);
}

// For a list whose count stands directly before its entries, as in a curve. A surface stores both
// counts ahead of both lists and so calls importKnotEntries itself.
QvGeKnotVector importKnots(StreamIn& in, int degree) {
  const std::int32_t count = in.readLong();
  in.checkCount(count);
  return importKnotEntries(in, count, degree);
}

QvGeKnotVector importKnotEntries(StreamIn& in, std::int32_t count, int degree) {
  KnotEntries entries;
  // Summed in 64 bits, since a few 32-bit multiplicities can together pass the 32-bit range.
  std::int64_t total = 0;
  for (std::int32_t i = 0; i < count; ++i) {
    entries.values.push_back(in.readDouble());
    const std::int32_t multiplicity = in.readLong();
    if (multiplicity < 0) raise(ErrorCode::kCannotInterpret);
    entries.multiplicities.push_back(multiplicity);
    total += multiplicity;
  }
  // Restores the knot left out at each end; a lone entry gets both. Entries 0 and 1 with
  // multiplicity 3 become 4 and 4, so total is 8 and a cubic has 8 - 3 - 1 = 4 control points.
  if (count > 0) {
    entries.multiplicities.front() += 1;
    entries.multiplicities.back() += 1;
    total += 2;
  }
  // The control points follow, one line each: the knots they need must fit in what is left.
  const std::int64_t points = total - degree - 1;
  // Also catches an empty list, where total is 0 and points is negative. These checks stand before
  // the loop that repeats the values, so a huge multiplicity is refused before it is expanded.
  if (points < 1) raise(ErrorCode::kBadData);
  if (points > std::numeric_limits<std::int32_t>::max()) raise(ErrorCode::kCannotInterpret);
  in.checkCount(std::int32_t(points));
  QvGeKnotVector knots(kKnotTolerance);
  for (std::size_t i = 0; i < entries.values.size(); ++i) {
    for (std::int32_t k = 0; k < entries.multiplicities[i]; ++k) knots.append(entries.values[i]);
  }
  return knots;
}

std::vector<double> importDoubles(StreamIn& in) {
  const std::int32_t count = in.readLong();
  // Checked before the vector is sized by it.
  in.checkCount(count);
  std::vector<double> values(static_cast<std::size_t>(count));
  for (double& value : values) value = in.readDouble();
  return values;
}

namespace {

void exportDoubles(StreamOut& out, const std::vector<double>& values) {
  out.writeLong(std::int32_t(values.size()));
  for (double value : values) out.writeDouble(value);
}

// Before version 200 a closure or singularity is a keyword written as an identifier.
void readOldEnum(StreamIn& in, Enum::Base& value) {
  if (in.version() >= 200) {
    in.readEnum(value);
  } else {
    value.setByName(in.readIdentifier());
  }
}

void writeOldEnum(StreamOut& out, const Enum::Base& value) {
  if (out.version() >= 200) {
    out.writeEnum(value);
  } else {
    out.writeIdentifier(value.name());
  }
}

}  // namespace

// ---- surfaces

namespace {

// An index outside the vector gives 0.0, which a caller cannot tell from a knot at zero.
double knotOrZero(const QvGeKnotVector& knots, int index) {
  return index >= 0 && index < knots.length() ? knots.knotAt(index) : 0.0;
}

// The property bits a direction's closure and singularity stand for.
int propertyBits(const Enum::Base& closure, const Enum::Base& singularity, bool rational) {
  // Indexed by the closure's value; values outside 0 to 3 give no closure bits. Closure 2,
  // rational, singularity 0 gives 6 | 8 | 16 = 30, which the BS3_Surface constructor decodes to
  // closure 2 and singularity 0.
  constexpr int kClosureBits[] = {1, 2, 6, 0};
  const int code = closure.value();
  const int closureBits = code >= 0 && code < 4 ? kClosureBits[code] : 0;
  const int sing = std::clamp(singularity.value(), 0, 3);
  return closureBits | (rational ? 8 : 0) | (1 << (4 + sing));
}

}  // namespace

// Takes closure and singularity from the surface's property bits, the reverse of propertyBits. Bit
// 4 must be tested before bit 2, because closure 2 sets both. No rational word is stored, so
// rationalDirections falls back on the surface's own flags.
BS3_Surface::BS3_Surface(const QvGeNurbSurface& surface) : QvGeNurbSurface(surface) {
  const int properties[] = {surface.uProperties(), surface.vProperties()};
  for (int d = 0; d < 2; ++d) {
    closures_[d].setValue((properties[d] & 4) != 0 ? 2 : (properties[d] & 2) != 0 ? 1 : 0);
    const int sing = (properties[d] >> 4) & 15;
    // Zero is handled apart because countr_zero would return the full width of the type, 32 for a
    // 32-bit unsigned. If several bits are set, the lowest decides.
    singularities_[d].setValue(sing == 0 ? 0 : std::countr_zero(unsigned(sing)));
  }
}

double BS3_Surface::uKnotAt(int index) const {
  QvGeKnotVector knots;
  uKnots(knots);
  return knotOrZero(knots, index);
}

double BS3_Surface::vKnotAt(int index) const {
  QvGeKnotVector knots;
  vKnots(knots);
  return knotOrZero(knots, index);
}

// A word kept from import wins, so it is written back as read, in lower case. Otherwise the flags
// decide, and "u" is also the answer when neither direction is rational.
std::string BS3_Surface::rationalDirections() const {
  if (!rationalWord_.empty()) return rationalWord_;
  return uIsRational() && vIsRational() ? "both" : vIsRational() ? "v" : "u";
}

// Starts from a fresh surface, so "nullbs" leaves it null and no rational word survives from an
// earlier import.
void BS3_Surface::importFields(StreamIn& in) {
  *this = BS3_Surface();
  const std::string kind = in.readIdentifier();
  const bool rational = equalsWithoutCase(kind, "nurbs");
  if (!rational && !equalsWithoutCase(kind, "nubs")) {
    if (!equalsWithoutCase(kind, "nullbs")) raise(ErrorCode::kBadData);
    return;
  }
  // Braces evaluate their items from left to right, so u is read before v; function arguments
  // would give no such order.
  const std::int32_t degrees[] = {in.readLong(), in.readLong()};
  for (const std::int32_t degree : degrees) {
    if (degree < 1 || degree > kMaxBsplineDegree) raise(ErrorCode::kBadData);
  }
  bool rationalIn[] = {false, false};
  if (rational) {
    const std::string word = in.readIdentifier();
    for (const char* known : {"both", "u", "v"}) {
      if (equalsWithoutCase(word, known)) rationalWord_ = known;
    }
    if (rationalWord_.empty()) raise(ErrorCode::kBadData);
    // "both" differs from "u" and "v" alike, so it sets both flags.
    rationalIn[0] = rationalWord_ != "v";
    rationalIn[1] = rationalWord_ != "u";
  }
  for (Enum::Bs_Form& closure : closures_) readOldEnum(in, closure);
  for (Enum::Bs_Sing& singularity : singularities_) readOldEnum(in, singularity);
  // Both counts precede both knot lists in the stream.
  const std::int32_t counts[] = {in.readLong(), in.readLong()};
  for (const std::int32_t count : counts) in.checkCount(count);
  const QvGeKnotVector uKnots = importKnotEntries(in, counts[0], degrees[0]);
  const QvGeKnotVector vKnots = importKnotEntries(in, counts[1], degrees[1]);
  const int nU = uKnots.length() - degrees[0] - 1, nV = vKnots.length() - degrees[1] - 1;
  // A direction needs more control points than its degree.
  if (nU <= degrees[0] || nV <= degrees[1]) raise(ErrorCode::kBadData);
  // Widened before multiplying: 50000 by 50000 is 2500000000, beyond a 32-bit int.
  const std::int64_t netSize = std::int64_t(nU) * nV;
  if (netSize > std::numeric_limits<std::int32_t>::max()) raise(ErrorCode::kCannotInterpret);
  in.checkCount(std::int32_t(netSize));
  QvArray<QvGePoint3d> points;
  QvArray<double> weights;
  points.resize(std::uint32_t(netSize));
  if (rational) weights.resize(std::uint32_t(netSize));
  // In the stream u runs fastest, but the array holds v fastest, at i * nV + j. In a net of 4 by 3
  // the second point read, i = 1 and j = 0, goes to slot 3.
  for (int j = 0; j < nV; ++j) {
    for (int i = 0; i < nU; ++i) {
      const auto index = std::uint32_t(i * nV + j);
      // Separate declarators fix the order of the three reads; as arguments of the point's
      // constructor they could run in any order.
      const double x = in.readDouble(), y = in.readDouble(), z = in.readDouble();
      points.setAt(index, QvGePoint3d(x, y, z));
      if (!rational) continue;
      const double weight = in.readDouble();
      // The isfinite test also refuses NaN, which the comparison with zero lets through.
      if (weight == 0.0 || !std::isfinite(weight)) raise(ErrorCode::kBadData);
      weights.setAt(index, weight);
    }
  }
  setDefinition(degrees[0], degrees[1], propertyBits(closures_[0], singularities_[0], rationalIn[0]),
                propertyBits(closures_[1], singularities_[1], rationalIn[1]), nU, nV, points, weights, uKnots,
                vKnots);
}

// The version is checked before anything is written, and a null surface is its keyword alone.
void BS3_Surface::exportFields(StreamOut& out) const {
  if (out.version() < 103) raise(ErrorCode::kCannotInterpret);
  if (isNull()) {
    out.writeIdentifier("nullbs");
    return;
  }
  QvArray<double> weights;
  // The surface's weights, not the word kept from import, choose the keyword, so the keyword
  // agrees with the presence of a fourth number on each point's line.
  const bool rational = this->weights(weights);
  out.writeIdentifier(rational ? "nurbs" : "nubs");
  out.writeLong(uDegree()).writeLong(vDegree());
  if (rational) out.writeIdentifier(rationalDirections());
  for (const Enum::Bs_Form& closure : closures_) writeOldEnum(out, closure);
  for (const Enum::Bs_Sing& singularity : singularities_) writeOldEnum(out, singularity);
  QvGeKnotVector uKnotVector, vKnotVector;
  uKnots(uKnotVector);
  vKnots(vKnotVector);
  const KnotEntries uEntries = distinctKnotsForWrite(uKnotVector, uDegree());
  const KnotEntries vEntries = distinctKnotsForWrite(vKnotVector, vDegree());
  out.writeLong(std::int32_t(uEntries.values.size())).writeLong(std::int32_t(vEntries.values.size())).newLine();
  exportKnotEntryLines(out, uEntries);
  exportKnotEntryLines(out, vEntries);
  QvArray<QvGePoint3d> points;
  controlPoints(points);
  const int nU = uControlPointCount(), nV = vControlPointCount();
  for (int j = 0; j < nV; ++j) {
    for (int i = 0; i < nU; ++i) {
      const auto index = std::uint32_t(controlPointIndex(i, j));
      const QvGePoint3d& point = points[index];
      out.writeDouble(point.x).writeDouble(point.y).writeDouble(point.z);
      if (rational) out.writeDouble(weights[index]);
      out.newLine();
    }
  }
}

// ---- curves

void BS_2_3_Curve::setKindName(std::string_view name) {
  for (const char* word : {"nullbs", "nurbs", "nubs"}) {
    if (name == word) kindName_ = word;
  }
}

// Shared by 2D and 3D curves: dimension() decides whether a z is read, and the virtual-style call
// to setDefinition hands the result to the kit curve.
void BS_2_3_Curve::importFields(StreamIn& in) {
  const std::string kind = in.readIdentifier();
  const bool rational = equalsWithoutCase(kind, "nurbs");
  if (!rational && !equalsWithoutCase(kind, "nubs")) {
    if (!equalsWithoutCase(kind, "nullbs")) raise(ErrorCode::kBadData);
    kindName_ = "nullbs";
    return;
  }
  kindName_ = rational ? "nurbs" : "nubs";
  const std::int32_t degree = in.readLong();
  if (degree < 1 || degree > kMaxBsplineDegree) raise(ErrorCode::kBadData);
  readOldEnum(in, closure_);
  const QvGeKnotVector knots = importKnots(in, degree);
  const int count = knots.length() - degree - 1;
  QvGePoint3dArray points;
  QvGeDoubleArray weights;
  points.reserve(std::uint32_t(count));
  for (int i = 0; i < count; ++i) {
    QvGePoint3d point;
    point.x = in.readDouble();
    point.y = in.readDouble();
    if (dimension() == 3) point.z = in.readDouble();
    points.append(point);
    if (!rational) continue;
    const double weight = in.readDouble();
    if (weight == 0.0 || !std::isfinite(weight)) raise(ErrorCode::kBadData);
    weights.append(weight);
  }
  // Closure values 1 and 2 both reach setDefinition as periodic.
  const bool periodic = closure_.value() == 1 || closure_.value() == 2;
  setDefinition(degree, knots, points, weights, periodic);
}

void BS_2_3_Curve::exportFields(StreamOut& out) {
  if (out.version() < 103) raise(ErrorCode::kBadData);
  out.writeIdentifier(kindName_);
  if (isNull()) return;
  out.writeLong(degree());
  writeOldEnum(out, closure_);
  exportKnotEntries(out, distinctKnotsForWrite(knots(), degree()));
  exportControlPoints(out);
}

template <class KitCurve, int Dimension>
double BsCurveOf<KitCurve, Dimension>::parameterLength() const {
  const QvGeKnotVector& vector = kit_.knotVector();
  return vector.isEmpty() ? 0.0 : vector.lastKnot() - vector.firstKnot();
}

template <class KitCurve, int Dimension>
void BsCurveOf<KitCurve, Dimension>::exportControlPoints(StreamOut& out) const {
  // The kind name decides whether weights are written, since it is the keyword already put out. If
  // it says "nurbs" but the kit curve holds no weights, 1.0 fills the place so that the reader
  // finds the number it expects.
  const bool rational = kindName_ == "nurbs";
  for (int i = 0; i < kit_.controlPointCount(); ++i) {
    const auto point = kit_.controlPointAt(i);
    out.writeDouble(point.x).writeDouble(point.y);
    if constexpr (Dimension == 3) out.writeDouble(point.z);
    if (rational) out.writeDouble(kit_.isRational() ? kit_.weightAt(i) : 1.0);
    out.newLine();
  }
}

// The template's bodies live in this source file, so other sources link against these two
// instantiations; another kit curve or dimension needs its own line here.
template class BsCurveOf<QvGeNurbCurve2d, 2>;
template class BsCurveOf<QvGeNurbCurve3d, 3>;

BS3_Curve::BS3_Curve(const QvGeNurbCurve3d& curve) {
  kit_ = curve;
  kindName_ = curve.isRational() ? "nurbs" : "nubs";
  // Periodic is asked first, so a curve that is both periodic and closed gets 2.
  closure_.setValue(curve.isPeriodicFlagged() ? 2 : curve.isClosed() ? 1 : 0);
}

void BS3_Curve::setDefinition(int degree, const QvGeKnotVector& knots, const QvGePoint3dArray& points,
                              const QvGeDoubleArray& weights, bool periodic) {
  kit_.setDefinition(degree, knots, points, weights, periodic);
}

double BS3_Curve::parameterOf(const QvGePoint3d& point) const {
  return kit_.parameterOf(point, QvGeTolerance{kParameterTolerance, kParameterTolerance});
}

void BS2_Curve::setDefinition(int degree, const QvGeKnotVector& knots, const QvGePoint3dArray& points,
                              const QvGeDoubleArray& weights, bool periodic) {
  // The shared import gathers 3D points for either dimension; z is dropped here. Kind name and
  // closure are then set again from the kit curve, which BS3_Curve's version does not do.
  QvGePoint2dArray flat;
  flat.reserve(points.length());
  for (const QvGePoint3d& point : points) flat.append(QvGePoint2d(point.x, point.y));
  kit_.setDefinition(degree, knots, flat, weights, periodic);
  kindName_ = kit_.isRational() ? "nurbs" : "nubs";
  closure_.setValue(periodic ? 2 : kit_.isClosed() ? 1 : 0);
}

// ---- summaries and discontinuities

void Summary_BS3_Curve::importFields(StreamIn& in) { values_ = importDoubles(in); }

void Summary_BS3_Curve::exportFields(StreamOut& out) const {
  out.writeLong(count()).newLine();
  for (double value : values_) out.writeDouble(value);
  out.newLine();
}

double Summary_BS3_Curve::valueAt(std::int32_t index) const {
  return index >= 0 && index < count() ? values_[std::size_t(index)] : 0.0;
}

// A negative count is ignored. Growing adds zeros and shrinking drops the tail.
void Summary_BS3_Curve::resize(std::int32_t count) {
  if (count >= 0) values_.resize(std::size_t(count));
}

void Summary_BS3_Surface::importFields(StreamIn& in) {
  uValues_ = importDoubles(in);
  vValues_ = importDoubles(in);
}

void Summary_BS3_Surface::exportFields(StreamOut& out) const {
  exportDoubles(out, uValues_);
  exportDoubles(out, vValues_);
}

void Summary_BS3_Surface::setValues(std::vector<double> u, std::vector<double> v) {
  uValues_ = std::move(u);
  vValues_ = std::move(v);
}

// Takes the first and last values as bounds, so the lists must be in order. An empty u list falls
// back on the v values; with no values at all the interval stays as constructed.
QvGeInterval Summary_BS3_Surface::range(bool u) const {
  const std::vector<double>& asked = u ? uValues_ : vValues_;
  const std::vector<double>& values = !asked.empty() ? asked : vValues_;
  QvGeInterval interval(1e-12);
  if (!values.empty()) interval.setBounds(values.front(), values.back());
  return interval;
}

void Discontinuity_info::importFields(StreamIn& in) {
  importLists(in, [] { return true; });
}

// Asks goesOn before each list and stops at the first false. Clearing first leaves the lists not
// reached empty instead of holding old values.
void Discontinuity_info::importLists(StreamIn& in, const std::function<bool()>& goesOn) {
  clear();
  for (std::vector<double>& list : values_) {
    if (!goesOn()) return;
    list = importDoubles(in);
  }
}

void Discontinuity_info::clear() {
  for (std::vector<double>& list : values_) list.clear();
}

void Discontinuity_info::exportFields(StreamOut& out) {
  exportLists(out, [] { return true; });
}

// A false from keep ends the export and does not just skip one list, so what is written is always
// a leading run of the lists, as importLists expects.
void Discontinuity_info::exportLists(StreamOut& out, const std::function<bool()>& keep) {
  for (const std::vector<double>& list : values_) {
    if (!keep()) return;
    exportDoubles(out, list);
    out.newLine();
  }
}

}  // namespace ACIS
