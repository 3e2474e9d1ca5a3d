// The eight dimension kinds. Each keeps up to four points of its own and one value in the
// base's slots and names them; its record part is a list of rows per file form.
//
//   kind            type  definition point      own points (slots 0-3)                       value
//   rotated           0   dimensionLineAnchor   firstExtensionOrigin, secondExtensionOrigin  lineAngle
//   aligned           1   dimensionLineAnchor   firstExtensionOrigin, secondExtensionOrigin  -
//   2-line angular    2   secondLineEnd         firstLineStart, firstLineEnd,                -
//                                               secondLineStart, arcLocation
//   diametric         3   nearDiameterPoint     farDiameterPoint                             leaderDistance
//   radial            4   circleCenter          radiusPoint                                  leaderDistance
//   3-point angular   5   arcLocation           firstArmPoint, secondArmPoint, angleVertex   -
//   ordinate          6   ordinateOrigin        featurePoint, leaderTip                      -
//   large radial      9   (copy of circleCenter) circleCenter, radiusPoint, displacedCenter,  -
//                                               jogVertex
//
// Rotated and aligned dimensions also use the common oblique angle, ordinate dimensions the
// common DXF flag 64 (measures along X).
#pragma once

#include "kit/db/core/rows/field_rows.h"
#include "kit/db/dims/dimension.h"

// A kind's own part: its DXF subclass and its rows. The rows are in DXF order (a row the DXF
// form only reads writes nothing there); their DWG places give the DWG order; the rows of the
// R12 form are marked, which also reads every coordinate of their points on its own.
struct QvDimensionKindRows {
  const char16_t* marker;           // the DXF subclass of the kind's own groups
  const char16_t* trailingMarker;   // an empty subclass after them (rotated); null when none
  const QvFieldRows<QvDbDimensionImpl>& rows;
  bool commonGroupsInOwnPart;       // other groups of the own part go to the entity reader
  bool pointsInR12Always3d = false; // R12 writes the kind's points in 3D whatever the version
};

// The rows of the kind of a type code; null for a code of no kind.
const QvDimensionKindRows* qvDimensionKindRows(int typeCode);

// The implementation record of a kind: its type code and its rows.
template <int Code>
class QvDbDimensionKindImpl : public QvDbDimensionImpl {
 public:
  int dimensionTypeCode() const override { return Code; }
  const QvDimensionKindRows* kindRows() const override { return qvDimensionKindRows(Code); }
};

// Getters require read access (61), setters write access (62); points in world coordinates.
using QvDbRotatedDimensionImpl = QvDbDimensionKindImpl<0>;
class QvDbRotatedDimension : public QvDbDimension {
  QV_RX_DECLARE_MEMBERS(QvDbRotatedDimension)
  explicit QvDbRotatedDimension(QvDbRotatedDimensionImpl* impl) : QvDbDimension(impl) {}
  static QvRxObject* constructInstance();

  QvGePoint3d firstExtensionOrigin() const { return ownPoint(0); }
  QvGePoint3d secondExtensionOrigin() const { return ownPoint(1); }
  void assignFirstExtensionOrigin(const QvGePoint3d& p) { assignOwnPoint(0, p); }
  void assignSecondExtensionOrigin(const QvGePoint3d& p) { assignOwnPoint(1, p); }
  QvGePoint3d dimensionLineAnchor() const { return definitionPoint(); }
  void assignDimensionLineAnchor(const QvGePoint3d& p) { assignDefinitionPoint(p); }
  double lineAngle() const { return ownValue(); }
  void assignLineAngle(double angle) { assignOwnValue(angle); }
  double extensionObliqueAngle() const;
  void assignExtensionObliqueAngle(double angle);
};

using QvDbAlignedDimensionImpl = QvDbDimensionKindImpl<1>;
class QvDbAlignedDimension : public QvDbDimension {
  QV_RX_DECLARE_MEMBERS(QvDbAlignedDimension)
  explicit QvDbAlignedDimension(QvDbAlignedDimensionImpl* impl) : QvDbDimension(impl) {}
  static QvRxObject* constructInstance();

  QvGePoint3d firstExtensionOrigin() const { return ownPoint(0); }
  QvGePoint3d secondExtensionOrigin() const { return ownPoint(1); }
  void assignFirstExtensionOrigin(const QvGePoint3d& p) { assignOwnPoint(0, p); }
  void assignSecondExtensionOrigin(const QvGePoint3d& p) { assignOwnPoint(1, p); }
  QvGePoint3d dimensionLineAnchor() const { return definitionPoint(); }
  void assignDimensionLineAnchor(const QvGePoint3d& p) { assignDefinitionPoint(p); }
  double extensionObliqueAngle() const;
  void assignExtensionObliqueAngle(double angle);
};

using QvDb2LineAngularDimensionImpl = QvDbDimensionKindImpl<2>;
class QvDb2LineAngularDimension : public QvDbDimension {
  QV_RX_DECLARE_MEMBERS(QvDb2LineAngularDimension)
  explicit QvDb2LineAngularDimension(QvDb2LineAngularDimensionImpl* impl) : QvDbDimension(impl) {}
  static QvRxObject* constructInstance();

  QvGePoint3d firstLineStart() const { return ownPoint(0); }
  QvGePoint3d firstLineEnd() const { return ownPoint(1); }
  QvGePoint3d secondLineStart() const { return ownPoint(2); }
  QvGePoint3d secondLineEnd() const { return definitionPoint(); }
  QvGePoint3d arcLocation() const { return ownPoint(3); }
  void assignFirstLineStart(const QvGePoint3d& p) { assignOwnPoint(0, p); }
  void assignFirstLineEnd(const QvGePoint3d& p) { assignOwnPoint(1, p); }
  void assignSecondLineStart(const QvGePoint3d& p) { assignOwnPoint(2, p); }
  void assignSecondLineEnd(const QvGePoint3d& p) { assignDefinitionPoint(p); }
  void assignArcLocation(const QvGePoint3d& p) { assignOwnPoint(3, p); }
};

