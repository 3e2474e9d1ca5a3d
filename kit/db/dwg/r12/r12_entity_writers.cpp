// The entity records of an R12 file as written: the framing and common part every record
// carries, its extended data, and per kind the fields the reader reads, an option bit set for
// each optional field written. Angles go from the DXF text's degrees back to radians; points
// whose Z the record leaves out give their Z to the record's elevation.
#include <algorithm>
#include <cstdlib>

#include "kit/db/core/object/core_messages.h"
#include "kit/db/dwg/r12/r12_drawing_writer.h"
#include "kit/db/dwg/r12/r12_layout.h"
#include "kit/rx/raise.h"

namespace {

constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;
// Stands for "no linetype of its own": a record with this value leaves out both the flag bit and
// the index.
constexpr std::int16_t kByLayer = 32767;
// Each bit below 0x40 announces a field of the common part, except that for lines, points and
// faces kElevation says the points carry no Z. kExtra announces the extra byte, and kFollows marks
// an insert whose attributes come after it.
constexpr std::uint8_t kColour = 0x01, kLinetype = 0x02, kElevation = 0x04, kThickness = 0x08, kHandle = 0x20,
                       kExtra = 0x40, kFollows = 0x80;
constexpr std::uint8_t kExtendedData = 0x02, kPaperSpace = 0x04;
// One byte each for kind and flag and two each for length and check value. The layer and option
// word are counted with the common part.
constexpr std::size_t kFraming = 6;  // kind, flag, length and check value
constexpr std::size_t kLongestItemText = 255;
// The longest texts an R12 record's counted fields hold, in bytes, as R12 readers take them: a
// longer text makes readers refuse the whole record, so it is cut (and told).
constexpr std::size_t kLongestText = 2047;            // TEXT
constexpr std::size_t kLongestDefinitionText = 1023;  // ATTDEF default value, prompt and tag
constexpr std::size_t kLongestAttributeValue = 2048;  // ATTRIB value
constexpr std::size_t kLongestAttributeTag = 512;     // ATTRIB tag
constexpr std::size_t kLongestDimensionText = 1023;   // DIMENSION text
constexpr std::size_t kLongestPath = 511;             // a block's external-reference path
constexpr int kLargestByteIndex = 255;
constexpr std::uint8_t kPolyline3d = 0x08, kPolygonMeshLine = 0x10, kPolyfaceMesh = 0x40;
constexpr std::uint8_t kFaceRecord = 0x80, kMeshVertex = 0x40, k3dVertex = 0x20;

// An item's bytes, most significant first.
void bigEndian(QvR12ByteSink& out, std::uint64_t value, int width) {
  // The value 0x12F in a width of 2 comes out as 01 2F. Bytes above the given width are dropped,
  // so the caller must choose a width that holds the value.
  for (int shift = 8 * (width - 1); shift >= 0; shift -= 8) out.u8(std::uint8_t(value >> shift));
}

// Text without leading hex digits gives 0, and a value beyond 64 bits gives the largest 64-bit
// number.
std::uint64_t hexValue(const std::string& text) { return std::strtoull(text.c_str(), nullptr, 16); }

}  // namespace

// What a kind's writer hands back besides its body bytes: the option bits of the fields it wrote,
// flag bits of its own, and the elevation for the common part. The framing can be written only
// after the body is made, because it depends on all of these.
struct QvR12DrawingWriter::Record {
  int kind = 0;
  std::uint16_t option = 0;
  std::uint8_t flag = 0;
  double elevation = 0.0;
};

