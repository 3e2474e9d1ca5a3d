// How a feature control frame draws: its text read as rows (line feeds or "\P") of boxes ("%%v"
// ends a box), each box's text measured and placed half a text height's gap inside its box and
// centred on the row's line, then the boxes' lines: a vertical line at each box edge and the
// row's top and bottom lines. Everything is laid out around the location in the world's x and y
// and turned onto the frame's direction and normal.
//
// The toolkit's hctdraw draws frames otherwise, and this drawing keeps to its own way: hctdraw
// makes a box as wide as its text's advance plus a text height (here: the ink plus half a
// height each side), draws each row's left line, then each box's text followed by its right
// line, then one top line as long as the longer of that row and the one above, and the last
// row's bottom line; here all texts come first, then per row its vertical lines, its top and
// its bottom line (an edge two rows share is drawn twice). hctdraw also draws nothing for a
// text of separators only, where this draws a line one text height long.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "kit/db/blocks/drawing_context.h"
#include "kit/db/core/database/database.h"
#include "kit/db/dims/dim_style_vars.h"
#include "kit/db/dims/fcf.h"
#include "kit/db/dims/leader_frame_scale_data.h"
#include "kit/db/symtab/dim_style_table_record.h"
#include "kit/db/symtab/text_style_table_record.h"
#include "kit/db/text/mtext_iterator.h"
#include "kit/db/text/text.h"
#include "kit/db/text/text_entity_support.h"
#include "kit/ge/extents3d.h"
#include "kit/ge/transform3d.h"
#include "kit/gi/context.h"
#include "kit/gi/font.h"
#include "kit/gi/geometry.h"
#include "kit/gi/sub_entity_traits.h"
#include "kit/gi/world_draw.h"
#include "kit/rx/raise.h"

