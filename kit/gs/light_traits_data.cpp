/*
 * Holds the parts of the light, viewport and visual style traits that do more than store a value:
 * the check on a spot light's cone and the factories, which build each class through
 * QvRxObjectImpl.
 */
#include "kit/gs/light_traits_data.h"

namespace {

// Neither cone edge may open wider than this, in degrees.
constexpr double kMaxConeDegrees = 160.0;
// 180 divided by pi.
constexpr double kDegreesPerRadian = 57.29577951308232;

}  // namespace

// Angles of 0.5 and 1.0 radians, about 28.6 and 57.3 degrees, are stored; 0.5 and 3.0 are refused,
// as 3.0 is about 171.9 degrees.
bool QvGiSpotLightTraitsImpl::setConeAngles(double hotspot, double falloff) {
  // Written so that a NaN angle fails every comparison and is refused.
  const bool accepted = hotspot >= 0.0 && falloff >= 0.0 && hotspot <= falloff &&
                        hotspot * kDegreesPerRadian <= kMaxConeDegrees &&
                        falloff * kDegreesPerRadian <= kMaxConeDegrees;
  if (!accepted) return false;
  // Stored only after both angles pass, so the record never mixes an old angle with a new one.
  data_.hotspot = hotspot;
  data_.falloff = falloff;
  return true;
}

QvSmartPtr<QvGiPointLightTraitsImpl> QvGiPointLightTraitsImpl::createObject() {
  return QvRxObjectImpl<QvGiPointLightTraitsImpl>::createObject();
}

QvSmartPtr<QvGiSpotLightTraitsImpl> QvGiSpotLightTraitsImpl::createObject() {
  return QvRxObjectImpl<QvGiSpotLightTraitsImpl>::createObject();
}

QvSmartPtr<QvGiDistantLightTraitsImpl> QvGiDistantLightTraitsImpl::createObject() {
  return QvRxObjectImpl<QvGiDistantLightTraitsImpl>::createObject();
}

QvSmartPtr<QvGiViewportTraitsImpl> QvGiViewportTraitsImpl::createObject() {
  return QvRxObjectImpl<QvGiViewportTraitsImpl>::createObject();
}

QvSmartPtr<QvGiVisualStyleTraitsImpl> QvGiVisualStyleTraitsImpl::createObject() {
  return QvRxObjectImpl<QvGiVisualStyleTraitsImpl>::createObject();
}