// Searched by DXF name, so the order of rows is free. A row without a writer makes a record of the
// common part alone. BLOCK has no row because writeBlockBegin makes that record.
const QvR12DrawingWriter::KindRow QvR12DrawingWriter::kKinds[] = {
    {"LINE", 1, &QvR12DrawingWriter::writeLine},
    {"POINT", 2, &QvR12DrawingWriter::writePoint},
    {"CIRCLE", 3, &QvR12DrawingWriter::writeCircle},
    {"SHAPE", 4, &QvR12DrawingWriter::writeShape},
    {"TEXT", 7, &QvR12DrawingWriter::writeText},
    {"ARC", 8, &QvR12DrawingWriter::writeArc},
    {"TRACE", 9, &QvR12DrawingWriter::writeCorners},
    {"SOLID", 11, &QvR12DrawingWriter::writeCorners},
    {"ENDBLK", 13, nullptr},
    {"INSERT", 14, &QvR12DrawingWriter::writeInsert},
    {"ATTDEF", 15, &QvR12DrawingWriter::writeAttributeDefinition},
    {"ATTRIB", 16, &QvR12DrawingWriter::writeAttribute},
    {"SEQEND", 17, &QvR12DrawingWriter::writeSequenceEnd},
    {"POLYLINE", 19, &QvR12DrawingWriter::writePolyline},
    {"VERTEX", 20, &QvR12DrawingWriter::writeVertex},
    {"3DFACE", 22, &QvR12DrawingWriter::writeFace},
    {"DIMENSION", 23, &QvR12DrawingWriter::writeDimension},
    {"VIEWPORT", 24, &QvR12DrawingWriter::writeViewport},
};

// The base is the file offset at which the first byte of out will lie. The offsets stored in
// SEQEND records depend on it.
void QvR12DrawingWriter::writeRun(const std::vector<QvR12DxfRecord>& entities, QvR12ByteSink& out, std::size_t base) {
  for (const QvR12DxfRecord& entity : entities) writeEntity(entity, out, base);
}

// An entity of a kind the R12 file has no record for is left out (the save's preparation has
// turned what it can into kinds it has), and so is a shape without a number.
void QvR12DrawingWriter::writeEntity(const QvR12DxfRecord& entity, QvR12ByteSink& out, std::size_t base) {
  const KindRow* row = nullptr;
  for (const KindRow& candidate : kKinds)
    if (entity.type == candidate.dxfName) row = &candidate;
  if (row == nullptr) return;
  if (row->write == &QvR12DrawingWriter::writeShape) {
    // Worked out before any byte is written, so that a shape with no usable number leaves no trace
    // in the run. writeShape then takes the number and style from shape_.
    shape_ = shapeOf(entity);
    if (shape_.first == 0) {
      if (shapeNumbers_.leftOut) shapeNumbers_.leftOut(entity.text(2));
      return;
    }
  }
  Record record;
  record.kind = row->kind;
  // Taken before the record is appended, so it is the file offset of the record's first byte.
  const std::size_t start = base + out.size();
  QvR12ByteSink body;
  if (row->write != nullptr) (this->*row->write)(entity, record, body);
  // Remembered for the SEQEND that closes this polyline or insert. The test comes after the kind's
  // writer has run, because writeInsert is what sets kFollows.
  if (row->kind == 19 || (row->kind == 14 && (record.flag & kFollows) != 0)) sequenceStart_ = start;
  writeRecord(row->kind, record.flag, record, body.bytes(), entity, out);
}

// The external path is written only when there is one, with its option bit. The base point's Z
// goes into the elevation, which readBlockBegin turns back into Z.
void QvR12DrawingWriter::writeBlockBegin(const QvR12DxfRecord& block, QvR12ByteSink& out) {
  Record record;
  record.kind = 12;
  record.elevation = block.real(30);
  QvR12ByteSink body;
  body.real(block.real(10));
  body.real(block.real(20));
  if (!block.text(1).empty()) {
    record.option |= 0x0002;
    entityText(body, block, 1, kLongestPath, "external reference path");
  }
  writeRecord(12, 0, record, body.bytes(), block, out);
}

// Puts together framing, common part, body and check value. The common part comes first in time
// because it adds flag bits that the framing must already show. The length covers the whole
// record, check value included: a 4-byte common part and a 20-byte body give 6 + 4 + 20 = 30.
void QvR12DrawingWriter::writeRecord(int kind, std::uint8_t flag, const Record& record, const std::string& body,
                                     const QvR12DxfRecord& entity, QvR12ByteSink& out) {
  Record common = record;
  common.flag = flag;
  const std::string part = commonPart(entity, common);
  const std::size_t length = kFraming + part.size() + body.size();
  // The length field has two bytes, so a record of more than 65535 bytes can't be stated and ends
  // in an error.
  if (length > 0xFFFF) qvRaise(eQvInvalidInput);
  QvR12ByteSink bytes;
  bytes.u8(std::uint8_t(kind));
  bytes.u8(common.flag);
  bytes.u16(std::uint16_t(length));
  bytes.raw(part);
  bytes.raw(body);
  const std::string& data = bytes.bytes();
  // Folded over everything from the kind byte to the end of the body. The check value itself is
  // not covered and goes last, where the reader expects it.
  const std::uint16_t check = fold_(kQvR12RecordCheckSeed, data.data(), std::uint32_t(data.size()));
  out.raw(data);
  out.u16(check);
}

