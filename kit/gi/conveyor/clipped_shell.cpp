/*
 * Rebuilds a shell from the polygons that clipping leaves of its faces, in three steps: construct
 * over the input, call addPieces for a face at a time, then call send. The output grows in
 * parallel runs: one entry per vertex, one per side of each piece, one per piece. Whatever appends
 * to one run has to append to its partners, or later attributes shift onto the wrong element. The
 * input arrays are read through borrowed pointers up to and including send, so they must outlive
 * the object.
 */
#include "kit/gi/conveyor/clipped_shell.h"

#include <cmath>

namespace {

// An absolute distance in the units of the vertices. Corner reuse and edge matching share it, so a
// point taken as a corner also counts as lying on that corner's edges.
constexpr double kMatch = 1e-8;
// The colour method fills the top byte: 194 << 24 is 0xC2000000. Red, green and blue sit below it
// at shifts 16, 8 and 0.
constexpr std::uint32_t kTrueColor = 194u << 24;
constexpr std::uint32_t kYellow = kTrueColor | 0xFFFF00u;

// A byte interpolated and rounded half up.
std::uint32_t byteAt(std::uint32_t a, std::uint32_t b, std::uint32_t c, int shift, double u, double v, double w) {
  // With weights 0.5, 0.5, 0 and bytes 255, 0 and anything, the value is 127.5, the whole part
  // 127, and the result 128, shifted back to its place.
  const double value = u * double((a >> shift) & 0xFF) + v * double((b >> shift) & 0xFF) + w * double((c >> shift) & 0xFF);
  const double whole = std::floor(value);
  const double rounded = value - whole >= 0.5 ? whole + 1.0 : whole;
  // Rounding error, or a point slightly outside the triangle, can give a value below 0 or above
  // 255. Without the clamp it would spill into the neighbouring channel, and converting a negative
  // double to an unsigned type is undefined.
  return std::uint32_t(std::fmin(std::fmax(rounded, 0.0), 255.0)) << shift;
}

// Whether p lies on the segment from a to b (within kMatch).
bool onSegment(const QvGePoint3d& p, const QvGePoint3d& a, const QvGePoint3d& b) {
  const QvGeVector3d ab = b - a;
  const double length = ab.length();
  // An edge this short has no usable direction, and the division below would blow up, so it is
  // treated as a single point.
  if (length <= kMatch) return p.distance(a) <= kMatch;
  // The position along the segment as a fraction: for a = (0,0,0), b = (4,0,0) and p = (1,0,0) it
  // is 4 / 16 = 0.25.
  const double t = (p - a).dot(ab) / (length * length);
  // t is a fraction and kMatch a distance, so the tolerance is divided by the length to mean the
  // same distance at both ends.
  if (t < -kMatch / length || t > 1.0 + kMatch / length) return false;
  return (a + ab * t).distance(p) <= kMatch;
}

}  // namespace

