/*
 * Holds the steps that dimension kinds share when a block is rebuilt: it copies the dimension's
 * state into fields, formats the value and appends lines, arcs, arrowheads, texts and points to
 * the caller's list. readFromDimension has to run first, since the builders rely on the database,
 * linetypes and text settings it keeps; takeScaleData may then replace the placement for one
 * annotation scale. With inspection on, the label and rate texts are made first, then measured
 * into the engine, then placed beside the value. writeToDimension and giveScaleData hand the text
 * position back.
 */
#include "kit/db/recompute/dim_recomputor.h"

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <numbers>

#include "kit/db/blocks/block_reference.h"
#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/database/database.h"
#include "kit/db/dims/dimension.h"
#include "kit/db/entities/arc.h"
#include "kit/db/entities/line.h"
#include "kit/db/entities/point.h"
#include "kit/db/entities/solid.h"
#include "kit/db/recompute/recomputor_engine.h"
#include "kit/db/symtab/dim_style_table_record.h"
#include "kit/db/symtab/layer_by_name.h"
#include "kit/db/symtab/layer_table_record.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/db/symtab/text_style_table_record.h"
#include "kit/db/core/header/dim_override_values.h"
#include "kit/db/text/mtext.h"
#include "kit/db/text/text.h"
#include "kit/rx/raise.h"

namespace {

constexpr QvGeVector3d kZ{0.0, 0.0, 1.0};

// A text rotation within 1e-5 of 0 is 0; one beyond 1e10 (damage) too.
double usableRotation(double angle) { return std::abs(angle) <= 1e-5 || std::abs(angle) > 1e10 ? 0.0 : angle; }

// Folds one UTF-16 unit at a time, which is enough to compare with the plain ASCII names used in
// this code.
std::u16string lower(std::u16string text) {
  for (char16_t& c : text) c = char16_t(std::towlower(wchar_t(c)));
  return text;
}

std::u16string wide(const QvString& text) { return std::u16string(text.c_str(), std::size_t(text.length())); }

// Raises when no object could be made, so the builders use the result without a null test.
template <class T>
QvSmartPtr<T> made() {
  QvSmartPtr<T> entity = T::newInstance();
  if (entity.isNull()) qvRaise(eQvNotInitializedYet);
  return entity;
}

// Whether the dimension's owner is a paper-space layout block.
bool ownedByPaperSpace(const QvDbDimension& dimension) {
  const QvDbObjectId owner = dimension.ownerId();
  if (owner.isNull()) return false;
  const QvDbObjectPtr opened = owner.openObject(kQvDbForRead);
  const auto block = QvSmartPtr<QvDbBlockTableRecord>::cast(opened.get());
  if (!block || !block->isLayout()) return false;
  // The model space block is a layout too, so its name has to rule it out. Searching backwards
  // from position 0 matches at the start of the name only.
  return lower(wide(block->recordName())).rfind(u"*model_space", 0) != 0;
}

constexpr std::int32_t kRoundEnds = 0x1, kPointedEnds = 0x2, kShowsLabel = 0x10, kShowsRate = 0x20;

// The inspection decoration of dimension: off when it has none.
void readInspection(const QvDbDimension& dimension, QvDimRecomputor& recomputor) {
  recomputor.inspection = dimension.inspectionEnabled();
  // With inspection off the flags and texts are not read; the steps that use them test inspection
  // first.
  if (!recomputor.inspection) return;
  recomputor.inspectionFlags = dimension.inspectionFlags();
  recomputor.inspectionLabel = wide(dimension.inspectionFirstText());
  recomputor.inspectionRate = wide(dimension.inspectionSecondText());
}

// A box that validBox rejects counts as zero width, so the sums in addInspection still work for a
// text that has no box.
double widthOf(const QvGePoint3d& min, const QvGePoint3d& max) {
  return QvRecomputorEngine::validBox(min, max) ? max.x - min.x : 0.0;
}

}  // namespace

