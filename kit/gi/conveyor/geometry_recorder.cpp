// Records: a 32-bit kind, then the primitive's fields without padding, each value as its bytes
// in memory. Optional vectors are written as zero vectors when absent; the attribute records of
// meshes and shells as a presence byte and, when present, one presence byte per array followed
// by its elements, their counts derived from the primitive.
#include "kit/gi/conveyor/geometry_recorder.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "kit/ge/ellip_arc3d.h"
#include "kit/ge/knot_vector.h"
#include "kit/ge/nurb_curve.h"
#include "kit/gi/primitive_attributes.h"
#include "kit/gi/sub_entity_traits.h"
#include "kit/rx/error.h"

namespace {

// Turns primitive calls into a flat run of bytes and turns those bytes back into calls on a second
// geometry. On the way in, an on... method wraps the stream in a short-lived Writer, puts the kind
// and then the fields; on the way out, play() wraps it in a Reader, and Replay picks a method by
// kind, rebuilds the arguments in local storage and calls the destination. The stream's position
// is the state both directions depend on. Records carry no length and fields no tags, so a writing
// method and its reading twin must agree on order and width, and attribute counts must come from
// the same shellCounts or meshCounts on both sides.
enum Kind : std::int32_t {
  kCircle = 1,
  kCircle3Points = 2,
  kArc = 3,
  kArc3Points = 4,
  kPolyline = 5,
  kPolygon = 7,
  kMesh = 8,
  kShell = 9,
  kText = 11,
  kShape = 12,
  kNurbs = 13,
  kEllipArc = 14,
  kRasterImage = 15,
  kMetafile = 16,
  kXline = 17,
  kRay = 18,
};

// References travel as the addresses they were given.
using Ref = std::uint64_t;
// Widens a pointer to 64 bits, so a reference takes eight bytes in a record whatever the
// platform's pointer size. Null becomes 0 on the usual platforms and comes back as null through
// objectOf.
template <class T>
Ref refOf(const T* object) {
  return Ref(reinterpret_cast<std::uintptr_t>(object));
}
// The reverse of refOf. Nothing checks the object behind the address, so it has to stay alive from
// the recording until the destination has used it.
template <class T>
T* objectOf(Ref ref) {
  return reinterpret_cast<T*>(std::uintptr_t(ref));
}

// ---- Writing ----------------------------------------------------------------------------------

class Writer {
 public:
  explicit Writer(QvMemoryStream& stream) : stream_(stream) {}
  // The width written follows from the argument's deduced type, not from the reader. That is why
  // callers cast, as in std::int16_t(arcKind): passing the plain 32-bit value would write two
  // bytes more than get<std::int16_t>() takes, and the fields after it would be read shifted.
  template <class T>
  void put(const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    stream_.putBytes(&value, sizeof(T));
  }
  template <class T>
  void putArray(const T* values, std::size_t count) {
    static_assert(std::is_trivially_copyable_v<T>);
    // A count of 0 writes nothing, so values may then be null. The byte count is passed in 32
    // bits, so count * sizeof(T) has to stay below 4 GiB.
    if (count != 0) stream_.putBytes(values, std::uint32_t(count * sizeof(T)));
  }
  // An absent vector takes as much room as a given one, which keeps the fields after it in place
  // without a flag. The price is that a given zero vector can't be told from an absent one on
  // reading.
  void putOptional(const QvGeVector3d* v) { put(v != nullptr ? *v : QvGeVector3d()); }
  // A presence byte, then the array's count elements when it is given.
  template <class T>
  void putSubBlock(const T* values, std::size_t count) {
    // The element count is not stored. The reader works it out again from the primitive, so count
    // must be the value that mesh() or shell() in Replay will arrive at.
    put(std::uint8_t(values != nullptr ? 1 : 0));
    if (values != nullptr) putArray(values, count);
  }
  void putEdges(const QvGiEdgeAttributes* edges, std::size_t count);
  void putFaces(const QvGiFaceAttributes* faces, std::size_t count);
  void putVertices(const QvGiVertexAttributes* vertices, std::size_t count);

