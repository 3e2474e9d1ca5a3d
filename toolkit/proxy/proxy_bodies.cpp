/*
 * Reads the variable-length bodies of mesh and shell records from a stream that stands at the
 * start of the body. Each body gives its vertices first, then optional edge, face and vertex data
 * announced by flag words; a shell has its face list in between. Edge and face counts are not
 * stored but worked out from the mesh size or the face list, so the parts must be read in stream
 * order. Counts are checked against the bytes left in the record before an array is sized, and a
 * failed read leaves the output cleared.
 */
#include "toolkit/proxy/proxy_bodies.h"

#include "toolkit/core/context.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/stream.h"
#include "toolkit/proxy/proxy_stream.h"

namespace {

// The first count refused; 32,767 is the largest accepted.
constexpr int32_t kCountLimit = 32768;
// Three 8-byte reals.
constexpr int32_t kPointSize = 24;

// Bits of the flag word before each group. Edges, faces and vertices share the numbering, but each
// group heeds only the bits that apply to it.
enum ItemBits : int32_t {
  kColours = 0x01,
  kLayers = 0x02,
  kLinetypes = 0x04,
  kMarkers = 0x20,
  kVisibility = 0x40,
  kNormals = 0x80,
  kOrientation = 0x400,
};

// Whether count items of itemSize bytes fit in the record's bytes left (and the 16-bit
// limit); sets the error code when not.
bool countFits(HctStream* s, const HctProxyPrimitive& record, int64_t count, int32_t itemSize, int32_t error) {
  // The product is taken in 64 bits. An itemSize of 0 tests the range of the count alone.
  if (count >= 0 && count < kCountLimit && count * itemSize <= hctProxyBytesLeft(s, record)) return true;
  hctSetLastError(error);
  return false;
}

// Whole items that fit are counted before the resize, so a short record cannot cause a large
// allocation; 7 bytes left hold 3 shorts.
bool readShortArray(HctStream* s, const HctProxyPrimitive& r, int32_t count, std::vector<int16_t>* out) {
  if (count > hctProxyBytesLeft(s, r) / 2) return false;
  out->resize(static_cast<size_t>(count));
  return hctReadProxyShorts(s, out->data(), count) == 1;
}

bool readLongArray(HctStream* s, const HctProxyPrimitive& r, int32_t count, std::vector<int32_t>* out) {
  if (count > hctProxyBytesLeft(s, r) / 4) return false;
  out->resize(static_cast<size_t>(count));
  return hctReadProxyLongs(s, out->data(), count) == 1;
}

// One group of per-item data. Edges: colours, layers, linetypes, markers, visibility.
// Faces: colours, layers, markers, normals, visibility.
bool readItems(HctStream* s, const HctProxyPrimitive& r, int32_t count, bool edges, HctProxyItemData* d) {
  if (hctStreamReadLong(s, &d->flags) != 1) return false;
  const int32_t f = d->flags;
  if (f == 0) return true;
  // The arrays follow one another without sizes of their own, so this order is the layout of the
  // stream. Markers and normals are not kept, but they must be skipped for visibility to be read
  // from the right place.
  if ((f & kColours) && !readShortArray(s, r, count, &d->colours)) return false;
  if ((f & kLayers) && !readShortArray(s, r, count, &d->layers)) return false;
  if (edges && (f & kLinetypes) && !readShortArray(s, r, count, &d->linetypes)) return false;
  if ((f & kMarkers) && !hctSkipProxyLongs(s, count)) return false;
  if (!edges && (f & kNormals) && !hctSkipProxyPoints(s, count)) return false;
  return !(f & kVisibility) || readLongArray(s, r, count, &d->visibility);
}

// Normals are one per vertex, the orientation is a single long for the whole body. Both are passed
// over; only the flags are handed back.
bool readVertexData(HctStream* s, int32_t count, int32_t* flags) {
  if (hctStreamReadLong(s, flags) != 1) return false;
  if ((*flags & kNormals) && !hctSkipProxyPoints(s, count)) return false;
  int32_t orientation = 0;
  return !(*flags & kOrientation) || hctStreamReadLong(s, &orientation) == 1;
}

// Does not check count; the callers do so with countFits first.
bool readVertices(HctStream* s, int32_t count, std::vector<HctPoint3d>* out) {
  out->resize(static_cast<size_t>(count));
  for (HctPoint3d& p : *out) {
    if (hctReadProxyPoint(s, &p) != 1) return false;
  }
  return true;
}

// Counts the faces and edges of a face list; false when a loop runs past the list.
bool countLoops(const std::vector<int32_t>& list, int32_t* faces, int32_t* edges) {
  *faces = *edges = 0;
  for (size_t i = 0; i < list.size();) {
    const int64_t count = list[i];
    // Negated in 64 bits, since the lowest 32-bit value has no positive counterpart. The list 4,
    // 0, 1, 2, 3, -3, 4, 5, 6 gives one face and 7 edges: the hole adds its edges but no face.
    const int64_t n = count < 0 ? -count : count;
    if (n > static_cast<int64_t>(list.size() - i - 1)) return false;
    if (count >= 0) ++*faces;
    *edges += static_cast<int32_t>(n);
    i += static_cast<size_t>(n) + 1;
  }
  return true;
}

bool readShellBody(HctStream* s, const HctProxyPrimitive& r, HctProxyShell* out) {
  if (!countFits(s, r, r.count, kPointSize, kHctErrMemory252) || !readVertices(s, r.count, &out->vertices)) {
    return false;
  }
  int32_t size = 0;
  if (hctStreamReadLong(s, &size) != 1) return false;
  if (!countFits(s, r, size, 4, kHctErrMemory253) || !readLongArray(s, r, size, &out->faceList)) return false;
  // Must come before readItems, which sizes the edge and face arrays by these two counts.
  if (!countLoops(out->faceList, &out->faceCount, &out->edgeCount)) return false;
  return readItems(s, r, out->edgeCount, true, &out->edges) && readItems(s, r, out->faceCount, false, &out->faces) &&
         readVertexData(s, r.count, &out->vertexFlags);
}

bool readMeshBody(HctStream* s, const HctProxyPrimitive& r, HctProxyMesh* out) {
  const int64_t rows = r.count, columns = r.columns;
  // Rows and columns are tested one by one first, because two negative values would pass as a
  // product: -2 by -3 gives 6.
  if (!countFits(s, r, rows, 0, kHctErrMemory250) || !countFits(s, r, columns, 0, kHctErrMemory250) ||
      !countFits(s, r, rows * columns, kPointSize, kHctErrMemory250)) {
    return false;
  }
  out->rows = r.count;
  out->columns = r.columns;
  if (!readVertices(s, r.count * r.columns, &out->vertices)) return false;
  // A mesh of 3 rows and 4 columns has 3 * 3 + 4 * 2 = 17 edges and 2 * 3 = 6 faces. Zero is
  // handled apart because the formulas go wrong there: 0 rows and 5 columns would give -5 edges.
  const int32_t edges = rows == 0 || columns == 0 ? 0 : static_cast<int32_t>(rows * (columns - 1) + columns * (rows - 1));
  const int32_t faces = rows == 0 || columns == 0 ? 0 : static_cast<int32_t>((rows - 1) * (columns - 1));
  return readItems(s, r, edges, true, &out->edges) && readItems(s, r, faces, false, &out->faces) &&
         readVertexData(s, r.count * r.columns, &out->vertexFlags);
}

}  // namespace

// The output is reset before reading and again on failure, so the caller never sees a half-read
// body or data from an earlier record.
int hctReadProxyMesh(HctStream* stream, const HctProxyPrimitive& record, HctProxyMesh* out) {
  *out = HctProxyMesh{};
  if (!stream) {
    hctSetLastError(kHctErrReadNullBlob);
    return 0;
  }
  if (readMeshBody(stream, record, out)) return 1;
  *out = HctProxyMesh{};
  return 0;
}

int hctReadProxyShell(HctStream* stream, const HctProxyPrimitive& record, HctProxyShell* out) {
  *out = HctProxyShell{};
  if (!stream) {
    hctSetLastError(kHctErrReadNullBlob);
    return 0;
  }
  if (readShellBody(stream, record, out)) return 1;
  *out = HctProxyShell{};
  return 0;
}

void hctFreeProxyMesh(HctProxyMesh* mesh) {
  // Saved first, because the assignment below resets every field, vertexFlags included.
  const int32_t rows = mesh->rows, columns = mesh->columns;
  *mesh = HctProxyMesh{};
  mesh->rows = rows;
  mesh->columns = columns;
}

void hctFreeProxyShell(HctProxyShell* shell) { *shell = HctProxyShell{}; }
