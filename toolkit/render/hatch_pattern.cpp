// The pattern line families of a hatch laid across its loops: each family's lines placed
// from the boundary box's centre outwards, cut at the loops' edges by crossing parity and
// the hatch style, and cut into dashes in phase with the family's base point.
#include <algorithm>
#include <cmath>
#include <new>
#include <numbers>

#include "toolkit/proxy/hatch_lines.h"
#include "toolkit/render/detail/hatch_draw.h"
#include "toolkit/render/detail/hatch_keep.h"
#include "toolkit/render/draw_budget.h"

namespace {

constexpr double kPi = std::numbers::pi;
// Edges whose ends' x differ by less than this are vertical.
constexpr double kVerticalEdge = 1e-7;
// Slopes closer than this do not meet; crossings this close to an edge's first point are
// the previous edge's.
constexpr double kSameSlope = 1e-6;
constexpr double kAtFirstPoint = 1e-6;
// Families flatter than this are horizontal.
constexpr double kFlat = 1e-6;
// Dashes laid along one piece before the rest of the piece is drawn whole.
constexpr int32_t kMaxDashesPerPiece = 1 << 16;

struct Box {
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  double diagonal() const { return std::hypot(x1 - x0, y1 - y0); }
};

// The loops' box widened from 1e300 to -1e300 (box the loops' hctHatchLoopsBox): each side
// brought within those, as widening from them gives the same bits.
Box boundaryBox(const HctMeasuredBox& box) {
  return {std::min(1e300, box.x0), std::min(1e300, box.y0), std::max(-1e300, box.x1), std::max(-1e300, box.y1)};
}

// One family's lines: direction, spacing and dashes.
struct Family {
  const HctHatchLine* def;
  bool vertical;
  double slope;
  double cosine, sine;  // the cosine forced to 0 for a nearly vertical family
  double spacing;
  double patternLength;
  int32_t drawnDashes = 0;  // dashes and dots of one period (the gaps left out)
  bool continuous = false;  // dashes too fine to show: each piece is drawn whole
};

Family familyOf(const HctHatchLine& def) {
  Family f{&def, hctIsVerticalAngle(def.angle), 0.0, std::cos(def.angle), std::sin(def.angle), 0.0, 0.0};
  if (!f.vertical) f.slope = std::tan(def.angle);
  if (std::fabs(f.cosine) < 1e-5 && std::fabs(def.angle - kPi / 2) < 0.1) f.cosine = 0.0;
  // The offset's component across the lines.
  f.spacing = std::fabs(-def.offsetX * std::sin(def.angle) + def.offsetY * std::cos(def.angle));
  for (int16_t i = 0; def.dashes && i < def.dashCount; ++i) {
    f.patternLength += std::fabs(def.dashes[i]);
    if (def.dashes[i] >= 0) ++f.drawnDashes;
  }
  return f;
}

bool dashed(const Family& f) { return f.def->dashCount > 0 && f.def->dashes != nullptr; }

// A family whose every line ends before its first dash: only gaps, or a period too short to
// place a dash in.
bool drawsNothing(const Family& f) {
  return dashed(f) && (f.drawnDashes == 0 || f.patternLength < kHctShortestHatchPeriod);
}

bool finiteFamily(const HctHatchLine& d) {
  return std::isfinite(d.angle) && std::isfinite(d.offsetX) && std::isfinite(d.offsetY) && std::isfinite(d.baseX) &&
         std::isfinite(d.baseY);
}

// The pieces one line of the family is expected to give: its dashes along the box's extent
// in the family's direction, or one for a line drawn whole.
double piecesPerLine(const Family& f, const Box& box) {
  if (!dashed(f) || f.continuous) return 1.0;
  const double along = std::fabs(f.cosine) * (box.x1 - box.x0) + std::fabs(f.sine) * (box.y1 - box.y0);
  return f.drawnDashes * (along / f.patternLength + 1.0);
}

HctPatternLine lineThrough(const Family& f, double x, double y) {
  return {x, y, f.vertical, f.slope};
}

bool lineCrossesBox(const HctPatternLine& line, const Box& box) {
  if (line.vertical) return line.px >= box.x0 && line.px <= box.x1;
  const double ya = line.slope * (box.x0 - line.px) + line.py;
  const double yb = line.slope * (box.x1 - line.px) + line.py;
  return std::min(ya, yb) <= box.y1 && std::max(ya, yb) >= box.y0;
}

// The first line of the sweeps: the number of offsets n that bring the base point's line
// next to the box's centre.
int64_t firstLine(const Family& f, const Box& box) {
  const double cx = (box.x0 + box.x1) / 2, cy = (box.y0 + box.y1) / 2;
  const double nx = -std::sin(f.def->angle), ny = std::cos(f.def->angle);
  const double across = (cx - f.def->baseX) * nx + (cy - f.def->baseY) * ny;
  const double step = f.def->offsetX * nx + f.def->offsetY * ny;
  const double n = std::floor(std::fabs(across) / f.spacing) + 1;
  const double clamped = std::min(n, 9e15);
  return static_cast<int64_t>((step * across < 0) ? -clamped : clamped);
}

// Whether v lies in the range of a and b, widened by the first-point tolerance so that a
// crossing at an edge's last point is not lost to rounding when the next edge's first point
// is not counted.
bool within(double v, double a, double b) {
  return v >= std::min(a, b) - kAtFirstPoint && v <= std::max(a, b) + kAtFirstPoint;
}

struct Crossing {
  double x, y;
  int32_t loop;
};

// Most crossings of one line sorted by insertion; more are merge-sorted.
constexpr size_t kInsertionSorted = 32;

// Sorts the crossings along the family's lines (by y for a vertical family, else by x; in
// the direction of the lines), stably: crossings at the same place keep the edges' order. A
// line's few crossings are sorted in place, with nothing allocated; many, or any place that
// is not a number (which orders nothing), take std::stable_sort, which puts them in the same
// order wherever both apply.
void sortAlong(const Family& f, std::vector<Crossing>* crossings) {
  const bool ascending = f.cosine >= 0;
  const auto place = [&](const Crossing& c) { return f.vertical ? c.y : c.x; };
  const auto before = [&](const Crossing& a, const Crossing& b) {
    return ascending ? place(a) < place(b) : place(a) > place(b);
  };
  std::vector<Crossing>& c = *crossings;
  const bool ordered = c.size() <= kInsertionSorted &&
                       std::none_of(c.begin(), c.end(), [&](const Crossing& k) { return std::isnan(place(k)); });
  if (!ordered) {
    std::stable_sort(c.begin(), c.end(), before);
    return;
  }
  for (size_t i = 1; i < c.size(); ++i) {
    const Crossing moved = c[i];
    size_t j = i;
    for (; j > 0 && before(moved, c[j - 1]); --j) c[j] = c[j - 1];
    c[j] = moved;
  }
}

// Lays one family's lines; every drawn piece goes to sink, and to the record where one is
// kept.
class FamilyLayer {
 public:
  FamilyLayer(const std::vector<HctHatchLoop>& loops, const Box& box, int32_t style, const HctHatchPieceSink& sink,
              std::vector<HctKeptPiece>* record = nullptr)
      : loops_(loops), box_(box), style_(style), sink_(sink), record_(record), open_(loops.size()) {}

