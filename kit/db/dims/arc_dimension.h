// The arc-length dimension: a dimension measuring the length of a circular arc. Beside the
// dimension's own values it keeps the arc (centre, the two extension-line points, start and
// end parameters, whether only part of the arc is measured), the point the dimension arc
// passes through and an optional two-point leader. The arc point and the dimension's
// definition point hold the same value whenever the record is filed. A class of the classes
// section.
#pragma once

#include "kit/db/core/rows/row_filing_overrides.h"
#include "kit/db/dims/dimension.h"

class QvDbArcDimensionImpl : public QvDbDimensionImpl {
 public:
  int dimensionTypeCode() const override { return 8; }
  void beforeWrite() override { definitionPoint = arcPoint; }
  void transformGeometry(const QvGeTransform3d& matrix) override;

  QvGePoint3d arcPoint;
  QvGePoint3d firstExtensionPoint;
  QvGePoint3d secondExtensionPoint;
  QvGePoint3d center;
  bool partial = false;
  double startParameter = 0.0;
  double endParameter = 0.0;
  bool hasLeader = false;
  QvGePoint3d firstLeaderPoint;
  QvGePoint3d secondLeaderPoint;
};

// Getters require read access (61), setters write access (62); points in world coordinates.
class QvDbArcDimension : public QvDbDimension {
  QV_RX_DECLARE_MEMBERS(QvDbArcDimension)
  explicit QvDbArcDimension(QvDbArcDimensionImpl* impl) : QvDbDimension(impl) {}
  static QvRxObject* constructInstance();
  QvDbArcDimensionImpl* arcImpl() const { return static_cast<QvDbArcDimensionImpl*>(impl()); }

  // Annotation scales keep no arc point of their own here: the stored one.
  QvGePoint3d arcPointLocation() const;
  void assignArcPointLocation(const QvGePoint3d& point);
  QvGePoint3d firstExtensionPoint() const;
  void assignFirstExtensionPoint(const QvGePoint3d& point);
  QvGePoint3d secondExtensionPoint() const;
  void assignSecondExtensionPoint(const QvGePoint3d& point);
  QvGePoint3d centerPoint() const;
  void assignCenterPoint(const QvGePoint3d& point);
  bool partialFlag() const;
  void assignPartialFlag(bool partial);
  double startParameter() const;
  void assignStartParameter(double parameter);
  double endParameter() const;
  void assignEndParameter(double parameter);
  bool leaderFlag() const;
  void assignLeaderFlag(bool leader);
  QvGePoint3d firstLeaderPoint() const;
  void assignFirstLeaderPoint(const QvGePoint3d& point);
  QvGePoint3d secondLeaderPoint() const;
  void assignSecondLeaderPoint(const QvGePoint3d& point);

  // After the dimension's part. DWG: the arc point, both extension points, the centre, the
  // partial flag, both parameters, the leader flag and both leader points, in every version.
  // DXF: "AcDbArcDimension" with 13, 14, 15, 70, 40, 41, 71, 16, 17, every group written; a
  // record without the marker is a plain dimension and leaves the arc values as they are.
  QV_ROW_FILING_OVERRIDES;
};
