// How the sub-division mesh draws: one shell of the faces the level makes, each face with its
// selection marker and what the overrides give it, or the wire form: at level 0 the control
// edges (a mesh storing none its faces' sides), above it the edges the subdivision reports.
#include <algorithm>
#include <utility>

#include "kit/db/core/ids/object_id.h"
#include "kit/gi/geometry.h"
#include "kit/gi/primitive_attributes.h"
#include "kit/gi/sub_entity_traits.h"
#include "kit/gi/world_draw.h"
#include "kit/modeler/mesh_subdivision.h"
#include "kit/modeler/sub_d_mesh.h"
#include "kit/rx/color_word.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

namespace {

// Selection markers: face i 8i + 1, control edge i 8i + 2.
constexpr std::int32_t kMarkerStride = 8;
constexpr std::int32_t kFaceMarker = 1;
constexpr std::int32_t kEdgeMarker = 2;
constexpr std::int32_t kVertexMarker = 3;

// The face data arrays the subdivision carries over: markers, true colours, material numbers
// (places in the mesh's list of materials) and transparencies.
enum FaceArray { kMarkers = 0, kTrueColors = 1, kMaterials = 2, kTransparencies = 3 };

std::uint32_t trueColorOf(const QvCmColor* color) {
  const QvRgb rgb = color == nullptr ? QvRgb{0, 0, 0} : QvRgb{color->red(), color->green(), color->blue()};
  return std::uint32_t(kQvColorByColor) << 24 | qvColorWordRgb(rgb);
}

}  // namespace

int qvSubDMeshDrawLevel(std::size_t faceListLength, int level) {
  level = std::min(level, kQvMeshMostLevels);
  // Each step makes four entries of the face list of each one, about.
  while (level > 0 && (faceListLength << (2 * level)) > kQvSubDMeshMostDrawnEntries) --level;
  return level;
}

std::vector<std::int32_t> QvDbSubDMeshImpl::drawnEdges() const {
  if (!edges.empty()) return edges;
  if (!facesSound()) qvRaise(eQvInvalidIndex);
  return meshFaceSides(faceList);
}

QvDbSubDMeshImpl::DrawMesh QvDbSubDMeshImpl::drawMesh(std::uint32_t defaultColor, QvDbStub* defaultMaterial,
                                                      std::uint32_t defaultTransparency) const {
  if (!facesSound()) qvRaise(eQvInvalidIndex);
  const std::size_t faces = std::size_t(faceCount());
  QvMeshFaceData data;
  std::vector<QvDbStub*> materialList{defaultMaterial};
  for (std::size_t f = 0; f < faces; ++f) data.arrays[kMarkers].push_back(std::int32_t(kMarkerStride * f) + kFaceMarker);
  auto filled = [&](FaceArray array, std::int32_t value) -> std::vector<std::int32_t>& {
    if (data.arrays[array].empty()) data.arrays[array].assign(faces, value);
    return data.arrays[array];
  };
  for (const QvSubDOverride& entry : overrides) {
    const std::int32_t face = (entry.marker - 1) / kMarkerStride;
    for (const QvSubDProperty& property : entry.properties) {
      if (property.kind > QvSubDProperty::kTransparency) continue;
      if (face < 0 || std::size_t(face) >= faces) qvRaise(eQvInvalidIndex);
      switch (property.kind) {
        case QvSubDProperty::kColor:
          filled(kTrueColors, std::int32_t(defaultColor))[std::size_t(face)] =
              std::int32_t(trueColorOf(property.color.get()));
          break;
        case QvSubDProperty::kMaterial: {
          auto at = std::find(materialList.begin(), materialList.end(), property.material.stub());
          if (at == materialList.end()) at = materialList.insert(materialList.end(), property.material.stub());
          filled(kMaterials, 0)[std::size_t(face)] = std::int32_t(at - materialList.begin());
          break;
        }
        default:
          filled(kTransparencies, std::int32_t(defaultTransparency))[std::size_t(face)] =
              std::int32_t(property.transparency);
          break;
      }
    }
  }
  DrawMesh mesh;
  const int steps = qvSubDMeshDrawLevel(faceList.size(), level);
  if (steps == 0) {
    mesh.vertices = vertices;
    mesh.faceList = faceList;
  } else {
    QvMeshCreases creasesIn, creasesOut;
    const std::vector<std::int32_t> pairs = drawnEdges();
    const std::size_t edgeCount = pairs.size() / 2;
    for (std::size_t i = 0; i < edgeCount; ++i) {
      creasesIn.ids.push_back(std::int32_t(i + 1));
      creasesIn.values.push_back(i < creases.size() ? creases[i] : 0.0);
    }
    creasesIn.vertexPairs.assign(pairs.begin(), pairs.begin() + std::ptrdiff_t(2 * edgeCount));
    if (!qvSubdivideMesh(vertices, faceList, creasesIn, mesh.vertices, mesh.faceList, &data, steps, creasesOut))
      qvRaise(eQvNotImplementedYet);
    mesh.edgeMarkers = std::move(creasesOut.ids);
    mesh.edgePairs = std::move(creasesOut.vertexPairs);
  }
  mesh.markers = std::move(data.arrays[kMarkers]);
  for (const std::int32_t color : data.arrays[kTrueColors]) mesh.trueColors.push_back(std::uint32_t(color));
  for (const std::int32_t number : data.arrays[kMaterials]) mesh.materials.push_back(materialList[std::size_t(number)]);
  for (const std::int32_t value : data.arrays[kTransparencies]) mesh.transparencies.push_back(std::uint32_t(value));
  return mesh;
}

