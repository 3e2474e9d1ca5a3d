// The single-record entity kinds of an R12 drawing, the common part every entity record
// carries and its extended data, read into R12 DXF groups. Angles are stored in radians and
// written in degrees; points whose Z the record leaves out take the record's elevation.
#include <cmath>
#include <cstdio>

#include "kit/db/core/filers/filer.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/dwg/r12/r12_drawing_reader.h"

namespace {

constexpr double kDegreesPerRadian = 180.0 / 3.14159265358979323846;
// A handle is at most 64 bits wide. readCommon raises an error on a longer count rather than
// reading on into the fields that follow.
constexpr int kMaxHandleBytes = 8;

std::string hexOf(std::string_view bytes) {
  std::string text;
  char digits[3];
  for (const char byte : bytes) {
    // The cast through uint8_t matters for bytes of 0x80 and above. Where char is signed, 0x9C
    // would otherwise widen to FFFFFF9C, and the three-character buffer would keep only "FF".
    std::snprintf(digits, sizeof digits, "%02X", unsigned(std::uint8_t(byte)));
    text += digits;
  }
  return text;
}

// A handle: its bytes most significant first, leading zeros left out ("0" for none).
std::string handleText(std::string_view bytes) {
  std::string text = hexOf(bytes);
  // The bytes 00 01 2F give "00012F" and then "12F". No bytes, or zeros alone, give "0", so the
  // result is not empty and readCommon still files a handle.
  const std::size_t first = text.find_first_not_of('0');
  return first == std::string::npos ? "0" : text.substr(first);
}

}  // namespace

// Indexed directly by the record's kind, so a row's place is its kind number and rows can't be
// moved. readRecord turns away kinds 0, 5, 6 and 10 and follows kind 18 itself before it calls
// through the table, which is why those rows may hold no reader. Kinds 12 and 13 have a reader but
// no DXF name: their reader runs for what it leaves behind, and no entity comes out.
const QvR12DrawingReader::KindRow QvR12DrawingReader::kKinds[25] = {
    {nullptr, nullptr, nullptr},
    {"LINE", &QvR12DrawingReader::readLine, "AcDbLine"},
    {"POINT", &QvR12DrawingReader::readPoint, "AcDbPoint"},
    {"CIRCLE", &QvR12DrawingReader::readCircle, "AcDbCircle"},
    {"SHAPE", &QvR12DrawingReader::readShape, "AcDbShape"},
    {nullptr, nullptr, nullptr},  // ellipses, splines and regions have no R12 record
    {nullptr, nullptr, nullptr},
    {"TEXT", &QvR12DrawingReader::readText, "AcDbText"},
    {"ARC", &QvR12DrawingReader::readArc, "AcDbArc"},
    {"TRACE", &QvR12DrawingReader::readCorners, "AcDbTrace"},
    {nullptr, nullptr, nullptr},
    {"SOLID", &QvR12DrawingReader::readCorners, "AcDbSolid"},
    {nullptr, &QvR12DrawingReader::readBlockBegin, "AcDbBlockBegin"},
    {nullptr, &QvR12DrawingReader::readNothing, "AcDbBlockEnd"},
    {"INSERT", &QvR12DrawingReader::readInsert, "AcDbBlockReference"},
    {"ATTDEF", &QvR12DrawingReader::readAttributeDefinition, "AcDbAttributeDefinition"},
    {"ATTRIB", &QvR12DrawingReader::readAttribute, "AcDbAttribute"},
    {"SEQEND", &QvR12DrawingReader::readSequenceEnd, "AcDbSequenceEnd"},
    {nullptr, nullptr, nullptr},  // jump records are followed, not read
    {"POLYLINE", &QvR12DrawingReader::readPolyline, "AcDb2dPolyline"},
    {"VERTEX", &QvR12DrawingReader::readVertex, "AcDb2dVertex"},
    {"LINE", &QvR12DrawingReader::readLine, "AcDbLine"},
    {"3DFACE", &QvR12DrawingReader::readFace, "AcDbFace"},
    {"DIMENSION", &QvR12DrawingReader::readDimension, "AcDbDimension"},
    {"VIEWPORT", &QvR12DrawingReader::readViewport, "AcDbViewport"},
};

