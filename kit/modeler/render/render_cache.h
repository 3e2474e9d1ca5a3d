// The render cache: the shaded mesh of a body kept face by face as compact records, so that a
// later shaded draw replays the shells without tessellating, and the view's silhouettes are
// read off the same records. Each record holds its triangle indices and the triangles across
// their sides at the narrowest width that holds them, and the visibility of the sides packed
// at two bits (when any side is a fold) or one bit per side.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "kit/ge/point3d.h"
#include "kit/ge/transform3d.h"
#include "kit/ge/vector3d.h"
#include "kit/gi/sub_entity_traits.h"
#include "kit/modeler/render/tessellation_settings.h"
#include "kit/rx/shared_array.h"

class QvDbStub;
class QvGiCommonDraw;
class QvGiGeometry;

// The width kinds of an index array: empty, four-, two- and one-byte entries.
inline constexpr std::int32_t kQvBrepIndexEmpty = 0;
inline constexpr std::int32_t kQvBrepIndexFourBytes = 1;
inline constexpr std::int32_t kQvBrepIndexTwoBytes = 2;
inline constexpr std::int32_t kQvBrepIndexOneByte = 3;

// The narrowest kind for n entries or vertices: one byte up to 254, two bytes below 65535,
// else four bytes.
std::int32_t qvBrepIndexWidthFor(std::uint64_t n);

// Unsigned little-endian entries of one width in a byte buffer.
class QvBrepIndexArray {
 public:
  QvBrepIndexArray() = default;
  // n entries of 0 at the kind's width (kinds other than 1 to 3 hold nothing).
  QvBrepIndexArray(std::uint32_t n, std::int32_t kind);

  std::int32_t kind() const { return kind_; }
  // Bytes per entry: 4, 2, 1; 0 for any other kind.
  std::uint32_t width() const;
  // The byte length over the width.
  std::uint32_t length() const;
  const QvArray<std::uint8_t>& bytes() const { return bytes_; }

  // The entry at i; 28 at or past the end.
  std::uint32_t at(std::uint32_t i) const;
  // The value stored at the entry's width (the buffer made private first); kinds other than
  // 1 to 3 store nothing; 28 at or past the end.
  void setAt(std::uint32_t i, std::uint32_t value);
  // An entry appended at the width (nothing for kinds other than 1 to 3).
  void append(std::uint32_t value);
  // The entries from first (inclusive) to last (exclusive) taken out.
  void removeRange(std::uint32_t first, std::uint32_t last);
  // The shell face list of the triangles the entries make, three by three: the count 3 and
  // the three indices, widened to 32 bits, replacing what the list held.
  void toFaceList(QvArray<std::int32_t>& faceList) const;
  // The capacity made the byte length.
  void compact() { bytes_.setPhysicalLength(bytes_.length()); }

 private:
  QvArray<std::uint8_t> bytes_;
  std::int32_t kind_ = kQvBrepIndexEmpty;
};

// The side flags packings: four 2-bit flags per byte, eight 1-bit flags per byte.
inline constexpr std::int32_t kQvBrepTwoBitFlags = 1;
inline constexpr std::int32_t kQvBrepOneBitFlags = 2;

// The side visibilities (0 hidden, 1 shown, 2 a fold) packed from the low bits up: two bits
// per side when any value is 2, else one bit; the packing kind is answered.
std::int32_t qvBrepPackEdgeVisibility(const std::vector<std::uint8_t>& flags, QvArray<std::uint8_t>& packed);
// The packed flags one byte each (four or eight per packed byte); false, the buffer left as it
// was, for another packing.
bool qvBrepUnpackEdgeVisibility(const QvArray<std::uint8_t>& packed, std::int32_t packing, QvArray<std::uint8_t>& flags);
// The flag of side s; 0 for another packing; 28 past the packed bytes.
std::uint8_t qvBrepEdgeVisibilityAt(const QvArray<std::uint8_t>& packed, std::int32_t packing, std::uint32_t s);

// One face of the cache.
struct QvBrepRenderCacheElement {
  QvArray<QvGeVector3d> triangleNormals;  // none, one for every triangle, or one per triangle
  QvArray<QvGePoint3d> vertices;
  QvArray<QvGeVector3d> vertexNormals;  // none, or one per vertex
  QvBrepIndexArray triangles;           // three vertex indices per triangle
  QvBrepIndexArray triangleReferences;  // per side: 0, or 1 + the triangle on its other side
  QvArray<std::uint8_t> edgeFlags;      // per side, packed
  std::int32_t edgeFlagPacking = kQvBrepOneBitFlags;
  std::int32_t selectionMarker = 0;
  std::uint32_t color = std::uint32_t(200) << 24;  // colour method none: the face has no colour
  std::shared_ptr<const QvGiMappingSettings> mapper;
  QvDbStub* material = nullptr;

  std::uint32_t triangleCount() const { return triangles.length() / 3; }
  // Vertex k (0 to 2) of triangle t; 28 past the end.
  std::uint32_t corner(std::uint32_t t, std::uint32_t k) const { return triangles.at(3 * t + k); }

  // One shell of the triangles: the side visibilities unpacked into flags, the face list
  // built in faceList (both scratch buffers the caller keeps between elements), the vertex
  // normals when there are any, else the triangle normals (a single one repeated for every
  // triangle), else no normals. An element of another packing passes no visibilities.
  void draw(QvGiGeometry& geometry, QvArray<std::uint8_t>& flags, QvArray<std::int32_t>& faceList) const;
  // Only when there are no triangle normals: one per triangle, the unit normal of the plane
  // through its corners in their order, the zero vector when two corners are equal within
  // the global tolerance; 28 for a corner past the vertices.
  void computeTriangleNormals();
  // The triangle normals made exactly this one.
  void setSingleNormal(const QvGeVector3d& normal);
  // The triangles numbered (ascending, 0 from the first, as numbered before any removal)
  // taken out with their normal (when there is one per triangle), their three entries of the
  // unpacked flags and, with references set, their three triangle references, the others'
  // references to them made 0 and to later triangles lowered; 28 for a number out of range.
  void removeTriangles(const std::vector<std::uint32_t>& numbers, QvArray<std::uint8_t>& flags, bool references);
  // Every array's capacity made its length.
  void compact();
};

// The meshes with the settings they were made with and the transform they are drawn under.
struct QvBrepRenderCache {
  std::vector<QvBrepRenderCacheElement> elements;
  QvBrepTessellationSettings settings;
  QvGeTransform3d transform;
  // Whether the elements took their materials and mappers from a draw (a cache made with no
  // draw context holds none and is made again for a shaded draw).
  bool madeWithContext = false;

  // Whether the meshes were made with settings that tessellate as these do (the flag for
  // deriving the angle aside).
  bool matches(const QvBrepTessellationSettings& other) const;
  // Every element in order under the cache's transform and one material guard: each with its
  // colour for its time, its mapper (or none), material and selection marker; both scratch
  // buffers sized once for the largest element.
  void draw(QvGiCommonDraw* context) const;
  // The transform becomes transform x matrix; the meshes are not touched.
  void transformBy(const QvGeTransform3d& matrix) { transform.postMultiplyBy(matrix); }
};

// The sides between a triangle facing along the view direction and one facing away, of every
// side shown as a fold, each once (from the first of its two triangles) as a two-point polyline with its element's colour and marker;
// the elements without triangle normals get theirs first.
void qvBrepDrawCacheSilhouettes(std::vector<QvBrepRenderCacheElement>& elements, const QvGeVector3d& viewDirection,
                                QvGiSubEntityTraits& traits, QvGiGeometry& geometry);
