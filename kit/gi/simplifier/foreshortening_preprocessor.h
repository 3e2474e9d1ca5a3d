// The perspective preprocessor: the stage in front of a perspective projection. Straight
// geometry (polylines, polygons, lines, meshes, shells) and NURBS curves pass; circles, arcs,
// elliptic arcs, lightweight polylines, text, shapes and raster images, whose form the
// projection would not keep, are broken down within the deviation into polylines and polygons.
// Extruded polylines and polygons become the faces their extrusion sweeps; normals are not
// passed on, and metafiles are dropped. While disabled the stage is left out of the chain.
#pragma once

#include "kit/gi/conveyor/conveyor_node.h"
#include "kit/gi/simplifier/geometry_simplifier.h"

class QvGiPerspectivePreprocessor : public QvGiConveyorNodeImpl, public QvGiGeometrySimplifier {
  QV_RX_DECLARE_MEMBERS(QvGiPerspectivePreprocessor)

  // The deviation curves are broken to: a deviation object, or a table of per-kind values
  // (which drops the object).
  void attachDeviation(const QvGiDeviation* deviation) { setDeviation(deviation); }
  void setDeviationTable(const QvGiDeviationTable& table) { setDeviation(table); }
  // Re-points every source at once: at the stage when enabled, at its sink when not.
  void setEnabled(bool enabled);
  bool isEnabled() const { return enabled_; }

  void onPolyline(std::int32_t count, const QvGePoint3d* points, const QvGeVector3d* normal,
                  const QvGeVector3d* extrusion, std::int32_t baseMarker) override;
  void onPolygon(std::int32_t count, const QvGePoint3d* points, const QvGeVector3d* normal,
                 const QvGeVector3d* extrusion) override;
  void onXline(const QvGePoint3d& first, const QvGePoint3d& second) override;
  void onRay(const QvGePoint3d& base, const QvGePoint3d& through) override;
  void onMesh(std::int32_t rows, std::int32_t columns, const QvGePoint3d* vertices,
              const QvGiEdgeAttributes* edges, const QvGiFaceAttributes* faces,
              const QvGiVertexAttributes* vertexData) override;
  void onShell(std::int32_t vertexCount, const QvGePoint3d* vertices, std::int32_t faceListLength,
               const std::int32_t* faceList, const QvGiEdgeAttributes* edges,
               const QvGiFaceAttributes* faces, const QvGiVertexAttributes* vertexData) override;
  void onNurbs(const QvGeNurbCurve3d& curve) override;
  void onMetafile(const QvGePoint3d&, const QvGeVector3d&, const QvGeVector3d&, const QvRxObject*,
                  bool, bool) override {}

  void polylineOut(std::int32_t count, const QvGePoint3d* points) override;
  void polygonAsShell(std::int32_t count, const QvGePoint3d* points,
                      const QvGeVector3d* normal) override;

 protected:
  QvGiConveyorGeometry* intakeGeometry() override { return enabled_ ? this : nullptr; }

 private:
  bool enabled_ = true;
};
