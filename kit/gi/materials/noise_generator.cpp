/*
 * Computes gradient noise from shuffled tables and sums it at several frequencies into turbulence
 * and fractal noise. A noise call first makes sure the tables exist, then splits its coordinates
 * into lattice cell and offsets, looks up a gradient per corner and blends the corner values. The
 * tables are drawn from one random state shared by the whole process, so without a reseed they
 * depend on whatever was drawn before.
 */
#include "kit/gi/materials/noise_generator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

QvRxObject* newNoiseGenerator() { return new QvRxObjectImpl<QvGiNoiseGeneratorImpl>(); }

}  // namespace

QV_RX_DEFINE_MEMBERS(QvGiNoiseGenerator, QvRxObject, newNoiseGenerator)

namespace {

// One state for the process, as the run-time library keeps it.
std::uint32_t randomState = 1;

// A multiple of 256, so the shift leaves the table index unchanged while it makes coordinates down
// to -4096 non-negative, where truncation equals floor.
constexpr int kLatticeOffset = 4096;
// Beyond this the lattice index no longer fits the truncation.
constexpr double kReach = 1073741824.0;  // 2^30

double component() { return double(qvRandom() % 512 - 256) / 256.0; }

template <std::size_t N>
std::array<double, N> normalised(std::array<double, N> v) {
  double sum = 0.0;
  for (double c : v) sum += c * c;
  const double length = std::sqrt(sum);
  if (length <= 1e-10) return {};
  for (double& c : v) c *= 1.0 / length;
  return v;
}

// A coordinate's lattice cell and its offsets from the cell's two corners.
struct Lattice {
  int b0 = 0, b1 = 0;
  double r0 = 0.0, r1 = 0.0;
};
// For c = -0.25, t is 4095.75 and n is 4095, so b0 is 255, b1 wraps to 0, r0 is 0.75 and r1 is
// -0.25.
Lattice setUp(double c) {
  const double t = c + kLatticeOffset;
  const auto n = static_cast<std::int64_t>(t);
  Lattice cell;
  cell.b0 = int(n & 255);
  cell.b1 = (cell.b0 + 1) & 255;
  cell.r0 = t - double(n);
  cell.r1 = cell.r0 - 1.0;
  return cell;
}
bool reachable(double c) { return std::isfinite(c) && std::abs(c) < kReach; }

// The slope is 0 at r = 0 and r = 1, so neighbouring cells join without a crease; curve(0.25) is
// 0.15625.
double curve(double r) { return r * r * (3.0 - 2.0 * r); }
double lerp(double s, double a, double b) { return a + s * (b - a); }

}  // namespace

void qvSeedRandom(unsigned seed) { randomState = seed; }

int qvRandom() {
  // Unsigned arithmetic wraps modulo 2^32, which the sequence relies on. From state 1 the next
  // state is 2745024 and the draw is 41.
  randomState = randomState * 214013u + 2531011u;
  return int((randomState >> 16) & 0x7FFF);
}

void QvGiNoiseGeneratorImpl::buildTables() {
  // Six draws per index in this fixed order, then 255 for the shuffle: adding, dropping or
  // reordering one changes what a seed gives.
  for (int i = 0; i < 256; ++i) {
    perm_[i] = i;
    grad1_[i] = component();
    const double x2 = component();
    grad2_[i] = normalised<2>({x2, component()});
    const double x3 = component();
    const double y3 = component();
    grad3_[i] = normalised<3>({x3, y3, component()});
  }
  for (int i = 255; i > 0; --i) {
    const int k = perm_[i];
    const int j = qvRandom() % 256;
    perm_[i] = perm_[j];
    perm_[j] = k;
  }
  // Lookups add a cell index to a table value, each at most 255, so they reach 510 and the copy
  // spares them a wrap. The last two turns read entries 256 and 257, which the first two wrote.
  for (int i = 0; i < 258; ++i) {
    perm_[256 + i] = perm_[i];
    grad1_[256 + i] = grad1_[i];
    grad2_[256 + i] = grad2_[i];
    grad3_[256 + i] = grad3_[i];
  }
  needsInit_ = false;
}

void QvGiNoiseGeneratorImpl::reseed(int seed) {
  qvSeedRandom(unsigned(seed));
  buildTables();
}

double QvGiNoiseGeneratorImpl::noise1d(double x) {
  // Building comes before the range check, so even a rejected coordinate can use up draws of the
  // shared state.
  buildIfNeeded();
  if (!reachable(x)) return 0.0;
  const Lattice l = setUp(x);
  const double u = l.r0 * grad1_[perm_[l.b0]];
  const double v = l.r1 * grad1_[perm_[l.b1]];
  return lerp(curve(l.r0), u, v);
}

