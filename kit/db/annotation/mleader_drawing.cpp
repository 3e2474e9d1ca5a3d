// How a multileader draws: per leader its lines, each from its arrowhead (a block, else the
// filled triangle, with the line trimmed under it unless the block is one a line runs through)
// to the dogleg's start, straight or fitted as a spline, then the dogleg; then the content, a
// block reference or a multi-line text with its frame. Values whose override bit is clear come
// from the style; without a style that opens, from the entity itself. Nothing is scaled here:
// the context holds its sizes already.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "kit/db/annotation/mleader.h"
#include "kit/db/blocks/block_reference.h"
#include "kit/db/blocks/block_table_record.h"
#include "kit/db/blocks/drawing_context.h"
#include "kit/db/core/database/database.h"
#include "kit/db/dims/arrowhead_blocks.h"
#include "kit/db/entities/entity_messages.h"
#include "kit/db/entities/explode_sink_variants.h"
#include "kit/db/entities/line.h"
#include "kit/db/entities/polyline.h"
#include "kit/db/entities/spline.h"
#include "kit/db/objects/mleader_style.h"
#include "kit/db/symtab/dim_style_table_record.h"
#include "kit/db/text/attribute.h"
#include "kit/db/text/mtext.h"
#include "kit/db/text/text.h"
#include "kit/ge/extents3d.h"
#include "kit/ge/nurb_curve.h"
#include "kit/ge/transform3d.h"
#include "kit/gi/context.h"
#include "kit/gi/geometry.h"
#include "kit/gi/sub_entity_traits.h"
#include "kit/gi/vectorize/ext_calc.h"
#include "kit/gi/world_draw.h"
#include "kit/rx/raise.h"
#include "kit/rx/rx_messages.h"
#include "kit/rx/rx_object.h"

