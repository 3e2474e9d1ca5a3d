/*
 * Joins curves end to end into one whose parameter is the length travelled from the start of the
 * first piece. The mapping rests on cached piece intervals and lengths, so each method here that
 * changes the pieces finishes with refreshPieceData. Evaluation and sampling go through
 * pieceParameterAt, which finds the piece and its own parameter, and then ask that piece;
 * parameterOf goes back through compositeParameterAt. On a closed composite, wrapParameter first
 * shifts a parameter by whole lengths into range.
 */
#include "kit/ge/composite_curve3d.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "kit/ge/geometry_error.h"
#include "kit/rx/raise.h"

namespace {

double equalPoint() { return qvGeDefaultTolerance.equalPoint; }

}  // namespace

QvGeCompositeCurve3d::QvGeCompositeCurve3d(const QvGeCurve3dPieces& pieces) { setPieces(pieces); }

QvGeCompositeCurve3d& QvGeCompositeCurve3d::applyTransform(const QvGeTransform3d& m) {
  pieces_.copyBeforeWrite();
  // The curve behind each shared pointer is transformed itself, so another holder of the same
  // pointer sees it moved.
  for (const std::shared_ptr<QvGeCurve3d>& piece : pieces_) piece->applyTransform(m);
  refreshPieceData();
  return *this;
}

QvGeCompositeCurve3d& QvGeCompositeCurve3d::reverseParameter() {
  // Order and direction must both turn: A to B, B to C becomes C to B, B to A. Turning only one
  // would break the joints.
  pieces_.reverse();
  for (const std::shared_ptr<QvGeCurve3d>& piece : pieces_) piece->reverseParameter();
  refreshPieceData();
  return *this;
}

bool QvGeCompositeCurve3d::setInterval(const QvGeInterval& interval) {
  if (!interval.isBounded()) return false;
  // Neither pieces nor lengths change, and evaluation still counts from 0 at the first piece.
  // These bounds serve parameterOf, which picks the whole turn by them.
  interval_ = interval;
  return true;
}

double QvGeCompositeCurve3d::parameterOf(const QvGePoint3d& point, const QvGeTolerance& tol) const {
  double best = std::numeric_limits<double>::infinity();
  double local = 0.0;
  int index = 0;
  for (std::uint32_t i = 0; i < pieces_.length(); ++i) {
    const double candidate = pieces_[i]->parameterOf(point, tol);
    const double distance = pieces_[i]->evaluatePoint(candidate).distance(point);
    // On a tie, such as a joint shared by two pieces, the earlier piece wins.
    if (distance < best) {
      best = distance;
      local = candidate;
      index = int(i);
    }
  }
  // Without pieces, index 0 is out of range and compositeParameterAt raises.
  return wrapParameter(compositeParameterAt(local, index), true);
}

bool QvGeCompositeCurve3d::hasStartPoint(QvGePoint3d& start) const {
  return !pieces_.isEmpty() && pieces_[0]->hasStartPoint(start);
}

bool QvGeCompositeCurve3d::hasEndPoint(QvGePoint3d& end) const {
  return !pieces_.isEmpty() && pieces_[pieces_.length() - 1]->hasEndPoint(end);
}

QvGePoint3d QvGeCompositeCurve3d::evaluateDerivatives(double parameter, int count,
                                                      QvArray<QvGeVector3d>& derivatives) const {
  int index = 0;
  const double local = pieceParameterAt(parameter, index);
  if (pieces_.isEmpty()) return QvGePoint3d();
  return pieces_[std::uint32_t(index)]->evaluateDerivatives(local, count, derivatives);
}

QvGePoint3d QvGeCompositeCurve3d::evaluatePoint(double parameter) const {
  int index = 0;
  const double local = pieceParameterAt(parameter, index);
  if (pieces_.isEmpty()) return QvGePoint3d();
  return pieces_[std::uint32_t(index)]->evaluatePoint(local);
}

void QvGeCompositeCurve3d::addSamplePoints(double from, double to, double approxTolerance,
                                           QvGePoint3dArray& points, QvGeDoubleArray* params) const {
  // Checked before the mapping, since pieceParameterAt reports an error when there are no pieces.
  // A range that runs backwards after wrapping adds no points.
  if (pieces_.isEmpty()) return;
  int first = 0, last = 0;
  const double a = pieceParameterAt(from, first);
  const double b = pieceParameterAt(to, last);
  const auto piece = [&](int i) -> const QvGeCurve3d& { return *pieces_[std::uint32_t(i)]; };
  const auto range = [&](int i) -> const QvGeInterval& { return pieceIntervals_[std::uint32_t(i)]; };
  if (first < last) {
    piece(first).addSamplePoints(a, range(first).upperBound(), approxTolerance, points, params);
    for (int i = first + 1; i < last; ++i) {
      piece(i).addSamplePoints(range(i).lowerBound(), range(i).upperBound(), approxTolerance, points, params);
    }
    piece(last).addSamplePoints(range(last).lowerBound(), b, approxTolerance, points, params);
  } else if (first == last && b >= a) {
    piece(first).addSamplePoints(a, b, approxTolerance, points, params);
  }
}