  // Whether the record holds every piece handed out (it stops at the keep's room).
  bool recordWhole() const { return record_ != nullptr; }

  void lay(const Family& f) {
    const int64_t n = firstLine(f, box_);
    // No more lines than can cross the box: a base point far from it leaves too few digits
    // for an offset to move the line, which would otherwise cross the box for ever.
    const int64_t most = static_cast<int64_t>(box_.diagonal() / f.spacing) + 3;
    sweep(f, n, 1, most);
    sweep(f, n - 1, -1, most);
  }

 private:
  void sweep(const Family& f, int64_t k, int64_t direction, int64_t most) {
    for (int64_t tried = 0; tried < most; ++tried, k += direction) {
      if (hctDrawWasStopped()) return;  // the host stopped the draw: nothing more is laid
      const double px = f.def->baseX + static_cast<double>(k) * f.def->offsetX;
      const double py = f.def->baseY + static_cast<double>(k) * f.def->offsetY;
      const HctPatternLine line = lineThrough(f, px, py);
      if (!lineCrossesBox(line, box_)) {
        if (tried < 2) continue;
        return;
      }
      lineStart_ = true;
      drawLine(f, line);
    }
  }

  void hand(const HctPoint2d& from, const HctPoint2d& to) {
    sink_(from, to);
    if (record_ != nullptr) recordPiece(from, to);
    lineStart_ = false;
  }

