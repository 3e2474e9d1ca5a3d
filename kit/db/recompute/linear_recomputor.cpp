/*
 * Recomputes aligned and rotated linear dimensions: it measures them, lays out text, arrows and
 * lines in the dimension plane, and fills the block with the resulting entities. Points are held
 * in world coordinates, flattened through worldToPlane for the work, and the definition point is
 * carried back afterwards. preprocessPoints slides that point onto the second extension line, and
 * the rotated measurement relies on it. buildDimBlock drives one local engine through placeText,
 * addDimensionLine and addArrowheads, which share its state and the dimension variables.
 */
#include "kit/db/recompute/linear_recomputor.h"

#include <cmath>
#include <numbers>

#include "kit/db/core/database/database.h"
#include "kit/db/dims/dimension_kinds.h"
#include "kit/db/recompute/recomputor_engine.h"
#include "kit/db/text/mtext.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

namespace {

constexpr QvGeVector3d kX{1.0, 0.0, 0.0};
constexpr QvGeVector3d kY{0.0, 1.0, 0.0};
constexpr QvGeVector3d kZ{0.0, 0.0, 1.0};

bool nearZero(double v) { return std::abs(v) <= 1e-10; }
QvGePoint3d flat(QvGePoint3d p) {
  p.z = 0.0;
  return p;
}
QvGePoint3d inPlane(QvGePoint3d p, const QvGeTransform3d& toPlane) { return flat(p.applyTransform(toPlane)); }

template <class Kind>
const Kind& kindOf(const QvDbDimension& dimension) {
  const auto* kind = dynamic_cast<const Kind*>(&dimension);
  if (kind == nullptr) qvRaise(eQvNotThatKindOfClass);
  return *kind;
}

QvString qvText(const std::u16string& text) { return QvString(text.c_str(), int(text.size())); }
std::u16string wide(const QvString& text) { return std::u16string(text.c_str(), std::size_t(text.length())); }

}  // namespace

// ---- aligned

void QvAlignedDimRecomputor::readFromDimension(const QvDbDimension& dimension) {
  QvDimRecomputor::readFromDimension(dimension);
  const auto& aligned = kindOf<QvDbAlignedDimension>(dimension);
  firstExtensionOrigin = aligned.firstExtensionOrigin();
  secondExtensionOrigin = aligned.secondExtensionOrigin();
  definitionPoint = aligned.dimensionLineAnchor();
  extensionObliqueAngle = aligned.extensionObliqueAngle();
  // A magnitude this large is taken as no usable angle; 0 means plain perpendicular extension
  // lines.
  if (std::abs(extensionObliqueAngle) > 1e17) extensionObliqueAngle = 0.0;
}

// Beyond the base fields the dimension line anchor alone goes back, since the extension origins
// and the oblique angle are inputs that the build leaves unchanged.
void QvAlignedDimRecomputor::writeToDimension(QvDbDimension& dimension) const {
  QvDimRecomputor::writeToDimension(dimension);
  if (auto* rotated = dynamic_cast<QvDbRotatedDimension*>(&dimension)) {
    rotated->assignDimensionLineAnchor(definitionPoint);
  } else if (auto* aligned = dynamic_cast<QvDbAlignedDimension*>(&dimension)) {
    aligned->assignDimensionLineAnchor(definitionPoint);
  } else {
    qvRaise(eQvNotThatKindOfClass);
  }
}

// Slides definitionPoint along the dimension line until it meets the second extension line,
// keeping its height. Origins (0,0) and (10,0) with the point at (3,5) give (10,5). Nothing moves
// when the origins coincide, as they give no direction, or when the user placed the text and
// dimtmove is 0.
void QvAlignedDimRecomputor::preprocessPoints(const QvDimVars& vars) {
  const QvGeTransform3d toPlane = worldToPlane();
  QvGePoint3d p1 = firstExtensionOrigin, p2 = secondExtensionOrigin, q = definitionPoint;
  p1.applyTransform(toPlane);
  p2.applyTransform(toPlane);
  q.applyTransform(toPlane);
  if ((userTextPosition && vars.dimtmove == 0) || p1 == p2) return;
  const QvGeVector3d d = p1 - p2;
  QvGeVector3d e = kZ.cross(d);
  // The oblique angle is measured from the dimension line, and e is already at 90 degrees to it,
  // so 60 degrees turns e by -30.
  if (std::abs(extensionObliqueAngle) > 1e-10) e = qvTurnedZ(e, extensionObliqueAngle - std::numbers::pi / 2.0);
  QvGePoint3d point;
  if (!qvIntersectLines(p2, e, q, d, point)) return;
  point.z = q.z;
  definitionPoint = point.applyTransform(planeToWorld());
}

