// QvGiLinetypeApplier: walks a linetype pattern along a curve and reports dots, dashes (ranges
// of the curve's parameter) and shape or text elements to a segment taker. Lengths are measured
// on the curve itself, so any bounded curve that answers lengthBetween and paramAtLength can be
// dashed. An open curve gets a whole number of cycles with the leftover shared between both
// ends; a closed one gets a whole number of cycles stretched to fit. A kit class: one made
// through its class is counted and holds one reference, one held as a member counts nothing.
#pragma once

#include <cstdint>

#include "kit/ge/curve3d.h"
#include "kit/ge/interval.h"
#include "kit/gi/linetype_traits.h"
#include "kit/rx/rx_members.h"
#include "kit/rx/rx_object.h"

class QvGiLinetypeApplier : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvGiLinetypeApplier)
  QvGiLinetypeApplier() = default;
  QvGiLinetypeApplier(const QvGiLinetypeApplier&) = delete;
  QvGiLinetypeApplier& operator=(const QvGiLinetypeApplier&) = delete;
  void addReference() override {}
  void releaseReference() override {}

  // The most whole cycles laid along one curve; a pattern that would repeat more often is
  // drawn as a continuous line.
  static constexpr std::int64_t kMaxRepetitions = 50000;

  class SegTaker {
   public:
    virtual ~SegTaker() = default;
    virtual void putDot(double param) = 0;
    virtual void putDash(double from, double to) = 0;
    // The element's offset and symbol scale are already multiplied by the scale in use.
    virtual void putSymbol(double param, const QvGiLinetypeElement& element) = 0;
    virtual bool shouldStop() { return false; }
  };

  enum ClosingMode : std::int32_t { kFitIfClosed = 0, kFitClosed = 1, kOpen = 2 };

  void assignDeviation(double deviation) { deviation_ = deviation; }
  // A pattern that starts with gaps up to its last element gets a dot in front.
  void loadPattern(const QvGiLinetypePattern& pattern, double scale);
  const QvGiLinetypePattern& pattern() const { return pattern_; }
  // Lays the pattern along the curve. A pattern that cannot be laid draws the curve as one
  // dash, or answers false when it has no visible dash. Code 147 for an unbounded curve.
  bool dashCurve(const QvGeCurve3d& curve, SegTaker& taker, std::int32_t closingMode);

 private:
  bool fitPattern();
  void walkPattern();
  // Ends the walk early: element i of repetition h; answers whether the walk goes on.
  bool layElement(std::int64_t h, std::size_t i, double& cur, double& off);
  void layEnd(double cur, double off);
  bool hasVisibleDash() const;
  double lengthBetween(double a, double b) const;
  double paramAt(double from, double length) const;
  double clampToEnd(double param) const;

  QvGiLinetypePattern pattern_;
  double scale_ = 0.0;
  double deviation_ = 0.0;
  bool fitToClosed_ = false;
  const QvGeCurve3d* curve_ = nullptr;
  QvGeInterval interval_;
  double usedScale_ = 0.0;
  std::int64_t repetitions_ = 0;
  double startOffset_ = 0.0;
  SegTaker* taker_ = nullptr;
};
