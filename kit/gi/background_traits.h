// What a background object hands over when it is drawn into background traits: a solid fill, a
// three-colour gradient, an image, a ground plane or a sky. Colours are colour words.
#pragma once

#include <cstdint>

#include "kit/gi/light_parameters.h"
#include "kit/gi/sub_entity_traits.h"
#include "kit/rx/wide_string.h"

// Each background kind has its own traits class, so a receiver tells them apart by class rather
// than by a type field. A solid background carries nothing but one colour. All accessors are pure
// virtual: storage belongs to the implementing class, and nothing here gives a value before the
// setter has run.
class QvGiSolidBackgroundTraits : public QvGiDrawableTraits {
 public:
  static QvRxClass* staticClass();
  QvRxClass* runtimeClass() const override;
  // The result is typed as the root object whatever class is asked for, so the caller has to cast
  // it to that class.
  QvRxObject* queryProtocol(const QvRxClass* cls) const override;

  virtual void setFillColor(std::uint32_t color) = 0;
  virtual std::uint32_t fillColor() const = 0;
};

// The colours and the shape of the gradient arrive through separate setters, with no call that
// delivers them together, so an implementation should not depend on their order.
class QvGiGradientBackgroundTraits : public QvGiDrawableTraits {
 public:
  static QvRxClass* staticClass();
  QvRxClass* runtimeClass() const override;
  QvRxObject* queryProtocol(const QvRxClass* cls) const override;

  virtual void setTopColor(std::uint32_t color) = 0;
  virtual std::uint32_t topColor() const = 0;
  virtual void setMiddleColor(std::uint32_t color) = 0;
  virtual std::uint32_t middleColor() const = 0;
  virtual void setBottomColor(std::uint32_t color) = 0;
  virtual std::uint32_t bottomColor() const = 0;
  // Horizon, height and rotation are plain doubles; the interface neither clamps them nor states a
  // unit, so both sides must agree on one.
  virtual void setHorizon(double horizon) = 0;
  virtual double horizon() const = 0;
  virtual void setHeight(double height) = 0;
  virtual double height() const = 0;
  virtual void setRotation(double rotation) = 0;
  virtual double rotation() const = 0;
};

// Only the file name crosses this interface, not pixels, so loading the image is left to the
// receiving side.
class QvGiImageBackgroundTraits : public QvGiDrawableTraits {
 public:
  static QvRxClass* staticClass();
  QvRxClass* runtimeClass() const override;
  QvRxObject* queryProtocol(const QvRxClass* cls) const override;

  // The name comes by reference; an implementation that needs it after the call must keep its own
  // copy.
  virtual void setImageFile(const QvString& fileName) = 0;
  virtual QvString imageFile() const = 0;
  // Fit, aspect ratio and tiling are independent switches: the interface does not make one clear
  // another, so the receiver has to cope with any combination.
  virtual void setFitToScreen(bool on) = 0;
  virtual bool fitToScreen() const = 0;
  virtual void setKeepAspectRatio(bool on) = 0;
  virtual bool keepAspectRatio() const = 0;
  virtual void setTiled(bool on) = 0;
  virtual bool isTiled() const = 0;
  virtual void setOffsetX(double offset) = 0;
  virtual double offsetX() const = 0;
  virtual void setOffsetY(double offset) = 0;
  virtual double offsetY() const = 0;
  virtual void setScaleX(double scale) = 0;
  virtual double scaleX() const = 0;
  virtual void setScaleY(double scale) = 0;
  virtual double scaleY() const = 0;
};

class QvGiGroundPlaneBackgroundTraits : public QvGiDrawableTraits {
 public:
  static QvRxClass* staticClass();
  QvRxClass* runtimeClass() const override;
  QvRxObject* queryProtocol(const QvRxClass* cls) const override;

  // The six colours form three pairs: sky, underground and ground.
  virtual void setSkyZenithColor(std::uint32_t color) = 0;
  virtual std::uint32_t skyZenithColor() const = 0;
  virtual void setSkyHorizonColor(std::uint32_t color) = 0;
  virtual std::uint32_t skyHorizonColor() const = 0;
  virtual void setUndergroundHorizonColor(std::uint32_t color) = 0;
  virtual std::uint32_t undergroundHorizonColor() const = 0;
  virtual void setUndergroundAzimuthColor(std::uint32_t color) = 0;
  virtual std::uint32_t undergroundAzimuthColor() const = 0;
  virtual void setNearGroundColor(std::uint32_t color) = 0;
  virtual std::uint32_t nearGroundColor() const = 0;
  virtual void setFarGroundColor(std::uint32_t color) = 0;
  virtual std::uint32_t farGroundColor() const = 0;
};

class QvGiSkyBackgroundTraits : public QvGiDrawableTraits {
 public:
  static QvRxClass* staticClass();
  QvRxClass* runtimeClass() const override;
  QvRxObject* queryProtocol(const QvRxClass* cls) const override;

  // The settings travel as one block. The getter returns a copy, so changing a single value means
  // reading the block, editing it and setting it again.
  virtual void setSkySettings(const QvGiSkyParameters& settings) = 0;
  virtual QvGiSkyParameters skySettings() const = 0;
};