 private:
  QvMemoryStream& stream_;
};

// Arrays of references are written reference by reference.
template <>
void Writer::putSubBlock(QvDbStub* const* values, std::size_t count) {
  // The same layout as the general template, but with eight-byte references as elements, which
  // readRefs expects. The general version would copy the pointers themselves, and these are
  // narrower than a Ref on a 32-bit platform.
  put(std::uint8_t(values != nullptr ? 1 : 0));
  if (values != nullptr)
    for (std::size_t i = 0; i < count; ++i) put(refOf(values[i]));
}

// The order of the sub-blocks is part of the format and must match readEdges, since a presence
// byte doesn't say which array it belongs to. For a shell with 4 edges and only colors given, the
// bytes are 1 for the record, 1 for colors, 4 * 2 for the 16-bit values and five zero bytes for
// the absent arrays, 15 in all.
void Writer::putEdges(const QvGiEdgeAttributes* edges, std::size_t count) {
  put(std::uint8_t(edges != nullptr ? 1 : 0));
  if (edges == nullptr) return;
  putSubBlock(edges->colors, count);
  putSubBlock(edges->trueColors, count);
  putSubBlock(edges->layerIds, count);
  putSubBlock(edges->linetypeIds, count);
  putSubBlock(edges->selectionMarkers, count);
  putSubBlock(edges->visibility, count);
}

// Mirrors readFaces sub-block by sub-block; a new array has to be added at the same place in both.
// count is the number of faces, not of loops, so a shell's holes have no entries of their own.
void Writer::putFaces(const QvGiFaceAttributes* faces, std::size_t count) {
  put(std::uint8_t(faces != nullptr ? 1 : 0));
  if (faces == nullptr) return;
  putSubBlock(faces->colors, count);
  putSubBlock(faces->trueColors, count);
  putSubBlock(faces->layerIds, count);
  putSubBlock(faces->selectionMarkers, count);
  putSubBlock(faces->normals, count);
  putSubBlock(faces->visibility, count);
  putSubBlock(faces->materialIds, count);
  putSubBlock(faces->mappers, count);
  putSubBlock(faces->transparencies, count);
}

// Unlike the edge and face records, this one has a scalar, the orientation, which is narrowed to
// 16 bits and comes before the arrays. count is the number of vertices.
void Writer::putVertices(const QvGiVertexAttributes* vertices, std::size_t count) {
  put(std::uint8_t(vertices != nullptr ? 1 : 0));
  if (vertices == nullptr) return;
  put(std::int16_t(vertices->orientation));
  putSubBlock(vertices->normals, count);
  putSubBlock(vertices->trueColors, count);
}

// Mappers are recorded by copying their bytes, so this type must not gain a member with copying of
// its own, such as a string or a smart pointer.
static_assert(std::is_trivially_copyable_v<QvGiMappingSettings>);

// The edges and faces of a shell's face list: every loop's size adds its edges, a loop of
// positive count opens a face (a loop of zero or negative count is a hole of the face before).
// A list that runs short counts what it holds.
void shellCounts(std::int32_t length, const std::int32_t* list, std::size_t& edges, std::size_t& faces) {
  edges = faces = 0;
  // For the list 4,0,1,2,3,-3,4,5,6 the first step adds 4 edges, opens a face and moves i from 0
  // to 5; the second reads -3, adds 3 edges and moves i to 9, which ends the walk with 7 edges and
  // 1 face. A zero count still moves i by one, so the loop goes on.
  for (std::int64_t i = 0; i < length;) {
    // Held in 64 bits because the smallest 32-bit value has no positive counterpart in 32 bits,
    // and because i + 1 + size may exceed the 32-bit range.
    const std::int64_t count = list[i];
    const std::int64_t size = count < 0 ? -count : count;
    edges += std::size_t(size);
    if (count > 0) ++faces;
    i += 1 + size;
  }
}

void meshCounts(std::int64_t rows, std::int64_t columns, std::size_t& edges, std::size_t& faces) {
  // An empty grid has to be handled first: with rows 0 and columns 4 the edge formula would give 0
  // * 3 + 4 * -1 = -4, which becomes a huge number once cast to std::size_t.
  if (rows < 1 || columns < 1) {
    edges = faces = 0;
    return;
  }
  // Edges along the rows are counted before those along the columns. A grid of 3 rows and 4
  // columns has 3 * 3 + 4 * 2 = 17 edges and 2 * 3 = 6 faces; a single row of 4 has 3 edges and no
  // face.
  edges = std::size_t(rows * (columns - 1) + columns * (rows - 1));
  faces = std::size_t((rows - 1) * (columns - 1));
}

// ---- Reading ----------------------------------------------------------------------------------

// Reads a record's fields, never past the recording's size.
class Reader {
 public:
  // size is a position in the stream, not a length from where reading starts, because need() and
  // atEnd() compare it with stream_.position().
  Reader(QvMemoryStream& stream, std::uint64_t size) : stream_(stream), size_(size) {}
  bool atEnd() { return stream_.position() >= size_; }
  template <class T>
  T get() {
    static_assert(std::is_trivially_copyable_v<T>);
    // The check comes before the read, so a record cut off by size raises instead of picking up
    // bytes that an earlier, longer recording left behind.
    need(sizeof(T));
    T value;
    stream_.getBytes(&value, sizeof(T));
    return value;
  }
  // count elements; a count the recording cannot hold ends it (46) before anything is grown.
  template <class T>
  void getArray(std::int64_t count, std::vector<T>& out) {
    static_assert(std::is_trivially_copyable_v<T>);
    // A negative count must be stopped here, since the casts to unsigned below would turn it into
    // an enormous one.
    if (count < 0) qvRaise(eQvInvalidInput);
    need(std::uint64_t(count) * sizeof(T), std::uint64_t(count));
    out.resize(std::size_t(count));
    if (count != 0) stream_.getBytes(out.data(), std::uint32_t(std::uint64_t(count) * sizeof(T)));
  }
  // The vector's bytes are consumed whether or not it counts as given. The result points into
  // storage, so the caller has to keep storage alive and unchanged until the destination has
  // returned.
  const QvGeVector3d* getOptional(QvGeVector3d& storage) {
    storage = get<QvGeVector3d>();
    return storage == QvGeVector3d() ? nullptr : &storage;
  }