// Takes the fields the flag announces in the order the record stores them, which differs from the
// order the groups are written in. It must run before the kind's own reader: it leaves the cursor
// on the first of that kind's fields, and it sets the elevation those readers use as Z.
void QvR12DrawingReader::readCommon(QvR12ByteCursor& body, QvR12DxfGroups& out) {
  const std::uint8_t flag = record_.flag;
  std::string layer = record_.layer >= 0 ? recordName(kQvR12Layers, record_.layer) : std::string();
  int colour = -1;
  std::string linetype;
  if ((flag & 0x01) != 0) colour = body.u8();
  if ((flag & 0x02) != 0) {
    // The index takes two bytes in files later than R10 and one byte before. 32766, or 255 in the
    // one-byte form, means BYBLOCK. 32767 and other negative values name no linetype, so group 6
    // is left out.
    const int index = version_ > kQvDwgVersionR10 ? body.i16() : body.u8();
    if (index == 32766 || (version_ <= kQvDwgVersionR10 && index == 255))
      linetype = "BYBLOCK";
    else if (index >= 0 && index != 32767)
      linetype = recordName(kQvR12Linetypes, index);
  }
  const int kind = record_.kind;
  // For these kinds the newer files use flag bit 0x04 to say that the points carry no Z (see
  // zUnlessFlat). No elevation is stored then, and reading one would shift each later field by a
  // real.
  const bool flatKind = version_ >= kQvDwgVersionR10Early && (kind == 1 || kind == 2 || kind == 21 || kind == 22);
  if ((flag & 0x04) != 0 && !flatKind) record_.elevation = body.real();
  const double thickness = (flag & 0x08) != 0 ? body.real() : 0.0;
  std::string handle;
  if (version_ >= kQvDwgVersionR10Early && (flag & 0x20) != 0) {
    const std::uint8_t count = body.u8();
    if (count > kMaxHandleBytes) qvRaise(eQvObjectImproperlyRead);
    handle = handleText(body.bytes(count));
  }
  // The extra byte announces this word, yet it stands after the handle in the body. Only its
  // lowest bit is used.
  if (version_ > kQvDwgVersionR10 && (record_.extra & 0x04) != 0) record_.paperSpace = (body.i16() & 0x01) != 0;
  if (!handle.empty() && handles_) {
    // The loader gives an entity whose handle is taken a new one.
    if (findings_ != nullptr && !handlesSeen_.insert(handle).second) findings_->handleRepeated(handle);
    out.text(5, handle);
  }
  out.text(8, layer.empty() ? "0" : layer);
  if (!linetype.empty()) out.text(6, linetype);
  if (colour >= 0) out.integer(62, colour);
  // Group 67 is given only to entities outside blocks.
  if (record_.paperSpace && !inBlock_) out.integer(67, 1);
  if (thickness != 0.0) out.real(39, thickness);
}

