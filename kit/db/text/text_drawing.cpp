// The drawing of the text entities: a single-line text as one styled text, a multi-line text
// laid out into fragments and each fragment drawn with its decorations.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/blocks/drawing_context.h"
#include "kit/db/core/database/database.h"
#include "kit/db/fields/field.h"
#include "kit/db/text/attribute.h"
#include "kit/db/text/mtext.h"
#include "kit/db/text/mtext_layout.h"
#include "kit/db/text/text.h"
#include "kit/db/text/text_entity_support.h"
#include "kit/db/text/text_scale_data.h"
#include "kit/db/core/object/annotative_protocol.h"
#include "kit/db/core/object/object_impl.h"
#include "kit/db/symtab/standard_record_ids.h"
#include "kit/db/symtab/text_style_table_record.h"
#include "kit/gi/font.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/error.h"
#include "kit/gi/context.h"
#include "kit/gi/geometry.h"
#include "kit/gi/sub_entity_traits.h"
#include "kit/gi/world_draw.h"
#include "kit/rx/raise.h"

namespace {

constexpr QvGeVector3d kUnitX{1.0, 0.0, 0.0};

const char16_t kTextFieldName[] = u"TEXT";
constexpr std::int32_t kEvaluatedTextInMarkers = kQvFieldCodeEvaluatedText | kQvFieldCodeWrapped;
constexpr std::int32_t kEvaluatedText = kQvFieldCodeEvaluatedText;

void drawSegment(QvGiGeometry& geometry, const QvGePoint3d (&points)[2]) {
  geometry.drawPolyline(2, points);
}

// The text box frame: the text laid out along world x through p, turned into its plane.
QvGeTransform3d textBoxFrame(const QvMTextRendererData& data) {
  QvGeVector3d y = data.planeNormal.cross(data.xDirection);
  y.normalizeReturningLength();
  QvGeTransform3d frame;
  frame.setFromFrame(QvGePoint3d(), data.xDirection, y, data.planeNormal);
  const QvGeVector3d p = data.insertionPoint - QvGePoint3d();
  return QvGeTransform3d::translation(p) * frame * QvGeTransform3d::translation(-p);
}

bool near(double value, double target) { return std::abs(value - target) <= 1e-10; }

void drawBox(QvGiGeometry& geometry, QvGePoint3d (&corners)[4], const QvGeTransform3d& frame) {
  for (QvGePoint3d& corner : corners) corner.applyTransform(frame);
  geometry.drawPolygon(4, corners);
}

// The fill behind the whole text: its box grown by (factor - 1) times the height on every side;
// the negative factors widen it to the left or raise its top.
void drawTextBackground(QvGiGeometry& geometry, double factor, const QvMTextRendererData& data) {
  double scale = factor;
  bool widened = false, raised = false;
  if (scale < 0.0) {
    widened = near(scale, -1.1) || near(scale, -1.25);
    raised = near(scale, -2.2) || near(scale, -2.5);
    scale = near(scale, -1.1) || near(scale, -2.2) ? 1.1 : 1.25;
  }
  const double m = (scale - 1.0) * data.textHeight;
  QvArray<QvGePoint3d> box;
  QvDbMTextImpl::textBoxCorners(box, data);
  // Drawn top left, top right, bottom right, bottom left.
  QvGePoint3d corners[4] = {box[0] + QvGeVector3d(-m, m, 0.0), box[1] + QvGeVector3d(m, m, 0.0),
                            box[3] + QvGeVector3d(m, -m, 0.0), box[2] + QvGeVector3d(-m, -m, 0.0)};
  if (widened) corners[0].x -= 1.8 * data.textHeight, corners[3].x -= 1.8 * data.textHeight;
  if (raised) corners[0].y += 0.8 * data.textHeight, corners[1].y += 0.8 * data.textHeight;
  drawBox(geometry, corners, textBoxFrame(data));
}

// One rectangle per column.
void drawColumnBackgrounds(QvGiGeometry& geometry, double factor, const QvMTextRendererData& data,
                           const QvMTextColumnSettings& columns) {
  const QvGePoint3d p = data.insertionPoint;
  const double total = (columns.columnCount - 1) * columns.columnGutter + columns.columnCount * columns.columnWidth;
  const int horizontal = data.horizontalMode(), vertical = data.verticalMode();
  double x = horizontal == 1 ? p.x - total / 2.0 : horizontal == 2 ? p.x - total : p.x;
  const double m = (factor - 1.0) * data.textHeight;
  const QvGeTransform3d frame = textBoxFrame(data);
  for (int column = 0; column <= data.columnBreakCount; ++column) {
    double h = data.definedHeight;
    if (columns.columnType == 2 && !columns.columnAutoHeight) {
      // A damaged record gives fewer heights than columns: the fill ends where they end, and
      // the rest of the drawing goes on.
      if (column >= int(columns.columnHeights.size())) return;
      if (!near(columns.columnHeights[column], 0.0)) h = columns.columnHeights[column];
    }
    const double t = vertical == 2 ? p.y + h / 2.0 : vertical == 1 ? p.y + h : p.y;
    QvGePoint3d corners[4] = {{x - m, t + m, p.z}, {x - m, t - h - m, p.z},
                              {x + columns.columnWidth + m, t - h - m, p.z}, {x + columns.columnWidth + m, t + m, p.z}};
    drawBox(geometry, corners, frame);
    x += columns.columnWidth + columns.columnGutter;
  }
}

}  // namespace

