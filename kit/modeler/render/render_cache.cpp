/*
 * Packs the mesh of each face into byte buffers, replays it as shells and picks silhouette lines
 * out of it. The triangle corners, the references across sides and the visibility flags share one
 * numbering: side s belongs to triangle s / 3 in each. A draw unpacks one element at a time into
 * scratch buffers shared by the whole cache. Silhouettes read the packed flags and references
 * directly and need triangle normals, which are worked out when an element has none and then kept.
 * Edits must keep normals, flags and references in step with the triangles.
 */
#include "kit/modeler/render/render_cache.h"

#include <algorithm>
#include <cmath>

#include "kit/gi/geometry.h"
#include "kit/gi/primitive_attributes.h"
#include "kit/gi/sub_entity_traits.h"
#include "kit/gi/world_draw.h"
#include "kit/modeler/render/render_guards.h"
#include "kit/rx/raise.h"

// The bounds leave room for a triangle reference, which is 1 + a triangle number and so can equal
// n: 254 still fits one byte and 65534 two. At 255 the answer is two bytes, at 65535 four.
std::int32_t qvBrepIndexWidthFor(std::uint64_t n) {
  if (n <= 254) return kQvBrepIndexOneByte;
  if (n < 65535) return kQvBrepIndexTwoBytes;
  return kQvBrepIndexFourBytes;
}

QvBrepIndexArray::QvBrepIndexArray(std::uint32_t n, std::int32_t kind) : kind_(kind) {
  // Sized in the body because width() reads kind_, which is declared after bytes_ and so is not
  // yet set while bytes_ is being initialised.
  bytes_.resize(std::uint32_t(std::uint64_t(n) * width()), 0);
}

std::uint32_t QvBrepIndexArray::width() const {
  switch (kind_) {
    case kQvBrepIndexFourBytes:
      return 4;
    case kQvBrepIndexTwoBytes:
      return 2;
    case kQvBrepIndexOneByte:
      return 1;
    default:
      return 0;
  }
}

std::uint32_t QvBrepIndexArray::length() const {
  const std::uint32_t w = width();
  return w == 0 ? 0 : bytes_.length() / w;
}

std::uint32_t QvBrepIndexArray::at(std::uint32_t i) const {
  // An array of a kind without a width has length 0, so any read of it raises.
  if (i >= length()) qvRaiseInvalidIndex();
  const std::uint32_t w = width();
  std::uint32_t value = 0;
  // The lowest byte comes first: the two bytes 0x34, 0x12 give 0x34 | 0x12 << 8 = 0x1234.
  for (std::uint32_t b = 0; b < w; ++b) value |= std::uint32_t(bytes_[i * w + b]) << (8 * b);
  return value;
}

void QvBrepIndexArray::setAt(std::uint32_t i, std::uint32_t value) {
  const std::uint32_t w = width();
  // Tested before the bounds, so an array without a width ignores the write whatever i is, where
  // at() would raise.
  if (w == 0) return;
  if (i >= length()) qvRaiseInvalidIndex();
  std::uint8_t* bytes = bytes_.mutableData();
  // The value must fit the width, as higher bytes are dropped: 300 in a one-byte array is stored
  // as 44.
  for (std::uint32_t b = 0; b < w; ++b) bytes[i * w + b] = std::uint8_t(value >> (8 * b));
}

void QvBrepIndexArray::append(std::uint32_t value) {
  const std::uint32_t w = width();
  for (std::uint32_t b = 0; b < w; ++b) bytes_.append(std::uint8_t(value >> (8 * b)));
}

void QvBrepIndexArray::removeRange(std::uint32_t first, std::uint32_t last) {
  const std::uint32_t w = width();
  if (w == 0 || first >= last) return;
  if (last > length()) qvRaiseInvalidIndex();
  // removeSubArray takes an inclusive last position, hence the - 1: entries 3 to 6 (exclusive) at
  // two bytes are bytes 6 to 11.
  bytes_.removeSubArray(first * w, last * w - 1);
}

