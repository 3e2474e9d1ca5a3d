// The helix: a spline whose curve follows a helix or a spiral about an axis. It keeps the helix
// parameters (axis, start point, end radius, turns, turn height, handedness) beside the spline
// data, files both, and builds its curve again from the parameters when it is transformed,
// once the parameters came from a file or were given through rebuildCurve. Everything else
// (evaluation, drawing, extents, the curve queries) is the spline's. Text DXF files of R13 and
// R14 get a plain spline in its place.
#pragma once

#include <cstdint>

#include "kit/db/core/filers/filer.h"
#include "kit/db/entities/spline.h"

// What the curve of a helix is built from.
struct QvHelixParameters {
  QvGePoint3d axisBasePoint;
  QvGePoint3d startPoint;  // where the curve begins; its distance from the axis is the start radius
  QvGeVector3d axisVector;
  double radius;           // at the end of the helix
  double turns;
  double turnHeight;
  bool counterClockwise;   // about the axis
};

// The curve through 8 points a turn (8 x turns + 1, rounded), the radius growing linearly from
// the start radius to the end radius, the height by the turn height each turn, with its end
// tangents. 308 when the point count overflows; 5 when the turns give fewer than two points or
// are more than 10,000, or a value is not finite (curve unchanged then).
QvResultCode qvBuildHelixCurve(const QvHelixParameters& helix, QvGeNurbCurve3d& curve);

class QvDbHelixImpl : public QvDbSplineImpl {
 public:
  std::int32_t majorVersion = kQvDwgVersionR2007;
  std::int32_t maintenanceVersion = 1;
  QvGePoint3d axisBasePoint{0.0, 0.0, 0.0};
  QvGePoint3d startPoint{0.0, 0.0, 0.0};
  QvGeVector3d axisVector{0.0, 0.0, 1.0};
  double radius = 1.0;  // at the end of the helix
  double turns = 1.0;
  double turnHeight = 1.0;
  bool counterClockwise = true;
  std::uint8_t constraint = 0;  // kept and filed only
  bool parametersValid = false;

  QvHelixParameters parameters() const;
  void storeParameters(const QvHelixParameters& helix);
  // The spline's curve built from the parameters (qvBuildHelixCurve); kept on a failure.
  QvResultCode buildCurve();
  // The text DXF of R13 and R14 holds a plain spline in the helix's place.
  void prepareForSave(QvDbObject* object, int fileKind, int version) override;
};

class QvDbHelix : public QvDbSpline {
  QV_RX_DECLARE_MEMBERS(QvDbHelix)

  explicit QvDbHelix(QvDbHelixImpl* impl) : QvDbSpline(impl) {}
  static QvRxObject* constructInstance();
  QvDbHelixImpl* helixImpl() const { return static_cast<QvDbHelixImpl*>(impl()); }

  QvGePoint3d axisBasePoint() const;
  void assignAxisBasePoint(const QvGePoint3d& point);
  // Where the curve begins (the curve's own startPoint answers its first point).
  QvGePoint3d helixStartPoint() const;
  void assignHelixStartPoint(const QvGePoint3d& point);
  QvGeVector3d axisVector() const;
  void assignAxisVector(const QvGeVector3d& axis);
  double radius() const;
  void assignRadius(double radius);
  double turns() const;
  void assignTurns(double turns);
  double turnHeight() const;
  void assignTurnHeight(double height);
  bool isCounterClockwise() const;
  void assignCounterClockwise(bool counterClockwise);
  // Builds the curve from the parameters (see QvDbHelixImpl::buildCurve); from then on a
  // transform builds it again. Write access.
  QvResultCode rebuildCurve();

  // DWG: the spline, then major and maintenance version, axis base point, start point, axis,
  // radius, turns, turn height, handedness, constraint. DXF: the spline, then "AcDbHelix" with
  // 90, 91, 10, 11, 12, 40, 41, 42, 290, 280. Reading marks the parameters valid. A DXF spline
  // part the reader refuses (a helix written with no control points, say) is passed over: when
  // the helix part then reads and builds a curve, that curve stands in the spline's place and
  // the repair is reported through the filer (its audit record, else a warning); otherwise the
  // reading answers 83 (the loader drops the record and says so). A DWG spline part the reader
  // refuses ends the reading there: the helix keeps its curve and parameters as they were,
  // the parameters no longer valid, the spline part reported as ignored through the filer. An
  // entity part that does not read raises as for any entity.
  QvResultCode readDwgFields(QvDbDwgFiler* filer) override;
  QvResultCode writeDwgFields(QvDbDwgFiler* filer) const override;
  QvResultCode readDxfFields(QvDbDxfFiler* filer) override;
  QvResultCode writeDxfFields(QvDbDxfFiler* filer) const override;
  // 137 for a matrix that is not uniformly scaled and orthogonal. The parameters move with
  // the matrix (a mirror turns the handedness) and, when valid, the curve is built again;
  // when it cannot be (5, 308) nothing changes.
  QvResultCode applyTransform(const QvGeTransform3d& matrix) override;
  // One spline with the helix's curve.
  QvResultCode explode(QvArray<QvRxObjectPtr>& pieces) const override;
};
using QvDbHelixPtr = QvSmartPtr<QvDbHelix>;

// A new spline (not in a database) with the helix's curve and common entity properties.
QvDbSplinePtr qvHelixToSpline(const QvDbHelix& helix);
