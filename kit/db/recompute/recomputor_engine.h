// The layout engines of the dimension block recompute. One engine lives on the stack of one
// block build: it holds the working geometry in the dimension's plane (extension-line points,
// feet, dimension-line ends, arrow directions, text location and direction), the measured
// boxes of the text and the fit state, and creates no entities: the recomputor turns its
// results into lines, arrowheads and the text.
//
// QvRecomputorEngine is what every kind shares (text boxes, text height and width with or
// without the gap, the DIMATFIT table, the moved-text dispatch); QvAlignedRecomputorEngine
// lays out linear (aligned and rotated) dimensions.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/ge/point3d.h"
#include "kit/ge/transform3d.h"
#include "kit/ge/vector3d.h"

class QvDbDatabase;
class QvDbMText;

// The box of text laid out with its direction along the X axis, around its location: false
// when the text does not lay out (no box).
bool qvMTextExtents(QvDbMText& text, QvDbDatabase* database, QvGePoint3d& min, QvGePoint3d& max);

// Vector helpers of the plane (z ignored where it does not matter).
QvGeVector3d qvTurnedZ(const QvGeVector3d& v, double angle);
// p with z 0.
QvGePoint3d qvFlat(QvGePoint3d p);
// v of length 1; a zero vector stays as it is.
QvGeVector3d qvUnitOrSame(const QvGeVector3d& v);
// The counter-clockwise angle from a to b about Z, in [0, 2 pi).
double qvCcwAngle(const QvGeVector3d& a, const QvGeVector3d& b);
// point turned by angle about the Z axis through center.
QvGePoint3d qvTurnedAbout(const QvGePoint3d& point, const QvGePoint3d& center, double angle);
// v turned by +90 degrees about Z and normalised; the Y axis for a zero vector.
QvGeVector3d qvPerpendicular(const QvGeVector3d& v);
// The intersection of two lines in the XY plane, its z following line 1; false when parallel.
bool qvIntersectLines(const QvGePoint3d& p1, const QvGeVector3d& d1, const QvGePoint3d& p2, const QvGeVector3d& d2,
                      QvGePoint3d& out);
// Where the line through a along u crosses the segment from c to e (z 0); false when it
// does not, or runs parallel.
bool qvLineMeetsSegment(const QvGePoint3d& a, const QvGeVector3d& u, const QvGePoint3d& c, const QvGePoint3d& e,
                        QvGePoint3d& out);
// The angle a chord of that length spans on a circle of that radius; pi for a zero radius.
double qvChordAngle(double chord, double radius);

class QvRecomputorEngine {
 public:
  QvRecomputorEngine();
  virtual ~QvRecomputorEngine() = default;

  virtual void transformToPlane(const QvGeTransform3d& matrix);
  void setArrowParams(double size1, double size2, double fitSize, bool flip1, bool flip2);
  void setTextParams(int just, int tad, double gap);
  void setInspectionParams(bool label, bool rate, bool framed);
  // The unrotated text box around its location; a point box at textLocation without text.
  virtual void computeTextExtents(QvDbMText* text, QvDbDatabase* database, bool force);
  // The inspection label's and rate's boxes likewise (a point box at textLocation for a missing
  // one); unless forced nothing when the label box is already measured.
  void computeInspectionExtents(QvDbMText* label, QvDbMText* rate, QvDbDatabase* database, bool force);
  virtual void computeTextBox();
  double rotatedTextWidth() const;
  double textHeight(bool withGap) const;
  double textWidth(bool withGap) const;
  double totalTextWidth() const;
  double maxTextHeight() const;
  // DIMTMOVE 0, 1 and 2 to the kind's three placements; other rules do nothing.
  void placeMovedText(int rule, double fitSize, double extensionSize);
  virtual void placeMovedTextLineFollows(double /*fitSize*/) {}
  virtual void placeMovedTextWithLeader(double /*fitSize*/, double /*extensionSize*/) {}
  virtual void placeMovedTextFree(double /*extensionSize*/) {}
  // The DIMATFIT table over allFits, arrowsFit, textFits and textWiderThanArrows.
  void applyFitRule(int atfit);

  static bool validBox(const QvGePoint3d& min, const QvGePoint3d& max);

