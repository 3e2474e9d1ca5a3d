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
#include <deque>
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

// One box's text: its runs' texts, styles and places.
struct Fragment {
  QvGiTextStyle style;
  QvGePoint3d position;
  QvString text;
};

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

// The laid-out frame: fragments in the frame's own x and y around the location, per row the x
// of its vertical lines, and the rows' half height.
struct Layout {
  // Where the frame stands: its own location and direction, or those of its data at the
  // annotation scale it is drawn at.
  QvGePoint3d location;
  QvGeVector3d direction;
  QvGeVector3d normal;
  std::vector<Fragment> fragments;
  std::vector<std::vector<double>> rows;
  double halfHeight = 0.0;
  double halfGap = 0.0;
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
                         dynamic_cast<const QvFont*>(base.font().get()),
                         dynamic_cast<const QvFont*>(base.bigFont().get()));
  reader.setDatabase(database);
  std::vector<TextProps> runs;
  std::deque<TextProps> styles(1);
  styles.back().style = base;
  std::vector<QvMTextParagraphProps> paragraphs;
  reader.readRuns(runs, styles, paragraphs, false);
  return runs;
}

// Lays the boxes of one row out from x, the row's line at y; answers whether a box had text.
bool layOutRow(const Row& row, const QvGiContext& context, const QvGiTextStyle& base, QvDbDatabase* database,
               const QvGePoint3d& start, Layout& layout) {
  std::vector<double> edges;
  double x = start.x;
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
        x += layout.halfGap - low.x;
      }
      const QvGePoint3d position(x, start.y - run.style.textSize() * 0.5, start.z);
      layout.fragments.push_back({run.style, position, text});
      trailing = std::max(0.0, end.x - high.x);
      x += end.x;
      hasText = true;
    }
    if (!hasText) continue;
    x += layout.halfGap - trailing;
    edges.push_back(x);
  }
  const bool anyText = !edges.empty();
  if (!anyText) edges = {start.x, start.x + base.textSize()};
  layout.rows.push_back(edges);
  return anyText;
}

// The placement and size of an annotative frame drawn at a scale it keeps data for: that data's
// location and direction, its sizes divided by the scale's factor; the frame's own otherwise.
struct Placement {
  QvGePoint3d location;
  QvGeVector3d direction;
  double factor = 1.0;
};

// False when the frame is not drawn at the draw's scale.
bool placementOf(const QvDbFcf& frame, const QvGiCommonDraw* draw, Placement& placement) {
  const QvDbFcfImpl& impl = *frame.fcfImpl();
  placement = {impl.location, impl.direction};
  QvLeaderFrameScaleValues values;
  bool chosen = false;
  double ratio = 1.0;
  if (draw == nullptr) return true;
  if (!qvLeaderFrameScaleValues(*draw, frame, values, chosen, ratio)) return false;
  const bool divides = values.hasScaleFactor && std::fabs(values.scaleFactor) > kZero;
  if (chosen) placement = {values.location, values.direction, divides ? values.scaleFactor : 1.0};
  return true;
}

Layout layOut(const QvDbFcf& frame, const QvGiContext& context, const Placement& placement) {
  // Each drawing lays the frame out again.
  QV_NOT_BUILT_NOOP("the frame's layout kept per annotation scale (layoutForScale, invalidateLayout)");
  const QvDbFcfImpl& impl = *frame.fcfImpl();
  double scale = qvEffectiveDIMSCALE(impl.dimStyleId, frame);
  if (std::fabs(scale) <= kZero) scale = 1.0;
  scale /= placement.factor;
  const double textSize = qvEffectiveDIMTXT(impl.dimStyleId, frame);
  Layout layout;
  layout.location = placement.location;
  layout.direction = placement.direction;
  layout.normal = impl.normal;
  layout.halfGap = 0.5 * textSize * scale;
  layout.halfHeight = textSize * scale;
  const QvGiTextStyle base = baseStyleOf(frame, textSize, scale);
  QvGePoint3d line = layout.location;
  bool lastHadText = true;
  for (const Row& row : rowsOf(impl.text)) {
    lastHadText = layOutRow(row, context, base, frame.database(), line, layout);
    line.y -= 2.0 * layout.halfHeight;
  }
  // A trailing empty row is dropped.
  if (!lastHadText && layout.rows.size() > 1) layout.rows.pop_back();
  return layout;
}

// Turns the frame's own x and y about the location onto its direction and normal.
QvGeTransform3d frameTransform(const Layout& layout) {
  const QvGeVector3d y = layout.normal.cross(layout.direction).unitCopy();
  const QvGeVector3d origin = layout.location.asVector();
  QvGeTransform3d frame;
  frame.setFromFrame(QvGePoint3d(), layout.direction, y, layout.normal);
  return QvGeTransform3d::translation(origin) * frame * QvGeTransform3d::translation(-origin);
}

