// Profile entries and the entities they stand for: the storage copy of an entity handed to a
// surface, its type number, the bit-coded geometry block of the curve kinds and the ACIS wire
// of a 3D polyline.
#include <cmath>
#include <cstdio>
#include <vector>

#include "kit/db/core/filers/filer_controller.h"
#include "kit/db/core/filers/stored_real_bits.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/entities/arc.h"
#include "kit/db/entities/circle.h"
#include "kit/db/entities/ellipse.h"
#include "kit/db/entities/line.h"
#include "kit/db/entities/polyline.h"
#include "kit/db/entities/polyline_2d.h"
#include "kit/db/entities/polyline_3d.h"
#include "kit/db/entities/spline.h"
#include "kit/db/entities/vertex_2d.h"
#include "kit/db/entities/vertex_3d.h"
#include "kit/db/objects/helix.h"
#include "kit/ge/knot_vector.h"
#include "kit/modeler/acis_data.h"
#include "kit/modeler/body.h"
#include "kit/modeler/modeler_geometry_impl.h"
#include "kit/modeler/region.h"
#include "kit/modeler/solid_3d.h"
#include "kit/modeler/surface_profile.h"
#include "kit/modeler/wire_polyline.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/error.h"
#include "kit/rx/memory_stream.h"
#include "kit/rx/raise.h"
#include "kit/rx/rx_class.h"

namespace {

constexpr std::int32_t kHelixType = 501;
constexpr std::uint32_t kPageSize = 2048;
// The bound BlockReader::clamped puts on coordinates, vector components and raw reals.
constexpr double kCoordinateLimit = 1e100;
// A width, elevation or thickness no larger than this counts as zero and is left out of a
// lightweight polyline's block.
constexpr double kWidthLimit = 1e-10;

// The type numbers of the classes a profile can be (the helix is matched before its base, the
// spline).
struct TypeEntry {
  std::int32_t type;
  // Held as a function, so the class is asked for at lookup and not while the table is being
  // initialised.
  QvRxClass* (*cls)();
};
const TypeEntry kTypes[] = {
    {15, QvDb2dPolyline::staticClass}, {16, QvDb3dPolyline::staticClass}, {17, QvDbArc::staticClass},
    {18, QvDbCircle::staticClass},     {19, QvDbLine::staticClass},       {35, QvDbEllipse::staticClass},
    {36, QvDbSpline::staticClass},     {37, QvDbRegion::staticClass},     {38, QvDb3dSolid::staticClass},
    {39, QvDbBody::staticClass},       {77, QvDbPolyline::staticClass},   {kHelixType, QvDbHelix::staticClass},
};

// Null for a number outside the table; newProfileEntity then turns to the file's controller.
const QvRxClass* classOfType(std::int32_t type) {
  for (const TypeEntry& each : kTypes)
    if (each.type == type) return each.cls();
  return nullptr;
}

// The DWG bit codes of a block, written: bits from the most significant of each byte on, raw
// numbers least significant byte first.
class BlockWriter {
 public:
  // A zero byte is appended whenever the last one is full, so only the one bits need setting. On
  // an empty block bits(2, 2) writes 1 then 0 and leaves the byte 0x80.
  void bits(std::uint64_t value, unsigned n) {
    for (unsigned k = n; k-- > 0;) {
      if (count_ % 8 == 0) bytes_.append(0);
      if ((value >> k) & 1) bytes_.mutableData()[bytes_.length() - 1] |= std::uint8_t(0x80 >> (count_ % 8));
      ++count_;
    }
  }
  // For two bytes the value 0x1234 goes out as 0x34, then 0x12. The bytes need not fall on byte
  // boundaries, as they follow whatever bits came before.
  void raw(std::uint64_t value, unsigned bytes) {
    for (unsigned k = 0; k < bytes; ++k) bits((value >> (8 * k)) & 0xFF, 8);
  }
  void b(bool value) { bits(value ? 1 : 0, 1); }
  // A two-bit prefix picks the length: 10 is zero, 11 is 256, 01 is followed by one byte and 00 by
  // two. So 5 is filed as 01 00000101, ten bits in all. The comparisons are made unsigned, which
  // sends a negative value such as -1 (65535) to the full form.
  void bs(std::int16_t value) {
    const auto v = std::uint16_t(value);
    if (v == 0) return bits(2, 2);
    if (v == 256) return bits(3, 2);
    if (v < 256) return bits(1u << 8 | v, 10);
    bits(0, 2);
    raw(v, 2);
  }
  // As bs, but with no short form for 256, which takes 34 bits here; the prefix 11 is never
  // written and the reader refuses it.
  void bl(std::int32_t value) {
    const auto v = std::uint32_t(value);
    if (v == 0) return bits(2, 2);
    if (v < 256) return bits(1u << 8 | v, 10);
    bits(0, 2);
    raw(v, 4);
  }
  void rd(double value) { raw(qvDwgRealBits(value), 8); }
  // Only exact 0.0 and 1.0 have short forms. A negative zero compares equal to 0.0 and so comes
  // back as plain zero.
  void bd(double value) {
    if (value == 0.0) return bits(2, 2);
    if (value == 1.0) return bits(1, 2);
    bits(0, 2);
    rd(value);
  }
  void point(const QvGePoint3d& p) {
    bd(p.x);
    bd(p.y);
    bd(p.z);
  }
  void vector(const QvGeVector3d& v) { point(QvGePoint3d(v.x, v.y, v.z)); }
  // The block: whole 16-bit words, the bytes past the written ones 0xCC.
  QvArray<std::uint8_t> finish() {
    // To be called once, after the last value: later bits would land in the padding byte, since
    // count_ does not include it.
    if (bytes_.length() % 2 != 0) bytes_.append(0xCC);
    return bytes_;
  }