namespace {

constexpr double kZero = 1e-10;

// The text read as rows of boxes: a box is the text between two separators of one row.
using Row = std::vector<QvString>;

std::vector<Row> rowsOf(const QvString& text) {
  std::vector<std::vector<std::u16string>> read(1, std::vector<std::u16string>(1));
  const char16_t* c = text.c_str();
  const int length = text.length();
  for (int i = 0; i < length; ++i) {
    const bool paragraph = c[i] == u'\\' && i + 1 < length && c[i + 1] == u'P';
    if (c[i] == u'\n' || paragraph) {
      read.emplace_back(1);
      i += paragraph ? 1 : 0;
    } else if (c[i] == u'%' && i + 2 < length && c[i + 1] == u'%' && (c[i + 2] == u'v' || c[i + 2] == u'V')) {
      read.back().emplace_back();
      i += 2;
    } else {
      read.back().back().push_back(c[i]);
    }
  }
  std::vector<Row> rows;
  for (const auto& boxes : read) {
    Row& row = rows.emplace_back();
    for (const std::u16string& box : boxes) row.emplace_back(box.c_str());
  }
  return rows;
}

// Where a frame is drawn and at which size: its own location and direction, or those of its
// data at the annotation scale it is drawn at, whose factor divides its sizes.
struct Placement {
  QvGePoint3d location;
  QvGeVector3d direction;
  QvGeVector3d normal;
  double factor = 1.0;
};

QvGiTextStyle baseStyleOf(const QvDbFcf& frame, double textSize, double scale) {
  const QvDbObjectId dimStyle = frame.fcfImpl()->dimStyleId;
  QvDbObjectId textStyle = qvEffectiveDIMTXSTY(dimStyle, frame);
  QvDbDatabase* database = frame.database();
  if (textStyle.isNull() && database != nullptr) textStyle = qvFirstTextStyleId(database);
  const QvSmartPtr<QvDbTextStyleTableRecord> record = qvOpenTextStyle(textStyle);
  QvGiTextStyle style = record ? record->drawingStyle() : QvGiTextStyle();
  if (std::fabs(style.textSize()) <= kZero) style.setTextSize((textSize == 0.0 ? 1.0 : textSize) * scale);
  style.loadFonts(database);
  return style;
}

// The runs of one box's text in the base style.
std::vector<TextProps> runsOf(const QvString& text, const QvGiTextStyle& base, QvDbDatabase* database) {
  QvMTextIterator reader(text.c_str(), false, QvCodePageId(base.codePage()),
                         base.loadedFont(),
                         base.loadedBigFont());
  reader.setDatabase(database);
  std::vector<TextProps> runs;
  QvMTextStyleStack styles(1);
  styles.back().style = base;
  std::vector<QvMTextParagraphProps> paragraphs;
  reader.readRuns(runs, styles, paragraphs, false);
  return runs;
}

// Lays the boxes of one row out from x 0, the row's line at y, with the half gap given; answers
// whether a box had text.
bool layOutRow(const Row& row, const QvGiContext& context, const QvGiTextStyle& base, QvDbDatabase* database,
               double y, double halfGap, QvFcfLayout& layout) {
  std::vector<double> edges;
  double x = 0.0;
  for (const QvString& box : row) {
    bool hasText = false;
    double trailing = 0.0;
    for (TextProps& run : runsOf(box, base, database)) {
      const QvString text = run.text();
      if (text.isEmpty()) continue;
      QvGePoint3d low, high, end;
      context.textExtents(run.style, text.c_str(), text.length(), false, low, high, &end);
      if (!hasText) {
        if (edges.empty()) edges.push_back(x);
        x += halfGap - low.x;
      }
      const QvGePoint3d position(x, y - run.style.textSize() * 0.5, 0.0);
      layout.fragments.push_back({run.style, position, text});
      trailing = std::max(0.0, end.x - high.x);
      x += end.x;
      hasText = true;
    }
    if (!hasText) continue;
    x += halfGap - trailing;
    edges.push_back(x);
  }
  const bool anyText = !edges.empty();
  if (!anyText) edges = {0.0, base.textSize()};
  layout.rows.push_back(edges);
  return anyText;
}

// The frame's own placement at the layout scale 1.
Placement ownPlacement(const QvDbFcfImpl& impl) { return {impl.location, impl.direction, impl.normal}; }

// The placement of values (data of an annotation scale): its location and direction, its factor
// (when it has one that divides) as the layout scale.
Placement placementOfData(const QvDbFcfImpl& impl, const QvLeaderFrameScaleValues& values) {
  const bool divides = values.hasScaleFactor && std::fabs(values.scaleFactor) > kZero;
  return {values.location, values.direction, impl.normal, divides ? values.scaleFactor : 1.0};
}

// Where the frame is drawn in draw; false when it is not drawn at the draw's scale.
bool placementOf(const QvDbFcf& frame, const QvGiCommonDraw& draw, Placement& placement) {
  const QvDbFcfImpl& impl = *frame.fcfImpl();
  QvLeaderFrameScaleValues values;
  bool chosen = false;
  double ratio = 1.0;
  if (!qvLeaderFrameScaleValues(draw, frame, values, chosen, ratio)) return false;
  placement = chosen ? placementOfData(impl, values) : ownPlacement(impl);
  return true;
}

// Lays the frame out at scale into layout: its rows from the line y 0 down, 2 h apart.
void layOut(const QvDbFcf& frame, const QvGiContext& context, double factor, QvFcfLayout& layout) {
  const QvDbFcfImpl& impl = *frame.fcfImpl();
  if (impl.text.isEmpty()) return;  // no row: nothing is drawn
  double scale = qvEffectiveDIMSCALE(impl.dimStyleId, frame);
  if (std::fabs(scale) <= kZero) scale = 1.0;
  scale /= factor;
  const double textSize = qvEffectiveDIMTXT(impl.dimStyleId, frame);
  const double halfGap = 0.5 * textSize * scale;
  const double halfHeight = textSize * scale;
  const QvGiTextStyle base = baseStyleOf(frame, textSize, scale);
  const std::vector<Row> rows = rowsOf(impl.text);
  layout.rowHalfHeights.assign(rows.size(), halfHeight);
  double y = 0.0;
  bool lastHadText = true;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    lastHadText = layOutRow(rows[i], context, base, frame.database(), y, halfGap, layout);
    if (i + 1 < rows.size()) y -= layout.rowHalfHeights[i] + layout.rowHalfHeights[i + 1];
  }
  // A trailing empty row is dropped (its half height stays).
  if (!lastHadText && layout.rows.size() > 1) layout.rows.pop_back();
}

