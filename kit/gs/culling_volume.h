// Culling volumes: the region of model space a view can show, against which cached drawables
// test their boxes before they draw. A parallel view gets an ortho volume, a rectangle seen
// along the view direction and unbounded in depth (kept as a rectangle in the XY plane while
// the view looks along Z with Y up, else as an oriented box); a perspective view gets a
// frustum of up to six planes (four sides, near, far). Both tell whether a culling primitive
// touches the volume, and whether it lies outside (0), across its boundary (1) or inside (2).
// The classes register while the graphics system's module runs; volumes are made through them.
#pragma once

#include <cstdint>

#include "kit/ge/bound_block3d.h"
#include "kit/ge/extents3d.h"
#include "kit/ge/plane.h"
#include "kit/ge/sphere.h"
#include "kit/ge/transform3d.h"
#include "kit/rx/rx_members.h"

// What a culling volume is asked about: a box along the axes (kind 0), a sphere (1) or an
// oriented block (2). Any other kind is outside every volume.
class QvGsCullingPrimitive {
 public:
  static constexpr std::int32_t kBBox = 0;
  static constexpr std::int32_t kSphere = 1;
  static constexpr std::int32_t kOrientedBlock = 2;
  virtual ~QvGsCullingPrimitive() = default;
  virtual std::int32_t primitiveKind() const = 0;
};

class QvGsCullingBBox : public QvGsCullingPrimitive {
 public:
  QvGsCullingBBox() = default;
  explicit QvGsCullingBBox(const QvGeExtents3d& box) : extents(box) {}
  std::int32_t primitiveKind() const override { return kBBox; }
  QvGeExtents3d extents;
};

class QvGsCullingSphere : public QvGsCullingPrimitive {
 public:
  explicit QvGsCullingSphere(const QvGeSphere& s) : sphere(s) {}
  std::int32_t primitiveKind() const override { return kSphere; }
  QvGeSphere sphere;
};

class QvGsCullingOrientedBlock : public QvGsCullingPrimitive {
 public:
  explicit QvGsCullingOrientedBlock(const QvGeBoundBlock3d& b) : block(b) {}
  std::int32_t primitiveKind() const override { return kOrientedBlock; }
  QvGeBoundBlock3d block;
};

class QvGsCullingVolume : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvGsCullingVolume)
  static constexpr std::int32_t kOrtho = 0;
  static constexpr std::int32_t kFrustum = 1;
  static constexpr std::int32_t kOutside = 0;
  static constexpr std::int32_t kCrossing = 1;
  static constexpr std::int32_t kInside = 2;

  virtual std::int32_t volumeKind() const = 0;
  bool touchesPrimitive(const QvGsCullingPrimitive& primitive) const {
    return classifyPrimitive(primitive) != kOutside;
  }
  virtual std::int32_t classifyPrimitive(const QvGsCullingPrimitive& primitive) const = 0;
  virtual void applyTransform(const QvGeTransform3d& m) = 0;
};

class QvGsOrthoCullingVolume : public QvGsCullingVolume {
  QV_RX_DECLARE_MEMBERS(QvGsOrthoCullingVolume)
  std::int32_t volumeKind() const override { return kOrtho; }
  // The field of width by height round position, seen along direction with up as up (code 5
  // through the geometry hook for a zero direction or up vector).
  void setFromView(const QvGePoint3d& position, const QvGeVector3d& direction, const QvGeVector3d& up,
                   double width, double height);
  std::int32_t classifyPrimitive(const QvGsCullingPrimitive& primitive) const override;
  // A transform that keeps the axes moves the rectangle; any other makes it an oriented box.
  void applyTransform(const QvGeTransform3d& m) override;
  // Another ortho volume's state (code 4 for another class).
  void assignFrom(const QvRxObject* other) override;
  // Whether the volume is the rectangle in the XY plane (else an oriented box).
  bool isRectangle() const { return rectangle_; }

 private:
  // The four side planes of the rectangle or box as a x + b y + c z + d >= 0 inside, unit normals.
  void sidePlanes(double (&planes)[4][4]) const;
  std::int32_t classifySphere(const QvGeSphere& sphere) const;

  bool rectangle_ = true;
  double min_[2] = {1e20, 1e20};
  double max_[2] = {-1e20, -1e20};
  double z_ = 0.0;
  QvGeBoundBlock3d box_;
};

class QvGsFrustumCullingVolume : public QvGsCullingVolume {
  QV_RX_DECLARE_MEMBERS(QvGsFrustumCullingVolume)
  static constexpr std::uint32_t kMaxPlanes = 6;
  std::int32_t volumeKind() const override { return kFrustum; }
  // The frustum by its horizontal field angle and either the aspect ratio (width over height,
  // aspectGiven) or the vertical field angle; planeCount of the six planes take part (at most
  // six: sides, near, far). Angles in radians.
  void setFromFieldAngles(const QvGePoint3d& position, const QvGeVector3d& direction, const QvGeVector3d& up,
                          double horizontalAngle, bool aspectGiven, double aspectOrVerticalAngle,
                          std::uint32_t planeCount, double nearDistance, double farDistance);
  void setFromFieldOfView(const QvGePoint3d& position, const QvGeVector3d& direction, const QvGeVector3d& up,
                          double verticalAngle, double aspect, std::uint32_t planeCount, double nearDistance,
                          double farDistance);
  std::int32_t classifyPrimitive(const QvGsCullingPrimitive& primitive) const override;
  void applyTransform(const QvGeTransform3d& m) override;
  void assignFrom(const QvRxObject* other) override;
  std::uint32_t planeCount() const { return count_; }
  const QvGePlane& plane(std::uint32_t i) const { return planes_[i]; }

 private:
  void setFromHalfSizes(const QvGePoint3d& position, const QvGeVector3d& direction, const QvGeVector3d& up,
                        double halfWidth, double halfHeight, std::uint32_t planeCount, double nearDistance,
                        double farDistance);

  std::uint32_t count_ = 0;
  QvGePlane planes_[kMaxPlanes];
};

// Registers the three classes (counted, like the graphics modules that ask) and unregisters them.
void qvRegisterGsCullingVolumes();
void qvUnregisterGsCullingVolumes();
