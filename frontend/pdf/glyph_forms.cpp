#include "frontend/pdf/glyph_forms.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "frontend/pdf/pdf_colour.h"
#include "frontend/pdf/pdf_draw.h"
#include "frontend/pdf/pdf_format.h"
#include "frontend/pdf/ring_classify.h"

namespace {

// The fraction of a glyph unit (1,000 to the capital height) a form's coordinates are written
// to (PutPdfTenths): a tenth of a unit stays within the fit's slack for glyphs up to 500
// device units a unit.
constexpr double kFormUnit = 10;
// Glyph units are told apart at this fraction when holes are found.
constexpr double kHoleGrid = 64;
// How far (device units) a placed point may lie beyond half a unit from the instance's: the
// rounding of the form's coordinates and of its matrix on the page.
constexpr double kFitSlack = 0.05;

// How far a placed point may lie from the instance's, each way (see GlyphFormFits).
constexpr double kFitReach = kGlyphFormShift + kFitSlack;

// The rings of three points or more, as the renderer fills them, with their points on the
// grid holes are found on.
struct FormRings {
  std::vector<double> points;
  std::vector<int32_t> tenths;  // see GlyphForm
  std::vector<int32_t> counts;
  std::vector<DevicePoint> grid;
};

// The largest count of tenths kept as a number of 32 bits.
constexpr double kMostTenths = std::numeric_limits<int32_t>::max();

// A coordinate as written, and in *tenths the count of its tenths unless it lies beyond
// kMostTenths (then *fits is cleared).
[[gnu::always_inline]] inline double Written(double v, int32_t* tenths, bool* fits) {
  const double scaled = v * kFormUnit;
  if (!(std::fabs(scaled) <= kMostTenths)) [[unlikely]] {
    *fits = false;
    return RoundHalfAway(scaled) / kFormUnit;
  }
  const int64_t rounded = RoundedHalfAway(scaled);
  *tenths = static_cast<int32_t>(rounded);
  // RoundHalfAway(scaled), the sign of zero included.
  return std::copysign(static_cast<double>(rounded), scaled) / kFormUnit;
}

// Grid coordinates are held within half the range of 32 bits (the sum of two stays a 32-bit
// number).
constexpr double kGridLimit = std::numeric_limits<int32_t>::max() / 2;

// A coordinate scaled to the grid at or beyond kGridLimit (or not a number), rounded and
// held to it.
int32_t HeldGridValue(double scaled) {
  return static_cast<int32_t>(std::clamp(RoundHalfAway(scaled), -kGridLimit, kGridLimit));
}

// A written coordinate on the grid, rounded half away from zero: below the limit the
// rounding stays within it.
[[gnu::always_inline]] inline int32_t GridValue(double v) {
  const double scaled = v * kHoleGrid;
  if (std::fabs(scaled) < kGridLimit) [[likely]]
    return static_cast<int32_t>(RoundedHalfAway(scaled));
  return HeldGridValue(scaled);
}

FormRings FilledRings(std::span<const double> points, std::span<const int32_t> ringCounts) {
  FormRings rings;
  size_t first = 0;
  const size_t pairs = points.size() / 2;
  // Room for every point, cut to those kept at the end.
  rings.points.resize(points.size());
  rings.tenths.resize(points.size());
  rings.grid.resize(pairs);
  rings.counts.reserve(ringCounts.size());
  double* kept = rings.points.data();
  int32_t* tenths = rings.tenths.data();
  DevicePoint* onGrid = rings.grid.data();
  bool fits = true;
  for (const int32_t count : ringCounts) {
    if (count < 0 || static_cast<size_t>(count) > pairs - first) break;
    if (count >= 3) {
      const double* ring = points.data() + 2 * first;
      for (size_t i = 0; i < static_cast<size_t>(count); ++i) {
        const double x = Written(ring[2 * i], tenths, &fits);
        const double y = Written(ring[2 * i + 1], tenths + 1, &fits);
        tenths += 2;
        *kept++ = x;
        *kept++ = y;
        *onGrid++ = {GridValue(x), GridValue(y)};
      }
      rings.counts.push_back(count);
    }
    first += static_cast<size_t>(count);
  }
  rings.points.resize(static_cast<size_t>(kept - rings.points.data()));
  rings.tenths.resize(fits ? rings.points.size() : 0);
  rings.grid.resize(static_cast<size_t>(onGrid - rings.grid.data()));
  return rings;
}

// Room a point takes at most as PutRings writes it: two numbers, the space between them and
// the longest operator after them (" l\nf\n").
constexpr size_t kMostPointBytes = 2 * kMostPdfNumberChars + 6;

// A form's coordinate as its operators write it, from the coordinate or its count of tenths.
char* PutFormCoordinate(char* out, double v) { return PutPdfTenths(out, v); }
char* PutFormCoordinate(char* out, int32_t tenths) { return PutPdfTenthsOf(out, tenths); }

// Writes "x y" and then op (a literal, without its NUL) at out; the end.
template <typename Coordinate, size_t N>
char* PutPoint(char* out, Coordinate x, Coordinate y, const char (&op)[N]) {
  static_assert(2 * kMostPdfNumberChars + 1 + (N - 1) <= kMostPointBytes);
  out = PutFormCoordinate(out, x);
  *out++ = ' ';
  out = PutFormCoordinate(out, y);
  return std::copy_n(op, N - 1, out);
}

// Each ring of the paint level asked for filled on its own, written as the path form writes it
// (FirstRingLine), so that renderers see the same kind of path in both: at most two points
// more than the ring has (its first written again at its end, and after the move for a short
// ring). The end.
// The coordinates are the form's tenths where it has them for every point, else its points.
template <typename Coordinate>
char* PutRings(char* out, const GlyphForm& form, const Coordinate* coordinates, int32_t level) {
  size_t first = 0;
  for (size_t r = 0; r < form.counts.size(); first += static_cast<size_t>(form.counts[r]), ++r) {
    if (form.levels[r] != level) continue;
    const Coordinate* ring = coordinates + 2 * first;
    out = PutPoint(out, ring[0], ring[1], " m\n");
    const auto count = static_cast<size_t>(form.counts[r]);
    for (size_t i = FirstRingLine(count); i < count; ++i)
      out = PutPoint(out, ring[2 * i], ring[2 * i + 1], " l\n");
    out = PutPoint(out, ring[0], ring[1], " l\nf\n");
  }
  return out;
}

char* PutRings(char* out, const GlyphForm& form, int32_t level) {
  if (form.tenths.size() == form.points.size()) return PutRings(out, form, form.tenths.data(), level);
  return PutRings(out, form, form.points.data(), level);
}

std::array<float, 4> BoxOf(const FormRings& rings) {
  if (rings.points.empty()) return {0, 0, 0, 0};
  double box[4] = {rings.points[0], rings.points[1], rings.points[0], rings.points[1]};
  for (size_t i = 0; i + 1 < rings.points.size(); i += 2) {
    box[0] = std::min(box[0], rings.points[i]);
    box[1] = std::min(box[1], rings.points[i + 1]);
    box[2] = std::max(box[2], rings.points[i]);
    box[3] = std::max(box[3], rings.points[i + 1]);
  }
  return {static_cast<float>(std::floor(box[0]) - 1), static_cast<float>(std::floor(box[1]) - 1),
          static_cast<float>(std::ceil(box[2]) + 1), static_cast<float>(std::ceil(box[3]) + 1)};
}

// The least and the most device coordinates of points widened one by one (whole numbers held
// in 64 bits, so their spans cannot overflow).
struct DeviceExtremes {
  int64_t left, right, bottom, top;
  explicit DeviceExtremes(const DevicePoint& p) : left(p.x), right(p.x), bottom(p.y), top(p.y) {}
  void widen(const DevicePoint& p) {
    left = std::min<int64_t>(left, p.x);
    right = std::max<int64_t>(right, p.x);
    bottom = std::min<int64_t>(bottom, p.y);
    top = std::max<int64_t>(top, p.y);
  }
  // Whether they span kSmallestFormGlyph device units or more one way.
  bool spanAFormGlyph() const { return std::max(right - left, top - bottom) >= kSmallestFormGlyph; }
};

#if defined(__SSE2__)
// A form's map onto the device by lanes, lane 0 x and lane 1 y. Lane 0 sums m0 x and m2 y,
// lane 1 m3 y and m1 x: a sum of two products is the same to the last bit in either order, so
// the placed points are GlyphFormFits'.
struct FormPlacing {
  __m128d alongXY, alongYX, offset;
  explicit FormPlacing(const std::array<double, 6>& m)
      : alongXY(_mm_set_pd(m[3], m[0])), alongYX(_mm_set_pd(m[1], m[2])), offset(_mm_set_pd(m[5], m[4])) {}
};

__m128d DeviceLanes(const DevicePoint& p) {
  return _mm_cvtepi32_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&p)));
}