QvGiTextStyle qvDrawingStyleFromTextStyleId(QvDbObjectId id, QvDbDatabase* database) {
  if (id.isNull() && database != nullptr) id = qvFirstTextStyleId(database);
  const QvSmartPtr<QvDbTextStyleTableRecord> record = qvOpenTextStyle(id);
  return record ? record->drawingStyle() : QvGiTextStyle();
}

void QvDbMTextImpl::textBoxCorners(QvArray<QvGePoint3d>& corners, const QvMTextRendererData& data) {
  const QvMTextBox box = qvMTextBox(data);
  corners.resize(4);
  corners.setAt(0, {box.left, box.top, box.z});
  corners.setAt(1, {box.left + box.width, box.top, box.z});
  corners.setAt(2, {box.left, box.top - box.height, box.z});
  corners.setAt(3, {box.left + box.width, box.top - box.height, box.z});
}

void QvDbMTextImpl::drawBackground(QvGiGeometry& geometry, QvGiCommonDraw& draw, const QvMTextRendererData& data,
                                   const QvMTextColumnSettings& columns) const {
  if ((backgroundFlags & kBackgroundFill) == 0) return;
  if (draw.regenerationKind() != kQvGiRegenExtents) {
    QvGiSubEntityTraits& traits = draw.subEntityTraits();
    if ((backgroundFlags & kBackgroundColorOfDrawing) == 0) {
      traits.setTrueColor(backgroundColor.entityColor());
    } else if (qvCastToGiContextForDbDatabase(draw.context()) != nullptr) {
      traits.setTrueColor(qvPaperColorWord(*draw.context()));
    }
    traits.setFillType(kQvGiFillAlways);
  }
  // Columns are told by their type: two columns leave the same break count as no columns.
  if (columns.columnType == 0) drawTextBackground(geometry, backgroundScaleFactor, data);
  else drawColumnBackgrounds(geometry, backgroundScaleFactor, data, columns);
}

QvMTextBox qvMTextBox(const QvMTextRendererData& data) {
  QvMTextBox box;
  if (data.laidOutVertically) {
    box.height = std::abs(data.referenceWidth) <= 1e-10 ? data.actualHeight : data.referenceWidth;
    box.width = data.actualWidth;
  } else {
    box.height = std::abs(data.actualHeight) <= 1e-10 ? data.textHeight : data.actualHeight;
    box.width = std::abs(data.referenceWidth) <= 1e-10 || data.columnBreakCount > 1 ? data.actualWidth
                                                                                    : data.referenceWidth;
  }
  const int horizontal = data.horizontalMode(), vertical = data.verticalMode();
  const double h = horizontal == 1 ? 0.5 : horizontal == 2 ? 1.0 : 0.0;
  const double v = vertical == 2 ? 0.5 : vertical == 1 ? 1.0 : 0.0;
  box.left = data.insertionPoint.x - box.width * h;
  box.top = data.insertionPoint.y + box.height * v;
  box.z = data.insertionPoint.z;
  return box;
}

