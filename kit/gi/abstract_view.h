// One way to read and change the camera of anything that shows a view of a drawing: a
// graphics view, a paper-space viewport, a viewport record or a named view. Each kind answers
// through a stateless extension attached to its class; every operation takes the viewed
// object first. QvAbstractViewPE holds the camera, clipping, render mode, frozen layers, UCS,
// elevation, extents and the eye transforms; QvDbAbstractViewportData adds the drawing aids
// only viewports carry (grid, snap, UCS icon and follow, circle sides).
//
// Eye coordinates have their origin at the target, Z along the unit view direction (from the
// target towards the camera), Y along the unit up vector and X = Y x Z. Ids travel as
// database stubs (null for none).
#pragma once

#include <cstdint>
#include <vector>

#include "kit/ge/bound_block3d.h"
#include "kit/ge/point2d.h"
#include "kit/ge/point3d.h"
#include "kit/ge/transform3d.h"
#include "kit/ge/vector2d.h"
#include "kit/ge/vector3d.h"
#include "kit/rx/rx_members.h"
#include "kit/rx/rx_object.h"

class QvDbStub;

class QvAbstractViewPE : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvAbstractViewPE)

  // The view's rectangle on the screen, normalized 0 to 1.
  virtual QvGePoint2d lowerLeftCorner(QvRxObject* view) const = 0;
  virtual QvGePoint2d upperRightCorner(QvRxObject* view) const = 0;
  virtual void setViewport(QvRxObject* view, const QvGePoint2d& lowerLeft, const QvGePoint2d& upperRight) const = 0;

  // The point seen at the middle of the view (a stored view centre applied).
  virtual QvGePoint3d target(QvRxObject* view) const = 0;
  // From the target towards the camera.
  virtual QvGeVector3d direction(QvRxObject* view) const = 0;
  virtual QvGeVector3d upVector(QvRxObject* view) const = 0;
  virtual double fieldWidth(QvRxObject* view) const = 0;
  virtual double fieldHeight(QvRxObject* view) const = 0;
  virtual bool isPerspective(QvRxObject* view) const = 0;
  // The view centre the object stores apart from its target, along the eye X and Y axes.
  virtual QvGeVector2d viewCenterOffset(QvRxObject* view) const = 0;
  // Copies the camera, lens, rectangle, clipping, elevation and render mode of source (not
  // its UCS, frozen layers or drawing aids). 63 when source answers no view.
  virtual void setViewFrom(QvRxObject* destination, QvRxObject* source) const;
  // The whole camera at once; target() then answers target.
  virtual void setView(QvRxObject* view, const QvGePoint3d& target, const QvGeVector3d& direction,
                       const QvGeVector3d& up, double fieldWidth, double fieldHeight, bool perspective,
                       const QvGeVector2d& centerOffset) const = 0;
  virtual void setLensLength(QvRxObject* view, double length) const = 0;
  virtual double lensLength(QvRxObject* view) const = 0;
  virtual bool isFrontClipOn(QvRxObject* view) const = 0;
  virtual void setFrontClipOn(QvRxObject* view, bool on) const = 0;
  virtual bool isBackClipOn(QvRxObject* view) const = 0;
  virtual void setBackClipOn(QvRxObject* view, bool on) const = 0;
  virtual bool isFrontClipAtEye(QvRxObject* view) const = 0;
  virtual void setFrontClipAtEye(QvRxObject* view, bool on) const = 0;
  virtual double frontClipDistance(QvRxObject* view) const = 0;
  virtual void setFrontClipDistance(QvRxObject* view, double distance) const = 0;
  virtual double backClipDistance(QvRxObject* view) const = 0;
  virtual void setBackClipDistance(QvRxObject* view, double distance) const = 0;
  // Render modes 0 (2D optimized) to 6 (Gouraud shaded with wireframe).
  virtual void setRenderMode(QvRxObject* view, std::int32_t mode) const = 0;
  virtual std::int32_t renderMode(QvRxObject* view) const = 0;
  // The layers frozen in the view, appended to layers; none by default.
  virtual void frozenLayers(QvRxObject* view, std::vector<QvDbStub*>& layers) const;
  virtual void setFrozenLayers(QvRxObject* view, const std::vector<QvDbStub*>& layers) const;

  virtual bool hasUcs(QvRxObject* view) const = 0;
  // 1 to 6 for the orthographic UCS kinds (top, bottom, front, back, left, right), 0 none.
  virtual std::int32_t orthoUcsKind(QvRxObject* view) const = 0;
  // Copies the UCS and elevation of source: its orthographic kind, else its named UCS (when
  // the id still names a live record), else its origin and axes. Nothing when source has no
  // UCS.
  virtual void setUcsFrom(QvRxObject* destination, QvRxObject* source) const;
  virtual void setUcs(QvRxObject* view, const QvGePoint3d& origin, const QvGeVector3d& xAxis,
                      const QvGeVector3d& yAxis) const = 0;
  virtual void setNamedUcs(QvRxObject* view, QvDbStub* ucs) const = 0;
  virtual void setOrthoUcs(QvRxObject* view, std::int32_t kind) const = 0;
  virtual QvDbStub* namedUcs(QvRxObject* view) const = 0;
  virtual void ucs(QvRxObject* view, QvGePoint3d& origin, QvGeVector3d& xAxis, QvGeVector3d& yAxis) const = 0;
  virtual double elevation(QvRxObject* view) const = 0;
  virtual void setElevation(QvRxObject* view, double elevation) const = 0;

  // The extents of what the view shows, in eye coordinates; false when there is nothing to
  // measure.
  virtual bool viewExtents(QvRxObject* view, QvGeBoundBlock3d& box) const = 0;
  // Fits the field (and target) to box, given in eye coordinates, or to the view's own extents
  // when box is null; false, nothing changed, when there is nothing to fit.
  virtual bool zoomExtents(QvRxObject* view, const QvGeBoundBlock3d* box) const;
  virtual QvGeTransform3d worldToEye(QvRxObject* view) const;
  virtual QvGeTransform3d eyeToWorld(QvRxObject* view) const;

 protected:
  // Whether a UCS record id read from a source may be handed on (not null, not erased).
  virtual bool isLiveRecord(QvDbStub* id) const { return id != nullptr; }
};

