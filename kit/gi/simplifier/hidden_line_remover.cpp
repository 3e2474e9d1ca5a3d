/*
 * Collects the polylines and triangles of a drawing, then cuts every polyline segment against the
 * triangles near it and sends the visible pieces to the sink. polylineOut and triangleOut only
 * store; the work happens in removeHiddenLines, which needs the complete set because a later
 * triangle may hide an earlier line. It sets the tolerances and builds a grid over x and y, from
 * which trianglesNear picks the candidates for each segment. The pieces gather in each polyline's
 * visible list, which emit draws and results exposes.
 */
#include "kit/gi/simplifier/hidden_line_remover.h"

#include <algorithm>
#include <cmath>

#include "kit/gi/conveyor/conveyor_context.h"
#include "kit/rx/grow_or_raise.h"

QV_RX_DEFINE_MEMBERS(QvGiHLRemover, QvGiConveyorNode, qvGiNewStage<QvGiHLRemover>)
QV_RX_DEFINE_MEMBERS(QvGiHlrResults, QvRxObject, nullptr)

namespace {

// Walks the remover's own list by reference, without a copy. It must not outlive the remover, and
// a returned pointer is good only while the list is unchanged.
class DataIterator : public QvGiHlrResults {
 public:
  explicit DataIterator(const std::vector<QvGiHLRemover::Polyline>& polylines) : polylines_(polylines) {}
  const QvGiHLRemover::Polyline* next() override {
    return at_ < polylines_.size() ? &polylines_[at_++] : nullptr;
  }
  void rewind() override { at_ = 0; }

 private:
  const std::vector<QvGiHLRemover::Polyline>& polylines_;
  std::size_t at_ = 0;
};

}  // namespace

QvSmartPtr<QvGiHlrResults> QvGiHLRemover::results(std::size_t* count) {
  if (count != nullptr) *count = polylines_.size();
  return QvRxObjectImpl<DataIterator, QvGiHlrResults>::createObject(polylines_);
}

namespace {

// Grid cells a triangle may cover before it is tried for every segment instead.
constexpr std::int64_t kLargeCellCount = 64;

}  // namespace

QvGiHLRemover::QvGiHLRemover() = default;

void QvGiHLRemover::enable(bool on) {
  enabled_ = on;
  repointSources();
}

void QvGiHLRemover::clearCollected() {
  polylines_.clear();
  // clear alone would keep the capacity of a large drawing allocated.
  polylines_.shrink_to_fit();
}

// ---- Collecting ---------------------------------------------------------------------------

void QvGiHLRemover::polylineOut(std::int32_t count, const QvGePoint3d* points) {
  if (count <= 0 || points == nullptr) return;
  Polyline polyline;
  // Colour and lineweight are taken now, because by the time emit draws the line the traits will
  // have moved on to other entities.
  if (QvGiConveyorContext* context = drawContext()) {
    const QvGiSubEntityTraitsData& traits = context->resolvedTraits();
    polyline.color = traits.color;
    polyline.lineweight = traits.lineweight;
  }
  polyline.low = polyline.high = points[0];
  for (std::int32_t i = 1; i < count; ++i) {
    const QvGePoint3d& p = points[i];
    polyline.low = {std::min(polyline.low.x, p.x), std::min(polyline.low.y, p.y), std::min(polyline.low.z, p.z)};
    polyline.high = {std::max(polyline.high.x, p.x), std::max(polyline.high.y, p.y), std::max(polyline.high.z, p.z)};
  }
  qvGrowOrRaise([&] {
    polyline.points.assign(points, points + count);
    polylines_.push_back(std::move(polyline));
  });
}

void QvGiHLRemover::triangleOut(const std::int32_t* indices, const QvGeVector3d*) {
  Triangle triangle;
  for (int k = 0; k < 3; ++k) {
    // A triangle with an index outside the vertex data is dropped silently, where the base class
    // raises an error. The corners are copied, so the vertex data need not last until the removal.
    if (indices[k] < 0 || indices[k] >= vertexCount()) return;
    triangle.corners[k] = vertices()[indices[k]];
  }
  const QvGePoint3d* c = triangle.corners;
  triangle.low = {std::min({c[0].x, c[1].x, c[2].x}), std::min({c[0].y, c[1].y, c[2].y}),
                  std::min({c[0].z, c[1].z, c[2].z})};
  triangle.high = {std::max({c[0].x, c[1].x, c[2].x}), std::max({c[0].y, c[1].y, c[2].y}),
                   std::max({c[0].z, c[1].z, c[2].z})};
  qvGrowOrRaise([&] { triangles_.push_back(triangle); });
}