  void recordPiece(const HctPoint2d& from, const HctPoint2d& to) {
    constexpr size_t kMostPieces = kHctKeptPatternBytes / sizeof(HctKeptPiece);
    try {
      if (record_->size() < kMostPieces) {
        record_->push_back({from, to, lineStart_});
        return;
      }
    } catch (const std::bad_alloc&) {
    }
    record_ = nullptr;
  }

  void drawLine(const Family& f, const HctPatternLine& line) {
    crossings_.clear();
    for (size_t l = 0; l < loops_.size(); ++l) {
      for (const HctHatchEdge& e : loops_[l].edges) {
        double x = 0, y = 0;
        if (hctLineEdgeIntersection(line, e, &x, &y)) crossings_.push_back({x, y, static_cast<int32_t>(l)});
      }
    }
    if (crossings_.size() < 2) return;
    if (crossings_.size() % 2) crossings_.pop_back();
    sortAlong(f, &crossings_);
    std::fill(open_.begin(), open_.end(), 0);
    openLoops_ = 0;
    openTextBoxes_ = 0;
    if (style_ == 1 || style_ == 2) piecesByNesting(f, line);
    else piecesInPairs(f, line);
  }

  bool isTextBox(const Crossing& c) const { return (loops_[c.loop].flags & kHctHatchLoopTextBox) != 0; }

  void toggle(const Crossing& c) {
    open_[c.loop] ^= 1;
    openLoops_ += open_[c.loop] ? 1 : -1;
    if (isTextBox(c)) openTextBoxes_ += open_[c.loop] ? 1 : -1;
  }

  // Normal style: crossings in pairs, none inside a text box.
  void piecesInPairs(const Family& f, const HctPatternLine& line) {
    for (size_t i = 0; i + 1 < crossings_.size(); i += 2) {
      toggle(crossings_[i]);
      if (openTextBoxes_ == 0 && !piece(f, line, crossings_[i], crossings_[i + 1])) return;
      toggle(crossings_[i + 1]);
    }
  }

  // Outer style: pieces inside exactly one loop; ignore style: inside any loop.
  void piecesByNesting(const Family& f, const HctPatternLine& line) {
    for (size_t i = 0; i + 1 < crossings_.size(); ++i) {
      toggle(crossings_[i]);
      const bool drawn = style_ == 1 ? openLoops_ == 1 : openLoops_ >= 1;
      if (drawn && !piece(f, line, crossings_[i], crossings_[i + 1])) return;
    }
  }

  // Draws the piece a-b, cut into dashes; false when the line cannot be cut (its pattern is
  // too short for the distance from its base point).
  bool piece(const Family& f, const HctPatternLine& line, const Crossing& a, const Crossing& b) {
    const HctPoint2d from{a.x, a.y}, to{b.x, b.y};
    const HctHatchLine& def = *f.def;
    if (def.dashCount <= 0 || def.dashes == nullptr) {
      hand(from, to);
      return true;
    }
    if (f.continuous) {
      hand(from, to);
      return true;
    }
    const double dx = line.px - a.x, dy = line.py - a.y;
    const double distance = std::hypot(dx, dy);
    if (f.patternLength < kHctShortestHatchPeriod || distance / f.patternLength > 1e200) return false;
    double phase = std::fmod(distance, f.patternLength);
    if (dx * f.cosine + dy * f.sine > 0) phase = f.patternLength - phase;  // the base point lies ahead
    dashes(def, from, to, phase);
    return true;
  }

