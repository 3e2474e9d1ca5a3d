// The drawing of the text entities: a single-line text as one styled text, a multi-line text
// laid out into fragments and each fragment drawn with its decorations.
#include <cmath>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/database/database.h"
#include "kit/db/fields/field.h"
#include "kit/db/text/attribute.h"
#include "kit/db/text/mtext.h"
#include "kit/db/text/mtext_layout.h"
#include "kit/db/text/text.h"
#include "kit/db/text/text_entity_support.h"
#include "kit/db/text/text_scale_data.h"
#include "kit/db/core/object/annotative_protocol.h"
#include "kit/rx/error.h"
#include "kit/gi/context.h"
#include "kit/gi/geometry.h"
#include "kit/gi/sub_entity_traits.h"
#include "kit/gi/world_draw.h"
#include "kit/rx/raise.h"
#include "kit/rx/result_codes.h"

namespace {

constexpr QvGeVector3d kUnitX{1.0, 0.0, 0.0};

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
void drawTextBackground(QvGiGeometry& geometry, const QvDbMTextImpl& impl, const QvMTextRendererData& data) {
  double scale = impl.backgroundScaleFactor;
  bool widened = false, raised = false;
  if (scale < 0.0) {
    widened = near(scale, -1.1) || near(scale, -1.25);
    raised = near(scale, -2.2) || near(scale, -2.5);
    scale = near(scale, -1.1) || near(scale, -2.2) ? 1.1 : 1.25;
  }
  const double m = (scale - 1.0) * data.textHeight;
  const QvMTextBox box = qvMTextBox(data);
  QvGePoint3d corners[4] = {{box.left - m, box.top + m, box.z}, {box.left + box.width + m, box.top + m, box.z},
                            {box.left + box.width + m, box.top - box.height - m, box.z},
                            {box.left - m, box.top - box.height - m, box.z}};
  if (widened) corners[0].x -= 1.8 * data.textHeight, corners[3].x -= 1.8 * data.textHeight;
  if (raised) corners[0].y += 0.8 * data.textHeight, corners[1].y += 0.8 * data.textHeight;
  drawBox(geometry, corners, textBoxFrame(data));
}

// One rectangle per column.
void drawColumnBackgrounds(QvGiGeometry& geometry, const QvDbMTextImpl& impl, const QvMTextRendererData& data,
                           const QvMTextColumnSettings& columns) {
  const QvGePoint3d p = data.insertionPoint;
  const double total = (columns.columnCount - 1) * columns.columnGutter + columns.columnCount * columns.columnWidth;
  const int horizontal = data.horizontalMode(), vertical = data.verticalMode();
  double x = horizontal == 1 ? p.x - total / 2.0 : horizontal == 2 ? p.x - total : p.x;
  const double m = (impl.backgroundScaleFactor - 1.0) * data.textHeight;
  const QvGeTransform3d frame = textBoxFrame(data);
  for (int column = 0; column <= data.columnBreakCount; ++column) {
    double h = data.definedHeight;
    if (columns.columnType == 2 && !columns.columnAutoHeight) {
      if (column >= int(columns.columnHeights.size())) return;  // no height: nothing to fill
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

QvGiTextStyle qvDrawingStyleOfTextStyle(QvDbObjectId id, QvDbDatabase* database) {
  if (id.isNull() && database != nullptr) id = qvFirstTextStyleId(database);
  const QvSmartPtr<QvDbTextStyleTableRecord> record = qvOpenTextStyle(id);
  return record ? record->drawingStyle() : QvGiTextStyle();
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

// ---- the single-line text

QvGiTextStyle QvDbText::drawingStyle() const {
  const QvDbTextImpl& impl = *textImpl();
  QvGiTextStyle style = qvDrawingStyleOfTextStyle(impl.textStyleId, impl.database());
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

void QvDbText::drawString(QvGiCommonDraw& draw, QvGiGeometry& geometry, const QvString& string) const {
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
  geometry.drawTextStyled(at, impl.normal, along, string.c_str(), string.length(), false, style);
}

bool QvDbText::drawWorld(QvGiWorldDraw* draw) const {
  drawString(*draw, draw->geometry(), textImpl()->text);
  return true;
}

void QvDbText::drawViewport(QvGiViewportDraw* draw) const {
  drawString(*draw, draw->viewportGeometry(), textImpl()->text);
}

// ---- the multi-line text

namespace {

const char16_t kTextFieldName[] = u"TEXT";
constexpr std::int32_t kEvaluatedTextInMarkers = kQvFieldCodeEvaluatedText | kQvFieldCodeWrapped;
constexpr std::int32_t kEvaluatedText = kQvFieldCodeEvaluatedText;

}  // namespace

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
  QvGiTextStyle base = qvDrawingStyleOfTextStyle(textStyle, database);
  const bool vertical = qvIsVerticalText(base.isVertical(), mtextImpl()->drawingDirection);
  base.setTextSize(data.textHeight);
  base.setUpsideDown(false);
  base.setBackward(false);
  base.setVertical(false);  // each character is placed by the layout
  base.loadFonts(database);
  substituteTextField(data);
  data.laidOutVertically = vertical;
  if (vertical) return qvLayOutMTextVertical(context, data, base, fragments);
  if (columns.columnType != 0) return qvLayOutMTextColumns(context, data, columns, base, fragments);
  return qvLayOutMText(context, data, base, fragments);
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

bool QvDbMText::drawWorld(QvGiWorldDraw* draw) const {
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

void QvDbMText::drawInStyle(QvGiCommonDraw& draw, QvGiGeometry& geometry, QvDbObjectId textStyle,
                            QvDbDatabase* database) const {
  const QvDbMTextImpl& impl = *mtextImpl();
  QvMTextFragments fragments;
  if (!qvDrawsPerScale(draw, *this)) {
    if (!laidOut(layOutInStyle(*draw.context(), textStyle, database, fragments))) return;
    drawFragments(draw, geometry, impl, impl.columnSettings(), fragments);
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
  if (impl.backgroundFlags & 1) {
    const std::uint32_t fill = traits.fillType();
    if (draw.regenerationKind() != kQvGiRegenExtents) {
      if ((impl.backgroundFlags & 2) == 0) traits.setTrueColor(impl.backgroundColor.entityColor());
      traits.setFillType(1);
    }
    // Columns are told by their type: two columns leave the same break count as no columns.
    if (columns.columnType == 0) drawTextBackground(geometry, impl, data);
    else drawColumnBackgrounds(geometry, impl, data, columns);
    traits.setFillType(fill);
    traits.setTrueColor(entityColor);
  }
  for (const QvMTextFragmentData& fragment : fragments) {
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

bool QvDbAttribute::drawWorld(QvGiWorldDraw* draw) const {
  if (attributeImpl()->flags & QvDbAttributeImpl::kInvisible) return true;
  return QvDbAttributeBase::drawWorld(draw);
}

// A definition shows its tag where it stands in a layout; inside a block only a constant one
// shows, with its value (the references show the others as their attributes).
bool QvDbAttributeDefinition::drawWorld(QvGiWorldDraw* draw) const {
  const QvDbAttributeImpl& impl = *attributeImpl();
  if (impl.flags & QvDbAttributeImpl::kConstant) return QvDbAttributeBase::drawWorld(draw);
  const QvDbObjectPtr owner = impl.ownerIdOfStub().openObject(kQvDbForRead);
  const auto* block = dynamic_cast<const QvDbBlockTableRecord*>(owner.get());
  if (block == nullptr || !block->isLayout() || impl.tag.isEmpty()) return true;
  drawString(*draw, draw->geometry(), impl.tag);
  return true;
}
