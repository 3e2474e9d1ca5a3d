// Picking geometry with a rectangle. The rectangle intersection detector decides primitive by
// primitive whether the geometry touches a selection prism (a rectangle in XY with optional
// lower and upper Z planes) and signals a hit by sending an empty polyline to its sink; segments
// it cannot decide from the zones of their ends alone are clipped exactly by its prism
// intersector, and what survives reaches the sink as well. The selector, placed behind it,
// reports each drawable that produces any geometry to its reactor, once: bit kQvGiSelectionDone
// of the drawable's description marks it as reported.
#pragma once

#include <cstdint>

#include "kit/gi/conveyor/conveyor_node.h"
#include "kit/gi/conveyor/ortho_prism_intersector.h"
#include "kit/gi/simplifier/geometry_simplifier.h"
#include "kit/gi/vectorize/base_vectorizer.h"

class QvGiSelectorReactor {
 public:
  virtual ~QvGiSelectorReactor() = default;
  virtual void onSelected(const QvGiDrawableDesc& drawable) = 0;
};

class QvGiSelector : public QvGiConveyorNodeImpl, public QvGiGeometrySimplifier {
  QV_RX_DECLARE_MEMBERS(QvGiSelector)

  // Set before the first primitive arrives.
  void setReactor(QvGiSelectorReactor* reactor) { reactor_ = reactor; }

  QV_GI_CONVEYOR_GEOMETRY_OVERRIDES;

 protected:
  QvGiConveyorGeometry* intakeGeometry() override { return this; }

 private:
  // The drawable being drawn reported, unless it was already.
  void selected();

  QvGiSelectorReactor* reactor_ = nullptr;
};

class QvGiRectIntersDetector : public QvGiConveyorNodeImpl, public QvGiGeometrySimplifier {
  QV_RX_DECLARE_MEMBERS(QvGiRectIntersDetector)

  // Makes its prism intersector through its class (code 254 before it is registered).
  QvGiRectIntersDetector();

  // corners are two opposite corners, in any order; a plane is in force only while its flag is
  // set. Equal corners without planes leave the detector out of the chain.
  void setRectangle(const QvGePoint2d* corners, bool clipLower, double lower, bool clipUpper,
                    double upper);
  // The first two points are the corners (code 28 for fewer); the intersector gets them all.
  void setRectangleArray(const QvArray<QvGePoint2d>& points, bool clipLower, double lower,
                         bool clipUpper, double upper);
  // The normalised corners; lower and upper written only while their plane is in force.
  void rectangle(QvArray<QvGePoint2d>& points, bool& clipLower, double& lower, bool& clipUpper,
                 double& upper) const;
  bool isActive() const;
  void attachDeviation(const QvGiDeviation* deviation);
  void setDeviationTable(const QvGiDeviationTable& table);
  void setDrawContext(QvGiConveyorContext* context);
  // The intersector gets the sink too.
  void setSink(QvGiConveyorGeometry* geometry) override;

  void onPolyline(std::int32_t count, const QvGePoint3d* points, const QvGeVector3d* normal,
                  const QvGeVector3d* extrusion, std::int32_t baseMarker) override;
  void onPolygon(std::int32_t count, const QvGePoint3d* points, const QvGeVector3d* normal,
                 const QvGeVector3d* extrusion) override;
  void onXline(const QvGePoint3d& first, const QvGePoint3d& second) override;
  void onRay(const QvGePoint3d& base, const QvGePoint3d& through) override;
  void onRasterImage(const QvGePoint3d& origin, const QvGeVector3d& u, const QvGeVector3d& v,
                     const QvGiRasterImage* image, const QvGePoint2d* boundary,
                     std::uint32_t boundaryCount, bool transparency, double brightness,
                     double contrast, double fade) override;
  void onMetafile(const QvGePoint3d& origin, const QvGeVector3d& u, const QvGeVector3d& v,
                  const QvRxObject* metafile, bool deviceAligned, bool clippingAllowed) override;
  void polylineOut(std::int32_t count, const QvGePoint3d* points) override;
  void triangleOut(const std::int32_t* indices, const QvGeVector3d* normal) override;
  void faceOut(std::int32_t recordLength, const std::int32_t* record,
               const QvGeVector3d* normal) override;

  // 0: the polygons' extents or areas do not meet; 1: they overlap; 2: b lies inside a.
  static int overlap(const QvGePoint2d* a, int n, const QvGePoint2d* b, int m);

 protected:
  QvGiConveyorGeometry* intakeGeometry() override { return isActive() ? this : nullptr; }

 private:
  void store(const QvGePoint2d* corners, bool clipLower, double lower, bool clipUpper, double upper);
  void rewire(bool wasActive);
  int zone(const QvGePoint3d& p) const;
  void hit();
  bool markedByLaterStage() const;
  // The tests answer whether the geometry hits; the clipped segments of the second pass reach
  // the sink on their own.
  bool polylineTest(std::int32_t count, const QvGePoint3d* points, bool closed);
  bool polygonTest(std::int32_t count, const QvGePoint3d* points);
  // The prism's section with the plane of the points, in that plane's 2D coordinates, and the
  // points mapped there; false when the section is empty.
  bool sectionInPlane(const QvGePoint3d& on, const QvGeVector3d& normal, QvArray<QvGePoint2d>& outline,
                      QvGeTransform3d& toPlane) const;

  QvGePoint2d min_, max_;
  double lower_ = 0.0, upper_ = 0.0;
  bool clipLower_ = false, clipUpper_ = false;
  QvSmartPtr<QvGiOrthoPrismIntersector> intersector_;
  QvGiConveyorConnector feed_;
  std::int32_t zones_[27][27];
};