 private:
  void need(std::uint64_t bytes, std::uint64_t count = 1) {
    const std::uint64_t at = stream_.position();
    // A position already beyond size gives 0 instead of letting the unsigned subtraction wrap
    // round to a huge remainder.
    const std::uint64_t left = at < size_ ? size_ - at : 0;
    // count is tested apart from bytes because their product may wrap: 2^61 elements of 8 bytes
    // come to 2^64, which is 0 in 64 bits and would pass the second test alone. An element takes
    // at least one byte, so a count above the bytes left can never fit. The last test keeps the
    // length within the 32 bits handed to getBytes.
    if (count > left || bytes > left || bytes > UINT32_MAX) qvRaise(eQvUnexpectedEof);
  }
  QvMemoryStream& stream_;
  std::uint64_t size_;
};

// The arrays of one attribute record read back, and the record pointing at them.
struct EdgesRead {
  std::vector<std::uint16_t> colors;
  std::vector<std::uint32_t> trueColors;
  std::vector<Ref> layers, linetypes;
  std::vector<QvDbStub*> layerIds, linetypeIds;
  std::vector<std::int32_t> markers;
  std::vector<std::uint8_t> visibility;
  QvGiEdgeAttributes record;
};

struct FacesRead {
  std::vector<std::uint16_t> colors;
  std::vector<std::uint32_t> trueColors;
  std::vector<Ref> layers, materials;
  std::vector<QvDbStub*> layerIds, materialIds;
  std::vector<std::int32_t> markers;
  std::vector<QvGeVector3d> normals;
  std::vector<std::uint8_t> visibility;
  std::vector<QvGiMappingSettings> mappers;
  std::vector<std::uint32_t> transparencies;
  QvGiFaceAttributes record;
};

struct VerticesRead {
  std::vector<QvGeVector3d> normals;
  std::vector<std::uint32_t> trueColors;
  QvGiVertexAttributes record;
};

template <class T>
const T* readSubBlock(Reader& in, std::size_t count, std::vector<T>& storage) {
  // Null stands for an array that was not given. One given with a count of 0 has no bytes after
  // its presence byte and may also come back as null, since data() of an empty vector may be null.
  if (in.get<std::uint8_t>() == 0) return nullptr;
  in.getArray(std::int64_t(count), storage);
  return storage.data();
}

// Reads the 64-bit references into raw first, then converts them one by one into out, since the
// two element types may differ in size. A null from readSubBlock, whether for an absent or an
// empty array, needs no further reading.
QvDbStub* const* readRefs(Reader& in, std::size_t count, std::vector<Ref>& raw, std::vector<QvDbStub*>& out) {
  if (readSubBlock(in, count, raw) == nullptr) return nullptr;
  out.resize(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) out[i] = objectOf<QvDbStub>(raw[i]);
  return out.data();
}

// Returns null for an absent record, and otherwise a record whose absent arrays are null, so the
// destination sees the same distinction the recorder was given. The vectors' element types fix the
// widths read here and must match those of the fields putEdges writes.
const QvGiEdgeAttributes* readEdges(Reader& in, std::size_t count, EdgesRead& e) {
  if (in.get<std::uint8_t>() == 0) return nullptr;
  e.record.colors = readSubBlock(in, count, e.colors);
  e.record.trueColors = readSubBlock(in, count, e.trueColors);
  e.record.layerIds = readRefs(in, count, e.layers, e.layerIds);
  e.record.linetypeIds = readRefs(in, count, e.linetypes, e.linetypeIds);
  e.record.selectionMarkers = readSubBlock(in, count, e.markers);
  e.record.visibility = readSubBlock(in, count, e.visibility);
  return &e.record;
}

const QvGiFaceAttributes* readFaces(Reader& in, std::size_t count, FacesRead& f) {
  if (in.get<std::uint8_t>() == 0) return nullptr;
  f.record.colors = readSubBlock(in, count, f.colors);
  f.record.trueColors = readSubBlock(in, count, f.trueColors);
  f.record.layerIds = readRefs(in, count, f.layers, f.layerIds);
  f.record.selectionMarkers = readSubBlock(in, count, f.markers);
  f.record.normals = readSubBlock(in, count, f.normals);
  f.record.visibility = readSubBlock(in, count, f.visibility);
  f.record.materialIds = readRefs(in, count, f.materials, f.materialIds);
  f.record.mappers = readSubBlock(in, count, f.mappers);
  f.record.transparencies = readSubBlock(in, count, f.transparencies);
  return &f.record;
}

// count must be the number of vertices read just before, for a mesh as well as for a shell.
const QvGiVertexAttributes* readVertices(Reader& in, std::size_t count, VerticesRead& v) {
  if (in.get<std::uint8_t>() == 0) return nullptr;
  v.record.orientation = in.get<std::int16_t>();
  v.record.normals = readSubBlock(in, count, v.normals);
  v.record.trueColors = readSubBlock(in, count, v.trueColors);
  return &v.record;
}

// One record of each kind read and handed to the destination.
class Replay {
 public:
  Replay(Reader& in, QvGiConveyorGeometry& out) : in_(in), out_(out) {}
  void record(std::int32_t kind);

