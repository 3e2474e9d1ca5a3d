// QvGeCompositeCurve3d: pieces of other 3D curves run one after the other, parametrised by arc
// length from 0 at the start of the first piece to L, the sum of the pieces' lengths, at the
// end of the last. A composite parameter maps to a piece and that piece's own parameter (a
// junction belongs to the earlier piece, pieces of no length are passed over). Copies share
// the piece curves: a transformed or reversed composite changes them for its copies too.
#pragma once

#include <memory>

#include "kit/ge/curve3d.h"

using QvGeCurve3dPieces = QvArray<std::shared_ptr<QvGeCurve3d>>;

class QvGeCompositeCurve3d : public QvGeCurve3d {
 public:
  // Without pieces: the interval [0, 0].
  QvGeCompositeCurve3d() { refreshPieceData(); }
  // Shares the pieces (setPieces).
  explicit QvGeCompositeCurve3d(const QvGeCurve3dPieces& pieces);

  bool isOfKind(QvGeEntityKind k) const override {
    return k == kCompositeCrv3d || QvGeCurve3d::isOfKind(k);
  }
  QvGeEntityKind kind() const override { return kCompositeCrv3d; }
  QvGeEntity3d* clone() const override { return new QvGeCompositeCurve3d(*this); }
  // Every piece transformed in place.
  QvGeCompositeCurve3d& applyTransform(const QvGeTransform3d& m) override;
  void getInterval(QvGeInterval& interval) const override { interval = interval_; }
  // The pieces in reverse order, each reversed.
  QvGeCompositeCurve3d& reverseParameter() override;
  // A bounded interval is stored (the mapping keeps [0, L]); an open one is refused.
  bool setInterval(const QvGeInterval& interval) override;
  // The nearest of the pieces' own answers (the first of equals), wrapped into the interval of
  // a closed composite. Without pieces: code 28.
  double parameterOf(const QvGePoint3d& point,
                     const QvGeTolerance& tol = qvGeDefaultTolerance) const override;
  double lengthBetween(double from, double to, double = 0.0) const override { return to - from; }
  double paramAtLength(double datum, double length, bool forward = true,
                       double = 0.0) const override {
    return forward ? datum + length : datum - length;
  }
  bool hasStartPoint(QvGePoint3d& start) const override;
  bool hasEndPoint(QvGePoint3d& end) const override;
  // The piece's point and derivatives, taken with respect to the piece's own parameter.
  QvGePoint3d evaluateDerivatives(double parameter, int count,
                                  QvArray<QvGeVector3d>& derivatives) const override;
  QvGePoint3d evaluatePoint(double parameter) const override;
  // The pieces' own samples and parameters between the two mapped ends.
  void addSamplePoints(double from, double to, double approxTolerance, QvGePoint3dArray& points,
                       QvGeDoubleArray* params) const override;

  QvGeCurve3dPieces pieces() const { return pieces_; }
  // Clones of the n curves, each owned by the composite.
  QvGeCompositeCurve3d& setPiecesCopied(int n, const QvGeCurve3d* const* curves);
  QvGeCompositeCurve3d& setPieces(const QvGeCurve3dPieces& pieces);
  // The piece's own parameter at the composite parameter, with the piece's index. A parameter
  // past L (or no pieces) reports code 5 and gives 0.
  double pieceParameterAt(double parameter, int& index) const;
  // The composite parameter of the piece's own parameter (code 28 for an index out of range).
  double compositeParameterAt(double local, int index) const;

 private:
  // Lengths and intervals of the pieces again, the interval [0, L]; a piece of an open
  // interval reports code 5.
  void refreshPieceData();
  // A closed composite's parameter moved by whole lengths into [0, L] or the interval.
  double wrapParameter(double parameter, bool storedBounds) const;
  double totalPieceLength() const;

  QvGeCurve3dPieces pieces_;
  QvArray<double> lengths_;
  QvArray<QvGeInterval> pieceIntervals_;
  QvGeInterval interval_{1e-12};
};
