// A layout drawn as its sheet of paper.
#include <cmath>

#include "kit/db/blocks/drawing_context.h"
#include "kit/db/blocks/layout.h"
#include "kit/db/blocks/layout_protocol.h"
#include "kit/gi/geometry.h"
#include "kit/gi/sub_entity_traits.h"
#include "kit/gi/world_draw.h"
#include "kit/rx/color_word.h"

namespace {

// A scale or a limits height no larger than this counts as 0 and is never divided by.
constexpr double kZero = 1e-10;
// The regeneration kind of a drawing for extents.
constexpr std::uint32_t kExtentsRegeneration = 7;

}  // namespace

void QvDbLayout::paperRectangles(QvGePoint3d sheet[4], QvGePoint3d printable[4]) const {
  double numerator = 1.0, denominator = 1.0;
  customPrintScale(numerator, denominator);
  // A custom scale with denominator 0 becomes 0, which the test below treats like any other zero
  // scale: the paper size, margins and origin stay 0 and all eight corners fall on one point.
  const double s = useStandardScale() ? stdScale() : (denominator != 0.0 ? numerator / denominator : 0.0);
  double w = 0, h = 0, l = 0, b = 0, r = 0, t = 0;
  QvGePoint2d origin(0, 0);
  if (std::fabs(s) > kZero) {
    plotPaperSize(w, h);
    plotPaperMargins(l, b, r, t);
    w /= s, h /= s, l /= s, b /= s, r /= s, t /= s;
    origin = plotOrigin();
    origin = QvGePoint2d(origin.x / s, origin.y / s);
  }
  // Unlike the paper's other values, the image origin is not divided by the scale, only by 25.4
  // when the paper units are 0.
  QvGePoint2d image = paperImageOrigin();
  if (plotPaperUnits() == 0) {
    w /= 25.4, h /= 25.4, l /= 25.4, b /= 25.4, r /= 25.4, t /= 25.4;
    origin = QvGePoint2d(origin.x / 25.4, origin.y / 25.4);
    image = QvGePoint2d(image.x / 25.4, image.y / 25.4);
  }
  // The sheet as the rotation lays it: its extent, its margins as seen on it, its origin.
  double W = w, H = h, L = l, B = b, R = r, T = t, ox = origin.x, oy = origin.y;
  // Each quarter turn moves the margins round one side; cases 1 and 3 also swap width with height
  // and the origin's coordinates. Paper 297 by 210 with margins left 5, bottom 10, right 15, top
  // 20 becomes, in case 1, 210 by 297 with left 20, bottom 5, right 10, top 15.
  switch (plotRotation()) {
    case 1: W = h, H = w, L = t, B = l, R = b, T = r, ox = origin.y, oy = origin.x; break;
    case 2: L = r, B = t, R = l, T = b; break;
    case 3: W = h, H = w, L = b, B = r, R = t, T = l, ox = origin.y, oy = origin.x; break;
    default: break;
  }
  // The margins are taken off so that the printable area's lower left corner, not the sheet's,
  // lands on minus the origin. With both origins 0, the turned sheet above runs from (-20, -5) to
  // (190, 292) and its printable area from (0, 0) to (180, 277).
  const double x0 = -(ox + image.x) - L, y0 = -(oy + image.y) - B, x1 = x0 + W, y1 = y0 + H;
  sheet[0] = {x0, y0, 0}, sheet[1] = {x0, y1, 0}, sheet[2] = {x1, y1, 0}, sheet[3] = {x1, y0, 0};
  printable[0] = {x0 + L, y0 + B, 0}, printable[1] = {x0 + L, y1 - T, 0};
  printable[2] = {x1 - R, y1 - T, 0}, printable[3] = {x1 - R, y0 + B, 0};
}

double QvDbLayout::paperToLimitsScale() const {
  double w = 0, h = 0;
  plotPaperSize(w, h);
  const double limits = limitsMax().y - limitsMin().y;
  if (std::fabs(limits) <= kZero) return 0.0;
  const std::int16_t rotation = plotRotation();
  // On a sheet turned by a quarter the paper's width stands upright, so it is the side compared
  // with the limits' height: width 297 over a height of 594 gives 0.5.
  return (rotation == 1 || rotation == 3 ? w : h) / limits;
}

std::uint32_t QvDbLayout::setDrawTraits(QvGiDrawableTraits* traits) const {
  return QvDbPlotSettings::setDrawTraits(traits) | 1;
}

bool QvDbLayout::drawWorld(QvGiWorldDraw* draw) const {
  // The sheet is left out of a drawing for extents, so it cannot enlarge them.
  if (draw->regenerationKind() == kExtentsRegeneration) return true;
  const auto* context = dynamic_cast<const QvGiContextForDbDatabase*>(draw->context());
  const std::int16_t type = plotType();
  // Not drawn while plotting (the context's plotting flag), nor for a plot type outside 0 to 5.
  if (context == nullptr || context->databaseFlag24() || type < 0 || type > 5) return true;
  QvGePoint3d sheet[4], printable[4];
  paperRectangles(sheet, printable);
  QvGiSubEntityTraits& traits = draw->subEntityTraits();
  const std::uint32_t paper = context->paperColor();
  traits.setLineweight(0);
  traits.setFillType(kQvGiFillAlways);
  traits.setTrueColor(std::uint32_t(kQvColorByColor) << 24 | qvColorWordRgb(qvRgbOfDeviceColor(paper)));
  traits.setLinetype(nullptr);
  // A host's extension may draw each part itself.
  const QvSmartPtr<QvDbLayoutPaperPE> host = qvLayoutPaperPE(this);
  if (host.isNull() || !host->drawPaper(this, draw, sheet)) draw->geometry().drawPolygon(4, sheet);
  // The fill goes off only after the sheet is painted; both outlines come later, so the filled
  // sheet does not cover them.
  traits.setFillType(kQvGiFillNever);
  traits.setColorIndex(kQvIndexForeground);
  if (host.isNull() || !host->drawBorder(this, draw, sheet)) draw->geometry().drawPolygon(4, sheet);
  if (host.isNull() || !host->drawMargins(this, draw, printable)) draw->geometry().drawPolygon(4, printable);
  return true;
}