 private:
  QvGePoint3d point() { return in_.get<QvGePoint3d>(); }
  QvGeVector3d vector() { return in_.get<QvGeVector3d>(); }
  void circle();
  void arc();
  void polyline();
  void polygon();
  void mesh();
  void shell();
  void text();
  void shape();
  void nurbs();
  void ellipArc();
  void rasterImage();
  void metafile();

  Reader& in_;
  QvGiConveyorGeometry& out_;
  // Storage for the extrusion handed out by pointer, shared by the record methods. The next record
  // that reads an extrusion overwrites it, so a destination must not keep the pointer after its
  // call returns.
  QvGeVector3d extrusion_;
};

void Replay::record(std::int32_t kind) {
  switch (kind) {
    case kCircle: return circle();
    case kCircle3Points: {
      // The fields are read into locals, one declarator after another, because C++ leaves the
      // order in which function arguments are evaluated open. Calling point() three times inside
      // the argument list could swap the points.
      const QvGePoint3d a = point(), b = point(), c = point();
      return out_.onCircle3Points(a, b, c, in_.getOptional(extrusion_));
    }
    case kArc: return arc();
    case kArc3Points: {
      const QvGePoint3d a = point(), b = point(), c = point();
      // Read as a signed 16-bit value and widened, so a negative kind keeps its sign; a kind
      // outside the 16-bit range does not come back as it was given.
      const std::int32_t arcKind = in_.get<std::int16_t>();
      return out_.onArc3Points(a, b, c, arcKind, in_.getOptional(extrusion_));
    }
    case kPolyline: return polyline();
    case kPolygon: return polygon();
    case kMesh: return mesh();
    case kShell: return shell();
    case kText: return text();
    case kShape: return shape();
    case kNurbs: return nurbs();
    case kEllipArc: return ellipArc();
    case kRasterImage: return rasterImage();
    case kMetafile: return metafile();
    case kXline: {
      const QvGePoint3d a = point(), b = point();
      return out_.onXline(a, b);
    }
    case kRay: {
      const QvGePoint3d a = point(), b = point();
      return out_.onRay(a, b);
    }
    default:
      // Without a known kind there is no way to tell where the record ends, so reading can't skip
      // it and go on with the next.
      qvRaise(eQvInvalidInput);
  }
}

void Replay::circle() {
  const QvGePoint3d center = point();
  const double radius = in_.get<double>();
  const QvGeVector3d normal = vector();
  out_.onCircle(center, radius, normal, in_.getOptional(extrusion_));
}

void Replay::arc() {
  const QvGePoint3d center = point();
  const double radius = in_.get<double>();
  const QvGeVector3d normal = vector(), start = vector();
  const double sweep = in_.get<double>();
  const std::int32_t arcKind = in_.get<std::int16_t>();
  out_.onArc(center, radius, normal, start, sweep, arcKind, in_.getOptional(extrusion_));
}

void Replay::polyline() {
  std::vector<QvGePoint3d> points;
  // The count is an argument, so it has been read before getArray starts on the elements that
  // follow it.
  in_.getArray(in_.get<std::int32_t>(), points);
  const std::int32_t flags = in_.get<std::int32_t>();
  QvGeVector3d normal;
  // The flags decide which fields exist at all, so they must be tested in the order of writing.
  // Flags of 5, for example, mean a normal and a marker: the normal is read, extrusion_ is left
  // alone, and the marker comes straight after the normal.
  if ((flags & 1) != 0) normal = vector();
  if ((flags & 2) != 0) extrusion_ = vector();
  const std::int32_t marker = (flags & 4) != 0 ? in_.get<std::int32_t>() : -1;
  out_.onPolyline(std::int32_t(points.size()), points.data(), (flags & 1) != 0 ? &normal : nullptr,
                  (flags & 2) != 0 ? &extrusion_ : nullptr, marker);
}

// Without an extrusion a zero normal means none; with one both go as they were read.
void Replay::polygon() {
  std::vector<QvGePoint3d> points;
  in_.getArray(in_.get<std::int32_t>(), points);
  const QvGeVector3d normal = vector();
  extrusion_ = vector();
  const bool extruded = extrusion_ != QvGeVector3d();
  // With no normal given and an extrusion of (0,0,1), the destination gets a pointer to a zero
  // normal, not null. With neither given, both pointers are null.
  const bool normalGiven = extruded || normal != QvGeVector3d();
  out_.onPolygon(std::int32_t(points.size()), points.data(), normalGiven ? &normal : nullptr,
                 extruded ? &extrusion_ : nullptr);
}

void Replay::mesh() {
  const std::int32_t rows = in_.get<std::int32_t>(), columns = in_.get<std::int32_t>();
  // Both signs are checked before multiplying, since two negative sizes such as -2 and -3 would
  // give a plausible count of 6. The product is then formed in 64 bits, where two 32-bit sizes
  // can't overflow.
  if (rows < 0 || columns < 0) qvRaise(eQvInvalidInput);
  std::vector<QvGePoint3d> vertices;
  in_.getArray(std::int64_t(rows) * columns, vertices);
  std::size_t edgeCount = 0, faceCount = 0;
  meshCounts(rows, columns, edgeCount, faceCount);
  EdgesRead edges;
  FacesRead faces;
  VerticesRead vertexData;
  // The three records are read in the order onMesh writes them, in separate statements and not
  // inside the call, whose arguments may be evaluated in any order. Their storage is declared
  // above so that it lasts through onMesh.
  const QvGiEdgeAttributes* e = readEdges(in_, edgeCount, edges);
  const QvGiFaceAttributes* f = readFaces(in_, faceCount, faces);
  const QvGiVertexAttributes* v = readVertices(in_, vertices.size(), vertexData);
  out_.onMesh(rows, columns, vertices.data(), e, f, v);
}

void Replay::shell() {
  std::vector<QvGePoint3d> vertices;
  in_.getArray(in_.get<std::int32_t>(), vertices);
  std::vector<std::int32_t> faceList;
  in_.getArray(in_.get<std::int32_t>(), faceList);
  std::size_t edgeCount = 0, faceCount = 0;
  // Edge and face counts depend on the face list's contents, so the whole list has to be read
  // before the attribute records can be sized.
  shellCounts(std::int32_t(faceList.size()), faceList.data(), edgeCount, faceCount);
  EdgesRead edges;
  FacesRead faces;
  VerticesRead vertexData;
  const QvGiEdgeAttributes* e = readEdges(in_, edgeCount, edges);
  const QvGiFaceAttributes* f = readFaces(in_, faceCount, faces);
  const QvGiVertexAttributes* v = readVertices(in_, vertices.size(), vertexData);
  out_.onShell(std::int32_t(vertices.size()), vertices.data(), std::int32_t(faceList.size()),
               faceList.data(), e, f, v);
}

void Replay::text() {
  const QvGePoint3d position = point();
  const QvGeVector3d direction = vector(), up = vector();
  std::vector<char16_t> characters;
  in_.getArray(in_.get<std::int32_t>(), characters);
  const bool raw = in_.get<std::uint8_t>() != 0;
  const auto* style = objectOf<const QvGiTextStyle>(in_.get<Ref>());
  // The characters are passed with their count and no terminating zero after them, so the
  // destination has to go by the count.
  out_.onText(position, direction, up, characters.data(), std::int32_t(characters.size()), raw, style,
              in_.getOptional(extrusion_));
}

void Replay::shape() {
  const QvGePoint3d position = point();
  const QvGeVector3d direction = vector(), up = vector();
  const std::int32_t number = in_.get<std::int32_t>();
  const auto* style = objectOf<const QvGiTextStyle>(in_.get<Ref>());
  out_.onShape(position, direction, up, number, style, in_.getOptional(extrusion_));
}

void Replay::nurbs() {
  const std::int32_t degree = in_.get<std::int32_t>();
  std::vector<double> knots, weights;
  std::vector<QvGePoint3d> points;
  // Knots, points and weights each carry their own count. The curve is rebuilt from these arrays
  // on the stack and lives only until onNurbs returns.
  in_.getArray(in_.get<std::int32_t>(), knots);
  in_.getArray(in_.get<std::int32_t>(), points);
  in_.getArray(in_.get<std::int32_t>(), weights);
  const QvGeKnotVector knotVector(int(knots.size()), knots.data(), 1e-9);
  const QvGeNurbCurve3d curve(degree, knotVector, points.data(), int(points.size()), weights.data(),
                              int(weights.size()), false);
  out_.onNurbs(curve);
}

void Replay::ellipArc() {
  const QvGePoint3d center = point();
  const QvGeVector3d major = vector(), minor = vector();
  const double start = in_.get<double>(), end = in_.get<double>();
  const std::int32_t arcKind = in_.get<std::int16_t>();
  const std::int16_t flags = in_.get<std::int16_t>();
  QvGePoint3d ends[2];
  // End points come before the extrusion although their flag is the higher bit; the order follows
  // onEllipArc. The comma operator guarantees that the first point is read first.
  if ((flags & 2) != 0) ends[0] = point(), ends[1] = point();
  if ((flags & 1) != 0) extrusion_ = vector();
  // The radii are not stored on their own but are the lengths of the two axis vectors: a recorded
  // major vector of (5,0,0) gives a major radius of 5.
  const QvGeEllipArc3d arc(center, major, minor, major.length(), minor.length(), start, end);
  out_.onEllipArc(arc, (flags & 2) != 0 ? ends : nullptr, arcKind, (flags & 1) != 0 ? &extrusion_ : nullptr);
}

void Replay::rasterImage() {
  const QvGePoint3d origin = point();
  const QvGeVector3d u = vector(), v = vector();
  const auto* image = objectOf<const QvGiRasterImage>(in_.get<Ref>());
  std::vector<QvGePoint2d> boundary;
  in_.getArray(in_.get<std::int32_t>(), boundary);
  const bool transparency = in_.get<std::uint8_t>() != 0;
  const double brightness = in_.get<double>(), contrast = in_.get<double>(), fade = in_.get<double>();
  // An empty boundary is passed as null, so one given with a count of 0 and one not given look
  // alike to the destination.
  out_.onRasterImage(origin, u, v, image, boundary.empty() ? nullptr : boundary.data(),
                     std::uint32_t(boundary.size()), transparency, brightness, contrast, fade);
}

void Replay::metafile() {
  const QvGePoint3d origin = point();
  const QvGeVector3d u = vector(), v = vector();
  const auto* metafile = objectOf<const QvRxObject>(in_.get<Ref>());
  const bool deviceAligned = in_.get<std::uint8_t>() != 0;
  const bool clipping = in_.get<std::uint8_t>() != 0;
  out_.onMetafile(origin, u, v, metafile, deviceAligned, clipping);
}

}  // namespace

