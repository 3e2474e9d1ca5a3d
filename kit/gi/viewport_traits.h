// What a view or viewport record hands over when it is drawn into viewport traits: its visual
// style, sun and background, its default lighting, brightness and contrast, and the drawing's
// render environment and render settings. Ids travel as database stubs (null for none).
#pragma once

#include <cstdint>

#include "kit/gi/sub_entity_traits.h"

class QvGiViewportTraits : public QvGiDrawableTraits {
 public:
  static QvRxClass* staticClass();
  QvRxClass* runtimeClass() const override;
  QvRxObject* queryProtocol(const QvRxClass* cls) const override;

  virtual void setVisualStyle(QvDbStub* style) = 0;
  virtual void setSun(QvDbStub* sun) = 0;
  virtual void setBackground(QvDbStub* background) = 0;
  virtual void setDefaultLightingOn(bool on) = 0;
  virtual void setDefaultLightingType(std::uint8_t type) = 0;
  // Red in bits 16 to 23, green 8 to 15, blue 0 to 7.
  virtual void setAmbientLightColor(std::uint32_t color) = 0;
  virtual void setBrightness(double brightness) = 0;
  virtual void setContrast(double contrast) = 0;
  virtual void setRenderEnvironment(QvDbStub* environment) = 0;
  virtual void setRenderSettings(QvDbStub* settings) = 0;
};
