#include "frontend/pdf/glyph_outline.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <limits>

#include "toolkit/session/drawing_host.h"

namespace {

constexpr double kFixedToDouble = 1.52587890625e-05;  // 2^-16
constexpr size_t kHeaderSize = 16;
constexpr size_t kRunHeaderSize = 4;
constexpr size_t kPointSize = 8;
constexpr size_t kMaxCount = std::numeric_limits<uint16_t>::max();

struct Point {
  double x = 0;
  double y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

Point Midpoint(Point a, Point b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }

// Writes v little-endian at out; the end.
uint8_t* PutU16(uint8_t* out, uint16_t v) {
  out[0] = static_cast<uint8_t>(v);
  out[1] = static_cast<uint8_t>(v >> 8);
  return out + 2;
}
uint8_t* PutU32(uint8_t* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(v >> (8 * i));
  return out + 4;
}

// A bounded little-endian reader over one window of the buffer.
class RecordReader {
 public:
  explicit RecordReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  size_t left() const { return bytes_.size() - pos_; }
  uint16_t u16() {
    const auto v = static_cast<uint16_t>(bytes_[pos_] | bytes_[pos_ + 1] << 8);
    pos_ += 2;
    return v;
  }
  uint32_t u32() {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | bytes_[pos_ + static_cast<size_t>(i)];
    pos_ += 4;
    return v;
  }
  std::span<const uint8_t> take(size_t n) {
    auto window = bytes_.subspan(pos_, n);
    pos_ += n;
    return window;
  }

 private:
  std::span<const uint8_t> bytes_;
  size_t pos_ = 0;
};

// Takes a contour's points one by one: a point equal to the one before is taken once.
// Segments (ContourWriter) or ring points (RingWriter) are written from what it keeps.
class PointFilter {
 public:
  // 0 when p is the point before again; 1 for a new point; -1 past the 65535 points a
  // contour may have.
  int add(Point p) {
    if (pointCount_ == 0) {
      first_ = last_ = p;
      pointCount_ = 1;
      return 1;
    }
    if (p == last_) return 0;
    if (pointCount_ == kMaxCount) return -1;
    last_ = p;
    ++pointCount_;
    return 1;
  }
  Point first() const { return first_; }
  Point last() const { return last_; }
  uint16_t pointCount() const { return static_cast<uint16_t>(pointCount_); }

 private:
  size_t pointCount_ = 0;
  Point first_, last_;
};

// Builds one contour as segments, each from the point before to the new one.
class ContourWriter {
 public:
  explicit ContourWriter(size_t reserve) { contour_.segments.reserve(4 * reserve); }
  bool add(Point p) {
    const Point before = points_.last();
    const int added = points_.add(p);
    if (added > 0 && points_.pointCount() > 1)
      contour_.segments.insert(contour_.segments.end(), {before.x, before.y, p.x, p.y});
    return added >= 0;
  }
  bool close(Point start) { return add(start) && add(points_.first()); }
  GlyphContour take() {
    contour_.pointCount = points_.pointCount();
    return std::move(contour_);
  }

 private:
  GlyphContour contour_;
  PointFilter points_;
};

// Builds one contour as a ring appended to rings: the points every segment starts from
// (the closing point, the first again, is left out), a point equal to the one before taken
// once, as PointFilter takes them. The ring is sized to the most points the contour can give
// when it starts; they are written straight into it and the points left over are cut off
// when it closes.
class RingWriter {
 public:
  // The rings have room for it already (PlaceGlyphRings reserves it for all of them).
  RingWriter(GlyphRings& rings, size_t reserve)
      : rings_(rings), start_(rings.points.size()), limited_(reserve > kMaxCount) {
    rings_.points.resize(start_ + 2 * reserve);
    first_ = out_ = rings_.points.data() + start_;
  }
  // False past the 65535 points a contour may have (only a contour with room for more can
  // get there).
  bool add(Point p) {
    if (p == last_) return true;
    if (limited_ && pointCount() == kMaxCount) return false;
    out_[0] = p.x;
    out_[1] = p.y;
    out_ += 2;
    last_ = p;
    return true;
  }
  // The ring is ended: the point closing it is dropped, its count kept.
  bool close(Point start) {
    if (!add(start) || !add(Point{first_[0], first_[1]})) return false;
    const size_t kept = pointCount() > 1 ? pointCount() - 1u : 0u;
    rings_.points.resize(start_ + 2 * kept);
    rings_.ringCounts.push_back(static_cast<int32_t>(kept));
    return true;
  }

 private:
  size_t pointCount() const { return static_cast<size_t>(out_ - first_) / 2; }