namespace {

void drawShaded(const QvDbSubDMeshImpl& impl, QvGiWorldDraw& draw) {
  QvGiSubEntityTraits& traits = draw.subEntityTraits();
  const QvDbSubDMeshImpl::DrawMesh mesh = impl.drawMesh(traits.trueColor(), traits.material(), traits.transparency());
  if (mesh.faceList.empty()) return;
  QvGiFaceAttributes faces;
  faces.selectionMarkers = mesh.markers.empty() ? nullptr : mesh.markers.data();
  faces.trueColors = mesh.trueColors.empty() ? nullptr : mesh.trueColors.data();
  faces.materialIds = mesh.materials.empty() ? nullptr : mesh.materials.data();
  faces.transparencies = mesh.transparencies.empty() ? nullptr : mesh.transparencies.data();
  draw.geometry().drawShell(std::int32_t(mesh.vertices.size()), mesh.vertices.data(), std::int32_t(mesh.faceList.size()),
                            mesh.faceList.data(), nullptr, &faces, nullptr);
}

void drawWire(const QvDbSubDMeshImpl& impl, QvGiWorldDraw& draw) {
  QvGiSubEntityTraits& traits = draw.subEntityTraits();
  QvGiWorldGeometry& geometry = draw.geometry();
  if (qvSubDMeshDrawLevel(impl.faceList.size(), impl.level) == 0) {
    const std::size_t count = impl.vertices.size();
    const std::vector<std::int32_t> edges = impl.drawnEdges();
    for (std::size_t i = 0; i + 1 < edges.size(); i += 2) {
      const std::int32_t first = edges[i], second = edges[i + 1];
      if (first < 0 || second < 0 || std::size_t(first) >= count || std::size_t(second) >= count)
        qvRaise(eQvInvalidIndex);
      traits.setSelectionMarker(std::int32_t(kMarkerStride * (i / 2)) + kEdgeMarker);
      const QvGePoint3d segment[2] = {impl.vertices[std::size_t(first)], impl.vertices[std::size_t(second)]};
      geometry.drawPolyline(2, segment, nullptr, -1);
    }
    // The control vertices as zero-length segments, each with its own base marker, under the
    // switch that tells them from lines.
    traits.setAuxSwitch28(true);
    for (std::size_t i = 0; i < count; ++i) {
      const QvGePoint3d dot[2] = {impl.vertices[i], impl.vertices[i]};
      geometry.drawPolyline(2, dot, nullptr, std::int32_t(kMarkerStride * i) + kVertexMarker);
    }
    return;
  }
  const QvDbSubDMeshImpl::DrawMesh mesh = impl.drawMesh(traits.trueColor(), traits.material(), traits.transparency());
  for (std::size_t i = 0; i < mesh.edgeMarkers.size(); ++i) {
    if (mesh.edgeMarkers[i] == 0) continue;
    traits.setSelectionMarker(mesh.edgeMarkers[i]);
    const QvGePoint3d segment[2] = {mesh.vertices[std::size_t(mesh.edgePairs[2 * i])],
                                    mesh.vertices[std::size_t(mesh.edgePairs[2 * i + 1])]};
    geometry.drawPolyline(2, segment, nullptr, -1);
  }
}

}  // namespace

bool QvDbSubDMesh::drawWorld(QvGiWorldDraw* draw) const {
  requireReadAccess();
  const QvDbSubDMeshImpl& impl = *meshImpl();
  if (draw == nullptr || impl.vertices.empty()) return false;
  try {
    switch (draw->regenerationKind()) {
      case kQvGiRegenHidden:
      case kQvGiRegenRendered:
      case kQvGiRegenExplode: drawShaded(impl, *draw); break;
      case kQvGiRegenStandard:
      case kQvGiRegenProxyGraphics:
      case kQvGiRegenExtents: drawWire(impl, *draw); break;
      default: break;
    }
  } catch (const QvError& error) {
    if (error.code() == eQvOutOfMemory) throw;
    return QvDbEntity::drawWorld(draw);
  }
  return false;
}
