// The pixels of wood and marble textures: noise from the generator seeded 32000 turned into
// colours through a ramp. A host may take over any procedural texture (and is the only maker of
// generic textures' pixels) through the extension QvGiProceduralGeneratorPE on the generator.
#pragma once

#include <cstdint>

#include "kit/gi/material_textures.h"
#include "kit/gi/materials/color_ramp.h"
#include "kit/rx/rx_members.h"

// Pixel words: blue in bits 0-7, green 8-15, red 16-23, alpha 24-31; row 0 first.
struct QvGiTextureImage {
  std::uint32_t* pixels = nullptr;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// A host's maker of procedural textures, attached to the generator's class.
class QvGiProceduralGeneratorPE : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvGiProceduralGeneratorPE)
  // Fills the image's pixels; true when it made the texture.
  virtual bool generateTexture(const QvGiProceduralTexture& texture, QvGiTextureImage& image, double scale) = 0;
};

class QvGiProceduralGenerator : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvGiProceduralGenerator)
  // The texture made by the host's extension on this class; false without one.
  bool generateByExtension(const QvGiProceduralTexture& texture, QvGiTextureImage& image, double scale) const;
  // The colours are 0xRRGGBB words. A pixel (column j, row i) samples x = j / W × scale,
  // y = i / H × scale. The ramp, once built (W entries), is kept for later calls.
  // Wood: ring index trunc((N / ringSpacing × y + N / 4 × noiseAmount × noise) × ringDensity),
  // over a ramp A → B → A. A ring index that is not finite (ring spacing 0) takes the first
  // entry.
  void generateWood(std::uint32_t a, std::uint32_t b, double noiseAmount, double ringDensity, double ringSpacing,
                    QvGiTextureImage& image, double scale);
  // Marble: ramp parameter (sin(turbulenceAmount × |noise(2x / turbulenceScale, 2y /
  // turbulenceScale)| × 10 + x) + 1) / 2 over a ramp B → A. A sample that is not finite
  // (turbulence scale 0) takes the first entry.
  void generateMarble(std::uint32_t a, std::uint32_t b, double turbulenceAmount, double turbulenceScale,
                      QvGiTextureImage& image, double scale);
  // Wood and marble textures by their values (the first colour as A); false for others.
  bool generate(const QvGiProceduralTexture& texture, QvGiTextureImage& image, double scale);

  void setColorRamp(const QvGiColorRamp& ramp) { colorRamp_ = ramp; }
  const QvGiColorRamp& colorRamp() const { return colorRamp_; }

 private:
  QvGiColorRamp colorRamp_;
};

// Exchanges bits 0-7 and 16-23.
std::uint32_t qvSwapRedBlue(std::uint32_t value);