// Heights above the plane do not count: in-plane origins (0,0,0) and (3,4,12) measure 5, not 13.
void QvAlignedDimRecomputor::computeMeasurement(const QvDimVars&) {
  const QvGeTransform3d toPlane = worldToPlane();
  measurement = inPlane(firstExtensionOrigin, toPlane).distance(inPlane(secondExtensionOrigin, toPlane)) * dimlfac;
}

std::u16string QvAlignedDimRecomputor::composeMeasurementText(const QvDimVars& vars) {
  const bool metric = database != nullptr && database->valueMEASUREMENT() != 0;
  return qvBuildMeasurementText(measurement, textOverride, vars, metric, &faults_);
}

// Places the text by one of three paths: at the user's position, with no text at all, or by
// default fit. In the paths with text, the extents are measured before the engine places anything,
// and the entity takes its final direction and point from the engine afterwards.
void QvAlignedDimRecomputor::placeText(QvAlignedRecomputorEngine& engine, QvDbMText* text, QvDbMText* second,
                                       const QvDimVars& vars) {
  const double r = textRotation;
  if (userTextPosition) {
    engine.textLocation = flat(textPosition);
    engine.userPositioned = true;
    if (!nearZero(r)) {
      engine.textDirection = qvTurnedZ(engine.horizontalX, r);
      if (text != nullptr) text->assignXDirection(engine.textDirection);
      engine.textRotation = r;
      engine.textRotated = true;
    }
    if (text != nullptr) engine.computeTextExtents(text, database, false);
    measureInspection(engine);
    engine.placeMovedText(vars.dimtmove, engine.arrowFitSize, qvScaled(vars, vars.dimexe));
    // With dimtmove 0 the position settled by the engine replaces the user's, except for the
    // height.
    if (vars.dimtmove == 0) textPosition = {engine.textPosition.x, engine.textPosition.y, textPosition.z};
    if (text != nullptr) {
      text->assignXDirection(nearZero(r) ? engine.textDirection : qvTurnedZ(engine.horizontalX, r));
      text->assignInsertionPoint(flat(engine.textLocation));
    }
    return;
  }
  if (text == nullptr) {
    // With no text the fit is about the arrows alone. textInside is set so that later steps do not
    // take the outside-text branches.
    engine.measureFit(false, true, false);
    engine.textInside = true;
    engine.arrowsInside = engine.arrowsFit;
    engine.breakDimLine = false;
    return;
  }
  engine.textLocation = engine.dimLineMidpoint;
  text->assignInsertionPoint(engine.dimLineMidpoint);
  engine.computeTextExtents(text, database, false);
  measureInspection(engine);
  if (second != nullptr) {
    QvGePoint3d min, max;
    const double secondWidth = qvMTextExtents(*second, database, min, max) ? max.x - min.x : 0.0;
    engine.splitText = true;
    engine.splitTextHeight = engine.textExtMax.y - engine.textExtMin.y;
    // The two parts are stacked, so the wider one decides the fit; a second part that cannot be
    // measured counts as width 0.
    engine.splitTextWidth = std::max(engine.textExtMax.x - engine.textExtMin.x, secondWidth);
  }
  if (!nearZero(r)) {
    text->assignXDirection(qvTurnedZ(engine.horizontalX, r));
    engine.textRotation = r;
    engine.textRotated = true;
  }
  engine.decideDefaultFit(vars.dimatfit, vars.dimtix != 0);
  // The first part is placed as if dimtad were 1, above the line, which leaves room below for the
  // second. buildDimBlock puts the real value back before it places that second part.
  if (second != nullptr && vars.dimtad == 0) engine.setTextParams(vars.dimjust, 1, engine.gap);
  engine.placeDefaultText(vars.dimtmove, qvScaled(vars, vars.dimexe));
  text->assignXDirection(!nearZero(r) ? qvTurnedZ(engine.horizontalX, r) : engine.textDirection);
  text->assignInsertionPoint(flat(engine.textLocation));
  textPosition = {engine.textPosition.x, engine.textPosition.y, textPosition.z};
}