QvGiGeometryRecorder::QvGiGeometryRecorder(std::uint32_t pageSize)
    : stream_(QvMemoryStream::newStream(pageSize)) {}

// Writes nothing and leaves the stream's position where it was, so a recording made of such calls
// alone has size 0 and play() delivers nothing for it.
void QvGiGeometryRecorder::onPline(const QvGiPolyline&, const QvGeTransform3d*, std::uint32_t, std::uint32_t) {}

void QvGiGeometryRecorder::onPolyline(std::int32_t count, const QvGePoint3d* points, const QvGeVector3d* normal,
                                      const QvGeVector3d* extrusion, std::int32_t baseMarker) {
  Writer out(*stream_);
  out.put(std::int32_t(kPolyline));
  out.put(count);
  out.putArray(points, std::size_t(std::max(count, 0)));
  // -1 is the marker value that means none and is what the replay restores when bit 4 is clear.
  // Any other value, 0 included, is written: a marker of 0 without normal or extrusion gives flags
  // of 4.
  const std::int32_t flags = (normal != nullptr ? 1 : 0) | (extrusion != nullptr ? 2 : 0) | (baseMarker != -1 ? 4 : 0);
  out.put(flags);
  if (normal != nullptr) out.put(*normal);
  if (extrusion != nullptr) out.put(*extrusion);
  if (baseMarker != -1) out.put(baseMarker);
}