 private:
  QvArray<std::uint8_t> bytes_;
  // Bits written so far; its remainder by 8 is the position of the next bit in the last byte.
  std::uint64_t count_ = 0;
};

// The same codes read; a value past the block's end is 83.
class BlockReader {
 public:
  // Only a reference to the bytes is kept, so the block must outlive the reader.
  explicit BlockReader(const QvArray<std::uint8_t>& bytes) : bytes_(bytes) {}
  std::uint64_t left() const { return std::uint64_t(bytes_.length()) * 8 - at_; }
  // The length is checked before the position moves, so at_ never passes the end and left() cannot
  // wrap below zero.
  std::uint64_t bits(unsigned n) {
    if (n > left()) qvRaise(eQvObjectImproperlyRead);
    std::uint64_t value = 0;
    for (unsigned k = 0; k < n; ++k, ++at_) value = value << 1 | ((bytes_[std::uint32_t(at_ / 8)] >> (7 - at_ % 8)) & 1);
    return value;
  }
  std::uint64_t raw(unsigned bytes) {
    std::uint64_t value = 0;
    for (unsigned k = 0; k < bytes; ++k) value |= bits(8) << (8 * k);
    return value;
  }
  bool b() { return bits(1) != 0; }
  std::int16_t bs() {
    switch (bits(2)) {
      case 0: return std::int16_t(raw(2));
      case 1: return std::int16_t(bits(8));
      case 2: return 0;
      default: return 256;
    }
  }
  std::int32_t bl() {
    switch (bits(2)) {
      case 0: return std::int32_t(raw(4));
      case 1: return std::int32_t(bits(8));
      case 2: return 0;
      default: qvRaise(eQvObjectImproperlyRead);
    }
  }
  // The value is not clamped here; point() and vector() clamp what they take from it, while radii,
  // angles, knots and weights come through as read.
  double bd() {
    switch (bits(2)) {
      case 0: return qvDwgSaneReal(raw(8));
      case 1: return 1.0;
      case 2: return 0.0;
      default: qvRaise(eQvObjectImproperlyRead);
    }
  }
  double rd() { return clamped(qvDwgSaneReal(raw(8))); }
  QvGePoint3d point() {
    // x and y are read into locals first because the order in which call arguments are evaluated
    // is not fixed, and the reads must follow the block.
    const double x = clamped(bd());
    const double y = clamped(bd());
    return QvGePoint3d(x, y, clamped(bd()));
  }
  QvGeVector3d vector() {
    const QvGePoint3d p = point();
    return QvGeVector3d(p.x, p.y, p.z);
  }
  // A count of entries each at least minBits long: 83 when the block cannot hold them.
  std::uint32_t count(std::uint64_t minBits) {
    // The check comes before the caller loops or grows an array, so a damaged count cannot cause a
    // huge one. With 100 bits left and 6 bits an entry, 16 entries (96 bits) pass and 17 (102
    // bits) raise. The product is taken in 64 bits and cannot overflow.
    const std::int32_t n = bl();
    if (n < 0 || std::uint64_t(n) * minBits > left()) qvRaise(eQvObjectImproperlyRead);
    return std::uint32_t(n);
  }