// ---- The triangles near a segment ---------------------------------------------------------

void QvGiHLRemover::buildGrid() {
  cells_.clear();
  large_.clear();
  seen_.assign(triangles_.size(), 0);
  stamp_ = 0;
  // The grid's size and origin stay unset without triangles, which is why trianglesNear makes the
  // same test before using them.
  if (triangles_.empty()) return;
  QvGePoint3d low = triangles_.front().low, high = triangles_.front().high;
  for (const Triangle& t : triangles_) {
    low = {std::min(low.x, t.low.x), std::min(low.y, t.low.y), 0};
    high = {std::max(high.x, t.high.x), std::max(high.y, t.high.y), 0};
  }
  // About one cell per triangle: 10,000 triangles give 100 by 100 cells, and the clamp stops at
  // 128 by 128.
  gridSize_ = std::clamp(std::int32_t(std::sqrt(double(triangles_.size()))), 1, 128);
  gridX_ = low.x;
  gridY_ = low.y;
  // The tiny minimum keeps the division in cell from being by zero when all triangles share one x
  // or one y.
  cellWidth_ = std::max((high.x - low.x) / gridSize_, 1e-300);
  cellHeight_ = std::max((high.y - low.y) / gridSize_, 1e-300);
  qvGrowOrRaise([&] { cells_.resize(std::size_t(gridSize_) * std::size_t(gridSize_)); });
  const auto cell = [&](double value, double origin, double size) {
    // A value on the upper border falls one past the last cell, for instance 100 of 100, and is
    // clamped back to 99.
    return std::clamp(std::int32_t(std::floor((value - origin) / size)), 0, gridSize_ - 1);
  };
  for (std::size_t i = 0; i < triangles_.size(); ++i) {
    const Triangle& t = triangles_[i];
    const std::int32_t x0 = cell(t.low.x, gridX_, cellWidth_), x1 = cell(t.high.x, gridX_, cellWidth_);
    const std::int32_t y0 = cell(t.low.y, gridY_, cellHeight_), y1 = cell(t.high.y, gridY_, cellHeight_);
    qvGrowOrRaise([&] {
      // A box of 8 by 8 cells is still entered in each of them; 9 by 8 is 72 and goes to the large
      // list. The return leaves only the lambda, so the loop goes on with the next triangle.
      if (std::int64_t(x1 - x0 + 1) * (y1 - y0 + 1) > kLargeCellCount) {
        large_.push_back(std::int32_t(i));
        return;
      }
      for (std::int32_t y = y0; y <= y1; ++y)
        for (std::int32_t x = x0; x <= x1; ++x)
          cells_[std::size_t(y) * std::size_t(gridSize_) + std::size_t(x)].push_back(std::int32_t(i));
    });
  }
}

// Leaves its result in found_ as pointers into triangles_, valid until the next call and only
// while no triangle is added or removed.
void QvGiHLRemover::trianglesNear(const QvGePoint3d& from, const QvGePoint3d& to) {
  found_.clear();
  if (triangles_.empty()) return;
  const QvGePoint3d low(std::min(from.x, to.x), std::min(from.y, to.y), std::min(from.z, to.z));
  const QvGePoint3d high(std::max(from.x, to.x), std::max(from.y, to.y), std::max(from.z, to.z));
  // A triangle may sit in many cells, so it is marked with the number of this query and considered
  // once. Raising the number saves clearing the marks each time; when it wraps to 0, the value of
  // an unmarked triangle, all marks are reset.
  if (++stamp_ == 0) {
    std::fill(seen_.begin(), seen_.end(), 0);
    stamp_ = 1;
  }
  const auto consider = [&](std::int32_t index) {
    if (seen_[std::size_t(index)] == stamp_) return;
    seen_[std::size_t(index)] = stamp_;
    const Triangle& t = triangles_[std::size_t(index)];
    // Boxes that merely touch are kept. In depth, the larger z is nearer the viewer, or the
    // smaller when inverted_ is set.
    if (t.low.x > high.x || t.high.x < low.x || t.low.y > high.y || t.high.y < low.y) return;
    // A triangle wholly behind the segment cannot hide it.
    if (inverted_ ? t.low.z > high.z : t.high.z < low.z) return;
    found_.push_back(&t);
  };
  // Large triangles are in no cell, so they are tried for every segment, even one outside the
  // grid.
  for (const std::int32_t index : large_) consider(index);
  const auto cell = [&](double value, double origin, double size) {
    // Kept as a double, unlike in buildGrid: a segment may lie far outside the grid, and
    // converting a value too large for the integer would be undefined.
    return std::floor((value - origin) / size);
  };
  // All cells under the segment's box are visited, not just those it crosses; a diagonal from cell
  // (0, 0) to (9, 9) looks at 100.
  const double x0 = cell(low.x, gridX_, cellWidth_), x1 = cell(high.x, gridX_, cellWidth_);
  const double y0 = cell(low.y, gridY_, cellHeight_), y1 = cell(high.y, gridY_, cellHeight_);
  if (x1 < 0 || y1 < 0 || x0 >= gridSize_ || y0 >= gridSize_) return;
  const auto first = [](double v) { return std::int32_t(std::max(v, 0.0)); };
  const auto last = [&](double v) { return std::int32_t(std::min(v, double(gridSize_ - 1))); };
  for (std::int32_t y = first(y0); y <= last(y1); ++y)
    for (std::int32_t x = first(x0); x <= last(x1); ++x)
      for (const std::int32_t index : cells_[std::size_t(y) * std::size_t(gridSize_) + std::size_t(x)])
        consider(index);
}