void QvGiGeometryRecorder::onPolygon(std::int32_t count, const QvGePoint3d* points, const QvGeVector3d* normal,
                                     const QvGeVector3d* extrusion) {
  Writer out(*stream_);
  out.put(std::int32_t(kPolygon));
  out.put(count);
  out.putArray(points, std::size_t(std::max(count, 0)));
  // Polygons carry no flags, unlike polylines: both vectors are written whether given or not, and
  // polygon() in Replay decides from their values which ones to pass on.
  out.putOptional(normal);
  out.putOptional(extrusion);
}

void QvGiGeometryRecorder::onXline(const QvGePoint3d& first, const QvGePoint3d& second) {
  Writer out(*stream_);
  out.put(std::int32_t(kXline));
  out.put(first);
  out.put(second);
}

void QvGiGeometryRecorder::onRay(const QvGePoint3d& base, const QvGePoint3d& through) {
  Writer out(*stream_);
  out.put(std::int32_t(kRay));
  out.put(base);
  out.put(through);
}

void QvGiGeometryRecorder::onMesh(std::int32_t rows, std::int32_t columns, const QvGePoint3d* vertices,
                                  const QvGiEdgeAttributes* edges, const QvGiFaceAttributes* faces,
                                  const QvGiVertexAttributes* vertexData) {
  Writer out(*stream_);
  out.put(std::int32_t(kMesh));
  out.put(rows);
  out.put(columns);
  // Each factor is widened before the multiplication, so a large grid doesn't overflow 32 bits.
  // Without vertices, putArray writes nothing and doesn't touch the pointer.
  const std::size_t count = rows > 0 && columns > 0 ? std::size_t(rows) * std::size_t(columns) : 0;
  out.putArray(vertices, count);
  std::size_t edgeCount = 0, faceCount = 0;
  meshCounts(rows, columns, edgeCount, faceCount);
  out.putEdges(edges, edgeCount);
  out.putFaces(faces, faceCount);
  out.putVertices(vertexData, count);
}