class QvDbAbstractViewportData : public QvAbstractViewPE {
  QV_RX_DECLARE_MEMBERS(QvDbAbstractViewportData)

  // Copies the drawing aids of source (not the auxiliary value, nothing of the view). 63 when
  // source answers no viewport data.
  virtual void setViewportDataFrom(QvRxObject* destination, QvRxObject* source) const;
  virtual bool ucsPerViewport(QvRxObject* view) const = 0;
  virtual void setUcsPerViewport(QvRxObject* view, bool on) const = 0;
  virtual bool ucsFollow(QvRxObject* view) const = 0;
  virtual void setUcsFollow(QvRxObject* view, bool on) const = 0;
  virtual std::int16_t circleSides(QvRxObject* view) const = 0;
  virtual void setCircleSides(QvRxObject* view, std::int16_t sides) const = 0;
  virtual bool isGridOn(QvRxObject* view) const = 0;
  virtual void setGridOn(QvRxObject* view, bool on) const = 0;
  virtual QvGeVector2d gridIncrement(QvRxObject* view) const = 0;
  virtual void setGridIncrement(QvRxObject* view, const QvGeVector2d& increment) const = 0;
  virtual bool isUcsIconVisible(QvRxObject* view) const = 0;
  virtual void setUcsIconVisible(QvRxObject* view, bool on) const = 0;
  virtual bool isUcsIconAtOrigin(QvRxObject* view) const = 0;
  virtual void setUcsIconAtOrigin(QvRxObject* view, bool on) const = 0;
  virtual bool isSnapOn(QvRxObject* view) const = 0;
  virtual void setSnapOn(QvRxObject* view, bool on) const = 0;
  virtual bool isIsometricSnap(QvRxObject* view) const = 0;
  virtual void setIsometricSnap(QvRxObject* view, bool on) const = 0;
  virtual double snapAngle(QvRxObject* view) const = 0;
  virtual void setSnapAngle(QvRxObject* view, double angle) const = 0;
  virtual QvGePoint2d snapBase(QvRxObject* view) const = 0;
  virtual void setSnapBase(QvRxObject* view, const QvGePoint2d& base) const = 0;
  virtual QvGeVector2d snapIncrement(QvRxObject* view) const = 0;
  virtual void setSnapIncrement(QvRxObject* view, const QvGeVector2d& increment) const = 0;
  virtual std::int16_t snapIsoPair(QvRxObject* view) const = 0;
  virtual void setSnapIsoPair(QvRxObject* view, std::int16_t pair) const = 0;
  // A value kept in memory with the object, never filed or copied.
  virtual std::int32_t auxiliaryValue(QvRxObject* view) const = 0;
  virtual void setAuxiliaryValue(QvRxObject* view, std::int32_t value) const = 0;
  // The graphics view (its root object) that shows the object, none when none; a link kept
  // in memory only: the setter does not open the object for write, so the link is neither
  // filed, copied nor undone. Objects that no view shows (named views) answer none.
  virtual QvRxObject* linkedGsView(QvRxObject* viewport) const = 0;
  virtual void setLinkedGsView(QvRxObject* viewport, QvRxObject* view) const = 0;
};