  GlyphRings& rings_;
  size_t start_;
  bool limited_;
  double* first_;
  double* out_;
  // No point is equal to it: the first one is always taken.
  Point last_{std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN()};
};

using Parsed = ParsedGlyphOutline;

Parsed::Point ReadPoint(RecordReader& reader) {
  const auto x = static_cast<int32_t>(reader.u32());
  const auto y = static_cast<int32_t>(reader.u32());
  return {x * kFixedToDouble, y * kFixedToDouble};
}

// Reads the curve records of one contour into outline; false when they are malformed.
bool ParseContour(RecordReader& reader, Parsed& outline) {
  Parsed::Contour& contour = outline.contours.back();
  contour.firstRun = static_cast<uint32_t>(outline.runs.size());
  while (reader.left() > 0) {
    if (reader.left() < kRunHeaderSize) return false;
    const uint16_t type = reader.u16();
    const uint16_t count = reader.u16();
    if (count > reader.left() / kPointSize) return false;
    if (type != kOutlineLineRun && type != kOutlineQuadraticRun) return false;
    outline.runs.push_back({type, count, static_cast<uint32_t>(outline.points.size())});
    for (uint16_t i = 0; i < count; ++i) outline.points.push_back(ReadPoint(reader));
  }
  contour.runCount = static_cast<uint32_t>(outline.runs.size()) - contour.firstRun;
  return true;
}

// The points of one run, each with the origin added as it is read.
class PlacedRun {
 public:
  PlacedRun(const Parsed& outline, const Parsed::Run& run, Point origin)
      : points_(outline.points.data() + run.first), count_(run.count), origin_(origin) {}
  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  Point operator[](size_t i) const { return {points_[i].x + origin_.x, points_[i].y + origin_.y}; }
  Point back() const { return (*this)[count_ - 1]; }