void QvAlignedDimRecomputor::buildDimBlock(QvDimEntityList& entities, QvDimVars& vars) {
  // Set-up: the points in the plane, the horizontal axes, the text and its split.
  QvAlignedRecomputorEngine engine;
  const QvGeTransform3d toPlane = worldToPlane(), toWorld = planeToWorld();
  engine.definitionPoint = definitionPoint;
  // Taken now because transformToPlane works on the engine's copy and definitionPoint itself is
  // overwritten further down; the last definition point needs the original height.
  const double lineHeight = QvGePoint3d(definitionPoint).applyTransform(toPlane).z;
  engine.extLine1Origin = firstExtensionOrigin;
  engine.extLine2Origin = secondExtensionOrigin;
  engine.transformToPlane(toPlane);
  horizontalAxes(engine.horizontalX, engine.horizontalY);
  QvSmartPtr<QvDbMText> text = createTextEntity(vars), second;
  if (text) {
    std::u16string contents = wide(text->contents());
    const std::size_t split = contents.find(u"\\X");
    if (split != std::u16string::npos) {
      // Moved, rotated or inspection text cannot be laid out in two parts, so the \X mark becomes
      // a paragraph break: 12\X34 turns into 12\P34 in one entity. Otherwise 12 stays in the first
      // text and 34 goes to a second, which is not created when nothing follows the mark.
      if (userTextPosition || !nearZero(textRotation) || inspection) {
        contents[split + 1] = u'P';
        text->assignContents(qvText(contents));
      } else {
        const std::u16string rest = contents.substr(split + 2);
        text->assignContents(qvText(contents.substr(0, split)));
        if (!rest.empty()) {
          second = QvDbMText::newInstance();
          setTextProperties(*second, vars);
          second->assignContents(qvText(rest));
        }
      }
    }
  }
  double gap = qvScaled(vars, vars.dimgap);
  // The sign of dimgap asks for a frame. It is dropped for placing split text and read again from
  // vars when the frame is drawn.
  if (second) gap = std::abs(gap);
  engine.setTextParams(vars.dimjust, vars.dimtad, gap);
  setUpInspection(engine, vars);
  // Arrowheads: sizes along the line, ticks.
  const QvDimArrowSetup arrows = arrowSetup(vars);
  const double tick = arrows.tick;
  engine.setArrowParams(arrows.size1, arrows.size2, arrows.fitSize, flipArrow1, flipArrow2);
  engine.oneSideSuppressed = (vars.dimsd1 != 0) != (vars.dimsd2 != 0);
  engine.setupDirections(extensionObliqueAngle, isRotated(), lineRotation());
  engine.dimtih = vars.dimtih != 0;
  engine.dimtoh = vars.dimtoh != 0;
  engine.dimtvp = vars.dimtvp;
  placeText(engine, text.get(), second.get(), vars);

  // Write-back, leader and extension lines.
  QvGePoint3d anchor{engine.dimLineEnd.x, engine.dimLineEnd.y, textPosition.z};
  // The stored point becomes the end of the laid-out dimension line, at the height of the text.
  definitionPoint = anchor.applyTransform(toWorld);
  if (engine.hasLeader) {
    entities.push_back(dimLine(engine.leaderStart, engine.leaderBend, vars));
    entities.push_back(dimLine(engine.leaderBend, engine.leaderEnd, vars));
  }
  if (vars.dimse1 == 0) {
    addExtensionLine(engine.extLine1Origin, engine.extLine1Foot, entities, vars, 0.0, engine.extDirection,
                     extensionObliqueAngle);
    // back() has to be the extension line just added, so nothing may be pushed in between.
    entities.back()->assignLinetypeId(extLine1LinetypeId);
  }
  if (vars.dimse2 == 0) {
    addExtensionLine(engine.extLine2Origin, engine.extLine2Foot, entities, vars, 0.0, engine.extDirection,
                     extensionObliqueAngle);
    entities.back()->assignLinetypeId(extLine2LinetypeId);
  }
  if (text) {
    // placeText worked with a substitute dimtad, so the break is decided again from the real one.
    if (second) engine.breakDimLine = vars.dimtad == 0 && engine.textInside;
    engine.computeTextExtents(text.get(), database, true);
    measureInspection(engine);
    engine.textRotation = text->rotationAngle();
  } else {
    engine.breakDimLine = false;
  }
  engine.breakDimLineAtText();
  // No line is drawn between the extension lines when both halves are suppressed with the text
  // outside and dimjust at most 2, or when the arrows are outside and either dimtofl is off or the
  // first half is suppressed.
  const bool skipDimLine = (vars.dimsd1 != 0 && vars.dimsd2 != 0 && !engine.textInside && vars.dimjust <= 2) ||
                           (!engine.arrowsInside && (vars.dimtofl == 0 || vars.dimsd1 != 0));
  if (skipDimLine) engine.dimLinePieceCount = 0;
  if (engine.hookLinePresent && vars.dimsd1 == 0) entities.push_back(dimLine(engine.hookStart, engine.hookEnd, vars));
  engine.computeArrowDirections();
  engine.computeDimLineEnds();
  engine.computeOutsideLines(qvScaled(vars, vars.dimdle));
  addDimensionLine(engine, entities, vars, skipDimLine);
  if (engine.hasTailLine1 && vars.dimsd1 == 0)
    entities.push_back(dimLine(engine.tailLine1Start, engine.tailLine1End, vars));
  if (engine.hasTailLine2 && vars.dimsd2 == 0)
    entities.push_back(dimLine(engine.tailLine2Start, engine.tailLine2End, vars));
  // Comes after the lines because it may clear dimsd1 and dimsd2 in vars, and the tests above need
  // their original values.
  addArrowheads(engine, entities, vars, skipDimLine, tick);

  // Text, its frame or its second line (or the inspection texts and their frame), then the
  // definition points.
  if (inspection) {
    addInspection(vars, engine, text.get(), entities);
    if (text) text->assignAttachmentKeepingText(textAttachPoint);
  } else if (text) {
    entities.push_back(QvSmartPtr<QvDbEntity>(text.get()));
    if (!second) {
      addTextFrame(vars, *text, entities);
    } else {
      engine.setTextParams(vars.dimjust, vars.dimtad, qvScaled(vars, vars.dimgap));
      std::vector<QvGePoint3d> frame;
      engine.placeSecondTextLine(*second, database, frame);
      entities.push_back(QvSmartPtr<QvDbEntity>(second.get()));
      if (frame.size() == 4 && qvScaled(vars, vars.dimgap) < 0.0)
        for (int i = 0; i < 4; ++i) entities.push_back(dimLine(frame[i], frame[(i + 1) % 4], vars));
    }
    text->assignAttachmentKeepingText(textAttachPoint);
  }
  // The definition points keep the heights of the points they mark (the lines lie at 0).
  const QvGePoint3d origin1 = QvGePoint3d(firstExtensionOrigin).applyTransform(toPlane);
  const QvGePoint3d origin2 = QvGePoint3d(secondExtensionOrigin).applyTransform(toPlane);
  addDefinitionPoint({engine.extLine1Origin.x, engine.extLine1Origin.y, origin1.z}, entities);
  addDefinitionPoint({engine.extLine2Origin.x, engine.extLine2Origin.y, origin2.z}, entities);
  addDefinitionPoint({engine.definitionPoint.x, engine.definitionPoint.y, lineHeight}, entities);
}