// True when every form point (x, y pairs from formPoints) placed and moved by kGlyphFormShift
// lies within kFitReach of the instance's point, each way. With kMeasure, extremes gets the
// least and the most device coordinates as well (exact: whole numbers below 2^31). Two points
// a step.
template <bool kMeasure>
bool PlacedWithinReach(const FormPlacing& placing, const double* formPoints,
                       std::span<const DevicePoint> points, __m128d* extremes) {
  const __m128d shift = _mm_set1_pd(kGlyphFormShift);
  const __m128d reach = _mm_set1_pd(kFitReach);
  const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFF));
  __m128d low = DeviceLanes(points[0]);
  __m128d high = low;
  __m128d near = _mm_cmpeq_pd(low, low);  // every lane within reach so far
  const auto check = [&](const DevicePoint& p, const double* xyAt) {
    const __m128d device = DeviceLanes(p);
    const __m128d xy = _mm_loadu_pd(xyAt);
    const __m128d sum = _mm_add_pd(_mm_mul_pd(placing.alongXY, xy),
                                   _mm_mul_pd(placing.alongYX, _mm_shuffle_pd(xy, xy, 1)));
    const __m128d placed = _mm_sub_pd(_mm_add_pd(sum, placing.offset), shift);
    near = _mm_and_pd(near, _mm_cmple_pd(_mm_and_pd(_mm_sub_pd(placed, device), magnitude), reach));
    if constexpr (kMeasure) {
      low = _mm_min_pd(low, device);
      high = _mm_max_pd(high, device);
    }
  };
  size_t i = 0;
  for (; i + 2 <= points.size(); i += 2) {
    check(points[i], formPoints + 2 * i);
    check(points[i + 1], formPoints + 2 * i + 2);
  }
  if (i < points.size()) check(points[i], formPoints + 2 * i);
  if constexpr (kMeasure) {
    extremes[0] = low;
    extremes[1] = high;
  }
  return _mm_movemask_pd(near) == 3;
}