namespace {

constexpr double kUnshearedOblique = 1.4835298641951802;  // 85 degrees and more lean too far to shear a box

// The text style whose change count decides whether kept fragments hold, and that count;
// false when it does not open (nothing is kept then).
bool styleChangeCount(QvDbObjectId& style, QvDbDatabase* database, std::uint32_t& count) {
  if (style.isNull() && database != nullptr) style = qvFirstTextStyleId(database);
  const QvSmartPtr<QvDbTextStyleTableRecord> record = qvOpenTextStyle(style);
  if (!record) return false;
  count = record->styleImpl()->changeCount;
  return true;
}

// The corners of the grey box behind field text of style measured through context, in its text's
// frame from x: from the text's ink's left (no further right than x) to its pen, from the font's
// descent to its ascent (a shape font's: those of "Ay/"). The pen's x after the text.
double fieldBoxCorners(const QvGiContext& context, const QvGiTextStyle& style, const QvString& text, bool raw,
                       double x, QvGePoint3d (&corners)[4]) {
  QvGePoint3d low, high, end;
  context.textExtents(style, text.c_str(), text.length(), raw, low, high, &end);
  const double left = x + std::min(low.x, 0.0), right = x + end.x;
  const auto* font = style.loadedFont();
  double bottom = 0.0, top = 0.0;
  if (font == nullptr || font->isShapeFont() || font->ascent() == 0.0) {
    QvGePoint3d sampleLow, sampleHigh, sampleEnd;
    context.textExtents(style, u"Ay/", 3, true, sampleLow, sampleHigh, &sampleEnd);
    bottom = sampleLow.y, top = sampleHigh.y;
  } else {
    const double size = style.textSize();
    bottom = -std::abs(font->descent() * size / font->ascent());
    top = bottom + font->height() * size / font->ascent();
  }
  corners[0] = QvGePoint3d(left, bottom, 0.0);
  corners[1] = QvGePoint3d(left, top, 0.0);
  corners[2] = QvGePoint3d(right, top, 0.0);
  corners[3] = QvGePoint3d(right, bottom, 0.0);
  return right;
}

// The lean of text of the obliquing angle (up to 85 degrees either way) on a box.
QvGeTransform3d obliqueShear(double angle) {
  QvGeTransform3d shear;
  if (std::abs(angle) > 1e-10 && (angle < kUnshearedOblique || 2.0 * std::numbers::pi - angle < kUnshearedOblique))
    shear(0, 1) = std::tan(angle);
  return shear;
}

// The frame of text at origin along direction in the plane of normal.
QvGeTransform3d textFrame(const QvGePoint3d& origin, QvGeVector3d direction, const QvGeVector3d& normal) {
  direction.normalizeReturningLength();
  QvGeVector3d y = normal.cross(direction);
  y.normalizeReturningLength();
  QvGeTransform3d frame;
  frame.setFromFrame(origin, direction, y, normal);
  return frame;
}

// The boxes behind the field fragments, placed where their text is: leaning with an oblique
// (up to 85 degrees either way), in the text's plane. Nothing without a database to draw for.
void computeFieldBoxes(const QvGiContext& context, QvMTextFragments& fragments, const QvMTextRendererData& data) {
  if (context.database() == nullptr) return;
  for (QvMTextFragmentData& fragment : fragments) {
    if (fragment.isTab || fragment.text.isEmpty() || !fragment.isField) continue;
    QvString drawn = fragment.text;
    drawn.trimRightSpaces();
    QvGePoint3d corners[4];
    fieldBoxCorners(context, fragment.style, drawn, true, 0.0, corners);
    const QvGeTransform3d placement =
        textFrame(fragment.position, data.xDirection, data.planeNormal) * obliqueShear(fragment.style.obliquingAngle());
    fragment.boxPoints.clear();
    for (QvGePoint3d corner : corners) fragment.boxPoints.push_back(corner.applyTransform(placement));
  }
}

// Field boxes show on screens: not in plots, extents, explodes or proxy graphics, nor while the
// host's FIELDDISPLAY is 0.
bool drawsFieldBoxes(const QvGiCommonDraw& draw) {
  const std::uint32_t kind = draw.regenerationKind();
  if (kind == kQvGiRegenExtents || kind == kQvGiRegenExplode || kind == kQvGiRegenProxyGraphics) return false;
  const QvGiContext* context = draw.context();
  if (context == nullptr || context->isPlotting() || context->database() == nullptr) return false;
  const QvDbHostAppServices* host = context->database()->appServices();
  return host != nullptr && host->readFIELDDISPLAY() != 0;
}

// A grey box behind field text, filled; the traits' colour and fill as they were.
void drawFieldBox(QvGiSubEntityTraits& traits, QvGiGeometry& geometry, const QvGePoint3d* corners) {
  const std::uint32_t color = traits.trueColor(), fill = traits.fillType();
  traits.setTrueColor(std::uint32_t(kQvColorByColor) << 24 | qvColorWordRgb({192, 192, 192}));
  traits.setFillType(1);
  geometry.drawPolygon(4, corners);
  traits.setFillType(fill);
  traits.setTrueColor(color);
}

}  // namespace