void QvDimRecomputor::readFromDimension(const QvDbDimension& dimension) {
  linetypeId = dimension.linetypeId();
  linetypeScale = dimension.linetypeScale();
  lineWeight = dimension.lineWeight();
  database = dimension.database();
  dimlfac = dimension.valueDIMLFAC();
  // A negative DIMLFAC applies in paper space only. A value of -2 becomes 2 for a dimension in a
  // layout block and 1 in model space, while a positive 2 stays 2 in both.
  if (ownedByPaperSpace(dimension)) {
    dimlfac = std::abs(dimlfac);
  } else if (dimlfac < 0.0) {
    dimlfac = 1.0;
  }
  // The normal has to be set before textPosition is read, because worldToPlane is built from it.
  normal = dimension.normalVector();
  userTextPosition = !dimension.usesDefaultTextLocation();
  textOverride = wide(dimension.userText());
  textPosition = dimension.textLocation().applyTransform(worldToPlane());
  horizontalDirection = dimension.horizontalDirection();
  textRotation = usableRotation(dimension.textRotation());
  const QvDbDimensionImpl& impl = *dimension.dimensionImpl();
  textSpacingStyle = impl.lineSpacingStyle;
  textSpacingFactor = impl.lineSpacingFactor;
  textAttachPoint = impl.attachmentPoint;
  dimtfill = dimension.valueDIMTFILL();
  dimtfillclr = dimension.valueDIMTFILLCLR();
  dimfxlon = dimension.valueDIMFXLON() != 0;
  // The fixed length is stored with DIMSCALE already in it, so addExtensionLine uses it without
  // scaling it again.
  dimfxl = dimension.valueDIMSCALE() * dimension.valueDIMFXL();
  dimLinetypeId = dimension.valueDIMLTYPE();
  // The fallbacks run from the extension line to the dimension line to the dimension itself, so
  // dimLinetypeId has to be settled before the two extension linetypes.
  if (dimLinetypeId.isNull()) dimLinetypeId = linetypeId;
  extLine1LinetypeId = dimension.valueDIMLTEX1();
  if (extLine1LinetypeId.isNull()) extLine1LinetypeId = dimLinetypeId;
  extLine2LinetypeId = dimension.valueDIMLTEX2();
  if (extLine2LinetypeId.isNull()) extLine2LinetypeId = dimLinetypeId;
  flipArrow1 = dimension.flipArrow1();
  flipArrow2 = dimension.flipArrow2();
  readInspection(dimension, *this);
}

void QvDimRecomputor::writeToDimension(QvDbDimension& dimension) const {
  // A copy is turned to world space, so textPosition stays a plane point and the write can be
  // repeated.
  QvGePoint3d world = textPosition;
  dimension.assignTextLocation(world.applyTransform(planeToWorld()));
}

void QvDimRecomputor::takeScaleData(const QvDimScaleData& scale) {
  userTextPosition = !scale.defaultTextPosition;
  // The scale keeps two coordinates only, so the elevation read from the dimension stays as z.
  textPosition = QvGePoint3d(scale.textPosition.x, scale.textPosition.y, textPosition.z);
  textRotation = usableRotation(scale.textRotation);
  flipArrow1 = scale.flipArrow1;
  flipArrow2 = scale.flipArrow2;
  takeScalePoints(scale.points);
}

void QvDimRecomputor::giveScaleData(QvDimScaleData& scale) const {
  scale.textPosition = QvGePoint2d(textPosition.x, textPosition.y);
  scale.defaultTextPosition = !userTextPosition;
  giveScalePoints(scale.points);
}

std::u16string QvDimRecomputor::composeMeasurementText(const QvDimVars& vars) {
  const bool metric = database != nullptr && database->valueMEASUREMENT() != 0;
  std::u16string text = qvBuildMeasurementText(measurement, textOverride, vars, metric, &faults_, valuePrefix());
  // Only the first "\X" is changed, by overwriting the letter after the backslash: "10\X[254]"
  // becomes "10\P[254]".
  const std::size_t split = text.find(u"\\X");
  if (split != std::u16string::npos) text[split + 1] = u'P';
  return text;
}