namespace {

using Impl = QvDbMLeaderImpl;
using Context = QvDbMLeaderAnnotContextImpl;
using Points = std::vector<QvGePoint3d>;

// A dogleg shorter than this is not drawn; the leader line then ends at the dogleg's far end
// instead of its start, so no gap is left.
constexpr double kShortestDogleg = 1e-8;
constexpr double kZero = 1e-10;
constexpr std::int16_t kVerticalAttachment = 1;
constexpr std::int16_t kInvisibleLeader = 0;
constexpr std::int16_t kSplineLeader = 2;
const QvGeVector3d kUnitX{1.0, 0.0, 0.0};
const QvGeVector3d kUnitZ{0.0, 0.0, 1.0};
// The built-in arrowhead: unit length, a sixth to each side, its tip at the origin toward +X.
const QvGePoint3d kArrowTriangle[] = {{-1.0, 1.0 / 6.0, 0.0}, {0.0, 0.0, 0.0}, {-1.0, -1.0 / 6.0, 0.0}};
// Selection markers.
constexpr std::int32_t kArrowMarker = 1;
// Together with the bases around it this makes a part's kind readable from its marker: the line
// with index 3 has arrow marker 4 and line marker 5004, the dogleg of leader 3 has 10004. The
// ranges stay apart while the indices run from 0 to 4999.
constexpr std::int32_t kLineMarker = 5001;
constexpr std::int32_t kDoglegMarker = 10001;
constexpr std::int32_t kTextMarker = 15001;
constexpr std::int32_t kFrameMarker = 15002;
constexpr std::int32_t kBlockMarker = 15004;

// The values drawing takes from the entity or its style.
struct Effective {
  QvCmColor lineColor;
  bool lineColorOwn = false;  // the leader colour replaces the traits' colour
  QvDbObjectId linetypeId;
  std::int32_t lineWeight = -2;
  QvCmColor textColor;
  QvCmColor blockColor;
  QvGeVector3d blockScale{1.0, 1.0, 1.0};
  double blockRotation = 0.0;
};

// These three methods name no colour of their own, so the colour the traits already hold is left
// standing unless the entity overrides the leader colour.
bool usesTraitColor(const QvCmColor& color) {
  const std::uint8_t method = color.colorMethod();
  return method == kQvColorByLayer || method == kQvColorByBlock || method == kQvColorNone;
}

// Gathers the values in three layers, later ones winning: the entity, then the content of the
// context in use, then the style for those whose override bit is clear. With a red entity colour,
// a clear bit and a blue style the lines come out blue; if the style does not open they stay red.
Effective effectiveValues(const Impl& impl, const Context& context) {
  Effective values;
  qvKeepColor(values.lineColor, impl.leaderLineColor);
  values.linetypeId = impl.leaderLinetypeId;
  values.lineWeight = impl.leaderLineWeight;
  qvKeepColor(values.textColor, impl.textColor);
  qvKeepColor(values.blockColor, impl.blockColor);
  values.blockScale = impl.blockScale;
  values.blockRotation = impl.blockRotation;
  if (const MLContent_Block* block = context.blockContent()) {
    qvKeepColor(values.blockColor, block->color);
    values.blockScale = block->scale;
    values.blockRotation = block->rotation;
  }
  if (const MLContent_Text* text = context.textContent()) qvKeepColor(values.textColor, text->color);
  // Holds the opened style while its values are copied below. A null style id or one that fails to
  // open leaves style empty, and the first two layers stand.
  QvDbObjectPtr opened;
  const QvDbMLeaderStylePtr style =
      !impl.styleId.isNull() && impl.styleId.openObjectWithResult(opened, kQvDbForRead) == eQvOk
          ? QvDbMLeaderStylePtr::cast(opened.get())
          : QvDbMLeaderStylePtr();
  if (style) {
    const QvDbMLeaderStyleImpl& own = *style->styleImpl();
    if (!impl.isOverridden(kMLeaderLineColorBit)) qvKeepColor(values.lineColor, own.leaderLineColor);
    if (!impl.isOverridden(kMLeaderLinetypeBit)) values.linetypeId = own.leaderLinetypeId;
    if (!impl.isOverridden(kMLeaderLineWeightBit)) values.lineWeight = own.leaderLineWeight;
    if (!impl.isOverridden(kMLeaderTextColorBit)) qvKeepColor(values.textColor, own.textColor);
    if (!impl.isOverridden(kMLeaderBlockColorBit)) qvKeepColor(values.blockColor, own.blockColor);
    if (!impl.isOverridden(kMLeaderBlockScaleBit)) values.blockScale = {own.blockScaleX, own.blockScaleY, own.blockScaleZ};
    if (!impl.isOverridden(kMLeaderBlockRotationBit)) values.blockRotation = own.blockRotation;
  }
  // Worked out last, since it judges the colour after the style had its say. An overridden colour
  // counts even when it is by layer; one from the style counts only when it names a colour itself.
  values.lineColorOwn = impl.isOverridden(kMLeaderLineColorBit) || !usesTraitColor(values.lineColor);
  return values;
}

void setTraitColor(QvGiSubEntityTraits& traits, const QvCmColor& color) {
  if (color.isByIndex())
    traits.setColorIndex(std::uint16_t(color.entityColor() & 0xFFFF));
  else
    traits.setTrueColor(color.entityColor());
}

// ---- leaders

// A leader attached vertically meets the text's top or bottom at its connection point: no
// dogleg.
bool attachesVertically(const MLeaderRoot& root) { return root.attachmentDirection == kVerticalAttachment; }

// Shared by the drawing, the point list and the single parts, so that they agree on where a line
// stops and the landing begins. A spline leader has no separate landing: its curve runs on to the
// dogleg's end and arrives there in the dogleg's direction.
bool showsDogleg(const Impl& impl, const MLeaderRoot& root) {
  return impl.enableDogleg && root.doglegLength >= kShortestDogleg && impl.leaderLineType != kSplineLeader &&
         !attachesVertically(root);
}
// The direction is used at its own length, not made a unit first; a direction of length 2 doubles
// the landing. transformContext relies on this when it scales.
QvGePoint3d doglegEnd(const MLeaderRoot& root) { return root.connectionPoint + root.doglegDirection * root.doglegLength; }

// The line's points: its vertices, then where it meets its leader (the dogleg's start when the
// dogleg shows or the leader attaches vertically, else the dogleg's end).
Points pointList(const Impl& impl, const MLeaderRoot& root, const MLeaderLine& line) {
  // With the connection point at (10,0), the direction +X and a length of 2, a shown dogleg gives
  // a line ending at (10,0) and a landing from there to (12,0). For a spline leader the line
  // itself ends at (12,0).
  Points points = line.vertices;
  points.push_back(showsDogleg(impl, root) || attachesVertically(root) ? root.connectionPoint : doglegEnd(root));
  return points;
}

// The arrowhead block of a line by its index among the entity's arrowhead list.
QvDbObjectId arrowheadBlockOf(const Impl& impl, const MLeaderLine& line) {
  const std::size_t count = impl.arrowheads.size();
  const std::int32_t index = line.lineIndex;
  // An empty list or an index other than 0 and 1 falls back to the entity's own arrowhead.
  if (count == 0 || index < 0 || index > 1) return impl.arrowheadId;
  const bool firstDefault = impl.arrowheads.front().isDefault;
  const QvDbObjectId first = impl.arrowheads.front().arrowheadId;
  const QvDbObjectId last = impl.arrowheads.back().arrowheadId;
  if (count == 1) return (index == 0) == firstDefault ? impl.arrowheadId : first;
  if (index == 0) return firstDefault ? first : last;
  return firstDefault ? last : first;
}

// Turns an id that does not open as a block record into a null one, so callers handle a broken
// reference like a missing one: an arrowhead falls back to the triangle and block content gives no
// reference.
QvDbObjectId openingBlock(QvDbObjectId id) {
  if (id.isNull()) return id;
  QvDbObjectPtr opened;
  if (id.openObjectWithResult(opened, kQvDbForRead) != eQvOk || !QvDbBlockTableRecordPtr::cast(opened.get()))
    return QvDbObjectId();
  return id;
}

// The x axis of the plane of normal.
QvGeVector3d planeXAxis(const QvGeVector3d& normal) {
  // Block rotations and arrow angles are measured from this axis, so it has to follow the same
  // convention as planeToWorld. For the world z normal it is simply world x.
  if (normal == kUnitZ) return kUnitX;
  QvGeVector3d axis = kUnitX;
  axis.applyTransform(QvGeTransform3d::planeToWorld(normal));
  return axis;
}

// Draws the arrowhead of a line at its first point and moves that point back by the size
// unless the block is one a line runs through. Nothing for a zero size or a first segment
// shorter than twice the size.
void drawArrowhead(const QvDbMLeader& mleader, const Context& context, const MLeaderLine& line,
                   const Effective& values, Points& points, QvGiCommonDraw& draw, QvGiGeometry& geometry) {
  const double size = context.arrowheadSize;
  if (std::fabs(size) <= kZero || points.size() < 2) return;
  // Runs from the second point to the first, which is the way the arrow points, with its tip on
  // points[0].
  const QvGeVector3d back = points[0] - points[1];
  // For a size of 2 the first segment must be at least 4 long; on a shorter one the arrowhead is
  // left out and the line keeps its full length.
  if (back.length() < 2.0 * size) return;
  const QvGeVector3d normal = context.planeNormal();
  // Measured about the plane's normal from the plane's x axis, so the same angle serves both the
  // block's rotation and the triangle's.
  const double angle = planeXAxis(normal).angleAroundReference(back, normal);
  const QvDbObjectId block = openingBlock(arrowheadBlockOf(*mleader.mleaderImpl(), line));
  bool trims = true;
  if (!block.isNull()) {
    // A reference made just for this drawing and not added to a database. The context's size goes
    // in as its scale, so the block's own geometry is taken at unit size.
    QvDbBlockReferencePtr arrow = QvDbBlockReference::newInstance();
    arrow->setBlockTableRecord(block);
    arrow->assignLayerId(mleader.layerId());
    arrow->assignColor(values.lineColor);
    arrow->setPosition(points[0]);
    arrow->setScaleFactors({size, size, size});
    arrow->setNormal(normal);
    arrow->setRotation(angle);
    geometry.drawDrawable(arrow.get());
    trims = !qvIsNonTrimmingArrowhead(qvArrowheadNameOfId(block));
  } else {
    // Read from right to left: scale, turn, tilt into the plane, then move. For size 2 the corner
    // (-1, 1/6) first becomes (-2, 1/3). The move has to act last, because the tip sits at the
    // origin and must land exactly on the line's first point.
    const QvGeTransform3d place = QvGeTransform3d::translation(points[0].asVector()) *
                                  QvGeTransform3d::planeToWorld(normal) * QvGeTransform3d::rotation(angle, kUnitZ) *
                                  QvGeTransform3d::uniformScaling(size);
    QvGePoint3d triangle[3];
    for (int i = 0; i < 3; ++i) triangle[i] = QvGePoint3d(kArrowTriangle[i]).applyTransform(place);
    const QvDbDatabase* database = draw.context()->database();
    // Without a database there is no fill setting to ask, and the triangle is filled.
    const bool fill = database == nullptr || database->valueFILLMODE();
    draw.subEntityTraits().setFillType(fill ? kQvGiFillAlways : kQvGiFillNever);
    geometry.drawPolygon(3, triangle);
  }
  // With the tip at (0,0), the next point at (10,0) and size 2, the line now starts at (2,0). The
  // caller's list is changed in place, so the line has to be drawn after its arrowhead.
  if (trims) points[0] = points[0] - back.unitCopy() * size;
}

void drawSplineLine(const QvDbMLeader& mleader, const MLeaderRoot& root, Points points, QvGiCommonDraw& draw,
                    QvGiGeometry& geometry) {
  // Neighbouring points that coincide are dropped, since the start tangent is taken from the first
  // two points kept and would otherwise be zero. With fewer than two points left there is no curve
  // to draw.
  QvGePoint3dArray kept;
  for (const QvGePoint3d& point : points)
    if (kept.isEmpty() || !point.equalsWithin(kept[kept.length() - 1])) kept.append(point);
  if (kept.length() < 2) return;
  QvGeNurbCurve3d curve;
  // The curve leaves along its first segment and arrives in the dogleg's direction, which leads it
  // smoothly toward the content.
  curve.setFitData(kept, kept[1] - kept[0], root.doglegDirection, qvGeDefaultTolerance);
  geometry.drawNurbs(curve);
  QvDbDatabase* database = mleader.database() != nullptr ? mleader.database() : draw.context()->database();
  // The control polygon is a display aid switched by SPLFRAME; it is left out while exploding so
  // that it does not become one of the pieces.
  if (draw.regenerationKind() == kQvGiRegenExplode || database == nullptr || !database->valueSPLFRAME()) return;
  if (curve.controlPointCount() == 0) return;
  QvGePoint3dArray controls;
  for (int i = 0; i < curve.controlPointCount(); ++i) controls.append(curve.controlPointAt(i));
  draw.subEntityTraits().setLinetype(database->continuousLinetypeId().stub());
  geometry.drawPolyline(std::int32_t(controls.length()), controls.begin());
}

void drawLeaders(const QvDbMLeader& mleader, const Context& context, const Effective& values, QvGiCommonDraw& draw,
                 QvGiGeometry& geometry) {
  const Impl& impl = *mleader.mleaderImpl();
  // An invisible leader type drops lines, arrowheads and landings together; the content is drawn
  // by drawContent regardless.
  if (impl.leaderLineType == kInvisibleLeader) return;
  QvGiSubEntityTraits& traits = draw.subEntityTraits();
  const QvGeVector3d normal = context.planeNormal();
  for (const MLeaderRoot& root : context.leaderRoots) {
    traits.setSelectionMarker(root.leaderIndex + kDoglegMarker);
    for (const MLeaderLine& line : root.leaderLines) {
      // A line without vertices has nothing to draw; the audit reports it.
      if (line.vertices.empty()) continue;
      traits.setSelectionMarker(line.lineIndex + kArrowMarker);
      Points points = pointList(impl, root, line);
      // Goes before the line because it may move the first point back. It works under the arrow
      // marker, so the line's own marker is set after it.
      drawArrowhead(mleader, context, line, values, points, draw, geometry);
      traits.setSelectionMarker(line.lineIndex + kLineMarker);
      if (!values.linetypeId.isNull()) traits.setLinetype(values.linetypeId.stub());
      traits.setLineweight(values.lineWeight);
      if (impl.leaderLineType == kSplineLeader)
        drawSplineLine(mleader, root, points, draw, geometry);
      else
        geometry.drawPolyline(std::int32_t(points.size()), points.data(), &normal);
    }
    // The landing is drawn once for the root, after its lines, however many lines meet there.
    if (showsDogleg(impl, root)) {
      traits.setSelectionMarker(root.leaderIndex + kDoglegMarker);
      const QvGePoint3d landing[] = {root.connectionPoint, doglegEnd(root)};
      geometry.drawPolyline(2, landing, &normal);
    }
  }
}

// ---- content

QvDbBlockReferencePtr blockReferenceOf(const QvDbMLeader& mleader, const Context& context, const Effective& values) {
  // Builds a temporary reference that serves the drawing, the extents and the single part alike.
  // An empty result means there is no block content or its block does not open, and callers then
  // go on to try the text.
  const MLContent_Block* content = context.blockContent();
  if (content == nullptr || openingBlock(content->blockRecordId).isNull()) return {};
  QvDbBlockReferencePtr reference = QvDbBlockReference::newInstance();
  reference->setBlockTableRecord(content->blockRecordId);
  reference->assignLayerId(mleader.layerId());
  reference->assignColor(values.blockColor);
  reference->setPosition(content->location);
  // A zero normal has no direction to take a unit of, so the new reference keeps the normal it was
  // made with.
  if (!content->normal.isZeroWithin()) reference->setNormal(content->normal.unitCopy());
  // Scale and rotation come from the effective values, not from the content, because the style may
  // have replaced them. They must be set before the reference's transform is taken for placing the
  // labels.
  reference->setScaleFactors({values.blockScale.x, values.blockScale.y, values.blockScale.z});
  reference->setRotation(values.blockRotation);
  // Each label becomes an attribute of its definition, placed by the reference, holding the
  // label's text; a label whose definition does not open is passed over.
  const QvGeTransform3d place = reference->blockTransform();
  for (const MLeaderBlockLabel& label : mleader.mleaderImpl()->blockLabels) {
    QvDbObjectPtr opened;
    if (label.attributeDefinitionId.isNull() ||
        label.attributeDefinitionId.openObjectWithResult(opened, kQvDbForRead) != eQvOk)
      continue;
    const auto definition = QvSmartPtr<QvDbAttributeDefinition>::cast(opened.get());
    if (definition.isNull()) continue;
    const QvSmartPtr<QvDbAttribute> attribute = QvDbAttribute::newInstance();
    if (mleader.database() != nullptr) attribute->applyDatabaseDefaults(mleader.database());
    // The order matters: the definition fills the attribute, the label's text then replaces the
    // definition's, and the alignment is adjusted last with the final text in place.
    attribute->assignFromDefinition(*definition, place);
    attribute->assignTextString(label.text);
    attribute->adjustAlignment(nullptr);
    reference->appendAttribute(attribute.get());
  }
  return reference;
}

// The paragraphs of contents on one line: each paragraph code (not a P after an escaped
// backslash) a blank.
QvString paragraphsOnOneLine(const QvString& contents) {
  // Goes through the contents once, consuming a backslash together with the character after it. A,
  // backslash, P, B gives A, blank, B; with two backslashes before the P the pair is copied as it
  // is and the P stays a plain letter.
  std::u16string joined;
  const char16_t* c = contents.c_str();
  const int length = contents.length();
  for (int i = 0; i < length; ++i) {
    if (c[i] == u'\\' && i + 1 < length && c[i + 1] == u'P') {
      joined.push_back(u' ');
      ++i;
      continue;
    }
    joined.push_back(c[i]);
    // Copying the second character here keeps an escaped backslash from being taken for the start
    // of a paragraph code on the next turn.
    if (c[i] == u'\\' && i + 1 < length) joined.push_back(c[++i]);
  }
  return QvString(joined.c_str());
}

// A vertical flow in a text style whose font does not stand vertically: the drawings' own
// graphics of such multileaders show the text across, its paragraphs on one line and not
// wrapped.
bool flowsAcross(const MLContent_Text& content, const QvDbMLeader& mleader) {
  if (content.flowDirection != 3 && content.flowDirection != 4) return false;
  return !qvDrawingStyleFromTextStyleId(content.textStyleId, mleader.database()).isVertical();
}

// The multi-line text of the content; null without a text content. An alignment outside 1-3
// is refused (4).
QvSmartPtr<QvDbMText> mtextOf(const QvDbMLeader& mleader, const Context& context, const Effective& values) {
  const MLContent_Text* content = context.textContent();
  if (content == nullptr) return {};
  // Refused before the text is made, since the horizontal mode below is the alignment less one and
  // must come out as 0, 1 or 2.
  if (content->alignment < 1 || content->alignment > 3) qvRaise(eQvNotApplicable);
  QvSmartPtr<QvDbMText> text = QvDbMText::newInstance();
  if (!content->normal.isZeroWithin()) text->assignPlaneNormal(content->normal.unitCopy());
  if (!content->direction.isZeroWithin()) text->assignXDirection(content->direction.unitCopy());
  text->assignInsertionPoint(content->location);
  if (!content->textStyleId.isNull()) text->assignTextStyleId(content->textStyleId);
  text->assignColor(values.textColor);
  text->assignHorizontalMode(content->alignment - 1);
  // A height that is not positive leaves the new text at its own default; the line spacing factor
  // below is treated the same way.
  if (context.textHeight > 0.0) text->assignTextHeight(context.textHeight);
  const bool across = flowsAcross(*content, mleader);
  text->assignDrawingDirection(across ? 1 : content->flowDirection);
  if (content->lineSpacingFactor > 0.0) text->assignLineSpacingFactor(content->lineSpacingFactor);
  text->assignLineSpacingStyle(content->lineSpacingStyle == 2 ? 2 : 1);
  // A width from 0 up to, but not including, 1 counts as no width: 0.75 floors to 0 and the text
  // does not wrap, while 1.5 is passed on unrounded. Text shown across is not wrapped at any
  // width.
  if (!across && std::floor(content->boundaryWidth) != 0.0) text->assignReferenceWidth(content->boundaryWidth);
  text->assignContents(across ? paragraphsOnOneLine(content->text) : content->text);
  text->assignLayerId(mleader.layerId());
  return text;
}

// The content's background on text. Not drawn: the drawings' own graphics of multileaders
// whose text has the background flag show no fill behind it.
void takeBackground(const MLContent_Text& content, QvDbMText& text) {
  // Called for the text handed out by valueMText, not while drawing. takeTextFromMText reads the
  // same flag bit back, so the two have to be changed together.
  text.assignBackgroundFlags(content.backgroundFill ? 1 : 0);
  text.setBackgroundFillColor(content.backgroundColor);
  if (content.backgroundScale > 0.0) text.assignBackgroundScaleFactor(content.backgroundScale);
  text.setBackgroundTransparency(std::uint32_t(content.backgroundTransparency));
}

// The text's box as laid out: its corners (the defined width when it has one), the width its
// lines take, its direction and normal. False when the text does not lay out.
struct TextBounds {
  QvGePoint3d topLeft, topRight, bottomLeft, bottomRight;
  double actualWidth = 0.0;
  QvGeVector3d x, normal;
};

bool boundsOf(const QvDbMText& text, const QvGiContext& gi, QvDbDatabase* database, TextBounds& bounds) {
  QvMTextFragments fragments;
  // The layout must come first: the box and the actual width read below are its results. On
  // failure bounds is left untouched and must not be used.
  if (text.layOutInStyle(gi, text.textStyleId(), database, fragments) != eQvOk) return false;
  const QvMTextRendererData& data = *text.mtextImpl();
  const QvMTextBox box = qvMTextBox(data);
  bounds.normal = data.planeNormal.unitCopy();
  bounds.x = data.xDirection.unitCopy();
  const QvGeVector3d up = bounds.normal.cross(bounds.x).unitCopy();
  const QvGePoint3d& p = data.insertionPoint;
  // The box is given in the same numbers as the insertion point, so subtracting that point leaves
  // offsets, which are then laid along the text's own axes; dy counts downward. With the insertion
  // point at (5,5), left 5, top 7 and width 4, the top right corner lies 4 along and 2 up from the
  // insertion point.
  const auto at = [&](double dx, double dy) { return p + bounds.x * (box.left - p.x + dx) + up * (box.top - p.y - dy); };
  bounds.topLeft = at(0.0, 0.0);
  bounds.topRight = at(box.width, 0.0);
  bounds.bottomLeft = at(0.0, box.height);
  bounds.bottomRight = at(box.width, box.height);
  bounds.actualWidth = data.actualWidth;
  return true;
}

bool boundsOf(const QvDbMText& text, const QvDbMLeader& mleader, const QvGiCommonDraw& draw, TextBounds& bounds) {
  // A multileader not yet in a database is measured with the database of the drawing context.
  QvDbDatabase* database = mleader.database() != nullptr ? mleader.database() : draw.context()->database();
  return boundsOf(text, *draw.context(), database, bounds);
}

// The frame: the box drawn in to the width the text takes on the side away from its
// alignment, the landing gap off it all round (as the drawings' own graphics show), closed.
void drawFrame(const TextBounds& bounds, const MLContent_Text& content, const Context& context,
               QvGiGeometry& geometry) {
  QvGePoint3d topLeft = bounds.topLeft, topRight = bounds.topRight;
  QvGePoint3d bottomLeft = bounds.bottomLeft, bottomRight = bounds.bottomRight;
  // The slack between the defined width and the width the text takes. For a box 10 wide holding
  // text 6 wide it is 4: left-aligned text moves the right side in by 4, centred text moves both
  // sides by 2, right-aligned text moves the left side by 4.
  const QvGeVector3d gap = bounds.x * (topRight.distance(topLeft) - bounds.actualWidth);
  const double rightShare = content.alignment == 1 ? 1.0 : content.alignment == 2 ? 0.5 : 0.0;
  topRight = topRight - gap * rightShare, bottomRight = bottomRight - gap * rightShare;
  topLeft = topLeft + gap * (1.0 - rightShare), bottomLeft = bottomLeft + gap * (1.0 - rightShare);
  const double margin = context.landingGap;
  const QvGeVector3d across = bounds.x * margin, up = bounds.normal.cross(bounds.x).unitCopy() * margin;
  // The first corner is repeated as the fifth point, which closes the frame.
  const QvGePoint3d corners[] = {topLeft - across + up, topRight + across + up, bottomRight + across - up,
                                 bottomLeft - across - up, topLeft - across + up};
  geometry.drawPolyline(5, corners, &bounds.normal);
}

// The line under the text from a leader's dogleg end along the text to the box's far bottom
// corner, for leaders beside the text whose side's attachment underlines (the last such
// leader wins); false for none.
bool underlineOf(const TextBounds& bounds, const MLContent_Text& content, const Context& context,
                 QvGePoint3d (&line)[2]) {
  bool found = false;
  for (const MLeaderRoot& root : context.leaderRoots) {
    if (attachesVertically(root)) continue;
    // A dogleg running the same way as the text reaches it from the left, so the left attachment
    // applies and the line goes to the right corner. Other doglegs count as coming from the right.
    const bool leftSide = root.doglegDirection.isCodirectionalWith(content.direction);
    const std::int16_t type = leftSide ? content.leftAttachmentCopy : content.rightAttachmentCopy;
    if (type != 5 && type != 6 && type != 8) continue;
    const QvGePoint3d end = doglegEnd(root);
    const QvGePoint3d corner = leftSide ? bounds.bottomRight : bounds.bottomLeft;
    // Only the part of the way that lies along the text is taken, so the line stays at the
    // dogleg's height: from an end at (0,0) to a corner at (6,-1) it runs to (6,0).
    const QvGePoint3d along = end + bounds.x * bounds.x.dot(corner - end);
    // The points are swapped for a leader on the right so that the line is drawn from left to
    // right on both sides.
    line[0] = leftSide ? end : along;
    line[1] = leftSide ? along : end;
    found = true;
  }
  return found;
}

void drawContent(const QvDbMLeader& mleader, const Context& context, const Effective& values,
                 std::uint32_t startColor, QvGiCommonDraw& draw, QvGiGeometry& geometry) {
  const Impl& impl = *mleader.mleaderImpl();
  QvGiSubEntityTraits& traits = draw.subEntityTraits();
  // The leaders may have left their own colour on the traits; this puts back the one that held
  // before them.
  traits.setTrueColor(startColor);
  // Block content goes first and ends the method; the text is tried only when no reference could
  // be made.
  if (const QvDbBlockReferencePtr reference = blockReferenceOf(mleader, context, values)) {
    // A by-block colour is taken from an enclosing reference. While exploding it is changed to by
    // layer on this temporary reference; in other drawing it stays.
    if (draw.regenerationKind() == kQvGiRegenExplode && values.blockColor.isByBlock())
      reference->assignColor(QvCmColor(kQvColorByLayer));
    traits.setSelectionMarker(kBlockMarker);
    geometry.drawDrawable(reference.get());
    return;
  }
  const QvSmartPtr<QvDbMText> text = mtextOf(mleader, context, values);
  if (text.isNull()) return;
  TextBounds bounds;
  QvGePoint3d underline[2];
  const MLContent_Text& content = *context.textContent();
  // The frame or underline belongs to the leader's look: it is left out for invisible leaders, and
  // also when the text does not lay out, since its place comes from the box. The text below is
  // drawn either way.
  if (impl.leaderLineType != kInvisibleLeader && boundsOf(*text, mleader, draw, bounds)) {
    if (impl.isOverridden(kMLeaderLineColorBit) || !usesTraitColor(values.lineColor)) setTraitColor(traits, values.lineColor);
    traits.setSelectionMarker(kFrameMarker);
    // A framed text gets no underline, whatever its attachments say.
    if (impl.enableFrameText)
      drawFrame(bounds, content, context, geometry);
    else if (underlineOf(bounds, content, context, underline))
      geometry.drawPolyline(2, underline, &bounds.normal);
    // The leader colour was for the frame or underline; the text must start from the original
    // colour again.
    traits.setTrueColor(startColor);
  }
  traits.setSelectionMarker(kTextMarker);
  geometry.drawDrawable(text.get());
}

void drawMLeader(const QvDbMLeader& mleader, QvGiCommonDraw& draw, QvGiGeometry& geometry) {
  const Impl& impl = *mleader.mleaderImpl();
  const Context& context = impl.contextForDrawing(&mleader, &draw);
  const Effective values = effectiveValues(impl, context);
  QvGiSubEntityTraits& traits = draw.subEntityTraits();
  // Must be read before the leader colour is set on the next line, because drawContent returns to
  // this value.
  const std::uint32_t startColor = traits.trueColor();
  if (impl.leaderLineType != kInvisibleLeader && values.lineColorOwn) setTraitColor(traits, values.lineColor);
  drawLeaders(mleader, context, values, draw, geometry);
  drawContent(mleader, context, values, startColor, draw, geometry);
}

void addLeaderVertices(const Context& context, QvGeExtents3d& extents) {
  for (const MLeaderRoot& root : context.leaderRoots)
    for (const MLeaderLine& line : root.leaderLines)
      for (const QvGePoint3d& vertex : line.vertices) extents.addPoint(vertex);
}

// Moves a single context. Callers go through forEachContext, so that the default and the scale
// records move together and a change of scale does not show the old place.
void transformContext(Context& context, const QvGeTransform3d& matrix) {
  for (MLeaderRoot& root : context.leaderRoots) {
    root.connectionPoint.applyTransform(matrix);
    // Left at the length the matrix gives it. The dogleg length itself is not changed, so under a
    // scaling by 2 the direction becomes 2 long and doglegEnd still lands in the right place.
    root.doglegDirection.applyTransform(matrix);
    for (MLeaderLine& line : root.leaderLines)
      for (QvGePoint3d& vertex : line.vertices) vertex.applyTransform(matrix);
  }
  context.contentBasePoint.applyTransform(matrix);
  context.planeOrigin.applyTransform(matrix);
  context.planeXDirection.applyTransform(matrix);
  context.planeYDirection.applyTransform(matrix);
  if (MLContent_Text* text = context.textContent()) {
    text->location.applyTransform(matrix);
    text->normal.applyTransform(matrix);
    text->direction.applyTransform(matrix);
    // A scaling matrix would stretch the normal and direction, so both are brought back to unit
    // length; a zero vector is passed over because it has none.
    if (!text->normal.isZeroWithin()) text->normal = text->normal.unitCopy();
    if (!text->direction.isZeroWithin()) text->direction = text->direction.unitCopy();
  }
  if (MLContent_Block* block = context.blockContent()) {
    block->location.applyTransform(matrix);
    // An angle cannot be put through a matrix, so the block's own x direction is built from the
    // old normal and rotation and transformed instead. This has to happen before the normal is
    // replaced.
    QvGeVector3d x = planeXAxis(block->normal.isZeroWithin() ? kUnitZ : block->normal.unitCopy());
    x.applyTransform(QvGeTransform3d::rotation(block->rotation, block->normal.isZeroWithin() ? kUnitZ : block->normal.unitCopy()));
    x.applyTransform(matrix);
    block->normal.applyTransform(matrix);
    if (!block->normal.isZeroWithin()) block->normal = block->normal.unitCopy();
    QvGeVector3d unit = kUnitX;
    // One axis is enough to find the factor of a uniform scaling: under a scaling by 3 the unit
    // vector becomes 3 long and a block scale of 2 becomes 6.
    const double factor = unit.applyTransform(matrix).length();
    block->scale = block->scale * factor;
    // Reads the rotation back as the angle from the new plane's x axis to the transformed
    // direction. A block at rotation 0, turned a quarter about z, gets a direction of (0,1,0) and
    // so a rotation of half pi.
    block->rotation = planeXAxis(block->normal.isZeroWithin() ? kUnitZ : block->normal).angleAroundReference(
        x, block->normal.isZeroWithin() ? kUnitZ : block->normal);
  }
}

}  // namespace

