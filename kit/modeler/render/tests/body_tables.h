// A body's face table and edge table, built the way the renderer builds them before it meshes
// the body's faces.
#pragma once

#include <vector>

#include "kit/modeler/acis/acis_file.h"
#include "kit/modeler/render/edge_table.h"
#include "kit/modeler/render/face_table.h"

struct BodyTables {
  explicit BodyTables(ACIS::File& model) {
    brep.set(&model, nullptr);
    faces.build(brep, QvBrepTessellationSettings{});
    built = table.build(brep, faces);
  }
  BodyTables(const BodyTables&) = delete;
  BodyTables& operator=(const BodyTables&) = delete;

  QvBrBrep brep;
  QvBrepFaceTable faces;
  std::vector<QvGePoint3d> meshPoints;
  QvBrepEdgeTable table{meshPoints};
  bool built = false;
};
