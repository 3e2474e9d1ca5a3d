// The projectors: stages that flatten every primitive onto a plane along the plane's normal,
// the XY projector onto z = 0 and the plane projector onto any plane. Points are projected,
// vectors lose their part along the normal, normals of flat primitives turn to the plane's
// normal on their own side, and circles and arcs that do not lie parallel to the plane become
// elliptic arcs. A projector starts switched off and is left out of the chain while it is off.
// What a projector sends on points into its scratch storage and is valid only during the call.
#pragma once

#include <vector>

#include "kit/ge/circ_arc3d.h"
#include "kit/ge/ellip_arc3d.h"
#include "kit/ge/nurb_curve.h"
#include "kit/ge/plane.h"
#include "kit/gi/conveyor/point_mapping_stage.h"
#include "kit/gi/primitive_attributes.h"

// What both projectors share: the on and off switch, the plane's normal n, the projection as
// the stage's matrix, and the flattening of every primitive.
class QvGiProjectorStage : public QvGiPointMappingStage {
 public:
  // Only a change re-points the sources.
  void enable();
  void disable();
  bool isEnabled() const { return enabled_; }

  QV_GI_POINT_MAPPING_STAGE_OVERRIDES;

 protected:
  QvGiProjectorStage();
  QvGiConveyorGeometry* intakeGeometry() override { return enabled_ ? this : nullptr; }
  // The plane projected onto: its unit normal and the projection along it.
  void setProjection(const QvGePlane& plane);
  const QvGeVector3d& unitNormal() const { return normal_; }

 private:
  // n when the normal lies on n's side (dot product at least 0), else -n.
  const QvGeVector3d& sideOf(const QvGeVector3d& normal) const;
  const QvGePoint3d* points(std::int32_t count, const QvGePoint3d* given);
  // Copies of the records with their normals turned by the side rule (the records themselves
  // when they carry none).
  const QvGiVertexAttributes* vertexCopy(const QvGiVertexAttributes* given, std::int32_t count);
  const QvGiFaceAttributes* faceCopy(const QvGiFaceAttributes* given, std::int32_t count);

  bool enabled_ = false;
  QvGeVector3d normal_{0, 0, 1};
  QvGeVector3d reversed_{0, 0, -1};
  std::vector<QvGePoint3d> points_;
  std::vector<QvGeVector3d> vertexNormals_, faceNormals_;
  QvGiVertexAttributes vertexData_;
  QvGiFaceAttributes faceData_;
};

// Projects onto the plane z = 0.
class QvGiXYProjector : public QvGiProjectorStage {
  QV_RX_DECLARE_MEMBERS(QvGiXYProjector)
};

// Projects onto the plane it is given (the XY plane at first); the plane may change while the
// projector is on, and the next primitive uses the new one.
class QvGiPlaneProjector : public QvGiProjectorStage {
  QV_RX_DECLARE_MEMBERS(QvGiPlaneProjector)
  void setPlane(const QvGePlane& plane);
  const QvGePlane& plane() const { return plane_; }
  // The plane's unit normal as the stage keeps it.
  const QvGeVector3d& normal() const { return unitNormal(); }

 private:
  QvGePlane plane_;
};