// Layer, option word, extra byte and extended data, then the body fields the flag announces.
std::string QvR12DrawingWriter::commonPart(const QvR12DxfRecord& entity, Record& record) const {
  const int kind = record.kind;
  const bool flatKind = kind == 1 || kind == 2 || kind == 21 || kind == 22;
  const std::string layer = entity.text(8);
  // 256 stands in when there is no group 62. Only 0 to 255 fit the byte, so 7 is written with its
  // flag, while 256 or a negative colour leaves both out.
  const std::int64_t colour = entity.integer(62, 256);
  const int linetype = entity.has(6) ? linetypeIndex(entity.text(6)) : kByLayer;
  const double thickness = entity.real(39);
  const std::string handle = entity.text(5);
  const std::string xdata = extendedData(entity);
  std::uint8_t extra = 0;
  if (!xdata.empty()) extra |= kExtendedData;
  if (entity.integer(67) == 1) extra |= kPaperSpace;
  if (colour >= 0 && colour <= 255) record.flag |= kColour;
  if (linetype != kByLayer) record.flag |= kLinetype;
  // Flat kinds are left out because their writers set this same bit to say that Z is omitted. The
  // test is repeated where the elevation is written, or a flat line would gain a real the reader
  // doesn't expect.
  if (!flatKind && record.elevation != 0.0) record.flag |= kElevation;
  if (thickness != 0.0) record.flag |= kThickness;
  if (!handle.empty()) record.flag |= kHandle;
  if (extra != 0) record.flag |= kExtra;

  QvR12ByteSink out;
  out.i16(std::int16_t(indexOf(3, layer.empty() ? "0" : layer)));
  out.u16(record.option);
  if (extra != 0) out.u8(extra);
  if (!xdata.empty()) {
    out.i16(std::int16_t(xdata.size()));
    out.raw(xdata);
  }
  if ((record.flag & kColour) != 0) out.u8(std::uint8_t(colour));
  if ((record.flag & kLinetype) != 0) out.i16(std::int16_t(linetype));
  if (!flatKind && (record.flag & kElevation) != 0) out.real(record.elevation);
  if ((record.flag & kThickness) != 0) out.real(thickness);
  if ((record.flag & kHandle) != 0) {
    const std::uint64_t value = hexValue(handle);
    // The fewest bytes that hold the handle, and at least one. For 0x12F a shift by 8 leaves 1 and
    // a shift by 16 leaves 0, so the width is 2. The bound is tested first, as shifting a 64-bit
    // value by 64 is undefined.
    int width = 1;
    while (width < 8 && (value >> (8 * width)) != 0) ++width;
    out.u8(std::uint8_t(width));
    bigEndian(out, value, width);
  }
  // Announced by the extra byte but written last of the common fields, where the reader looks for
  // it.
  if ((extra & kPaperSpace) != 0) out.i16(1);
  return std::move(out.bytes());
}

