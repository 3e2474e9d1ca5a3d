// Meshes and shells of a recorded graphics stream: the points, the face list, and the edge,
// face and vertex data blocks whose flags words announce the arrays that follow. A face list
// whose loops run past its end or name a vertex outside the points drops the record, so the
// geometry never reads outside what it is handed.
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <span>
#include <vector>

#include "kit/db/proxy/graphics_stream_handlers.h"
#include "kit/gi/geometry.h"
#include "kit/gi/primitive_attributes.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

namespace {

enum class Array { Colors, Layers, Linetypes, Markers, Visibility, Normals, Orientation };

struct Member {
  std::uint32_t bit;
  Array array;
};

// Each block's arrays in the order they are stored.
constexpr Member kEdgeMembers[] = {{0x01, Array::Colors},  {0x02, Array::Layers},
                                   {0x04, Array::Linetypes}, {0x20, Array::Markers},
                                   {0x40, Array::Visibility}};
constexpr Member kFaceMembers[] = {{0x01, Array::Colors},  {0x02, Array::Layers},
                                   {0x20, Array::Markers}, {0x80, Array::Normals},
                                   {0x40, Array::Visibility}};
constexpr Member kVertexMembers[] = {{0x80, Array::Normals}, {0x400, Array::Orientation}};

// A mesh's edge or face naming a layer or linetype outside its table takes layer "0" or
// BYLAYER; a shell's takes none.
enum class Owner { Mesh, Shell };

constexpr std::int32_t kByLayerLinetype = 32767;

// The arrays one data block announced, kept while the primitive is drawn.
struct BlockData {
  std::vector<std::uint16_t> colors;
  std::vector<QvDbStub*> layers;
  std::vector<QvDbStub*> linetypes;
  std::vector<std::int32_t> markers;
  std::vector<std::uint8_t> visibility;
  std::vector<QvGeVector3d> normals;
  std::int32_t orientation = 0;
  bool present = false;
};

template <typename T>
const T* dataOrNull(const std::vector<T>& values) {
  return values.empty() ? nullptr : values.data();
}

std::vector<QvDbStub*> layersOf(const QvGrReplay& r, std::span<const std::int16_t> indexes,
                                Owner owner) {
  std::vector<QvDbStub*> layers;
  for (std::int16_t index : indexes) {
    QvDbStub* layer = r.references.layerAt(index);
    layers.push_back(layer || owner == Owner::Shell ? layer : r.references.layerZero());
  }
  return layers;
}

std::vector<QvDbStub*> linetypesOf(const QvGrReplay& r, std::span<const std::int16_t> indexes,
                                   Owner owner) {
  std::vector<QvDbStub*> linetypes;
  for (std::int16_t index : indexes) {
    QvDbStub* linetype = r.references.linetypeAt(index & 0x7FFF);
    if (!linetype && owner == Owner::Mesh) linetype = r.references.linetypeAt(kByLayerLinetype);
    linetypes.push_back(linetype);
  }
  return linetypes;
}

void readMember(QvGrReplay& r, Array array, std::int64_t count, Owner owner, BlockData& block) {
  switch (array) {
    case Array::Colors:
      for (std::int16_t color : r.in.readInt16Array(count)) block.colors.push_back(std::uint16_t(color));
      break;
    case Array::Layers:
      block.layers = layersOf(r, r.in.readInt16Array(count), owner);
      break;
    case Array::Linetypes:
      block.linetypes = linetypesOf(r, r.in.readInt16Array(count), owner);
      break;
    case Array::Markers:
      block.markers = r.in.readInt32Array(count);
      break;
    case Array::Visibility:
      for (std::int32_t value : r.in.readInt32Array(count)) block.visibility.push_back(std::uint8_t(value));
      break;
    case Array::Normals:
      block.normals = r.in.readVectors(count);
      break;
    case Array::Orientation:
      block.orientation = r.in.readInt32();
      break;
  }
}

// A flags word that would begin exactly at the end of the record reads as 0.
BlockData readBlock(QvGrReplay& r, std::span<const Member> members, std::int64_t count,
                    Owner owner) {
  BlockData block;
  if (r.in.atEnd()) return block;
  const std::uint32_t flags = r.in.readUInt32();
  block.present = flags != 0;
  for (const Member& member : members)
    if (flags & member.bit) readMember(r, member.array, count, owner, block);
  return block;
}

struct Attributes {
  QvGiEdgeAttributes edges;
  QvGiFaceAttributes faces;
  QvGiVertexAttributes vertices;
  BlockData edgeData;
  BlockData faceData;
  BlockData vertexData;