// Points of an instance looked at, spread over it, before its extremes are measured whole.
constexpr size_t kSampledPoints = 8;

// True when kSampledPoints of the points, spread over them, already span kSmallestFormGlyph
// device units: all of them span at least as much.
bool SampleSpansAFormGlyph(std::span<const DevicePoint> points) {
  DeviceExtremes extremes(points[0]);
  for (size_t k = 1; k < kSampledPoints; ++k) extremes.widen(points[k * points.size() / kSampledPoints]);
  return extremes.spanAFormGlyph();
}
#endif

// How far (glyph units) the holes' grid may move a point and an edge nearer each other: half
// a grid step each way, for the point and for the edge, with a little room for the rounding of
// the distances.
constexpr double kGridStray = 2 * std::numbers::sqrt2 / (2 * kHoleGrid) + 1e-3;

// How far (device units) an instance's point and edge may come nearer each other than the
// placed form's: each point strays by at most kFitReach each way, and an edge by as much as its
// ends; with room for the rounding of the placing and of the distances.
constexpr double kDeviceStray = 2 * std::numbers::sqrt2 * kFitReach + 0.01;

// The square of the distance from p to the segment from a to b.
double SquaredDistanceToEdge(const double* p, const double* a, const double* b) {
  const double vx = b[0] - a[0], vy = b[1] - a[1];
  const double wx = p[0] - a[0], wy = p[1] - a[1];
  const double along = wx * vx + wy * vy;
  if (along <= 0) return wx * wx + wy * wy;  // nearest to a (or a and b are one point)
  const double length = vx * vx + vy * vy;
  if (along >= length) return (p[0] - b[0]) * (p[0] - b[0]) + (p[1] - b[1]) * (p[1] - b[1]);
  const double across = vx * wy - vy * wx;
  return across * across / length;
}