// ---- the single-line text

QvGiTextStyle QvDbText::drawingStyle() const {
  const QvDbTextImpl& impl = *textImpl();
  QvGiTextStyle style = qvDrawingStyleFromTextStyleId(impl.textStyleId, impl.database());
  style.setTextSize(std::abs(impl.height));
  style.setXScale(std::abs(impl.widthFactor));
  style.setObliquingAngle(impl.oblique);
  bool backward = (impl.generationFlags & QvDbTextImpl::kMirroredInX) != 0 || style.isBackward();
  if (impl.widthFactor < -1e-10) backward = !backward;
  style.setBackward(backward);
  style.setUpsideDown((impl.generationFlags & QvDbTextImpl::kMirroredInY) != 0 || style.isUpsideDown());
  return style;
}

QvGeVector3d QvDbText::direction() const {
  const QvDbTextImpl& impl = *textImpl();
  // A rotation this large is no angle a file means.
  const double rotation = std::abs(impl.rotation) >= 1e10 ? 0.0 : impl.rotation;
  return qvLinearPart(QvGeTransform3d::planeToWorld(impl.normal), qvTurnedAboutZ(kUnitX, rotation));
}

bool qvDrawsPerScale(const QvGiCommonDraw& draw, const QvDbEntity& entity) {
  // An entity that never held context data has built no manager, and needs none built here.
  if (draw.regenerationKind() >= kQvGiRegenExplode || entity.entityImpl()->builtContextDataManager() == nullptr)
    return false;
  try {
    return qvIsAnnotative(&entity);
  } catch (const QvError&) {
    return false;  // a damaged annotative record draws the object's own values
  }
}

void QvDbText::drawString(QvGiCommonDraw& draw, QvGiGeometry& geometry, const QvString& string,
                          const QvString& marked) const {
  const QvDbTextImpl& impl = *textImpl();
  if (string.isEmpty()) return;
  QvGiTextStyle style = drawingStyle();
  QvGePoint2d position = impl.position;
  QvGeVector3d along = direction();
  if (qvDrawsPerScale(draw, *this)) {
    QvTextScaleValues scale;
    bool chosen = false;
    double ratio = 1.0;
    if (!qvSyncAnnotationScales(draw, *this, scale, chosen, ratio)) return;
    style.setTextSize(ratio * std::abs(impl.height));
    if (chosen) {
      position = scale.position;
      along = qvLinearPart(QvGeTransform3d::planeToWorld(impl.normal), qvTurnedAboutZ(kUnitX, scale.rotation));
    }
  }
  const QvGePoint3d at = impl.planeToWorld(impl.planePoint(position));
  if (!marked.isEmpty()) drawFieldBackground(draw, geometry, marked, style, along, at);
  geometry.drawTextStyled(at, impl.normal, along, string.c_str(), string.length(), false, style);
}