 private:
  // fmin and fmax return the other operand when one is not a number, so such a value would become
  // the upper limit, as would positive infinity.
  static double clamped(double value) { return std::fmax(-kCoordinateLimit, std::fmin(kCoordinateLimit, value)); }
  const QvArray<std::uint8_t>& bytes_;
  std::uint64_t at_ = 0;
};

template <class Kind>
const Kind& viewed(const QvDbEntity& entity) {
  // The class is checked at run time before the static cast; descendants of Kind pass too.
  if (!entity.runtimeClass()->isDescendantOf(Kind::staticClass())) throw QvError_NotThatKindOfClass(entity.runtimeClass(), Kind::staticClass());
  return static_cast<const Kind&>(entity);
}
template <class Kind>
Kind& viewed(QvDbEntity& entity) {
  // Casting const away is sound here because the caller handed in a non-const entity.
  return const_cast<Kind&>(viewed<Kind>(static_cast<const QvDbEntity&>(entity)));
}

// Writes one of two forms, named by the leading number: 2 for a spline with at least two fit
// points, 1 for control points and knots. In form 2 the control points are not filed, so the
// reader has the spline computed from its fit data again. The order of the fields must stay that
// of readSpline.
void writeSpline(const QvDbSpline& spline, BlockWriter& out) {
  if (spline.fitPointCount() > 1) {
    QvGePoint3dArray points;
    int degree = 0;
    double tolerance = 0.0;
    bool tangents = false;
    QvGeVector3d start;
    QvGeVector3d end;
    spline.fitData(points, degree, tolerance, tangents, start, end);
    out.bs(2);
    // The degree filed is the spline's own, not the one fitData hands back.
    out.bs(std::int16_t(spline.degree()));
    out.bd(tolerance);
    out.vector(start);
    out.vector(end);
    out.bl(std::int32_t(points.length()));
    for (const QvGePoint3d& p : points) out.point(p);
    return;
  }
  int degree = 0;
  bool rational = false;
  bool closed = false;
  bool periodic = false;
  QvGePoint3dArray points;
  QvGeKnotVector knots;
  QvGeDoubleArray weights;
  double pointTolerance = 0.0;
  spline.nurbsData(degree, rational, closed, periodic, points, knots, weights, pointTolerance);
  out.bs(1);
  out.bs(std::int16_t(degree));
  out.b(rational);
  out.b(closed);
  out.b(periodic);
  out.bd(knots.tolerance());
  out.bd(pointTolerance);
  out.bl(knots.length());
  out.bl(std::int32_t(points.length()));
  // The rational flag goes out a second time: readSpline takes this one as the sign that a weight
  // follows each point.
  out.b(rational);
  for (int i = 0; i < knots.length(); ++i) out.bd(knots.knotAt(i));
  for (std::uint32_t i = 0; i < points.length(); ++i) {
    out.point(points[i]);
    // A missing weight is filled with 1.0, because the reader expects one after every point once
    // the flag is set.
    if (rational) out.bd(i < weights.length() ? weights[i] : 1.0);
  }
}

void readSpline(QvDbSpline& spline, BlockReader& in) {
  const std::int16_t form = in.bs();
  const int degree = in.bs();
  if (form == 2) {
    const double tolerance = in.bd();
    QvGeVector3d start = in.vector();
    QvGeVector3d end = in.vector();
    // A tangent no longer than the tolerance is left as read, since a zero vector has no direction
    // to normalise.
    for (QvGeVector3d* tangent : {&start, &end})
      if (tangent->length() > tolerance) tangent->normalizeInPlace();
    // A point takes at least 6 bits: three reals in their two-bit form.
    const std::uint32_t count = in.count(6);
    QvGePoint3dArray points;
    for (std::uint32_t i = 0; i < count; ++i) {
      const QvGePoint3d p = in.point();
      // Each point is compared with the last one kept, not the last one read. With x at 0, 5e-11
      // and 1.5e-10 the second is dropped and the third, 1.5e-10 from the first, is kept.
      if (!points.isEmpty() && p.distance(points[points.length() - 1]) < 1e-10) continue;
      points.append(p);
    }
    spline.assignFitData(points, degree, tolerance, start, end);
    return;
  }
  // For any other form number the spline stays as it was made.
  if (form != 1) return;
  const bool rational = in.b();
  const bool closed = in.b();
  const bool periodic = in.b();
  const double knotTolerance = in.bd();
  in.bd();  // the control point tolerance: the default one is taken
  // Both counts stand before the values, so each is checked only against the bits left at that
  // moment; the reads themselves still raise if the two together are too large.
  const std::uint32_t knotCount = in.count(2);
  const std::uint32_t pointCount = in.count(6);
  const bool weighted = in.b();
  QvArray<double> knotValues;
  for (std::uint32_t i = 0; i < knotCount; ++i) knotValues.append(in.bd());
  QvGePoint3dArray points;
  QvGeDoubleArray weights;
  for (std::uint32_t i = 0; i < pointCount; ++i) {
    points.append(in.point());
    if (!weighted) continue;
    // The weight is read even when the spline is not rational, or the next point would start at
    // the wrong bit; it is then dropped.
    const double weight = in.bd();
    if (rational) weights.append(weight);
  }
  spline.assignNurbs(degree, rational, closed, periodic, points, QvGeKnotVector(knotValues, knotTolerance), weights,
                     qvGeDefaultTolerance.equalPoint);
}

// Lightweight polyline flags.
constexpr std::int16_t kNormalFlag = 1;
constexpr std::int16_t kThicknessFlag = 2;
constexpr std::int16_t kConstantWidthFlag = 4;
constexpr std::int16_t kElevationFlag = 8;
constexpr std::int16_t kBulgesFlag = 0x10;
constexpr std::int16_t kWidthsFlag = 0x20;
// This flag and the next hold their value themselves, while the ones before each announce a field
// that follows in the block.
constexpr std::int16_t kPlinegenFlag = 0x100;
constexpr std::int16_t kClosedFlag = 0x200;

// The flags are settled first, as they decide which fields exist. The fields then follow in a
// fixed order that is not the order of the bits: constant width, elevation, thickness, normal, the
// counts, then the vertices, bulges and widths. readLwPolyline relies on this order.
void writeLwPolyline(const QvDbPolyline& polyline, BlockWriter& out) {
  std::int16_t flags = 0;
  if (std::fabs(polyline.constantWidth()) > kWidthLimit) flags |= kConstantWidthFlag;
  if (std::fabs(polyline.elevation()) > kWidthLimit) flags |= kElevationFlag;
  if (std::fabs(polyline.thickness()) > kWidthLimit) flags |= kThicknessFlag;
  // The comparison is exact: only a normal of precisely 0, 0, 1 is left out.
  if (polyline.normal() != QvGeVector3d(0, 0, 1)) flags |= kNormalFlag;
  if (polyline.hasAnyBulge()) flags |= kBulgesFlag;
  if (polyline.hasAnyWidth()) flags |= kWidthsFlag;
  if (polyline.plinegen()) flags |= kPlinegenFlag;
  if (polyline.isClosedCurve()) flags |= kClosedFlag;
  // With nothing but plinegen set the flags are 256, which bs files in two bits; closed with
  // bulges gives 0x210, which needs the full 18.
  out.bs(flags);
  if (flags & kConstantWidthFlag) out.bd(polyline.constantWidth());
  if (flags & kElevationFlag) out.bd(polyline.elevation());
  if (flags & kThicknessFlag) out.bd(polyline.thickness());
  if (flags & kNormalFlag) out.vector(polyline.normal());
  const unsigned count = polyline.vertexCount();
  // The counts stand together ahead of the arrays, so the reader knows them before it meets the
  // first vertex.
  out.bl(std::int32_t(count));
  if (flags & kBulgesFlag) out.bl(std::int32_t(count));
  if (flags & kWidthsFlag) out.bl(std::int32_t(count));
  for (unsigned i = 0; i < count; ++i) {
    QvGePoint2d p;
    polyline.pointOfVertex(i, p);
    // Vertices use the raw form with no short codes, so each takes exactly 128 bits, the figure
    // the reader checks its count against.
    out.rd(p.x);
    out.rd(p.y);
  }
  if (flags & kBulgesFlag)
    for (unsigned i = 0; i < count; ++i) out.bd(polyline.bulgeOfVertex(i));
  if (flags & kWidthsFlag)
    for (unsigned i = 0; i < count; ++i) {
      double start = 0.0;
      double end = 0.0;
      polyline.widthsOfVertex(i, start, end);
      out.bd(start);
      out.bd(end);
    }
}

void readLwPolyline(QvDbPolyline& polyline, BlockReader& in) {
  const std::int16_t flags = in.bs();
  if (flags & kConstantWidthFlag) polyline.assignConstantWidth(in.bd());
  if (flags & kElevationFlag) polyline.assignElevation(in.bd());
  if (flags & kThicknessFlag) polyline.assignThickness(in.bd());
  if (flags & kNormalFlag) polyline.assignNormal(in.vector());
  // The least sizes are 128 bits for a vertex of two raw reals, 2 for a bulge and 4 for a pair of
  // widths, the last two being reals in short form.
  const std::uint32_t count = in.count(128);
  const std::uint32_t bulges = (flags & kBulgesFlag) ? in.count(2) : 0;
  const std::uint32_t widths = (flags & kWidthsFlag) ? in.count(4) : 0;
  polyline.assignClosed((flags & kClosedFlag) != 0);
  polyline.assignPlinegen((flags & kPlinegenFlag) != 0);
  for (std::uint32_t i = 0; i < count; ++i) {
    const double x = in.rd();
    // The index is the current vertex count, so each vertex goes to the end. x is read beforehand
    // to keep it ahead of y in the block.
    polyline.insertVertex(polyline.vertexCount(), QvGePoint2d(x, in.rd()), 0.0, -1.0, -1.0);
  }
  for (std::uint32_t i = 0; i < bulges; ++i) {
    const double bulge = in.bd();
    // A bulge beyond the last vertex is read and dropped, so that the widths still begin at the
    // right bit; vertices without one keep the 0.0 they were inserted with.
    if (i < count) polyline.assignBulgeOfVertex(i, bulge);
  }
  for (std::uint32_t i = 0; i < widths; ++i) {
    const double start = in.bd();
    const double end = in.bd();
    // Surplus width pairs are likewise read and dropped.
    if (i < count) polyline.assignWidthsOfVertex(i, start, end);
  }
}

// The positions of a heavy polyline's vertices of one kind, in order.
template <class Vertex, class Polyline>
QvGePoint3dArray vertexPositions(const Polyline& polyline, int kind) {
  QvGePoint3dArray points;
  for (QvDbObjectIteratorPtr it = polyline.iterateVertices(); !it->done(); it->step()) {
    const QvDbObjectPtr object = it->entity(kQvDbForRead);
    // Whatever is not a vertex of the wanted class yields null and is skipped, as is a vertex of
    // another kind.
    const auto* vertex = dynamic_cast<const Vertex*>(object.get());
    if (vertex != nullptr && vertex->vertexKind() == kind) points.append(vertex->position());
  }
  return points;
}

// A spline-fit 2D polyline as the clamped uniform spline through its frame.
QvDbEntityPtr splineOfFrame(const QvDb2dPolyline& polyline) {
  // Kind 1 selects the frame's control points; vertices of other kinds in the same polyline are
  // left out.
  const QvGePoint3dArray points = vertexPositions<QvDb2dVertex>(polyline, 1);
  // Here curve kind 2 means degree 2, whereas in the 3D polyline (see qvWireSatText) it is kind 1;
  // the two must not be mixed up.
  const int degree = polyline.curveKind() == 2 ? 2 : 3;
  const int n = int(points.length());
  if (n <= degree) qvRaise(eQvInvalidInput);
  // The knots are degree zeros, then 0 to n - degree in steps of one, then the last value degree
  // times more. Five points of degree 3 give 0 0 0 0 1 2 2 2 2, which is nine knots: points plus
  // degree plus one.
  QvArray<double> knots;
  for (int i = 0; i < degree; ++i) knots.append(0.0);
  for (int i = 0; i <= n - degree; ++i) knots.append(double(i));
  for (int i = 0; i < degree; ++i) knots.append(double(n - degree));
  QvSmartPtr<QvDbSpline> spline = QvDbSpline::newInstance();
  spline->assignNurbs(degree, false, polyline.isClosedCurve(), false, points, QvGeKnotVector(knots, 1e-9),
                      QvGeDoubleArray(), qvGeDefaultTolerance.equalPoint);
  return QvDbEntityPtr(spline);
}

// A copy of a 3D polyline with copies of its vertices (a copy through the filers leaves the
// vertices of a polyline outside a drawing behind).
QvDbEntityPtr copyOf3dPolyline(const QvDb3dPolyline& polyline) {
  QvSmartPtr<QvDb3dPolyline> copy = QvDb3dPolyline::newInstance();
  copy->assignFlags(polyline.flags());
  copy->assignCurveType(polyline.curveType());
  for (QvDbObjectIteratorPtr it = polyline.iterateVertices(); !it->done(); it->step()) {
    const QvDbObjectPtr object = it->entity(kQvDbForRead);
    const auto* vertex = dynamic_cast<const QvDb3dPolylineVertex*>(object.get());
    if (vertex == nullptr) continue;
    QvSmartPtr<QvDb3dPolylineVertex> kept = QvDb3dPolylineVertex::newInstance();
    kept->assignPosition(vertex->position());
    kept->assignVertexKind(vertex->vertexKind());
    copy->appendVertexEntity(kept.get());
  }
  return QvDbEntityPtr(copy);
}

// Prints twice: the first call only measures, the second fills a string of that length. The extra
// byte is for the terminating null, which falls on the string's own terminator. The values must
// match the format's types, as with any printf call.
std::string formatted(const char* format, auto... values) {
  const int length = std::snprintf(nullptr, 0, format, values...);
  std::string out(std::size_t(length), '\0');
  std::snprintf(out.data(), out.size() + 1, format, values...);
  return out;
}

// One straight edge for each pair of neighbouring points. Records are referred to by number, so
// the numbering is fixed: 0 to 3 are the body, lump, shell and wire, then come five records for
// each segment and two for the last point. That makes 4 + 5(n - 1) + 2 = 5n + 1, the count in the
// header. The points are taken by value because closing the wire may append one.
std::string simpleWireSat(QvGePoint3dArray points, bool closed) {
  // The first point is added only when the last one differs from it, which avoids an edge of no
  // length.
  if (closed && points.length() > 1 && !points[0].equalsWithin(points[points.length() - 1])) points.append(points[0]);
  const int n = int(points.length());
  std::string text = formatted(
      "400 %d 1 0 \n33 Quarvelline Alliance ACIS Builder 12 ACIS 4.00 NT 24 Thu Sep 27 10:12:43 2007 \n"
      "1 9.9999999999999995e-007 1e-010 \n-0 body $-1 $1 $-1 $-1 #\n-1 lump $-1 $-1 $2 $0 #\n"
      "-2 shell $-1 $-1 $-1 $-1 $3 $1 #\n-3 wire $-1 $-1 $7 $2 $-1 out #\n",
      5 * n + 1);
  for (int i = 0; i + 1 < n; ++i) {
    // e is the number of the segment's coedge, and its point, vertex, edge and curve are e - 3, e
    // - 2, e - 1 and e + 1. Segment 0 holds records 4 to 8 and segment 1 holds 9 to 13. The edge
    // ends at vertex e + 3, which belongs to the following point.
    const int e = 7 + 5 * i;
    // The ends of the chain refer to themselves: with three points coedge 7 has next 12 and
    // previous 7, and coedge 12 has next 12 and previous 7.
    const int next = i == n - 2 ? e : e + 5;
    const int previous = i == 0 ? e : e - 5;
    const QvGePoint3d& p = points[std::uint32_t(i)];
    // The direction is the whole difference, not a unit vector: from 0,0,0 to 3,0,0 it is filed as
    // 3 0 0. Seventeen digits are enough for each real to read back as the same double.
    const QvGeVector3d d = points[std::uint32_t(i + 1)] - p;
    text += formatted(
        "-%d point $-1 %.17g %.17g %.17g #\n-%d vertex $-1 $%d $%d #\n-%d edge $-1 $%d $%d $%d $%d forward #\n"
        "-%d coedge $-1 $%d $%d $-1 $%d forward $3 $-1 #\n-%d straight-curve $-1 %.17g %.17g %.17g %.17g %.17g %.17g I I #\n",
        e - 3, p.x, p.y, p.z, e - 2, e - 1, e - 3, e - 1, e - 2, e + 3, e, e + 1, e, next, previous, e - 1, e + 1, p.x,
        p.y, p.z, d.x, d.y, d.z);
  }
  // The last point starts no segment, so only its point and vertex remain, and the vertex names
  // the previous segment's edge, e - 6. With three points e is 17, giving records 14 and 15 and
  // edge 11.
  const int e = 7 + 5 * (n - 1);
  const QvGePoint3d& last = points[std::uint32_t(n - 1)];
  return text + formatted("-%d point $-1 %.17g %.17g %.17g #\n-%d vertex $-1 $%d $%d #\nEnd-of-ACIS-data\n", e - 3,
                          last.x, last.y, last.z, e - 2, e - 6, e - 3);
}

// One curved edge through all the points, with fixed record numbers 0 to 10. Needs more points
// than the degree p, which qvWireSatText checks; k, the number of distinct knots, is then at least
// 2.
std::string splineWireSat(const QvGePoint3dArray& points, int p) {
  const int k = int(points.length()) - p + 1;
  std::string text = formatted(
      "400 11 1 0 \n33 Quarvelline Alliance ACIS Builder 12 ACIS 4.00 NT 24 Thu Sep 27 15:01:47 2007 \n"
      "1 9.9999999999999995e-007 1e-010 \n-0 body $-1 $1 $-1 $-1 #\n-1 lump $-1 $-1 $2 $0 #\n"
      "-2 shell $-1 $-1 $-1 $-1 $3 $1 #\n-3 wire $-1 $-1 $4 $2 $-1 out #\n-4 coedge $-1 $4 $4 $-1 $5 forward $3 $-1 #\n"
      "-5 edge $-1 $6 $7 $4 $8 forward #\n-6 vertex $-1 $5 $9 #\n-7 vertex $-1 $5 $10 #\n"
      "-8 intcurve-curve $-1 forward { exactcur nubs %d open %d \n",
      p, k);
  // Knots go out as pairs of value and multiplicity, p at both ends and 1 between. Five points of
  // degree 3 have k = 3 and give 0 3 1 1 2 3. The multiplicities add up to 7, two fewer than the
  // knots splineOfFrame lists, as each end is repeated once less.
  text += formatted("0 %d", p);
  for (int i = 1; i <= k - 2; ++i) text += formatted(" %d 1", i);
  text += formatted(" %d %d\n", k - 1, p);
  for (const QvGePoint3d& point : points) text += formatted("%.17g %.17g %.17g\n", point.x, point.y, point.z);
  text += "0 \nnull_surface \nnull_surface \nnullbs \nnullbs \nI I \n0 \n";
  if (p == 3) text += "0\n";
  // The inner knots once more, their number first; for k = 3 this prints 1 and then 1, and for k =
  // 2 just 0.
  text += formatted("%d ", k - 2);
  for (int i = 1; i <= k - 2; ++i) text += formatted("%d ", i);
  text += "\n";
  if (p == 2) text += "0\n";
  const QvGePoint3d& first = points[0];
  const QvGePoint3d& last = points[points.length() - 1];
  return text + formatted(
                    "\nF 1 F 0 } I I #\n-9 point $-1 %.17g %.17g %.17g #\n-10 point $-1 %.17g %.17g %.17g #\n"
                    "End-of-ACIS-data \n",
                    first.x, first.y, first.z, last.x, last.y, last.z);
}

// A body of its own, read from what body writes.
QvModelerGeometryPtr copyOf(QvModelerGeometry* body) {
  if (body == nullptr) return QvModelerGeometryPtr();
  QvMemoryStreamPtr stream = QvMemoryStream::newStream(kPageSize);
  if (body->writeToStream(stream.get(), 0, true) != eQvOk || stream->length() == 0) return QvModelerGeometryPtr();
  // Writing leaves the stream at its end; the reader has to start from the beginning.
  stream->rewind();
  return qvCreateModelerGeometryFromStream(stream.get(), true);
}

// An entity of none of these three classes is left without the body.
void setBodyOf(QvDbEntity& entity, QvModelerGeometry* body) {
  if (auto* region = dynamic_cast<QvDbRegion*>(&entity)) region->setBody(body);
  if (auto* solid = dynamic_cast<QvDb3dSolid*>(&entity)) solid->setBody(body);
  if (auto* holder = dynamic_cast<QvDbBody*>(&entity)) holder->setBody(body);
}

// A new entity of a type number: the classes above, else the file's class of that number.
QvDbEntityPtr newProfileEntity(std::int32_t type, const QvDbFilerController* controller) {
  const QvRxClass* cls = classOfType(type);
  // The controller is asked only for numbers the table does not hold, and without a controller
  // such a number gives null.
  if (cls == nullptr && controller != nullptr) cls = controller->classByNumber(type);
  if (cls == nullptr) return QvDbEntityPtr();
  QvRxObjectPtr made = QvRxObjectPtr::adopt(cls->createInstance());
  if (made.isNull()) qvRaise(eQvNotInitializedYet);
  auto* entity = dynamic_cast<QvDbEntity*>(made.get());
  if (entity == nullptr) throw QvError_NotThatKindOfClass(made->runtimeClass(), QvDbEntity::staticClass());
  return QvDbEntityPtr(entity);
}

}  // namespace

