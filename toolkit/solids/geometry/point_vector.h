// The solid library's 3D vector and point values and their arithmetic.
#pragma once

#include <array>
#include <iosfwd>
#include <numbers>

inline constexpr double kSolidPi = std::numbers::pi;
inline constexpr double kSolidHalfPi = kSolidPi / 2;
inline constexpr double kSolidThreeHalfPi = kSolidPi + kSolidHalfPi;
inline constexpr double kSolidTwoPi = 2 * kSolidPi;

class aPoint;

// A 3D vector of three doubles; (0, 0, 0) by default.
class aVector {
 public:
  double x = 0, y = 0, z = 0;

  constexpr aVector() = default;
  constexpr aVector(double ax, double ay, double az) : x(ax), y(ay), z(az) {}
  explicit aVector(const double xyz[3]) : x(xyz[0]), y(xyz[1]), z(xyz[2]) {}
  explicit aVector(const aPoint& p);

  // x, y, z for 0, 1, 2; any other index reads 0.
  double component(int i) const;

  aVector operator+(const aVector& b) const { return {x + b.x, y + b.y, z + b.z}; }
  aVector operator-(const aVector& b) const { return {x - b.x, y - b.y, z - b.z}; }
  aVector operator-() const { return {-x, -y, -z}; }
  aVector operator/(double s) const { return {x / s, y / s, z / s}; }
  aVector& operator+=(const aVector& b);

  double squaredLength() const { return x * x + y * y + z * z; }
  double length() const;
  // Divides by the length only when it exceeds kSolidDegenerateLength (1e-6, whatever the
  // model's distance tolerance); answers the length before dividing.
  double normalize();
  // out = this vector normalised as normalize does; answers the length.
  double normalizedCopyInto(aVector& out) const;
  // Parallel or opposite: |1 - |u.v|| below the basic unit tolerance for the normalised copies.
  bool isParallelTo(const aVector& b) const;
  // Components within tol of 0 become 0; within tol of +-1 become +-1.
  void snapToAxes(double tol);
  // A vector at right angles to this one (not normalised), built on its smallest component.
  aVector perpendicular() const;
  // "(x,y,z)" in the stream's number format.
  void print(std::ostream& out) const;
  // With this vector as a unit axis: parallel = (v.a) a, perpendicular = v - parallel.
  void decompose(const aVector& v, aVector& parallel, aVector& perpendicularPart) const;
};

aVector operator*(double s, const aVector& a);
double dot(const aVector& a, const aVector& b);
aVector cross(const aVector& a, const aVector& b);
// Makes u, v, w a right-handed orthonormal frame keeping w's direction: u is made
// perpendicular to w, or replaced by w.perpendicular() when that leaves it too short or not
// finite; a w too short or not finite gives the coordinate axes.
void completeFrame(aVector& u, aVector& v, aVector& w);

// Whether a length can stand for a direction or a radius: finite and above
// kSolidDegenerateLength.
bool isUsableLength(double length);
// Normalises v when its length is usable; otherwise v becomes fallback. Answers whether v
// was usable. Zero, too short and non-finite vectors all take the fallback.
bool normalizeOr(aVector& v, const aVector& fallback);

inline constexpr aVector kXAxis{1, 0, 0}, kYAxis{0, 1, 0}, kZAxis{0, 0, 1}, kZeroVector{};

// A 3D point of three doubles; (0, 0, 0) by default.
class aPoint {
 public:
  double x = 0, y = 0, z = 0;

  constexpr aPoint() = default;
  constexpr aPoint(double ax, double ay, double az) : x(ax), y(ay), z(az) {}
  explicit aPoint(const aVector& v) : x(v.x), y(v.y), z(v.z) {}
  // From a homogeneous quadruple (X, Y, Z, W): divided by W when |W| exceeds
  // kSolidDegenerateLength, else taken as it is.
  explicit aPoint(const std::array<float, 4>& h);

  // x, y, z for 0, 1, 2; 1 (the weight) for -1; any other index reads 0.
  double component(int i) const;
  // (w x, w y, w z, w) in single precision.
  std::array<float, 4> toHomogeneous(double w) const;

  double squaredDistance(const aPoint& q) const;
  double distance(const aPoint& q) const;
  // The distance is below the point coincidence tolerance.
  bool equals(const aPoint& q) const;
  // "(x,y,z)" in the stream's number format.
  void print(std::ostream& out) const;
};

inline constexpr aPoint kOrigin{}, kUnitXPoint{1, 0, 0}, kUnitYPoint{0, 1, 0}, kUnitZPoint{0, 0, 1};

// Point arithmetic: the vector from q to p, and p moved by a vector.
aVector operator-(const aPoint& p, const aPoint& q);
aPoint operator+(const aPoint& p, const aVector& v);
aPoint operator-(const aPoint& p, const aVector& v);

// "name( (x,y,z) , (x,y,z) )": how lines and planes print their point and direction.
std::ostream& printPointAndDirection(std::ostream& out, const char* name, const aPoint& p,
                                     const aVector& direction);

// Stores p at points[count] and counts it, unless the array is full or p equals one of the
// first count points.
void addUniquePoint(const aPoint& p, aPoint* points, int& count, int capacity);