void QvDbText::drawText(QvGiCommonDraw& draw, QvGiGeometry& geometry) const {
  const QvString& own = textImpl()->text;
  if (objectId().isNull() || !hasFields() || !drawsFieldBoxes(draw)) {
    drawString(draw, geometry, own);
    return;
  }
  const QvDbFieldPtr field = QvDbFieldPtr::cast(openField(QvString(kTextFieldName), kQvDbForRead).get());
  if (!field) {
    drawString(draw, geometry, own);
    return;
  }
  const QvString shown = field->fieldCode(kEvaluatedText);
  drawString(draw, geometry, shown.isEmpty() ? own : shown, field->fieldCode(kEvaluatedTextInMarkers));
}

// The marked string's runs, each measured as drawn (codes decoded), laid along the baseline;
// those between "%<" and ">%" get their boxes, leaning with the text and mirrored as it is.
void QvDbText::drawFieldBackground(QvGiCommonDraw& draw, QvGiGeometry& geometry, const QvString& marked,
                                   const QvGiTextStyle& style, const QvGeVector3d& direction,
                                   const QvGePoint3d& position) const {
  const QvGiContext* context = draw.context();
  if (context == nullptr) return;
  QvGeTransform3d mirror;
  if (style.isBackward()) mirror(0, 0) = -1.0;
  if (style.isUpsideDown()) mirror(1, 1) = -1.0;
  const QvGeTransform3d placement =
      textFrame(position, direction, textImpl()->normal) * mirror * obliqueShear(style.obliquingAngle());
  QvGiTextStyle upright = style;  // measured along its own baseline
  upright.setBackward(false);
  upright.setUpsideDown(false);
  double x = 0.0;
  const std::u16string text(marked.c_str(), std::size_t(marked.length()));
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t open = text.find(u"%<", at);
    const std::size_t close = open == std::u16string::npos ? open : text.find(u">%", open + 2);
    const bool field = open == at && close != std::u16string::npos;
    const std::size_t from = field ? at + 2 : at;
    const std::size_t to = field ? close : std::min(open == at ? text.find(u"%<", at + 2) : open, text.size());
    const QvString run(text.c_str() + from, int(std::min(to, text.size()) - from));
    QvGePoint3d corners[4];
    const double next = run.isEmpty() ? x : fieldBoxCorners(*context, upright, run, false, x, corners);
    if (field && !run.isEmpty()) {
      for (QvGePoint3d& corner : corners) corner.applyTransform(placement);
      drawFieldBox(draw.subEntityTraits(), geometry, corners);
    }
    x = next;
    at = field ? close + 2 : std::min(to, text.size());
  }
}

// The world draw reads the text, which answers whether it is annotative through its extension
// (63 for a kind without one); an annotative text is drawn by each viewport's draw instead,
// at that viewport's scale, but for explodes, recorded graphics and extents.
bool QvDbText::drawWorld(QvGiWorldDraw* draw) const {
  requireReadAccess();
  qvAnnotativeObjectPE(this);
  if (qvDrawsPerScale(*draw, *this)) return false;
  drawText(*draw, draw->geometry());
  return true;
}

void QvDbText::drawViewport(QvGiViewportDraw* draw) const { drawText(*draw, draw->viewportGeometry()); }

// ---- the multi-line text


// A resident MText with a field under "TEXT" shows the field's text between field markers (63
// when the entry is no field).
void QvDbMText::substituteTextField(QvMTextRendererData& data) const {
  if (objectId().isNull() || !hasFields()) return;
  const QvDbObjectPtr entry = openField(QvString(kTextFieldName), kQvDbForRead);
  if (!entry) return;
  const QvDbFieldPtr field(entry);
  data.contents = field->fieldCode(kEvaluatedTextInMarkers);
  data.hasFieldMarkers = true;
}

QvDbObjectId QvDbMText::setField(const QvString& name, QvDbObject* field) {
  requireWriteAccess();
  const QvDbObjectId id = QvDbEntity::setField(name, field);
  const QvDbFieldPtr attached = QvDbFieldPtr::cast(field);
  if (attached && attached->isTextField()) mtextImpl()->contents = attached->fieldCode(kEvaluatedText);
  return id;
}

