// The first face of a body on a surface of a given kind: its wrapper, its loops in parameter
// space and its side of them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "kit/ge/brep_traversers.h"
#include "kit/modeler/acis/acis_file.h"
#include "kit/modeler/render/brep_walks.h"
#include "kit/modeler/render/isoline_drawer.h"
#include "kit/modeler/render/param_graph.h"

struct FaceOnKind {
  std::unique_ptr<QvBrepSurfaceWrapper> wrapper;
  std::vector<QvBrepParamLoop> loops;
  int side = 1;
  QvBrepFaceRegion region;  // the loops prepared, cut at the seams and assembled
};

inline FaceOnKind faceOnKind(ACIS::File& model, QvGeEntityKind kind) {
  FaceOnKind out;
  QvBrBrep brep;
  brep.set(&model, nullptr);
  qvBrepEachFace(brep, [&](const QvBrFace& face, int) {
    if (out.wrapper != nullptr) return;
    auto wrapper = qvBrepCreateSurfaceWrapper(face.surfaceOfFace());
    if (wrapper == nullptr || wrapper->kind() != kind) return;
    wrapper->setFaceSense(qvBrepFaceRunsWithSurface(face));
    QvBrepEdgeSamples samples;
    std::vector<QvGePoint3d> points;
    QvBrepNodePool nodes;
    EXPECT_TRUE(qvBrepFaceRegionOf(face, *wrapper, 1e-4, samples, points, nodes, out.region));
    out.loops = out.region.loops;
    if (!out.loops.empty()) out.side = qvBrepFaceSide(face, *wrapper, out.loops);
    out.wrapper = std::move(wrapper);
  });
  return out;
}
