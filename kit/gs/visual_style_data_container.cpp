#include "kit/gs/visual_style_data_container.h"

// Values go in with their modifier flags left off; the flag words are set last, so each part
// starts with exactly its default bits.
QvGsVisualStyleDataContainer::QvGsFaceStyleDataContainer::QvGsFaceStyleDataContainer() {
  setLightingModel(1);
  setLightingQuality(0);
  setFaceColorMode(1);
  setOpacity(-0.6, false);
  setSpecular(-30.0, false);
  setFaceModifiers(0);
}

QvGsVisualStyleDataContainer::QvGsEdgeStyleDataContainer::QvGsEdgeStyleDataContainer() {
  setEdgeModel(0);
  setEdgeStyles(4);
  setObscuredLinetype(1);
  setIntersectionLinetype(1);
  setCreaseAngle(1.0);
  setEdgeOpacity(1.0, false);
  setEdgeWidth(1, false);
  setOverhang(6, false);
  setJitter(2, false);
  setSilhouetteWidth(5);
  setHaloGap(0, false);
  setIsolineCount(0);
  setHidePrecision(false);
  setEdgeStyleApply(0);
  setEdgeModifiers(8);
}

QvGsVisualStyleDataContainer::QvGsDisplayStyleDataContainer::QvGsDisplayStyleDataContainer() {
  setDisplaySettings(1);
  setDisplayValue(1);
  setBrightness(0.0);
  setShadowType(0);
}

QvGsVisualStyleDataContainer::QvGsVisualStyleDataContainer() {
  setFaceStyle(QvGsFaceStyleDataContainer());
  setEdgeStyle(QvGsEdgeStyleDataContainer());
  setDisplayStyle(QvGsDisplayStyleDataContainer());
}