// The least distance from a ring's first point to an edge of another ring of points (x, y
// pairs, counts[i] points each, 3 or more); infinite for fewer than two rings.
double RingStartClearance(std::span<const double> points, std::span<const int32_t> counts) {
  double least = std::numeric_limits<double>::infinity();
  if (counts.size() < 2) return least;
  size_t first = 0;
  for (size_t i = 0; i < counts.size(); first += 2 * static_cast<size_t>(counts[i]), ++i) {
    const double* start = points.data() + first;
    size_t other = 0;
    for (size_t j = 0; j < counts.size(); other += 2 * static_cast<size_t>(counts[j]), ++j) {
      if (j == i) continue;
      const double* ring = points.data() + other;
      const auto n = static_cast<size_t>(counts[j]);
      least = std::min(least, SquaredDistanceToEdge(start, ring + 2 * (n - 1), ring));
      for (size_t k = 0; k + 1 < n; ++k) least = std::min(least, SquaredDistanceToEdge(start, ring + 2 * k, ring + 2 * k + 2));
    }
  }
  return std::sqrt(least);
}

// The least a map's 2 x 2 part (a b c d) stretches a length (its smaller singular value), or
// a little less.
double LeastStretch(const std::array<double, 6>& m) {
  const double a = m[0], b = m[1], c = m[2], d = m[3];
  const double square = a * a + b * b + c * c + d * d;
  // The determinant less the most its rounding can have added.
  const double det = std::max(0.0, std::fabs(a * d - b * c) - 1e-12 * (std::fabs(a * d) + std::fabs(b * c)));
  const double sum = std::sqrt(square + 2 * det), difference = std::sqrt(std::max(0.0, square - 2 * det));
  return sum > 0 ? 2 * det / (sum + difference) * (1 - 1e-9) : 0;
}

}  // namespace

bool GlyphWorthAForm(std::span<const DevicePoint> points) {
  if (points.empty()) return false;
  DeviceExtremes extremes(points[0]);
  for (const DevicePoint& p : points) extremes.widen(p);  // one pass over the four extremes
  return extremes.spanAFormGlyph();
}

bool GlyphFormFits(const GlyphForm& form, const std::array<double, 6>& toDevice,
                   std::span<const DevicePoint> points, std::span<const int32_t> counts) {
  if (!std::equal(form.counts.begin(), form.counts.end(), counts.begin(), counts.end())) return false;
  if (form.points.size() != 2 * points.size()) return false;
  const auto& m = toDevice;
  for (size_t i = 0; i < points.size(); ++i) {
    const double x = form.points[2 * i], y = form.points[2 * i + 1];
    const double placedX = m[0] * x + m[2] * y + m[4] - kGlyphFormShift;
    const double placedY = m[1] * x + m[3] * y + m[5] - kGlyphFormShift;
    if (!(std::fabs(placedX - points[i].x) <= kFitReach && std::fabs(placedY - points[i].y) <= kFitReach))
      return false;
  }
  return true;
}