bool QvDbMLeader::drawWorld(QvGiWorldDraw* draw) const {
  requireReadAccess();
  if (draw->regenerationKind() == kQvGiRegenExtents) {
    QvGeExtents3d extents;
    // If nothing valid was measured, no extents are set, but the request still counts as handled.
    if (computeExtents(extents) == eQvOk) draw->geometry().setExtents(extents.minPoint(), extents.maxPoint());
    return true;
  }
  // An annotative multileader looks different from one viewport's scale to the next, so answering
  // false leaves it to drawViewport. Regeneration kinds from explode on are still drawn here.
  if (mleaderImpl()->enableAnnotationScale && draw->regenerationKind() < kQvGiRegenExplode) return false;
  drawMLeader(*this, *draw, draw->geometry());
  return true;
}

void QvDbMLeader::drawViewport(QvGiViewportDraw* draw) const {
  requireReadAccess();
  // The counterpart of the test in drawWorld: a multileader that is not annotative has been drawn
  // there already. Here the viewport's draw object lets contextForDrawing pick the record for its
  // scale.
  if (!mleaderImpl()->enableAnnotationScale) return;
  drawMLeader(*this, *draw, draw->viewportGeometry());
}

QvResultCode QvDbMLeader::computeExtents(QvGeExtents3d& extents) const {
  // The points are added to whatever extents already holds; it is not cleared first. No draw
  // object is passed on, so an annotative multileader is measured at its current scale.
  requireReadAccess();
  const Context& context = mleaderImpl()->contextForDrawing(this);
  const Effective values = effectiveValues(*mleaderImpl(), context);
  QvGeExtents3d content;
  if (const QvDbBlockReferencePtr reference = blockReferenceOf(*this, context, values)) {
    // What the reference draws, measured in the drawing's context.
    QvStaticRxObject<QvGiContextForDbDatabase> gi(database());
    QvGiExtCalc calculator;
    // The reference is drawn into a calculator instead of a display, so the extents cover what the
    // block and its attributes really draw.
    calculator.setContext(&gi);
    calculator.drawDrawable(reference.get());
    if (calculator.extents(content) && content.isValidExtents()) {
      extents.addPoint(content.minPoint());
      extents.addPoint(content.maxPoint());
    }
  } else if (const QvSmartPtr<QvDbMText> text = mtextOf(*this, context, values)) {
    // The text's box, widened by the landing gap along the text on both sides.
    QvStaticRxObject<QvGiContextForDbDatabase> gi(database());
    TextBounds bounds;
    if (boundsOf(*text, gi, database(), bounds)) {
      // Both directions are applied to every corner. The shifts that fall inside the box change
      // nothing, so the corners need not be sorted into left and right: a box from 0 to 10 with a
      // gap of 1 grows to -1 and 11.
      const QvGeVector3d gap = bounds.x * context.landingGap;
      for (const QvGePoint3d& corner : {bounds.topLeft, bounds.topRight, bounds.bottomLeft, bounds.bottomRight}) {
        extents.addPoint(corner + gap);
        extents.addPoint(corner - gap);
      }
    }
  }
  addLeaderVertices(context, extents);
  // With neither content nor leader vertices, and nothing valid passed in, the result is an error
  // code and not an empty box.
  return extents.isValidExtents() ? eQvOk : eQvInvalidExtents;
}

