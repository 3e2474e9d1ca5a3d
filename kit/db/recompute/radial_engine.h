// The layout engine of radial and diametric dimensions: where the text goes (inside the
// circle, outside beside a hook line, or where the user moved it), which pieces of the
// dimension line, hook and outer lines are drawn, where the arrowheads sit and which way they
// point, and where an extension arc runs. It works in the dimension's plane on what the
// recomputor (radial_recomputor.h) hands it and leaves its answers in its fields.
//
// extLine1Origin is the centre (radial) or the near diameter point (diametric), extLine2Origin
// the chord point; both move to the ends of the dimension-line pieces as the layout goes.
// dimLineStart is the chord-side arrow point, dimLineEnd the far-side one.
#pragma once

#include "kit/db/recompute/recomputor_engine.h"

// The extension arc of a radial dimension: from the measured arc (start to end about center)
// at its end nearer chordPoint to DIMEXE beyond that point, starting DIMEXO off the arc's
// end; false when the chord point lies on the arc (nothing to extend).
bool qvRadialExtensionArc(const QvGePoint3d& center, double radius, const QvGePoint3d& chordPoint, double start,
                          double end, double dimexe, double dimexo, double& arcStart, double& arcEnd);

class QvRadialRecomputorEngine : public QvRecomputorEngine {
 public:
  // A non-zero leader distance stands for a default text position: the text is put there and
  // the distance taken back to 0.
  void textFromLeaderDistance();
  void decideFit(int dimtmove, int atfit, bool tix, bool dimtofl);
  void placeDefaultText(int dimtmove);
  void placeDefaultLines();
  void placeUserText(int dimtmove);
  // DIMTMOVE 0 and 1 after placeUserText (one placement for both, in place of the base's
  // dispatch): the line runs out to the text, hooked to it when the text stands off the line.
  void placeMovedText(int rule, double fitSize);
  void settleArrow1(bool dimtofl);
  bool needsCenterMark() const { return !arrowsInside; }
  // The extension arc from the measured arc's nearer end to DIMEXE beyond the chord point:
  // false when there is none to draw.
  bool computeExtensionArc(double start, double end, double dimexe, double dimexo);

  QvGePoint3d center;
  double radius = 0.0;
  QvGePoint3d landingPoint;
  bool isRadial = true;
  QvGePoint3d outerLine2Start, outerLine2End;
  bool hasOuterLine2 = false;
  bool hasInnerLine = false;
  double leaderDistance = 0.0;
  QvGePoint3d outerLine1Start, outerLine1End;
  bool hasOuterLine1 = false;
  QvGeVector3d dimDirection{1.0, 0.0, 0.0};
  bool textLifted = false;
  bool drawArrow1 = false;
  bool textBeyondFarPoint = false;
  int dimatfit = 3;
  bool dimtix = false;
  int dimtmove = 0;
  double extensionArcStart = 0.0, extensionArcEnd = 0.0;

 private:
  void updateTextDirection();
  bool isNearlyHorizontal() const;
  void updateArrowDirections();
  bool textNeedsOffset() const;
  double textHalfExtentAcrossLine();
  void offsetTextFromLine();
  int intersectTextBox(QvGePoint3d& first, QvGePoint3d& second, bool alongDimLine) const;
  double textCutLength();
  void classifyUserText(int rule);
  void fitAtUserPosition();
  bool checkTextAgainstLine();
  void placeLinePieces();
  void placeOuterLines();
  void finishLinePieces();
  void placeMovedTextWithLine();
  void placeOuterLine2(double length);
  bool hasTextBox() const;
};