bool GlyphFormServes(const GlyphForm& form, const std::array<double, 6>& toDevice,
                     std::span<const DevicePoint> points, std::span<const int32_t> counts) {
  if (points.empty() || form.points.size() != 2 * points.size()) return false;
  if (!std::equal(form.counts.begin(), form.counts.end(), counts.begin(), counts.end())) return false;
  const double* formPoint = form.points.data();
#if defined(__SSE2__)
  if (points.size() >= 2 * kSampledPoints && SampleSpansAFormGlyph(points))
    return PlacedWithinReach<false>(FormPlacing(toDevice), formPoint, points, nullptr);
  __m128d extremes[2];  // the least and the most device x (lane 0) and y (lane 1)
  if (!PlacedWithinReach<true>(FormPlacing(toDevice), formPoint, points, extremes)) return false;
  const __m128d span = _mm_sub_pd(extremes[1], extremes[0]);
  return std::max(_mm_cvtsd_f64(span), _mm_cvtsd_f64(_mm_unpackhi_pd(span, span))) >=
         static_cast<double>(kSmallestFormGlyph);
#else
  const auto& m = toDevice;
  DeviceExtremes extremes(points[0]);
  for (const DevicePoint& p : points) {
    const double x = formPoint[0], y = formPoint[1];
    formPoint += 2;
    const double placedX = m[0] * x + m[2] * y + m[4] - kGlyphFormShift;
    const double placedY = m[1] * x + m[3] * y + m[5] - kGlyphFormShift;
    if (!(std::fabs(placedX - p.x) <= kFitReach && std::fabs(placedY - p.y) <= kFitReach)) return false;
    extremes.widen(p);
  }
  return extremes.spanAFormGlyph();
#endif
}

double GlyphFormHoleClearance(const GlyphForm& form) {
  for (const double v : form.points)
    if (!(std::fabs(v) * kHoleGrid < kGridLimit / 2)) return 0;  // beyond the grid's range
  const double clearance = RingStartClearance(form.points, form.counts);
  return clearance > kGridStray ? clearance : 0;
}

bool GlyphFormHolesHold(const GlyphForm& form, const std::array<double, 6>& toDevice) {
  return LeastStretch(toDevice) * form.holeClearance > kDeviceStray;
}

GlyphFormKey::GlyphFormKey(std::string_view face, int32_t glyphStyle, uint32_t glyphCode)
    : faceName(face), style(glyphStyle), code(glyphCode) {
  // The face's hash with the style and the character mixed in (a 64-bit odd multiplier): the
  // style in the high 32 bits, the whole 32-bit character in the low ones.
  const uint64_t rest = (static_cast<uint64_t>(static_cast<uint32_t>(style)) << 32) | code;
  hash = std::hash<std::string_view>{}(faceName) ^ static_cast<size_t>((rest + 1) * 0x9E3779B97F4A7C15ull);
}

std::string GlyphFormName(const GlyphFormKey& key) {
  // The face, then the style and the code as decimal numbers, each after a unit separator.
  char style[16], code[16];
  const std::string_view styleText(style, std::to_chars(style, style + sizeof style, key.style).ptr);
  const std::string_view codeText(code, std::to_chars(code, code + sizeof code, key.code).ptr);
  std::string name;
  name.reserve(key.faceName.size() + 2 + styleText.size() + codeText.size());
  name.append(key.faceName);
  name.push_back('\x1f');
  name.append(styleText);
  name.push_back('\x1f');
  name.append(codeText);
  return name;
}

namespace {

// Writes the colour operator filling in colour at out; the end.
char* PutHoleColour(char* out, uint32_t colour) {
  for (const float component : ColourComponents(colour)) {
    out = PutPdfNumber(out, component, 4);
    *out++ = ' ';
  }
  return std::copy_n("rg\n", 3, out);
}

}  // namespace