QvDbObjectId QvDimRecomputor::arrowBlockOf(const QvDimVars& vars, int arrow) {
  if (vars.dimsah != 0) {
    const QvDbObjectId own = arrow == 0 ? vars.dimblk1 : vars.dimblk2;
    // Under DIMSAH an end without a block of its own falls back to DIMBLK. An own block that is
    // set but does not open gives the built-in arrow instead, not DIMBLK.
    if (!own.isNull()) return openableBlock(own);
  }
  return openableBlock(vars.dimblk);
}

QvDbObjectId QvDimRecomputor::openableBlock(QvDbObjectId block) {
  // An arrowhead block that does not open (erased, or no block at all) draws the built-in
  // closed filled arrow.
  if (block.isNull()) return block;
  const QvDbObjectPtr opened = block.openObject(kQvDbForRead);
  return QvSmartPtr<QvDbBlockTableRecord>::cast(opened.get()) ? block : QvDbObjectId();
}

QvSmartPtr<QvDbEntity> QvDimRecomputor::makeLine(const QvGePoint3d& from, const QvGePoint3d& to,
                                                  const QvCmColor& color, std::int32_t weight,
                                                  QvDbObjectId linetype) const {
  const auto line = made<QvDbLine>();
  line->assignStartPoint(from);
  line->assignEndPoint(to);
  line->assignColor(color);
  line->assignLineWeight(std::int16_t(weight));
  // A null id leaves the new line with the linetype it was made with.
  if (!linetype.isNull()) line->assignLinetypeId(linetype);
  line->assignLinetypeScale(linetypeScale);
  return QvSmartPtr<QvDbEntity>(line.get());
}

void QvDimRecomputor::addExtensionLine(const QvGePoint3d& from, const QvGePoint3d& to, QvDimEntityList& entities,
                                       const QvDimVars& vars, double extra, const QvGeVector3d& fallback,
                                       double angle) const {
  double exe = qvScaled(vars, vars.dimexe), exo = qvScaled(vars, vars.dimexo);
  // Along a slanted line an offset has to grow by one over the sine to keep its perpendicular
  // distance: at 30 degrees the sine is 0.5, so 0.2 becomes 0.4. An angle whose sine is almost
  // zero leaves the offsets alone, which avoids dividing by it.
  if (std::abs(angle) > 1e-10) {
    const double s = angle <= std::numbers::pi ? std::sin(std::abs(angle)) : std::sin(std::abs(std::numbers::pi - angle));
    if (std::abs(s) > 1e-10) {
      exe /= s;
      exo /= s;
    }
  }
  const QvGeVector3d d = to - from;
  const double length = d.length();
  QvGePoint3d start, end;
  if (length > 1e-10) {
    const QvGeVector3d u = d / length;
    // The fixed length counts back from the dimension line end and applies only when it leaves
    // more than the origin offset free. With a length of 10, an offset of 1 and a fixed length of
    // 4 the line starts at 6; with a length of 4.5 it starts at 1, as an ordinary line does.
    if (dimfxlon && exo + dimfxl < length) {
      start = to - u * dimfxl;
    } else {
      start = from + u * exo;
    }
    end = to + u * exe;
    // The line runs on by the extra length and a gap on either side of it: an extra of 3 with a
    // scaled gap of 0.5 adds 4 beyond DIMEXE.
    if (std::abs(extra) > 1e-10) end = end + u * (extra + 2.0 * qvScaled(vars, vars.dimgap));
  } else {
    // Coinciding points give no direction. The fallback is not normalised here, so it has to be a
    // unit vector for the offsets to keep their lengths.
    start = from + fallback * exo;
    end = to + fallback * exe;
  }
  entities.push_back(makeLine(start, end, vars.dimclre, vars.dimlwe, QvDbObjectId()));
}