void QvGiGeometryRecorder::onShell(std::int32_t vertexCount, const QvGePoint3d* vertices,
                                   std::int32_t faceListLength, const std::int32_t* faceList,
                                   const QvGiEdgeAttributes* edges, const QvGiFaceAttributes* faces,
                                   const QvGiVertexAttributes* vertexData) {
  Writer out(*stream_);
  out.put(std::int32_t(kShell));
  // Negative counts are recorded as 0, since the reader rejects a negative one. The clamped length
  // is also the one given to shellCounts, so both sides walk the same list.
  const std::int32_t count = std::max(vertexCount, 0), length = std::max(faceListLength, 0);
  out.put(count);
  out.putArray(vertices, std::size_t(count));
  out.put(length);
  out.putArray(faceList, std::size_t(length));
  std::size_t edgeCount = 0, faceCount = 0;
  shellCounts(length, faceList, edgeCount, faceCount);
  out.putEdges(edges, edgeCount);
  out.putFaces(faces, faceCount);
  out.putVertices(vertexData, std::size_t(count));
}

void QvGiGeometryRecorder::onCircle3Points(const QvGePoint3d& first, const QvGePoint3d& second,
                                           const QvGePoint3d& third, const QvGeVector3d* extrusion) {
  Writer out(*stream_);
  out.put(std::int32_t(kCircle3Points));
  out.put(first);
  out.put(second);
  out.put(third);
  out.putOptional(extrusion);
}

void QvGiGeometryRecorder::onCircle(const QvGePoint3d& center, double radius, const QvGeVector3d& normal,
                                    const QvGeVector3d* extrusion) {
  Writer out(*stream_);
  out.put(std::int32_t(kCircle));
  out.put(center);
  out.put(radius);
  out.put(normal);
  out.putOptional(extrusion);
}

void QvGiGeometryRecorder::onArc3Points(const QvGePoint3d& start, const QvGePoint3d& middle,
                                        const QvGePoint3d& end, std::int32_t arcKind,
                                        const QvGeVector3d* extrusion) {
  Writer out(*stream_);
  out.put(std::int32_t(kArc3Points));
  out.put(start);
  out.put(middle);
  out.put(end);
  // The kind goes between the points and the extrusion as 16 bits, as in onArc and onEllipArc.
  out.put(std::int16_t(arcKind));
  out.putOptional(extrusion);
}

void QvGiGeometryRecorder::onArc(const QvGePoint3d& center, double radius, const QvGeVector3d& normal,
                                 const QvGeVector3d& startVector, double sweep, std::int32_t arcKind,
                                 const QvGeVector3d* extrusion) {
  Writer out(*stream_);
  out.put(std::int32_t(kArc));
  out.put(center);
  out.put(radius);
  out.put(normal);
  out.put(startVector);
  out.put(sweep);
  out.put(std::int16_t(arcKind));
  out.putOptional(extrusion);
}

void QvGiGeometryRecorder::onEllipArc(const QvGeEllipArc3d& arc, const QvGePoint3d* endPoints,
                                      std::int32_t arcKind, const QvGeVector3d* extrusion) {
  Writer out(*stream_);
  out.put(std::int32_t(kEllipArc));
  out.put(arc.center());
  // Axis and radius are folded into one vector, which for an axis of unit length loses nothing:
  // the axis (0,1,0) with radius 2 is written as (0,2,0), and its length gives 2 back.
  out.put(arc.majorAxis() * arc.majorRadius());
  out.put(arc.minorAxis() * arc.minorRadius());
  out.put(arc.startAngle());
  out.put(arc.endAngle());
  out.put(std::int16_t(arcKind));
  // Bit 1 announces an extrusion and bit 2 the end points, so only what was given is written after
  // the flags. Because presence is flagged here, a zero extrusion still arrives as a pointer,
  // unlike in the records that use putOptional.
  out.put(std::int16_t((extrusion != nullptr ? 1 : 0) | (endPoints != nullptr ? 2 : 0)));
  if (endPoints != nullptr) out.putArray(endPoints, 2);
  if (extrusion != nullptr) out.put(*extrusion);
}