// The R12 items: applications and layers as table positions (0 for one the tables lack),
// texts with a one-byte length.
std::string QvR12DrawingWriter::extendedData(const QvR12DxfRecord& entity) const {
  const std::vector<QvR12DxfItem> items = entity.extendedData();
  QvR12ByteSink out;
  // An exact match wins. Failing that, the table is searched without regard to the case of
  // letters, and a name found neither way gets position 0.
  const auto positionOr0 = [&](int table, const std::string& name) {
    const auto found = positions_[table].find(name);
    if (found != positions_[table].end()) return found->second;
    for (const auto& [key, position] : positions_[table])
      if (key.size() == name.size() && std::equal(key.begin(), key.end(), name.begin(), [](char a, char b) {
            return std::toupper(std::uint8_t(a)) == std::toupper(std::uint8_t(b));
          }))
        return position;
    return 0;
  };
  for (std::size_t i = 0; i < items.size(); ++i) {
    const QvR12DxfItem& item = items[i];
    // 1070 is stored as 70. The coordinates that follow a point's x are taken along with the point
    // and get no code byte of their own.
    out.u8(std::uint8_t(item.code - 1000));
    switch (item.code) {
      case 1001: out.i16(std::int16_t(positionOr0(8, item.text))); break;
      case 1002: out.u8(!item.text.empty() && item.text[0] == '}' ? 1 : 0); break;
      case 1003: out.i16(std::int16_t(positionOr0(3, item.text))); break;
      case 1000:
      case 1004: {
        // A binary chunk of the text holds at most 255 bytes already; a longer text is cut and told.
        const std::size_t length =
            item.code == 1004 ? std::min(item.text.size(), kLongestItemText)
                              : keptBytes(item.text, kLongestItemText, "extended data (1000)", &entity);
        const std::string_view kept = std::string_view(item.text).substr(0, length);
        out.u8(std::uint8_t(kept.size()));
        out.raw(kept);
        break;
      }
      // Extended data stores a handle in a fixed 8 bytes without a count, unlike the handle of the
      // common part.
      case 1005: bigEndian(out, hexValue(item.text), 8); break;
      case 1010:
      case 1011:
      case 1012:
      case 1013: {
        out.real(item.real);
        for (const int offset : {10, 20}) {
          // A 1010 item looks for 1020 and then 1030 right after it, and i moves on only when one
          // is found. A missing coordinate becomes 0, so 1010 followed directly by 1030 gives y =
          // 0 and keeps its z. A 1020 with no point before it would reach the default case and
          // raise.
          const bool follows = i + 1 < items.size() && items[i + 1].code == item.code + offset;
          out.real(follows ? items[++i].real : 0.0);
        }
        break;
      }
      case 1040:
      case 1041:
      case 1042: out.real(item.real); break;
      case 1070: out.i16(std::int16_t(item.integer)); break;
      case 1071: out.i32(std::int32_t(item.integer)); break;
      default: qvRaise(eQvInvalidGroupCode);
    }
  }
  return std::move(out.bytes());
}

// The default normal (0, 0, 1) is left out, and missing groups count as that default, so an entity
// without group 210 writes nothing. The caller passes the bit its kind uses, the same one the
// reader tests.
void QvR12DrawingWriter::writeNormal(const QvR12DxfRecord& e, Record& r, QvR12ByteSink& out, std::uint16_t bit) {
  const double x = e.real(210), y = e.real(220), z = e.real(230, 1.0);
  if (x == 0.0 && y == 0.0 && z == 1.0) return;
  r.option |= bit;
  out.real(x);
  out.real(y);
  out.real(z);
}

namespace {

// Sets the bit and writes the value together. The reader decides from the option word alone
// whether a field is there, so one without the other would put the rest of the record out of step.
void realIf(QvR12ByteSink& out, std::uint16_t& option, std::uint16_t bit, bool written, double value) {
  if (!written) return;
  option |= bit;
  out.real(value);
}

}  // namespace

void QvR12DrawingWriter::writeLine(const QvR12DxfRecord& e, Record& r, QvR12ByteSink& out) {
  // Z is left out only when both ends are at 0. With Z values 0 and 5 both are written, since a
  // single flag bit speaks for both points.
  const bool flat = e.real(30) == 0.0 && e.real(31) == 0.0;
  if (flat) r.flag |= kElevation;
  for (const int code : {10, 11}) {
    out.real(e.real(code));
    out.real(e.real(code + 10));
    if (!flat) out.real(e.real(code + 20));
  }
  writeNormal(e, r, out, 0x0001);
}

void QvR12DrawingWriter::writePoint(const QvR12DxfRecord& e, Record& r, QvR12ByteSink& out) {
  // Z is always written and kElevation stays clear, which tells the reader to expect it.
  for (const int code : {10, 20, 30}) out.real(e.real(code));
  writeNormal(e, r, out, 0x0001);
  realIf(out, r.option, 0x0002, e.real(50) != 0.0, e.real(50) * kRadiansPerDegree);
}

