/*
 * Creates the render environment and render settings traits objects and moves grouped settings in
 * and out of the shared data_ record. Each setter stores its arguments unchanged, and the getter
 * of the same group hands them back through reference parameters in the same order. No group
 * touches another's fields, so the setters can be called in any order.
 */
#include "kit/gs/render_traits_data.h"

// The object made is the QvRxObjectImpl form of the traits class, returned as a smart pointer to
// the class itself; the two factories below work the same way.
QvSmartPtr<QvGiRenderEnvironmentTraitsImpl> QvGiRenderEnvironmentTraitsImpl::createObject() {
  return QvRxObjectImpl<QvGiRenderEnvironmentTraitsImpl>::createObject();
}

QvSmartPtr<QvGiRenderSettingsTraitsImpl> QvGiRenderSettingsTraitsImpl::createObject() {
  return QvRxObjectImpl<QvGiRenderSettingsTraitsImpl>::createObject();
}

QvSmartPtr<QvGiMentalRayRenderSettingsTraitsImpl> QvGiMentalRayRenderSettingsTraitsImpl::createObject() {
  return QvRxObjectImpl<QvGiMentalRayRenderSettingsTraitsImpl>::createObject();
}

// The two bounds are neither compared nor swapped, so a caller passes the minimum first and keeps
// the pair in order itself.
void QvGiMentalRayRenderSettingsTraitsImpl::setSampleRange(std::int32_t minimum, std::int32_t maximum) {
  data_.samplingMinimum = minimum;
  data_.samplingMaximum = maximum;
}

void QvGiMentalRayRenderSettingsTraitsImpl::sampleRange(std::int32_t& minimum, std::int32_t& maximum) const {
  minimum = data_.samplingMinimum;
  maximum = data_.samplingMaximum;
}

// Kind and size are replaced together; to change the kind alone, read the filter first and pass
// its width and height back.
void QvGiMentalRayRenderSettingsTraitsImpl::setPixelFilter(std::int32_t kind, double width, double height) {
  data_.filterKind = kind;
  data_.filterWidth = width;
  data_.filterHeight = height;
}

void QvGiMentalRayRenderSettingsTraitsImpl::pixelFilter(std::int32_t& kind, double& width, double& height) const {
  kind = data_.filterKind;
  width = data_.filterWidth;
  height = data_.filterHeight;
}

// The four channels are kept as floats with no clamping or scaling, so 0.05 is read back as the
// same float.
void QvGiMentalRayRenderSettingsTraitsImpl::setContrastColor(float red, float green, float blue, float alpha) {
  data_.contrastRed = red;
  data_.contrastGreen = green;
  data_.contrastBlue = blue;
  data_.contrastAlpha = alpha;
}

void QvGiMentalRayRenderSettingsTraitsImpl::contrastColor(float& red, float& green, float& blue,
                                                          float& alpha) const {
  red = data_.contrastRed;
  green = data_.contrastGreen;
  blue = data_.contrastBlue;
  alpha = data_.contrastAlpha;
}

// The total is a value of its own and is not derived from the other two: 2, 3 and 4 are read back
// as 2, 3 and 4, not with a total of 5.
void QvGiMentalRayRenderSettingsTraitsImpl::setTraceDepths(std::int32_t reflections, std::int32_t refractions,
                                                           std::int32_t total) {
  data_.rayReflections = reflections;
  data_.rayRefractions = refractions;
  data_.rayTotal = total;
}

void QvGiMentalRayRenderSettingsTraitsImpl::traceDepths(std::int32_t& reflections, std::int32_t& refractions,
                                                        std::int32_t& total) const {
  reflections = data_.rayReflections;
  refractions = data_.rayRefractions;
  total = data_.rayTotal;
}

// Kept in fields apart from the trace depths, so setting one group leaves the other as it was,
// although both take the same three arguments.
void QvGiMentalRayRenderSettingsTraitsImpl::setPhotonDepths(std::int32_t reflections, std::int32_t refractions,
                                                            std::int32_t total) {
  data_.photonReflections = reflections;
  data_.photonRefractions = refractions;
  data_.photonTotal = total;
}

void QvGiMentalRayRenderSettingsTraitsImpl::photonDepths(std::int32_t& reflections, std::int32_t& refractions,
                                                         std::int32_t& total) const {
  reflections = data_.photonReflections;
  refractions = data_.photonRefractions;
  total = data_.photonTotal;
}

// Only the switches change here. The radii stay stored when their switch goes off, and changing
// inPixels does not convert them.
void QvGiMentalRayRenderSettingsTraitsImpl::setFinalGatheringRadiusFlags(bool minimumOn, bool maximumOn,
                                                                         bool inPixels) {
  data_.finalGatheringMinimumRadiusOn = minimumOn;
  data_.finalGatheringMaximumRadiusOn = maximumOn;
  data_.finalGatheringRadiiInPixels = inPixels;
}

void QvGiMentalRayRenderSettingsTraitsImpl::finalGatheringRadiusFlags(bool& minimumOn, bool& maximumOn,
                                                                      bool& inPixels) const {
  minimumOn = data_.finalGatheringMinimumRadiusOn;
  maximumOn = data_.finalGatheringMaximumRadiusOn;
  inPixels = data_.finalGatheringRadiiInPixels;
}

// Setting a radius does not turn on its switch; that takes a call of setFinalGatheringRadiusFlags,
// before or after this one.
void QvGiMentalRayRenderSettingsTraitsImpl::setFinalGatheringRadii(double minimum, double maximum) {
  data_.finalGatheringMinimumRadius = minimum;
  data_.finalGatheringMaximumRadius = maximum;
}

// Both radii are returned whether or not their switches are on, so a caller reads
// finalGatheringRadiusFlags as well to know which apply and in what unit.
void QvGiMentalRayRenderSettingsTraitsImpl::finalGatheringRadii(double& minimum, double& maximum) const {
  minimum = data_.finalGatheringMinimumRadius;
  maximum = data_.finalGatheringMaximumRadius;
}

// The size is stored for any mode, so it is kept even when the mode changes nothing else.
void QvGiMentalRayRenderSettingsTraitsImpl::setDiagnosticGrid(std::int32_t mode, float size) {
  data_.diagnosticGridMode = mode;
  data_.diagnosticGridSize = size;
}

void QvGiMentalRayRenderSettingsTraitsImpl::diagnosticGrid(std::int32_t& mode, float& size) const {
  mode = data_.diagnosticGridMode;
  size = data_.diagnosticGridSize;
}
