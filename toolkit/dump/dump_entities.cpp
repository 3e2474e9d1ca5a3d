// The type data of entities in the drawing dump: one describer per DXF type name, each
// printing the key geometry under the type's DXF group codes (angles in radians). The kinds
// with entity rows print the fields their rows show, in code order.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>

#include "toolkit/core/entity_field_table.h"
#include "toolkit/dump/dump_records.h"
#include "toolkit/core/stream.h"

namespace {

using Describer = void (*)(const HctEntityData&, const HctDumpNames&, HctDumpLines*);

// A value of type T at a field's place in the entity data (plus extra bytes).
template <typename T>
T fieldValue(const HctEntityData& d, const HctEntityField& field, size_t extra = 0) {
  // Copying the bytes avoids reading the record through a pointer of another type. T must have the
  // width of the stored field, since sizeof value alone decides how many bytes are taken from the
  // offset.
  T value;
  std::memcpy(&value, reinterpret_cast<const uint8_t*>(&d) + field.offset + extra, sizeof value);
  return value;
}

// The fields of an entity type with rows that the rows show, in code order.
void rowFields(uint16_t type, const HctEntityData& d, const HctDumpNames& n, HctDumpLines* l) {
  // Lines come out in the order of the field table, so the order of a type's rows there is the
  // order in the dump.
  for (const HctEntityField& f : hctEntityFields(type)) {
    if (f.dump == HctFieldDump::hide) continue;
    switch (f.kind) {
      case HctFieldKind::real:
      // An angle takes the same path as a plain real, so it prints in the unit it is stored in,
      // with no conversion.
      case HctFieldKind::angle: l->real(f.code, fieldValue<double>(d, f)); break;
      case HctFieldKind::int16: {
        const int16_t value = fieldValue<int16_t>(d, f);
        // A truth field prints only 0 or 1, so two readers that store different non-zero values
        // for "on" still match: a stored 5 prints 1. Other fields keep their number and sign.
        l->integer(f.code, f.dump == HctFieldDump::truth ? value != 0 : value);
        break;
      }
      case HctFieldKind::byte: l->integer(f.code, fieldValue<uint8_t>(d, f)); break;
      case HctFieldKind::text:
        // The text sits inside the record, so the field's size goes along as the limit for reading
        // it.
        l->add(f.code, dumpText(reinterpret_cast<const char*>(&d) + f.offset, f.size));
        break;
      case HctFieldKind::point:
      case HctFieldKind::vector: l->point(f.code, fieldValue<HctPoint3d>(d, f)); break;
      case HctFieldKind::point2: l->point(f.code, fieldValue<HctPoint2d>(d, f)); break;
      case HctFieldKind::corners:
        // Four points lie one after another in the record and take consecutive codes: a row with
        // code 10 prints 10, 11, 12 and 13, the last read from three point sizes past the offset.
        for (int i = 0; i < 4; ++i) l->point(f.code + i, fieldValue<HctPoint3d>(d, f, i * sizeof(HctPoint3d)));
        break;
      case HctFieldKind::blockRef: l->add(f.code, hctDumpReference(&n.blocks, fieldValue<HctHandle>(d, f))); break;
      case HctFieldKind::styleRef:
        l->add(f.code, hctDumpReference(&n.textStyles, fieldValue<HctHandle>(d, f)));
        break;
      case HctFieldKind::none: break;
    }
  }
}

// The describer of an entity type whose rows say all the dump prints.
template <uint16_t Type>
void rows(const HctEntityData& d, const HctDumpNames& n, HctDumpLines* l) {
  // A describer isn't told which type it serves, so the type number is bound here as a template
  // argument. That gives each row-only type its own function with the signature the describer
  // table needs.
  rowFields(Type, d, n, l);
}

// A point of three reals read from blob bytes.
HctPoint3d readPoint(HctDumpBlobReader& reader) {
  HctPoint3d p{};
  // Each read moves the reader on, so the three statements must stay in the order x, y, z.
  p.x = reader.real();
  p.y = reader.real();
  p.z = reader.real();
  return p;
}

// Knots, control points (with weights when rational) and fit points.
void spline(const HctEntityData& d, const HctDumpNames&, HctDumpLines* l) {
  const HctSplineData& s = d.spline;
  l->integer(70, s.flags);
  l->integer(71, s.degree);
  l->integer(72, s.knotCount);
  l->integer(73, s.controlCount);
  l->integer(74, s.fitCount);
  // One reader runs through all three lists, which lie back to back in the blob. The loops must
  // keep the order knots, control points, fit points, and each must consume its list fully, or the
  // next one starts at the wrong byte.
  HctDumpBlobReader reader(s.data);
  for (int i = 0; i < s.knotCount && !reader.failed(); ++i) l->real(40, reader.real());
  for (int i = 0; i < s.controlCount && !reader.failed(); ++i) {
    l->point(10, readPoint(reader));
    // A weight follows its own control point in the blob instead of forming a list at the end.
    // Leaving this read out for a rational spline would shift each later point by one real.
    if (s.flags & kHctSplineRational) l->real(41, reader.real());
  }
  for (int i = 0; i < s.fitCount && !reader.failed(); ++i) l->point(11, readPoint(reader));
}

// The placement of an attribute; the alignment point only when aligned.
void textPlacement(const HctPoint3d& insertion, double height, double rotation, double width, double oblique,
                   uint8_t horizontal, uint8_t vertical, const HctPoint2d& alignment, HctDumpLines* l) {
  // Height, rotation, width and oblique are neighbouring doubles in the parameter list, so the
  // compiler won't notice two swapped arguments. The parameters put rotation before width, while
  // the lines print width (41) before rotation (50).
  l->point(10, insertion);
  l->real(40, height);
  l->real(41, width);
  l->real(50, rotation);
  l->real(51, oblique);
  l->integer(72, horizontal);
  l->integer(73, vertical);
  if (horizontal != 0 || vertical != 0) l->point(11, alignment);
}

// The rows, then the alignment point when the text is aligned.
void text(const HctEntityData& d, const HctDumpNames& n, HctDumpLines* l) {
  rowFields(kHctEntText, d, n, l);
  const HctTextData& t = d.text;
  // Whether the point prints depends on two other fields, which rowFields can't test because it
  // looks at one field at a time.
  if (t.horizontalAlignment != 0 || t.verticalAlignment != 0) l->point(11, t.alignment);
}

// Holds what ATTDEF and ATTRIB have in common. Both callers print their own texts first, so the
// style (7) follows the tag in both dumps.
void attributeBase(const HctAttributeBase& b, const HctDumpNames& n, HctDumpLines* l) {
  l->add(7, hctDumpReference(&n.textStyles, b.style));
  l->integer(70, b.attributeFlags);
  textPlacement(b.insertion, b.height, b.rotation, b.widthFactor, b.obliqueAngle, b.horizontalAlignment,
                b.verticalAlignment, b.alignment, l);
}

void attdef(const HctEntityData& d, const HctDumpNames& n, HctDumpLines* l) {
  l->text(1, d.attdef.defaultValue);
  l->text(2, d.attdef.tag);
  l->text(3, d.attdef.prompt);
  attributeBase(d.attdef.base, n, l);
}

void attrib(const HctEntityData& d, const HctDumpNames& n, HctDumpLines* l) {
  l->text(1, d.attrib.value);
  l->text(2, d.attrib.tag);
  attributeBase(d.attrib.base, n, l);
}

// Prints only the polyline's own record. The vertices are entities of their own and go through the
// vertex describer.
void polyline(const HctEntityData& d, const HctDumpNames&, HctDumpLines* l) {
  const HctPolylineData& p = d.polyline;
  l->real(40, p.defaultStartWidth);
  l->real(41, p.defaultEndWidth);
  l->integer(70, p.flags);
  l->integer(71, p.mVertexCount);
  l->integer(72, p.nVertexCount);
  l->integer(75, p.curveType);
}

// A vertex; a polyface face record prints its vertex indices instead of widths and bulge.
void vertex(const HctEntityData& d, const HctDumpNames&, HctDumpLines* l) {
  const HctVertexData& v = d.vertex;
  l->point(10, v.position);
  l->integer(70, v.flags);
  // Bits 64 and 128 are tested together. In DXF a polyface location vertex carries both (192) and
  // a face record only 128, so a test of bit 128 alone would print locations as faces.
  if ((v.flags & 0xC0) == kHctVertexFaceRecord) {
    // The four indices take codes 71 to 74. They print as stored, sign included; in DXF a negative
    // index marks an invisible edge.
    for (int i = 0; i < 4; ++i) l->integer(71 + i, v.faceIndices[i]);
    return;
  }
  l->real(42, v.bulge);
}

void dimension(const HctEntityData& d, const HctDumpNames& n, HctDumpLines* l) {
  const HctDimensionData& m = d.dimension;
  l->text(1, m.userText);
  // Block and dimension style print by name where the name maps know them, so the lines still
  // match when two drawings number their records differently.
  l->add(2, hctDumpReference(&n.blocks, m.block));
  l->add(3, hctDumpReference(&n.dimStyles, m.dimStyle));
  l->point(10, m.point10);
  l->point(13, m.point13);
  l->point(14, m.point14);
  l->integer(70, m.dimensionType);
}

// The viewport's rows, then the layers it freezes (331), in the order it lists them.
void viewport(const HctEntityData& d, const HctDumpNames& n, HctDumpLines* l) {
  const HctViewportData& v = d.viewport;
  l->point(10, v.center);
  l->point(12, v.viewCenter);
  l->real(40, v.width);
  l->real(41, v.height);
  l->real(45, v.viewHeight);
  l->integer(69, v.number);
  HctDumpBlobReader reader(v.frozenLayers);
  HctHandle layer{};
  // The loop ends at the stored count or at the first handle that can't be read, whichever comes
  // first, so a count larger than the blob adds no made-up layers.
  for (int32_t i = 0; i < v.frozenLayerCount && reader.read(&layer); ++i) l->add(331, hctDumpReference(&n.layers, layer));
}

// The whole text: the long-text blob when there is one, else the text kept in the record.
void mtext(const HctEntityData& d, const HctDumpNames& n, HctDumpLines* l) {
  const HctMTextData& m = d.mtext;
  if (m.longText != nullptr) {
    std::vector<uint8_t> bytes = hctDumpBlobBytes(m.longText);
    // The text stops at the first zero byte, or at the end of the blob when there is none. Bytes
    // 'a', 'b', 0, 'x' give "ab".
    auto end = std::find(bytes.begin(), bytes.end(), uint8_t{0});
    std::string whole(bytes.begin(), end);
    l->add(1, dumpText(whole.c_str(), whole.size()));
  } else {
    l->text(1, m.shortText);
  }
  l->add(7, hctDumpReference(&n.textStyles, m.style));
  l->point(10, m.insertion);
  l->real(40, m.textHeight);
  l->real(41, m.rectangleWidth);
  l->integer(71, m.attachment);
}

void leader(const HctEntityData& d, const HctDumpNames&, HctDumpLines* l) {
  const HctLeaderData& m = d.leader;
  l->integer(71, m.arrowhead);
  l->integer(72, m.pathType);
  // The count comes from the record and the points from the blob, so the 76 line shows the stored
  // number however many points follow it.
  l->integer(76, m.pointCount);
  HctDumpBlobReader reader(m.points);
  for (int i = 0; i < m.pointCount && !reader.failed(); ++i) l->point(10, readPoint(reader));
}

void tolerance(const HctEntityData& d, const HctDumpNames& n, HctDumpLines* l) {
  l->text(1, d.tolerance.text);
  l->add(3, hctDumpReference(&n.dimStyles, d.tolerance.dimStyle));
  l->point(10, d.tolerance.insertion);
  l->point(11, d.tolerance.xDirection);
}

// The vertex positions; the per-line parameters are skipped over.
void mline(const HctEntityData& d, const HctDumpNames& n, HctDumpLines* l) {
  const HctMLineData& m = d.mline;
  l->add(2, hctDumpReference(&n.mlineStyles, m.style));
  l->real(40, m.scale);
  l->integer(70, m.justification);
  l->integer(72, m.vertexCount);
  l->integer(73, m.lineCount);
  l->point(10, m.basePoint);
  HctDumpBlobReader reader(m.vertices);
  // Vertices have no fixed size, so the next position is found only by reading through everything
  // before it. With one line whose two lists hold 2 and 0 parameters, a vertex takes 72 bytes for
  // its three points, then 2 + 16 and 2 + 0: 92 bytes.
  for (int32_t i = 0; i < m.vertexCount && !reader.failed(); ++i) {
    l->point(11, readPoint(reader));
    readPoint(reader);  // vertex direction
    readPoint(reader);  // miter direction
    for (int line = 0; line < m.lineCount && !reader.failed(); ++line) {
      for (int list = 0; list < 2; ++list) {
        // Starting from 0 in each round keeps the count of the previous list from being used again
        // if the read stores nothing. A negative count skips no reals.
        int16_t count = 0;
        reader.read(&count);
        for (int k = 0; k < count && !reader.failed(); ++k) reader.real();
      }
    }
  }
}

// Vertices as "x y start-width end-width bulge" (0 for what the record does not hold);
// flags in DXF numbering (1 closed, 128 linetype generation).
void lwPolyline(const HctEntityData& d, const HctDumpNames&, HctDumpLines* l) {
  const HctLwPolylineData& p = d.lwPolyline;
  // The record's flag bits are not the DXF ones, so each is translated on its own. A closed
  // polyline with linetype generation prints 129.
  l->integer(70, ((p.flags & kHctLwClosed) ? 1 : 0) | ((p.flags & kHctLwLinetypeGenerated) ? 128 : 0));
  l->real(38, p.elevation);
  l->real(43, p.constantWidth);
  l->integer(90, p.vertexCount);
  HctDumpBlobReader reader(p.vertices);
  for (int32_t i = 0; i < p.vertexCount && !reader.failed(); ++i) {
    // Values in a braced list are evaluated left to right, so x is read before y. The same two
    // calls as function arguments would have no fixed order.
    double values[5] = {reader.real(), reader.real(), 0, 0, 0};
    // The blob holds the bulge before the widths, but the line prints it last. Stored reals 1 2
    // 0.5 0.1 0.2 print in the order 1 2 0.1 0.2 0.5. Swapping the two blocks would mix up widths
    // and bulges when both flags are set.
    if (p.flags & kHctLwBulges) values[4] = reader.real();
    if (p.flags & kHctLwWidths) {
      values[2] = reader.real();
      values[3] = reader.real();
    }
    l->add(10, dumpReals(values, 5));
  }
}

// Skips one edge of a hatch path; false when the blob ends first or the type is unknown.
bool skipHatchEdge(HctDumpBlobReader& reader) {
  uint8_t type = 0;
  int16_t flag = 0;
  if (!reader.read(&type)) return false;
  // An edge stores no length, so its type decides how much to read: two end points for a line (4
  // reals); centre, radius and two angles for an arc (5); centre, axis end, ratio and two angles
  // for an ellipse (7). Arc and ellipse end with a 16-bit flag.
  switch (type) {
    case kHctHatchEdgeLine: for (int i = 0; i < 4; ++i) reader.real(); break;
    case kHctHatchEdgeArc: for (int i = 0; i < 5; ++i) reader.real(); reader.read(&flag); break;
    case kHctHatchEdgeEllipse: for (int i = 0; i < 7; ++i) reader.real(); reader.read(&flag); break;
    case kHctHatchEdgeSpline: {
      int32_t degree = 0, knots = 0, controls = 0;
      int16_t rational = 0, periodic = 0;
      reader.read(&degree);
      reader.read(&rational);
      reader.read(&periodic);
      reader.read(&knots);
      reader.read(&controls);
      // Counted in 64 bits, since two large 32-bit counts could overflow. Each control point has x
      // and y, plus a weight when rational: 8 knots and 4 controls make 16 reals, or 20 when
      // rational.
      const int64_t reals = int64_t{knots} + int64_t{rational != 0 ? 3 : 2} * controls;
      // Checking the size before the loop lets a damaged count fail at once instead of driving
      // billions of reads past the end.
      if (knots < 0 || controls < 0 || reals > static_cast<int64_t>(reader.left() / 8)) return false;
      for (int64_t i = 0; i < reals; ++i) reader.real();
      int32_t fitPoints = 0;
      reader.read(&fitPoints);
      // The tangents are there only when there are fit points: 3 points make 10 reals, 0 points
      // make none. A negative count gives a meaningless number here, which the next line turns
      // down.
      const int64_t fitReals = fitPoints != 0 ? 2 * int64_t{fitPoints} + 4 : 0;  // the points, then two tangents
      if (fitPoints < 0 || fitReals > static_cast<int64_t>(reader.left() / 8)) return false;
      for (int64_t i = 0; i < fitReals; ++i) reader.real();
      break;
    }
    default: return false;
  }
  // The cases above don't check each read; a blob that ended inside an edge is caught here.
  return !reader.failed();
}

// Scale and angle for pattern fills only; per boundary path its flags (92) and its vertex
// or edge count (93).
void hatch(const HctEntityData& d, const HctDumpNames&, HctDumpLines* l) {
  const HctHatchData& h = d.hatch;
  l->text(2, h.patternName);
  if (h.solidFill == 0) {
    l->real(41, h.patternScale);
    l->real(52, h.patternAngle);
  }
  l->integer(70, h.solidFill);
  l->integer(71, h.associative);
  l->integer(75, h.style);
  l->integer(76, h.patternType);
  l->integer(78, h.definitionLineCount);
  l->integer(91, h.pathCount);
  HctDumpBlobReader reader(h.paths);
  // Path data is read through, not printed, because the start of the next path is known only once
  // this one has been consumed.
  for (int32_t path = 0; path < h.pathCount && !reader.failed(); ++path) {
    int32_t flags = 0, items = 0, objects = 0;
    reader.read(&flags);
    if (flags & kHctHatchPathPolyline) {
      int16_t bulges = 0, closed = 0;
      reader.read(&bulges);
      reader.read(&closed);
      reader.read(&items);
      // A vertex takes 16 bytes for x and y, or 24 with a bulge. The sign is tested first, as a
      // negative count would turn into a huge unsigned one. Returning leaves the lines of earlier
      // paths in place.
      if (items < 0 || static_cast<uint64_t>(items) * (bulges != 0 ? 24 : 16) > reader.left()) return;
      for (int64_t i = 0; i < int64_t{items} * (bulges != 0 ? 3 : 2); ++i) reader.real();
    } else {
      reader.read(&items);
      for (int32_t i = 0; i < items && !reader.failed(); ++i) {
        // After an edge that can't be skipped the reader's place is unknown, so the remaining
        // paths are given up as well.
        if (!skipHatchEdge(reader)) return;
      }
    }
    reader.read(&objects);
    if (reader.failed()) return;
    // Both lines are added only after the path has been read through, so a path cut off by the end
    // of the blob prints neither.
    l->integer(92, flags);
    l->integer(93, items);
  }
}

// Serves WIPEOUT directly and IMAGE through imageWithDefinition, which adds the definition's
// handle. A line added here shows up in the dumps of both.
void image(const HctEntityData& d, const HctDumpNames&, HctDumpLines* l) {
  l->point(10, d.image.insertion);
  l->point(11, d.image.uVector);
  l->point(12, d.image.vVector);
  l->point(13, d.image.sizeInPixels);
}

void imageWithDefinition(const HctEntityData& d, const HctDumpNames& n, HctDumpLines* l) {
  image(d, n, l);
  l->handle(340, d.image.imageDef);
}

void ole2Frame(const HctEntityData& d, const HctDumpNames&, HctDumpLines* l) {
  l->point(10, d.ole2Frame.firstCorner);
  l->point(11, d.ole2Frame.thirdCorner);
}

// The describer of each type name.
constexpr std::pair<std::string_view, Describer> kDescribers[] = {
      {"LINE", rows<kHctEntLine>},       {"3DLINE", rows<kHctEnt3dLine>},   {"POINT", rows<kHctEntPoint>},
      {"CIRCLE", rows<kHctEntCircle>},   {"ARC", rows<kHctEntArc>},         {"ELLIPSE", rows<kHctEntEllipse>},
      {"SHAPE", rows<kHctEntShape>},     {"SPLINE", spline},                {"TEXT", text},
      {"ATTDEF", attdef},                {"ATTRIB", attrib},                {"SOLID", rows<kHctEntSolid>},
      {"TRACE", rows<kHctEntTrace>},     {"3DFACE", rows<kHctEnt3dFace>},   {"INSERT", rows<kHctEntInsert>},
      {"POLYLINE", polyline},            {"VERTEX", vertex},                {"DIMENSION", dimension},
      {"VIEWPORT", viewport},            {"RAY", rows<kHctEntRay>},         {"XLINE", rows<kHctEntXLine>},
      {"MTEXT", mtext},                  {"LEADER", leader},                {"TOLERANCE", tolerance},
      {"MLINE", mline},       {"LWPOLYLINE", lwPolyline}, {"HATCH", hatch},     {"IMAGE", imageWithDefinition},
      {"WIPEOUT", image},     {"OLE2FRAME", ole2Frame},
};

}  // namespace