std::int32_t qvProfileTypeNumber(const QvDbEntity& entity) {
  // The helix is matched with its descendants, the other classes exactly: a class merely derived
  // from the spline gets 0, no profile.
  if (entity.runtimeClass()->isDescendantOf(QvDbHelix::staticClass())) return kHelixType;
  for (const TypeEntry& each : kTypes)
    if (entity.runtimeClass() == each.cls()) return each.type;
  return 0;
}

QvDbEntityPtr qvProfileForStorage(const QvDbEntity* entity) {
  if (entity == nullptr) return QvDbEntityPtr();
  if (entity->runtimeClass() == QvDb2dPolyline::staticClass()) {
    auto& polyline = const_cast<QvDb2dPolyline&>(static_cast<const QvDb2dPolyline&>(*entity));
    QvSmartPtr<QvDbPolyline> light = QvDbPolyline::newInstance();
    // Any result other than success leads to the spline, which raises when the frame has too few
    // points for its degree.
    if (light->makeFrom2dPolyline(&polyline, false) == eQvOk) return QvDbEntityPtr(light);
    return splineOfFrame(polyline);
  }
  if (entity->runtimeClass() == QvDb3dPolyline::staticClass()) return copyOf3dPolyline(static_cast<const QvDb3dPolyline&>(*entity));
  const QvRxObjectPtr copy = entity->duplicate();
  auto* kept = dynamic_cast<QvDbEntity*>(copy.get());
  if (kept == nullptr) throw QvError_NotThatKindOfClass(copy->runtimeClass(), QvDbEntity::staticClass());
  return QvDbEntityPtr(kept);
}