void QvR12DrawingWriter::writeCircle(const QvR12DxfRecord& e, Record& r, QvR12ByteSink& out) {
  r.elevation = e.real(30);
  out.real(e.real(10));
  out.real(e.real(20));
  out.real(e.real(40));
  // Arcs come through here too. The kind that writeEntity took from the table tells the two apart.
  if (r.kind == 8) {
    out.real(e.real(50) * kRadiansPerDegree);
    out.real(e.real(51) * kRadiansPerDegree);
  }
  writeNormal(e, r, out, 0x0001);
}

void QvR12DrawingWriter::writeArc(const QvR12DxfRecord& e, Record& r, QvR12ByteSink& out) { writeCircle(e, r, out); }

// The kit files a shape whose font is not loaded by its number, one whose font is by its name
// (and names no style: R12 DXF files do not).
// The record holds the number in one byte: a larger one has no R12 form.
std::pair<int, int> QvR12DrawingWriter::shapeOf(const QvR12DxfRecord& shape) const {
  constexpr int kLargestShapeNumber = 255;
  const std::string name = shape.text(2);
  int named = shape.has(7) ? indexOf(4, shape.text(7)) : -1;
  // Five digits at most keep the conversion within the range of int. "132" gives 132, while "300"
  // is beyond one byte and gives 0.
  if (!name.empty() && name.size() <= 5 && name.find_first_not_of("0123456789") == std::string::npos) {
    const int number = std::atoi(name.c_str());
    // A shape filed by its number keeps the style the drawing gives it.
    for (std::size_t style = 0; named < 0 && shapeNumbers_.isStyleOf && shape.has(5) && style < records_[4].size(); ++style)
      if (shapeNumbers_.isStyleOf(shape.text(5), *records_[4][style])) named = int(style);
    return {number <= kLargestShapeNumber ? number : 0, std::max(named, 0)};
  }
  if (!shapeNumbers_.numberIn) return {0, 0};
  for (std::size_t style = 0; style < records_[4].size(); ++style) {
    // A shape that names a style is looked up in that style only; otherwise the first style that
    // knows the name decides.
    if (named >= 0 && int(style) != named) continue;
    const int number = shapeNumbers_.numberIn(*records_[4][style], name);
    // The search ends at a number too large for the byte; later styles are not tried.
    if (number > kLargestShapeNumber) return {0, 0};
    if (number > 0) return {number, int(style)};
  }
  return {0, 0};
}

// Relies on shape_, which writeEntity sets just before this call.
void QvR12DrawingWriter::writeShape(const QvR12DxfRecord& e, Record& r, QvR12ByteSink& out) {
  r.elevation = e.real(30);
  out.real(e.real(10));
  out.real(e.real(20));
  out.real(e.real(40));
  out.u8(std::uint8_t(shape_.first));
  realIf(out, r.option, 0x0001, e.real(50) != 0.0, e.real(50) * kRadiansPerDegree);
  const int style = shape_.second;
  out.u8(std::uint8_t(style > kLargestByteIndex ? 0 : style));
  // A scale of 1 is the default and isn't stored. The test for the group comes first because a
  // missing group reads as 0, which would otherwise be written as the scale.
  realIf(out, r.option, 0x0004, e.has(41) && e.real(41) != 1.0, e.real(41));
  realIf(out, r.option, 0x0008, e.real(51) != 0.0, e.real(51) * kRadiansPerDegree);
  writeNormal(e, r, out, 0x0010);
}

void QvR12DrawingWriter::writeText(const QvR12DxfRecord& e, Record& r, QvR12ByteSink& out) {
  r.elevation = e.real(30);
  out.real(e.real(10));
  out.real(e.real(20));
  out.real(e.real(40));
  entityText(out, e, 1, kLongestText, "text");
  writeTextOptions(e, r, out, 0x0001, 73);
}

void QvR12DrawingWriter::writeAttributeDefinition(const QvR12DxfRecord& e, Record& r, QvR12ByteSink& out) {
  writeAttributeFields(e, r, out, true);
}

void QvR12DrawingWriter::writeAttribute(const QvR12DxfRecord& e, Record& r, QvR12ByteSink& out) {
  writeAttributeFields(e, r, out, false);
}

