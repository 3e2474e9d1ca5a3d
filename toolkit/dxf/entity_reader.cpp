// Reading DXF entities: the common groups, the group maps of the decoded kinds and the
// special rules of MTEXT, SPLINE, VERTEX and LWPOLYLINE.
#include "toolkit/dxf/detail/entity_reader.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/core/attribute_mtext.h"
#include "toolkit/core/blob.h"
#include "toolkit/core/classes.h"
#include "toolkit/core/colour_palette.h"
#include "toolkit/core/context.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/entity_field_table.h"
#include "toolkit/core/handle_map.h"
#include "toolkit/core/handle_ops.h"
#include "toolkit/core/header.h"
#include "toolkit/core/kept_names.h"
#include "toolkit/core/load_driver.h"
#include "toolkit/core/table_access.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/core/names.h"
#include "toolkit/core/stream.h"
#include "toolkit/core/table_access.h"
#include "toolkit/dxf/detail/caret_text.h"
#include "toolkit/dxf/detail/dxf_state.h"
#include "toolkit/dxf/detail/entity_classes.h"
#include "toolkit/dxf/detail/header_section.h"
#include "toolkit/dxf/detail/mesh_entity.h"
#include "toolkit/dxf/detail/mpolygon_entity.h"
#include "toolkit/dxf/detail/mtext_columns.h"
#include "toolkit/dxf/detail/mleader_entity.h"
#include "toolkit/dxf/detail/mleader_records.h"
#include "toolkit/dxf/detail/proxy_encoding.h"
#include "toolkit/dxf/detail/record_groups.h"
#include "toolkit/dxf/detail/solid_model_section.h"
#include "toolkit/dxf/detail/table_entity.h"
#include "toolkit/dxf/skipped_entities.h"
#include "toolkit/core/table_records.h"