// The frame's outline from its top left corner round its right side to its bottom left corner
// (the left side closes it), turned onto the frame.
std::vector<QvGePoint3d> outlineOf(const Layout& layout) {
  if (layout.rows.empty()) qvRaiseInvalidIndex();
  const double z = layout.location.z;
  double y = layout.location.y + layout.halfHeight;
  std::vector<QvGePoint3d> points{{layout.rows[0][0], y, z}};
  for (const std::vector<double>& row : layout.rows) {
    const double bottom = y - 2.0 * layout.halfHeight;
    const QvGePoint3d topRight(row.back(), y, z), bottomRight(row.back(), bottom, z);
    if (topRight == points.back()) {
      points.back() = bottomRight;
    } else {
      points.push_back(topRight);
      points.push_back(bottomRight);
    }
    y = bottom;
  }
  points.emplace_back(layout.rows.back().front(), y, z);
  const QvGeTransform3d place = frameTransform(layout);
  for (QvGePoint3d& point : points) point.applyTransform(place);
  return points;
}

// The frame's four corners: its left edge, its rightmost right edge, the top and the bottom of
// the rows that have boxes, turned onto the frame.
std::vector<QvGePoint3d> cornersOf(const Layout& layout) {
  if (layout.rows.empty()) qvRaiseInvalidIndex();
  const double z = layout.location.z;
  const double top = layout.location.y + layout.halfHeight;
  const double left = layout.rows[0][0];
  double right = left, bottom = top;
  for (const std::vector<double>& row : layout.rows) {
    if (row.size() < 2) continue;
    right = std::max(right, row.back());
    bottom -= 2.0 * layout.halfHeight;
  }
  std::vector<QvGePoint3d> points{{left, top, z}, {right, top, z}, {right, bottom, z}, {left, bottom, z}};
  const QvGeTransform3d place = frameTransform(layout);
  for (QvGePoint3d& point : points) point.applyTransform(place);
  return points;
}

// The frame laid out at its own place through a context of its own database.
Layout layOutAlone(const QvDbFcf& frame) {
  QV_NOT_BUILT_NOOP("the corners and outline of an annotative frame at its current annotation scale's data");
  QvStaticRxObject<QvGiContextForDbDatabase> context(frame.database());
  Placement placement;
  placementOf(frame, nullptr, placement);
  return layOut(frame, context, placement);
}

void drawLine(QvGiGeometry& geometry, const QvGeTransform3d& place, QvGePoint3d from, QvGePoint3d to) {
  const QvGePoint3d line[] = {from.applyTransform(place), to.applyTransform(place)};
  geometry.drawPolyline(2, line);
}

// A colour of the style, the frame's own where the style's is by block.
std::uint32_t colorValue(const QvCmColor& styleColor, const QvDbFcf& frame) {
  return (styleColor.isByBlock() ? frame.color() : styleColor).trueColorValue();
}

void drawLayout(const QvDbFcf& frame, const Layout& layout, QvGiCommonDraw& draw, QvGiGeometry& geometry) {
  const QvDbFcfImpl& impl = *frame.fcfImpl();
  const QvGeTransform3d place = frameTransform(layout);
  QvGiSubEntityTraits& traits = draw.subEntityTraits();
  traits.setTrueColor(colorValue(qvEffectiveDIMCLRT(impl.dimStyleId, frame), frame));
  for (const Fragment& fragment : layout.fragments) {
    QvGePoint3d position = fragment.position;
    geometry.drawTextStyled(position.applyTransform(place), layout.normal, layout.direction, fragment.text.c_str(),
                            fragment.text.length(), false, fragment.style);
  }
  traits.setTrueColor(colorValue(qvEffectiveDIMCLRD(impl.dimStyleId, frame), frame));
  traits.setLinetype(frame.linetypeId().stub());
  const double z = layout.location.z;
  double y = layout.location.y + layout.halfHeight;
  if (layout.fragments.empty()) {
    drawLine(geometry, place, {layout.rows[0][0], y, z}, {layout.rows[0][1], y, z});
    return;
  }
  for (const std::vector<double>& row : layout.rows) {
    const double bottom = y - 2.0 * layout.halfHeight;
    for (const double x : row) drawLine(geometry, place, {x, y, z}, {x, bottom, z});
    if (row.size() < 2) continue;
    drawLine(geometry, place, {row.front(), y, z}, {row.back(), y, z});
    drawLine(geometry, place, {row.front(), bottom, z}, {row.back(), bottom, z});
    y = bottom;
  }
}

}  // namespace

bool QvDbFcf::drawWorld(QvGiWorldDraw* draw) const {
  requireReadAccess();
  Placement placement;
  if (!placementOf(*this, draw, placement)) return true;
  const Layout layout = layOut(*this, *draw->context(), placement);
  if (layout.rows.empty()) return true;
  if (draw->regenerationKind() != kQvGiRegenExtents) {
    drawLayout(*this, layout, *draw, draw->geometry());
    return true;
  }
  QvGeExtents3d box;
  for (const QvGePoint3d& point : outlineOf(layout)) box.addPoint(point);
  draw->geometry().setExtents(box.minPoint(), box.maxPoint());
  return true;
}

void QvDbFcf::boundingPoints(QvArray<QvGePoint3d>& points) const {
  requireReadAccess();
  const std::vector<QvGePoint3d> corners = cornersOf(layOutAlone(*this));
  points.resize(0);
  for (const QvGePoint3d& corner : corners) points.append(corner);
}

void QvDbFcf::outlinePoints(QvArray<QvGePoint3d>& points) const {
  requireReadAccess();
  for (const QvGePoint3d& point : outlineOf(layOutAlone(*this))) points.append(point);
}