// The frame's layout at the placement's scale: the cached one, laid out first when it is empty.
const QvFcfLayout& layoutAt(const QvDbFcf& frame, const QvGiContext& context, const Placement& placement) {
  QvFcfLayout& layout = frame.fcfImpl()->layoutForScale(placement.factor);
  if (layout.rows.empty()) layOut(frame, context, placement.factor, layout);
  return layout;
}

// Places the frame's own x and y (around the origin) at the location, turned onto its
// direction and normal.
QvGeTransform3d frameTransform(const Placement& placement) {
  const QvGeVector3d y = placement.normal.cross(placement.direction).unitCopy();
  QvGeTransform3d frame;
  frame.setFromFrame(QvGePoint3d(), placement.direction, y, placement.normal);
  return QvGeTransform3d::translation(placement.location.asVector()) * frame;
}

// The frame's outline from its top left corner round its right side to its bottom left corner
// (the left side closes it), placed.
std::vector<QvGePoint3d> outlineOf(const QvFcfLayout& layout, const Placement& placement) {
  if (layout.rows.empty()) qvRaiseInvalidIndex();
  double y = layout.rowHalfHeights[0];
  std::vector<QvGePoint3d> points{{layout.rows[0][0], y, 0.0}};
  for (std::size_t r = 0; r < layout.rows.size(); ++r) {
    const std::vector<double>& row = layout.rows[r];
    const double bottom = y - 2.0 * layout.rowHalfHeights[r];
    const QvGePoint3d topRight(row.back(), y, 0.0), bottomRight(row.back(), bottom, 0.0);
    if (topRight == points.back()) {
      points.back() = bottomRight;
    } else {
      points.push_back(topRight);
      points.push_back(bottomRight);
    }
    y = bottom;
  }
  points.emplace_back(layout.rows.back().front(), y, 0.0);
  const QvGeTransform3d place = frameTransform(placement);
  for (QvGePoint3d& point : points) point.applyTransform(place);
  return points;
}

// The frame's four corners: its left edge, its rightmost right edge, the top and the bottom of
// the rows that have boxes, placed.
std::vector<QvGePoint3d> cornersOf(const QvFcfLayout& layout, const Placement& placement) {
  if (layout.rows.empty()) qvRaiseInvalidIndex();
  const double top = layout.rowHalfHeights[0];
  const double left = layout.rows[0][0];
  double right = left, bottom = top;
  for (std::size_t r = 0; r < layout.rows.size(); ++r) {
    if (layout.rows[r].size() < 2) continue;
    right = std::max(right, layout.rows[r].back());
    bottom -= 2.0 * layout.rowHalfHeights[r];
  }
  std::vector<QvGePoint3d> points{{left, top, 0.0}, {right, top, 0.0}, {right, bottom, 0.0}, {left, bottom, 0.0}};
  const QvGeTransform3d place = frameTransform(placement);
  for (QvGePoint3d& point : points) point.applyTransform(place);
  return points;
}

// The frame as its corner and outline queries see it: an annotative frame at its data of the
// drawing's current annotation scale (laid out at that scale), else its own; laid out through a
// context of its own database when its layout is empty.
std::vector<QvGePoint3d> queried(const QvDbFcf& frame, bool corners) {
  const QvDbFcfImpl& impl = *frame.fcfImpl();
  QvLeaderFrameScaleValues values;
  const Placement placement =
      qvCurrentScaleData(frame, values) ? placementOfData(impl, values) : ownPlacement(impl);
  QvStaticRxObject<QvGiContextForDbDatabase> context(frame.database());
  const QvFcfLayout& layout = layoutAt(frame, context, placement);
  return corners ? cornersOf(layout, placement) : outlineOf(layout, placement);
}