// The direction runs from the tip back into the arrow's body and has to be a unit vector, since
// the solid's size is measured along it.
void QvDimRecomputor::addArrowhead(const QvGePoint3d& tip, const QvGeVector3d& direction, QvDimEntityList& entities,
                                   const QvDimVars& vars, QvDbObjectId block, bool secondEnd) const {
  const double a = qvScaled(vars, vars.dimasz);
  if (!block.isNull()) {
    const auto reference = made<QvDbBlockReference>();
    reference->assignLineWeight(std::int16_t(vars.dimlwd));
    reference->assignColor(vars.dimclrd);
    reference->setBlockTableRecord(block);
    // A size of almost zero is not passed on, as zero scale factors would collapse the block.
    if (std::abs(a) > 1e-10) reference->setScaleFactors({a, a, a});
    reference->setPosition(tip);
    // Arrowhead blocks have their body on the negative x side of the tip, so the rotation is that
    // of the reversed direction. A body running along (1, 0) gives pi. Negative results are
    // brought up by one turn.
    double rotation = std::atan2(-direction.y, -direction.x);
    if (rotation < 0.0) rotation += 2.0 * std::numbers::pi;
    reference->setRotation(rotation);
    entities.push_back(QvSmartPtr<QvDbEntity>(reference.get()));
    return;
  }
  // The sides change places at the second end, which keeps the solid's first corner on the same
  // side of the dimension line at both ends.
  const QvGeVector3d p = secondEnd ? -qvPerpendicular(direction) : qvPerpendicular(direction);
  const QvGePoint3d base = tip + direction * a;
  const auto solid = made<QvDbSolid>();
  solid->assignColor(vars.dimclrd);
  // The base is a third as wide as the arrow is long: a size of 0.18 puts the corners 0.03 to each
  // side. Points 2 and 3 both lie on the tip, which makes the four-cornered solid a triangle.
  solid->assignPointAt(0, base + p * (a / 6.0));
  solid->assignPointAt(1, base - p * (a / 6.0));
  solid->assignPointAt(2, tip);
  solid->assignPointAt(3, tip);
  entities.push_back(QvSmartPtr<QvDbEntity>(solid.get()));
}

void QvDimRecomputor::addArrowhead1(const QvGePoint3d& tip, const QvGeVector3d& direction, QvDimEntityList& entities,
                                    const QvDimVars& vars) const {
  if (vars.dimsd1 == 0) addArrowhead(tip, direction, entities, vars, arrowBlockOf(vars, 0));
}

void QvDimRecomputor::addArrowhead2(const QvGePoint3d& tip, const QvGeVector3d& direction, QvDimEntityList& entities,
                                    const QvDimVars& vars) const {
  if (vars.dimsd2 == 0) addArrowhead(tip, direction, entities, vars, arrowBlockOf(vars, 1), true);
}

QvDimArrowSetup QvDimRecomputor::arrowSetup(const QvDimVars& vars) const {
  QvDimArrowSetup setup;
  setup.block1 = openableBlock(vars.dimsah != 0 ? vars.dimblk1 : vars.dimblk);
  setup.block2 = openableBlock(vars.dimsah != 0 ? vars.dimblk2 : vars.dimblk);
  setup.tick = qvScaled(vars, vars.dimtsz);
  const bool ticks = std::abs(setup.tick) > 1e-10;
  setup.size1 = setup.size2 = setup.fitSize = qvScaled(vars, vars.dimasz);
  // An end takes no length on the line when a tick stands in for its missing block, or when its
  // block is one of the zero-length kinds.
  if ((setup.block1.isNull() && ticks) || isZeroLengthArrow(setup.block1)) setup.size1 = 0.0;
  if ((setup.block2.isNull() && ticks) || isZeroLengthArrow(setup.block2)) setup.size2 = 0.0;
  // One end with a tick is enough to make the fit depend on the tick. DIMTSZ 0.1 at DIMSCALE 2
  // gives a tick of 0.2 and a fit size of 0.4.
  if (ticks && (setup.block1.isNull() || setup.block2.isNull())) setup.fitSize = 2.0 * setup.tick;
  return setup;
}