QvGeCompositeCurve3d& QvGeCompositeCurve3d::setPiecesCopied(int n, const QvGeCurve3d* const* curves) {
  QvGeCurve3dPieces copies;
  for (int i = 0; i < n; ++i) {
    // Each clone is owned by the composite's pointers, so later changes to it don't reach the
    // caller's curve. The entries of curves must not be null.
    copies.append(std::shared_ptr<QvGeCurve3d>(static_cast<QvGeCurve3d*>(curves[i]->clone())));
  }
  return setPieces(copies);
}

QvGeCompositeCurve3d& QvGeCompositeCurve3d::setPieces(const QvGeCurve3dPieces& pieces) {
  pieces_ = pieces;
  // Lengths are measured now; a piece altered later through another pointer doesn't update them.
  refreshPieceData();
  return *this;
}

double QvGeCompositeCurve3d::pieceParameterAt(double parameter, int& index) const {
  // With lengths 2, 0 and 3, t = 2 is the end of the first piece and t = 2.5 is 0.5 into the
  // third. A piece of no length is passed over while another follows.
  const double t = wrapParameter(parameter, false);
  double before = 0.0;
  const std::uint32_t n = pieces_.length();
  std::uint32_t i = 0;
  while (i < n && t > before + lengths_[i]) before += lengths_[i++];
  // Reached with no pieces or with t beyond the total length. After the report, the answer is
  // parameter 0 of piece 0, so callers still check for emptiness.
  if (i == n) {
    qvGeErrorHandler(eQvInvalidInput);
    index = 0;
    return 0.0;
  }
  while (lengths_[i] == 0.0 && i + 1 < n) ++i;
  index = int(i);
  // A last piece of no length is one point: its start, asked of no piece (a line's own
  // answer would divide by its length).
  if (lengths_[i] == 0.0) return pieceIntervals_[i].lowerBound();
  return pieces_[i]->paramAtLength(pieceIntervals_[i].lowerBound(), t - before, true, equalPoint());
}

double QvGeCompositeCurve3d::compositeParameterAt(double local, int index) const {
  if (index < 0 || std::uint32_t(index) >= pieces_.length()) qvRaiseInvalidIndex();
  double before = 0.0;
  for (int i = 0; i < index; ++i) before += lengths_[std::uint32_t(i)];
  const std::uint32_t i = std::uint32_t(index);
  const double along = pieces_[i]->lengthBetween(pieceIntervals_[i].lowerBound(), local, equalPoint());
  // The cap keeps a point past the piece's end from spilling into the next: with lengths 2 and 3,
  // nothing on the second piece exceeds 5.
  return before + std::min(along, lengths_[i]);
}

void QvGeCompositeCurve3d::refreshPieceData() {
  const std::uint32_t n = pieces_.length();
  lengths_.resize(n);
  pieceIntervals_.resize(n, QvGeInterval(1e-12));
  for (std::uint32_t i = 0; i < n; ++i) {
    QvGeInterval range(1e-12);
    pieces_[i]->getInterval(range);
    // Lengths need finite bounds, so an unbounded piece is reported.
    if (!range.isBounded()) qvGeErrorHandler(eQvInvalidInput);
    pieceIntervals_.setAt(i, range);
    lengths_.setAt(i, pieces_[i]->lengthBetween(range.lowerBound(), range.upperBound(), equalPoint()));
  }
  // This replaces bounds given through setInterval, so they are lost after a transform, a reversal
  // or new pieces.
  interval_ = QvGeInterval(0.0, totalPieceLength(), 0.0);
}

double QvGeCompositeCurve3d::totalPieceLength() const {
  double total = 0.0;
  for (const double length : lengths_) total += length;
  return total;
}

// A composite of no length (or of no finite one) is left as it is: whole lengths would not
// move the parameter.
double QvGeCompositeCurve3d::wrapParameter(double parameter, bool storedBounds) const {
  const double total = totalPieceLength();
  if (!(total > 0.0) || !std::isfinite(total) || !std::isfinite(parameter) ||
      !isClosed({1e-5, 1e-5})) {
    return parameter;
  }
  const double lower = storedBounds ? interval_.lowerBound() : 0.0;
  const double upper = storedBounds ? interval_.upperBound() : total;
  // With total 10 and bounds 0 to 10, -3 becomes 7 and 23 becomes 3, while 10 itself stays 10 and
  // so still means the end.
  if (parameter < lower) parameter += total * std::ceil((lower - parameter) / total);
  if (parameter > upper) parameter -= total * std::ceil((parameter - upper) / total);
  return parameter;
}