// Chooses between three layouts. With neither half suppressed, or with default text outside, the
// line is drawn whole or with its text gap. User-placed text outside with a suppressed half gives
// a stub or a full line by dimtmove. Text inside with a suppressed half leaves the other half.
void QvAlignedDimRecomputor::addDimensionLine(QvAlignedRecomputorEngine& engine, QvDimEntityList& entities,
                                              const QvDimVars& vars, bool skipDimLine) {
  if (skipDimLine) return;
  const bool sd1 = vars.dimsd1 != 0, sd2 = vars.dimsd2 != 0;
  std::vector<QvGePoint3d> jag;
  auto addJag = [&]() {
    if (engine.hasJagBridge) entities.push_back(dimLine(engine.jagBridgeStart, engine.jagBridgeEnd, vars));
    for (int i = 0; i < 3; ++i) entities.push_back(dimLine(jag[i], jag[i + 1], vars));
  };
  const QvGePoint3d jagAt = flat(QvGePoint3d(jagPosition).applyTransform(worldToPlane()));
  if ((!sd1 && !sd2) || !engine.textInside) {
    if (!userTextPosition || engine.textInside || (!sd1 && !sd2)) {
      if (hasJag && engine.computeJag(jagAt, jagHeight, jag, true, true)) {
        entities.push_back(dimLine(engine.dimLineEnd1, engine.textGapStart, vars));
        entities.push_back(dimLine(engine.dimLineEnd2, engine.textGapEnd, vars));
        if (engine.dimLinePieceCount == 2 && engine.hasJagBridge)
          entities.push_back(dimLine(engine.jagBridgeStart, engine.jagBridgeEnd, vars));
        for (int i = 0; i < 3; ++i) entities.push_back(dimLine(jag[i], jag[i + 1], vars));
      } else if (engine.dimLinePieceCount == 1) {
        entities.push_back(dimLine(engine.dimLineEnd1, engine.dimLineEnd2, vars));
      } else if (engine.dimLinePieceCount == 2) {
        entities.push_back(dimLine(engine.dimLineEnd1, engine.textGapStart, vars));
        entities.push_back(dimLine(engine.dimLineEnd2, engine.textGapEnd, vars));
      }
      return;
    }
    // For a line from 0 to 20 with a fit size of 2.5 and the text nearer to 20, dimtmove 0 and
    // dimsd1 set draw 20 to 15; with just dimsd2 set the full line is drawn. Equal distances count
    // as nearer the end.
    const QvGeVector3d stub = engine.dimDirection * (2.0 * engine.arrowFitSize);
    const QvGePoint3d& start = engine.dimLineStart;
    const QvGePoint3d& end = engine.dimLineEnd;
    const bool nearerEnd = engine.textLocation.distance(end) <= engine.textLocation.distance(start);
    switch (vars.dimtmove) {
      case 0:
        if (nearerEnd) {
          entities.push_back(sd1 ? dimLine(end, end - stub, vars) : dimLine(start, end, vars));
        } else {
          entities.push_back(sd2 ? dimLine(start, start + stub, vars) : dimLine(start, end, vars));
        }
        break;
      case 1: entities.push_back(dimLine(start, end, vars)); break;
      default: entities.push_back(sd1 ? dimLine(end, end - stub, vars) : dimLine(start, start + stub, vars)); break;
    }
    // addArrowheads reads this count: at 0 a suppressed side gets no arrowhead unless dimtofl
    // forces the count back to 1.
    engine.dimLinePieceCount = 0;
    return;
  }
  engine.computeTextSpanOnLine();
  const bool jagged = hasJag && engine.computeJag(jagAt, jagHeight, jag, sd1, sd2);
  const bool two = engine.dimLinePieceCount == 2;
  if (!sd1) {
    // When the text splits the line, the half stops at the near edge of the text; otherwise it
    // runs on to the far edge. With a line from 0 to 20 and text over 8 to 12, the first half ends
    // at 8 or at 12.
    entities.push_back(dimLine(engine.dimLineEnd1, two ? engine.textGapStart : engine.textGapEnd, vars));
  } else if (!sd2) {
    entities.push_back(dimLine(engine.dimLineEnd2, two ? engine.textGapEnd : engine.textGapStart, vars));
  }
  if (jagged) addJag();
}

