// Value records lights hand to the drawing traits: shadows (shared by the sun and the light
// entity) and a point or spot light's attenuation.
#pragma once

#include <cstdint>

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
