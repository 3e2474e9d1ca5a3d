// The leader: a path of vertices in one plane with an optional arrowhead at its first vertex,
// drawn straight or as a fitted spline, optionally ending at a linked annotation (a multi-line
// text, a tolerance frame or a block reference). Its arrow, gap and colour come from its
// dimension style with the leader's own overrides. Only the leader's own geometry is kept (no
// per-annotation-scale copies).
#pragma once

#include <cstdint>
#include <vector>

#include "kit/db/entities/curve.h"
#include "kit/db/symtab/style_refs.h"
#include "kit/ge/point3d.h"
#include "kit/ge/vector3d.h"

class QvGeNurbCurve3d;

class QvDbLeaderImpl : public QvDimStyleRef<QvDbCurveImpl> {
 public:
  // An annotative kind: it keeps context data.
  QvDbLeaderImpl() { newContextDataManager(); }
  static constexpr std::uint8_t kNoAnnotation = 3;
  // The entity's step; for files before R13 (which have no leader) the pieces the leader
  // explodes into for R12 take its place.
  void prepareForSave(QvDbObject* object, int fileKind, int version) override;

  double textHeight = 0.0;
  double textWidth = 0.0;
  std::int16_t byBlockColorIndex = -1;
  QvDbObjectId annotationId;
  QvGePoint3d planeOrigin;
  QvGeVector3d normal{0.0, 0.0, 1.0};
  std::uint8_t annotationType = kNoAnnotation;
  bool isSplinePath = false;
  bool hasArrowhead = true;
  bool hookLinePresent = false;

  std::vector<QvGePoint3d> vertices;
  QvGeVector3d offsetFromAnnotation;
  QvGeVector3d blockOffset;
  QvGeVector3d horizontalDirection{1.0, 0.0, 0.0};
  bool hookLineOnXDir = true;
};

class QvDbLeader : public QvDbCurve {
  QV_RX_DECLARE_MEMBERS(QvDbLeader)

  explicit QvDbLeader(QvDbLeaderImpl* impl) : QvDbCurve(impl) {}
  static QvRxObject* constructInstance();
  QvDbLeaderImpl* leaderImpl() const { return static_cast<QvDbLeaderImpl*>(impl()); }

  // Getters require read access (61), setters write access (62).
  QvGeVector3d normal() const;
  int vertexCount() const;
  // Projects point onto the leader's plane; false (nothing added) when it equals the last
  // vertex.
  bool addVertex(const QvGePoint3d& point);
  // 5 (QvError) for an index past the vertices.
  QvGePoint3d vertexAtIndex(int index) const;
  bool hasArrowHead() const;
  void turnArrowheadOn();
  void turnArrowheadOff();
  bool isSplinePath() const;
  void useSplinePath();
  void useStraightPath();
  bool hasHookLine() const;
  QvDbObjectId styleId() const;
  void assignStyleId(QvDbObjectId id);
  QvDbObjectId annotationId() const;
  QvGeVector3d annotationDirection() const;

  // The curve of the path: the parameter runs from 0 at the first vertex by 1 per segment on a
  // straight path, along the fitted spline on a spline path (147 when none fits); 147 for a
  // leader of fewer than two vertices, 5 outside the curve, 28 (thrown) for a parameter past the
  // last vertex by less than 1; no second derivative (4).
  QvResultCode endParameter(double& parameter) const override;
  QvResultCode startPoint(QvGePoint3d& point) const override;
  QvResultCode endPoint(QvGePoint3d& point) const override;
  QvResultCode pointAtParameter(double parameter, QvGePoint3d& point) const override;
  QvResultCode parameterAtPoint(const QvGePoint3d& point, double& parameter) const override;
  QvResultCode distanceAtParameter(double parameter, double& distance) const override;
  QvResultCode parameterAtDistance(double distance, double& parameter) const override;
  QvResultCode firstDerivativeAtParameter(double parameter, QvGeVector3d& derivative) const override;
  QvResultCode secondDerivativeAtParameter(double parameter, QvGeVector3d& derivative) const override;

  // The path, its arrowhead and hook line (only the vertices' box for the extents).
  bool drawWorld(QvGiWorldDraw* draw) const override;
  void drawViewport(QvGiViewportDraw* draw) const override;
  // What it draws, a spline path as a spline (its control frame never).
  QvResultCode explode(QvArray<QvRxObjectPtr>& pieces) const override;

  // Vertices, plane and offsets move with matrix; the text width and height scale with the
  // annotation's direction and the one across it.
  QvResultCode applyTransform(const QvGeTransform3d& matrix) override;

  // DWG: the own items of the file's version (R13 and R14 add the arrow and gap the toolkit
  // draws with; 2010 keeps no text size, which a file's leader takes from its linked
  // multi-line text); the vertex count is checked against what is left. DXF: "AcDbLeader" with a
  // hook point written before the last vertex when there is a hook line, and taken out again
  // on reading; the 76 count only reserves room, the vertices are the 10 groups read.
  QvResultCode readDwgFields(QvDbDwgFiler* filer) override;
  QvResultCode writeDwgFields(QvDbDwgFiler* filer) const override;
  QvResultCode readDxfFields(QvDbDxfFiler* filer) override;
  QvResultCode writeDxfFields(QvDbDxfFiler* filer) const override;
};

// The spline through the path's points, from the first segment's direction to the annotation's
// (the last segment's without an annotation), repeated points passed over; false for fewer than
// two distinct points.
bool qvFitLeaderSpline(const QvDbLeaderImpl& impl, std::vector<QvGePoint3d> points, QvGeNurbCurve3d& curve);

// The leader's DXF rows.
template <class Impl>
class QvFieldRows;
const QvFieldRows<QvDbLeaderImpl>& qvLeaderFields();