// Each item is one byte, its group code less 1000, and then a value whose size depends on the
// code: the byte 70 means group 1070 and a two-byte integer follows. Data that doesn't open with
// an application item (byte 1) is passed over whole. An error raised here reaches readEntity,
// which in a recovering read drops the whole entity.
void QvR12DrawingReader::readExtendedData(QvR12DxfGroups& out) {
  QvR12ByteCursor in(record_.xdata, eQvObjectImproperlyRead);
  constexpr std::uint8_t kApplication = 1;
  if (in.atEnd() || std::uint8_t(record_.xdata[0]) != kApplication) return;
  while (!in.atEnd()) {
    const int code = 1000 + in.u8();
    switch (code) {
      case 1001: {
        const std::string name = recordName(kQvR12RegApps, in.i16());
        // An application that can't be named is an error, while a layer index outside its table,
        // below, falls back to layer "0".
        if (name.empty()) qvRaise(eQvInvalidRegApp);
        out.text(code, name);
        break;
      }
      case 1002: out.text(code, in.u8() == 0 ? "{" : "}"); break;
      case 1003: {
        const std::int16_t index = in.i16();
        const auto& layers = tables_[kQvR12Layers];
        out.text(code, index >= 0 && std::size_t(index) < layers.size() ? layers[std::size_t(index)].name : "0");
        break;
      }
      case 1000: out.text(code, in.bytes(in.u8())); break;
      case 1004: out.text(code, hexOf(in.bytes(in.u8()))); break;
      case 1005: out.text(code, handleText(in.bytes(8))); break;
      case 1010:
      case 1011:
      case 1012:
      case 1013: {
        // x and y are read in their own statement because the order in which call arguments are
        // evaluated is not fixed. Only one read may stand inside the call, here and in the readers
        // below.
        const double x = in.real(), y = in.real();
        out.point(code, x, y, in.real());
        break;
      }
      case 1040:
      case 1041:
      case 1042: out.real(code, in.real()); break;
      case 1070: out.integer(code, in.i16()); break;
      case 1071: out.integer(code, in.i32()); break;
      // The size of an unknown item can't be told, so the items after it can't be found either.
      default: qvRaise(eQvInvalidGroupCode);
    }
  }
}

// The Z of a point of a kind that may leave its Z values out (flag bit 0x04 in files of
// version code 12 and above); the elevation in older files.
double QvR12DrawingReader::zUnlessFlat(QvR12ByteCursor& body) {
  if (version_ < kQvDwgVersionR10Early) return record_.elevation;
  // With the bit set nothing is read and Z is 0. Otherwise the cursor moves past a stored Z, so
  // this must be called once per point, straight after its x and y.
  return (record_.flag & 0x04) != 0 ? 0.0 : body.real();
}

// The caller passes the option bit because it differs by kind: 0x0001 for a line, 0x0010 for a
// shape. The version is tested first since older records use the same bits for other fields, such
// as the first Z of a kind 21 line. Without the bit no group 210 is written.
void QvR12DrawingReader::readNormal(QvR12ByteCursor& body, QvR12DxfGroups& out, std::uint16_t bit) {
  if (version_ < kQvDwgVersionR10Early || (record_.option & bit) == 0) return;
  const double x = body.real(), y = body.real();
  out.point(210, x, y, body.real());
}

void QvR12DrawingReader::readLine(QvR12ByteCursor& body, QvR12DxfGroups& out) {
  const bool line3d = record_.kind == 21;
  if (line3d && version_ < kQvDwgVersionR2_6) {
    out.point(10, 0.0, 0.0, 0.0);
    out.point(11, 0.0, 0.0, 0.0);
    return;
  }
  const bool optionalZ = line3d && version_ < kQvDwgVersionR10Early;
  for (const int code : {10, 11}) {
    const std::uint16_t bit = code == 10 ? 0x0001 : 0x0002;
    const double x = body.real(), y = body.real();
    // An older kind 21 record has one option bit per end. With option 0x0002 the first point takes
    // the elevation and the second reads its own Z. All other lines go through zUnlessFlat.
    const double z = optionalZ ? ((record_.option & bit) != 0 ? body.real() : record_.elevation) : zUnlessFlat(body);
    out.point(code, x, y, z);
  }
  readNormal(body, out, 0x0001);
}

void QvR12DrawingReader::readPoint(QvR12ByteCursor& body, QvR12DxfGroups& out) {
  const double x = body.real(), y = body.real();
  out.point(10, x, y, zUnlessFlat(body));
  readNormal(body, out, 0x0001);
  if (version_ >= kQvDwgVersionR10Early && (record_.option & 0x0002) != 0) out.real(50, body.real() * kDegreesPerRadian);
}