void qvStoreProfiles(std::vector<QvSurfaceProfile>& kept, const std::vector<const QvDbEntity*>& entities) {
  // The old entries go first, so if making a profile throws, kept holds just those made before it.
  kept.clear();
  for (const QvDbEntity* each : entities) {
    if (each == nullptr) continue;
    QvSurfaceProfile profile = QvSurfaceProfile::fromEntity(each);
    if (profile.present()) kept.push_back(std::move(profile));
  }
}

// The order of the fields is the format: a change in one case must be matched in
// qvReadProfileGeometry. A type without a case writes nothing, and finish() then returns an empty
// array.
QvArray<std::uint8_t> qvWriteProfileGeometry(const QvDbEntity& entity, std::int32_t type) {
  BlockWriter out;
  switch (type) {
    case 17: {
      const QvDbArc& arc = viewed<QvDbArc>(entity);
      out.point(arc.center());
      out.bd(arc.radius());
      out.vector(arc.normal());
      out.bd(arc.startAngle());
      out.bd(arc.endAngle());
      break;
    }
    case 18: {
      const QvDbCircle& circle = viewed<QvDbCircle>(entity);
      out.point(circle.center());
      out.bd(circle.radius());
      out.vector(circle.normal());
      break;
    }
    case 19: {
      const QvDbLine& line = viewed<QvDbLine>(entity);
      out.point(line.startPoint());
      out.point(line.endPoint());
      out.vector(line.normal());
      break;
    }
    case 35: {
      const QvDbEllipse& ellipse = viewed<QvDbEllipse>(entity);
      out.point(ellipse.center());
      out.vector(ellipse.normal());
      out.vector(ellipse.majorAxis());
      out.bd(ellipse.radiusRatio());
      out.bd(ellipse.startAngle());
      out.bd(ellipse.endAngle());
      break;
    }
    case 36: writeSpline(viewed<QvDbSpline>(entity), out); break;
    case 77: writeLwPolyline(viewed<QvDbPolyline>(entity), out); break;
    default: break;
  }
  return out.finish();
}