void QvBrepIndexArray::toFaceList(QvArray<std::int32_t>& faceList) const {
  // Rounded down to whole triangles: 7 entries give n = 6 and a list of 6 + 2 = 8 numbers.
  const std::uint32_t n = length() / 3 * 3;
  faceList.resize(n + n / 3);
  std::int32_t* out = faceList.mutableData();
  for (std::uint32_t i = 0; i < n; i += 3) {
    *out++ = 3;
    for (std::uint32_t k = 0; k < 3; ++k) *out++ = std::int32_t(at(i + k));
  }
}

std::int32_t qvBrepPackEdgeVisibility(const std::vector<std::uint8_t>& flags, QvArray<std::uint8_t>& packed) {
  const bool folds = std::find(flags.begin(), flags.end(), std::uint8_t(2)) != flags.end();
  const std::size_t perByte = folds ? 4 : 8;
  packed.resize(0);
  // The buffer is emptied first so that this resize fills every byte with 0; the loop only ORs
  // bits in, and old ones would survive. The count is rounded up: 6 sides take one byte at one
  // bit, two at two bits.
  packed.resize(std::uint32_t((flags.size() + perByte - 1) / perByte), 0);
  std::uint8_t* bytes = packed.mutableData();
  for (std::size_t s = 0; s < flags.size(); ++s) {
    const unsigned value = folds ? (flags[s] & 3u) : (flags[s] != 0 ? 1u : 0u);
    // With folds, the flags 1, 0, 2 become 1 | 0 << 2 | 2 << 4 = 33.
    bytes[s / perByte] = std::uint8_t(bytes[s / perByte] | (value << ((folds ? 2 : 1) * (s % perByte))));
  }
  return folds ? kQvBrepTwoBitFlags : kQvBrepOneBitFlags;
}

bool qvBrepUnpackEdgeVisibility(const QvArray<std::uint8_t>& packed, std::int32_t packing, QvArray<std::uint8_t>& flags) {
  if (packing != kQvBrepTwoBitFlags && packing != kQvBrepOneBitFlags) return false;
  const std::uint32_t perByte = packing == kQvBrepTwoBitFlags ? 4 : 8;
  // The padding of the last byte is unpacked too, so there can be more flags than sides: 6 sides
  // at one bit give 8 flags. Callers must take the side count from the triangles.
  flags.resize(packed.length() * perByte);
  std::uint8_t* out = flags.mutableData();
  for (std::uint32_t s = 0; s < flags.length(); ++s) out[s] = qvBrepEdgeVisibilityAt(packed, packing, s);
  return true;
}

std::uint8_t qvBrepEdgeVisibilityAt(const QvArray<std::uint8_t>& packed, std::int32_t packing, std::uint32_t s) {
  if (packing == kQvBrepTwoBitFlags) return std::uint8_t((packed[s / 4] >> (2 * (s % 4))) & 3u);
  if (packing == kQvBrepOneBitFlags) return std::uint8_t((packed[s / 8] >> (s % 8)) & 1u);
  return 0;
}

void QvBrepRenderCacheElement::draw(QvGiGeometry& geometry, QvArray<std::uint8_t>& flags,
                                    QvArray<std::int32_t>& faceList) const {
  // On an unknown packing flags still holds the previous element's values, so the answer must be
  // tested before they are used.
  const bool visibilities = qvBrepUnpackEdgeVisibility(edgeFlags, edgeFlagPacking, flags);
  triangles.toFaceList(faceList);
  QvGiEdgeAttributes edges;
  // Every side needs a flag: a buffer short of the sides passes none.
  if (visibilities && flags.length() >= 3 * triangleCount()) edges.visibility = flags.begin();
  QvGiFaceAttributes faceData;
  QvGiVertexAttributes vertexData;
  // Declared out here because faceData keeps a pointer into it until drawShell has run.
  QvArray<QvGeVector3d> repeated;
  const QvGiFaceAttributes* faces = nullptr;
  const QvGiVertexAttributes* perVertex = nullptr;
  if (!vertexNormals.isEmpty()) {
    vertexData.normals = vertexNormals.begin();
    vertexData.orientation = -1;
    perVertex = &vertexData;
  } else if (triangleNormals.length() == 1) {
    repeated.resize(triangleCount(), triangleNormals[0]);
    faceData.normals = repeated.begin();
    faces = &faceData;
  } else if (!triangleNormals.isEmpty()) {
    faceData.normals = triangleNormals.begin();
    faces = &faceData;
  }
  // The face list's length counts its numbers, not its faces: two triangles make 8.
  geometry.drawShell(std::int32_t(vertices.length()), vertices.begin(), std::int32_t(faceList.length()),
                     faceList.begin(), &edges, faces, perVertex);
}