void QvDimRecomputor::addTick(const QvGePoint3d& tip, const QvGeVector3d& direction, double tick,
                              QvDimEntityList& entities, const QvDimVars& vars) const {
  const QvGeVector3d d = qvTurnedZ(direction, std::numbers::pi / 4.0);
  // Dividing by the cosine makes the tick reach its size both along and across the line: size 1 on
  // a line along x runs from (1, 1) to (-1, -1).
  const double h = tick / std::cos(std::numbers::pi / 4.0);
  entities.push_back(dimLine(tip + d * h, tip - d * h, vars));
}

QvSmartPtr<QvDbEntity> QvDimRecomputor::dimLine(const QvGePoint3d& from, const QvGePoint3d& to,
                                                 const QvDimVars& vars) const {
  return makeLine(from, to, vars.dimclrd, vars.dimlwd, dimLinetypeId);
}

bool QvDimRecomputor::isZeroLengthArrow(QvDbObjectId block) {
  // A null block is not a zero-length arrow: it stands for the built-in filled arrow, which takes
  // its full size. The tick case is handled in arrowSetup.
  if (block.isNull()) return false;
  const std::u16string name = lower(wide(qvArrowheadNameOfId(block)));
  for (const char16_t* known : {u"none", u"oblique", u"archtick", u"dotsmall", u"integral", u"small"})
    if (name == known) return true;
  return false;
}

void QvDimRecomputor::setTextProperties(QvDbMText& text, const QvDimVars& vars) const {
  // The defaults go in first, so that the dimension's own settings below replace them.
  text.applyDatabaseDefaults(database);
  QvDbObjectId style = vars.dimtxsty;
  if (style.isNull() && database != nullptr) style = qvFirstTextStyleId(database);
  double fixedHeight = 0.0;
  if (!style.isNull()) {
    const QvDbObjectPtr opened = style.openObject(kQvDbForRead);
    auto record = QvSmartPtr<QvDbTextStyleTableRecord>::cast(opened.get());
    // A style id that opens as something else, or not at all, gives way to the database's first
    // text style. If that fails too, no style is assigned and the height comes from DIMTXT.
    if (!record && database != nullptr) {
      style = qvFirstTextStyleId(database);
      record = QvSmartPtr<QvDbTextStyleTableRecord>::cast(style.openObject(kQvDbForRead).get());
    }
    if (record) {
      fixedHeight = record->textSize();
      text.assignTextStyleId(style);
    }
  }
  text.assignReferenceWidth(0.0);
  text.assignColor(vars.dimclrt);
  // A fixed height in the text style takes precedence over DIMTXT, and both are scaled: a style
  // height of 2.5 at DIMSCALE 10 gives 25.
  const double heightValue = std::abs(fixedHeight) > 1e-10 ? vars.dimscale * fixedHeight : qvScaled(vars, vars.dimtxt);
  text.assignTextHeight(std::abs(heightValue));
  // Attachment 5 is middle centre, so the insertion point is the middle of the text. The
  // inspection layout relies on this when it places texts by their centres.
  text.assignAttachment(5);
  // Out-of-range spacing falls back to plain values: a style other than 2 becomes 1, and a factor
  // of zero or less becomes 1.0.
  text.assignLineSpacingStyle(textSpacingStyle == 2 ? 2 : 1);
  text.assignLineSpacingFactor(textSpacingFactor > 0.0 ? textSpacingFactor : 1.0);
  text.assignLineWeight(lineWeight);
  if (dimtfill != 0) {
    // DIMTFILL 1 gives flags 3, the drawing background; DIMTFILL 2 gives flags 1 and the fill
    // colour from DIMTFILLCLR.
    int flags = 1;
    if ((dimtfill & 1) != 0) flags |= 2;
    text.assignBackgroundFlags(flags);
    const bool metric = database != nullptr && database->valueMEASUREMENT() == 1;
    text.assignBackgroundScaleFactor(metric ? 1.1 : 1.25);
    if ((dimtfill & 2) != 0) text.setBackgroundFillColor(dimtfillclr);
  }
}