using QvAbstractViewPEPtr = QvSmartPtr<QvAbstractViewPE>;
using QvDbAbstractViewportDataPtr = QvSmartPtr<QvDbAbstractViewportData>;

// The view extension of object (with a reference); 63 naming both classes when its class has
// none (or the extension's class is not registered).
QvAbstractViewPEPtr qvAbstractViewOf(QvRxObject* object);
QvDbAbstractViewportDataPtr qvViewportDataOf(QvRxObject* object);

// The eye frame of a camera: origin target, Y the unit up vector, Z the unit direction and
// X = Y x Z. A zero up vector or direction is reported through the geometry error hook.
QvGeTransform3d qvEyeToWorld(const QvGePoint3d& target, const QvGeVector3d& direction, const QvGeVector3d& up);

// Where a perspective view looks and how large its field is once it shows box (in the eye
// coordinates of eyeToWorld) whole: the camera, lens length lens, keeps its direction and the
// shape of its field (width by height) and moves across and back until the frustum just holds
// the box's corners; the target stays in the plane through the old one across the direction.
struct QvPerspectiveZoom {
  QvGePoint3d target;
  double width = 0.0;
  double height = 0.0;
};
QvPerspectiveZoom qvPerspectiveZoom(const QvGeBoundBlock3d& box, const QvGeTransform3d& eyeToWorld, double width,
                                    double height, double lens);

// Cameras kept as records keep them: a target, a view centre (the part of the seen target
// stored apart, along the eye X and Y axes), a direction and a twist angle.
struct QvStoredCamera {
  QvGePoint3d target;
  QvGePoint2d centre;
  QvGeVector3d direction{0, 0, 1};
  double twist = 0.0;

  // The reference axes of direction (the arbitrary-axis rule) turned by minus twist about it.
  QvGeVector3d upVector() const;
  // The target moved by the centre along the eye axes (the stored target for a centre within
  // 1e-10).
  QvGePoint3d seenTarget() const;
  // Stores a camera given by its seen target, direction, up vector and centre offset: an
  // offset within 1e-10 keeps the target and a zero centre; the twist is the angle about the
  // direction from up x direction to the reference X axis.
  void assign(const QvGePoint3d& seen, const QvGeVector3d& viewDirection, const QvGeVector3d& up,
              const QvGeVector2d& offset);
};

// The box in eye coordinates holding the eight corners of a world box.
QvGeBoundBlock3d qvEyeBoxOf(const QvGePoint3d& worldMin, const QvGePoint3d& worldMax, const QvGeTransform3d& worldToEye);
