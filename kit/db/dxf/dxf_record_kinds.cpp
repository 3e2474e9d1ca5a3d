/*
 * Picks the class for a record whose name several classes share, by a look ahead through its
 * groups. One pass gathers the subclass markers and flags into a RecordFacts and puts the filer
 * back, then tables and bit tests turn those facts into a class name. Markers and flags meet in
 * the same bit values, so one mapping serves both. A polyline also leaves behind the default class
 * for the vertices after it, so records must be classified in file order.
 */
#include "kit/db/dxf/dxf_record_kinds.h"
#include "kit/db/core/filers/dxf_structure.h"

#include <optional>
#include <string>
#include <vector>

#include "kit/rx/stream_buf.h"

namespace {

// A marker that names the kind, and the kind bits it stands for.
struct Marker {
  const char16_t* name;
  int bits;
};

// Bits follow group 70 of a vertex; 192 is 128 + 64.
constexpr Marker kVertexMarkers[] = {{u"AcDbPolygonMeshVertex", 64},
                                     {u"AcDbPolyFaceMeshVertex", 192},
                                     {u"AcDb3dPolylineVertex", 32},
                                     {u"AcDbFaceRecord", 128},
                                     {u"AcDb2dVertex", 0}};
constexpr Marker kPolylineMarkers[] = {
    {u"AcDb2dPolyline", 0}, {u"AcDb3dPolyline", 8}, {u"AcDbPolyFaceMesh", 64}, {u"AcDbPolygonMesh", 16}};
constexpr Marker kInsertMarkers[] = {{u"AcDbMInsertBlock", 1}, {u"AcDbBlockReference", 0}};

// Indexed by the low four bits of group 70, so the order of the names matters.
constexpr const char16_t* kDimensionClasses[] = {
    u"AcDbRotatedDimension",   u"AcDbAlignedDimension", u"AcDb2LineAngularDimension",
    u"AcDbDiametricDimension", u"AcDbRadialDimension",  u"AcDb3PointAngularDimension",
    u"AcDbOrdinateDimension"};

// What a record holds that tells its kind.
struct RecordFacts {
  std::vector<QvString> markers;
  std::optional<int> flags;         // the first group 70
  bool flagsOrColumns = false;      // a group 70 or 71 at all
};

RecordFacts scan(QvDbDxfFiler& filer) {
  RecordFacts facts;
  const std::uint64_t start = filer.tell();
  // Stops at the next record's group 0, which the seek below gives back along with the rest.
  for (int code = filer.nextGroupCode(); code != kQvDxfRecordStart; code = filer.nextGroupCode()) {
    if (code == kQvDxfSubclassMarker) facts.markers.push_back(filer.readStringValue());
    if (code == kQvDxfFlags && !facts.flags) facts.flags = filer.readInt16();
    if (code == kQvDxfFlags || code == kQvDxfColumnCount) facts.flagsOrColumns = true;
  }
  filer.seek(std::int64_t(start), kQvSeekFromStart);
  return facts;
}

template <std::size_t N>
std::optional<int> markedBits(const RecordFacts& facts, const Marker (&markers)[N]) {
  // The table's order decides, not the record's: an insert holding both markers is a multiple one.
  for (const Marker& marker : markers)
    for (const QvString& found : facts.markers)
      if (found == marker.name) return marker.bits;
  return std::nullopt;
}

const char16_t* vertexOf(int bits, const char16_t* fallback) {
  // 128 is tested before 64 because 192 holds both: 192 gives the mesh vertex, 128 alone the face
  // record.
  if ((bits & 128) != 0) return (bits & 64) != 0 ? u"AcDbPolyFaceMeshVertex" : u"AcDbFaceRecord";
  if ((bits & 64) != 0) return u"AcDbPolygonMeshVertex";
  if ((bits & 32) != 0) return u"AcDb3dPolylineVertex";
  return fallback;
}

const char16_t* polylineOf(int bits) {
  if ((bits & 64) != 0) return u"AcDbPolyFaceMesh";
  if ((bits & 16) != 0) return u"AcDbPolygonMesh";
  if ((bits & 8) != 0) return u"AcDb3dPolyline";
  return u"AcDb2dPolyline";
}

// The vertices that follow a polyline of that class.
const char16_t* vertexOfPolyline(const char16_t* polyline) {
  const std::u16string name(polyline);
  if (name == u"AcDbPolygonMesh") return u"AcDbPolygonMeshVertex";
  if (name == u"AcDb3dPolyline") return u"AcDb3dPolylineVertex";
  return u"AcDb2dVertex";
}

}  // namespace

QvDxfRecordKind QvDxfRecordKinds::classOf(QvDbDxfFiler& filer, std::u16string_view name) {
  const bool vertex = name == u"VERTEX";
  const bool polyline = name == u"POLYLINE";
  const bool insert = name == u"INSERT";
  const bool dimension = name == u"DIMENSION";
  // Other names leave before the scan, so they cost no second read of their groups.
  if (!vertex && !polyline && !insert && !dimension) return {};
  const RecordFacts facts = scan(filer);
  const bool r12 = filer.dwgVersion() <= kQvDwgVersionR12;
  const int flags = facts.flags.value_or(0);
  QvDxfRecordKind kind{true, nullptr};
  if (vertex) {
    const std::optional<int> marked = r12 ? std::nullopt : markedBits(facts, kVertexMarkers);
    // A marked 2D vertex has bits 0 and stays 2D whatever polyline came before; only an unmarked
    // one falls back to vertexClass_.
    kind.className = marked ? vertexOf(*marked, u"AcDb2dVertex") : vertexOf(flags, vertexClass_);
  } else if (polyline) {
    kind.className = polylineOf(r12 ? flags : markedBits(facts, kPolylineMarkers).value_or(flags));
    vertexClass_ = vertexOfPolyline(kind.className);
  } else if (insert) {
    // In R12 the mere presence of group 70 or 71 makes the insert multiple, whatever its value.
    const bool multiple = r12 ? facts.flagsOrColumns : markedBits(facts, kInsertMarkers).value_or(0) != 0;
    kind.className = multiple ? u"AcDbMInsertBlock" : u"AcDbBlockReference";
  } else {
    // Higher flag bits are masked off: 162 & 15 = 2, the two-line angular class. Types 7 to 15
    // have no entry and give null, which the loader reports as a bad record.
    const int type = flags & 15;
    kind.className = type < int(std::size(kDimensionClasses)) ? kDimensionClasses[type] : nullptr;
  }
  return kind;
}