QvSmartPtr<QvDbMText> QvDimRecomputor::createTextEntity(const QvDimVars& vars) {
  if (textOverride == u" ") return {};
  auto text = made<QvDbMText>();
  setTextProperties(*text, vars);
  text->assignInsertionPoint({textPosition.x, textPosition.y, 0.0});
  // The contents are formatted from measurement, so computeMeasurement has to run before this;
  // until then the field holds -1.
  const std::u16string contents = composeMeasurementText(vars);
  text->assignContents(QvString(contents.c_str(), int(contents.size())));
  return text;
}

void QvDimRecomputor::addTextFrame(const QvDimVars& vars, QvDbMText& text, QvDimEntityList& entities) const {
  const double g = qvScaled(vars, vars.dimgap);
  if (g >= 0.0) return;
  QvGePoint3d min, max;
  // Without extents there is nothing to frame, and the text goes without one.
  if (!qvMTextExtents(text, database, min, max)) return;
  const QvGePoint3d at = text.insertionPoint();
  const QvGeVector3d direction = text.xDirection();
  const double angle = std::atan2(direction.y, direction.x);
  const double m = std::abs(g);
  // The box is widened by the size of the gap before it is turned about the insertion point. A box
  // from (0, 0) to (4, 1) with a gap of -0.5 becomes (-0.5, -0.5) to (4.5, 1.5).
  const QvGePoint3d corners[4] = {{min.x - m, min.y - m, 0.0}, {max.x + m, min.y - m, 0.0},
                                  {max.x + m, max.y + m, 0.0}, {min.x - m, max.y + m, 0.0}};
  QvGePoint3d turned[4];
  for (int i = 0; i < 4; ++i) {
    const QvGeVector3d v = qvTurnedZ(corners[i] - QvGePoint3d(at.x, at.y, 0.0), angle);
    turned[i] = QvGePoint3d(at.x, at.y, 0.0) + v;
  }
  for (int i = 0; i < 4; ++i) entities.push_back(makeLine(turned[i], turned[(i + 1) % 4], vars.dimclrd, vars.dimlwd, linetypeId));
}

// Has to run before the texts are measured, as measureInspection passes on the label and rate
// texts made here.
void QvDimRecomputor::setUpInspection(QvRecomputorEngine& engine, const QvDimVars& vars) {
  if (!inspection) return;
  engine.setInspectionParams((inspectionFlags & kShowsLabel) != 0, (inspectionFlags & kShowsRate) != 0,
                             (inspectionFlags & (kRoundEnds | kPointedEnds)) != 0);
  // Label and rate get the same style, height, colour and background as the value, so the three
  // match.
  const auto shown = [&](const std::u16string& contents) {
    auto text = made<QvDbMText>();
    setTextProperties(*text, vars);
    text->assignContents(QvString(contents.c_str(), int(contents.size())));
    return text;
  };
  if ((inspectionFlags & kShowsLabel) != 0) inspectionLabelText = shown(inspectionLabel);
  if ((inspectionFlags & kShowsRate) != 0) inspectionRateText = shown(inspectionRate);
}

void QvDimRecomputor::measureInspection(QvRecomputorEngine& engine) const {
  // The label and rate are measured with force on, whatever measureText was given for the value.
  if (inspection) engine.computeInspectionExtents(inspectionLabelText.get(), inspectionRateText.get(), database, true);
}

void QvDimRecomputor::measureText(QvRecomputorEngine& engine, QvDbMText* text, bool force) const {
  engine.computeTextExtents(text, database, force);
  measureInspection(engine);
}