namespace {

constexpr double kDegrees = std::numbers::pi / 180.0;
constexpr size_t kMaxSplineValues = 65535;  // the counts are 16-bit
constexpr double kHugeBulge = 1e16;
// What nextEntity answers for an entity it read and refused: the next one is read in its place.
constexpr int32_t kRefusedEntity = -1;

// The entities read as a kind the toolkit draws: a MESH as a polyface mesh POLYLINE
// (mesh_entity.h), a HELIX as the SPLINE its first part gives, an MPOLYGON as a HATCH and
// its outline (mpolygon_entity.h), an ACAD_TABLE as the INSERT of its block
// (table_entity.h), a MULTILEADER as the plain entities that draw it (mleader_entity.h; read
// under a LINE's defaults, which its first record replaces). One that carries graphics of its
// own, under a class the file declares (a file saved for a release older than the entity), is
// a proxy drawn by them.
constexpr const char* kMeshName = "MESH";
constexpr const char* kHelixName = "HELIX";
constexpr const char* kMPolygonName = "MPOLYGON";
constexpr const char* kHatchName = "HATCH";
constexpr const char* kTableName = "ACAD_TABLE";
constexpr const char* kMLeaderName = kHctDxfMLeaderName;

// Whether the entity of that name is one of them.
bool readAsDrawnKind(const char* name) {
  return !std::strcmp(name, kMeshName) || !std::strcmp(name, kHelixName) || !std::strcmp(name, kMPolygonName) ||
         !std::strcmp(name, kTableName) || !std::strcmp(name, kMLeaderName);
}

// Proxy entities of the file (their type comes from their 91 group).
bool isProxyEntityName(const char* name) {
  return !std::strcmp(name, "ACAD_PROXY_ENTITY") || !std::strcmp(name, "ACAD_ZOMBIE_ENTITY");
}

// Entity names by type code (index + 1); empty names never match.
constexpr const char* kEntityNames[] = {
    "LINE",     "POINT",    "CIRCLE",  "SHAPE",     "ELLIPSE", "SPLINE",   "TEXT",      "ARC",
    "TRACE",    "REGION",   "SOLID",   "BLOCK",     "ENDBLK",  "INSERT",   "ATTDEF",    "ATTRIB",
    "SEQEND",   "",         "POLYLINE", "VERTEX",   "3DLINE",  "3DFACE",   "DIMENSION", "VIEWPORT",
    "3DSOLID",  "RAY",      "XLINE",   "MTEXT",     "LEADER",  "TOLERANCE", "MLINE",    "",
    "",         "",         "BODY",
};

using D = HctEntityData;
#define REAL(code, member) \
  HctDxfMapEntry { code, HctDxfField::real, offsetof(D, member), sizeof(double) }
#define ANGLE(code, member) \
  HctDxfMapEntry { code, HctDxfField::angle, offsetof(D, member), sizeof(double) }
#define SHORT(code, member) \
  HctDxfMapEntry { code, HctDxfField::int16Value, offsetof(D, member), sizeof(int16_t) }
#define BYTE(code, member) \
  HctDxfMapEntry { code, HctDxfField::byteValue, offsetof(D, member), sizeof(uint8_t) }
#define TEXT(code, member) \
  HctDxfMapEntry { code, HctDxfField::text, offsetof(D, member), sizeof(D::member) }
#define NAME(code, member) \
  HctDxfMapEntry { code, HctDxfField::name, offsetof(D, member), sizeof(D::member) }
#define POINT3(code, member) REAL(code, member.x), REAL(code + 10, member.y), REAL(code + 20, member.z)

// The BLOCK's name, as its block record keeps it.
constexpr HctDxfMapEntry kBlockMap[] = {TEXT(1, block.xrefPath), NAME(2, block.name), NAME(3, block.name),
                                        REAL(10, block.basePoint.x), REAL(20, block.basePoint.y),
                                        REAL(30, block.basePoint.z)};
constexpr HctDxfMapEntry kPolylineMap[] = {
    REAL(30, polyline.elevation),   REAL(40, polyline.defaultStartWidth), REAL(41, polyline.defaultEndWidth),
    SHORT(70, polyline.flags),      SHORT(71, polyline.mVertexCount),     SHORT(72, polyline.nVertexCount),
    SHORT(73, polyline.mDensity),   SHORT(74, polyline.nDensity),         SHORT(75, polyline.curveType)};
constexpr HctDxfMapEntry kVertexMap[] = {
    REAL(10, vertex.position.x), REAL(20, vertex.position.y), REAL(30, vertex.position.z),
    REAL(42, vertex.bulge),      ANGLE(50, vertex.tangentDirection), SHORT(70, vertex.flags)};
constexpr HctDxfMapEntry kMTextMap[] = {
    REAL(10, mtext.insertion.x),      REAL(11, mtext.xAxisDirection.x), REAL(20, mtext.insertion.y),
    REAL(21, mtext.xAxisDirection.y), REAL(30, mtext.insertion.z),      REAL(31, mtext.xAxisDirection.z),
    REAL(40, mtext.textHeight),       REAL(41, mtext.rectangleWidth),   REAL(44, mtext.lineSpacingFactor),
    REAL(45, mtext.backgroundScale),  SHORT(63, mtext.backgroundColour), BYTE(71, mtext.attachment),
    BYTE(72, mtext.drawingDirection), SHORT(73, mtext.lineSpacingStyle)};
// The MTEXT's map places its fields in the HctMTextData the union starts with: it stores the
// multiline text an attribute embeds as well.
static_assert(offsetof(D, mtext) == 0);
constexpr HctDxfRecordMap kMTextRecordMap{kMTextMap, std::size(kMTextMap), -1, -1};
constexpr HctDxfMapEntry kSplineMap[] = {
    REAL(12, spline.startTangent.x), REAL(13, spline.endTangent.x), REAL(22, spline.startTangent.y),
    REAL(23, spline.endTangent.y),   REAL(32, spline.startTangent.z), REAL(33, spline.endTangent.z),
    REAL(42, spline.knotTolerance),  REAL(43, spline.controlTolerance), REAL(44, spline.fitTolerance),
    SHORT(71, spline.degree)};

#define ATTRIBUTE_FIELDS(member)                                                                              \
  REAL(10, member.base.insertion.x), REAL(11, member.base.alignment.x), REAL(20, member.base.insertion.y),   \
      REAL(21, member.base.alignment.y), REAL(30, member.base.insertion.z), REAL(40, member.base.height),    \
      REAL(41, member.base.widthFactor), ANGLE(50, member.base.rotation), ANGLE(51, member.base.obliqueAngle), \
      BYTE(70, member.base.attributeFlags), BYTE(71, member.base.generationFlags),                           \
      BYTE(72, member.base.horizontalAlignment), SHORT(73, member.base.fieldLength),                         \
      BYTE(74, member.base.verticalAlignment)
constexpr HctDxfMapEntry kAttdefMap[] = {TEXT(1, attdef.defaultValue), TEXT(2, attdef.tag), TEXT(3, attdef.prompt),
                                         ATTRIBUTE_FIELDS(attdef)};
constexpr HctDxfMapEntry kAttribMap[] = {TEXT(1, attrib.value), TEXT(2, attrib.tag), ATTRIBUTE_FIELDS(attrib)};
constexpr HctDxfMapEntry kToleranceMap[] = {
    TEXT(1, tolerance.text),           REAL(10, tolerance.insertion.x), REAL(11, tolerance.xDirection.x),
    REAL(20, tolerance.insertion.y),   REAL(21, tolerance.xDirection.y), REAL(30, tolerance.insertion.z),
    REAL(31, tolerance.xDirection.z)};

#define DIM dimension
constexpr HctDxfMapEntry kDimensionMap[] = {
    TEXT(1, DIM.userText),     REAL(10, DIM.point10.x),   REAL(11, DIM.textMiddle.x), REAL(12, DIM.point12.x),
    REAL(13, DIM.point13.x),   REAL(14, DIM.point14.x),   REAL(15, DIM.point15.x),    REAL(16, DIM.point16.x),
    REAL(20, DIM.point10.y),   REAL(21, DIM.textMiddle.y), REAL(22, DIM.point12.y),   REAL(23, DIM.point13.y),
    REAL(24, DIM.point14.y),   REAL(25, DIM.point15.y),   REAL(26, DIM.point16.y),    REAL(30, DIM.point10.z),
    REAL(31, DIM.textMiddle.z), REAL(32, DIM.point12.z),  REAL(33, DIM.point13.z),    REAL(34, DIM.point14.z),
    REAL(35, DIM.point15.z),   REAL(40, DIM.leaderLength), REAL(41, DIM.lineSpacingFactor),
    REAL(42, DIM.actualMeasurement), ANGLE(50, DIM.dimensionLineRotation), ANGLE(51, DIM.horizontalDirection),
    ANGLE(52, DIM.extensionLineRotation), ANGLE(53, DIM.textRotation), ANGLE(54, DIM.insertionRotation),
    BYTE(70, DIM.dimensionType), SHORT(71, DIM.attachmentPoint), SHORT(72, DIM.lineSpacingStyle)};
#undef DIM
#define VP viewport
#define INT32(code, member) \
  HctDxfMapEntry { code, HctDxfField::int32Value, offsetof(D, member), sizeof(int32_t) }
#define HANDLE(code, member) \
  HctDxfMapEntry { code, HctDxfField::handle, offsetof(D, member), sizeof(HctHandle) }
constexpr HctDxfMapEntry kViewportMap[] = {
    TEXT(1, VP.plotStyleSheet), REAL(10, VP.center.x),   REAL(12, VP.viewCenter.x), REAL(13, VP.snapBase.x),
    REAL(14, VP.snapSpacing.x), REAL(15, VP.gridSpacing.x), REAL(16, VP.viewDirection.x), REAL(17, VP.viewTarget.x),
    REAL(20, VP.center.y),      REAL(22, VP.viewCenter.y), REAL(23, VP.snapBase.y),  REAL(24, VP.snapSpacing.y),
    REAL(25, VP.gridSpacing.y), REAL(26, VP.viewDirection.y), REAL(27, VP.viewTarget.y), REAL(30, VP.center.z),
    REAL(36, VP.viewDirection.z), REAL(37, VP.viewTarget.z), REAL(40, VP.width),     REAL(41, VP.height),
    REAL(42, VP.lensLength),    REAL(43, VP.frontClip),    REAL(44, VP.backClip),    REAL(45, VP.viewHeight),
    ANGLE(50, VP.snapAngle),    ANGLE(51, VP.twistAngle),  SHORT(68, VP.chainPosition), SHORT(69, VP.number),
    SHORT(71, VP.ucsPerViewport), SHORT(72, VP.circleZoom), SHORT(74, VP.ucsAtOrigin), SHORT(79, VP.ucsOrthoType),
    INT32(90, VP.statusFlags),  REAL(110, VP.ucsOrigin.x), REAL(111, VP.ucsXAxis.x), REAL(112, VP.ucsYAxis.x),
    REAL(120, VP.ucsOrigin.y),  REAL(121, VP.ucsXAxis.y),  REAL(122, VP.ucsYAxis.y), REAL(130, VP.ucsOrigin.z),
    REAL(131, VP.ucsXAxis.z),   REAL(132, VP.ucsYAxis.z),  REAL(146, VP.ucsElevation), SHORT(281, VP.renderMode),
    HANDLE(340, VP.clipBoundary), HANDLE(345, VP.namedUcs), HANDLE(346, VP.baseUcs)};
#undef VP
constexpr HctDxfMapEntry kLeaderMap[] = {
    REAL(40, leader.boxHeight),  REAL(41, leader.boxWidth), BYTE(71, leader.arrowhead), BYTE(72, leader.pathType),
    SHORT(73, leader.annotationType), BYTE(74, leader.hookLineOnX), BYTE(75, leader.steepLastSegment),
    SHORT(77, leader.byBlockColour), REAL(211, leader.xDirection.x), REAL(212, leader.blockOffset.x),
    REAL(213, leader.endPointProjection.x), REAL(221, leader.xDirection.y), REAL(222, leader.blockOffset.y),
    REAL(223, leader.endPointProjection.y), REAL(231, leader.xDirection.z), REAL(232, leader.blockOffset.z),
    REAL(233, leader.endPointProjection.z), HANDLE(340, leader.annotation)};
constexpr HctDxfMapEntry kMLineMap[] = {
    REAL(10, mline.basePoint.x), REAL(20, mline.basePoint.y), REAL(30, mline.basePoint.z), REAL(40, mline.scale),
    SHORT(70, mline.justification), SHORT(71, mline.openClosed), INT32(72, mline.vertexCount),
    SHORT(73, mline.lineCount), HANDLE(340, mline.style)};

// A type's map and the z fields a 38 elevation sets.
struct TypeInfo {
  uint16_t type;
  const HctDxfMapEntry* map;
  size_t count;
  std::array<uint16_t, 4> elevation;  // offsets of z fields plus one (Z), 0 ends the list
};

// An elevation target: the field's offset, plus one so that offset 0 can be listed.
constexpr uint16_t Z(size_t offset) { return static_cast<uint16_t>(offset + 1); }

// --- Maps made from the entity rows (entity_field_rows.h) -------------------------------

constexpr size_t kComponentOffsets[] = {offsetof(HctPoint3d, x), offsetof(HctPoint3d, y), offsetof(HctPoint3d, z)};

// The groups of a row field: one for a value, one per coordinate of a point (code, code + 10,
// code + 20), and for corners one point per corner at code to code + 3.
template <typename Put>
constexpr void rowGroups(const HctEntityField& f, Put put) {
  auto coordinates = [&](int code, size_t offset, int count) {
    for (int i = 0; i < count; ++i) put(code + 10 * i, HctDxfField::real, offset + kComponentOffsets[i], sizeof(double));
  };
  switch (f.kind) {
    case HctFieldKind::real: put(f.code, HctDxfField::real, f.offset, f.size); break;
    case HctFieldKind::angle: put(f.code, HctDxfField::angle, f.offset, f.size); break;
    case HctFieldKind::int16: put(f.code, HctDxfField::int16Value, f.offset, f.size); break;
    case HctFieldKind::byte: put(f.code, HctDxfField::byteValue, f.offset, f.size); break;
    case HctFieldKind::text: put(f.code, HctDxfField::text, f.offset, f.size); break;
    case HctFieldKind::point:
    case HctFieldKind::vector: coordinates(f.code, f.offset, 3); break;
    case HctFieldKind::point2: coordinates(f.code, f.offset, 2); break;
    case HctFieldKind::corners:
      for (int corner = 0; corner < 4; ++corner) coordinates(f.code + corner, f.offset + corner * sizeof(HctPoint3d), 3);
      break;
    case HctFieldKind::blockRef:
    case HctFieldKind::styleRef:
    case HctFieldKind::none: break;
  }
}

template <class Record>
constexpr size_t rowGroupCount() {
  size_t count = 0;
  for (const HctEntityField& f : HctFieldTable<Record>::fields) rowGroups(f, [&](auto...) { ++count; });
  return count;
}

// The group map of a record with rows, sorted by code.
template <class Record>
constexpr auto rowMap() {
  std::array<HctDxfMapEntry, rowGroupCount<Record>()> map{};
  size_t n = 0;
  for (const HctEntityField& f : HctFieldTable<Record>::fields) {
    rowGroups(f, [&](int code, HctDxfField field, size_t offset, size_t size) {
      map[n++] = {static_cast<uint16_t>(code), field, static_cast<uint16_t>(offset), static_cast<uint16_t>(size)};
    });
  }
  std::sort(map.begin(), map.end(), [](const HctDxfMapEntry& a, const HctDxfMapEntry& b) { return a.code < b.code; });
  for (size_t i = 1; i < map.size(); ++i) {
    if (map[i - 1].code == map[i].code) throw "two row fields claim one group code";  // stops the build
  }
  return map;
}
template <class Record>
constexpr auto kRowMap = rowMap<Record>();

// The z fields of a record's points and corners, which a 38 elevation sets.
template <class Record>
constexpr std::array<uint16_t, 4> rowElevation() {
  std::array<uint16_t, 4> targets{};
  size_t n = 0;
  for (const HctEntityField& f : HctFieldTable<Record>::fields) {
    const int points = f.kind == HctFieldKind::point ? 1 : f.kind == HctFieldKind::corners ? 4 : 0;
    for (int i = 0; i < points; ++i) targets.at(n++) = Z(f.offset + i * sizeof(HctPoint3d) + offsetof(HctPoint3d, z));
  }
  return targets;
}

template <class Record>
constexpr auto kRowElevation = rowElevation<Record>();

#define ROW_TYPE(typeCode, member, ROWS)                                                                   \
  TypeInfo{typeCode, kRowMap<HCT_ENTITY_RECORD(member)>.data(), kRowMap<HCT_ENTITY_RECORD(member)>.size(), \
           kRowElevation<HCT_ENTITY_RECORD(member)>},
#define ENTRY(type, map, ...) TypeInfo{type, map, std::size(map), {__VA_ARGS__}}
const TypeInfo kTypes[] = {
    HCT_ROW_ENTITIES(ROW_TYPE)
    ENTRY(kHctEntBlock, kBlockMap, Z(offsetof(D, block.basePoint.z))),
    ENTRY(kHctEntPolyline, kPolylineMap, Z(offsetof(D, polyline.elevation))),
    ENTRY(kHctEntVertex, kVertexMap, Z(offsetof(D, vertex.position.z))),
    ENTRY(kHctEntMText, kMTextMap, Z(offsetof(D, mtext.insertion.z))),
    TypeInfo{kHctEntSpline, kSplineMap, std::size(kSplineMap), {}},
    ENTRY(kHctEntAttdef, kAttdefMap, Z(offsetof(D, attdef.base.insertion.z))),
    ENTRY(kHctEntAttrib, kAttribMap, Z(offsetof(D, attrib.base.insertion.z))),
    ENTRY(kHctEntTolerance, kToleranceMap, Z(offsetof(D, tolerance.insertion.z))),
    ENTRY(kHctEntDimension, kDimensionMap, Z(offsetof(D, dimension.point12.z))),
    TypeInfo{kHctEntViewport, kViewportMap, std::size(kViewportMap), {}},
    TypeInfo{kHctEntLeader, kLeaderMap, std::size(kLeaderMap), {}},
    ENTRY(kHctEntMLine, kMLineMap, Z(offsetof(D, mline.basePoint.z))),
};

const TypeInfo* typeInfo(uint16_t type) {
  for (const TypeInfo& info : kTypes) {
    if (info.type == type) return &info;
  }
  return nullptr;
}

// A count of Collected no group gave.
constexpr int32_t kNotSaid = INT32_MIN;

// Values collected while an entity is read, assembled into blobs at its end.
struct Collected {
  std::vector<double> knots;
  std::vector<HctPoint3d> controlPoints;
  std::vector<double> weights;
  std::vector<HctPoint3d> fitPoints;
  struct LwVertex {
    double x, y, bulge, startWidth, endWidth;
  };
  std::vector<LwVertex> lwVertices;
  HctStream* longText = nullptr;
  std::vector<HctPoint3d> leaderPoints;
  std::string solidText;
  bool solidTextEnded = false;
  bool solidHeadAsked = false;   // the head was judged
  bool solidHeadJudged = false;  // the head ends the load: the rest of the text is passed over
  std::vector<uint8_t> mlineVertices;
  int32_t mlineVertexCount = 0;
  // The counts a SPLINE gives of its knots (72), control points (73) and fit points (74), and
  // an LWPOLYLINE of its vertices (90); kNotSaid while none was read.
  int32_t knotsSaid = kNotSaid, controlPointsSaid = kNotSaid, fitPointsSaid = kNotSaid, lwVerticesSaid = kNotSaid;
  bool fewerMlineVertices = false;  // an MLINE's count of vertices (72) ran past them
  std::vector<HctHandle> frozenLayers;
  int32_t mtextBackgroundTrueColour = -1;  // an MTEXT's 421, taken over its 63 at the end
  bool embeddedObject = false;  // an MTEXT's or a multiline attribute's group 101 was read
  HctMTextData attributeMText{};  // a multiline attribute's embedded text, its groups after 101
  std::string attributeText;
  bool failed = false;  // memory shortage
  bool notFinite = false;  // a real of the kind's fields is no number or past the doubles
};

// --- Defaults ---------------------------------------------------------------------------

// The bytes of the data buffer an entity of the type is read into: a kind described wholly
// by its field rows fills its own layout only, every other kind may use the whole buffer.
size_t layoutBytes(uint16_t type) {
  switch (type) {
#define LAYOUT_BYTES(typeCode, member, ROWS) \
  case typeCode: return sizeof(HctEntityData::member);
    HCT_ROW_ENTITIES(LAYOUT_BYTES)
#undef LAYOUT_BYTES
    default: return sizeof(HctEntityData);
  }
}

// The line spacing and background an MTEXT's groups leave as they are: single spacing of
// factor 1, no background colour, the border scale 1.5.
void setMTextDefaults(HctMTextData* mtext) {
  mtext->lineSpacingStyle = 1;
  mtext->lineSpacingFactor = 1.0;
  mtext->backgroundColour = -1;
  mtext->backgroundScale = 1.5;
}

void setDefaults(HctDxfState* state, uint16_t type, HctEntityHeader* header, HctEntityData* data) {
  *header = HctEntityHeader{};
  header->type = type;
  header->colour = kHctColourByLayer;
  header->flags = kHctEntFlagPlotStyleByLayer;
  header->lineWeight = kHctLineWeightByLayer;
  header->extrusion = {0.0, 0.0, 1.0};
  header->linetypeScale = 1.0;
  std::memset(data, 0, layoutBytes(type));
  std::strcpy(state->entityLayerName, "0");
  std::strcpy(state->entityLinetypeName, "ByLayer");
  state->blockName[0] = '\0';
  state->dimStyleName[0] = '\0';
  state->shapeName[0] = '\0';
  state->mlineStyleName[0] = '\0';
  state->lastElevation = 0.0;
  state->entityTrueColour = -1;
  state->entityTrueColourDamaged = false;
  state->entityTransparent = false;
  if (hctSetRowDefaults(type, data, HctRowDefaults::dxf)) return;
  switch (type) {
    case kHctEntAttdef: data->attdef.base.widthFactor = 1.0; break;
    case kHctEntAttrib: data->attrib.base.widthFactor = 1.0; break;
    case kHctEntTolerance:
      data->tolerance.xDirection = {1.0, 0.0, 0.0};
      std::strcpy(state->dimStyleName, "Standard");
      break;
    case kHctEntMText:
      setMTextDefaults(&data->mtext);
      data->mtext.xAxisDirection = {1.0, 0.0, 0.0};
      break;
    case kHctEntRegion:
    case kHctEnt3dSolid:
    case kHctEntBody: data->solidModel.one = 1; break;
    case kHctEntViewport: {
      HctEntityHeader scratch;
      hctInitNewEntity(state->drawing, kHctEntViewport, &scratch, data);
      data->viewport.on = 1;
      data->viewport.xrefIndex = -1;
      data->viewport.ucsAtOrigin = 1;
      data->viewport.ucsXAxis = {1.0, 0.0, 0.0};
      data->viewport.ucsYAxis = {0.0, 1.0, 0.0};
      break;
    }
    case kHctEntLeader:
      std::strcpy(state->dimStyleName, "Standard");
      data->leader.xDirection = {1.0, 0.0, 0.0};
      data->leader.arrowhead = 1;
      data->leader.hookLineOnX = 1;
      data->leader.annotationType = 3;
      break;
    default: break;
  }
}

// --- Group handling ---------------------------------------------------------------------

void setFlag(uint8_t* flags, uint8_t bit, bool on) { *flags = static_cast<uint8_t>(on ? *flags | bit : *flags & ~bit); }

void setElevation(const TypeInfo* info, HctEntityData* data, double elevation) {
  if (info == nullptr) return;
  for (uint16_t place : info->elevation) {
    if (place == 0) break;
    std::memcpy(reinterpret_cast<uint8_t*>(data) + place - 1, &elevation, sizeof elevation);
  }
}

// The groups every entity shares. True when the group was one of them; *readAhead when a
// reactor list or a point of extended data read on. Inlined where it is called: it is asked
// about nearly every group of every entity.
[[gnu::always_inline]] inline bool commonGroup(HctDxfState* state, HctEntityHeader* header, HctEntityData* data,
                                               const TypeInfo* info, int16_t* hasXdata, bool* readAhead) {
  const HctDxfGroup& g = state->reader.group;
  switch (g.code) {
    case 5: header->handle = g.handle; return true;
    case 6: hctKeepName(state->drawing, state->entityLinetypeName, kHctDxfNameCapacity, g.text); return true;
    case 8: hctKeepName(state->drawing, state->entityLayerName, kHctDxfNameCapacity, g.text); return true;
    case 38:
      state->lastElevation = hctDxfGroupReal(g);
      setElevation(info, data, state->lastElevation);
      return true;
    case 39: header->thickness = hctDxfGroupReal(g); return true;
    case 48: header->linetypeScale = hctDxfGroupReal(g); return true;
    case 60: setFlag(&header->flags, kHctEntFlagInvisible, hctDxfGroupInt16(g) != 0); return true;
    case 62: {
      const int16_t colour = hctDxfGroupInt16(g);
      header->colour = colour == kHctColourByLayer ? colour : static_cast<int16_t>(colour & 0xFF);
      return true;
    }
    case 67: setFlag(&header->flags, kHctEntFlagPaperSpace, hctDxfGroupInt16(g) != 0); return true;
    case 420:  // the true colour, taken when the entity ends (takeTrueColour); one that is no
               // number leaves the colour index, noted when the entity is kept
      if (!hctDxfGroupTrueColour(state->reader, &state->entityTrueColour)) state->entityTrueColourDamaged = true;
      return false;  // still the kind's own to read: an undecoded class keeps it in its data
    case 440:  // the transparency, not drawn: counted when the entity is kept (its method byte
               // 0 is by layer)
      state->entityTransparent = (static_cast<uint32_t>(hctDxfGroupInt32(g)) >> 24) != 0;
      return false;  // still the kind's own to read, as group 420
    case 210: header->extrusion.x = hctDxfGroupReal(g); header->flags |= kHctEntFlagExtruded; return true;
    case 220: header->extrusion.y = hctDxfGroupReal(g); header->flags |= kHctEntFlagExtruded; return true;
    case 230: header->extrusion.z = hctDxfGroupReal(g); header->flags |= kHctEntFlagExtruded; return true;
    case 360: header->extensionDictionary = g.handle; return true;
    case 370: header->lineWeight = hctDxfGroupInt16(g); return true;
    case 380:
      if (hctDxfGroupInt16(g) != 0) header->flags = static_cast<uint8_t>((header->flags & ~kHctEntFlagPlotStyleByLayer) | kHctEntFlagPlotStyleDefault);
      return true;
    case 390: header->plotStyle = g.handle; header->flags &= static_cast<uint8_t>(~kHctEntFlagPlotStyleByLayer); return true;
    default: break;
  }
  if (g.code == 102 && std::strcmp(g.text, "{ACAD_REACTORS") == 0) {
    if (!hctDxfReadReactors(state, &header->reactors, &header->reactorCount)) return false;
    *readAhead = true;
    return true;
  }
  if (g.code >= 1000) {
    if (hasXdata != nullptr) *hasXdata = 1;
    hctDxfAppendXdata(state, readAhead);
    return true;
  }
  return false;
}

// An entity's true colour stands for the palette entry nearest it, whatever colour index comes
// with it, before or after it.
void takeTrueColour(const HctDxfState* state, HctEntityHeader* header) {
  if (state->entityTrueColour >= 0)
    header->colour = hctNearestPaletteIndex(static_cast<uint32_t>(state->entityTrueColour));
}

// Whether the current real group holds a number: a binary one a finite double below the
// largest, an ASCII one a text that spells a number (hctDxfTextIsNoNumber; those that do
// not read as 0) and reads as one below the largest double (a text past the doubles reads
// as the largest).
bool finiteReal(const HctDxfReader& reader) {
  if (!(std::fabs(hctDxfGroupReal(reader.group)) < DBL_MAX)) return false;
  return reader.binary != 0 || !hctDxfTextIsNoNumber(reader.group.text);
}

double& component(HctPoint3d& point, int index) { return index == 0 ? point.x : index == 1 ? point.y : point.z; }

bool appendText(HctStream** stream, const char* text) {
  return *stream != nullptr && hctStreamWrite(*stream, text, std::strlen(text)) == 1;
}

// Reads the next group of the entity; false at its end (a group 0, the end of the file or
// a failed read, which stays the reader's last result).
bool nextWithin(HctDxfState* state) {
  return hctDxfReadGroup(&state->reader) == kHctDxfReadOk && state->reader.group.code != 0;
}

// LEADER points from the current 10 group: that many when a count was given (76), else as
// long as 10 groups follow; each 10, then 20 and 30 when they follow. Reads ahead.
void leaderPoints(HctDxfState* state, const HctEntityData* data, Collected* c) {
  const HctDxfGroup& g = state->reader.group;
  const size_t wanted = data->leader.pointCount;
  size_t read = 0;
  bool more = true;
  while (more && g.code == 10) {
    HctPoint3d point{g.real, 0.0, 0.0};
    more = nextWithin(state);
    if (more && g.code == 20) {
      point.y = g.real;
      more = nextWithin(state);
    }
    if (more && g.code == 30) {
      point.z = g.real;
      more = nextWithin(state);
    }
    if (c->leaderPoints.size() < kMaxSplineValues) c->leaderPoints.push_back(point);
    if (wanted != 0 && ++read == wanted) break;
  }
}

// Appends a real, a 16-bit value or a point to the MLINE vertex bytes.
template <typename T>
void putBytes(std::vector<uint8_t>* bytes, T value) {
  const auto* raw = reinterpret_cast<const uint8_t*>(&value);
  bytes->insert(bytes->end(), raw, raw + sizeof value);
}

// MLINE vertex data from the current 11 group: per vertex three points (three groups each,
// whatever their codes), then per line of the style a 16-bit count (74) and that many reals
// (41), then a count (75) and that many reals (42). A vertex cut short by the entity's end
// is dropped. Reads ahead.
void mlineVertices(HctDxfState* state, const HctEntityData* data, Collected* c) {
  const HctDxfGroup& g = state->reader.group;
  bool valid = true;  // the current group belongs to the entity
  for (int32_t v = 0; valid && v < data->mline.vertexCount; ++v) {
    std::vector<uint8_t> vertex;
    bool complete = true;
    auto take = [&](auto value) {
      if (!valid) {
        complete = false;
        return;
      }
      putBytes(&vertex, value);
      valid = nextWithin(state);
    };
    for (int i = 0; i < 9 && complete; ++i) take(g.real);
    for (int line = 0; complete && line < data->mline.lineCount; ++line) {
      for (int list = 0; complete && list < 2; ++list) {  // segment, then area-fill parameters
        const int16_t count = valid && hctDxfGroupInt16(g) > 0 ? hctDxfGroupInt16(g) : int16_t{0};
        take(count);
        for (int16_t k = 0; complete && k < count; ++k) take(g.real);
      }
    }
    if (!complete) break;
    c->mlineVertices.insert(c->mlineVertices.end(), vertex.begin(), vertex.end());
    ++c->mlineVertexCount;
  }
}

// The solid-model text as its blob keeps it: R2000 files have the space after each "A"
// removed. A head of the text gives the head of what it keeps.
std::string keptSolidText(const std::string& text, int16_t versionIndex) {
  if (versionIndex != 7) return text;
  std::string closed;
  closed.reserve(text.size());
  size_t from = 0;
  for (size_t at = text.find("A "); at != std::string::npos; at = text.find("A ", at + 2)) {
    closed.append(text, from, at + 1 - from);
    from = at + 2;
  }
  return closed.append(text, from, std::string::npos);
}

// Solid-model text of groups 1 and 3 (hctDxfAppendSolidText). The first other group ends the
// text. While the list loading stores only into listed lists, the head is judged once it is
// whole (hctDxfJudgeSolidHead): a solid the judge accepts then ends the load, or storing it
// fails the load, so the rest of its text is passed over.
void solidModelText(const HctDxfGroup& g, Collected* c, int16_t versionIndex) {
  if (c->solidHeadJudged) return;
  hctDxfAppendSolidText(g, &c->solidText);
  if (c->solidHeadAsked) return;
  const HctContext* context = hctContext();
  if (context == nullptr || context->solidStopListed == 0) {
    c->solidHeadAsked = true;  // no judge asked while this list loads
    return;
  }
  const HctDxfSolidHead head = hctDxfJudgeSolidHead(c->solidText, versionIndex);
  if (head == HctDxfSolidHead::tooShort) return;  // asked once the kept head is whole
  c->solidHeadAsked = true;
  c->solidHeadJudged = head == HctDxfSolidHead::accepted;
}

// The groups of an MTEXT (or of the multiline text an attribute embeds) that its map does
// not store as they stand: 90 the background flags, 46 the height its columns are laid out
// to, 421 the background's true colour (taken when the entity ends; one that is no number
// leaves the background's colour index, the entity's true colour noted damaged), 50 the
// rotation (degrees) as its direction. True when the group was one of them.
bool mtextOwnGroup(HctDxfState* state, HctMTextData* mtext, Collected* collected) {
  const HctDxfGroup& g = state->reader.group;
  switch (g.code) {
    case 90: mtext->backgroundFlags = static_cast<uint8_t>(hctDxfGroupInt32(g) & 3); return true;
    case 46: mtext->columns.definedHeight = hctDxfGroupReal(g); return true;
    case 421:
      if (!hctDxfGroupTrueColour(state->reader, &collected->mtextBackgroundTrueColour))
        state->entityTrueColourDamaged = true;
      return true;
    case 50: {
      const double angle = hctDxfGroupReal(g) * kDegrees;
      mtext->xAxisDirection = {std::cos(angle), std::sin(angle), 0.0};
      return true;
    }
    default: return false;
  }
}

// The special rules of the decoded kinds. True when the group was taken; *readAhead when the
// rule read on (the reader's current group is the next one). Inlined, as commonGroup is.
[[gnu::always_inline]] inline bool specialGroup(HctDxfState* state, uint16_t type, HctEntityData* data,
                                                Collected* collected, bool* readAhead) {
  const HctDxfGroup& g = state->reader.group;
  switch (type) {
    case kHctEntRegion:
    case kHctEnt3dSolid:
    case kHctEntBody:
      if ((g.code == 1 || g.code == 3) && !collected->solidTextEnded) {
        solidModelText(g, collected, state->drawing->versionIndex);
        return true;
      }
      return false;
    case kHctEntShape:
      // 340: the style of a shape written under its number (its font was missing).
      if (g.code == 340) {
        data->shape.style = g.handle;
        return true;
      }
      if (g.code != 2) return false;
      hctDxfCopyText(state->shapeName, kHctDxfNameCapacity, g.text);
      return true;
    case kHctEntDimension:
      if (g.code == 2) hctKeepName(state->drawing, state->blockName, kHctDxfNameCapacity, g.text);
      else if (g.code == 3) hctKeepName(state->drawing, state->dimStyleName, kHctDxfNameCapacity, g.text);
      else if (g.code == 12 || g.code == 22 || g.code == 32) {
        data->dimension.point12Given = 1;
        return false;  // the map stores the value
      } else return false;
      return true;
    case kHctEntViewport:
      if (g.code != 331 && g.code != 341) return false;  // 331 in the files of later releases
      if (collected->frozenLayers.size() < static_cast<size_t>(INT32_MAX / sizeof(HctHandle))) {
        collected->frozenLayers.push_back(g.handle);
      }
      return true;
    case kHctEntLeader:
      if (g.code == 3) {
        hctKeepName(state->drawing, state->dimStyleName, kHctDxfNameCapacity, g.text);
        return true;
      }
      if (g.code == 76) {
        data->leader.pointCount = static_cast<uint16_t>(hctDxfGroupInt16(g) < 0 ? 0 : hctDxfGroupInt16(g));
        return true;
      }
      if (g.code != 10) return false;
      leaderPoints(state, data, collected);
      *readAhead = true;
      return true;
    case kHctEntMLine:
      if (g.code == 2) {
        hctKeepName(state->drawing, state->mlineStyleName, kHctDxfNameCapacity, g.text);
        return true;
      }
      if (g.code != 11) return false;
      if (data->mline.vertexCount <= 0) return true;  // no vertex data to read: the group is taken
      mlineVertices(state, data, collected);
      *readAhead = true;
      return true;
    case kHctEntTolerance:
      if (g.code != 3) return false;
      hctKeepName(state->drawing, state->dimStyleName, kHctDxfNameCapacity, g.text);
      // The style table is loaded before any entity: the name becomes its record's handle
      // here (a name not found leaves the null handle).
      hctFindDimStyleByName(state->drawing, state->dimStyleName, &data->tolerance.dimStyle);
      return true;
    case kHctEntText:
    case kHctEntAttdef:
    case kHctEntAttrib:
    case kHctEntMText:
      if (g.code == 7) {
        hctKeepName(state->drawing, state->textStyleName, kHctDxfNameCapacity, g.text);
        return true;
      }
      if (g.code == 101) {
        collected->embeddedObject = true;
        // The defaults of an embedded text: no height and no direction (the attribute's own
        // at the end), attachment top left.
        HctMTextData& m = collected->attributeMText;
        setMTextDefaults(&m);
        m.attachment = m.drawingDirection = 1;
        return true;
      }
      if (type != kHctEntMText) return false;
      if (mtextOwnGroup(state, &data->mtext, collected)) return true;
      if (g.code == 3 || (g.code == 1 && collected->longText != nullptr)) {
        if (collected->longText == nullptr) {
          data->mtext.longText = hctBlobNew(kHctDefaultChunkSize);
          collected->longText = data->mtext.longText != nullptr ? hctStreamOpenWrite(data->mtext.longText) : nullptr;
        }
        if (!appendText(&collected->longText, g.text)) collected->failed = true;
        return true;
      }
      if (g.code == 1 && std::strlen(g.text) < kHctMTextShortCapacity) {
        hctDxfCopyText(data->mtext.shortText, sizeof data->mtext.shortText, g.text);
        return true;
      }
      if (g.code == 1) {  // too long for the record: the text goes to the long-text blob
        data->mtext.longText = hctBlobNew(kHctDefaultChunkSize);
        collected->longText = data->mtext.longText != nullptr ? hctStreamOpenWrite(data->mtext.longText) : nullptr;
        if (!appendText(&collected->longText, g.text)) collected->failed = true;
        return true;
      }
      return false;
    case kHctEntInsert:
      if (g.code != 2) return false;
      hctKeepName(state->drawing, state->blockName, kHctDxfNameCapacity, g.text);
      return true;
    case kHctEntBlock:
      if (g.code == 4)
        hctDxfCopyText(state->blockDescription, sizeof state->blockDescription, g.text, HctTextKind::other);
      if (g.code == 71) state->block71 = hctDxfGroupInt16(g);
      return g.code == 4 || g.code == 71;
    case kHctEntVertex:
      if (g.code == 40 || g.code == 41) {
        (g.code == 40 ? data->vertex.startWidth : data->vertex.endWidth) = hctDxfGroupReal(g);
        (g.code == 40 ? data->vertex.startWidthGiven : data->vertex.endWidthGiven) = 1;
        return true;
      }
      if (g.code >= 71 && g.code <= 74) {
        data->vertex.faceIndices[g.code - 71] = hctDxfGroupInt16(g);
        ++data->vertex.faceIndexCount;
        return true;
      }
      return false;
    case kHctEntSpline:
      if (g.code == 70) {
        data->spline.flags = static_cast<uint8_t>(hctDxfGroupInt16(g) & 0xFF);
      } else if (g.code >= 72 && g.code <= 74) {
        int32_t* said[] = {&collected->knotsSaid, &collected->controlPointsSaid, &collected->fitPointsSaid};
        *said[g.code - 72] = hctDxfGroupCount(g);
      } else if (g.code == 40) {
        if (collected->knots.size() < kMaxSplineValues) collected->knots.push_back(g.real);
      } else if (g.code == 41) {
        if (collected->weights.size() < kMaxSplineValues) collected->weights.push_back(g.real);
      } else if (g.code == 10 || g.code == 20 || g.code == 30) {
        if (g.code == 10 && collected->controlPoints.size() < kMaxSplineValues) collected->controlPoints.push_back({});
        if (!collected->controlPoints.empty()) component(collected->controlPoints.back(), (g.code - 10) / 10) = g.real;
      } else if (g.code == 11 || g.code == 21 || g.code == 31) {
        if (g.code == 11 && collected->fitPoints.size() < kMaxSplineValues) collected->fitPoints.push_back({});
        if (!collected->fitPoints.empty()) component(collected->fitPoints.back(), (g.code - 11) / 10) = g.real;
      } else {
        return false;
      }
      return true;
    default:
      return false;
  }
}

// LWPOLYLINE groups (the class parses every group itself after the common ones).
void lwPolylineGroup(HctDxfState* state, HctEntityData* data, Collected* collected) {
  const HctDxfGroup& g = state->reader.group;
  HctLwPolylineData& lw = data->lwPolyline;
  auto* vertex = collected->lwVertices.empty() ? nullptr : &collected->lwVertices.back();
  switch (g.code) {
    case 70: {
      const int16_t flags = hctDxfGroupInt16(g);
      if (flags & 0x01) lw.flags |= kHctLwClosed;
      if (flags & 0x80) lw.flags |= kHctLwLinetypeGenerated;
      break;
    }
    case 43:
      lw.constantWidth = g.real;
      if (g.real != 0.0) lw.flags |= kHctLwConstantWidthGiven;
      break;
    case 38: lw.elevation = g.real; break;
    case 90: collected->lwVerticesSaid = hctDxfGroupInt32(g); break;
    case 10: collected->lwVertices.push_back({g.real, 0.0, 0.0, 0.0, 0.0}); break;
    case 20: if (vertex) vertex->y = g.real; break;
    case 40: if (vertex) vertex->startWidth = g.real; break;
    case 41: if (vertex) vertex->endWidth = g.real; break;
    case 42: if (vertex) vertex->bulge = std::fabs(g.real) >= kHugeBulge ? 0.0 : g.real; break;
    default: break;
  }
}

// --- Finishing --------------------------------------------------------------------------

bool writeReals(HctBlob** blob, const std::vector<double>& values) {
  if (values.empty()) return true;
  *blob = hctBlobNew(kHctDefaultChunkSize);
  HctStream* stream = *blob != nullptr ? hctStreamOpenWrite(*blob) : nullptr;
  if (stream == nullptr) return false;
  const bool ok = hctStreamWrite(stream, values.data(), values.size() * sizeof(double)) == 1;
  return hctStreamClose(stream) == 1 && ok;
}

bool finishSpline(HctEntityData* data, const Collected& c) {
  HctSplineData& spline = data->spline;
  if (!c.weights.empty()) spline.flags |= kHctSplineRational;
  std::vector<double> values(c.knots);
  for (size_t i = 0; i < c.controlPoints.size(); ++i) {
    values.insert(values.end(), {c.controlPoints[i].x, c.controlPoints[i].y, c.controlPoints[i].z});
    if (spline.flags & kHctSplineRational) values.push_back(i < c.weights.size() ? c.weights[i] : 1.0);
  }
  for (const HctPoint3d& p : c.fitPoints) values.insert(values.end(), {p.x, p.y, p.z});
  spline.knotCount = static_cast<uint16_t>(c.knots.size());
  spline.controlCount = static_cast<uint16_t>(c.controlPoints.size());
  spline.fitCount = static_cast<uint16_t>(c.fitPoints.size());
  return writeReals(&spline.data, values);
}

template <typename T>
bool writeValues(HctBlob** blob, const std::vector<T>& values) {
  if (values.empty()) return true;
  *blob = hctBlobNew(kHctDefaultChunkSize);
  HctStream* stream = *blob != nullptr ? hctStreamOpenWrite(*blob) : nullptr;
  if (stream == nullptr) return false;
  const bool ok = hctStreamWrite(stream, values.data(), values.size() * sizeof(T)) == 1;
  return hctStreamClose(stream) == 1 && ok;
}

bool finishLeader(HctEntityData* data, Collected* c) {
  HctLeaderData& leader = data->leader;
  if (leader.steepLastSegment != 0 && c->leaderPoints.size() >= 2) {  // the hook line's point
    c->leaderPoints.erase(c->leaderPoints.end() - 2);
  }
  leader.pointCount = static_cast<uint16_t>(c->leaderPoints.size());
  return writeValues(&leader.points, c->leaderPoints);
}

// The solid-model text into its blob. A solid without one takes the model the file keeps
// for its handle apart from the entities (hctDxfSolidModels), as it is.
bool finishSolidModel(const HctEntityHeader& header, HctEntityData* data, Collected* c, int16_t versionIndex) {
  const std::string text = c->solidText.empty() ? hctDxfSolidModels().takeModel(header.handle)
                                                : keptSolidText(c->solidText, versionIndex);
  return writeValues(&data->solidModel.satText, std::vector<char>(text.begin(), text.end()));
}

bool finishLwPolyline(HctEntityData* data, const Collected& c) {
  HctLwPolylineData& lw = data->lwPolyline;
  for (const auto& v : c.lwVertices) {
    if (v.bulge != 0.0) lw.flags |= kHctLwBulges;
    if (v.startWidth != 0.0 || v.endWidth != 0.0) lw.flags |= kHctLwWidths;
  }
  std::vector<double> values;
  for (const auto& v : c.lwVertices) {
    values.insert(values.end(), {v.x, v.y});
    if (lw.flags & kHctLwBulges) values.push_back(v.bulge);
    if (lw.flags & kHctLwWidths) values.insert(values.end(), {v.startWidth, v.endWidth});
  }
  lw.vertexCount = static_cast<int32_t>(c.lwVertices.size());
  return writeReals(&lw.vertices, values);
}

double positiveAngleAfter(double start, double end) {
  if (!std::isfinite(start) || !std::isfinite(end)) return end;
  if (end < start) end += std::ceil((start - end) / (2 * std::numbers::pi)) * 2 * std::numbers::pi;
  return end;
}

// One group of the multiline text an attribute embeds after its group 101, read as an
// MTEXT's group: 1 and 3 its text, the MTEXT's own groups and its map's fields.
void embeddedAttributeGroup(HctDxfState* state, Collected* c) {
  const HctDxfGroup& g = state->reader.group;
  HctMTextData& m = c->attributeMText;
  if (g.code == 1 || g.code == 3) {
    c->attributeText += g.text;
  } else if (!mtextOwnGroup(state, &m, c)) {
    if (const HctDxfMapEntry* entry = hctDxfFindEntry(kMTextRecordMap, g.code)) hctDxfStoreField(state, *entry, &m);
  }
}

// The multiline form of an attribute whose embedded text holds any (drawn in the attribute's
// style); a height or direction the text does not give is the attribute's.
bool finishAttributeMText(HctEntityData* data, uint16_t type, Collected* c) {
  if (!c->embeddedObject || c->attributeText.empty()) return true;
  HctAttributeBase& base = type == kHctEntAttrib ? data->attrib.base : data->attdef.base;
  HctMTextData& m = c->attributeMText;
  if (m.textHeight == 0) m.textHeight = base.height;
  if (m.xAxisDirection.x == 0 && m.xAxisDirection.y == 0 && m.xAxisDirection.z == 0)
    m.xAxisDirection = {std::cos(base.rotation), std::sin(base.rotation), 0.0};
  if (c->mtextBackgroundTrueColour >= 0)
    m.backgroundColour = hctNearestPaletteIndex(static_cast<uint32_t>(c->mtextBackgroundTrueColour));
  base.multiline = hctNewAttributeMText(c->attributeMText, c->attributeText.c_str());
  return base.multiline != nullptr;
}

bool finishEntity(HctDxfState* state, HctEntityHeader* header, HctEntityData* data, Collected* c, uint16_t lwClass) {
  hctUpdateExtrusionFlag(header);
  bool ok = !c->failed;
  if (c->longText != nullptr && !hctStreamClose(c->longText)) ok = false;
  switch (header->type) {
    case kHctEntCircle: if (data->circle.radius < 0) data->circle.radius = 0; break;
    case kHctEntArc:
      if (data->arc.radius < 0) data->arc.radius = 0;
      data->arc.endAngle = positiveAngleAfter(data->arc.startAngle, data->arc.endAngle);
      break;
    case kHctEntEllipse:
      data->ellipse.endParameter = positiveAngleAfter(data->ellipse.startParameter, data->ellipse.endParameter);
      break;
    case kHctEntInsert: {
      HctInsertData& insert = data->insert;
      for (double* scale : {&insert.xScale, &insert.yScale, &insert.zScale}) {
        if (std::fabs(*scale) < 1e-12) *scale = 1.0;
      }
      // A row or column count given as 0 stays (one absent is 1): the renderer draws one row
      // or column for it, and tells it.
      break;
    }
    case kHctEntSpline: ok = finishSpline(data, *c) && ok; break;
    case kHctEntAttrib:
    case kHctEntAttdef: ok = finishAttributeMText(data, header->type, c) && ok; break;
    case kHctEntMText:  // a background's true colour, before or after its index (63): the nearest palette entry
      if (c->mtextBackgroundTrueColour >= 0)
        data->mtext.backgroundColour = hctNearestPaletteIndex(static_cast<uint32_t>(c->mtextBackgroundTrueColour));
      break;
    case kHctEntDimension: data->dimension.point12.z = data->dimension.textMiddle.z; break;
    case kHctEntLeader: ok = finishLeader(data, c) && ok; break;
    case kHctEntRegion:
    case kHctEnt3dSolid:
    case kHctEntBody: ok = finishSolidModel(*header, data, c, state->drawing->versionIndex) && ok; break;
    case kHctEntMLine:
      c->fewerMlineVertices = data->mline.vertexCount > c->mlineVertexCount;
      data->mline.vertexCount = c->mlineVertexCount;
      ok = writeValues(&data->mline.vertices, c->mlineVertices) && ok;
      break;
    case kHctEntViewport:
      data->viewport.frozenLayerCount = static_cast<int32_t>(c->frozenLayers.size());
      ok = writeValues(&data->viewport.frozenLayers, c->frozenLayers) && ok;
      break;
    default:
      if (lwClass != 0 && header->type == lwClass) ok = finishLwPolyline(data, *c) && ok;
      break;
  }
  return ok;
}

// Dimension kinds of later releases: a dimension whose drawing is its block, like any other,
// followed by a part of their own (after the subclass marker laterDimensionPart names).
bool laterDimensionName(const char* name) {
  return !std::strcmp(name, "ARC_DIMENSION") || !std::strcmp(name, "LARGE_RADIAL_DIMENSION");
}

bool laterDimensionPart(const HctDxfGroup& g) {
  return g.code == 100 && (!std::strcmp(g.text, "AcDbArcDimension") || !std::strcmp(g.text, "AcDbRadialDimensionLarge"));
}

bool subclassMarker(const HctDxfGroup& g, const char* name) { return g.code == 100 && !std::strcmp(g.text, name); }

// A copy of an entity's header that owns no blobs, for the records kept after it, in colour.
HctEntityHeader keptRecordHeader(const HctEntityHeader& header, int16_t colour) {
  HctEntityHeader recordHeader = header;
  recordHeader.handle = kHctNullHandle;
  recordHeader.extensionDictionary = kHctNullHandle;
  recordHeader.colour = colour;
  recordHeader.xdata = nullptr;
  recordHeader.xdataSize = 0;
  recordHeader.reactors = nullptr;
  recordHeader.reactorCount = 0;
  return recordHeader;
}

// The records of the polyface a MESH is drawn by: the POLYLINE's fields into data, its
// vertices, faces and SEQEND kept for the calls that follow, each under a copy of the
// POLYLINE's header, its colour by layer (the polyline's own colour is the one drawn); one
// drawn at a lower smoothing level than its own told so. False for a damaged mesh.
bool finishMesh(const HctDxfState* state, const HctEntityHeader& header, HctEntityData* data,
                const HctDxfMeshCollector& mesh) {
  std::vector<HctDxfMeshRecord> records;
  HctDxfPartLeftOut lowered = HctDxfPartLeftOut::none;
  if (!hctDxfMeshPolyface(mesh, &data->polyline, &records, &lowered)) return false;
  hctDxfKeepMeshRecords(std::move(records), keptRecordHeader(header, kHctColourByLayer), hctDxfTell(&state->reader));
  if (lowered != HctDxfPartLeftOut::none)
    hctDxfNotePartLeftOut(kMeshName, state->blockEntitiesMode ? state->currentBlockName : "", header.handle,
                          hctDxfEntityLayer(state), (header.flags & kHctEntFlagPaperSpace) != 0, lowered);
  return true;
}

// The release from which an attribute's own part holds, under the codes the text part gives
// its generation flags (71) and horizontal alignment (72), the attribute's kind (single or
// multiline) and a flag of its own (R2018, "AC1032"). Writers of older files that put the
// text's 71 and 72 there mean the text's.
constexpr int kFirstAttributeKindRelease = 32;

// The subclass marker of an attribute's own part.
bool attributePart(uint16_t type, const HctDxfGroup& g) {
  return (type == kHctEntAttrib || type == kHctEntAttdef) && g.code == 100 &&
         (!std::strcmp(g.text, "AcDbAttribute") || !std::strcmp(g.text, "AcDbAttributeDefinition"));
}

bool attributeKindRelease(const HctDrawing* drawing) {
  const HctHeader* header = hctHeaderOf(drawing);
  return header != nullptr && hctDxfReleaseNumber(header->acadver) >= kFirstAttributeKindRelease;
}

// The type of the entity named by the current group 0: a fixed kind, the LWPOLYLINE class
// (the class recorded for that DXF name; the other classes are not decoded here), or 0 for
// an entity to skip.
uint16_t entityType(const HctDrawing* drawing, const char* name, uint16_t lwClass) {
  for (size_t i = 0; i < std::size(kEntityNames); ++i) {
    if (kEntityNames[i][0] != '\0' && std::strcmp(kEntityNames[i], name) == 0) {
      return static_cast<uint16_t>(i + 1 == kHctEnt3dLine ? static_cast<size_t>(kHctEntLine) : i + 1);
    }
  }
  if (laterDimensionName(name)) return kHctEntDimension;
  if (lwClass != 0 && hctStrCmpNoCase(name, "LWPOLYLINE") == 0) return lwClass;
  if (const uint16_t decoded = hctDxfDecodedClassType(drawing, name)) return decoded;
  if (isProxyEntityName(name)) return kHctEntProxy;
  if (!std::strcmp(name, kMeshName)) return kHctEntPolyline;
  if (!std::strcmp(name, kHelixName)) return kHctEntSpline;
  if (!std::strcmp(name, kMPolygonName)) return hctClassHatch(drawing);
  if (!std::strcmp(name, kTableName)) return kHctEntInsert;
  if (!std::strcmp(name, kMLeaderName)) return kHctEntLine;
  HctClassRecord found{};
  return hctFindClassByName(const_cast<HctDrawing*>(drawing), name, &found) ? kHctEntProxy : 0;
}

// Whether the entity whose group 0 the reader holds is one read as a kind the toolkit draws,
// of a class the file declares, and carries graphics (310 groups). Its groups are read ahead
// up to its end, then the reader holds its group 0 again.
bool drawnByOwnGraphics(HctDxfState* state) {
  HctDxfReader* reader = &state->reader;
  HctClassRecord found{};
  const char* name = reader->group.text;
  if (!readAsDrawnKind(name) || !hctFindClassByName(state->drawing, name, &found)) return false;
  const int64_t start = reader->groupStart;
  bool graphics = false;
  while (!graphics && nextWithin(state)) graphics = reader->group.code == 310;
  hctDxfSeek(reader, start);
  hctDxfReadGroup(reader);
  return graphics;
}

// True when type is the drawing's number of an entity class with its own layout.
bool isEntityClass(const HctDrawing* drawing, int32_t type) {
  if (type <= 0) return false;
  for (uint16_t number : {hctClassOle2Frame(drawing), hctClassHatch(drawing), hctClassLwPolyline(drawing),
                          hctClassImage(drawing), hctClassRText(drawing), hctClassArcAlignedText(drawing),
                          hctClassWipeout(drawing)}) {
    if (number == type) return true;
  }
  return false;
}

// What a proxy entity collects: the 310 chunks of its graphics and data, its handles.
struct ProxyCollected {
  std::vector<uint8_t> graphics;
  std::vector<uint8_t> data;
  std::vector<uint8_t>* target = nullptr;  // where 310 chunks go
  std::vector<uint8_t> handles;            // 9 bytes each: the handle, then its kind
  int32_t handleCount = 0;
  bool handlePart = false;
  HctDxfProxyEncoder encoder;  // undecoded classes
};

// Appends the bytes of the 310 chunk just read (hctDxfChunkBytes).
void appendChunkBytes(const HctDxfReader& reader, std::vector<uint8_t>* bytes) {
  HctDxfChunkText chunk;
  const std::span<const uint8_t> read = hctDxfChunkBytes(reader, &chunk);
  bytes->insert(bytes->end(), read.begin(), read.end());
}

// ACAD_PROXY_ENTITY and ACAD_ZOMBIE_ENTITY groups (after the common ones).
void proxyEntityGroup(HctDxfState* state, HctEntityHeader* header, HctEntityData* data, ProxyCollected* p) {
  const HctDxfGroup& g = state->reader.group;
  HctProxyEntityData& proxy = data->proxy;
  switch (g.code) {
    case 90: proxy.marker = hctDxfGroupInt16(g); break;
    case 91: {
      const int32_t id = hctDxfGroupInt32(g);
      proxy.classNumber = static_cast<uint16_t>(id);
      // The class becomes the type unless that would choose another layout.
      header->type = id >= 500 && id <= UINT16_MAX && !isEntityClass(state->drawing, id)
                         ? static_cast<uint16_t>(id) : static_cast<uint16_t>(kHctEntProxy);
      break;
    }
    case 92:
    case 160: p->target = &p->graphics; break;  // the graphics' size (160 in 2010+ files)
    case 93:
      proxy.dataBitCount = hctDxfGroupInt32(g);
      p->target = &p->data;
      break;
    case 100: p->handlePart = std::strcmp(g.text, "AcDbProxyEntity") == 0; break;
    case 310: if (p->target != nullptr) appendChunkBytes(state->reader, p->target); break;
    case 330: case 340: case 350: case 360:
      if (!p->handlePart) break;
      p->handles.insert(p->handles.end(), g.handle.bytes, g.handle.bytes + 8);
      p->handles.push_back(static_cast<uint8_t>((g.code - 320) / 10));
      ++p->handleCount;
      break;
    default: break;
  }
}

// Groups of an undecoded class: 92 (160 in 2010+ files) and its 310 chunks are the
// graphics, every other group below 330 (and the handles after 100 "AcDbEntity") is
// re-encoded. False on failure.
bool undecodedGroup(HctDxfState* state, ProxyCollected* p, bool* readAhead) {
  const HctDxfGroup& g = state->reader.group;
  if (g.code == 92 || g.code == 160) {
    p->target = &p->graphics;
    return true;
  }
  if (g.code == 310 && p->target == &p->graphics) {
    appendChunkBytes(state->reader, &p->graphics);
    return true;
  }
  p->target = nullptr;
  const HctDxfProxyStep step = hctDxfProxyEncodeGroup(state, &p->encoder);
  *readAhead = step == HctDxfProxyStep::readAhead;
  return step != HctDxfProxyStep::failed;
}

template <typename T>
bool blobOf(HctBlob** blob, const std::vector<T>& values) {
  if (values.empty()) return true;
  *blob = hctBlobNew(kHctDefaultChunkSize);
  HctStream* stream = *blob != nullptr ? hctStreamOpenWrite(*blob) : nullptr;
  if (stream == nullptr) return false;
  const bool ok = hctStreamWrite(stream, values.data(), values.size() * sizeof(T)) == 1;
  return hctStreamClose(stream) == 1 && ok;
}

// The proxy's blobs.
bool finishProxy(HctEntityHeader* header, HctEntityData* data, ProxyCollected* p, bool undecoded) {
  HctProxyEntityData& proxy = data->proxy;
  bool ok = blobOf(&proxy.graphics, p->graphics);
  if (undecoded) {
    HctBlob* handles = nullptr;
    if (!hctDxfProxyEnd(&p->encoder, &proxy.data, &proxy.dataBitCount, &handles, &proxy.handleCount)) return false;
    proxy.handles = handles;
    return ok;
  }
  ok = blobOf(&proxy.data, p->data) && blobOf(&proxy.handles, p->handles) && ok;
  proxy.handleCount = p->handleCount;
  const int64_t bits = static_cast<int64_t>(p->data.size()) * 8;  // never more bits than the data holds
  if (proxy.dataBitCount < 0 || proxy.dataBitCount > bits) proxy.dataBitCount = static_cast<int32_t>(bits);
  return ok;
}

// What the mapped text fields of an entity of type hold: what it draws, but for a block's
// name and path and a viewport's plot-style sheet.
HctTextKind textsOf(uint16_t type) {
  return type == kHctEntBlock || type == kHctEntViewport ? HctTextKind::other : HctTextKind::drawn;
}

// Skips the groups of an entity up to the next group 0. An entity that begins with a group 0
// (of a name this reader does not know, of no class the file declares, or of none: a text cut
// at a control byte) is noted with the block it lies in, its handle, its first group 5, the
// layer its first group 8 names when the drawing holds it, and the space its last group 67
// puts it in, as it puts an entity read (hctDxfNoteSkippedEntity). False at the end or on a
// failure.
bool skipEntity(HctDxfState* state) {
  const HctDxfGroup& group = state->reader.group;
  const bool entity = group.code == 0;
  const std::string name = entity ? group.text : "";
  HctHandle handle = kHctNullHandle;
  HctHandle layer = kHctNullHandle;
  bool handleRead = false;
  bool layerRead = false;
  bool paperSpace = false;
  do {
    if (hctDxfReadGroup(&state->reader) != kHctDxfReadOk) return false;
    if (group.code == 5 && !std::exchange(handleRead, true)) handle = group.handle;
    if (group.code == 8 && entity && !std::exchange(layerRead, true)) {
      char kept[kHctDxfNameCapacity];
      hctKeepName(state->drawing, kept, sizeof kept, group.text);
      if (!hctFindLayerByName(state->drawing, kept, &layer)) layer = kHctNullHandle;
    }
    if (group.code == 67) paperSpace = hctDxfGroupInt16(group) != 0;
  } while (group.code != 0);
  if (entity)
    hctDxfNoteSkippedEntity(name.c_str(), state->blockEntitiesMode ? state->currentBlockName : "", handle, false, layer,
                            paperSpace);
  return true;
}

}  // namespace

