// Hatch stroking: a family of parallel pattern lines cut against closed boundary loops into
// the strokes that lie inside, by island style; and the fill mode, in which every inside span
// of every strip becomes triangles of a mesh.
#pragma once

#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "kit/ge/hatch/hatch_sweep.h"
#include "kit/ge/point3d.h"

// The positions of the pattern lines along the sweep coordinate.
class QvGeHatchStrokes {
 public:
  static constexpr double kNone = std::numeric_limits<double>::infinity();
  virtual ~QvGeHatchStrokes() = default;
  // The first line position at or after x; kNone when there is none.
  virtual double firstStroke(double x) = 0;
  // The position of the line that follows the line at x; kNone when there is none.
  virtual double nextStroke(double x) = 0;
};

// Lines at base + k * step for every integer k; step must be positive.
class QvGeEqualStepHatchStrokes : public QvGeHatchStrokes {
 public:
  QvGeEqualStepHatchStrokes(double base, double step) : base_(base), step_(step) {}
  double firstStroke(double x) override;
  double nextStroke(double x) override { return x + step_; }

 private:
  double base_;
  double step_;
};

// Lines at the given ascending positions.
class QvGeNonEqualStepHatchStrokes : public QvGeHatchStrokes {
 public:
  explicit QvGeNonEqualStepHatchStrokes(std::vector<double> positions) : positions_(std::move(positions)) {}
  double firstStroke(double x) override;
  double nextStroke(double x) override;

 private:
  std::vector<double> positions_;
  std::ptrdiff_t cursor_ = -1;
};

// Triangles of a solid fill: vertices (sweep coordinate, height, 0), a face list (a vertex
// count, then the indices) and one visibility byte per face edge (1 along the boundary, 0
// where an edge only cuts the region). Stroking appends to what the mesh holds.
struct QvGeHatchFillMesh {
  std::vector<QvGePoint3d> vertices;
  std::vector<std::int32_t> faces;
  std::vector<std::uint8_t> edgeVisibility;
};

// One stroke: a piece of a pattern line inside the boundary, start below end along the line.
struct QvGeHatchStroke {
  QvGePoint2d start;
  QvGePoint2d end;
};

// The most triangles one fill makes before it gives up.
inline constexpr std::size_t kQvGeHatchMostFillTriangles = 1000000;

// What one stroking call gives.
struct QvGeHatchStrokeOutput {
  // The strokes, grouped by strip in sweep order, by span bottom to top, by position.
  std::vector<QvGeHatchStroke> strokes;
  // When asked for, the two boundary segments bounding each stroke (indices into the
  // boundary's segments), in step with the strokes.
  std::vector<std::pair<std::int32_t, std::int32_t>> spanPairs;
  // Strokes given before the stroke limit or the sweep's step limit was reached; more would
  // have followed.
  bool truncated = false;
};

struct QvGeHatchStrokeOptions {
  QvGeHatchStyle style = QvGeHatchStyle::kNormal;
  // 0: lines parallel to the y axis (the sweep runs along x); 1: lines parallel to the x axis.
  int axis = 0;
  bool wantSpanPairs = false;
  // The most strokes one call gives; past it the call stops with truncated set.
  std::size_t strokeLimit = std::numeric_limits<std::size_t>::max();
  QvGeTolerance tolerance = qvGeDefaultTolerance;
};

// Cuts the lines of generator against the boundary. The output is cleared first. A line
// exactly on a strip's end is stroked in both strips it bounds; a span that narrows to a
// point gives no stroke there.
void qvGeStrokeHatch(const QvGeHatchBoundary& boundary, QvGeHatchStrokes& generator,
                     const QvGeHatchStrokeOptions& options, QvGeHatchStrokeOutput& output);

// Fills the inside of the boundary (sweep along x) into mesh: each span of each strip as one
// or two triangles, neighbouring strips sharing their vertices; then the sides lying on
// boundary segments parallel to the strip lines are made visible. False when the sweep
// stopped after mostSteps or the mesh passed kQvGeHatchMostFillTriangles (a boundary crossing
// itself too often): the mesh covers only part.
bool qvGeFillHatch(const QvGeHatchBoundary& boundary, QvGeHatchStyle style, const QvGeTolerance& tol,
                   QvGeHatchFillMesh& mesh, std::size_t mostSteps = kQvGeSwLnMostSteps);