QvResultCode QvDbMText::removeField(QvDbObjectId fieldId) {
  requireWriteAccess();
  return QvDbEntity::removeField(fieldId);
}

QvResultCode QvDbMText::layOut(const QvGiContext& context, QvMTextFragments& fragments) const {
  return layOutInStyle(context, mtextImpl()->textStyleId, mtextImpl()->database(), fragments);
}

QvMTextColumnSettings QvDbMTextImpl::columnSettings() const {
  QvMTextColumnSettings columns;
  columns.columnType = columnType;
  columns.columnAutoHeight = columnAutoHeight;
  columns.columnCount = columnCount;
  columns.columnGutter = columnGutter;
  columns.columnWidth = columnWidth;
  columns.columnHeights.assign(columnHeights.begin(), columnHeights.end());
  return columns;
}

QvResultCode QvDbMText::layOutData(const QvGiContext& context, QvDbObjectId textStyle, QvDbDatabase* database,
                                   QvMTextRendererData& data, const QvMTextColumnSettings& columns,
                                   QvMTextFragments& fragments) const {
  QvGiTextStyle base = qvDrawingStyleFromTextStyleId(textStyle, database);
  const bool vertical = qvIsVerticalText(base.isVertical(), mtextImpl()->drawingDirection);
  base.setTextSize(data.textHeight);
  base.setUpsideDown(false);
  base.setBackward(false);
  base.setVertical(vertical);
  base.loadFonts(database);
  substituteTextField(data);
  data.laidOutVertically = vertical;
  const QvResultCode result = vertical                    ? qvLayOutMTextVertical(context, data, base, fragments)
                              : columns.columnType != 0 ? qvLayOutMTextColumns(context, data, columns, base, fragments)
                                                        : qvLayOutMText(context, data, base, fragments);
  if (result == 0 && data.hasFieldMarkers) computeFieldBoxes(context, fragments, data);
  return result;
}

QvResultCode QvDbMText::layOutInStyle(const QvGiContext& context, QvDbObjectId textStyle, QvDbDatabase* database,
                                      QvMTextFragments& fragments) const {
  // The entity's own data is written only by a layout that succeeded.
  QvMTextRendererData data = *mtextImpl();
  QvMTextFragments made;
  const QvResultCode result = layOutData(context, textStyle, database, data, mtextImpl()->columnSettings(), made);
  if (result != 0) return result;
  QvDbMTextImpl& written = *mtextImpl();
  written.actualHeight = data.actualHeight;
  written.actualWidth = data.actualWidth;
  written.columnBreakCount = data.columnBreakCount;
  written.laidOutVertically = data.laidOutVertically;
  fragments.insert(fragments.end(), made.begin(), made.end());
  return 0;
}

// An annotative MText is drawn by each viewport's draw, at that viewport's scale.
bool QvDbMText::drawWorld(QvGiWorldDraw* draw) const {
  if (qvDrawsPerScale(*draw, *this)) return false;
  drawInStyle(*draw, draw->geometry(), mtextImpl()->textStyleId, mtextImpl()->database());
  return true;
}

void QvDbMText::drawViewport(QvGiViewportDraw* draw) const {
  drawInStyle(*draw, draw->viewportGeometry(), mtextImpl()->textStyleId, mtextImpl()->database());
}

void QvDbMText::drawInStyle(QvGiWorldDraw* draw, QvDbObjectId textStyle, QvDbDatabase* database) const {
  drawInStyle(*draw, draw->geometry(), textStyle, database);
}

namespace {

// A text that cannot be laid out draws nothing; memory running out fails the drawing, whose
// caller (a save recording graphics) must not take the empty drawing for the text.
bool laidOut(QvResultCode result) {
  if (result == eQvOutOfMemory) qvRaise(result);
  return result == 0;
}

}  // namespace

void QvDbMTextImpl::dropFragments() {
  fragments.clear();
  fragmentsFilled = false;
  fragmentsStyleId = QvDbObjectId();
  fragmentsDatabase = nullptr;
}