bool hctDxfNamesEntityKind(const char* name) {
  const bool fixed = std::any_of(std::begin(kEntityNames), std::end(kEntityNames), [&](const char* kind) {
    return kind[0] != '\0' && std::strcmp(kind, "BLOCK") != 0 && std::strcmp(kind, "ENDBLK") != 0 &&
           std::strcmp(kind, name) == 0;
  });
  return fixed || laterDimensionName(name) || readAsDrawnKind(name) || isProxyEntityName(name) ||
         !std::strcmp(name, kHatchName) || !std::strcmp(name, "LWPOLYLINE");
}

int32_t hctDxfBeginEntities(HctDrawing* drawing, void*, void*, void*) {
  HctDxfState* state = hctDxfStateFor(drawing);
  if (state == nullptr) return 0;
  state->blockEntitiesMode = 0;
  state->entitySection = 0;
  if (state->entitySectionCount > 0) state->entitiesEnd = state->entitySections[0].end;
  if (state->entitiesStart > 0) {
    hctDxfSeek(&state->reader, state->entitiesStart);
  } else {
    hctDxfSeekDataEnd(&state->reader);  // no ENTITIES section: nothing to read
  }
  return 1;
}

namespace {

// Why an entity read is passed over.
enum class Refusal { unread, damaged, missingBlock };

// Notes the counts the entity just read (of type, a HATCH when hatch) gives of more items than it
// holds: its file was cut short or damaged, and what it holds is drawn.
void noteFewerThanSaid(uint16_t type, uint16_t lwClass, const Collected& c, const HctDxfClassCollector& hatch,
                       bool isHatch) {
  // A negative count is damage as well: told with the counts past what the entity holds.
  const auto fewer = [](int32_t said, size_t held) {
    return said != kNotSaid && (said < 0 || static_cast<size_t>(said) > held);
  };
  std::vector<HctDxfFewerThanSaid> kinds;
  if (isHatch && hatch.fewerPaths) kinds.push_back(HctDxfFewerThanSaid::hatchPaths);
  if (isHatch && hatch.fewerEdges) kinds.push_back(HctDxfFewerThanSaid::hatchEdges);
  if (type == kHctEntSpline) {
    // Values past kMaxSplineValues are not kept: only a count past a list shorter than that is told.
    const auto held = [](size_t kept) { return kept < kMaxSplineValues ? kept : SIZE_MAX; };
    if (fewer(c.knotsSaid, held(c.knots.size()))) kinds.push_back(HctDxfFewerThanSaid::splineKnots);
    if (fewer(c.controlPointsSaid, held(c.controlPoints.size())))
      kinds.push_back(HctDxfFewerThanSaid::splineControlPoints);
    if (fewer(c.fitPointsSaid, held(c.fitPoints.size()))) kinds.push_back(HctDxfFewerThanSaid::splineFitPoints);
  }
  if (lwClass != 0 && type == lwClass && fewer(c.lwVerticesSaid, c.lwVertices.size()))
    kinds.push_back(HctDxfFewerThanSaid::polylineVertices);
  if (type == kHctEntMLine && c.fewerMlineVertices) kinds.push_back(HctDxfFewerThanSaid::mlineVertices);
  for (const HctDxfFewerThanSaid kind : kinds) hctDxfNoteFewerThanSaid(kind);
}

// Ends the polyface mesh being read, noted when it held fewer faces than its POLYLINE said.
void closePolyface(HctDxfState* state) {
  if (state->polyfaceOpen && (state->polyfaceFacesSaid > state->polyfaceFaces || state->polyfaceFacesSaid < 0))
    hctDxfNoteFewerThanSaid(HctDxfFewerThanSaid::polyfaceFaces);
  state->polyfaceOpen = false;
  state->polyfaceFacesSaid = 0;
  state->polyfaceFaces = 0;
}

// Follows the polyface meshes read, by the entity just read (of type, with its data; not a
// MESH read as one): a POLYLINE of one begins it, its face records (VERTEX entities of bit 7
// without bit 6) count, and anything else ends it, noted when it held fewer faces than its
// POLYLINE said.
void followPolyface(HctDxfState* state, uint16_t type, const HctEntityData& data) {
  constexpr int16_t kVertexCoordinate = 0x40;
  if (type == kHctEntVertex) {
    if (state->polyfaceOpen && (data.vertex.flags & kHctVertexFaceRecord) && !(data.vertex.flags & kVertexCoordinate))
      ++state->polyfaceFaces;
    return;
  }
  closePolyface(state);
  state->polyfaceOpen = type == kHctEntPolyline && (data.polyline.flags & kHctPolylinePolyface) != 0;
  state->polyfaceFacesSaid = state->polyfaceOpen ? data.polyline.nVertexCount : 0;
}

// Follows the sequences read, by the entity just read (of type): a POLYLINE begins one, an
// ATTRIB after an INSERT too (or goes on with it), a VERTEX goes on with one, and anything else
// ends it (a SEQEND as it should).
void followSequence(HctDxfState* state, uint16_t type, uint16_t before) {
  if (type == kHctEntVertex) return;
  if (type == kHctEntAttrib) {
    state->sequenceOpen = state->sequenceOpen || before == kHctEntInsert;
    return;
  }
  state->sequenceOpen = type == kHctEntPolyline;
}

// Ends the sequence an entity list ends in, noted when no SEQEND ended it.
void closeSequence(HctDxfState* state) {
  if (state->sequenceOpen) hctDxfNoteUnendedSequence();
  state->sequenceOpen = false;
}

// Notes the entity just read as passed over for why, frees what it holds and answers that it
// was refused.
int32_t refuseEntity(HctDxfState* state, const char* name, HctEntityHeader* header, HctEntityData* data, Refusal why) {
  const char* block = state->blockEntitiesMode ? state->currentBlockName : "";
  const bool paperSpace = (header->flags & kHctEntFlagPaperSpace) != 0;
  if (why == Refusal::missingBlock)
    hctDxfNoteMissingBlockReference(name, block, header->handle, hctDxfEntityLayer(state), paperSpace);
  else
    hctDxfNoteSkippedEntity(name, block, header->handle, why == Refusal::damaged, hctDxfEntityLayer(state), paperSpace);
  hctFreeEntityData(state->drawing, header, data);
  return kRefusedEntity;
}

// A table's INSERT, turned by its direction; false when the drawing has no block of the
// name it gives.
bool finishTable(HctDxfState* state, const HctEntityHeader& header, HctEntityData* data, const HctPoint3d& direction) {
  HctHandle block{};
  if (!hctFindBlockByName(state->drawing, state->blockName, &block)) return false;
  data->insert.rotation = hctDxfTableRotation(direction, header.extrusion, data->insert.rotation);
  data->insert.rowCount = data->insert.columnCount = 1;  // its block is drawn once
  return true;
}

// The first handle of the records the reader makes (a MESH's polyface, a MULTILEADER's
// entities): a range of their own, above the handles files give, so that none takes a handle a
// later record of the file holds (a file without HANDSEED leaves the next handle low).
constexpr uint64_t kMadeRecordHandles = uint64_t{1} << 32;

// A record the reader made, handed out: one without a handle takes the next of the range that
// no record holds yet (a file's duplicate renamed may have taken one).
uint16_t madeRecord(HctDxfState* state, HctEntityHeader* header) {
  if (!hctHandleIsNull(header->handle)) return header->type;
  do {
    header->handle = hctHandleFromU64(kMadeRecordHandles + state->madeRecords++);
  } while (hctLocateHandle(&state->drawing->handleMap, header->handle) != nullptr);
  return header->type;
}

// At the end of the ENTITIES section being read: on to the next one, when the file holds one.
bool nextEntitiesSection(HctDxfState* state) {
  if (state->entitySection + 1 >= state->entitySectionCount) return false;
  const HctDxfRange& next = state->entitySections[++state->entitySection];
  state->entitiesEnd = next.end;
  hctDxfSeek(&state->reader, next.start);
  return true;
}

int32_t nextEntity(HctDrawing* drawing, void* headerOut, void* dataOut, void* hasXdataOut) {
  HctDxfState* state = hctDxfStateFor(drawing);
  auto* header = static_cast<HctEntityHeader*>(headerOut);
  auto* data = static_cast<HctEntityData*>(dataOut);
  auto* hasXdata = static_cast<int16_t*>(hasXdataOut);
  if (state == nullptr || header == nullptr || data == nullptr) return 0;
  hctDxfClearXdata(state);
  if (hasXdata != nullptr) *hasXdata = 0;
  state->textStyleName[0] = '\0';
  HctDxfReader* reader = &state->reader;
  if (hctDxfTakeMeshRecord(hctDxfTell(reader), header, data)) return madeRecord(state, header);
  if (hctDxfTakeMLeaderEntity(state, header, data)) return madeRecord(state, header);
  if (!state->blockEntitiesMode && hctDxfTell(reader) >= state->entitiesEnd && !nextEntitiesSection(state)) return 0;
  if (hctDxfReadGroup(reader) != kHctDxfReadOk) return 0;
  const uint16_t lwClass = hctClassLwPolyline(drawing);
  uint16_t type = 0;
  for (;;) {  // find an entity this reader knows
    if (hctDxfGroupIs(reader, 0, "ENDSEC")) {
      if (state->blockEntitiesMode || !nextEntitiesSection(state) || hctDxfReadGroup(reader) != kHctDxfReadOk) return 0;
      continue;
    }
    if (reader->group.code == 0 && (type = entityType(drawing, reader->group.text, lwClass)) != 0) break;
    if (!skipEntity(state)) return 0;
  }
  const bool mleaderNamed = type == kHctEntLine && !std::strcmp(reader->group.text, kMLeaderName);
  if ((type == kHctEntPolyline || type == kHctEntSpline || type == kHctEntInsert || type == hctClassHatch(drawing) ||
       mleaderNamed) &&
      drawnByOwnGraphics(state))
    type = kHctEntProxy;
  setDefaults(state, type, header, data);
  const TypeInfo* info = typeInfo(type);
  const HctDxfRecordMap map{info != nullptr ? info->map : nullptr, info != nullptr ? info->count : 0, -1, -1};
  Collected collected;
  const HctDxfEntityClass kind = hctDxfEntityClassOf(drawing, type);
  hctDxfClassDefaults(kind, data);
  HctDxfClassCollector classCollected;
  const bool proxyEntity = type == kHctEntProxy && isProxyEntityName(reader->group.text);
  const bool mesh = type == kHctEntPolyline && !std::strcmp(reader->group.text, kMeshName);
  const bool helix = type == kHctEntSpline && !std::strcmp(reader->group.text, kHelixName);
  HctDxfMeshCollector meshCollected;
  bool meshPart = false;
  const bool mpolygon = kind == HctDxfEntityClass::hatch && !std::strcmp(reader->group.text, kMPolygonName);
  HctDxfMPolygonCollector mpolygonCollected;
  classCollected.mpolygon = mpolygon;
  const bool table = type == kHctEntInsert && !std::strcmp(reader->group.text, kTableName);
  HctPoint3d tableDirection{};
  const bool mleader = mleaderNamed && type == kHctEntLine;
  std::optional<HctDxfMLeaderCollector> mleaderCollected;  // made for a multileader alone
  if (mleader) mleaderCollected.emplace();
  bool mleaderPart = false;
  const bool undecoded = type == kHctEntProxy && !proxyEntity;
  ProxyCollected proxy;
  if (undecoded) {
    HctClassRecord found{};
    hctFindClassByName(drawing, reader->group.text, &found);
    data->proxy.classNumber = found.classNumber;
    data->proxy.dataFormat = 1;
    data->proxy.marker = kHctEntProxy;
    if (!hctDxfProxyBegin(&proxy.encoder)) return 0;
  }
  bool proxyFailed = false;
  bool ownPart = false;  // in the own part of a later dimension kind, of a HELIX or of an ACAD_TABLE
  bool attributeOwnPart = false;  // in the own part of an R2018 ATTRIB or ATTDEF
  // Value texts of ASCII files come in caret form: groups 1, and the groups 3 that carry
  // text (an MTEXT's continuation, an ATTDEF's prompt; elsewhere 3 names a style, which
  // files write as it is). Solid-model texts keep their carets: their decoding closes up
  // what an escaped caret left.
  const bool caretForm = reader->binary == 0 && type != kHctEntRegion && type != kHctEnt3dSolid &&
                         type != kHctEntBody;
  const bool caretGroup3 = type == kHctEntMText || type == kHctEntAttdef;
  // An entity of a fixed kind: its groups are the common ones, its kind's own and its map's.
  const bool mapped = !undecoded && !proxyEntity && kind == HctDxfEntityClass::none && type != lwClass && !mleader;
  HctDxfReadResult result = hctDxfReadGroup(reader);
  while (result == kHctDxfReadOk && reader->group.code != 0) {
    bool readAhead = false;
    if (reader->group.code != 1 && reader->group.code != 3 && !collected.solidText.empty()) {
      collected.solidTextEnded = true;  // the first other group ends the solid-model text
    }
    const uint16_t code = reader->group.code;
    if (caretForm && (code == 1 || (code == 3 && caretGroup3))) {
      hctDxfDecodeCarets(reader->group.text, reader->textCodePage);  // "^J" is a line feed
    }
    if (type == kHctEntDimension && laterDimensionPart(reader->group)) ownPart = true;
    if (helix && subclassMarker(reader->group, "AcDbHelix")) ownPart = true;
    if (table && subclassMarker(reader->group, "AcDbTable")) ownPart = true;
    if (attributePart(type, reader->group)) attributeOwnPart = attributeKindRelease(drawing);
    if (collected.embeddedObject && code < 1000 && (type == kHctEntAttrib || type == kHctEntAttdef)) {
      embeddedAttributeGroup(state, &collected);
    } else if (collected.embeddedObject && code < 1000 && type == kHctEntMText) {
      hctDxfMTextColumnGroup(reader->group, &data->mtext.columns);
    } else if ((collected.embeddedObject || ownPart) && code < 1000) {
      // An embedded object (an MTEXT's, where later releases keep its columns and repeat its
      // frame under other codes, is read above for its columns alone): skipped, so that it
      // cannot overwrite the text's own groups (the multiline text an attribute embeds is
      // read above into its multiline form, apart from the attribute's groups). A later
      // dimension kind's own part reuses the dimension's codes (70, 40, 13 to 15) for its arc
      // or jog: skipped too, its block draws it. A HELIX's own part (its axis, radius and
      // turns) reuses the spline's codes: its spline part draws it. An ACAD_TABLE's own part
      // describes the cells its block draws: only its direction is taken.
      if (table) hctDxfTableGroup(reader->group, &tableDirection);
    } else if (attributeOwnPart && (code == 71 || code == 72)) {
      // the attribute's kind and flag, not its text's
    } else if (mesh && meshPart && code < 1000) {
      hctDxfMeshGroup(reader->group, &meshCollected);  // an override's colour is not the entity's
    } else if (mesh) {
      if (!commonGroup(state, header, data, info, hasXdata, &readAhead))
        meshPart = subclassMarker(reader->group, "AcDbSubDMesh");
    } else if (mapped) {
      if (commonGroup(state, header, data, info, hasXdata, &readAhead)) {
      } else if (specialGroup(state, type, data, &collected, &readAhead)) {
      } else if (const HctDxfMapEntry* entry = info != nullptr ? hctDxfFindEntry(map, code) : nullptr) {
        hctDxfStoreField(state, *entry, data, textsOf(type));
        if ((entry->field == HctDxfField::real || entry->field == HctDxfField::angle) && !finiteReal(*reader))
          collected.notFinite = true;
      }
    } else if (mleader && mleaderPart && code < 1000) {
      hctDxfMLeaderGroup(reader->group, &*mleaderCollected);
    } else if (mleader) {
      if (!commonGroup(state, header, data, info, hasXdata, &readAhead))
        mleaderPart = subclassMarker(reader->group, "AcDbMLeader");
    } else if (undecoded && !(code >= 210 && code <= 230 && code % 10 == 0) && code != 38 &&
        commonGroup(state, header, data, nullptr, hasXdata, &readAhead)) {
    } else if (undecoded) {
      if (!proxyFailed && !undecodedGroup(state, &proxy, &readAhead)) proxyFailed = true;
    } else if (proxyEntity && proxy.handlePart && (code == 330 || code == 340 || code == 350 || code == 360)) {
      proxyEntityGroup(state, header, data, &proxy);
    } else if (proxyEntity && code != 38 && commonGroup(state, header, data, nullptr, hasXdata, &readAhead)) {
    } else if (proxyEntity) {
      proxyEntityGroup(state, header, data, &proxy);
    } else if (kind != HctDxfEntityClass::none) {
      if (kind != HctDxfEntityClass::hatch && code >= 210 && code <= 230 && code % 10 == 0) {
        // the extrusion: not kept by these classes
      } else if (code != 38 && commonGroup(state, header, data, nullptr, hasXdata, &readAhead)) {
      } else if (mpolygon) {
        readAhead = hctDxfMPolygonGroup(state, data, &classCollected, &mpolygonCollected);
      } else {
        readAhead = hctDxfClassGroup(state, kind, data, &classCollected);
      }
    } else if (type == lwClass && reader->group.code != 38 &&
        commonGroup(state, header, data, nullptr, hasXdata, &readAhead)) {
    } else {  // type == lwClass
      lwPolylineGroup(state, data, &collected);
    }
    result = readAhead ? static_cast<HctDxfReadResult>(reader->lastResult) : hctDxfReadGroup(reader);
  }
  takeTrueColour(state, header);
  const int16_t ownColour = header->colour;  // an MPOLYGON's outline colour; its hatch takes the fill colour
  const bool mpolygonSound = mpolygon && hctDxfMPolygonSound(classCollected, mpolygonCollected);
  if (mpolygonSound) hctDxfMPolygonHatch(header, data, &classCollected, mpolygonCollected);
  bool finished =
      finishEntity(state, header, data, &collected, lwClass) && hctDxfClassFinish(kind, header, data, classCollected);
  if (undecoded && proxyFailed) {
    hctDxfProxyAbandon(&proxy.encoder);
    finished = false;
  } else if (undecoded || proxyEntity) {
    finished = finishProxy(header, data, &proxy, undecoded) && finished;
  }
  if (result == kHctDxfReadOk) hctDxfSeek(reader, reader->groupStart);
  if (result == kHctDxfReadFailed || !finished) {
    hctFreeEntityData(drawing, header, data);
    return 0;
  }
  // A drawn kind whose place or size is no number (nan, or past the doubles) cannot be drawn.
  if (collected.notFinite && type != kHctEntBlock && type != kHctEntEndBlk && type <= std::size(kEntityNames) &&
      kEntityNames[type - 1][0] != '\0')
    return refuseEntity(state, kEntityNames[type - 1], header, data, Refusal::damaged);
  // A gradient is filled in its first colour, or in the hatch's own when it names none
  // (hctDxfClassFinish): the hatch is told drawn so.
  if (kind == HctDxfEntityClass::hatch && classCollected.gradient)
    hctDxfNotePartLeftOut("HATCH", state->blockEntitiesMode ? state->currentBlockName : "", header->handle,
                          hctDxfEntityLayer(state), (header->flags & kHctEntFlagPaperSpace) != 0,
                          classCollected.gradientNamesColour() ? HctDxfPartLeftOut::gradient
                                                               : HctDxfPartLeftOut::gradientUncoloured);
  if (mesh && !finishMesh(state, *header, data, meshCollected))
    return refuseEntity(state, kMeshName, header, data, Refusal::damaged);
  if (mpolygon && !mpolygonSound) return refuseEntity(state, kMPolygonName, header, data, Refusal::damaged);
  // A hatch that lost a boundary path is drawn with the paths kept, told; with none, refused.
  const bool hatch = kind == HctDxfEntityClass::hatch && !mpolygon;
  if (hatch && classCollected.fewerPaths && classCollected.pathCount == 0)
    return refuseEntity(state, kHatchName, header, data, Refusal::damaged);
  if (hatch && classCollected.patternDamaged) return refuseEntity(state, kHatchName, header, data, Refusal::damaged);
  if (hatch && classCollected.pathDamaged) {
    if (classCollected.pathCount == 0) return refuseEntity(state, kHatchName, header, data, Refusal::damaged);
    hctDxfNotePartLeftOut(kHatchName, state->blockEntitiesMode ? state->currentBlockName : "", header->handle,
                          hctDxfEntityLayer(state), (header->flags & kHctEntFlagPaperSpace) != 0,
                          HctDxfPartLeftOut::boundaryPath);
  }
  if (mpolygon && !classCollected.outline.pieces.empty()) {
    hctDxfKeepOutline(std::move(classCollected.outline), data->hatch.elevation.z, keptRecordHeader(*header, ownColour),
                      hctDxfTell(reader));
  }
  if (table && !finishTable(state, *header, data, tableDirection))
    return refuseEntity(state, kTableName, header, data, Refusal::unread);
  // A block reference to a block the drawing does not hold could not be kept: passed over, and
  // told. (A load knows the drawing's blocks before it reads entities; a reader run without
  // them leaves the reference to its caller.)
  HctHandle block{};
  if (type == kHctEntInsert && !table && hctBlockCount(state->drawing) > 0 &&
      !hctFindBlockByName(state->drawing, state->blockName, &block))
    return refuseEntity(state, "INSERT", header, data, Refusal::missingBlock);
  if (mleader && !hctDxfFinishMLeader(state, header, data, &*mleaderCollected)) return kRefusedEntity;
  if (state->entityTransparent) ++drawing->transparentEntities;
  noteFewerThanSaid(type, lwClass, collected, classCollected, hatch);
  if (state->entityTrueColourDamaged) hctDxfNoteDamagedTrueColour(HctDxfDamagedColourOwner::entity);
  if (!mesh) followPolyface(state, header->type, *data);
  // A MESH or a MULTILEADER read is followed by records the reader made, sequences ended.
  const bool makesRecords = mesh || mleader;
  if (!makesRecords) followSequence(state, header->type, state->lastEntityType);
  state->lastEntityType = makesRecords ? 0 : header->type;
  return header->type;
}

}  // namespace