// ---- parts by selection marker

namespace {

constexpr std::int32_t kToleranceMarker = 15003;
constexpr std::int16_t kToleranceContent = 3;
// The labels of a block content count up from here by their place in the entity's list; the third
// label has 15007.
constexpr std::int32_t kFirstLabelMarker = 15005;

// The root and line a leader line's marker names; false for none.
bool lineOfMarker(const Context& context, std::int32_t marker, const MLeaderRoot*& root, const MLeaderLine*& line) {
  // The first match wins if two lines share an index. The pointers lead into the context's own
  // vectors and hold only until those change.
  for (const MLeaderRoot& each : context.leaderRoots)
    for (const MLeaderLine& candidate : each.leaderLines)
      if (candidate.lineIndex + kLineMarker == marker) {
        root = &each, line = &candidate;
        return true;
      }
  return false;
}

void takeLeaderLook(QvDbEntity& piece, const Effective& values, const QvDbMLeader& mleader) {
  piece.assignLayerId(mleader.layerId());
  if (!values.linetypeId.isNull()) piece.assignLinetypeId(values.linetypeId);
  piece.assignLineWeight(std::int16_t(values.lineWeight));
  piece.assignColor(values.lineColor);
}

QvSmartPtr<QvDbEntity> lineEntity(const QvGePoint3d& from, const QvGePoint3d& to, const QvGeVector3d& normal) {
  QvSmartPtr<QvDbLine> line = QvDbLine::newInstance();
  line->assignStartPoint(from);
  line->assignEndPoint(to);
  line->assignNormal(normal);
  return QvSmartPtr<QvDbEntity>(line.get());
}

// A straight leader line of more than two points as a lightweight polyline in its plane,
// closed (its repeated end dropped) when it ends where it starts.
QvSmartPtr<QvDbEntity> polylineEntity(Points points, const QvGeVector3d& normal) {
  // The test needs more than two points, so a line going nowhere is not taken for a closed one.
  // The points (0,0), (4,0), (4,3), (0,0) give three vertices and a closed polyline.
  const bool closed = points.size() > 2 && points.front().equalsWithin(points.back());
  if (closed) points.pop_back();
  QvSmartPtr<QvDbPolyline> polyline = QvDbPolyline::newInstance();
  polyline->assignNormal(normal);
  const QvGeTransform3d toPlane = QvGeTransform3d::worldToPlane(normal);
  for (std::size_t i = 0; i < points.size(); ++i) {
    const QvGePoint3d flat = QvGePoint3d(points[i]).applyTransform(toPlane);
    // A lightweight polyline has one elevation, so the first point's height above the plane's
    // origin stands for the whole line, and the later vertices give just their plane coordinates.
    if (i == 0) polyline->assignElevation(flat.z);
    polyline->insertVertex(i, {flat.x, flat.y}, 0.0, -1.0, -1.0, 0);
  }
  polyline->assignClosed(closed);
  return QvSmartPtr<QvDbEntity>(polyline.get());
}

QvSmartPtr<QvDbEntity> splineEntity(const MLeaderRoot& root, const Points& points) {
  QvGePoint3dArray kept;
  for (const QvGePoint3d& point : points)
    if (kept.isEmpty() || !point.equalsWithin(kept[kept.length() - 1])) kept.append(point);
  if (kept.length() < 2) return {};
  QvGeNurbCurve3d curve;
  // Uses the same points and tangents as drawSplineLine, so the entity handed out follows the
  // drawn curve; a change to one belongs in the other. The curve itself serves here only to supply
  // the degree.
  curve.setFitData(kept, kept[1] - kept[0], root.doglegDirection, qvGeDefaultTolerance);
  QvSmartPtr<QvDbSpline> spline = QvDbSpline::newInstance();
  spline->assignFitData(kept, curve.degree(), 1e-10, kept[1] - kept[0], root.doglegDirection);
  return QvSmartPtr<QvDbEntity>(spline.get());
}

}  // namespace

