// Value records lights hand to the drawing traits: shadows (shared by the sun and the light
// entity), a point or spot light's attenuation, and the sky the sun lights.
#pragma once

#include <cstdint>

#include "kit/ge/vector3d.h"

struct QvGiShadowParameters {
  bool shadowsOn = true;
  std::int32_t shadowType = 0;
  std::uint16_t shadowMapSize = 256;
  std::uint8_t shadowSoftness = 1;

  // The map sizes drawings may hold: powers of two from 64 to 4096.
  static bool isMapSize(std::int64_t size) { return size >= 64 && size <= 4096 && (size & (size - 1)) == 0; }
};

struct QvGiLightAttenuation {
  std::int32_t attenuationType = 0;
  bool limitsOn = false;
  double limitStart = 1.0;
  double limitEnd = 10.0;
};

// The sky a sun lights (its meaning is the renderer's; colours are packed colour words).
struct QvGiSkyParameters {
  bool skyFlag1 = false;
  double skyReal1 = 1.0;
  double skyReal2 = 0.0;
  double skyReal3 = 0.0;
  double skyReal4 = 0.1;
  std::uint32_t skyColor1 = 0xC2808080;
  std::uint32_t skyColor2 = 0xC2010205;
  bool skyFlag2 = false;
  double skyReal5 = 10000.0;
  double skyReal6 = 4.0;
  double skyReal7 = 1.0;
  double skyReal8 = 1.0;
  std::int16_t skyShort = 8;
  QvGeVector3d skySunDirection{0.35, 1.0, -0.25};
  double skyReal9 = 0.0;
  double skyReal10 = 1.0;
};