void QvDimRecomputor::appendText(const QvDimVars& vars, QvRecomputorEngine& engine, QvDbMText* text,
                                 QvDimEntityList& entities) const {
  // Inspection takes over even when the value text is null, because the label, the rate and the
  // frame may still have to be drawn.
  if (inspection) return addInspection(vars, engine, text, entities);
  if (text == nullptr) return;
  entities.push_back(QvSmartPtr<QvDbEntity>(text));
  addTextFrame(vars, *text, entities);
}

void QvDimRecomputor::addInspection(const QvDimVars& vars, QvRecomputorEngine& engine, QvDbMText* text,
                                    QvDimEntityList& entities) const {
  InspectionFrame frame;
  // The centre is copied because engine.textLocation is overwritten below with the value's own
  // place, while the turns still need the centre of the whole group.
  frame.at = engine.textLocation;
  frame.angle = std::atan2(engine.textDirection.y, engine.textDirection.x);
  frame.width = engine.totalTextWidth();
  frame.height = engine.textHeight(true);
  frame.left = frame.at.x - frame.width / 2.0;
  const double g = engine.gap;
  const double w = widthOf(engine.textExtMin, engine.textExtMax);
  const double wl = widthOf(engine.labelExtMin, engine.labelExtMax);
  const double wr = widthOf(engine.rateExtMin, engine.rateExtMax);
  const bool label = (inspectionFlags & kShowsLabel) != 0, rate = (inspectionFlags & kShowsRate) != 0;
  // Positions are laid out along an unturned x axis, with two gaps between neighbours and a
  // separator midway. With left 0, gap 1 and widths 4, 6 and 2, the label is centred at 2, the
  // value at 9 and the rate at 15, with separators at 5 and 13.
  const double valueStart = label ? frame.left + wl + 2.0 * g : frame.left;
  const auto place = [&](double x) { return qvTurnedAbout({x, frame.at.y, frame.at.z}, frame.at, frame.angle); };
  if (label) {
    engine.labelLocation = place(frame.left + wl / 2.0);
    frame.separators.push_back(frame.left + g + wl);
  }
  if (rate) {
    engine.rateLocation = place(valueStart + w + 2.0 * g + wr / 2.0);
    frame.separators.push_back(valueStart + w + g);
  }
  engine.textLocation = place(valueStart + w / 2.0);
  addInspectionFrame(vars, frame, entities);
  const auto append = [&](QvDbMText* entity, const QvGePoint3d& location) {
    if (entity == nullptr) return;
    entity->assignInsertionPoint(location);
    entity->assignXDirection(engine.textDirection);
    entities.push_back(QvSmartPtr<QvDbEntity>(entity));
  };
  if (text != nullptr) {
    // Only the place of the value is set here; its direction stays as it was given, unlike that of
    // the label and rate.
    text->assignInsertionPoint(engine.textLocation);
    entities.push_back(QvSmartPtr<QvDbEntity>(text));
  }
  if (label) append(inspectionLabelText.get(), engine.labelLocation);
  if (rate) append(inspectionRateText.get(), engine.rateLocation);
}