// The order of the texts is fixed by the record: value, prompt, tag for a definition, and value,
// tag for an attribute. The reader can tell them apart only by this order.
void QvR12DrawingWriter::writeAttributeFields(const QvR12DxfRecord& e, Record& r, QvR12ByteSink& out, bool definition) {
  r.elevation = e.real(30);
  out.real(e.real(10));
  out.real(e.real(20));
  out.real(e.real(40));
  if (definition) {
    entityText(out, e, 1, kLongestDefinitionText, "default value");
    entityText(out, e, 3, kLongestDefinitionText, "prompt");
    entityText(out, e, 2, kLongestDefinitionText, "tag");
  } else {
    entityText(out, e, 1, kLongestAttributeValue, "value");
    entityText(out, e, 2, kLongestAttributeTag, "tag");
  }
  out.u8(std::uint8_t(e.integer(70)));
  if (e.integer(73) != 0) {
    r.option |= 0x0001;
    out.u8(std::uint8_t(e.integer(73)));
  }
  writeTextOptions(e, r, out, 0x0002, 74);
}

// Writes the fields in the order readTextOptions reads them. With base 0x0002, place 6 (the
// alignment point) is bit 0x0080; with base 0x0001 it is 0x0040.
void QvR12DrawingWriter::writeTextOptions(const QvR12DxfRecord& e, Record& r, QvR12ByteSink& out, std::uint16_t base,
                                          int verticalCode) {
  const auto bit = [&](int place) { return std::uint16_t(base << place); };
  realIf(out, r.option, bit(0), e.real(50) != 0.0, e.real(50) * kRadiansPerDegree);
  realIf(out, r.option, bit(1), e.has(41) && e.real(41) != 1.0, e.real(41));
  realIf(out, r.option, bit(2), e.real(51) != 0.0, e.real(51) * kRadiansPerDegree);
  if (e.has(7)) {
    // Set whenever group 7 is present. A style position above 255 doesn't fit the byte and is
    // written as 0.
    r.option |= bit(3);
    const int style = indexOf(4, e.text(7));
    out.u8(std::uint8_t(style > kLargestByteIndex ? 0 : style));
  }
  if ((e.integer(71) & 0x06) != 0) {
    r.option |= bit(4);
    out.u8(std::uint8_t(e.integer(71) & 0x06));
  }
  if (e.integer(72) != 0) {
    r.option |= bit(5);
    out.u8(std::uint8_t(e.integer(72)));
  }
  // An aligned text needs its second point even when that point is (0, 0). Without alignment the
  // point is written only if it differs from the origin.
  const bool aligned = e.integer(72) != 0 || e.integer(verticalCode) != 0;
  if (e.has(11) && (aligned || e.real(11) != 0.0 || e.real(21) != 0.0)) {
    r.option |= bit(6);
    out.real(e.real(11));
    out.real(e.real(21));
  }
  writeNormal(e, r, out, bit(7));
  if (e.integer(verticalCode) != 0) {
    r.option |= bit(8);
    out.u8(std::uint8_t(e.integer(verticalCode)));
  }
}

void QvR12DrawingWriter::writeCorners(const QvR12DxfRecord& e, Record& r, QvR12ByteSink& out) {
  // The record has one elevation for all four corners, and it is taken from the first.
  r.elevation = e.real(30);
  for (const int code : {10, 11, 12, 13}) {
    out.real(e.real(code));
    out.real(e.real(code + 10));
  }
  writeNormal(e, r, out, 0x0001);
}

void QvR12DrawingWriter::writeFace(const QvR12DxfRecord& e, Record& r, QvR12ByteSink& out) {
  const bool flat = e.real(30) == 0.0 && e.real(31) == 0.0 && e.real(32) == 0.0 && e.real(33) == 0.0;
  // Here the bit means that no corner carries a Z. One corner off zero is enough for all four to
  // be written with theirs. The elevation itself stays out, as commonPart treats this kind as
  // flat.
  if (flat) r.flag |= kElevation;
  for (const int code : {10, 11, 12, 13}) {
    out.real(e.real(code));
    out.real(e.real(code + 10));
    if (!flat) out.real(e.real(code + 20));
  }
  if (e.integer(70) != 0) {
    r.option |= 0x0001;
    out.i16(std::int16_t(e.integer(70)));
  }
}

