// The shell a prism cut leaves of a shell whose faces have no holes: the input vertices
// first (every input index stays valid), then the vertices the cut makes; each surviving piece
// of a face is a face of its own with that face's attributes. A piece's corner that is one of
// its face's corners keeps that vertex; a new corner takes a normal and a colour interpolated
// over its face (for a triangle; otherwise a zero normal and yellow). A piece's edge along an
// edge of its face keeps that edge's attributes; an edge the cut made is hidden. A cut face of
// five corners or more costs the shell all its attribute records.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/gi/conveyor/conveyor_geometry.h"
#include "kit/gi/conveyor/edge_attribute_arrays.h"
#include "kit/gi/conveyor/prism_clip.h"
#include "kit/gi/primitive_attributes.h"
#include "kit/gi/sub_entity_traits.h"

// Appends to normals and colours (for each member vertexData carries) the values at point of
// the triangle of corners (three indices into vertices); a zero normal and the true colour
// 255, 255, 0 when there are not three corners or they are collinear.
void qvInterpolateVertexAttributes(std::vector<QvGeVector3d>& normals, std::vector<std::uint32_t>& colors,
                                   const QvGiVertexAttributes& vertexData, const QvGePoint3d* vertices,
                                   const std::int32_t* corners, std::int32_t cornerCount,
                                   const QvGePoint3d& point);

// Storage for a rewritten set of per-face attribute arrays, as QvGiEdgeAttributeArrays is for
// edges.
struct QvGiFaceAttributeArrays {
  std::vector<std::uint16_t> colors;
  std::vector<std::uint32_t> trueColors;
  std::vector<QvDbStub*> layerIds;
  std::vector<std::int32_t> selectionMarkers;
  std::vector<std::uint8_t> visibility;
  std::vector<QvGeVector3d> normals;
  std::vector<QvDbStub*> materialIds;
  std::vector<QvGiMappingSettings> mappers;
  std::vector<std::uint32_t> transparencies;
};

// Appends to out, for every member in carries, the entry of edge number edge; the visibility
// is always appended: the input's when it has visibilities, else 1 (also without input).
void qvCopyEdgeAttributes(QvGiEdgeAttributeArrays& out, const QvGiEdgeAttributes* in, std::int32_t edge);
// Appends to out the entry of a new edge for every member in carries (colour index 0, true
// colour by method 194 and black, no layer or linetype, marker 0) and a visibility of 0.
void qvAppendNewEdgeAttributes(QvGiEdgeAttributeArrays& out, const QvGiEdgeAttributes* in);
// Appends to out, for every member in carries, the entry of face number face.
void qvCopyFaceAttributes(QvGiFaceAttributeArrays& out, const QvGiFaceAttributes* in, std::int32_t face);

class QvGiClippedShell {
 public:
  QvGiClippedShell(std::int32_t vertexCount, const QvGePoint3d* vertices, const QvGiEdgeAttributes* edges,
                   const QvGiFaceAttributes* faces, const QvGiVertexAttributes* vertexData);
  // The pieces of face number face (corners: its count vertex indices; firstEdge: the number
  // of its first edge).
  void addPieces(const std::int32_t* corners, std::int32_t count, std::int32_t face, std::int32_t firstEdge,
                 const std::vector<QvGiPrismClip::Polygon>& pieces);
  // The shell with the records its input carried; nothing when no piece was added.
  void send(QvGiConveyorGeometry& sink);

 private:
  std::int32_t vertexOf(const QvGePoint3d& p, const std::int32_t* corners, std::int32_t count);

  const QvGePoint3d* input_;
  const QvGiEdgeAttributes* edges_;
  const QvGiFaceAttributes* faces_;
  const QvGiVertexAttributes* vertexData_;
  std::vector<QvGePoint3d> vertices_;
  std::vector<std::int32_t> faceList_;
  bool dropped_ = false;  // a face of five corners or more was cut: no records go out
  std::vector<QvGeVector3d> vertexNormals_;
  std::vector<std::uint32_t> vertexColors_;
  QvGiEdgeAttributeArrays edgeOut_;
  QvGiFaceAttributeArrays faceOut_;
};
