// The shaded mesh of a body: every face a shell of triangles in its surface's parameter space
// (its region there cut by the grid of the surface's step limits into cells, each cell cut
// into triangles; a plane without step limits cut into triangles as it stands), each vertex
// on the surface with the face's normal, vertices at one place welded so that a closed face
// gives a closed shell. Each mesh becomes one element of the renderer's cache, which draws it
// and keeps it for later draws and the view's silhouettes.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "kit/ge/brep_handles.h"
#include "kit/ge/point3d.h"
#include "kit/ge/transform3d.h"
#include "kit/ge/vector3d.h"
#include "kit/gi/sub_entity_traits.h"
#include "kit/modeler/render/isoline_drawer.h"
#include "kit/modeler/render/render_cache.h"
#include "kit/modeler/render/tessellation_settings.h"

class QvGiCommonDraw;
class QvGiGeometry;
class QvGiSubEntityTraits;

struct QvBrepFaceMesh {
  std::vector<QvGePoint3d> vertices;
  std::vector<QvGeVector3d> normals;  // one per vertex: the face's unit normal there
  std::vector<std::array<std::int32_t, 3>> triangles;  // counter-clockwise seen from the normal
  std::int32_t marker = 0;  // the face's selection marker
  std::uint32_t color = 0;  // the face's own colour word (method none when it has none)
  bool hasColor = false;
  bool planar = false;  // the face lies on a plane: its normal is one for the whole face
  // The face's material (the object the drawing's context names for the face's material
  // handle; null when the context knows none) and its material mapping (projection, tiling,
  // tiling again and automatic transform, then the matrix), when the face has them.
  bool hasMaterial = false;
  QvDbStub* material = nullptr;
  bool hasMapper = false;
  QvGiMappingSettings mapper;

  // For every side of every triangle (3 x triangle + k, from corner k to the next): the
  // triangle on its other side, -1 when none (the face's boundary).
  std::vector<std::int32_t> neighbours() const;
};

// The meshes of the body's faces in face order, the faces that could not be meshed counted in
// the report; the draw (may be null) is asked before each face whether to stop. A face whose
// material handle names an object that is not a material takes no material of its own (it
// keeps the body's) and is counted in the report.
QvBrepDrawReport qvBrepMeshFaces(const QvBrBrep& brep, const QvBrepTessellationSettings& settings,
                                 const QvGiCommonDraw* draw, std::vector<QvBrepFaceMesh>& meshes);

// The cache element of one face's mesh: its triangles and the triangles across their sides at
// the narrowest widths, each side shown where it bounds the face, hidden where the triangles
// on both sides lie in one plane, a fold otherwise; the plane's one normal or a normal per
// triangle besides the vertex normals; the face's colour and marker and, with a draw context,
// the material and mapper the traits hold once the face's own are set on them (set back
// afterwards); compacted.
QvBrepRenderCacheElement qvBrepCacheElementOf(const QvBrepFaceMesh& mesh, QvGiCommonDraw* context);
