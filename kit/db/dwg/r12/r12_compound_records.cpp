// The R12 entity kinds whose class follows from their content or from the record before them:
// inserts (single or multiple), polylines and their vertices, dimensions and viewports.
#include "kit/db/core/filers/filer.h"
#include "kit/db/dwg/r12/r12_drawing_reader.h"

namespace {

// Records hold angles in radians and the DXF text takes degrees, so 1.5707963 goes out as 90.
constexpr double kDegreesPerRadian = 180.0 / 3.14159265358979323846;
constexpr int kLastDimensionType = 6;

// Polyline flags that choose the kind of polyline, and the vertex flags each kind adds.
constexpr std::uint8_t kPolyline3d = 0x08;
constexpr std::uint8_t kPolygonMesh = 0x10;
constexpr std::uint8_t kPolyfaceMesh = 0x40;
// A bit of the vertex's option word, not of the polyline's flags; in readDimension the same 0x4000
// is passed to readNormal.
constexpr std::uint16_t kFaceRecord = 0x4000;

}  // namespace

// Fields follow one another without tags, so the option bits alone tell which are present, and
// kQvR12InsertFields has to list them in the order of the record.
void QvR12DrawingReader::readInsert(QvR12ByteCursor& body, QvR12DxfGroups& out) {
  const std::uint16_t option = record_.option;
  if ((record_.flag & 0x80) != 0) out.integer(66, 1);
  out.text(2, recordName(kQvR12Blocks, body.i16()));
  // x has its own statement because C++ leaves the evaluation order of arguments open; two reads
  // in one call could swap the coordinates.
  const double x = body.real();
  out.point(10, x, body.real(), record_.elevation);
  for (const QvR12InsertField& field : kQvR12InsertFields) {
    if ((option & field.bit) == 0) continue;
    if (field.count) {
      const std::int16_t count = body.i16();
      // A stored count of 0 goes out as 1, so the text never carries a count of zero.
      out.integer(field.code, count == 0 ? 1 : count);
    } else {
      out.real(field.code, body.real() * (field.angle ? kDegreesPerRadian : 1.0));
    }
  }
  readNormal(body, out, 0x0100);
}

// Leaves the flags and both widths in members, where readVertex takes them as defaults for the
// vertices that follow. All three are set on every call, so nothing carries over from an earlier
// polyline.
void QvR12DrawingReader::readPolyline(QvR12ByteCursor& body, QvR12DxfGroups& out) {
  const std::uint16_t option = record_.option;
  out.integer(66, 1);
  out.point(10, 0.0, 0.0, record_.elevation);
  polylineFlags_ = (option & 0x0001) != 0 ? body.u8() : 0;
  out.integer(70, polylineFlags_);
  polylineStartWidth_ = (option & 0x0002) != 0 ? body.real() : 0.0;
  polylineEndWidth_ = (option & 0x0004) != 0 ? body.real() : 0.0;
  if (polylineStartWidth_ != 0.0) out.real(40, polylineStartWidth_);
  if (polylineEndWidth_ != 0.0) out.real(41, polylineEndWidth_);
  readNormal(body, out, 0x0008);
  if (version_ < kQvDwgVersionR10Early) return;
  const struct {
    std::uint16_t bit;
    int code;
  } counts[] = {{0x0010, 71}, {0x0020, 72}, {0x0040, 73}, {0x0080, 74}, {0x0100, 75}};
  for (const auto& count : counts)
    if ((option & count.bit) != 0) out.integer(count.code, body.i16());
}

// A vertex takes its kind from the polyline it follows; one that follows none is dropped.
void QvR12DrawingReader::readVertex(QvR12ByteCursor& body, QvR12DxfGroups& out) {
  if (openSequence_ != 19) return;  // the run drops it
  const std::uint16_t option = record_.option;
  const bool faceRecord = version_ > kQvDwgVersionR10 && (option & kFaceRecord) != 0;
  // From kQvDwgVersionR12 on a face record stores no position, so the origin is written without
  // reading; in a face record of an earlier version the two reals are present and must be
  // consumed.
  if (version_ >= kQvDwgVersionR12 && faceRecord) {
    out.point(10, 0.0, 0.0, 0.0);
  } else {
    const double x = body.real();
    out.point(10, x, body.real(), record_.elevation);
  }
  const bool plain = (polylineFlags_ & (kPolyline3d | kPolygonMesh | kPolyfaceMesh)) == 0;
  // Widths are read for meshes and 3D polylines too, though only plain ones write them; leaving
  // the reads out would shift every later field.
  const double startWidth = (option & 0x0001) != 0 ? body.real() : polylineStartWidth_;
  const double endWidth = (option & 0x0002) != 0 ? body.real() : polylineEndWidth_;
  if (plain && startWidth != 0.0) out.real(40, startWidth);
  if (plain && endWidth != 0.0) out.real(41, endWidth);
  if ((option & 0x0004) != 0) out.real(42, body.real());
  // Only the low five bits are kept, as the kind bits come from the polyline below: a stored 0x61
  // in a polygon mesh becomes 0x01, then 0x41.
  int flags = (option & 0x0008) != 0 ? body.u8() & 0x1F : 0;
  const double tangent = (option & 0x0010) != 0 ? body.real() : 0.0;
  // Bit 0x0020 has two uses: in a face record it announces the first index, read at the end; in
  // other vertices from kQvDwgVersionR10Early on it marks 24 bytes to step over.
  const bool skipped = (option & 0x0020) != 0 && ((version_ >= kQvDwgVersionR10Early && version_ <= kQvDwgVersionR10) || (version_ > kQvDwgVersionR10 && !faceRecord));
  if (skipped) body.skip(24);
  if ((polylineFlags_ & kPolyfaceMesh) != 0)
    flags |= faceRecord ? 0x80 : 0xC0;
  else if ((polylineFlags_ & kPolygonMesh) != 0)
    flags |= 0x40;
  else if ((polylineFlags_ & kPolyline3d) != 0)
    flags |= 0x20;
  out.integer(70, flags);
  if ((option & 0x0010) != 0) out.real(50, tangent * kDegreesPerRadian);
  if (!faceRecord) return;
  // Bits 0x0020, 0x0040, 0x0080 and 0x0100 give codes 71 to 74.
  for (int i = 0; i < 4; ++i)
    if ((option & (0x0020 << i)) != 0) out.integer(71 + i, body.i16());
}