// Gives an empty vector for a null or empty blob and for one that can't be opened or read, so
// callers need only look at the size. The blob stays with the caller; the stream opened here is
// freed here.
std::vector<uint8_t> hctDumpBlobBytes(HctBlob* blob) {
  std::vector<uint8_t> bytes;
  if (blob == nullptr) return bytes;
  const int32_t size = hctBlobSize(blob);
  HctStream* stream = size > 0 ? hctStreamOpenRead(blob) : nullptr;
  if (stream == nullptr) return bytes;
  bytes.resize(static_cast<size_t>(size));
  // The vector already has its full size at this point, so after a failed read it must be emptied,
  // or its zero bytes would pass for data.
  if (hctStreamRead(stream, bytes.data(), bytes.size()) == 0) bytes.clear();
  hctStreamFree(stream);
  return bytes;
}

// The null test comes first, so a null handle prints as an empty name whether or not there is a
// map. A null map is allowed and sends all other handles to the "#" form.
std::string hctDumpReference(const HctDumpNameMap* names, const HctHandle& handle) {
  if (hctHandleIsNull(handle)) return "\"\"";
  if (names != nullptr) {
    auto found = names->find(hctHandleToU64(handle));
    if (found != names->end()) return dumpText(found->second.c_str(), found->second.size());
  }
  return "#" + hctDumpHandle(handle);
}

// The name must match a table entry exactly, case included; for any other name no line is added.
// Describers don't check the record's type, so the data must really be of the type named.
void hctDumpEntityData(const std::string& typeName, const HctEntityData& data, const HctDumpNames& names,
                       HctDumpLines* lines) {
  for (const auto& [name, describe] : kDescribers)
    if (name == typeName) return describe(data, names, lines);
}