void QvAlignedDimRecomputor::addArrowheads(QvAlignedRecomputorEngine& engine, QvDimEntityList& entities,
                                           QvDimVars& vars, bool skipDimLine, double tick) {
  bool forced = false;
  if (!engine.arrowsInside && vars.dimtofl != 0) {
    // A skipped line has a count of 0, which would drop the arrowheads of suppressed sides below.
    // Outside arrows with dimtofl on bring it back to 1.
    engine.dimLinePieceCount = 1;
    forced = true;
  }
  if ((engine.arrowsInside || forced) && !skipDimLine && !engine.textInside && engine.dimLinePieceCount == 1) {
    // One unbroken line with the text outside carries both arrowheads, whatever was suppressed.
    vars.dimsd1 = 0;
    vars.dimsd2 = 0;
  }
  if (!engine.arrowsInside && vars.dimsoxd != 0) return;
  const QvDimArrowSetup arrows = arrowSetup(vars);
  // A tick takes the place of the default arrowhead, not of a named block, and is drawn even on a
  // suppressed side.
  if (arrows.block1.isNull() && !nearZero(tick)) {
    addTick(engine.dimLineStart, engine.arrowDirection1, tick, entities, vars);
  } else if (vars.dimsd1 == 0 || engine.dimLinePieceCount != 0) {
    addArrowhead1(engine.dimLineStart, engine.arrowDirection1, entities, vars);
  }
  if (arrows.block2.isNull() && !nearZero(tick)) {
    addTick(engine.dimLineEnd, engine.arrowDirection2, tick, entities, vars);
  } else if (vars.dimsd2 == 0 || engine.dimLinePieceCount != 0) {
    addArrowhead2(engine.dimLineEnd, engine.arrowDirection2, entities, vars);
  }
}