bool QvDbMLeader::isValidMarker(std::int32_t marker) const {
  requireReadAccess();
  const Impl& impl = *mleaderImpl();
  const Context& context = currentContext();
  if (marker < 1) return false;
  // Markers below the text marker belong to leaders and are looked up by index; from there on the
  // content kind decides which ones exist.
  if (marker < kTextMarker) {
    const bool doglegs = !context.leaderRoots.empty() && showsDogleg(impl, context.leaderRoots.front());
    for (const MLeaderRoot& root : context.leaderRoots) {
      if (doglegs && marker == root.leaderIndex + kDoglegMarker) return true;
      for (const MLeaderLine& line : root.leaderLines)
        if (marker == line.lineIndex + kArrowMarker || marker == line.lineIndex + kLineMarker) return true;
    }
    return false;
  }
  if (context.contentKind == kMLContentText && context.textContent() != nullptr)
    return marker == kTextMarker || marker == kFrameMarker;
  // Tolerance is told by the kind alone, as the context has no content record for it.
  if (context.contentKind == kToleranceContent) return marker == kToleranceMarker;
  // Needs both the kind and the actual content. With two labels 15005 and 15006 are accepted and
  // 15007 is not.
  if (context.contentKind == kMLContentBlock && context.blockContent() != nullptr)
    return marker == kBlockMarker ||
           (marker >= kFirstLabelMarker && std::size_t(marker - kFirstLabelMarker) < impl.blockLabels.size());
  return false;
}