// At the end of an entity list the polyface mesh and the sequence read last are ended
// (followPolyface, followSequence). After an
// opening pass that ended at a solid of the space entities, the load of the space entities
// either ends at that solid or fails: whatever else would end it (the end of the
// section, a read cut short past the solid) is a failure. An entity refused leaves the last
// error as it found it (the look-ups its reading made may have set it), so that the end of
// the section after it is no failure.
int32_t hctDxfNextEntity(HctDrawing* drawing, void* headerOut, void* dataOut, void* hasXdataOut) {
  const int32_t error = hctGetLastError();
  int32_t type = kRefusedEntity;
  while (type == kRefusedEntity) {
    hctSetLastError(error);
    type = nextEntity(drawing, headerOut, dataOut, hasXdataOut);
  }
  HctDxfState* state = type == 0 ? hctDxfStateFor(drawing) : nullptr;
  if (state != nullptr) {  // a mesh or a sequence the list ends in, cut short or not
    closePolyface(state);
    closeSequence(state);
    state->lastEntityType = 0;
  }
  if (state != nullptr && state->passEnd > 0 && state->blockEntitiesMode == 0) hctSetLastError(kHctErrDxfEntities);
  return type;
}

HctDxfSolidHead hctDxfJudgeSolidHead(const std::string& text, int16_t versionIndex) {
  const HctContext* context = hctContext();
  if (context == nullptr || context->solidLoadStop == nullptr) return HctDxfSolidHead::noJudge;
  if (text.size() < kHctSolidJudgedBytes) return HctDxfSolidHead::tooShort;
  const std::string head = keptSolidText(text, versionIndex);
  if (head.size() < kHctSolidJudgedBytes) return HctDxfSolidHead::tooShort;
  HctEntityData probe{};
  probe.solidModel.satText = hctBlobNew(kHctDefaultChunkSize);
  HctStream* stream = probe.solidModel.satText != nullptr ? hctStreamOpenWrite(probe.solidModel.satText) : nullptr;
  bool written = stream != nullptr && hctStreamWrite(stream, head.data(), kHctSolidJudgedBytes) == 1;
  if (stream != nullptr && hctStreamClose(stream) != 1) written = false;
  const bool accepted = written && context->solidLoadStop(probe);
  hctBlobFree(probe.solidModel.satText);
  return accepted ? HctDxfSolidHead::accepted : HctDxfSolidHead::refused;
}