void QvDbMText::onClose() {
  QvDbEntity::onClose();
  if (impl()->hasState(kQvOpenChanged | kQvOpenGraphicsModified)) mtextImpl()->dropFragments();
}

const QvMTextFragments* QvDbMText::laidOutFragments(const QvGiContext& context, QvDbObjectId textStyle,
                                                    QvDbDatabase* database, QvMTextFragments& fresh) const {
  QvDbMTextImpl& impl = *mtextImpl();
  QvDbObjectId style = textStyle;
  std::uint32_t stamp = 0;
  const bool keeps = !isWriteEnabled() && styleChangeCount(style, database, stamp);
  if (keeps && impl.fragmentsFilled && impl.fragmentsStyleId == style && impl.fragmentsDatabase == database &&
      impl.styleChangeStamp == stamp)
    return &impl.fragments;
  if (!laidOut(layOutInStyle(context, textStyle, database, fresh))) return nullptr;
  if (!keeps) return &fresh;
  impl.fragments = std::move(fresh);
  impl.fragmentsFilled = true;
  impl.fragmentsStyleId = style;
  impl.fragmentsDatabase = database;
  impl.styleChangeStamp = stamp;
  return &impl.fragments;
}

bool QvDbMText::ensureLayout() const {
  const QvDbMTextImpl& impl = *mtextImpl();
  if (impl.fragmentsFilled) return true;
  QvStaticRxObject<QvGiContextForDbDatabase> context(impl.database());
  QvMTextFragments fresh;
  return laidOutFragments(context, impl.textStyleId, impl.database(), fresh) != nullptr;
}

void QvDbMText::drawInStyle(QvGiCommonDraw& draw, QvGiGeometry& geometry, QvDbObjectId textStyle,
                            QvDbDatabase* database) const {
  const QvDbMTextImpl& impl = *mtextImpl();
  QvMTextFragments fragments;
  if (!qvDrawsPerScale(draw, *this)) {
    const QvMTextFragments* drawn = laidOutFragments(*draw.context(), textStyle, database, fragments);
    if (drawn != nullptr) drawFragments(draw, geometry, impl, impl.columnSettings(), *drawn);
    return;
  }
  // At an annotation scale the text is laid out afresh and nothing is written back.
  QvTextScaleValues scale;
  bool chosen = false;
  double ratio = 1.0;
  if (!qvSyncAnnotationScales(draw, *this, scale, chosen, ratio)) return;
  QvMTextRendererData data = impl;
  QvMTextColumnSettings columns = impl.columnSettings();
  data.textHeight = ratio * impl.textHeight;
  if (chosen) {
    data.insertionPoint = scale.insertionPoint;
    data.attachment = scale.attachment;
    data.xDirection = scale.xDirection;
    data.referenceWidth = scale.referenceWidth;
    data.definedHeight = scale.definedHeight;
    columns = scale.columns;
    if (columns.columnType != 0) data.referenceWidth = columns.columnWidth;
  }
  if (!laidOut(layOutData(*draw.context(), textStyle, database, data, columns, fragments))) return;
  drawFragments(draw, geometry, data, columns, fragments);
}