  const QvGiEdgeAttributes* edgesOrNull() const { return edgeData.present ? &edges : nullptr; }
  const QvGiFaceAttributes* facesOrNull() const { return faceData.present ? &faces : nullptr; }
  const QvGiVertexAttributes* verticesOrNull() const {
    return vertexData.present ? &vertices : nullptr;
  }
};

// Reads the three blocks; the result is used where it was made (its records point into it).
void readAttributes(QvGrReplay& r, std::int64_t edgeCount, std::int64_t faceCount,
                    std::int64_t vertexCount, Owner owner, Attributes& out) {
  out.edgeData = readBlock(r, kEdgeMembers, edgeCount, owner);
  out.faceData = readBlock(r, kFaceMembers, faceCount, owner);
  out.vertexData = readBlock(r, kVertexMembers, vertexCount, owner);
  const BlockData& e = out.edgeData;
  out.edges.colors = dataOrNull(e.colors);
  out.edges.layerIds = dataOrNull(e.layers);
  out.edges.linetypeIds = dataOrNull(e.linetypes);
  out.edges.selectionMarkers = dataOrNull(e.markers);
  out.edges.visibility = dataOrNull(e.visibility);
  const BlockData& f = out.faceData;
  out.faces.colors = dataOrNull(f.colors);
  out.faces.layerIds = dataOrNull(f.layers);
  out.faces.selectionMarkers = dataOrNull(f.markers);
  out.faces.visibility = dataOrNull(f.visibility);
  out.faces.normals = dataOrNull(f.normals);
  out.vertices.normals = dataOrNull(out.vertexData.normals);
  out.vertices.orientation = out.vertexData.orientation;
}

struct FaceListCounts {
  std::int64_t edges = 0;
  std::int64_t faces = 0;
};

// Code 5 for a loop that runs past the end of the list or names a vertex outside the points.
FaceListCounts checkFaceList(std::span<const std::int32_t> list, std::int64_t vertexCount) {
  FaceListCounts counts;
  for (std::size_t i = 0; i < list.size();) {
    const std::int64_t size = std::llabs(std::int64_t(list[i]));
    if (size > std::int64_t(list.size() - i - 1)) qvRaise(eQvInvalidInput);
    for (std::size_t j = i + 1; j <= i + std::size_t(size); ++j)
      if (list[j] < 0 || list[j] >= vertexCount) qvRaise(eQvInvalidInput);
    counts.edges += size;
    counts.faces += list[i] > 0 ? 1 : 0;
    i += 1 + std::size_t(size);
  }
  return counts;
}

}  // namespace

void qvGrDrawMesh(QvGrReplay& r) {
  const std::int64_t rows = r.in.readInt32();
  const std::int64_t columns = r.in.readInt32();
  if (rows < 1 || columns < 1) qvRaise(eQvInvalidInput);
  if (rows * columns > std::numeric_limits<std::int32_t>::max()) qvRaise(eQvUnexpectedEof);
  const std::vector<QvGePoint3d> points = r.in.readPoints(std::int32_t(rows * columns));
  Attributes attributes;
  readAttributes(r, rows * (columns - 1) + columns * (rows - 1), (rows - 1) * (columns - 1),
                 rows * columns, Owner::Mesh, attributes);
  r.geometry.drawMesh(std::int32_t(rows), std::int32_t(columns), points.data(),
                      attributes.edgesOrNull(), attributes.facesOrNull(),
                      attributes.verticesOrNull());
}

void qvGrDrawShell(QvGrReplay& r) {
  const std::vector<QvGePoint3d> points = r.in.readPoints(r.in.readInt32());
  const std::vector<std::int32_t> faceList = r.in.readInt32Array(r.in.readInt32());
  const FaceListCounts counts = checkFaceList(faceList, std::int64_t(points.size()));
  Attributes attributes;
  readAttributes(r, counts.edges, counts.faces, std::int64_t(points.size()), Owner::Shell,
                 attributes);
  r.geometry.drawShell(std::int32_t(points.size()), points.data(), std::int32_t(faceList.size()),
                       faceList.data(), attributes.edgesOrNull(), attributes.facesOrNull(),
                       attributes.verticesOrNull());
}