 private:
  const Parsed::Point* points_;
  size_t count_;
  Point origin_;
};

// Adds the points of a quadratic run whose previous point is p0; returns the run's last point.
template <typename Writer>
bool AddQuadraticRun(const PlacedRun& q, Point& p0, Writer& contour) {
  if (q.size() == 1) {  // a lone point has no end point: taken as a line
    p0 = q[0];
    return contour.add(q[0]);
  }
  // Control point b and the next one: the curve ends halfway between them, or at the next
  // one when it is the run's last.
  Point b = q[0];
  for (size_t c = 1; c < q.size(); ++c) {
    const Point next = q[c];
    const Point end = c + 1 == q.size() ? next : Midpoint(b, next);
    if (!contour.add(Midpoint(p0, b)) || !contour.add(Midpoint(b, end)) || !contour.add(end)) {
      return false;
    }
    p0 = end;
    b = next;
  }
  return true;
}

// Points a placed contour can get at most (the reservation of its segments).
size_t PlacedPointBound(const Parsed& outline, const Parsed::Contour& contour) {
  size_t bound = 2;
  for (uint32_t r = 0; r < contour.runCount; ++r) {
    const Parsed::Run& run = outline.runs[contour.firstRun + r];
    bound += run.type == kOutlineQuadraticRun ? 3u * run.count : run.count;
  }
  return bound;
}

// Writes the contour's points, origin added, through writer; false when it has too many.
template <typename Writer>
bool WriteContour(const Parsed& outline, const Parsed::Contour& parsed, Point origin, Writer& contour) {
  const Point start{parsed.start.x + origin.x, parsed.start.y + origin.y};
  Point previous = start;
  for (uint32_t r = 0; r < parsed.runCount; ++r) {
    const Parsed::Run& record = outline.runs[parsed.firstRun + r];
    const PlacedRun run(outline, record, origin);
    if (record.type == kOutlineLineRun) {
      for (size_t i = 0; i < run.size(); ++i) {
        if (!contour.add(run[i])) return false;
      }
      if (!run.empty()) previous = run.back();
    } else if (!run.empty() && !AddQuadraticRun(run, previous, contour)) {
      return false;
    }
  }
  return contour.close(start);
}

bool PlaceContour(const Parsed& outline, const Parsed::Contour& parsed, Point origin, GlyphContour& out) {
  ContourWriter contour(PlacedPointBound(outline, parsed));
  if (!WriteContour(outline, parsed, origin, contour)) return false;
  out = contour.take();
  return true;
}

// Reserves the outline's room for the contours, runs and points of the records, counted
// from their headers as far as these are well formed (ParseRecords checks them).
void ReserveRecords(std::span<const uint8_t> buffer, Parsed& outline) {
  RecordReader reader(buffer);
  size_t contours = 0, runs = 0, points = 0;
  while (reader.left() >= kHeaderSize) {
    const uint32_t byteCount = reader.u32();
    if (byteCount < kHeaderSize || byteCount - 4 > reader.left()) break;
    RecordReader polygon(reader.take(byteCount - 4));
    if (polygon.u32() != kOutlinePolygonType) continue;
    ++contours;
    polygon.take(kPointSize);
    while (polygon.left() >= kRunHeaderSize) {
      polygon.u16();
      const uint16_t count = polygon.u16();
      if (count > polygon.left() / kPointSize) break;
      ++runs;
      points += count;
      polygon.take(count * kPointSize);
    }
  }
  outline.contours.reserve(std::min(contours, kMaxCount));
  outline.runs.reserve(runs);
  outline.points.reserve(points);
}

bool ParseRecords(std::span<const uint8_t> buffer, Parsed& outline) {
  ReserveRecords(buffer, outline);
  RecordReader reader(buffer);
  while (reader.left() > 0) {
    if (reader.left() < kHeaderSize) return false;
    const uint32_t byteCount = reader.u32();
    if (byteCount < kHeaderSize || byteCount - 4 > reader.left()) return false;
    RecordReader polygon(reader.take(byteCount - 4));
    const uint32_t type = polygon.u32();
    if (type != kOutlinePolygonType) continue;
    if (outline.contours.size() == kMaxCount) return false;
    outline.contours.push_back({ReadPoint(polygon), 0, 0});
    if (!ParseContour(polygon, outline)) return false;
  }
  return true;
}

}  // namespace

size_t ParsedGlyphOutline::byteSize() const {
  return sizeof *this + contours.capacity() * sizeof(Contour) + runs.capacity() * sizeof(Run) +
         points.capacity() * sizeof(Point);
}

bool ParseGlyphOutline(std::span<const uint8_t> buffer, ParsedGlyphOutline& outline) {
  outline = ParsedGlyphOutline{};
  if (ParseRecords(buffer, outline)) return true;
  outline = ParsedGlyphOutline{};
  return false;
}

bool PlaceGlyphOutline(const ParsedGlyphOutline& outline, double originX, double originY,
                       GlyphShape& shape) {
  shape = GlyphShape{};
  const Point origin{originX, originY};
  std::vector<GlyphContour> contours;
  contours.reserve(outline.contours.size());
  for (const Parsed::Contour& parsed : outline.contours) {
    GlyphContour contour;
    if (!PlaceContour(outline, parsed, origin, contour)) return false;
    contours.push_back(std::move(contour));
  }
  if (!contours.empty()) {
    shape.contours = std::move(contours);
    shape.kind = kGlyphShapeKindOutline;
  }
  return true;
}

bool PlaceGlyphRings(const ParsedGlyphOutline& outline, double originX, double originY,
                     GlyphRings& rings) {
  rings.points.clear();
  rings.ringCounts.clear();
  rings.boxed = false;
  // Room for the most points of every contour at once: the rings are then written without
  // growing their storage again.
  size_t bound = 0;
  for (const Parsed::Contour& parsed : outline.contours) bound += PlacedPointBound(outline, parsed);
  rings.points.reserve(2 * bound);
  rings.ringCounts.reserve(outline.contours.size());
  const Point origin{originX, originY};
  for (const Parsed::Contour& parsed : outline.contours) {
    RingWriter ring(rings, PlacedPointBound(outline, parsed));
    if (!WriteContour(outline, parsed, origin, ring)) {
      rings.points.clear();
      rings.ringCounts.clear();
      return false;
    }
  }
  rings.boxed = hctGlyphPointsBox(rings.points, rings.box);
  return true;
}

bool ConvertGlyphOutline(std::span<const uint8_t> buffer, double originX, double originY,
                         GlyphShape& shape) {
  shape = GlyphShape{};
  ParsedGlyphOutline outline;
  return ParseGlyphOutline(buffer, outline) &&
         PlaceGlyphOutline(outline, originX, originY, shape);
}

void GlyphOutlineBuilder::beginContour(FixedPoint start, uint32_t type) {
  closeContour();
  contourStart_ = bytes_.size();
  open_ = true;
  uint8_t* out = room(kHeaderSize);
  out = PutU32(out, 0);  // byte count, patched when the contour closes
  out = PutU32(out, type);
  out = PutU32(out, static_cast<uint32_t>(start.x));
  PutU32(out, static_cast<uint32_t>(start.y));
}

void GlyphOutlineBuilder::addRun(uint16_t type, std::span<const FixedPoint> points) {
  uint8_t* out = room(kRunHeaderSize + kPointSize * points.size());
  out = PutU16(out, type);
  out = PutU16(out, static_cast<uint16_t>(points.size()));
  for (const FixedPoint& p : points) {
    out = PutU32(out, static_cast<uint32_t>(p.x));
    out = PutU32(out, static_cast<uint32_t>(p.y));
  }
}

std::vector<uint8_t> GlyphOutlineBuilder::finish() {
  closeContour();
  std::vector<uint8_t> out;
  out.swap(bytes_);
  return out;
}

void GlyphOutlineBuilder::closeContour() {
  if (!open_) return;
  const auto size = static_cast<uint32_t>(bytes_.size() - contourStart_);
  for (size_t i = 0; i < 4; ++i) bytes_[contourStart_ + i] = static_cast<uint8_t>(size >> (8 * i));
  open_ = false;
}

uint8_t* GlyphOutlineBuilder::room(size_t n) {
  const size_t at = bytes_.size();
  bytes_.resize(at + n);
  return bytes_.data() + at;
}