void QvR12DrawingWriter::writeInsert(const QvR12DxfRecord& e, Record& r, QvR12ByteSink& out) {
  r.elevation = e.real(30);
  // Tells readers that attributes follow, and makes writeEntity keep this record's offset for the
  // closing SEQEND.
  if (e.integer(66) == 1) r.flag |= kFollows;
  out.i16(std::int16_t(e.has(2) ? indexOf(1, e.text(2)) : 0));
  out.real(e.real(10));
  out.real(e.real(20));
  // The table gives the order, bit and form of each optional field. Counts go out as two-byte
  // integers and the rest as reals, angles in radians. A field is written whenever its group is
  // present, even with a default value.
  for (const QvR12InsertField& field : kQvR12InsertFields) {
    if (!e.has(field.code)) continue;
    if (field.count) {
      r.option |= field.bit;
      out.i16(std::int16_t(e.integer(field.code)));
    } else {
      realIf(out, r.option, field.bit, true, e.real(field.code) * (field.angle ? kRadiansPerDegree : 1.0));
    }
  }
  writeNormal(e, r, out, 0x0100);
}

void QvR12DrawingWriter::writeSequenceEnd(const QvR12DxfRecord&, Record&, QvR12ByteSink& out) {
  // Zero means that no sequence is open, and the record then has no body. Clearing the offset
  // after use keeps a later SEQEND from pointing back to this one's start.
  if (sequenceStart_ == 0) return;
  out.i32(std::int32_t(sequenceStart_));
  sequenceStart_ = 0;
}

void QvR12DrawingWriter::writePolyline(const QvR12DxfRecord& e, Record& r, QvR12ByteSink& out) {
  r.elevation = e.real(30);
  // Kept beyond this call: writeVertex needs the polyline's class to choose the form of each
  // vertex, so a polyline must be written before its vertices.
  polylineFlags_ = int(e.integer(70));
  if (polylineFlags_ != 0) {
    r.option |= 0x0001;
    out.u8(std::uint8_t(polylineFlags_));
  }
  realIf(out, r.option, 0x0002, e.real(40) != 0.0, e.real(40));
  realIf(out, r.option, 0x0004, e.real(41) != 0.0, e.real(41));
  writeNormal(e, r, out, 0x0008);
  const struct {
    std::uint16_t bit;
    int code;
  } counts[] = {{0x0010, 71}, {0x0020, 72}, {0x0040, 73}, {0x0080, 74}, {0x0100, 75}};
  for (const auto& count : counts) {
    // A count of 0 is left out together with its bit, and the reader learns from the bits which
    // counts are there.
    if (e.integer(count.code) == 0) continue;
    r.option |= count.bit;
    out.i16(std::int16_t(e.integer(count.code)));
  }
}

// A 2D vertex writes what it has of widths, bulge, flags and tangent; the vertices of 3D
// polylines and meshes write their position and their whole flags byte (the class bits of their
// polyline included), a polyface mesh's face record its flags 128 and its vertex indexes.
void QvR12DrawingWriter::writeVertex(const QvR12DxfRecord& e, Record& r, QvR12ByteSink& out) {
  const int flags = int(e.integer(70));
  // A face record has bit 128 without bit 64. Flags 128 make a face record, while 192 is a mesh
  // vertex with a position.
  const bool faceRecord = (polylineFlags_ & kPolyfaceMesh) != 0 && (flags & (kFaceRecord | kMeshVertex)) == kFaceRecord;
  // The polyface bit is tested first, so it decides when several class bits are set.
  const std::uint8_t classBits = (polylineFlags_ & kPolyfaceMesh) != 0 ? kFaceRecord | kMeshVertex
                                 : (polylineFlags_ & kPolygonMeshLine) != 0 ? kMeshVertex
                                 : (polylineFlags_ & kPolyline3d) != 0 ? k3dVertex
                                                                         : 0;
  if (faceRecord) {
    r.option |= 0x4000 | 0x0008;
    out.u8(kFaceRecord);
  } else {
    r.elevation = e.real(30);
    out.real(e.real(10));
    out.real(e.real(20));
  }
  if (faceRecord) {
    for (int i = 0; i < 4; ++i) {
      if (e.integer(71 + i) == 0) continue;
      // Each index has its own bit, so a 0 in the middle doesn't move the others: group 73 has bit
      // 0x0080 whether or not 72 was written.
      r.option |= std::uint16_t(0x0020 << i);
      out.i16(std::int16_t(e.integer(71 + i)));
    }
    return;
  }
  if (classBits != 0) {
    r.option |= 0x0008;
    // The class bits are added even if the vertex lacks them. A polyface vertex with flags 0 is
    // written as 192, a polygon mesh vertex as 64.
    out.u8(std::uint8_t((flags & 0xFF) | classBits));
    return;
  }
  realIf(out, r.option, 0x0001, e.real(40) != 0.0, e.real(40));
  realIf(out, r.option, 0x0002, e.real(41) != 0.0, e.real(41));
  realIf(out, r.option, 0x0004, e.real(42) != 0.0, e.real(42));
  if ((flags & 0xFF) != 0) {
    r.option |= 0x0008;
    out.u8(std::uint8_t(flags & 0xFF));
  }
  realIf(out, r.option, 0x0010, e.real(50) != 0.0, e.real(50) * kRadiansPerDegree);
}