void QvBrepRenderCacheElement::computeTriangleNormals() {
  if (!triangleNormals.isEmpty()) return;
  const std::uint32_t count = triangleCount();
  triangleNormals.reserve(count);
  for (std::uint32_t t = 0; t < count; ++t) {
    const QvGePoint3d& a = vertices[corner(t, 0)];
    const QvGePoint3d& b = vertices[corner(t, 1)];
    const QvGePoint3d& c = vertices[corner(t, 2)];
    QvGeVector3d normal;
    if (!(a == b || b == c || a == c)) {
      const QvGeVector3d n = (b - a).cross(c - a);
      const double length = n.length();
      // Three corners on one line lie on no plane: no normal either.
      if (length > 1e-300) normal = n / length;
    }
    // Appended even when zero, so that normal t stays the one of triangle t.
    triangleNormals.append(normal);
  }
}

void QvBrepRenderCacheElement::setSingleNormal(const QvGeVector3d& normal) {
  triangleNormals.resize(0);
  triangleNormals.append(normal);
}

// The caller unpacks the flags beforehand and packs them again afterwards, since edgeFlags itself
// is not changed here. The numbers must rise strictly.
void QvBrepRenderCacheElement::removeTriangles(const std::vector<std::uint32_t>& numbers, QvArray<std::uint8_t>& flags,
                                               bool references) {
  std::uint32_t removed = 0;
  for (const std::uint32_t number : numbers) {
    if (number < removed) qvRaiseInvalidIndex();  // not ascending
    // Earlier removals have shifted the rest down: for numbers 2 and 5 the second is found at 5 -
    // 1 = 4.
    const std::uint32_t at = number - removed;
    if (at >= triangleCount() || 3 * at + 3 > flags.length()) qvRaiseInvalidIndex();
    if (references && 3 * at + 3 > triangleReferences.length()) qvRaiseInvalidIndex();
    triangles.removeRange(3 * at, 3 * at + 3);
    // A lone normal stands for every triangle and has to stay.
    if (triangleNormals.length() > 1) triangleNormals.removeAt(at);
    flags.removeSubArray(3 * at, 3 * at + 2);
    if (references) {
      triangleReferences.removeRange(3 * at, 3 * at + 3);
      // References count from 1: the removed triangle was at + 1.
      for (std::uint32_t s = 0; s < triangleReferences.length(); ++s) {
        // Taking out triangle 2 turns a reference of 3 into 0 and one of 5 into 4.
        const std::uint32_t reference = triangleReferences.at(s);
        if (reference == at + 1) triangleReferences.setAt(s, 0);
        else if (reference > at + 1) triangleReferences.setAt(s, reference - 1);
      }
    }
    ++removed;
  }
}

void QvBrepRenderCacheElement::compact() {
  vertices.setPhysicalLength(vertices.length());
  triangleNormals.setPhysicalLength(triangleNormals.length());
  if (triangles.width() != 0) triangles.compact();
  if (triangleReferences.width() != 0) triangleReferences.compact();
  edgeFlags.setPhysicalLength(edgeFlags.length());
  vertexNormals.setPhysicalLength(vertexNormals.length());
}

// Tolerances are compared exactly, so the smallest difference counts as other settings.
bool QvBrepRenderCache::matches(const QvBrepTessellationSettings& other) const {
  return settings.countLimit == other.countLimit && settings.distanceTolerance == other.distanceTolerance &&
         settings.angleTolerance == other.angleTolerance && settings.auxTolerance1 == other.auxTolerance1 &&
         settings.auxTolerance2 == other.auxTolerance2 && settings.edgeSampleCount == other.edgeSampleCount &&
         settings.gridDivisions == other.gridDivisions;
}