// Each call takes at most one value straight from the reader, which keeps the reads in the block's
// order. If the block ends early the entity keeps what was assigned up to then, so callers pass in
// a fresh one and discard it on an exception.
void qvReadProfileGeometry(QvDbEntity& entity, std::int32_t type, const QvArray<std::uint8_t>& block) {
  BlockReader in(block);
  switch (type) {
    case 17: {
      QvDbArc& arc = viewed<QvDbArc>(entity);
      arc.assignCenter(in.point());
      arc.assignRadius(in.bd());
      arc.assignNormal(in.vector());
      arc.assignStartAngle(in.bd());
      arc.assignEndAngle(in.bd());
      break;
    }
    case 18: {
      QvDbCircle& circle = viewed<QvDbCircle>(entity);
      circle.assignCenter(in.point());
      circle.assignRadius(in.bd());
      circle.assignNormal(in.vector());
      break;
    }
    case 19: {
      QvDbLine& line = viewed<QvDbLine>(entity);
      line.assignStartPoint(in.point());
      line.assignEndPoint(in.point());
      line.assignNormal(in.vector());
      break;
    }
    case 35: {
      // The values are gathered first because set() takes them all at once; only the end angle is
      // read inside the call, so no two reads compete there.
      const QvGePoint3d center = in.point();
      const QvGeVector3d normal = in.vector();
      const QvGeVector3d major = in.vector();
      const double ratio = in.bd();
      const double start = in.bd();
      viewed<QvDbEllipse>(entity).set(center, normal, major, ratio, start, in.bd());
      break;
    }
    case 36: readSpline(viewed<QvDbSpline>(entity), in); break;
    case 77: readLwPolyline(viewed<QvDbPolyline>(entity), in); break;
    default: break;
  }
}