// Serves circles and arcs alike. The record's kind, 8 for an arc, decides whether two angles
// follow the radius.
void QvR12DrawingReader::readCircle(QvR12ByteCursor& body, QvR12DxfGroups& out) {
  const double x = body.real(), y = body.real();
  out.point(10, x, y, record_.elevation);
  const double radius = body.real();
  // A negative radius becomes 0, but the record is kept.
  out.real(40, radius >= 0.0 ? radius : 0.0);
  if (record_.kind == 8) {
    const double start = body.real();
    out.real(50, start * kDegreesPerRadian);
    out.real(51, body.real() * kDegreesPerRadian);
  }
  readNormal(body, out, 0x0001);
}

void QvR12DrawingReader::readArc(QvR12ByteCursor& body, QvR12DxfGroups& out) { readCircle(body, out); }

void QvR12DrawingReader::readShape(QvR12ByteCursor& body, QvR12DxfGroups& out) {
  const double x = body.real(), y = body.real();
  out.point(10, x, y, record_.elevation);
  out.real(40, body.real());
  // The number is given as decimal digits in group 2, the group that otherwise holds a shape's
  // name. The writer's shapeOf recognises such digits as a number.
  out.text(2, std::to_string(body.u8()));
  if ((record_.option & 0x0001) != 0) out.real(50, body.real() * kDegreesPerRadian);
  // A shape file's style is mostly unnamed: its file goes before its name (group 3, which only
  // this reading gives a shape) to tell such styles apart.
  const int style = body.u8();
  const std::vector<QvR12TableRecord>& styles = tables_[kQvR12TextStyles];
  // Only styles that the file itself holds lend their file name, since records may be added to the
  // table after them.
  if (std::size_t(style) < styles.size() && std::size_t(style) < fileCounts_[kQvR12TextStyles]) out.text(3, styles[std::size_t(style)].file);
  out.text(7, recordName(kQvR12TextStyles, style));
  if ((record_.option & 0x0004) != 0) out.real(41, body.real());
  if ((record_.option & 0x0008) != 0) out.real(51, body.real() * kDegreesPerRadian);
  readNormal(body, out, 0x0010);
}

void QvR12DrawingReader::readText(QvR12ByteCursor& body, QvR12DxfGroups& out) {
  const double x = body.real(), y = body.real();
  out.point(10, x, y, record_.elevation);
  out.real(40, body.real());
  out.text(1, body.text());
  // Group 73 carries the vertical alignment of a text. Attributes use 73 for a field of their own,
  // so they pass 74 instead.
  readTextOptions(body, out, 0x0001, 73);
}

void QvR12DrawingReader::readAttributeDefinition(QvR12ByteCursor& body, QvR12DxfGroups& out) {
  readAttributeFields(body, out, true);
}

void QvR12DrawingReader::readAttribute(QvR12ByteCursor& body, QvR12DxfGroups& out) {
  readAttributeFields(body, out, false);
}

// An attribute and its definition: the definition adds a prompt after the value.
void QvR12DrawingReader::readAttributeFields(QvR12ByteCursor& body, QvR12DxfGroups& out, bool definition) {
  const double x = body.real(), y = body.real();
  out.point(10, x, y, record_.elevation);
  out.real(40, body.real());
  out.text(1, body.text());
  if (definition) out.text(3, body.text());
  out.text(2, body.text());
  out.integer(70, body.u8());
  if ((record_.option & 0x0001) != 0) out.integer(73, body.u8());
  // Option bit 0x0001 is already taken by group 73 above, so the shared text options start one bit
  // higher.
  readTextOptions(body, out, 0x0002, 74);
}