QvSmartPtr<QvDbEntity> QvDbMLeader::subentityEntity(std::int32_t marker) const {
  requireReadAccess();
  const Impl& impl = *mleaderImpl();
  const Context& context = currentContext();
  const Effective values = effectiveValues(impl, context);
  const QvGeVector3d normal = context.planeNormal();
  QvSmartPtr<QvDbEntity> piece;
  if (marker >= kLineMarker && marker < kDoglegMarker) {
    const MLeaderRoot* root = nullptr;
    const MLeaderLine* line = nullptr;
    if (!lineOfMarker(context, marker, root, line) || impl.leaderLineType == kInvisibleLeader) return {};
    // These points are not trimmed, so the entity reaches the arrow's tip where the drawn line may
    // stop short of it.
    const Points points = pointList(impl, *root, *line);
    if (impl.leaderLineType == kSplineLeader)
      piece = splineEntity(*root, points);
    else if (points.size() == 2)
      piece = lineEntity(points[0], points[1], normal);
    else if (points.size() > 2)
      piece = polylineEntity(points, normal);
    // A line without vertices leaves a single point, from which no piece is made, and the result
    // is null.
    if (piece) takeLeaderLook(*piece, values, *this);
    return piece;
  }
  if (marker >= kDoglegMarker && marker < kTextMarker) {
    if (!impl.enableDogleg) return {};
    for (const MLeaderRoot& root : context.leaderRoots)
      if (root.leaderIndex + kDoglegMarker == marker && showsDogleg(impl, root)) {
        piece = lineEntity(root.connectionPoint, doglegEnd(root), normal);
        takeLeaderLook(*piece, values, *this);
        return piece;
      }
    return {};
  }
  if (marker == kBlockMarker) return QvSmartPtr<QvDbEntity>(blockReferenceOf(*this, context, values).get());
  if (marker == kTextMarker) return QvSmartPtr<QvDbEntity>(mtextOf(*this, context, values).get());
  // Arrowheads, frames, tolerances and labels can have valid markers yet no entity of their own
  // here, so callers must expect null even for a marker that isValidMarker accepts.
  return {};
}

