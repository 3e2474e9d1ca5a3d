/*
 * Paints wood and marble images by evaluating noise at each pixel and turning the result into a
 * colour of a ramp. generate picks the painter by the texture's dynamic type and does not try
 * generateByExtension. Each painter makes its own noise from the same fixed seed, so earlier draws
 * do not affect the image. Both share colorRamp_, which they fill only when it is empty; otherwise
 * the colours it holds are used and the texture's own are not.
 */
#include "kit/gi/materials/procedural_generator.h"

#include <cmath>

#include "kit/gi/materials/noise_generator.h"

namespace {

constexpr int kTextureSeed = 32000;

// Samples start at 0 and stop short of scale: size 4 and scale 2 give 0, 0.5, 1 and 1.5.
double sampleOf(std::uint32_t at, std::uint32_t size, double scale) { return double(at) / double(size) * scale; }

template <class Pixel>
void eachPixel(QvGiTextureImage& image, double scale, Pixel&& pixel) {
  for (std::uint32_t i = 0; i < image.height; ++i)
    for (std::uint32_t j = 0; j < image.width; ++j)
      image.pixels[std::size_t(i) * image.width + j] =
          pixel(sampleOf(j, image.width, scale), sampleOf(i, image.height, scale));
}

}  // namespace

QV_RX_DEFINE_MEMBERS(QvGiProceduralGeneratorPE, QvRxObject, nullptr)
QV_RX_DEFINE_MEMBERS(QvGiProceduralGenerator, QvRxObject,
                     []() -> QvRxObject* { return new QvRxObjectImpl<QvGiProceduralGenerator>(); })

bool QvGiProceduralGenerator::generateByExtension(const QvGiProceduralTexture& texture, QvGiTextureImage& image,
                                                  double scale) const {
  const auto extension = QvSmartPtr<QvGiProceduralGeneratorPE>::cast(this);
  return extension && extension->generateTexture(texture, image, scale);
}

// Its own inverse: 0x112233 becomes 0x332211 and back, while green and the top byte stay put.
std::uint32_t qvSwapRedBlue(std::uint32_t value) {
  return (value & 0xFF00FF00u) | ((value & 0xFFu) << 16) | ((value >> 16) & 0xFFu);
}

void QvGiProceduralGenerator::generateWood(std::uint32_t a, std::uint32_t b, double noiseAmount, double ringDensity,
                                           double ringSpacing, QvGiTextureImage& image, double scale) {
  const QvGiNoiseGeneratorPtr noise = qvNewNoiseGenerator(kTextureSeed);
  if (colorRamp_.isEmpty()) {
    colorRamp_.resize(image.width);
    // The ramp runs from a to b and back to a, so an index wrapping from its end to its start
    // meets no jump in colour.
    colorRamp_.fill(qvSwapRedBlue(a), 0.0, qvSwapRedBlue(b), 0.5);
    colorRamp_.fill(qvSwapRedBlue(b), 0.5, qvSwapRedBlue(a), 1.0);
  }
  const auto n = std::int64_t(colorRamp_.size());
  eachPixel(image, scale, [&](double x, double y) {
    const double value = noise->noise3d(QvGePoint3d(x, y, 0.0));
    // With n = 256, ringSpacing 1, ringDensity 4 and no noise, y = 0.3 gives ring 307.2, k 307
    // and, on a wrapping ramp, index 51.
    const double ring = (double(n) / ringSpacing * y + double(n / 4) * noiseAmount * value) * ringDensity;
    // Far rings wrap like near ones; a ring that is no number takes the first colour.
    if (!std::isfinite(ring) || n == 0) return qvSwapRedBlue(colorRamp_.colorAt(0));
    const double k = std::trunc(ring);
    if (k >= double(n) && !colorRamp_.wraps()) return qvSwapRedBlue(colorRamp_.colorAt(n - 1));
    // The remainder is taken as a double because a far ring may not fit an integer. fmod keeps the
    // sign of k, so with n = 256 a k of -5 ends at index 251.
    std::int64_t index = std::int64_t(std::fmod(k, double(n)));
    if (index < 0) index += n;
    return qvSwapRedBlue(colorRamp_.colorAt(index));
  });
}

void QvGiProceduralGenerator::generateMarble(std::uint32_t a, std::uint32_t b, double turbulenceAmount,
                                             double turbulenceScale, QvGiTextureImage& image, double scale) {
  const QvGiNoiseGeneratorPtr noise = qvNewNoiseGenerator(kTextureSeed);
  if (colorRamp_.isEmpty()) {
    colorRamp_.resize(image.width);
    colorRamp_.fill(qvSwapRedBlue(b), 0.0, qvSwapRedBlue(a), 1.0);
  }
  eachPixel(image, scale, [&](double x, double y) {
    const QvGePoint3d at(2.0 * x / turbulenceScale, 2.0 * y / turbulenceScale, 0.0);
    if (!std::isfinite(at.x) || !std::isfinite(at.y)) return qvSwapRedBlue(colorRamp_.colorAt(0));
    const double t = noise->absoluteTurbulence(at, 1.0);
    // The plain x makes the bands and the turbulence bends them. The sine is moved from [-1, 1] to
    // [0, 1] for the ramp: x = 0 without turbulence gives u = 0.5.
    const double u = (std::sin(turbulenceAmount * t * 10.0 + x) + 1.0) * 0.5;
    return qvSwapRedBlue(colorRamp_.colorAtParameter(u));
  });
}

bool QvGiProceduralGenerator::generate(const QvGiProceduralTexture& texture, QvGiTextureImage& image, double scale) {
  if (const auto* wood = dynamic_cast<const QvGiWoodTexture*>(&texture)) {
    // Only the low 24 bits go on, so the colour's top byte never reaches the ramp.
    generateWood(wood->firstColor.color & 0xFFFFFF, wood->secondColor.color & 0xFFFFFF, wood->noiseAmount,
                 wood->ringDensity, wood->ringSpacing, image, scale);
    return true;
  }
  if (const auto* marble = dynamic_cast<const QvGiMarbleTexture*>(&texture)) {
    generateMarble(marble->firstColor.color & 0xFFFFFF, marble->secondColor.color & 0xFFFFFF,
                   marble->turbulenceAmount, marble->turbulenceScale, image, scale);
    return true;
  }
  return false;
}