// ---- rotated

void QvRotatedDimRecomputor::readFromDimension(const QvDbDimension& dimension) {
  QvDimRecomputor::readFromDimension(dimension);
  const auto& rotated = kindOf<QvDbRotatedDimension>(dimension);
  rotation = rotated.lineAngle();
  firstExtensionOrigin = rotated.firstExtensionOrigin();
  secondExtensionOrigin = rotated.secondExtensionOrigin();
  definitionPoint = rotated.dimensionLineAnchor();
  extensionObliqueAngle = rotated.extensionObliqueAngle();
  if (std::abs(extensionObliqueAngle) > 1e10) extensionObliqueAngle = 0.0;
}

// Does the same slide as the aligned kind, but the directions come from the rotation and not from
// the origins. With rotation 0, second origin (10,4) and point (3,8), the result is (10,8).
void QvRotatedDimRecomputor::preprocessPoints(const QvDimVars&) {
  const QvGeTransform3d toPlane = worldToPlane();
  QvGePoint3d q = definitionPoint;
  q.applyTransform(toPlane);
  const double z = q.z;
  const QvGePoint3d p2 = inPlane(secondExtensionOrigin, toPlane);
  const double o = extensionObliqueAngle;
  const QvGeVector3d e = qvTurnedZ(kY, std::abs(o) > 1e-10 ? rotation - (std::numbers::pi / 2.0 - o) : rotation);
  const QvGeVector3d u = qvTurnedZ(kX, rotation);
  QvGePoint3d point;
  if (!qvIntersectLines(p2, e, flat(q), u, point)) return;  // parallel: the point stays
  point.z = z;
  definitionPoint = point.applyTransform(planeToWorld());
}

// Measures how far the first origin lies from the second extension line, as a cross product
// divided by a length. Origins (0,0) and (10,4) with the point at (10,8) give 40 / 4 = 10. This
// holds once preprocessPoints has put the point on that extension line.
void QvRotatedDimRecomputor::computeMeasurement(const QvDimVars&) {
  const QvGeTransform3d toPlane = worldToPlane();
  const QvGePoint3d p1 = inPlane(firstExtensionOrigin, toPlane), p2 = inPlane(secondExtensionOrigin, toPlane);
  const QvGePoint3d q = inPlane(definitionPoint, toPlane);
  QvGeVector3d v = p2 - q;
  const QvGeVector3d w = p1 - p2;
  double length = v.length();
  const double o = extensionObliqueAngle;
  if (length > 1e-10 && std::abs(o) > 1e-10) {
    // Turns the slanted extension direction square to the dimension line: at 60 degrees v turns by
    // 30. The sine factor cancels in the division, but an angle whose sine is 0 shrinks v to
    // nothing and leads to the fallback.
    v = qvTurnedZ(v, std::numbers::pi / 2.0 - o) * std::sin(o);
    length = v.length();
  }
  if (length > 1e-10) {
    measurement = std::abs(v.x * w.y - v.y * w.x) / length * dimlfac;
  } else {
    // With the point on the second origin v has no direction, so the offset between the origins is
    // projected on the line direction: (-10,-4) gives 10 at rotation 0 and 4 at 90 degrees.
    measurement = std::abs(std::sin(rotation) * w.y + std::cos(rotation) * w.x) * dimlfac;
  }
}

// A scale keeps the dimension line point.
void QvAlignedDimRecomputor::takeScalePoints(const QvGePoint3d* points) { definitionPoint = points[0]; }
void QvAlignedDimRecomputor::giveScalePoints(QvGePoint3d* points) const { points[0] = definitionPoint; }
