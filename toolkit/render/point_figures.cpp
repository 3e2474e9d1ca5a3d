// POINT entities: the dot and the PDMODE figure (cross, X, tick, circle, square) of size
// PDSIZE, turned by the point's x-axis angle and drawn in its object coordinate system.
#include <cmath>
#include <cstring>
#include <numbers>

#include "toolkit/core/header.h"
#include "toolkit/render/detail/arc_output.h"
#include "toolkit/render/detail/entity_walk.h"

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// The figure of one point: its centre in the figure's own coordinates, the rotation and
// the per-record matrices it is drawn through.
struct PointFigure {
  // The point's position, or the origin when the matrices already carry the position.
  HctPoint3d centre;
  double cosine, sine;
  HctMatrix matrices[kHctMaxViewportRecords];
};

void emitRotated(HctWalk* walk, const PointFigure& f, const HctPoint3d& start,
                 const HctPoint3d& end) {
  hctEmitRotatedSegment(walk, f.centre, f.cosine, f.sine, start, end, f.matrices);
}

// The figure's matrices: L(i) alone, or with a non-default extrusion the point's object
// coordinate system with the point as origin, followed by L(i).
void placeFigure(HctWalk* walk, PointFigure* figure) {
  const HctPointData& point = walk->data.point;
  // Turns the figure the opposite way to the stored angle: at pi/2 the cosine is 0 and the sine
  // -1, so an offset of (1, 0) becomes (0, -1).
  const double turn = kTwoPi - point.xAxisAngle;
  figure->cosine = std::cos(turn);
  figure->sine = std::sin(turn);
  if (!(walk->entity.flags & kHctEntFlagExtruded)) {
    figure->centre = point.position;
    std::memcpy(figure->matrices, walk->matrices, sizeof figure->matrices);
    return;
  }
  figure->centre = {0.0, 0.0, 0.0};
  HctMatrix ocs;
  hctArbitraryAxisMatrix(walk->entity.extrusion, &ocs);
  // The fourth row holds the translation, so the object coordinate system moves the figure to the
  // point before L(i) applies.
  ocs.m[3][0] = point.position.x;
  ocs.m[3][1] = point.position.y;
  ocs.m[3][2] = point.position.z;
  // Only the first recordCount matrices are set here; the rest stay uninitialised and must not be
  // read.
  for (int32_t i = 0; i < walk->recordCount; ++i) {
    hctMatrixMultiply(ocs, walk->matrices[i], &figure->matrices[i]);
  }
}

void drawFigure(HctWalk* walk, const PointFigure& f, int16_t pdmode, double h) {
  const double x = f.centre.x, y = f.centre.y, z = f.centre.z;
  // The low three bits choose the strokes, and 0x20 and 0x40 add circle and square: 98 is 64 + 32
  // + 2, a cross with both.
  switch (pdmode & 7) {
    case 2:
      emitRotated(walk, f, {x - h, y, z}, {x + h, y, z});
      emitRotated(walk, f, {x, y - h, z}, {x, y + h, z});
      break;
    case 3: {
      // Makes each arm of the X as long as an arm of the cross: for h = 2, d is about 1.414 and
      // the arm 2.
      const double d = h * std::numbers::sqrt2 / 2.0;
      emitRotated(walk, f, {x - d, y - d, z}, {x + d, y + d, z});
      emitRotated(walk, f, {x - d, y + d, z}, {x + d, y - d, z});
      break;
    }
    case 4: emitRotated(walk, f, {x, y, z}, {x, y + h / 2.0, z}); break;
    default: break;
  }
  if (pdmode & 0x20) {
    // The radius is h / 2, so the cross reaches out of the circle by as much again.
    hctDrawArc(walk->drawing, f.centre, 0.0, kTwoPi, h / 2.0, &walk->transform, f.matrices, 1,
               walk->linetype, walk->linetypeDrawing, nullptr, nullptr);
  }
  if (pdmode & 0x40) {
    const double s = h / 2.0;
    const HctPoint3d corners[4] = {{x - s, y - s, z}, {x + s, y - s, z}, {x + s, y + s, z},
                                   {x - s, y + s, z}};
    for (int k = 0; k < 4; ++k) emitRotated(walk, f, corners[k], corners[(k + 1) % 4]);
  }
}

}  // namespace

void hctEmitRotatedSegment(HctWalk* walk, const HctPoint3d& centre, double cosine, double sine,
                           HctPoint3d start, HctPoint3d end, const HctMatrix* matrices) {
  hctRotateAboutCentre(&start, centre, cosine, sine);
  hctRotateAboutCentre(&end, centre, cosine, sine);
  hctWalkSegment(walk, start, end, matrices);
}

void hctRotateAboutCentre(HctPoint3d* point, const HctPoint3d& centre, double cosine,
                          double sine) {
  // Both offsets are taken before x is overwritten, because the new y needs the old x.
  const double dx = point->x - centre.x, dy = point->y - centre.y;
  point->x = centre.x + dx * cosine - dy * sine;
  point->y = centre.y + dx * sine + dy * cosine;
}

// A positive size is used as it is, zero means 2% of the view height and a negative one is a
// percentage halved: at height 100, -5 gives 2.5. False means no figure can be sized.
bool hctPointFigureHalfSize(const HctViewState* view, double pdsize, double* halfSize) {
  if (!std::isfinite(pdsize)) return false;
  if (pdsize > 0.0) {
    *halfSize = pdsize;
    return true;
  }
  int32_t record = 0;
  if (view->paperMode) {
    // Paper mode measures by record 1 and needs exactly two records; otherwise there is no single
    // height to use.
    if (view->recordCount != 2) return false;
    record = 1;
  }
  const double height = view->records[record].viewHeight;
  *halfSize = pdsize == 0.0 ? 0.02 * height : -pdsize * 0.005 * height;
  return std::isfinite(*halfSize);
}

void hctDrawPointEntity(HctWalk* walk) {
  const int16_t pdmode = walk->header ? walk->header->pdmode : 0;
  if (pdmode == 1 || hctLeaveUndrawn(walk)) return;
  const bool defpoints = std::strcmp(walk->layer.name, "DEFPOINTS") == 0;
  PointFigure figure;
  placeFigure(walk, &figure);
  // The dot is a segment of no length. Odd modes go without it, so 2 has a dot and 3 has none,
  // except on DEFPOINTS, where the dot is all that is drawn.
  if (!(pdmode & 1) || defpoints) emitRotated(walk, figure, figure.centre, figure.centre);
  if (defpoints || pdmode == 0) return;
  double h = 0.0;
  // The dot is already out by now, so a size that cannot be found costs only the figure.
  if (!hctPointFigureHalfSize(walk->view, walk->header ? walk->header->pdsize : 0.0, &h)) return;
  drawFigure(walk, figure, pdmode, h);
}
