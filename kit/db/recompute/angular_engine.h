// The layout engines of dimensions whose dimension line is an arc. QvAngularRecomputorEngine
// holds what they share: the arc (centre, radius, end angles, middle), the fit of text and
// arrowheads between the extension lines, where the text goes (on the arc, over an extension
// line, beyond an arrowhead, or where the user moved it), which pieces of the arc are drawn
// around the text, the tail arcs outside the extension lines and the extension arc towards
// moved text. Qv3PointAngularRecomputorEngine finds the arc from a vertex and two arm points;
// Qv2LineAngularRecomputorEngine completes an arc its builder computed from two lines.
//
// Everything is plane geometry in the dimension's plane (z 0); angles are counter-clockwise
// about Z from the plane's X axis. The engine creates no entities.
#pragma once

#include <vector>

#include "kit/db/recompute/recomputor_engine.h"

// A piece of the dimension circle, counter-clockwise from start to end (end >= start).
struct QvDimArcPiece {
  double start = 0.0, end = 0.0;
  // From angle `from` counter-clockwise to `to`: start in [0, 2 pi), end = start + the sweep.
  static QvDimArcPiece between(double from, double to);
};

class QvAngularRecomputorEngine : public QvRecomputorEngine {
 public:
  void transformToPlane(const QvGeTransform3d& matrix) override;
  void setArrowParams(double size1, double size2, double fitSize, bool flip1, bool flip2);

  // The direction text placed along the arc's middle follows.
  virtual QvGeVector3d middleDirection() const { return midDirection; }
  // Directions, the ordering of the two sides around arcLocation, extLine1Distance and radius.
  virtual void prepareGeometry();
  virtual double measureSweep() { return 0.0; }
  virtual void computeArcPoints() {}
  virtual void computeExtLineDirections() {}
  virtual void placeTextOnArc(double extension);
  virtual void offsetTextVertically();

  double chordAngle(double length) const { return qvChordAngle(length, radius); }
  void computeArcAngles();
  void computeFit(bool checkText, bool checkArrows, bool withGap);
  bool textClearOf(const QvGePoint3d& p1, const QvGePoint3d& p2) const;
  void applyFit(int dimatfit, bool dimtix);
  void placeText(int dimtmove, double extension);
  void placeTextOutsideMoved(int dimtmove);
  void placeTextOutsideArrowsInside();
  void placeTextOutsideArrowsOutside();
  void placeTextBeyondArrow(double size, double angle);
  void placeTextOverExtLine();
  void keepTextReadable();
  void setArrowInwardFlags();
  void computeArrowDirections();
  void trimArcForArrows();
  void intersectTextWithArc();
  void computeTextAngularExtent();
  void buildDimensionArcs(double arrowFitSize, bool dimsoxd);
  // User text with DIMTMOVE 0: the arc passes through the text, arcLocation at the third of
  // the sweep farther from it.
  void moveArcToText();
  // True with the extension arc's angles set when moved text lies off the arc.
  bool extendArcToText(int dimtmove);
  // Where the text box crosses the rest of the dimension circle (outside the arc), appended.
  void intersectTextBoxWithOuterArc(std::vector<QvGePoint3d>& points);

  void placeMovedTextLineFollows(double fitSize) override;
  void placeMovedTextWithLeader(double fitSize, double extension) override;
  void placeMovedTextFree(double extension) override;
  // arcLocation to the third point of the arc farther from the text.
  void nearestArcThirdPoint();
  // Whether the text box (its edges, then its diagonals) crosses the chord of the arc.
  bool textBoxCrossesChord() const;
  // Arrowheads that take the whole arc with the text across the chord change sides.
  void toggleArrowsWhenCrowded();

  QvGePoint3d angleVertex, arcCenter, arcLocation, arcMidPoint;
  QvGeVector3d midDirection{0.0, 1.0, 0.0};
  double arcStartAngle = 0.0, arcEndAngle = 0.0;
  double textGapStartAngle = 0.0, textGapEndAngle = 0.0;
  double drawnStartAngle = 0.0, drawnEndAngle = 0.0;
  double sweepAngle = 0.0, radius = 0.0, extLine1Distance = 0.0;
  double textUpperAngle = 0.0, textLowerAngle = 0.0;
  double arrow1Angle = 0.0, arrow2Angle = 0.0, gapAngle = 0.0;
  QvDimArcPiece tailArc1, tailArc2;
  bool hasTailArc1 = false, hasTailArc2 = false;
  double extensionArcStartAngle = 0.0, extensionArcEndAngle = 0.0;

 protected:
  // The text box's corners (bottom left, top left, top right, bottom right), turned by angle.
  void textBoxCorners(QvGePoint3d corners[4], double angle) const;
  // The angular placement on the arc by DIMJUST (after the kind's own text box).
  void placeTextOnArcByJust(double extension);
  void swapSides();
  // The directions from the vertex to the two origins; one at the vertex is the other turned
  // towards the arc location by factor (3 for the first, secondFactor for the second) times
  // the smaller angle between them; the Y axis when that cannot be told.
  void directionsFromVertex(double secondFactor);
};

class Qv3PointAngularRecomputorEngine : public QvAngularRecomputorEngine {
 public:
  double measureSweep() override;
  void computeArcPoints() override;
  void computeExtLineDirections() override;
  void placeTextOnArc(double extension) override;
};

// The arc length engine: a measured arc instead of an angle (radial extension lines for wide
// arcs, parallel ones for narrow), with the arc symbol before or above the text.
class QvArcLenRecomputorEngine : public QvAngularRecomputorEngine {
 public:
  void computeTextExtents(QvDbMText* text, QvDbDatabase* database, bool force) override;
  void computeTextBox() override { computeTextBoxWith(true); }
  void computeTextBoxWith(bool withSymbol);
  QvGeVector3d middleDirection() const override;
  double measureSweep() override;
  void computeArcPoints() override;
  void computeExtLineDirections() override { directionsFromVertex(3.0); }
  void placeTextOnArc(double extension) override;
  void buildArcSymbol();
  // The symbol around the text, turned with the text entity.
  void placeArcSymbol(const QvDbMText& text);

  int arcSymbolPlacement = 2;  // 0 before the text, 1 above it, 2 none
  QvGePoint3d symbolCenter;
  double symbolRadius = 0.0, symbolStart = 0.0, symbolEnd = 0.0;

 private:
  bool hasInspection() const { return hasInspectionLabel || hasInspectionRate; }
};

class Qv2LineAngularRecomputorEngine : public Qv3PointAngularRecomputorEngine {
 public:
  void computeExtLineDirections() override;
  void placeTextOnArc(double extension) override;

  bool drawExtLine1 = true, drawExtLine2 = true, linesSwapped = false;
};