void QvDbMText::drawFragments(QvGiCommonDraw& draw, QvGiGeometry& geometry, const QvMTextRendererData& data,
                              const QvMTextColumnSettings& columns, const QvMTextFragments& fragments) const {
  const QvDbMTextImpl& impl = *mtextImpl();
  QvGiSubEntityTraits& traits = draw.subEntityTraits();
  const std::uint32_t entityColor = traits.trueColor();
  // The decorations are drawn whole, whatever the entity's linetype.
  QvDbStub* const entityLinetype = traits.linetype();
  QvDbDatabase* const drawing = draw.context() != nullptr ? draw.context()->database() : nullptr;
  if (drawing != nullptr) traits.setLinetype(qvContinuousLinetypeIdOf(drawing).stub());
  if (impl.backgroundFlags & QvDbMTextImpl::kBackgroundFill) {
    const std::uint32_t fill = traits.fillType();
    impl.drawBackground(geometry, draw, data, columns);
    traits.setFillType(fill);
    traits.setTrueColor(entityColor);
  }
  const bool fieldBoxes = drawsFieldBoxes(draw);
  for (const QvMTextFragmentData& fragment : fragments) {
    if (fieldBoxes && fragment.isField && !fragment.isTab && fragment.boxPoints.size() == 4)
      drawFieldBox(traits, geometry, fragment.boxPoints.data());
    const std::uint8_t method = QvCmColorWord::methodOf(fragment.color.word);
    traits.setTrueColor(method == kQvColorByLayer || method == kQvColorByBlock ? entityColor : fragment.color.word);
    if (!fragment.isTab && !fragment.text.isEmpty()) {
      // The fragment draws its own under- and overline strokes: its style asks for none more.
      QvGiTextStyle style = fragment.style;
      style.setUnderlined(false);
      style.setOverlined(false);
      geometry.drawTextStyled(fragment.position, data.planeNormal, data.xDirection, fragment.text.c_str(),
                              fragment.text.length(), true, style);
    }
    if (fragment.underlined) drawSegment(geometry, fragment.underlinePoints);
    if (fragment.overlined) drawSegment(geometry, fragment.overlinePoints);
  }
  traits.setTrueColor(entityColor);
  traits.setLinetype(entityLinetype);
}

// ---- attributes

bool QvDbAttributeBase::drawWorld(QvGiWorldDraw* draw) const {
  const QvDbAttributeImpl& impl = *attributeImpl();
  if (impl.isMultiline()) {
    impl.embeddedMText->drawInStyle(draw, impl.textStyleId, impl.database());
    return true;
  }
  return QvDbText::drawWorld(draw);
}

void QvDbAttributeBase::drawViewport(QvGiViewportDraw* draw) const {
  const QvDbAttributeImpl& impl = *attributeImpl();
  if (impl.isMultiline()) impl.embeddedMText->drawViewport(draw);
  else QvDbText::drawViewport(draw);
}

namespace {

// Whether a field marks its attribute definition to show the tag ("ACFD_FIELDTEXT_ATTDEF" a
// number other than 0).
bool showsTag(const QvDbField& field) {
  const QvValuePtr marked = field.getData(QvString(u"ACFD_FIELDTEXT_ATTDEF"));
  std::int32_t value = 0;
  return marked && marked->getInt32(value) && value != 0;
}

}  // namespace

bool QvDbAttributeDefinition::drawWorld(QvGiWorldDraw* draw) const {
  requireReadAccess();
  const QvDbAttributeImpl& impl = *attributeImpl();
  QvDbDatabase* drawing = draw->context() != nullptr ? draw->context()->database() : nullptr;
  if (drawing == nullptr) drawing = database();
  if (drawing == nullptr) {
    drawString(*draw, draw->geometry(), impl.tag);
    return true;
  }
  const QvDbObjectPtr owner = impl.ownerIdOfStub().openObject(kQvDbForRead);
  const auto* block = dynamic_cast<const QvDbBlockTableRecord*>(owner.get());
  if (block == nullptr || !block->isLayout()) {
    // In a block definition: a constant definition is the block's own text; the others show
    // as the references' attributes.
    const int mode = drawing->valueATTMODE();
    const bool invisible = (impl.flags & QvDbAttributeImpl::kInvisible) != 0;
    if ((impl.flags & QvDbAttributeImpl::kConstant) != 0 && mode != 0 && (mode != 1 || !invisible))
      return QvDbAttributeBase::drawWorld(draw);
    return true;
  }
  if (impl.isMultiline()) return QvDbAttributeBase::drawWorld(draw);
  if (draw->regenerationKind() != kQvGiRegenExtents && !objectId().isNull() && hasFields()) {
    const QvDbFieldPtr field = QvDbFieldPtr::cast(openField(QvString(kTextFieldName), kQvDbForRead).get());
    if (field && !showsTag(*field)) return QvDbText::drawWorld(draw);
  }
  drawString(*draw, draw->geometry(), impl.tag);
  return true;
}