double QvGiNoiseGeneratorImpl::noise2d(const QvGePoint2d& point) {
  buildIfNeeded();
  if (!reachable(point.x) || !reachable(point.y)) return 0.0;
  const Lattice x = setUp(point.x);
  const Lattice y = setUp(point.y);
  const int i = perm_[x.b0];
  const int j = perm_[x.b1];
  const auto dot = [this](int at, double a, double b) { return a * grad2_[at][0] + b * grad2_[at][1]; };
  const double sx = curve(x.r0);
  const double a = lerp(sx, dot(perm_[i + y.b0], x.r0, y.r0), dot(perm_[j + y.b0], x.r1, y.r0));
  const double b = lerp(sx, dot(perm_[i + y.b1], x.r0, y.r1), dot(perm_[j + y.b1], x.r1, y.r1));
  return lerp(curve(y.r0), a, b);
}

double QvGiNoiseGeneratorImpl::noise3d(const QvGePoint3d& point) {
  buildIfNeeded();
  if (!reachable(point.x) || !reachable(point.y) || !reachable(point.z)) return 0.0;
  const Lattice x = setUp(point.x);
  const Lattice y = setUp(point.y);
  const Lattice z = setUp(point.z);
  const int i = perm_[x.b0];
  const int j = perm_[x.b1];
  const int b00 = perm_[i + y.b0], b10 = perm_[j + y.b0], b01 = perm_[i + y.b1], b11 = perm_[j + y.b1];
  // The z cell is added to the hashed value and the sum, up to 510, indexes grad3_ directly, so
  // the gradients must be doubled like the permutation.
  const auto dot = [this](int at, double a, double b, double c) {
    return a * grad3_[at][0] + b * grad3_[at][1] + c * grad3_[at][2];
  };
  const double t = curve(x.r0);
  const double sy = curve(y.r0);
  const auto plane = [&](int bz, double rz) {
    const double u = lerp(t, dot(b00 + bz, x.r0, y.r0, rz), dot(b10 + bz, x.r1, y.r0, rz));
    const double v = lerp(t, dot(b01 + bz, x.r0, y.r1, rz), dot(b11 + bz, x.r1, y.r1, rz));
    return lerp(sy, u, v);
  };
  return lerp(curve(z.r0), plane(z.b0, z.r0), plane(z.b1, z.r1));
}

double QvGiNoiseGeneratorImpl::noiseInDimension(const QvGePoint3d& point, int dimension) {
  switch (dimension) {
    case 0: return 0.0;
    case 1: return noise1d(point.x);
    case 2: return noise2d(QvGePoint2d(point.x, point.y));
    default: return noise3d(point);
  }
}

double QvGiNoiseGeneratorImpl::absoluteTurbulence(const QvGePoint3d& point, double frequency) {
  double sum = 0.0;
  // Frequency 4 adds three terms, at f = 4, 2 and 1, weighted 1/4, 1/2 and 1; a frequency below 1
  // adds none and gives 0.
  for (double f = frequency; f >= 1.0; f *= 0.5)
    sum += std::abs(noise3d(QvGePoint3d(f * point.x, f * point.y, f * point.z))) / f;
  return sum;
}

double QvGiNoiseGeneratorImpl::signedTurbulence(const QvGePoint3d& point, double frequency) {
  double sum = 0.0;
  for (double f = frequency; f >= 1.0; f *= 0.5) sum += noise3d(QvGePoint3d(f * point.x, f * point.y, f * point.z)) / f;
  return std::clamp(sum, -1.0, 1.0);
}

double QvGiNoiseGeneratorImpl::fractalSum(const QvGePoint3d& point, double h, double lacunarity, double octaves) {
  // The weights table ends at the tenth octave: longer sums stop at nine.
  if (std::isnan(octaves)) return 0.0;
  octaves = std::min(octaves, double(kOctaveLimit));
  const double whole = std::trunc(octaves);
  const double fraction = octaves - whole;
  const int used = std::max(0, int(std::ceil(octaves)));
  double frequency = 1.0;
  // Slot number used is filled too, since the fractional term below reads the slot at which the
  // summing loop stopped. With h = 1 and lacunarity 2 the weights run 1, 0.5, 0.25.
  for (int i = 0; i <= std::min(used, kOctaveLimit); ++i) {
    weights_[std::size_t(i)] = std::pow(frequency, -h);
    frequency *= lacunarity;
  }
  double sum = 0.0;
  QvGePoint3d q = point;
  int i = 0;
  for (; double(i) < octaves; ++i) {
    sum += noise3d(q) * weights_[std::size_t(i)];
    q = QvGePoint3d(q.x * lacunarity, q.y * lacunarity, q.z * lacunarity);
  }
  // The part of the octave after the last whole one.
  if (fraction != 0.0) sum += noise3d(q) * weights_[std::size_t(i)] * fraction;
  return sum;
}

QvGiNoiseGeneratorPtr qvNewNoiseGenerator(int seed) {
  QvGiNoiseGeneratorPtr made = QvRxObjectImpl<QvGiNoiseGeneratorImpl, QvGiNoiseGenerator>::createObject();
  made->reseed(seed);
  return made;
}
