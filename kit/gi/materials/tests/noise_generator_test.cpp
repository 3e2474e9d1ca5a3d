// The gradient noise against values of an independent construction
// (tests/fixtures/noise_reference.py, seed 32000), its lattice zeros and sums, and coordinates
// it cannot place.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "kit/gi/materials/noise_generator.h"

namespace noise_generator_tests {

// The expected numbers in this file hold for this seed only, since the gradient tables are filled
// from it.
constexpr int kSeed = 32000;

// Makes a new generator at each call, so a test can compare two that were seeded separately.
QvGiNoiseGeneratorPtr generator() { return qvNewNoiseGenerator(kSeed); }

TEST(NoiseGenerator, MatchesTheReferenceConstruction) {
  // Printed by tests/fixtures/noise_reference.py: point, noise1d(x), noise2d(x, y), noise3d,
  // absoluteTurbulence at frequency 4, fractalSum with H 0.5, lacunarity 2, 3.5 octaves.
  const struct {
    QvGePoint3d p;
    double n1, n2, n3, turbulence, fractal;
  } cases[] = {
      {{0.5, 0.25, 0.75}, -0.361328125, -0.017207081678844993, -0.23882570911607418, 0.29445774323548241, -0.31750128627014407},
      {{1.3, -2.7, 0.4}, 0.04357499999994402, -0.18397329221728084, -0.061279582329235638, 0.19822466408292372, -0.25643567002655099},
      {{-5.2, 3.1, 7.9}, -0.0058249999999678281, 0.059938190749827203, 0.1560927292081718, 0.24737227904247178, 0.078797544661665206},
      {{12.34, 0.01, -0.5}, -0.0060391650000309605, 0.12530153384062073, -0.17482540328576807, 0.21525230368297665, -0.15818539941073254},
      {{100.5, 200.25, 300.125}, -0.015625, -0.45092297558633987, -0.12138764596665932, 0.28526746618249699, -0.17534898105168104},
  };
  const QvGiNoiseGeneratorPtr noise = generator();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.p.x);
    EXPECT_NEAR(noise->noise1d(c.p.x), c.n1, 1e-12);
    EXPECT_NEAR(noise->noise2d(QvGePoint2d(c.p.x, c.p.y)), c.n2, 1e-12);
    EXPECT_NEAR(noise->noise3d(c.p), c.n3, 1e-12);
    EXPECT_NEAR(noise->absoluteTurbulence(c.p, 4.0), c.turbulence, 1e-12);
    EXPECT_NEAR(noise->fractalSum(c.p, 0.5, 2.0, 3.5), c.fractal, 1e-12);
    // A dimension above 3 is answered with the three-dimensional noise, and dimension 0 with zero.
    EXPECT_DOUBLE_EQ(noise->noiseInDimension(c.p, 7), noise->noise3d(c.p));
    EXPECT_DOUBLE_EQ(noise->noiseInDimension(c.p, 0), 0.0);
    // The signed sum has no reference value here; only its range, -1 to 1, is checked.
    const double turbulence = noise->signedTurbulence(c.p, 64.0);
    EXPECT_LE(std::abs(turbulence), 1.0);
  }
}

TEST(NoiseGenerator, ASeedGivesTheSameTablesAfterOtherDraws) {
  QvRxObjectImpl<QvGiNoiseGeneratorImpl> noise;
  noise.reseed(kSeed);
  // The value is -167 / 256, which a double holds exactly.
  EXPECT_DOUBLE_EQ(noise.firstGradient(), -0.65234375);
  const QvGePoint3d p(0.3, 0.6, 0.9);
  const double first = noise.noise3d(p);
  // Draws made between two seedings must leave no trace: the second reseed has to rebuild the same
  // tables, or the sample at p would change.
  for (int i = 0; i < 100; ++i) qvRandom();
  noise.reseed(kSeed);
  EXPECT_DOUBLE_EQ(noise.noise3d(p), first);
  EXPECT_DOUBLE_EQ(generator()->noise3d(p), first);
}

TEST(NoiseGenerator, LatticePointsSumsAndUnplaceableCoordinates) {
  const QvGiNoiseGeneratorPtr noise = generator();
  const QvGePoint3d p(0.5, 0.25, 0.75);
  // Gradient noise vanishes where all coordinates are whole numbers, so these zeros are expected
  // for any seed.
  EXPECT_DOUBLE_EQ(noise->noise1d(3.0), 0.0);
  EXPECT_DOUBLE_EQ(noise->noise3d(QvGePoint3d(1, 2, 3)), 0.0);
  // The sum starts at frequency 1 and the argument is its upper limit: 0.99 admits no octave and
  // gives 0, while 1.0 admits just the first, which is the absolute noise at p.
  EXPECT_DOUBLE_EQ(noise->absoluteTurbulence(p, 0.99), 0.0);
  EXPECT_DOUBLE_EQ(noise->absoluteTurbulence(p, 1.0), std::abs(noise->noise3d(p)));
  EXPECT_DOUBLE_EQ(noise->fractalSum(p, 0.7, 2.0, 0.0), 0.0);
  // A single octave carries weight 1, so the result is the plain noise whatever H is, here 0.7.
  EXPECT_DOUBLE_EQ(noise->fractalSum(p, 0.7, 2.0, 1.0), noise->noise3d(p));
  // Sums longer than the weights table stop at nine octaves.
  EXPECT_DOUBLE_EQ(noise->fractalSum(p, 0.5, 2.0, 40.0), noise->fractalSum(p, 0.5, 2.0, 9.0));
  // An octave count that is not a number adds nothing, like a count of 0.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_DOUBLE_EQ(noise->fractalSum(p, 0.5, 2.0, nan), 0.0);
  // The finite values are refused as well: 1e300 and -5e9 both lie outside the range of a 32-bit
  // integer, whose lowest value is -2147483648.
  for (double bad : {nan, std::numeric_limits<double>::infinity(), 1e300, -5e9}) {
    SCOPED_TRACE(bad);
    EXPECT_DOUBLE_EQ(noise->noise1d(bad), 0.0);
    // One bad coordinate is enough to make the result 0, even when the others are usable; here it
    // is y, and in the next line x.
    EXPECT_DOUBLE_EQ(noise->noise2d(QvGePoint2d(0.5, bad)), 0.0);
    EXPECT_DOUBLE_EQ(noise->noise3d(QvGePoint3d(bad, 0.5, 0.5)), 0.0);
  }
}

}  // namespace noise_generator_tests