  int dimjust = 0, dimtad = 0;
  double gap = 0.0;
  bool textFramed = false;
  double arrowSize1 = 0.0, arrowSize2 = 0.0, arrowFitSize = 0.0;
  bool flipArrow1 = false, flipArrow2 = false;
  bool arrow1Inward = true, arrow2Inward = true;
  bool hasInspectionLabel = false, hasInspectionRate = false, inspectionFramed = false;
  QvGePoint3d extLine1Origin, extLine2Origin, extLine1Foot, extLine2Foot;
  QvGeVector3d extLine1Direction{1, 0, 0}, extLine2Direction{1, 0, 0};
  QvGeVector3d arrowDirection1{1, 0, 0}, arrowDirection2{1, 0, 0};
  QvGePoint3d dimLineStart, dimLineEnd;
  bool arrowsInside = true, textInside = true, allFits = false, textFits = false;
  bool textWiderThanArrows = true, arrowsFit = false;
  QvGePoint3d textPosition, textLocation;
  QvGeVector3d textDirection{1, 0, 0};
  double textRotation = 0.0;
  bool textRotated = false;
  QvGeVector3d textOffsetDirection{0, 1, 0};
  QvGePoint3d labelLocation, rateLocation;
  bool breakDimLine = true;
  QvGePoint3d textExtMin, textExtMax, textBoxMin, textBoxMax;
  QvGePoint3d labelExtMin, labelExtMax, rateExtMin, rateExtMax;
  bool textPlacedByUser = false;
  QvGePoint3d hookStart, hookEnd;
  bool hookLinePresent = false;
  int dimLinePieceCount = 2;
  QvGePoint3d leaderStart, leaderBend, leaderEnd;
  bool hasLeader = false;
  QvGeVector3d horizontalX{1, 0, 0}, horizontalY{0, 1, 0};
  bool dimtih = false, dimtoh = false;
  double dimtvp = 0.0;
  bool textHorizontal = false, splitText = false;
  double splitTextHeight = 0.0, splitTextWidth = 0.0;
};

class QvAlignedRecomputorEngine : public QvRecomputorEngine {
 public:
  void transformToPlane(const QvGeTransform3d& matrix) override;
  void setupDirections(double obliqueAngle, bool isRotated, double rotation);
  void decideDefaultFit(int dimatfit, bool dimtix);
  void placeDefaultText(int dimtmove, double extensionBeyond);
  void measureFit(bool checkText, bool checkArrows, bool withGap);
  void breakDimLineAtText();
  void computeTextSpanOnLine();
  void computeArrowDirections();
  void computeDimLineEnds();
  void computeOutsideLines(double dimdle);

  void placeMovedTextLineFollows(double fitSize) override;
  void placeMovedTextWithLeader(double fitSize, double extensionBeyond) override;
  void placeMovedTextFree(double extensionBeyond) override;
  // Split text: places the second part below the first; four frame corners when framed.
  void placeSecondTextLine(QvDbMText& second, QvDbDatabase* database, std::vector<QvGePoint3d>& frame);
  // The jag on the dimension line at position: false when it does not fit; else P, Q, R, S.
  bool computeJag(const QvGePoint3d& position, double heightFactor, std::vector<QvGePoint3d>& points,
                  bool side1Suppressed, bool side2Suppressed);

  QvGePoint3d definitionPoint;
  QvGeVector3d dimDirection{1, 0, 0}, extDirection{0, 1, 0};
  QvGePoint3d dimLineMidpoint;
  bool dimLineHorizontal = false;
  bool userPositioned = false, oneSideSuppressed = false;
  bool textAndArrowsFit = true;
  QvGePoint3d dimLineEnd1, dimLineEnd2, textGapStart, textGapEnd;
  QvGePoint3d tailLine1Start, tailLine1End, tailLine2Start, tailLine2End;
  bool hasTailLine1 = false, hasTailLine2 = false;
  double textChord = 0.0;
  bool textChordKnown = false;
  QvGeVector3d leaderTextDirection{1, 0, 0};
  QvGePoint3d jagBridgeStart, jagBridgeEnd;
  bool hasJagBridge = false;

 private:
  void placeTextAlongLine(double extensionBeyond);
  void placeTextVertically();
  void computeTextOffsetDirection();
  double textOffsetFromLine() const;
  double rotatedTextOffset() const;
  void extendExtensionLineUnderText();
  void makeTextDirectionReadable();
  void placeTextOutside();
  void placeAlignedTextOutside(double arrowLength);
  void placeHorizontalTextOutside();
  void placeTextOverLine(int dimtmove, double extensionBeyond);
  int intersectLineWithTextBox(QvGePoint3d& out1, QvGePoint3d& out2, bool useDimLine);
  double textChordOnDimLine();
  double textChordOnHorizontal();
  void classifyMovedText();
  void moveDimLineThroughText(const QvGePoint3d& point);
  void buildLeaderAtText(const QvGePoint3d& from, const QvGeVector3d& direction);
  // DIMTMOVE 1: whether the text stands near the line, hooked to it or led to it; true when a
  // leader by way of the line's extension has placed everything.
  bool decideLeader(double extensionBeyond);
  void hookTextToLine(const QvGePoint3d& tip, double alongLine, double offset);
  void buildLeaderViaLine(const QvGePoint3d& tip, const QvGePoint3d& corner);
  void classifyFreeText(double extensionBeyond);
  // Abscissa and ordinate of point in the line frame (origin the midpoint, x along the line).
  double abscissa(const QvGePoint3d& point) const;
  double ordinate(const QvGePoint3d& point) const;
};