void QvGiGeometryRecorder::onNurbs(const QvGeNurbCurve3d& curve) {
  int degree = 0;
  bool rational = false, periodic = false;
  QvGeKnotVector knots;
  QvGePoint3dArray points;
  QvGeDoubleArray weights;
  curve.getDefinition(degree, rational, periodic, knots, points, weights);
  Writer out(*stream_);
  out.put(std::int32_t(kNurbs));
  out.put(std::int32_t(degree));
  // The counts are taken from the arrays getDefinition filled and written before each of them. The
  // rational and periodic results are not recorded.
  out.put(std::int32_t(knots.length()));
  for (int i = 0; i < knots.length(); ++i) out.put(knots.knotAt(i));
  out.put(std::int32_t(points.length()));
  for (const QvGePoint3d& p : points) out.put(p);
  out.put(std::int32_t(weights.length()));
  for (double w : weights) out.put(w);
}

void QvGiGeometryRecorder::onText(const QvGePoint3d& position, const QvGeVector3d& direction,
                                  const QvGeVector3d& up, const char16_t* characters, std::int32_t count,
                                  bool raw, const QvGiTextStyle* style, const QvGeVector3d* extrusion) {
  // A count below 0 stands for a text that runs to its terminating zero.
  if (count < 0) count = characters != nullptr ? std::int32_t(std::char_traits<char16_t>::length(characters)) : 0;
  Writer out(*stream_);
  out.put(std::int32_t(kText));
  out.put(position);
  out.put(direction);
  out.put(up);
  // The count written is the resolved one, so the reader never meets the negative form. "AB" given
  // with -1 is recorded as 2 and two 16-bit units, without the terminating zero.
  out.put(count);
  out.putArray(characters, std::size_t(count));
  out.put(std::uint8_t(raw ? 1 : 0));
  out.put(refOf(style));
  out.putOptional(extrusion);
}

void QvGiGeometryRecorder::onShape(const QvGePoint3d& position, const QvGeVector3d& direction,
                                   const QvGeVector3d& up, std::int32_t shapeNumber, const QvGiTextStyle* style,
                                   const QvGeVector3d* extrusion) {
  Writer out(*stream_);
  out.put(std::int32_t(kShape));
  out.put(position);
  out.put(direction);
  out.put(up);
  out.put(shapeNumber);
  out.put(refOf(style));
  out.putOptional(extrusion);
}

void QvGiGeometryRecorder::onRasterImage(const QvGePoint3d& origin, const QvGeVector3d& u, const QvGeVector3d& v,
                                         const QvGiRasterImage* image, const QvGePoint2d* boundary,
                                         std::uint32_t boundaryCount, bool transparency, double brightness,
                                         double contrast, double fade) {
  // A null boundary is recorded as 0 points whatever boundaryCount says. The count is capped
  // before the cast because a value above INT32_MAX would turn negative, and the reader would
  // reject it.
  const std::int32_t count = boundary != nullptr ? std::int32_t(std::min<std::uint32_t>(boundaryCount, INT32_MAX)) : 0;
  Writer out(*stream_);
  out.put(std::int32_t(kRasterImage));
  out.put(origin);
  out.put(u);
  out.put(v);
  out.put(refOf(image));
  out.put(count);
  out.putArray(boundary, std::size_t(count));
  out.put(std::uint8_t(transparency ? 1 : 0));
  out.put(brightness);
  out.put(contrast);
  out.put(fade);
}

void QvGiGeometryRecorder::onMetafile(const QvGePoint3d& origin, const QvGeVector3d& u, const QvGeVector3d& v,
                                      const QvRxObject* metafile, bool deviceAligned, bool clippingAllowed) {
  Writer out(*stream_);
  out.put(std::int32_t(kMetafile));
  out.put(origin);
  out.put(u);
  out.put(v);
  // Only the address is recorded, not the metafile's contents, so changes made to the object
  // before the replay are visible in it.
  out.put(refOf(metafile));
  out.put(std::uint8_t(deviceAligned ? 1 : 0));
  out.put(std::uint8_t(clippingAllowed ? 1 : 0));
}

// The source has to stand at the start of a record when this is called. Reading continues from
// wherever the stream is after each delivery, so the destination must not move it, as it would by
// recording into the same stream. With size 0 nothing is read.
void QvGiGeometryPlayer::play(std::uint64_t size) {
  Reader in(source_, size);
  Replay replay(in, destination_);
  while (!in.atEnd()) replay.record(in.get<std::int32_t>());
}