void QvDbMLeader::deleteSubentity(std::int32_t marker) {
  requireWriteAccess();
  // Only a leader line's marker deletes something; arrowhead, dogleg and content markers are
  // passed over silently.
  if (marker < kLineMarker || marker >= kDoglegMarker) return;
  Context& context = const_cast<Context&>(currentContext());
  const MLeaderRoot* root = nullptr;
  const MLeaderLine* line = nullptr;
  if (!lineOfMarker(context, marker, root, line)) return;
  // Takes the whole root with its other lines, not just the line named. The roots lie in one
  // vector, so the distance from its start is the root's index: a pointer to the third root gives
  // 2.
  Impl::removeLeaderRoot(context, std::size_t(root - context.leaderRoots.data()));
}

// ---- the text content

QvSmartPtr<QvDbMText> QvDbMLeader::valueMText() const {
  requireReadAccess();
  const Context& context = currentContext();
  Effective values = effectiveValues(*mleaderImpl(), context);
  // Puts the content's own colour back where effectiveValues may have taken the style's, so the
  // text handed out can differ in colour from the drawn one.
  if (const MLContent_Text* content = context.textContent()) qvKeepColor(values.textColor, content->color);
  const QvSmartPtr<QvDbMText> text = mtextOf(*this, context, values);
  if (text) takeBackground(*context.textContent(), *text);
  return text;
}

void QvDbMLeader::assignMText(const QvDbMText& text) {
  requireWriteAccess();
  // A context without text content raises out of the loop, and the override bit below is then not
  // set.
  mleaderImpl()->forEachContext([&](Context& context) { takeTextFromMText(context, text); });
  mleaderImpl()->setOverride(kMLeaderDefaultMTextBit, true);
}

