// QvGeInterval: a parameter range of a curve or surface, each end bounded or open, with a
// tolerance used by containsValue. An open end has its flag false; the bounds of an interval
// bounded at both ends are kept as given, even when lower exceeds upper.
#pragma once

class QvGeInterval {
 public:
  // An interval open at both ends (bounds 0).
  explicit QvGeInterval(double tolerance = 1e-12) : tolerance_(tolerance) {}
  // Bounded at both ends.
  QvGeInterval(double lower, double upper, double tolerance = 1e-12);
  QvGeInterval(const QvGeInterval&) = default;
  QvGeInterval& operator=(const QvGeInterval&) = default;
  virtual ~QvGeInterval() = default;

  // Not built: reports code 3 through the geometry error hook; false when the hook returns.
  virtual bool unsupportedQuery(double a, double b, double c) const;

  void getBounds(double& lower, double& upper) const;
  double lowerBound() const { return lower_; }
  double upperBound() const { return upper_; }
  double tolerance() const { return tolerance_; }
  // upper - lower when bounded at both ends, else -1.
  double length() const;
  // Same flags and bounds within 1e-10 (the fixed value, not the tolerance).
  bool equalsExactly(const QvGeInterval& other) const;
  // The intersection into result (whose tolerance stays); false, result untouched, when the
  // two are disjoint. Touching intervals meet in one value.
  bool intersectWith(const QvGeInterval& other, QvGeInterval& result) const;
  // Whether v lies in [lower - tolerance, upper + tolerance]; an open end sets no limit.
  bool containsValue(double v) const;

  // Bad bounds (NaN, infinite) report code 5 through the hook and leave the interval as it was.
  void setBounds(double lower, double upper);
  void setLower(double lower);
  void setUpper(double upper);
  void setTolerance(double tolerance) { tolerance_ = tolerance; }
  // Both ends open, bounds 0; the tolerance stays.
  void makeUnbounded();

  bool isBounded() const { return boundedAbove_ && boundedBelow_; }
  bool isBoundedAbove() const { return boundedAbove_; }
  bool isBoundedBelow() const { return boundedBelow_; }
  bool isUnbounded() const { return !isBounded(); }

 private:
  double lower_ = 0.0;
  double upper_ = 0.0;
  double tolerance_;
  bool boundedAbove_ = false;
  bool boundedBelow_ = false;
};