  void dashes(const HctHatchLine& def, const HctPoint2d& from, const HctPoint2d& to, double phase) {
    const double length = std::hypot(to.x - from.x, to.y - from.y);
    if (length <= 0.0) return;
    const double ux = (to.x - from.x) / length, uy = (to.y - from.y) / length;
    auto at = [&](double t) { return HctPoint2d{from.x + ux * t, from.y + uy * t}; };
    int32_t i = 0;
    for (int32_t guard = 0; phase > 0 && phase >= std::fabs(def.dashes[i]) && guard < 2 * def.dashCount; ++guard) {
      phase -= std::fabs(def.dashes[i]);
      i = (i + 1) % def.dashCount;
    }
    double left = std::max(std::fabs(def.dashes[i]) - phase, 0.0);
    // A dash or dot that would start at the piece's very end (within rounding) belongs to
    // the line beyond the boundary.
    const double end = length - 1e-12 * std::max(length, std::hypot(from.x, from.y));
    double position = 0.0;
    for (int32_t laid = 0; position < end; ++laid) {
      if (laid == kMaxDashesPerPiece) {
        hand(at(position), to);
        return;
      }
      const double piece = std::min(left, length - position);
      if (def.dashes[i] >= 0) hand(at(position), at(position + piece));
      position += piece;
      i = (i + 1) % def.dashCount;
      left = std::fabs(def.dashes[i]);
    }
  }

  const std::vector<HctHatchLoop>& loops_;
  const Box& box_;
  int32_t style_;
  const HctHatchPieceSink& sink_;
  std::vector<HctKeptPiece>* record_;
  bool lineStart_ = false;
  std::vector<uint8_t> open_;
  int32_t openLoops_ = 0;
  int32_t openTextBoxes_ = 0;
  std::vector<Crossing> crossings_;
};

// Appends the values the family's pieces are laid from.
void describe(const Family& f, std::vector<double>* values) {
  const HctHatchLine& d = *f.def;
  values->insert(values->end(), {d.angle, d.offsetX, d.offsetY, d.baseX, d.baseY, static_cast<double>(d.dashCount),
                                 d.dashes != nullptr ? 1.0 : 0.0, f.continuous ? 1.0 : 0.0});
  if (d.dashes != nullptr && d.dashCount > 0) values->insert(values->end(), d.dashes, d.dashes + d.dashCount);
}

// Hands out kept pieces as laying them hands them out: nothing more once the draw is
// stopped before a line.
void handKept(const std::vector<HctKeptPiece>& pieces, const HctHatchPieceSink& sink) {
  for (const HctKeptPiece& p : pieces) {
    if (p.lineStart && hctDrawWasStopped()) return;
    sink(p.from, p.to);
  }
}

// Lays the families across the loops, or hands out the pieces kept for a pattern alike;
// where a scope is open to keep it in, a pattern laid whole is kept.
void layFamilies(const std::vector<HctHatchLoop>& loops, const Box& box, int32_t style,
                 const std::vector<Family>& laid, const HctHatchPieceSink& sink) {
  if (!hctPatternKeepOpen()) {
    FamilyLayer layer(loops, box, style, sink);
    for (const Family& f : laid) layer.lay(f);
    return;
  }
  HctPatternKeepKey key{&loops, style, {}};
  for (const Family& f : laid) describe(f, &key.families);
  hctPatternKeepHash(&key);
  if (const std::vector<HctKeptPiece>* kept = hctKeptPatternPieces(key)) return handKept(*kept, sink);
  std::vector<HctKeptPiece> pieces;
  FamilyLayer layer(loops, box, style, sink, &pieces);
  for (const Family& f : laid) layer.lay(f);
  if (layer.recordWhole() && !hctDrawWasStopped()) hctKeepPatternPieces(key, std::move(pieces));
}

}  // namespace

bool hctIsVerticalAngle(double angle) {
  const double q = (angle - kPi / 2) / kPi;
  const double fraction = q - std::floor(q);
  return fraction < 1e-6 || fraction > 1 - 1e-6;
}

