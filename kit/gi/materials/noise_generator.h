// Coherent gradient noise for procedural textures: lattice noise over one, two or three
// dimensions (256 gradients, a doubled permutation, lattice offset 4096, the curve 3t² − 2t³)
// and the sums built on the 3D noise. The tables are drawn from the run-time library's
// process-wide pseudo-random generator, so a seed gives the same textures on every run.
#pragma once

#include <array>

#include "kit/ge/point2d.h"
#include "kit/ge/point3d.h"
#include "kit/rx/rx_members.h"
#include "kit/rx/rx_object.h"

// A kit class; one made through it is a counted QvGiNoiseGeneratorImpl whose tables are built
// on first use from the run-time generator as it stands (reseed to fix them).
class QvGiNoiseGenerator : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvGiNoiseGenerator)
  // Seeds the run-time generator and builds the tables from it.
  virtual void reseed(int seed) = 0;
  // Each is 0 at the lattice points, and 0 for a coordinate that is not finite or lies beyond
  // the lattice's reach (2^30).
  virtual double noise1d(double x) = 0;
  virtual double noise2d(const QvGePoint2d& point) = 0;
  virtual double noise3d(const QvGePoint3d& point) = 0;
  // 0 for dimension 0, the 1D noise of x for 1, the 2D noise for 2, the 3D noise otherwise.
  virtual double noiseInDimension(const QvGePoint3d& point, int dimension) = 0;
  // Σ |noise3d(f·p)| / f while f ≥ 1, halving f.
  virtual double absoluteTurbulence(const QvGePoint3d& point, double frequency) = 0;
  // The same sum of the signed noise, clamped to [−1, 1].
  virtual double signedTurbulence(const QvGePoint3d& point, double frequency) = 0;
  // Fractional Brownian motion: octaves (at most 9; a fraction adds part of the next) of the
  // noise at p scaled by lacunarity per octave, octave i weighted lacunarity^(−H·i).
  virtual double fractalSum(const QvGePoint3d& point, double h, double lacunarity, double octaves) = 0;
};
using QvGiNoiseGeneratorPtr = QvSmartPtr<QvGiNoiseGenerator>;

class QvGiNoiseGeneratorImpl : public QvGiNoiseGenerator {
 public:
  static constexpr int kOctaveLimit = 9;

  void reseed(int seed) override;
  double noise1d(double x) override;
  double noise2d(const QvGePoint2d& point) override;
  double noise3d(const QvGePoint3d& point) override;
  double noiseInDimension(const QvGePoint3d& point, int dimension) override;
  double absoluteTurbulence(const QvGePoint3d& point, double frequency) override;
  double signedTurbulence(const QvGePoint3d& point, double frequency) override;
  double fractalSum(const QvGePoint3d& point, double h, double lacunarity, double octaves) override;

  // The first 1D gradient (what a seed's first draw gives).
  double firstGradient() const { return grad1_[0]; }

 private:
  static constexpr int kSize = 514;
  void buildTables();
  void buildIfNeeded() {
    if (needsInit_) buildTables();
  }

  std::array<int, kSize> perm_{};
  std::array<std::array<double, 3>, kSize> grad3_{};
  std::array<std::array<double, 2>, kSize> grad2_{};
  std::array<double, kSize> grad1_{};
  bool needsInit_ = true;
  std::array<double, kOctaveLimit + 1> weights_{};
};

// A generator whose tables are built from seed.
QvGiNoiseGeneratorPtr qvNewNoiseGenerator(int seed);

// The run-time library's pseudo-random generator: seeding and a draw in 0..32767.
void qvSeedRandom(unsigned seed);
int qvRandom();