std::string qvWireSatText(const QvDb3dPolyline& polyline) {
  const int kind = polyline.curveKind();
  // A simple polyline uses its vertices of kind 0; a spline-fit one uses only the control points,
  // kind 1.
  if (kind == 0) {
    const QvGePoint3dArray points = vertexPositions<QvDb3dPolylineVertex>(polyline, 0);
    return points.isEmpty() ? std::string() : simpleWireSat(points, polyline.isClosedCurve());
  }
  const QvGePoint3dArray points = vertexPositions<QvDb3dPolylineVertex>(polyline, 1);
  const int degree = kind == 1 ? 2 : 3;
  // A B-spline needs one control point more than its degree.
  return int(points.length()) <= degree ? std::string() : splineWireSat(points, degree);
}

QvResultCode qvWireSatFrom3dPolyline(const QvDb3dPolyline& polyline, QvModelerGeometryPtr& body) {
  const std::string text = qvWireSatText(polyline);
  if (text.empty()) return eQvInvalidInput;
  QvMemoryStreamPtr stream = QvMemoryStream::newStream(kPageSize);
  stream->putBytes(text.data(), std::uint32_t(text.size()));
  stream->rewind();
  QvModelerGeometryPtr made = qvCreateModelerGeometryFromStream(stream.get(), true);
  if (made.isNull()) return eQvInvalidInput;
  // body is assigned only after a successful reading; on either early return it stays as the
  // caller passed it.
  body = made;
  return eQvOk;
}

