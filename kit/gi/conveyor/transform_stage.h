// The transform stage: one 4 x 4 matrix applied to every primitive that passes. Each matrix
// is classified once: the identity takes the stage out of the chain, a pure translation routes
// the sources into a cheaper translation stage, anything else goes through the full transform,
// which keeps arcs correct under mirroring and turns circles and arcs into elliptic arcs when
// the scaling is not uniform. What the stage sends on points into its scratch storage and is
// valid only during the call.
#pragma once

#include <vector>

#include "kit/ge/circ_arc3d.h"
#include "kit/ge/ellip_arc3d.h"
#include "kit/ge/nurb_curve.h"
#include "kit/gi/conveyor/conveyor_node.h"
#include "kit/gi/conveyor/edge_attribute_arrays.h"
#include "kit/gi/conveyor/point_mapping_stage.h"
#include "kit/gi/primitive_attributes.h"

class QvGiXform;

// A cheaper stage a transform stage hands its sources to for the matrices it is made for (a
// kit class without a creation function).
class QvGiXformOptimizer : public QvGiConveyorNodeImpl {
  QV_RX_DECLARE_MEMBERS(QvGiXformOptimizer)
  // Takes what the stage keeps of the matrix; answers whether that leaves anything to do.
  virtual bool setMatrix(const QvGeTransform3d& matrix) = 0;
  // The matrix the stage applies.
  virtual QvGeTransform3d matrix() const = 0;
  // Binds the stage to the transform stage that owns it (none unbinds it).
  virtual void attachOwner(QvGiXform* owner) = 0;
  // The stage's own geometry.
  virtual QvGiConveyorGeometry& optimizedGeometry() = 0;
};

// Adds an offset to every point it receives; vectors, radii, angles and attributes pass
// unchanged. Left out of the chain while the offset is zero. Bound to an owning transform
// stage it is a face of that stage: it takes the owner's translation as its offset, its ends
// are the owner's, and its results go to the owner's sink.
class QvGiTranslationXform : public QvGiXformOptimizer, public QvGiConveyorGeometry {
  QV_RX_DECLARE_MEMBERS(QvGiTranslationXform)
  // Each drops the owner: the matrix's translation part, or the vector, is the offset.
  bool setMatrix(const QvGeTransform3d& matrix) override;
  void setTranslation(const QvGeVector3d& translation) { setOffset(translation); }
  void setOffset(const QvGeVector3d& offset);
  // The identity with the offset as its translation.
  QvGeTransform3d matrix() const override { return QvGeTransform3d::translation(offset_); }
  // With an owner: its matrix's translation is the offset and the stage is on; without one,
  // the stage is off.
  void attachOwner(QvGiXform* owner) override;
  // Takes the owner's sink as its own first.
  QvGiConveyorGeometry& optimizedGeometry() override;
  QvGeVector3d offset() const { return offset_; }
  QvGeVector3d translation() const { return offset_; }

  // While owned, the owner's ends.
  void attachSource(::QvGiConveyorOutput& source) override;
  void detachSource(::QvGiConveyorOutput& source) override;
  void setSink(QvGiConveyorGeometry* geometry) override;
  QvGiConveyorGeometry* sink() const override;

  QV_GI_CONVEYOR_GEOMETRY_OVERRIDES;

 protected:
  QvGiConveyorGeometry* intakeGeometry() override { return enabled_ ? this : nullptr; }

 private:
  const QvGePoint3d* moved(std::int32_t count, const QvGePoint3d* points);
  void setEnabled(bool enabled);

  bool enabled_ = false;
  QvGeVector3d offset_;
  QvGiXform* owner_ = nullptr;
  std::vector<QvGePoint3d> points_;
};

class QvGiXform : public QvGiPointMappingStage {
  QV_RX_DECLARE_MEMBERS(QvGiXform)
  // How the stage treats its matrix.
  enum Kind : std::int32_t {
    kIdentity = 0,
    kUniform = 1,        // rotation, mirroring, uniform scaling and translation
    kOrthogonal = 2,     // perpendicular axes of different lengths
    kSkewed = 3,         // axes not mutually perpendicular
    kDegenerate = 4,     // an axis of zero length or two parallel axes
    kTranslation = 5,
  };

  QvGiXform();
  // Classifies the matrix; sources are re-pointed when the stage steps out of or into the
  // chain or the translation stage.
  void setMatrix(const QvGeTransform3d& matrix);
  const QvGeTransform3d& matrix() const { return matrix_; }
  Kind kind() const { return kind_; }
  // The part of the matrix that carries drawing coordinates to the output (a view's, onto its
  // device), or null (the default) when the input is in drawing coordinates. With a frame, a
  // circle is handed on so that its samples start where they start in drawing coordinates:
  // as a closed arc from that point where the receiver would otherwise start elsewhere.
  void setOutputFrame(const QvGeTransform3d* frame);

  // Vertex and face normals of meshes and shells pass through the matrix's 3x3 part (not made
  // unit) in copies of their records. Under a mirroring every loop of a shell keeps its count
  // and first index and lists the others in reverse, so that faces keep their outside, and
  // every per-edge array follows: within a loop of n edges, edge j takes old edge n - 1 - j.
  QV_GI_POINT_MAPPING_STAGE_OVERRIDES;

 protected:
  QvGiConveyorGeometry* intakeGeometry() override;

 private:
  const QvGePoint3d* points(std::int32_t count, const QvGePoint3d* given);
  // The transformed normal made unit (null when it is null or maps to exactly zero).
  const QvGeVector3d* unitNormal(const QvGeVector3d* given);
  // Copies of the records with their normals transformed (the given record when it has none).
  const QvGiVertexAttributes* movedVertexData(const QvGiVertexAttributes* given, std::int32_t count);
  const QvGiFaceAttributes* movedFaces(const QvGiFaceAttributes* given, std::int32_t count);
  // The edge arrays in the order of the mirrored face list (the given record when it has none).
  const QvGiEdgeAttributes* mirroredEdges(const QvGiEdgeAttributes* given, const std::int32_t* faceList,
                                          std::int32_t faceListLength);

  double scale_ = 1.0;
  Kind kind_ = kIdentity;
  bool mirror_ = false;
  QvGeVector3d normal_;
  QvGeTransform3d frame_, frameInverse_;
  bool framed_ = false;
  std::vector<QvGePoint3d> points_;
  std::vector<std::int32_t> faces_;
  std::vector<QvGeVector3d> vertexNormals_, faceNormals_;
  QvGiVertexAttributes vertexData_;
  QvGiFaceAttributes faceData_;
  // The per-edge arrays of a mirrored shell, reordered.
  QvGiEdgeAttributeArrays edgeArrays_;
  QvGiEdgeAttributes edgeData_;
  QvGiTranslationXform translation_;
};