int32_t hctLineEdgeIntersection(const HctPatternLine& line, const HctHatchEdge& e, double* x, double* y) {
  const bool verticalEdge = std::fabs(e.x1 - e.x0) < kVerticalEdge;
  if (line.vertical && verticalEdge) return 0;
  double px = 0, py = 0;
  if (line.vertical) {
    if (!within(line.px, e.x0, e.x1)) return 0;
    px = line.px;
    py = e.y0 + (e.y1 - e.y0) / (e.x1 - e.x0) * (px - e.x0);
  } else if (verticalEdge) {
    px = e.x0;
    py = line.slope * (px - line.px) + line.py;
    if (!within(py, e.y0, e.y1)) return 0;
  } else {
    const double edgeSlope = (e.y1 - e.y0) / (e.x1 - e.x0);
    if (std::fabs(edgeSlope - line.slope) < kSameSlope) return 0;
    const double lineIntercept = line.py - line.slope * line.px;
    const double edgeIntercept = e.y0 - edgeSlope * e.x0;
    px = (edgeIntercept - lineIntercept) / (line.slope - edgeSlope);
    if (!within(px, e.x0, e.x1)) return 0;
    py = line.slope * px + lineIntercept;
  }
  if (std::fabs(px - e.x0) < kAtFirstPoint && std::fabs(py - e.y0) < kAtFirstPoint) return 0;
  *x = px;
  *y = py;
  return 1;
}

HctPatternResult hctDrawPatternFamilies(const std::vector<HctHatchLoop>& loops, const HctHatchLines& families,
                                        int32_t style, const HctHatchPieceSink& sink, int32_t* skipped,
                                        double deviceUnit, double* piecesLeft) {
  return hctDrawPatternFamilies(loops, hctHatchLoopsBox(loops), families, style, sink, skipped, deviceUnit,
                                piecesLeft);
}

HctPatternResult hctDrawPatternFamilies(const std::vector<HctHatchLoop>& loops, const HctMeasuredBox& loopsBox,
                                        const HctHatchLines& families, int32_t style,
                                        const HctHatchPieceSink& sink, int32_t* skipped, double deviceUnit,
                                        double* piecesLeft) {
  if (skipped) *skipped = 0;
  const Box box = boundaryBox(loopsBox);
  if (box.x1 < box.x0 || families.lines == nullptr) return HctPatternResult::drawn;
  std::vector<Family> laid;
  double lines = 0.0;
  double asStored = 0.0;  // pieces with every dash laid
  double pieces = 0.0;    // pieces with the dashes finer than a device unit drawn whole
  for (int16_t i = 0; i < families.lineCount; ++i) {
    Family f = familyOf(families.lines[i]);
    // A family without spacing would never leave its first line; one with a spacing far
    // below the box's size counts towards the bound on lines below.
    if (!finiteFamily(families.lines[i]) || !(f.spacing > 0.0) || std::isnan(f.patternLength)) {
      if (skipped) ++*skipped;
      continue;
    }
    const double familyLines = box.diagonal() / f.spacing;
    lines += familyLines;
    if (drawsNothing(f)) continue;
    asStored += familyLines * piecesPerLine(f, box);
    f.continuous = dashed(f) && f.patternLength < deviceUnit;
    pieces += familyLines * piecesPerLine(f, box);
    laid.push_back(f);
  }
  size_t edges = 0;
  for (const HctHatchLoop& loop : loops) edges += loop.edges.size();
  if (lines > kHctMaxHatchLines || lines * static_cast<double>(edges) > kHctMaxHatchLineTests ||
      !(pieces <= kHctMaxHatchPieces)) {
    return HctPatternResult::tooMany;
  }
  if (piecesLeft) {
    if (pieces > *piecesLeft) return HctPatternResult::overBudget;
    *piecesLeft -= pieces;
  }
  layFamilies(loops, box, style, laid, sink);
  return asStored <= kHctMaxHatchPieces ? HctPatternResult::drawn : HctPatternResult::thinned;
}