void QvR12DrawingReader::readDimension(QvR12ByteCursor& body, QvR12DxfGroups& out) {
  const std::uint16_t option = record_.option;
  const std::int16_t block = body.i16();
  // A negative index means no block: code 2 is left out and recordName is not asked.
  if (block >= 0) out.text(2, recordName(kQvR12Blocks, block));
  const double x = body.real(), y = body.real();
  // Records from kQvDwgVersionR10Early on store a z here; older ones take the common elevation.
  out.point(10, x, y, version_ >= kQvDwgVersionR10Early ? body.real() : record_.elevation);
  const double mx = body.real();
  out.point(11, mx, body.real(), record_.elevation);
  if ((option & 0x0001) != 0) {
    const double ix = body.real();
    out.point(12, ix, body.real(), 0.0);
  }
  const std::uint8_t type = (option & 0x0002) != 0 ? body.u8() : 0;
  // The low five bits pick the type, so 0x86 passes as 6 while 0x27 fails as 7; code 70 then
  // carries the whole byte.
  if ((type & 0x1F) > kLastDimensionType) qvRaiseInvalidIndex();
  out.integer(70, type);
  if ((option & 0x0004) != 0) out.text(1, body.text());
  for (const int code : {13, 14, 15}) {
    // Codes 13, 14 and 15 go with bits 0x0008, 0x0010 and 0x0020.
    if ((option & (0x0008 << (code - 13))) == 0) continue;
    const double px = body.real(), py = body.real();
    out.point(code, px, py, version_ >= kQvDwgVersionR10Early ? body.real() : record_.elevation);
  }
  if ((option & 0x0040) != 0) {
    const double px = body.real();
    out.point(16, px, body.real(), record_.elevation);
  }
  if ((option & 0x0080) != 0) out.real(40, body.real());
  if ((option & 0x0100) != 0) out.real(50, body.real() * kDegreesPerRadian);
  if (version_ > kQvDwgVersionR10) {
    if ((option & 0x0200) != 0) out.real(52, body.real() * kDegreesPerRadian);
    if ((option & 0x0400) != 0) out.real(53, body.real() * kDegreesPerRadian);
    // These two reals are not written, but they must be read to bring the cursor to the fields
    // after them.
    if ((option & 0x0800) != 0) body.real();
    if ((option & 0x1000) != 0) body.real();
  }
  if (version_ >= kQvDwgVersionR10Early && (option & 0x2000) != 0) out.real(51, body.real() * kDegreesPerRadian);
  readNormal(body, out, 0x4000);
  std::string style;
  if (version_ > kQvDwgVersionR10 && (option & 0x8000) != 0) style = recordName(kQvR12DimStyles, body.i16());
  // The name is tested, not the option bit, because recordName also gives an empty name when the
  // file has no dimension styles.
  out.text(3, style.empty() ? currentDimensionStyle() : style);
}

std::string QvR12DrawingReader::currentDimensionStyle() {
  std::vector<QvR12TableRecord>& styles = tables_[kQvR12DimStyles];
  // The bound is the file's own record count, not the vector's size, since records standing in for
  // others may follow them.
  if (currentDimStyle_ < 0 || std::size_t(currentDimStyle_) >= fileCounts_[kQvR12DimStyles]) return "STANDARD";
  styles[std::size_t(currentDimStyle_)].referenced = true;
  return styles[std::size_t(currentDimStyle_)].name;
}

void QvR12DrawingReader::readViewport(QvR12ByteCursor& body, QvR12DxfGroups& out) {
  const double x = body.real(), y = body.real();
  out.point(10, x, y, body.real());
  out.real(40, body.real());
  out.real(41, body.real());
  out.integer(68, 1);
  out.integer(69, body.i16());
}