void QvBrepRenderCache::draw(QvGiCommonDraw* context) const {
  if (context == nullptr) return;
  QvGiGeometry& geometry = context->primitiveSink();
  QvGiSubEntityTraits& traits = context->subEntityTraits();
  const QvBrepAutoModelTransform pushed(transform, geometry);
  // The elements below set mapper and material without putting them back; this guard restores both
  // once, after the last of them.
  const QvBrepAutoMaterial material(context);
  QvArray<std::uint8_t> flags;
  QvArray<std::int32_t> faceList;
  std::uint32_t mostFlags = 0, mostFaceList = 0;
  for (const QvBrepRenderCacheElement& element : elements) {
    const std::uint32_t packed = element.edgeFlags.length();
    // The same four or eight flags per byte as the unpacking makes, so its resize stays within the
    // reserve.
    mostFlags = std::max(mostFlags, packed * (element.edgeFlagPacking == kQvBrepTwoBitFlags ? 4u : 8u));
    const std::uint32_t n = element.triangles.length();
    mostFaceList = std::max(mostFaceList, n + n / 3);
  }
  flags.reserve(mostFlags);
  faceList.reserve(mostFaceList);
  for (const QvBrepRenderCacheElement& element : elements) {
    if (element.triangleCount() == 0) continue;  // a shell of no faces draws nothing
    // Ends with each pass, so an element without a colour is drawn in the caller's colour and not
    // in its predecessor's.
    const QvBrepAutoColor color(element.color, traits);
    traits.setMapper(element.mapper.get());
    traits.setMaterial(element.material);
    traits.setSelectionMarker(element.selectionMarker);
    element.draw(geometry, flags, faceList);
  }
}

void qvBrepDrawCacheSilhouettes(std::vector<QvBrepRenderCacheElement>& elements, const QvGeVector3d& viewDirection,
                                QvGiSubEntityTraits& traits, QvGiGeometry& geometry) {
  constexpr double kFlat = 1e-8;
  for (QvBrepRenderCacheElement& element : elements) {
    element.computeTriangleNormals();
    const std::uint32_t sides = 3 * element.triangleCount();
    if (element.edgeFlagPacking != kQvBrepTwoBitFlags) continue;  // one bit per side: no folds
    // With one shared normal i equals k below, so no side of the element passes the silhouette
    // test.
    const bool single = element.triangleNormals.length() == 1;
    for (std::uint32_t s = 0; s < sides; ++s) {
      if (qvBrepEdgeVisibilityAt(element.edgeFlags, element.edgeFlagPacking, s) != 2) continue;
      // s only rises, so no later side has a reference either.
      if (s >= element.triangleReferences.length()) break;
      const std::uint32_t across = element.triangleReferences.at(s);
      const std::uint32_t t = s / 3;
      // A side both its triangles flag is drawn once, from the first of them.
      if (across == 0 || across - 1 < t) continue;
      const QvGeVector3d& ni = element.triangleNormals[single ? 0 : t];
      const QvGeVector3d& ng = element.triangleNormals[single ? 0 : across - 1];
      // A triangle without a plane faces neither way.
      if (ni.isZeroWithin() || ng.isZeroWithin()) continue;
      const double i = viewDirection.dot(ni), k = viewDirection.dot(ng);
      // Opposite signs make a silhouette, as with i = 0.5 and k = -0.5. When one triangle is
      // edge-on, the other must be negative: a strip seen edge-on between a positive and a
      // negative neighbour so gives one line, on the negative side, and not two.
      const bool silhouette = (std::abs(i) <= kFlat && std::abs(k) > kFlat && k < 0) ||
                              (std::abs(k) <= kFlat && std::abs(i) > kFlat && i < 0) ||
                              (std::abs(i) > kFlat && std::abs(k) > kFlat && ((i < 0) != (k < 0)));
      if (!silhouette) continue;
      // The side runs from its corner to the next, wrapping round: s = 5 is triangle 1, from
      // corner 2 to corner 0.
      const QvGePoint3d side[2] = {element.vertices[element.corner(t, s % 3)],
                                   element.vertices[element.corner(t, (s + 1) % 3)]};
      const QvBrepAutoColor color(element.color, traits);
      traits.setSelectionMarker(element.selectionMarker);
      geometry.drawPolyline(2, side, nullptr, -1);
    }
  }
}