// ---- Removal ------------------------------------------------------------------------------

void QvGiHLRemover::setTolerances() {
  planeTolerance_ = depthTolerance_ = 1e-9;
  if (triangles_.empty()) return;
  double plane = 0.0, depth = 0.0;
  for (const Triangle& t : triangles_) {
    plane = std::max({plane, std::fabs(t.low.x), std::fabs(t.low.y), std::fabs(t.high.x), std::fabs(t.high.y)});
    depth = std::max({depth, std::fabs(t.low.z), std::fabs(t.high.z)});
  }
  // The tolerances grow with the largest coordinate: 5000 gives 0.000005. Depth has its own, since
  // z may be on quite another scale than x and y.
  planeTolerance_ = 1e-9 * plane;
  depthTolerance_ = 1e-9 * depth;
}

void QvGiHLRemover::processPolyline(Polyline& polyline) {
  const std::vector<QvGePoint3d>& points = polyline.points;
  if (points.size() >= 2) {
    // Room for one visible piece, two points, per segment: 5 points make 4 segments and 8 entries.
    // Segments cut into more pieces let the list grow.
    qvGrowOrRaise([&] { polyline.visible.reserve(2 * (points.size() - 1)); });
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
      trianglesNear(points[i], points[i + 1]);
      segmentVisibility(points[i], points[i + 1], found_, polyline.visible);
    }
  }
  // The source points are not needed once the pieces are known, and freeing them here limits the
  // memory held while the rest is processed.
  polyline.points.clear();
  polyline.points.shrink_to_fit();
}

void QvGiHLRemover::emit() {
  QvGiConveyorGeometry* target = sink();
  QvGiConveyorContext* context = drawContext();
  // Without a real sink the polylines are kept, visible pieces included, so results can still hand
  // them out. After drawing they are cleared.
  if (target == nullptr || target == qvGiEmptySink()) return;
  if (context != nullptr) context->subEntityTraits().setFillType(kQvGiFillNever);
  for (const Polyline& polyline : polylines_) {
    if (polyline.visible.empty()) continue;
    if (context != nullptr) {
      context->subEntityTraits().setLineweight(polyline.lineweight);
      context->subEntityTraits().setTrueColor(polyline.color);
      context->beforeGeometry();
    }
    // The list holds pairs of end points, (0, 1), (2, 3) and so on, each drawn as its own line;
    // pieces that meet are not joined.
    for (std::size_t k = 0; k + 1 < polyline.visible.size(); k += 2)
      target->onPolyline(2, &polyline.visible[k], nullptr, nullptr, -1);
  }
  clearCollected();
}

void QvGiHLRemover::removeHiddenLines() {
  setTolerances();
  buildGrid();
  QvGiConveyorContext* context = drawContext();
  for (Polyline& polyline : polylines_) {
    // After an abort the remaining polylines have no visible pieces, so emit skips them and draws
    // only those already processed.
    if (context != nullptr && context->conveyorDrawAborted()) break;
    processPolyline(polyline);
  }
  emit();
  // found_ points into this list and must not be read from here on.
  triangles_.clear();
  triangles_.shrink_to_fit();
  cells_.clear();
  large_.clear();
  seen_.clear();
}
