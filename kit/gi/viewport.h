// The viewport a viewport draw is made for: the camera and the matrices between model, world
// and eye coordinates, the perspective mapping, the device's pixel density, the view's number
// and linetype scale, and which layers it shows. Graphics-system views answer it; each answer
// that depends on the view is noted as a dependency of what the drawable draws.
#pragma once

#include <cstdint>

#include "kit/ge/point2d.h"
#include "kit/ge/point3d.h"
#include "kit/ge/transform3d.h"
#include "kit/ge/vector3d.h"
#include "kit/rx/rx_object.h"

class QvDbStub;

class QvGiViewport : public QvRxObject {
 public:
  static QvRxClass* staticClass();
  QvRxClass* runtimeClass() const override;
  QvRxObject* queryProtocol(const QvRxClass* cls) const override;

  virtual QvGeTransform3d modelToEyeTransform() const = 0;
  virtual QvGeTransform3d eyeToModelTransform() const = 0;
  virtual QvGeTransform3d worldToEyeTransform() const = 0;
  virtual QvGeTransform3d eyeToWorldTransform() const = 0;
  virtual bool isPerspective() const = 0;
  // An eye point through the perspective mapping and back; false (the point unchanged) in a
  // parallel view and for points the mapping cannot take.
  virtual bool doPerspective(QvGePoint3d& point) const = 0;
  virtual bool doInversePerspective(QvGePoint3d& point) const = 0;
  // Device pixels per drawing unit along x and y at a world point.
  virtual QvGeVector2d pixelDensity(const QvGePoint3d& point) const = 0;
  virtual std::int32_t viewportNumber() const = 0;
  virtual std::int32_t clientWindowId() const = 0;
  virtual double linetypeScaleFactor() const = 0;
  // The drawing length of two pixels at the origin; 0 when the view has no pixel density.
  virtual double twoPixelLength() const = 0;
  virtual bool isLayerVisible(QvDbStub* layer) const = 0;
  virtual QvGePoint3d cameraLocation() const = 0;
  virtual QvGePoint3d cameraTarget() const = 0;
  virtual QvGeVector3d cameraUpVector() const = 0;
  // The unit vector from the target toward the camera.
  virtual QvGeVector3d eyeVector() const = 0;
  // The direction the view is seen along, as drawables ask it: the eye vector.
  QvGeVector3d viewDirection() const { return eyeVector(); }
  // The corners of the view's field in eye coordinates.
  virtual void fieldCorners(QvGePoint2d& lowerLeft, QvGePoint2d& upperRight) const = 0;
  // The front and back clipping (on and distance); whether either is on.
  virtual bool clipPlanes(bool& frontOn, bool& backOn, double& front, double& back) const = 0;
};