using QvDbDiametricDimensionImpl = QvDbDimensionKindImpl<3>;
class QvDbDiametricDimension : public QvDbDimension {
  QV_RX_DECLARE_MEMBERS(QvDbDiametricDimension)
  explicit QvDbDiametricDimension(QvDbDiametricDimensionImpl* impl) : QvDbDimension(impl) {}
  static QvRxObject* constructInstance();

  QvGePoint3d nearDiameterPoint() const { return definitionPoint(); }
  QvGePoint3d farDiameterPoint() const { return ownPoint(0); }
  void assignNearDiameterPoint(const QvGePoint3d& p) { assignDefinitionPoint(p); }
  void assignFarDiameterPoint(const QvGePoint3d& p) { assignOwnPoint(0, p); }
  double leaderDistance() const { return ownValue(); }
  void assignLeaderDistance(double distance) { assignOwnValue(distance); }
};

using QvDbRadialDimensionImpl = QvDbDimensionKindImpl<4>;
class QvDbRadialDimension : public QvDbDimension {
  QV_RX_DECLARE_MEMBERS(QvDbRadialDimension)
  explicit QvDbRadialDimension(QvDbRadialDimensionImpl* impl) : QvDbDimension(impl) {}
  static QvRxObject* constructInstance();

  QvGePoint3d circleCenter() const { return definitionPoint(); }
  QvGePoint3d radiusPoint() const { return ownPoint(0); }
  void assignCircleCenter(const QvGePoint3d& p) { assignDefinitionPoint(p); }
  void assignRadiusPoint(const QvGePoint3d& p) { assignOwnPoint(0, p); }
  double leaderDistance() const { return ownValue(); }
  void assignLeaderDistance(double distance) { assignOwnValue(distance); }
};

using QvDb3PointAngularDimensionImpl = QvDbDimensionKindImpl<5>;
class QvDb3PointAngularDimension : public QvDbDimension {
  QV_RX_DECLARE_MEMBERS(QvDb3PointAngularDimension)
  explicit QvDb3PointAngularDimension(QvDb3PointAngularDimensionImpl* impl) : QvDbDimension(impl) {}
  static QvRxObject* constructInstance();

  QvGePoint3d arcLocation() const { return definitionPoint(); }
  QvGePoint3d firstArmPoint() const { return ownPoint(0); }
  QvGePoint3d secondArmPoint() const { return ownPoint(1); }
  QvGePoint3d angleVertex() const { return ownPoint(2); }
  void assignArcLocation(const QvGePoint3d& p) { assignDefinitionPoint(p); }
  void assignFirstArmPoint(const QvGePoint3d& p) { assignOwnPoint(0, p); }
  void assignSecondArmPoint(const QvGePoint3d& p) { assignOwnPoint(1, p); }
  void assignAngleVertex(const QvGePoint3d& p) { assignOwnPoint(2, p); }
};

using QvDbOrdinateDimensionImpl = QvDbDimensionKindImpl<6>;
class QvDbOrdinateDimension : public QvDbDimension {
  QV_RX_DECLARE_MEMBERS(QvDbOrdinateDimension)
  explicit QvDbOrdinateDimension(QvDbOrdinateDimensionImpl* impl) : QvDbDimension(impl) {}
  static QvRxObject* constructInstance();

  QvGePoint3d ordinateOrigin() const { return definitionPoint(); }
  QvGePoint3d featurePoint() const { return ownPoint(0); }
  QvGePoint3d leaderTip() const { return ownPoint(1); }
  void assignOrdinateOrigin(const QvGePoint3d& p) { assignDefinitionPoint(p); }
  void assignFeaturePoint(const QvGePoint3d& p) { assignOwnPoint(0, p); }
  void assignLeaderTip(const QvGePoint3d& p) { assignOwnPoint(1, p); }
  bool measuresX() const;
  void assignMeasuresX();
  void assignMeasuresY();
};

// Its circle centre is its own point 0; the definition point is a copy of it, made before
// every write and after every read.
class QvDbRadialDimensionLargeImpl : public QvDbDimensionImpl {
 public:
  int dimensionTypeCode() const override { return 9; }
  const QvDimensionKindRows* kindRows() const override { return qvDimensionKindRows(9); }
  void beforeWrite() override { definitionPoint = ownPoints[0]; }
  void afterRead() override { ownPoints[0] = definitionPoint; }
};

class QvDbRadialDimensionLarge : public QvDbDimension {
  QV_RX_DECLARE_MEMBERS(QvDbRadialDimensionLarge)
  explicit QvDbRadialDimensionLarge(QvDbRadialDimensionLargeImpl* impl) : QvDbDimension(impl) {}
  static QvRxObject* constructInstance();

  QvGePoint3d circleCenter() const { return ownPoint(0); }
  QvGePoint3d radiusPoint() const { return ownPoint(1); }
  QvGePoint3d displacedCenter() const { return ownPoint(2); }
  QvGePoint3d jogVertex() const { return ownPoint(3); }
  void assignCircleCenter(const QvGePoint3d& p);
  void assignRadiusPoint(const QvGePoint3d& p) { assignOwnPoint(1, p); }
  void assignDisplacedCenter(const QvGePoint3d& p) { assignOwnPoint(2, p); }
  void assignJogVertex(const QvGePoint3d& p) { assignOwnPoint(3, p); }
};