std::string GlyphFormContent(const GlyphForm& form, GlyphFormRoom& room) {
  // The operators are written into room for the most they can take, then copied out once.
  // A colour and a q and Q for each level of holes, at most one a ring.
  constexpr size_t kMostColourBytes = 3 * (kMostPdfNumberChars + 1) + 3 + 4;
  const size_t mostBytes = (form.points.size() / 2 + 2 * form.counts.size()) * kMostPointBytes +
                           form.counts.size() * kMostColourBytes;
  if (room.size < mostBytes) {
    room.bytes.reset();  // the old room first: the two are never held at once
    room.bytes = std::make_unique_for_overwrite<char[]>(mostBytes);
    room.size = mostBytes;
  }
  char* const start = room.bytes.get();
  char* end = PutRings(start, form, 0);
  // The holes of each odd level in the background, the rings of the fill level after them in
  // the colour the form is placed in again: the background is set within q and Q when filled
  // rings follow. Levels without rings write nothing.
  const int32_t deepest = form.levels.empty() ? 0 : *std::max_element(form.levels.begin(), form.levels.end());
  for (int32_t holes = 1; holes <= deepest; holes += 2) {
    const bool fillsFollow = holes < deepest;
    if (form.holesPainted && std::find(form.levels.begin(), form.levels.end(), holes) != form.levels.end()) {
      if (fillsFollow) end = std::copy_n("q\n", 2, end);
      end = PutHoleColour(end, form.holeColour);
      end = PutRings(end, form, holes);
      if (fillsFollow) end = std::copy_n("Q\n", 2, end);
    }
    if (fillsFollow) end = PutRings(end, form, holes + 1);
  }
  return std::string(start, end);
}

GlyphForm* FindGlyphForm(PdfDrawContext& context, const GlyphFormKey& key) {
  const auto found = context.glyphForms.find(key);
  if (found == context.glyphForms.end()) return nullptr;
  GlyphForm& form = found->second;
  const bool current = form.holeColour == context.pageBackground && form.holesPainted == !context.chineseSystem;
  return current ? &form : nullptr;
}

namespace {

// True when the form holds a count of the context's current document.
bool CountedInDocument(const PdfDrawContext& context, const GlyphForm& form) {
  return form.pathsDocument == context.glyphDocument && form.pathsDrawn > 0;
}

// Forgets the forms the current document has not counted, once kMostGlyphForms are kept and
// at least half of them are such.
void ForgetUncountedForms(PdfDrawContext& context) {
  const size_t kept = context.glyphForms.size();
  if (kept < kMostGlyphForms || kept < 2 * context.glyphFormsCounted) return;
  std::erase_if(context.glyphForms,
                [&](const auto& entry) { return !CountedInDocument(context, entry.second); });
}

}  // namespace

GlyphForm& LearnGlyphForm(PdfDrawContext& context, const GlyphFormKey& key,
                          std::span<const double> points, std::span<const int32_t> ringCounts) {
  ForgetUncountedForms(context);
  FormRings rings = FilledRings(points, ringCounts);
  GlyphForm form;
  form.levels = RingLevels(rings.grid, rings.counts, FillRule::NonZero);
  form.holeColour = context.pageBackground;
  form.holesPainted = !context.chineseSystem;
  form.bbox = BoxOf(rings);
  form.points = std::move(rings.points);
  form.tenths = std::move(rings.tenths);
  form.counts = std::move(rings.counts);
  form.name = GlyphFormName(key);
  const auto found = context.glyphForms.find(key);
  if (found != context.glyphForms.end()) {
    // Learnt again for other settings: the document's count of the glyph stays.
    form.pathsDrawn = found->second.pathsDrawn;
    form.pathsDocument = found->second.pathsDocument;
    return found->second = std::move(form);
  }
  return context.glyphForms.emplace(StoredGlyphFormKey(key), std::move(form)).first->second;
}