// The entry is filed from the entity itself (a copy of it would be filed alike), but for a 2D
// polyline, which is kept as the entity it turns into.
QvSurfaceProfile QvSurfaceProfile::fromEntity(const QvDbEntity* entity) {
  QvSurfaceProfile profile;
  if (entity == nullptr) return profile;
  // Declared outside the branch so that the converted entity lives until the entry is finished, as
  // entity then points into it.
  QvDbEntityPtr converted;
  if (entity->runtimeClass() == QvDb2dPolyline::staticClass()) {
    converted = qvProfileForStorage(entity);
    entity = converted.get();
  }
  profile.type = qvProfileTypeNumber(*entity);
  // Tested before carriesBody, which is true for 16 as well: a 3D polyline has no body to copy, so
  // one is built from its points. When none can be built the type stays 16 with a null body.
  if (profile.type == 16) {
    qvWireSatFrom3dPolyline(static_cast<const QvDb3dPolyline&>(*entity), profile.body);
  } else if (carriesBody(profile.type)) {
    // The entry gets a body of its own, so later changes to the entity do not reach it.
    profile.body = copyOf(qvBodyOfEntity(entity));
  } else if (profile.type != 0) {
    profile.geometry = qvWriteProfileGeometry(*entity, profile.type);
  }
  return profile;
}

QvDbEntityPtr QvSurfaceProfile::entity(const QvDbFilerController* controller) const {
  if (type == 0) return QvDbEntityPtr();
  // Wire types are rebuilt from the body's edges rather than from a new instance that is given the
  // body.
  if (type == 15 || type == 16) return body ? qvEntityFromWireBody(body.get(), type) : QvDbEntityPtr();
  QvDbEntityPtr made = newProfileEntity(type, controller);
  if (made.isNull()) return made;
  if (carriesBody(type)) {
    // The new entity gets a copy, so moving or editing it leaves the entry alone.
    const QvModelerGeometryPtr own = copyOf(body.get());
    if (own.isNull()) return QvDbEntityPtr();
    setBodyOf(*made, own.get());
    return made;
  }
  // For a class found through the controller this reads nothing, and the entity comes back as it
  // was made.
  qvReadProfileGeometry(*made, type, geometry);
  return made;
}

void QvSurfaceProfile::transformBy(const QvGeTransform3d& matrix) {
  if (body) body->applyTransform(matrix);
  // A helix has no case in qvWriteProfileGeometry, so going on would replace its bytes with an
  // empty block.
  if (carriesBody(type) || geometry.isEmpty() || type == kHelixType) return;
  try {
    // No controller is passed, so a type outside the table gives null and its bytes stay.
    const QvDbEntityPtr moved = entity();
    if (moved.isNull() || moved->applyTransform(matrix) != eQvOk) return;
    // The block is replaced last, when the moved entity has been written in full; an error before
    // this leaves the old bytes whole.
    geometry = qvWriteProfileGeometry(*moved, type);
  } catch (const QvError& error) {
    // Only running out of memory reaches the caller; after any other QvError the block stays
    // unmoved.
    if (error.code() == eQvOutOfMemory) throw;
  }
}