// The optional text fields, their option bits the base bit shifted left by their place.
void QvR12DrawingReader::readTextOptions(QvR12ByteCursor& body, QvR12DxfGroups& out, int base, int verticalCode) {
  // With base 0x0002, place 3 (the style) is bit 0x0010; with base 0x0001 it is 0x0008. The fields
  // must be read in order of place, as each one that is present moves the cursor.
  const auto has = [&](int place) { return (record_.option & (base << place)) != 0; };
  if (has(0)) out.real(50, body.real() * kDegreesPerRadian);
  if (has(1)) out.real(41, body.real());
  if (has(2)) out.real(51, body.real() * kDegreesPerRadian);
  // The index byte is consumed even when the style has no name; only group 7 is then left out.
  std::string style = has(3) ? recordName(kQvR12TextStyles, body.u8()) : std::string();
  if (!style.empty()) out.text(7, style);
  if (has(4)) out.integer(71, body.u8() & 0x06);
  if (has(5)) out.integer(72, body.u8());
  if (has(6)) {
    const double x = body.real();
    out.point(11, x, body.real(), record_.elevation);
  }
  if (version_ >= kQvDwgVersionR10Early && has(7)) {
    const double x = body.real(), y = body.real();
    out.point(210, x, y, body.real());
  }
  if (version_ > kQvDwgVersionR10 && has(8)) out.integer(verticalCode, body.u8());
}

// All four corners share the record's elevation as their Z, since the record stores only x and y
// for each.
void QvR12DrawingReader::readCorners(QvR12ByteCursor& body, QvR12DxfGroups& out) {
  for (const int code : {10, 11, 12, 13}) {
    const double x = body.real();
    out.point(code, x, body.real(), record_.elevation);
  }
  readNormal(body, out, 0x0001);
}

void QvR12DrawingReader::readFace(QvR12ByteCursor& body, QvR12DxfGroups& out) {
  if (version_ < kQvDwgVersionR2_6) {
    for (const int code : {10, 11, 12, 13}) out.point(code, 0.0, 0.0, 0.0);
    return;
  }
  const std::uint16_t zBits[] = {0x0001, 0x0002, 0x0004, 0x0008};
  for (int corner = 0; corner < 4; ++corner) {
    const double x = body.real(), y = body.real();
    // Older records give each corner its own Z bit, so option 0x0005 means that corners 10 and 12
    // store a Z and the other two take the elevation. From R10 on, one flag bit decides for all
    // four.
    const double z = version_ >= kQvDwgVersionR10 ? zUnlessFlat(body)
                                    : (record_.option & zBits[corner]) != 0 ? body.real() : record_.elevation;
    out.point(10 + corner, x, y, z);
  }
  // In older files option bit 0x0001 announces the first corner's Z, so the version test keeps
  // that bit from being taken for edge flags.
  if (version_ >= kQvDwgVersionR10 && (record_.option & 0x0001) != 0) out.integer(70, body.i16() & 0xFF);
}

// A block's first record: its base point and external path go to the block's header.
void QvR12DrawingReader::readBlockBegin(QvR12ByteCursor& body, QvR12DxfGroups&) {
  // Cleared first so that nothing of an earlier block stays. readBlocks hands the result to
  // settleBlock once the block's run is read.
  blockBegin_.clear();
  const double x = body.real();
  blockBegin_.point(10, x, body.real(), record_.elevation);
  // The value is not used, but it has to be read to bring the cursor to the path that may follow.
  if (version_ >= kQvDwgVersionR10Early && (record_.option & 0x0001) != 0) body.real();
  if (version_ > kQvDwgVersionR10 && (record_.option & 0x0002) != 0) blockBegin_.text(1, body.text());
}

// A block end has no fields of its own. The row still needs a function, because readRecord calls
// the reader of each record that isn't erased without testing for null.
void QvR12DrawingReader::readNothing(QvR12ByteCursor&, QvR12DxfGroups&) {}

void QvR12DrawingReader::readSequenceEnd(QvR12ByteCursor& body, QvR12DxfGroups&) {
  // Only a SEQEND that closes a polyline or an insert with attributes has this offset read.
  // readRun sets openSequence_ before the sequence starts, and readSequence clears it only after
  // the end record is read.
  if (openSequence_ != 0) body.i32();  // where the sequence began
}
