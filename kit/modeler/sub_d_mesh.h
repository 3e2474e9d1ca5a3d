// The sub-division mesh ("MESH"): a control mesh (vertices and a face list of runs: a corner
// count, then that many vertex indices), its edges as pairs of vertex indices with a crease
// value each, a smoothness level, a blend-crease switch and the overrides that give single
// faces their own colour, material or transparency. The data comes from a DWG or DXF record
// and changes only by a transform. It draws its control mesh at level 0 and the mesh smoothed
// by that many subdivision steps above (qvSubdivideMesh): one shell of all its faces when shaded,
// its edges as segments in the wire form, the form a proxy-graphics recording
// keeps. The class is newer than R2000: an R2000 copy lists it in its classes with the wire
// form recorded as its graphics.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "kit/db/core/object/color.h"
#include "kit/db/entities/entity.h"
#include "common/meshes/mesh_subdivision.h"
#include "kit/ge/point3d.h"

class QvDbSubDMeshImpl;

// The most face-list entries a drawing makes by subdivision, and the level a mesh whose face
// list has faceListLength entries draws at for its own level: at most the subdivision's most
// steps, one step less while the steps would make more entries.
inline constexpr std::size_t kQvSubDMeshMostDrawnEntries = kMeshMostSmoothedEntries;
int qvSubDMeshDrawLevel(std::size_t faceListLength, int level);

// One property of a face override: its kind and the value that kind keeps.
struct QvSubDProperty {
  enum Kind : std::int32_t { kColor = 0, kMaterial = 1, kTransparency = 2, kMapping = 3 };
  std::int32_t kind = kColor;
  std::unique_ptr<QvCmColor> color;  // a colour property's colour
  QvDbObjectId material;
  std::uint32_t transparency = 0;  // the raw transparency word

  QvSubDProperty() = default;
  QvSubDProperty(const QvSubDProperty& other);
  QvSubDProperty& operator=(const QvSubDProperty& other);
  QvSubDProperty(QvSubDProperty&&) = default;
  QvSubDProperty& operator=(QvSubDProperty&&) = default;
};

// The properties given to the faces a sub-entity marker names (face (marker - 1) / 8).
struct QvSubDOverride {
  std::int32_t marker = 0;
  std::vector<QvSubDProperty> properties;
};

class QvDbSubDMeshImpl : public QvDbEntityImpl {
 public:
  QvDbSubDMeshImpl() { clear(); }

  bool blendCrease = false;
  std::uint8_t level = 0;  // smoothness: subdivision steps; a file's value keeps its low 8 bits
  std::vector<QvGePoint3d> vertices;
  std::vector<std::int32_t> faceList;
  std::vector<std::int32_t> edges;  // two vertex indices per edge
  std::vector<double> creases;      // one per edge
  std::vector<QvSubDOverride> overrides;

  void clear();
  // The entity's step; for R12 and older the pieces it explodes into there take its place.
  void prepareForSave(QvDbObject* object, int fileKind, int version) override;
  // Whether the face list walks: false when a run does not begin with a count of at least
  // three or runs past the list, or an index names no vertex.
  bool facesSound() const;
  // The number of faces of a sound face list (0 for an unsound one).
  std::int32_t faceCount() const;

  // The record after the entity part, the same for every file version: 83 (thrown) for counts
  // the record cannot hold or a face list or edge list naming no vertex.
  void readDwg(QvDbDwgFiler* filer);
  void writeDwg(QvDbDwgFiler* filer) const;
  // The groups after the subclass marker: 69 for a group out of the writer's order, a
  // property lacking its value group or a face list or edge list naming no vertex.
  QvResultCode readDxf(QvDbDxfFiler* filer, QvDbObject* object);
  void writeDxf(QvDbDxfFiler* filer, QvDbObject* object) const;

  // The edges the wire form draws, two vertex indices each: the stored edges, or for a mesh
  // that stores none (other writers leave them out), the sides of its faces in face-list
  // order, a side two faces share listed once. 28 (thrown) for a face list that does not walk.
  std::vector<std::int32_t> drawnEdges() const;

  // The mesh the level makes, with the faces' markers, true colours, materials and
  // transparencies (each empty unless an override gives one) and, above level 0, its edges as
  // subdivision reports them. 28 (thrown) for an override naming no face, 3 when the
  // subdivision refuses the mesh.
  struct DrawMesh {
    std::vector<QvGePoint3d> vertices;
    std::vector<std::int32_t> faceList;
    std::vector<std::int32_t> markers;
    std::vector<std::uint32_t> trueColors;
    std::vector<QvDbStub*> materials;
    std::vector<std::uint32_t> transparencies;
    std::vector<std::int32_t> edgeMarkers;
    std::vector<std::int32_t> edgePairs;
  };
  DrawMesh drawMesh(std::uint32_t defaultColor, QvDbStub* defaultMaterial, std::uint32_t defaultTransparency) const;
};

class QvDbSubDMesh : public QvDbEntity {
  QV_RX_DECLARE_MEMBERS(QvDbSubDMesh)

  explicit QvDbSubDMesh(QvDbSubDMeshImpl* impl) : QvDbEntity(impl) {}
  static QvRxObject* constructInstance();
  QvDbSubDMeshImpl* meshImpl() const { return static_cast<QvDbSubDMeshImpl*>(impl()); }

  // What the mesh holds, read only: it changes by a reading or a transform.
  const std::vector<QvGePoint3d>& vertices() const;
  const std::vector<std::int32_t>& faceList() const;
  int smoothnessLevel() const;
  // The number of faces (0 for a mesh without vertices or a face list that does not walk).
  std::int32_t faceCount() const;

  QvResultCode readDwgFields(QvDbDwgFiler* filer) override;
  QvResultCode writeDwgFields(QvDbDwgFiler* filer) const override;
  // 69 without the "AcDbSubDMesh" subclass marker or for groups out of order.
  QvResultCode readDxfFields(QvDbDxfFiler* filer) override;
  QvResultCode writeDxfFields(QvDbDxfFiler* filer) const override;
  // Moves the vertices (and the extended data); 4 for a mesh without vertices.
  QvResultCode applyTransform(const QvGeTransform3d& matrix) override;
  // The box of the control vertices; 35 for a mesh without vertices.
  QvResultCode computeExtents(QvGeExtents3d& extents) const override;
  // Shaded for hidden, rendered and explode regenerations, the wire form for standard, proxy
  // graphics and extents ones; a mesh its drawing refuses draws as a bare entity.
  bool drawWorld(QvGiWorldDraw* draw) const override;
};

using QvDbSubDMeshPtr = QvSmartPtr<QvDbSubDMesh>;