// Weights u, v, w belong to the three corners in order and sum to 1. One value is appended to
// every array vertexData carries, even when no weights can be found, because the arrays must stay
// as long as the vertex list.
void qvInterpolateVertexAttributes(std::vector<QvGeVector3d>& normals, std::vector<std::uint32_t>& colors,
                                   const QvGiVertexAttributes& vertexData, const QvGePoint3d* vertices,
                                   const std::int32_t* corners, std::int32_t cornerCount,
                                   const QvGePoint3d& point) {
  double u = 0.0, v = 0.0, w = 0.0;
  bool triangle = vertices != nullptr && corners != nullptr && cornerCount == 3;
  if (triangle) {
    const QvGePoint3d& a = vertices[corners[0]];
    const QvGeVector3d ab = vertices[corners[1]] - a, ac = vertices[corners[2]] - a, ap = point - a;
    const QvGeVector3d n = ab.cross(ac);
    // This is the squared length of the cross product, not the area itself; it is the divisor the
    // two weights need.
    const double area = n.dot(n);
    // The square root brings it back to the length of n, which is compared with the product of the
    // side lengths so that large thin triangles are judged by shape. The floor of 1.0 makes the
    // test absolute for small ones.
    triangle = std::sqrt(area) > 1e-10 * std::fmax(1.0, ab.length() * ac.length());
    if (triangle) {
      // For corners (0,0,0), (4,0,0), (0,2,0) and point (1,1,0), n is (0,0,8) and the divisor 64,
      // so v = 16 / 64 = 0.25, w = 32 / 64 = 0.5 and u = 0.25.
      v = ap.cross(ac).dot(n) / area;
      w = ab.cross(ap).dot(n) / area;
      u = 1.0 - v - w;
    }
  }
  if (vertexData.normals != nullptr) {
    if (!triangle) {
      normals.push_back(QvGeVector3d());
    } else {
      const QvGeVector3d* n = vertexData.normals;
      // The plain weighted sum, with no scaling back to unit length.
      normals.push_back(n[corners[0]] * u + n[corners[1]] * v + n[corners[2]] * w);
    }
  }
  if (vertexData.trueColors != nullptr) {
    if (!triangle) {
      colors.push_back(kYellow);
    } else {
      const std::uint32_t* c = vertexData.trueColors;
      const std::uint32_t a = c[corners[0]], b = c[corners[1]], d = c[corners[2]];
      // Only the colour bytes are blended; the method byte is set anew, whatever method the
      // corners had.
      colors.push_back(kTrueColor | byteAt(a, b, d, 16, u, v, w) | byteAt(a, b, d, 8, u, v, w) |
                       byteAt(a, b, d, 0, u, v, w));
    }
  }
}

// All input vertices are copied, used or not, so that old indices hold and new vertices start at
// vertexCount.
QvGiClippedShell::QvGiClippedShell(std::int32_t vertexCount, const QvGePoint3d* vertices,
                                   const QvGiEdgeAttributes* edges, const QvGiFaceAttributes* faces,
                                   const QvGiVertexAttributes* vertexData)
    : input_(vertices), edges_(edges), faces_(faces), vertexData_(vertexData),
      vertices_(vertices, vertices + vertexCount) {
  // Seeding the vertex records with the input's values makes entry i belong to vertex i from the
  // start; vertexOf then extends them along with the vertices.
  if (vertexData != nullptr && vertexData->normals != nullptr)
    vertexNormals_.assign(vertexData->normals, vertexData->normals + vertexCount);
  if (vertexData != nullptr && vertexData->trueColors != nullptr)
    vertexColors_.assign(vertexData->trueColors, vertexData->trueColors + vertexCount);
}

// The face's corner at p (the last that matches), else a new vertex.
std::int32_t QvGiClippedShell::vertexOf(const QvGePoint3d& p, const std::int32_t* corners, std::int32_t count) {
  // Only the corners of this face are tried. A vertex made by an earlier cut is not looked up, so
  // two pieces that meet at a cut point each get their own.
  std::int32_t found = -1;
  for (std::int32_t m = 0; m < count; ++m)
    if (input_[corners[m]].distance(p) <= kMatch) found = corners[m];
  if (found >= 0) return found;
  // The records and the vertex grow together here, one entry each, which keeps their indices
  // equal.
  if (vertexData_ != nullptr)
    qvInterpolateVertexAttributes(vertexNormals_, vertexColors_, *vertexData_, input_, corners, count, p);
  vertices_.push_back(p);
  return std::int32_t(vertices_.size()) - 1;
}