void QvDimRecomputor::addInspectionFrame(const QvDimVars& vars, const InspectionFrame& frame,
                                         QvDimEntityList& entities) const {
  const QvGePoint3d at = frame.at;
  const double h = frame.height / 2.0, right = frame.left + frame.width;
  // Frame coordinates are unturned until this step, so the separators and edges can be given as
  // plain x values and half heights.
  const auto point = [&](double x, double dy) { return qvTurnedAbout({x, at.y + dy, at.z}, at, frame.angle); };
  const auto line = [&](const QvGePoint3d& from, const QvGePoint3d& to) {
    entities.push_back(makeLine(from, to, vars.dimclrd, vars.dimlwd, linetypeId));
  };
  // With neither kind of end the frame is a plain rectangle without separators, drawn only for a
  // negative gap. It widens at the sides but not in height: from 0 to 16 with a gap of -1 it runs
  // from -1 to 17.
  if ((inspectionFlags & (kRoundEnds | kPointedEnds)) == 0) {
    if (qvScaled(vars, vars.dimgap) >= 0.0) return;
    const double l = frame.left - std::abs(qvScaled(vars, vars.dimgap)), r = right + (frame.left - l);
    const QvGePoint3d corners[4] = {point(l, -h), point(r, -h), point(r, h), point(l, h)};
    for (int i = 0; i < 4; ++i) line(corners[i], corners[(i + 1) % 4]);
    return;
  }
  line(point(frame.left, h), point(right, h));
  line(point(frame.left, -h), point(right, -h));
  for (const double x : frame.separators) line(point(x, h), point(x, -h));
  const double pi = std::numbers::pi;
  // Round ends win when both flags are set. The radius is half the frame height, so each half
  // circle meets the two long lines. In an unturned frame the right one runs from 270 to 450
  // degrees, and makeArc brings the latter back to 90.
  if ((inspectionFlags & kRoundEnds) != 0) {
    entities.push_back(makeArc(point(frame.left, 0.0), h, pi / 2.0 + frame.angle, 1.5 * pi + frame.angle, vars.dimclrd,
                               vars.dimlwd));
    entities.push_back(makeArc(point(right, 0.0), h, 1.5 * pi + frame.angle, 2.5 * pi + frame.angle, vars.dimclrd,
                               vars.dimlwd));
    return;
  }
  // The points stand half the frame height beyond the sides, which gives the end lines a slope of
  // 45 degrees.
  line(point(frame.left - h, 0.0), point(frame.left, h));
  line(point(frame.left - h, 0.0), point(frame.left, -h));
  line(point(right + h, 0.0), point(right, h));
  line(point(right + h, 0.0), point(right, -h));
}

QvDbObjectId QvDimRecomputor::defpointsLayerId() {
  // The layer is looked up, or made, once and its id kept for later points. Without a database the
  // id stays null and the points keep the layer they were made with.
  if (defpoints_.isNull() && database != nullptr) defpoints_ = qvLayerIdMadeWhenMissing(*database, u"Defpoints");
  return defpoints_;
}

QvSmartPtr<QvDbEntity> QvDimRecomputor::makeArc(const QvGePoint3d& center, double radius, double start, double end,
                                                 const QvCmColor& color, std::int32_t weight) const {
  const double twoPi = 2.0 * std::numbers::pi;
  // At most one turn is taken off: 2.5 pi becomes 0.5 pi, while exactly 2 pi and negative angles
  // pass unchanged.
  const auto reduced = [&](double angle) { return angle > twoPi ? angle - twoPi : angle; };
  const auto arc = made<QvDbArc>();
  arc->assignColor(color);
  arc->assignLineWeight(std::int16_t(weight));
  arc->assignCenter(center);
  arc->assignRadius(radius);
  arc->assignStartAngle(reduced(start));
  arc->assignEndAngle(reduced(end));
  if (!dimLinetypeId.isNull()) arc->assignLinetypeId(dimLinetypeId);
  arc->assignLinetypeScale(linetypeScale);
  return QvSmartPtr<QvDbEntity>(arc.get());
}

void QvDimRecomputor::addDefinitionPoint(const QvGePoint3d& at, QvDimEntityList& entities) {
  const auto point = made<QvDbPoint>();
  point->assignPosition(at);
  // Colour index 0 is ByBlock, so the point takes the colour of the block reference that shows it.
  point->assignColorIndex(0);
  const QvDbObjectId layer = defpointsLayerId();
  if (!layer.isNull()) point->assignLayerId(layer);
  entities.push_back(QvSmartPtr<QvDbEntity>(point.get()));
}

void QvDimRecomputor::horizontalAxes(QvGeVector3d& x, QvGeVector3d& y) const {
  // Both axes turn by the negative of the horizontal direction: a quarter turn gives x as (0, -1)
  // and y as (1, 0).
  x = qvTurnedZ({1.0, 0.0, 0.0}, -horizontalDirection);
  y = qvTurnedZ({0.0, 1.0, 0.0}, -horizontalDirection);
}