void QvR12DrawingWriter::writeDimension(const QvR12DxfRecord& e, Record& r, QvR12ByteSink& out) {
  // -1 marks a dimension without a block, since 0 is a valid table position.
  out.i16(std::int16_t(e.has(2) ? indexOf(1, e.text(2)) : -1));
  for (const int code : {10, 20, 30}) out.real(e.real(code));
  // The elevation comes from the text position, group 31. The definition point before it has a Z
  // of its own in the body.
  r.elevation = e.real(31);
  out.real(e.real(11));
  out.real(e.real(21));
  if (e.real(12) != 0.0 || e.real(22) != 0.0) {
    r.option |= 0x0001;
    out.real(e.real(12));
    out.real(e.real(22));
  }
  r.option |= 0x0002;
  out.u8(std::uint8_t(e.integer(70)));
  if (!e.text(1).empty()) {
    r.option |= 0x0004;
    entityText(out, e, 1, kLongestDimensionText, "dimension text");
  }
  for (const int code : {13, 14, 15}) {
    const double x = e.real(code), y = e.real(code + 10), z = e.real(code + 20);
    // A point at the origin is left out whole. The others get bits 0x0008, 0x0010 and 0x0020 for
    // groups 13, 14 and 15.
    if (x == 0.0 && y == 0.0 && z == 0.0) continue;
    r.option |= std::uint16_t(0x0008 << (code - 13));
    out.real(x);
    out.real(y);
    out.real(z);
  }
  if (e.real(16) != 0.0 || e.real(26) != 0.0) {
    r.option |= 0x0040;
    out.real(e.real(16));
    out.real(e.real(26));
  }
  realIf(out, r.option, 0x0080, e.real(40) != 0.0, e.real(40));
  const struct {
    std::uint16_t bit;
    int code;
  } angles[] = {{0x0100, 50}, {0x0200, 52}, {0x0400, 53}, {0x2000, 51}};
  // Group 51 comes last although its code is lower than 52 and 53. The fields follow the order of
  // their bits, and its bit is 0x2000.
  for (const auto& angle : angles)
    realIf(out, r.option, angle.bit, e.real(angle.code) != 0.0, e.real(angle.code) * kRadiansPerDegree);
  writeNormal(e, r, out, 0x4000);
  if (e.has(3)) {
    // The last field of the record, after the normal, matching the highest option bit.
    r.option |= 0x8000;
    out.i16(std::int16_t(indexOf(9, e.text(3))));
  }
}

// All fields are fixed, so no option bit is set. The centre's Z stands in the body, and the
// elevation stays 0 and is left out.
void QvR12DrawingWriter::writeViewport(const QvR12DxfRecord& e, Record&, QvR12ByteSink& out) {
  for (const int code : {10, 20, 30}) out.real(e.real(code));
  out.real(e.real(40));
  out.real(e.real(41));
  out.i16(std::int16_t(e.integer(69)));
}