// edge has to be a valid index into every array e carries. Visibility is stored even when the
// input has none, since a later cut may add a hidden edge and then needs values for the edges
// before it.
void qvCopyEdgeAttributes(QvGiEdgeAttributeArrays& out, const QvGiEdgeAttributes* e, std::int32_t edge) {
  if (e != nullptr) {
    if (e->colors != nullptr) out.colors.push_back(e->colors[edge]);
    if (e->trueColors != nullptr) out.trueColors.push_back(e->trueColors[edge]);
    if (e->layerIds != nullptr) out.layerIds.push_back(e->layerIds[edge]);
    if (e->linetypeIds != nullptr) out.linetypeIds.push_back(e->linetypeIds[edge]);
    if (e->selectionMarkers != nullptr) out.selectionMarkers.push_back(e->selectionMarkers[edge]);
  }
  out.visibility.push_back(e != nullptr && e->visibility != nullptr ? e->visibility[edge] : 1);
}

// The filler entries hold the place of an edge that has no counterpart in the input, so that the
// edges after it still find their own attributes.
void qvAppendNewEdgeAttributes(QvGiEdgeAttributeArrays& out, const QvGiEdgeAttributes* e) {
  if (e != nullptr) {
    if (e->colors != nullptr) out.colors.push_back(0);
    if (e->trueColors != nullptr) out.trueColors.push_back(kTrueColor);
    if (e->layerIds != nullptr) out.layerIds.push_back(nullptr);
    if (e->linetypeIds != nullptr) out.linetypeIds.push_back(nullptr);
    if (e->selectionMarkers != nullptr) out.selectionMarkers.push_back(0);
  }
  out.visibility.push_back(0);
}

// Unlike edges, faces need no filler: each piece comes from an input face. An array the input
// lacks therefore stays empty, visibility included.
void qvCopyFaceAttributes(QvGiFaceAttributeArrays& out, const QvGiFaceAttributes* f, std::int32_t face) {
  if (f == nullptr) return;
  if (f->colors != nullptr) out.colors.push_back(f->colors[face]);
  if (f->trueColors != nullptr) out.trueColors.push_back(f->trueColors[face]);
  if (f->layerIds != nullptr) out.layerIds.push_back(f->layerIds[face]);
  if (f->selectionMarkers != nullptr) out.selectionMarkers.push_back(f->selectionMarkers[face]);
  if (f->visibility != nullptr) out.visibility.push_back(f->visibility[face]);
  if (f->normals != nullptr) out.normals.push_back(f->normals[face]);
  if (f->materialIds != nullptr) out.materialIds.push_back(f->materialIds[face]);
  if (f->mappers != nullptr) out.mappers.push_back(f->mappers[face]);
  if (f->transparencies != nullptr) out.transparencies.push_back(f->transparencies[face]);
}

// Take a square (0,0), (4,0), (4,4), (0,4) with corners 0 to 3, firstEdge 8 and four input
// vertices, cut to x <= 2. The piece (0,0), (2,0), (2,4), (0,4) appends 4, 0, 4, 5, 3 to the face
// list, and its sides take the attributes of edge 8, a new hidden edge, edge 10 and edge 11.
void QvGiClippedShell::addPieces(const std::int32_t* corners, std::int32_t count, std::int32_t face,
                                 std::int32_t firstEdge, const std::vector<QvGiPrismClip::Polygon>& pieces) {
  for (const QvGiPrismClip::Polygon& piece : pieces) {
    const auto n = std::int32_t(piece.size());
    // Skipped before anything is appended, so a degenerate piece leaves no count or face entry
    // behind.
    if (n < 3) continue;
    faceList_.push_back(n);
    qvCopyFaceAttributes(faceOut_, faces_, face);
    // The test is on the corners of the input face, not of the piece. The vertex and edge records
    // are not extended on this path and fall out of step, which is why dropped_ must be set: send
    // then passes none of them.
    if (count >= 5) {
      // Five corners or more: the pieces go out without any attribute record.
      dropped_ = true;
      for (const QvGePoint3d& p : piece) {
        faceList_.push_back(std::int32_t(vertices_.size()));
        vertices_.push_back(p);
      }
      continue;
    }
    for (std::int32_t j = 0; j < n; ++j) {
      const QvGePoint3d& p = piece[std::size_t(j)];
      const QvGePoint3d& next = piece[std::size_t((j + 1) % n)];
      faceList_.push_back(vertexOf(p, corners, count));
      std::int32_t along = -1;
      for (std::int32_t m = 0; m < count; ++m) {
        const QvGePoint3d& a = input_[corners[m]];
        const QvGePoint3d& b = input_[corners[(m + 1) % count]];
        // Both ends must lie on the same face edge, as a cut across the face also has its ends on
        // edges, but on different ones. If several edges qualify, the last one wins.
        if (onSegment(p, a, b) && onSegment(next, a, b)) along = firstEdge + m;
      }
      if (along >= 0) {
        qvCopyEdgeAttributes(edgeOut_, edges_, along);
      } else {
        qvAppendNewEdgeAttributes(edgeOut_, edges_);
      }
    }
  }
}