void QvDbMLeader::takeTextFromMText(Context& context, const QvDbMText& text) {
  requireWriteAccess();
  MLContent_Text* content = context.textContent();
  if (content == nullptr) qvRaise(eQvNotApplicable);
  content->normal = text.planeNormal();
  content->direction = text.xDirection();
  content->textStyleId = text.textStyleId();
  mleaderImpl()->textStyleId = text.textStyleId();
  qvKeepColor(content->color, text.color());
  // The reverse of mtextOf: modes 0, 1 and 2 become alignments 1, 2 and 3.
  content->alignment = std::int16_t(text.horizontalMode() + 1);
  context.textHeight = text.textHeight();
  content->flowDirection = std::int16_t(text.drawingDirection());
  content->lineSpacingFactor = text.lineSpacingFactor();
  content->lineSpacingStyle = std::int16_t(text.lineSpacingStyle());
  content->boundaryWidth = text.referenceWidth();
  content->text = text.contents();
  content->backgroundFill = (text.backgroundFlags() & 1) != 0;
  qvKeepColor(content->backgroundColor, text.backgroundFillColor());
  content->backgroundScale = text.backgroundScaleFactor();
  content->backgroundTransparency = std::int32_t(text.backgroundTransparency());
  // Must stay last, since it may lay the text out to find its width and for that needs the style,
  // height, contents and wrapping width set above.
  placeConnectionsAtText(context, text.insertionPoint());
}

void QvDbMLeader::placeConnectionsAtText(Context& context, const QvGePoint3d& location, const QvGiContext* measuring) {
  requireWriteAccess();
  MLContent_Text* content = context.textContent();
  if (content == nullptr) qvRaise(eQvNotApplicable);
  const QvGeVector3d normal = context.planeNormal();
  // Drops the location straight onto the context's plane, keeping the content flat with its
  // leaders: with the origin at zero and a z normal, (3,4,5) becomes (3,4,0).
  content->location = location - normal * normal.dot(location - context.planeOrigin);
  double width = -1.0;  // the width the text takes, laid out once when a leader needs it
  for (MLeaderRoot& root : context.leaderRoots) {
    const QvGeVector3d& toText = root.doglegDirection;
    double back = root.doglegLength + context.landingGap;
    // A dogleg running against the text stands on its far side, so its connection point must also
    // clear the text's width. The width is measured at most once; if the layout fails it counts as
    // 0 and is not tried again.
    if (toText.dot(content->direction) < 0.0) {
      if (width < 0.0) {
        width = 0.0;
        QvStaticRxObject<QvGiContextForDbDatabase> fonts(database());
        TextBounds bounds;
        const Effective values = effectiveValues(*mleaderImpl(), context);
        if (const QvSmartPtr<QvDbMText> text = mtextOf(*this, context, values))
          if (boundsOf(*text, measuring != nullptr ? *measuring : fonts, database(), bounds)) width = bounds.actualWidth;
      }
      back += width;
    }
    // With the text at (10,0), a dogleg of 2, a gap of 1 and a width of 6, a left leader connects
    // at (7,0) and a right one at (19,0). The right dogleg then ends at (17,0), one gap past the
    // text's end at 16.
    root.connectionPoint = content->location - toText * back;
  }
}

QvResultCode QvDbMLeader::applyTransform(const QvGeTransform3d& matrix) {
  requireWriteAccess();
  // Checked before anything is touched, so a refused matrix leaves the multileader unchanged. A
  // context holds single lengths and one rotation for its block, which an uneven scaling could not
  // be expressed in.
  if (!matrix.isUniformScaledOrthogonal()) return eQvCannotScaleNonUniformly;
  mleaderImpl()->forEachContext([&](Context& context) { transformContext(context, matrix); });
  transformXData(matrix);
  return eQvOk;
}

QvResultCode QvDbMLeader::transformedCopy(const QvGeTransform3d& matrix, QvSmartPtr<QvDbEntity>& copy) const {
  requireReadAccess();
  // The work is done on a duplicate, so this multileader needs read access only. copy is assigned
  // at the end and stays as it was if something raises before that.
  const QvSmartPtr<QvDbMLeader> made = QvSmartPtr<QvDbMLeader>::cast(duplicate().get());
  if (!made) qvRaise(eQvNotThatKindOfClass);
  made->mleaderImpl()->forEachContext([&](Context& context) { transformContext(context, matrix); });
  made->transformXData(matrix);
  copy = QvSmartPtr<QvDbEntity>(made.get());
  return eQvOk;
}

QvResultCode QvDbMLeader::explode(QvArray<QvRxObjectPtr>& pieces) const {
  requireReadAccess();
  QvGiDrawObjectForExplodeLeader sink;
  return sink.explodeEntity(*this, pieces);
}

// ---- the parts by path

namespace {

constexpr std::int32_t kMLeaderSubentityType = 5;

}  // namespace

QvResultCode QvDbMLeader::subentityPaths(std::int32_t type, std::int32_t marker, const QvGePoint3d&,
                                         const QvGeTransform3d&, std::vector<QvDbFullSubentPath>& paths,
                                         const std::vector<QvDbObjectId>& insertStack) const {
  requireReadAccess();
  paths.clear();
  // Marker 0 names no part: the answer is success with an empty list, whatever the type asked for.
  if (marker == 0) return eQvOk;
  if (type != kMLeaderSubentityType) return eQvWrongSubentityType;
  if (!isValidMarker(marker)) return eQvInvalidInput;
  QvDbFullSubentPath& path = paths.emplace_back();
  // The stack is filed in reverse so that the path ends with the multileader. A stack of
  // multileader, then insert gives insert, multileader; a stack holding just the insert gets the
  // multileader appended below.
  path.objectIds.assign(insertStack.rbegin(), insertStack.rend());
  if (path.objectIds.empty() || path.objectIds.back() != objectId()) path.objectIds.push_back(objectId());
  path.subentityType = kMLeaderSubentityType;
  // The marker itself serves as the index; selectionMarkers, subentityObject and
  // deleteSubentityPaths take it back unchanged, so no other numbering may be put here.
  path.subentityIndex = marker;
  return eQvOk;
}

QvResultCode QvDbMLeader::selectionMarkers(const QvDbFullSubentPath& path, std::vector<std::int32_t>& markers) const {
  requireReadAccess();
  markers.clear();
  if (path.objectIds.empty()) return eQvNotApplicable;
  markers.push_back(path.subentityIndex);
  return eQvOk;
}

QvSmartPtr<QvDbEntity> QvDbMLeader::subentityObject(const QvDbFullSubentPath& path) const {
  return subentityEntity(path.subentityIndex);
}

QvResultCode QvDbMLeader::deleteSubentityPaths(const std::vector<QvDbFullSubentPath>& paths) {
  requireWriteAccess();
  // Paths that are empty or end in another object are skipped, and the answer is success even if
  // nothing was deleted. Two paths to lines of one root need no special care, as a marker that no
  // longer matches a line does nothing.
  for (const QvDbFullSubentPath& path : paths)
    if (!path.objectIds.empty() && path.objectIds.back() == objectId()) deleteSubentity(path.subentityIndex);
  return eQvOk;
}