void drawLine(QvGiGeometry& geometry, const QvGeTransform3d& place, QvGePoint3d from, QvGePoint3d to) {
  const QvGePoint3d line[] = {from.applyTransform(place), to.applyTransform(place)};
  geometry.drawPolyline(2, line);
}

// A colour of the style, the frame's own where the style's is by block.
std::uint32_t colorValue(const QvCmColor& styleColor, const QvDbFcf& frame) {
  return (styleColor.isByBlock() ? frame.color() : styleColor).trueColorValue();
}

void drawLayout(const QvDbFcf& frame, const QvFcfLayout& layout, const Placement& placement, QvGiCommonDraw& draw,
                QvGiGeometry& geometry) {
  const QvDbFcfImpl& impl = *frame.fcfImpl();
  const QvGeTransform3d place = frameTransform(placement);
  QvGiSubEntityTraits& traits = draw.subEntityTraits();
  traits.setTrueColor(colorValue(qvEffectiveDIMCLRT(impl.dimStyleId, frame), frame));
  for (const QvTextFragmentData& fragment : layout.fragments) {
    QvGePoint3d position = fragment.position;
    geometry.drawTextStyled(position.applyTransform(place), placement.normal, placement.direction,
                            fragment.text.c_str(), fragment.text.length(), false, fragment.style);
  }
  traits.setTrueColor(colorValue(qvEffectiveDIMCLRD(impl.dimStyleId, frame), frame));
  traits.setLinetype(frame.linetypeId().stub());
  double y = layout.rowHalfHeights[0];
  if (layout.fragments.empty()) {
    drawLine(geometry, place, {layout.rows[0][0], y, 0.0}, {layout.rows[0][1], y, 0.0});
    return;
  }
  for (std::size_t r = 0; r < layout.rows.size(); ++r) {
    const std::vector<double>& row = layout.rows[r];
    const double bottom = y - 2.0 * layout.rowHalfHeights[r];
    for (const double x : row) drawLine(geometry, place, {x, y, 0.0}, {x, bottom, 0.0});
    if (row.size() < 2) continue;
    drawLine(geometry, place, {row.front(), y, 0.0}, {row.back(), y, 0.0});
    drawLine(geometry, place, {row.front(), bottom, 0.0}, {row.back(), bottom, 0.0});
    y = bottom;
  }
}

}  // namespace

bool QvDbFcf::drawWorld(QvGiWorldDraw* draw) const {
  requireReadAccess();
  Placement placement;
  if (!placementOf(*this, *draw, placement)) return true;
  const QvFcfLayout& layout = layoutAt(*this, *draw->context(), placement);
  if (layout.rows.empty()) return true;
  if (draw->regenerationKind() != kQvGiRegenExtents) {
    drawLayout(*this, layout, placement, *draw, draw->geometry());
    return true;
  }
  QvGeExtents3d box;
  for (const QvGePoint3d& point : outlineOf(layout, placement)) box.addPoint(point);
  draw->geometry().setExtents(box.minPoint(), box.maxPoint());
  return true;
}

void QvDbFcf::boundingPoints(QvArray<QvGePoint3d>& points) const {
  requireReadAccess();
  const std::vector<QvGePoint3d> corners = queried(*this, true);
  points.resize(0);
  for (const QvGePoint3d& corner : corners) points.append(corner);
}

void QvDbFcf::outlinePoints(QvArray<QvGePoint3d>& points) const {
  requireReadAccess();
  for (const QvGePoint3d& point : queried(*this, false)) points.append(point);
}

QvFcfLayout& QvDbFcfImpl::layoutForScale(double scale) const {
  for (QvFcfLayout& layout : layoutCache)
    if (std::fabs(layout.scale - scale) <= kZero) return layout;
  QvFcfLayout& added = layoutCache.emplace_back();
  added.scale = scale;
  return added;
}

void QvDbFcfImpl::invalidateLayout(bool all, double scale) const {
  if (all) {
    layoutCache.clear();
    return;
  }
  for (QvFcfLayout& layout : layoutCache) {
    if (std::fabs(layout.scale - scale) > kZero) continue;
    layout.rowHalfHeights.clear();
    layout.rows.clear();
    layout.fragments.clear();
  }
}