// Gives null for an array the input did not carry, because a receiver tells absent attributes by
// the null pointer.
template <class T>
static const T* present(const std::vector<T>& values, bool given) {
  return given && !values.empty() ? values.data() : nullptr;
}

void QvGiClippedShell::send(QvGiConveyorGeometry& sink) {
  if (faceList_.empty()) return;
  if (dropped_) {
    sink.onShell(std::int32_t(vertices_.size()), vertices_.data(), std::int32_t(faceList_.size()),
                 faceList_.data(), nullptr, nullptr, nullptr);
    return;
  }
  QvGiVertexAttributes vertexData;
  if (vertexData_ != nullptr) {
    vertexData.normals = present(vertexNormals_, vertexData_->normals != nullptr);
    vertexData.trueColors = present(vertexColors_, vertexData_->trueColors != nullptr);
  }
  QvGiEdgeAttributes edges;
  const QvGiEdgeAttributes* e = edges_;
  if (e != nullptr) {
    edges.colors = present(edgeOut_.colors, e->colors != nullptr);
    edges.trueColors = present(edgeOut_.trueColors, e->trueColors != nullptr);
    edges.layerIds = present(edgeOut_.layerIds, e->layerIds != nullptr);
    edges.linetypeIds = present(edgeOut_.linetypeIds, e->linetypeIds != nullptr);
    edges.selectionMarkers = present(edgeOut_.selectionMarkers, e->selectionMarkers != nullptr);
  }
  // Visibility goes out only if some edge is hidden; when all are visible the array is left out,
  // even if the input had one.
  bool hidden = false;
  for (std::uint8_t v : edgeOut_.visibility) hidden = hidden || v == 0;
  if (hidden) edges.visibility = edgeOut_.visibility.data();
  QvGiFaceAttributes faces;
  if (const QvGiFaceAttributes* f = faces_) {
    faces.colors = present(faceOut_.colors, f->colors != nullptr);
    faces.trueColors = present(faceOut_.trueColors, f->trueColors != nullptr);
    faces.layerIds = present(faceOut_.layerIds, f->layerIds != nullptr);
    faces.selectionMarkers = present(faceOut_.selectionMarkers, f->selectionMarkers != nullptr);
    faces.visibility = present(faceOut_.visibility, f->visibility != nullptr);
    faces.normals = present(faceOut_.normals, f->normals != nullptr);
    faces.materialIds = present(faceOut_.materialIds, f->materialIds != nullptr);
    faces.mappers = present(faceOut_.mappers, f->mappers != nullptr);
    faces.transparencies = present(faceOut_.transparencies, f->transparencies != nullptr);
  }
  // A cut can hide edges of a shell that came without edge attributes, so the edge record is also
  // passed when hidden is set. The records are locals and their arrays belong to this object, so a
  // sink that needs them after the call must copy them.
  sink.onShell(std::int32_t(vertices_.size()), vertices_.data(), std::int32_t(faceList_.size()), faceList_.data(),
               edges_ != nullptr || hidden ? &edges : nullptr, faces_ != nullptr ? &faces : nullptr,
               vertexData_ != nullptr ? &vertexData : nullptr);
}
