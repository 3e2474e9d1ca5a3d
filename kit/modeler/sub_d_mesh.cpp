/*
 * Stores a subdivision mesh as flat lists and files them in DWG and DXF through one table of rows,
 * kMeshFields, whose hand-written functions read and write each list. The entity's filing goes
 * through kMeshFiling to the record's own readDwg, writeDwg, readDxf and writeDxf, which run that
 * table. Both readings start from an emptied mesh. DWG checks faces and edges as they are read, so
 * the vertices must come before them; DXF checks them once all groups are in. Errors inside a list
 * are thrown.
 */
#include "kit/modeler/sub_d_mesh.h"


#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/db/core/rows/row_lookup.h"
#include "kit/db/core/object/object_left_out.h"
#include "kit/db/entities/file_graphics.h"
#include "kit/db/entities/version_explode.h"
#include "kit/ge/extents3d.h"
#include "kit/modeler/mesh_subdivision.h"
#include "kit/modeler/modeler_messages.h"
#include "kit/modeler/modeler_wire.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

// The class is registered as one of R2010, the same version prepareForSave compares with below;
// the two have to agree.
QV_RX_DEFINE_MEMBERS_NAMED(QvDbSubDMesh, "AcDbSubDMesh", QvDbEntity, QvDbSubDMesh::constructInstance, kQvDwgVersionR2010, 0, 0,
                           u"MESH", u"AcDbSubDMesh|Description: AutoCAD subD mesh")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbSubDMesh, QvDbSubDMeshImpl)

void QvDbSubDMeshImpl::prepareForSave(QvDbObject* object, int fileKind, int version) {
  QvDbEntityImpl::prepareForSave(object, fileKind, version);
  if (qvExplodedForR12Save(object, version)) return;
  // A file older than the class holds the mesh by the graphics it draws; without graphics of
  // its DWG file to carry, a mesh above the levels drawn is drawn at the most, and told so.
  const auto& mesh = static_cast<const QvDbSubDMesh&>(*object);
  // All three conditions must hold. A mesh exactly at kQvMeshMostLevels is drawn at its own level,
  // so nothing is told about it.
  if (version < kQvDwgVersionR2010 && level > kQvMeshMostLevels && !qvKeepsDwgGraphics(mesh))
    qvTellObjectLeftOut(*object, eQvMeshDrawnAtMostLevelText);
}

// The colour is held by a unique pointer, so it is cloned: two properties never share one colour
// object, and a missing colour stays missing.
QvSubDProperty::QvSubDProperty(const QvSubDProperty& other)
    : kind(other.kind),
      color(other.color ? std::make_unique<QvCmColor>(*other.color) : nullptr),
      material(other.material),
      transparency(other.transparency) {}

QvSubDProperty& QvSubDProperty::operator=(const QvSubDProperty& other) {
  // The copy is completed in a temporary before this object is touched, so a failure while cloning
  // the colour leaves the old value in place.
  if (this != &other) *this = QvSubDProperty(other);
  return *this;
}

namespace {

using Impl = QvDbSubDMeshImpl;
using Context = QvFieldContext<Impl>;

const char16_t kMeshMarker[] = u"AcDbSubDMesh";
constexpr std::int16_t kRecordVersion = 2;
// The least a value takes in a file record: a bit-coded integer or real two bits, a point
// three reals, a property its kind.
constexpr std::uint64_t kValueBitsInFile = 2;
// Comes to 6 bits a point, so with 600 bits left in the file a count above 100 vertices cannot be
// true. The least size is used so that no sound file is refused.
constexpr std::uint64_t kPointBitsInFile = 3 * kValueBitsInFile;

// Declared ahead because the functions below look up group codes in the table, while the table
// itself names those functions. The group codes thus stand in one place only.
int groupOf(const char* member);

// An empty list passes; with no vertices, any index at all fails. The negative test comes before
// the cast, which would otherwise turn -1 into a huge number.
bool namesVertices(const std::vector<std::int32_t>& indices, std::size_t vertexCount) {
  for (const std::int32_t index : indices)
    if (index < 0 || std::size_t(index) >= vertexCount) return false;
  return true;
}

// ---- DWG: each list its count, then its entries; the counts checked against the bits left.

void writeVersionDwg(Impl&, QvDbDwgFiler* filer) { filer->writeInt16(kRecordVersion); }
// Read only to move past it: the value is dropped, and a record of another version number is read
// by the same rows.
void readVersionDwg(Context&, QvDbDwgFiler* filer) { filer->readInt16(); }
void writeBlendDwg(Impl& impl, QvDbDwgFiler* filer) { filer->writeBoolean(impl.blendCrease); }
void readBlendDwg(Context& context, QvDbDwgFiler* filer) { context.impl.blendCrease = filer->readBoolean(); }
void writeLevelDwg(Impl& impl, QvDbDwgFiler* filer) { filer->writeInt32(impl.level); }
void readLevelDwg(Context& context, QvDbDwgFiler* filer) { context.impl.level = std::uint8_t(filer->readInt32()); }

void writeVerticesDwg(Impl& impl, QvDbDwgFiler* filer) {
  filer->writeInt32(std::int32_t(impl.vertices.size()));
  for (const QvGePoint3d& point : impl.vertices) filer->writePoint3d(point);
}
void readVerticesDwg(Context& context, QvDbDwgFiler* filer) {
  // The count is checked before the resize, so a damaged one cannot ask for memory far beyond what
  // the file could fill.
  context.impl.vertices.resize(std::size_t(qvReadModelerCount(filer, kPointBitsInFile)));
  for (QvGePoint3d& point : context.impl.vertices) point = filer->readPoint3d();
}

void writeIntegers(QvDbDwgFiler* filer, const std::vector<std::int32_t>& values) {
  for (const std::int32_t value : values) filer->writeInt32(value);
}
void readIntegers(QvDbDwgFiler* filer, std::vector<std::int32_t>& values, std::size_t count) {
  values.resize(count);
  for (std::int32_t& value : values) value = filer->readInt32();
}

void writeFacesDwg(Impl& impl, QvDbDwgFiler* filer) {
  // This counts list entries, not faces: a face takes its corner count plus its corners, so one
  // quad and one triangle give 5 + 4 = 9.
  filer->writeInt32(std::int32_t(impl.faceList.size()));
  writeIntegers(filer, impl.faceList);
}
void readFacesDwg(Context& context, QvDbDwgFiler* filer) {
  readIntegers(filer, context.impl.faceList, std::size_t(qvReadModelerCount(filer, kValueBitsInFile)));
  // Needs the vertices already read, since the corners are checked against them; moving the faces
  // row ahead of the vertices row would make every mesh with faces fail here.
  if (!context.impl.facesSound()) qvRaise(eQvObjectImproperlyRead);
}

// The edges as pairs: an unpaired last entry is not written.
void writeEdgesDwg(Impl& impl, QvDbDwgFiler* filer) {
  // The filed count is of pairs: 7 entries give 3 pairs, and 6 indices are written. The reader
  // doubles the count again, so writer and reader must agree on this.
  const std::size_t pairs = impl.edges.size() / 2;
  filer->writeInt32(std::int32_t(pairs));
  for (std::size_t i = 0; i < 2 * pairs; ++i) filer->writeInt32(impl.edges[i]);
}
void readEdgesDwg(Context& context, QvDbDwgFiler* filer) {
  // Each pair needs at least two integers, hence twice the least size when the count is checked.
  const std::size_t pairs = std::size_t(qvReadModelerCount(filer, 2 * kValueBitsInFile));
  readIntegers(filer, context.impl.edges, 2 * pairs);
  if (!namesVertices(context.impl.edges, context.impl.vertices.size())) qvRaise(eQvObjectImproperlyRead);
}

void writeCreasesDwg(Impl& impl, QvDbDwgFiler* filer) {
  filer->writeInt32(std::int32_t(impl.creases.size()));
  for (const double value : impl.creases) filer->writeDouble(value);
}
void readCreasesDwg(Context& context, QvDbDwgFiler* filer) {
  context.impl.creases.resize(std::size_t(qvReadModelerCount(filer, kValueBitsInFile)));
  for (double& value : context.impl.creases) value = filer->readDouble();
}

void writeOverridesDwg(Impl& impl, QvDbDwgFiler* filer) {
  filer->writeInt32(std::int32_t(impl.overrides.size()));
  for (const QvSubDOverride& entry : impl.overrides) {
    filer->writeInt32(entry.marker);
    filer->writeInt32(std::int32_t(entry.properties.size()));
    for (const QvSubDProperty& property : entry.properties) {
      filer->writeInt32(property.kind);
      switch (property.kind) {
        // A property of the colour kind without a colour writes a default one, because the reader
        // expects a colour after this kind and would otherwise take the next item for it.
        case QvSubDProperty::kColor: (property.color ? *property.color : QvCmColor()).writeDwg(filer); break;
        case QvSubDProperty::kMaterial: filer->writeSoftPointer(property.material); break;
        case QvSubDProperty::kTransparency: filer->writeInt32(std::int32_t(property.transparency)); break;
        // Kinds without a value write their number alone, and the reader takes nothing more for
        // them either. A new kind with a value needs a case in all four places: the DWG and DXF
        // writers and readers.
        default: break;
      }
    }
  }
}
void readOverridesDwg(Context& context, QvDbDwgFiler* filer) {
  // An override takes at least its marker and its property count, two integers, so the count is
  // checked against 4 bits apiece. The properties inside have their own check.
  context.impl.overrides.resize(std::size_t(qvReadModelerCount(filer, 2 * kValueBitsInFile)));
  for (QvSubDOverride& entry : context.impl.overrides) {
    entry.marker = filer->readInt32();
    entry.properties.resize(std::size_t(qvReadModelerCount(filer, kValueBitsInFile)));
    for (QvSubDProperty& property : entry.properties) {
      property.kind = filer->readInt32();
      switch (property.kind) {
        case QvSubDProperty::kColor:
          property.color = std::make_unique<QvCmColor>();
          property.color->readDwg(filer);
          break;
        case QvSubDProperty::kMaterial: property.material = filer->readSoftPointer(); break;
        // The transparency passes through a signed integer both ways; the casts keep its 32 bits,
        // so 0xFFFFFFFF is filed as -1 and comes back the same.
        case QvSubDProperty::kTransparency: property.transparency = std::uint32_t(filer->readInt32()); break;
        default: break;  // a kind without a value (the mapping, or one this kit does not know)
      }
    }
  }
}

// ---- DXF: each list its count group, then one group per entry; the counts only reserve.

// Reads the groups of code that come next, each through take; the first other group is put
// back.
template <class Take>
void readRun(QvDbDxfFiler* filer, int code, Take&& take) {
  // The run is ended by the groups themselves, not by the count filed before them, so a wrong
  // count neither cuts the list short nor reads past it. The callback must consume the value of
  // its group, or the next code would be read out of step.
  while (!filer->atSubclassDataEnd()) {
    if (filer->nextGroupCode() != code) {
      // Without this the group that ends the run would be lost; it is usually the count of the
      // next list, which the caller's loop has yet to see.
      filer->pushBackItem();
      return;
    }
    take();
  }
}

// A count group's value, a size to reserve: negative ones and those past what a file can
// hold reserve nothing.
std::size_t reserveOf(std::int32_t count, std::size_t most) {
  // A count of -5 reserves 0, 100 reserves 100, and 100000 reserves 65536, the most allowed by the
  // callers here. Longer lists still read whole, as the vectors grow while entries are added.
  return count < 0 ? 0 : std::min(std::size_t(count), most);
}
constexpr std::size_t kMostReserved = 1 << 16;

void writeVersionDxf(const Context&, QvDbDxfFiler* filer, int group) { filer->writeInt16(group, kRecordVersion); }
bool readVersionDxf(Context&, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  filer->readInt16();
  return true;
}
void writeBlendDxf(const Context& context, QvDbDxfFiler* filer, int group) {
  filer->writeInt16(group, context.impl.blendCrease ? 1 : 0);
}
bool readBlendDxf(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  context.impl.blendCrease = filer->readInt16() != 0;
  return true;
}
void writeLevelDxf(const Context& context, QvDbDxfFiler* filer, int group) {
  filer->writeInt32(group, context.impl.level);
}
bool readLevelDxf(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  context.impl.level = std::uint8_t(filer->readInt32());
  return true;
}

void writeVerticesDxf(const Context& context, QvDbDxfFiler* filer, int group) {
  filer->writeInt32(group, std::int32_t(context.impl.vertices.size()));
  for (const QvGePoint3d& point : context.impl.vertices) filer->writePoint3d(groupOf("vertex"), point);
}
bool readVerticesDxf(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  std::vector<QvGePoint3d>& vertices = context.impl.vertices;
  // The list is added to, not replaced: it relies on the record's readDxf having emptied the mesh.
  // The count's value must be read even if it were not used for reserving, since the first vertex
  // group follows it.
  vertices.reserve(reserveOf(filer->readInt32(), kMostReserved));
  readRun(filer, groupOf("vertex"), [&] { vertices.push_back(filer->readPoint3d()); });
  return true;
}

void writeIntegersDxf(QvDbDxfFiler* filer, int group, const std::vector<std::int32_t>& values, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) filer->writeInt32(group, values[i]);
}
void readIntegersDxf(QvDbDxfFiler* filer, int group, std::vector<std::int32_t>& values, std::size_t reserve) {
  values.reserve(reserve);
  readRun(filer, group, [&] { values.push_back(filer->readInt32()); });
}

void writeFacesDxf(const Context& context, QvDbDxfFiler* filer, int group) {
  const std::vector<std::int32_t>& faces = context.impl.faceList;
  // The entries share group 90 with the edge entries and the count of overrides. What tells them
  // apart is the count group before each run: 93 opens the faces, and the 94 of the edges ends
  // them.
  filer->writeInt32(group, std::int32_t(faces.size()));
  writeIntegersDxf(filer, groupOf("faceEntry"), faces, faces.size());
}
bool readFacesDxf(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  const std::size_t reserve = reserveOf(filer->readInt32(), kMostReserved);
  readIntegersDxf(filer, groupOf("faceEntry"), context.impl.faceList, reserve);
  return true;
}

void writeEdgesDxf(const Context& context, QvDbDxfFiler* filer, int group) {
  const std::size_t pairs = context.impl.edges.size() / 2;
  filer->writeInt32(group, std::int32_t(pairs));
  writeIntegersDxf(filer, groupOf("edgeEntry"), context.impl.edges, 2 * pairs);
}
bool readEdgesDxf(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  // The count is of pairs, so it is doubled after the cap: 10 edges reserve 20 entries, and 100000
  // edges reserve 2 * 65536 = 131072.
  const std::size_t reserve = 2 * reserveOf(filer->readInt32(), kMostReserved);
  readIntegersDxf(filer, groupOf("edgeEntry"), context.impl.edges, reserve);
  return true;
}

void writeCreasesDxf(const Context& context, QvDbDxfFiler* filer, int group) {
  // Written even when there are no creases. This 95 ends the run of edge entries; without it the
  // 90 that counts the overrides would be read as one more edge index.
  filer->writeInt32(group, std::int32_t(context.impl.creases.size()));
  for (const double value : context.impl.creases) filer->writeDouble(groupOf("creaseValue"), value);
}
bool readCreasesDxf(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  std::vector<double>& creases = context.impl.creases;
  creases.reserve(reserveOf(filer->readInt32(), kMostReserved));
  readRun(filer, groupOf("creaseValue"), [&] { creases.push_back(filer->readDouble()); });
  return true;
}

void writeOverridesDxf(const Context& context, QvDbDxfFiler* filer, int group) {
  filer->writeInt32(group, std::int32_t(context.impl.overrides.size()));
  for (const QvSubDOverride& entry : context.impl.overrides) {
    filer->writeInt32(groupOf("overrideMarker"), entry.marker);
    // The kinds follow as groups 90, and a transparency's value is a 90 as well, so only its place
    // right after the kind marks it as a value. Kind and value must stay together.
    filer->writeInt32(groupOf("propertyCount"), std::int32_t(entry.properties.size()));
    for (const QvSubDProperty& property : entry.properties) {
      filer->writeInt32(groupOf("propertyKind"), property.kind);
      switch (property.kind) {
        case QvSubDProperty::kColor:
          (property.color ? *property.color : QvCmColor()).writeDxf(filer, groupOf("propertyColor"));
          break;
        case QvSubDProperty::kMaterial: filer->writeObjectId(groupOf("propertyMaterial"), property.material); break;
        case QvSubDProperty::kTransparency:
          filer->writeInt32(groupOf("propertyTransparency"), std::int32_t(property.transparency));
          break;
        default: break;
      }
    }
  }
}

// The next group, which must be code: 69 (thrown) for any other or none.
void requireGroup(QvDbDxfFiler* filer, int code) {
  // On success the code has been consumed and the value is next, ready for the caller to read. The
  // end test comes first, so a record that stops short is reported as a bad sequence too.
  if (filer->atSubclassDataEnd() || filer->nextGroupCode() != code) qvRaise(eQvBadDxfSequence);
}

void readPropertyDxf(QvDbDxfFiler* filer, QvSubDProperty& property) {
  property.kind = filer->readInt32();
  switch (property.kind) {
    case QvSubDProperty::kColor:
      // The colour looks for its own groups, starting from the offset given, so no single group is
      // required here as it is for the other two kinds.
      property.color = std::make_unique<QvCmColor>();
      property.color->readDxf(filer, groupOf("propertyColor"));
      break;
    case QvSubDProperty::kMaterial:
      requireGroup(filer, groupOf("propertyMaterial"));
      property.material = filer->readObjectId();
      break;
    case QvSubDProperty::kTransparency:
      // Takes the 90 after the kind as the value; left alone, it would be read by the surrounding
      // run as the kind of a further property.
      requireGroup(filer, groupOf("propertyTransparency"));
      property.transparency = std::uint32_t(filer->readInt32());
      break;
    default: break;
  }
}

bool readOverridesDxf(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  std::vector<QvSubDOverride>& overrides = context.impl.overrides;
  overrides.reserve(reserveOf(filer->readInt32(), kMostReserved));
  readRun(filer, groupOf("overrideMarker"), [&] {
    // The reference stays good through the nested run, which only adds to this entry's properties
    // and not to the list of overrides.
    QvSubDOverride& entry = overrides.emplace_back();
    entry.marker = filer->readInt32();
    requireGroup(filer, groupOf("propertyCount"));
    entry.properties.reserve(reserveOf(filer->readInt32(), kMostReserved));
    // Ends at the first group that is not a kind, and puts it back. If that is another marker, 91,
    // the outer run goes on with the next override; otherwise the outer run ends as well and puts
    // it back in turn.
    readRun(filer, groupOf("propertyKind"), [&] { readPropertyDxf(filer, entry.properties.emplace_back()); });
  });
  return true;
}

// DXF order; the DWG items in the same order.
QV_FIELD_ROWS_BEGIN(QvDbSubDMeshImpl)
    {.member = "recordVersion", .dxf = 71, .dwg = kQvDwgPlain,
     .hand = {writeVersionDwg, readVersionDwg, writeVersionDxf, readVersionDxf}},
    {.member = "blendCrease", .dxf = 72, .dwg = kQvDwgPlain,
     .hand = {writeBlendDwg, readBlendDwg, writeBlendDxf, readBlendDxf}},
    {.member = "level", .dxf = 91, .dwg = kQvDwgPlain, .hand = {writeLevelDwg, readLevelDwg, writeLevelDxf, readLevelDxf}},
    {.member = "vertices", .dxf = 92, .dwg = kQvDwgPlain,
     .hand = {writeVerticesDwg, readVerticesDwg, writeVerticesDxf, readVerticesDxf}},
    {.member = "faceList", .dxf = 93, .dwg = kQvDwgPlain,
     .hand = {writeFacesDwg, readFacesDwg, writeFacesDxf, readFacesDxf}},
    {.member = "edges", .dxf = 94, .dwg = kQvDwgPlain, .hand = {writeEdgesDwg, readEdgesDwg, writeEdgesDxf, readEdgesDxf}},
    {.member = "creases", .dxf = 95, .dwg = kQvDwgPlain,
     .hand = {writeCreasesDwg, readCreasesDwg, writeCreasesDxf, readCreasesDxf}},
    {.member = "overrides", .dxf = 90, .dwg = kQvDwgPlain,
     .hand = {writeOverridesDwg, readOverridesDwg, writeOverridesDxf, readOverridesDxf}},
    // The entries of the lists above, filed by their rows.
    {.member = "vertex", .dxf = 10},
    {.member = "faceEntry", .dxf = 90},
    {.member = "edgeEntry", .dxf = 90},
    {.member = "creaseValue", .dxf = 140},
    {.member = "overrideMarker", .dxf = 91},
    {.member = "propertyCount", .dxf = 92},
    {.member = "propertyKind", .dxf = 90},
    // A colour's groups are raised by this offset from the entity's own (63 for its index).
    {.member = "propertyColor", .dxf = 1},
    {.member = "propertyMaterial", .dxf = 330},
    {.member = "propertyTransparency", .dxf = 90},
QV_FIELD_ROWS_END(kMeshFields)

int groupOf(const char* member) { return qvRowGroupOf(kMeshFields, member); }

// The mesh files its rows through its record's own readers and writers (a reading starts from
// an empty mesh; a DXF one checks the mesh it read); a DXF record without the marker answers 69.
QvResultCode writeDwgItems(Context& context, QvDbDwgFiler* filer) {
  context.impl.writeDwg(filer);
  return eQvOk;
}
QvResultCode readDwgItems(Context& context, QvDbDwgFiler* filer) {
  // A list that does not hold together leaves by a thrown error, so reaching the return means the
  // rows were read.
  context.impl.readDwg(filer);
  return eQvOk;
}
QvResultCode writeDxfItems(Context& context, QvDbDxfFiler* filer) {
  context.impl.writeDxf(filer, context.record);
  return eQvOk;
}
QvResultCode readDxfItems(Context& context, QvDbDxfFiler* filer) { return context.impl.readDxf(filer, context.record); }

const QvRowFiling<Impl> kMeshFiling{.rows = kMeshFields,
                                    .marker = kMeshMarker,
                                    .withoutMarker = eQvBadDxfSequence,
                                    .writeDwgItems = writeDwgItems,
                                    .readDwgItems = readDwgItems,
                                    .writeDxfGroups = writeDxfItems,
                                    .readDxfGroupsBy = readDxfItems};

}  // namespace

// Both readings depend on this: the DXF lists are appended to, so entries of an earlier mesh would
// stay in front of the new ones. A new list in the record must be emptied here too.
void QvDbSubDMeshImpl::clear() {
  blendCrease = false;
  level = 0;
  vertices.clear();
  faceList.clear();
  edges.clear();
  creases.clear();
  overrides.clear();
}

// The list is a chain of faces, each its corner count and then that many vertex indices. With 5
// vertices, {4, 0, 1, 2, 3, 3, 0, 1, 4} is sound: the walk goes from 0 to 5 to 9, the end. An
// empty list is sound.
bool QvDbSubDMeshImpl::facesSound() const {
  std::size_t at = 0;
  while (at < faceList.size()) {
    const std::int32_t count = faceList[at];
    // Counts below 3, negative ones included, are refused before the cast. The subtraction cannot
    // wrap, as the loop keeps the position below the size; in the example the second face has 9 -
    // 5 - 1 = 3 entries left, just enough.
    if (count < 3 || std::size_t(count) > faceList.size() - at - 1) return false;
    for (std::size_t k = 1; k <= std::size_t(count); ++k)
      if (faceList[at + k] < 0 || std::size_t(faceList[at + k]) >= vertices.size()) return false;
    at += std::size_t(count) + 1;
  }
  return true;
}

std::int32_t QvDbSubDMeshImpl::faceCount() const {
  // The count below steps by the numbers in the list itself, so it may only run over a sound one:
  // a negative or oversized count would lead it astray. An unsound list answers 0, the same as an
  // empty one.
  if (!facesSound()) return 0;
  std::int32_t count = 0;
  for (std::size_t at = 0; at < faceList.size(); at += std::size_t(faceList[at]) + 1) ++count;
  return count;
}

void QvDbSubDMeshImpl::readDwg(QvDbDwgFiler* filer) {
  clear();
  // No object goes with a DWG reading, so the DWG readers of the rows must not use the context's
  // record.
  Context context{*this, nullptr, false};
  kMeshFields.readDwg(context, filer);
}

void QvDbSubDMeshImpl::writeDwg(QvDbDwgFiler* filer) const {
  // The table's writers take a record that may be changed; the DWG writers above only read from
  // it, which is what lets this method stay const.
  kMeshFields.writeDwg(const_cast<QvDbSubDMeshImpl&>(*this), filer);
}

QvResultCode QvDbSubDMeshImpl::readDxf(QvDbDxfFiler* filer, QvDbObject* object) {
  clear();
  Context context{*this, object, false};
  try {
    while (!filer->atSubclassDataEnd()) {
      const int code = filer->nextGroupCode();
      // A group that no row takes ends the reading as a bad sequence. The mesh then keeps what was
      // read up to there.
      if (!kMeshFields.readDxf(context, filer, code)) return eQvBadDxfSequence;
    }
  } catch (const QvError& error) {
    // Turns the error thrown by requireGroup into the same returned code as the other sequence
    // faults; other errors pass on to the caller.
    if (error.code() == eQvBadDxfSequence) return eQvBadDxfSequence;
    throw;
  }
  // Pairs only: an unpaired last edge entry names no edge.
  if (edges.size() % 2 != 0) edges.pop_back();
  // Checked only here because the groups come one list at a time and faces might precede the
  // vertices they name. The unpaired edge entry is gone by now, so its index is not judged.
  if (!facesSound() || !namesVertices(edges, vertices.size())) return eQvBadDxfSequence;
  // The room was reserved from counts in the file, which may exceed the entries that came; the
  // surplus is given back.
  vertices.shrink_to_fit();
  faceList.shrink_to_fit();
  edges.shrink_to_fit();
  creases.shrink_to_fit();
  overrides.shrink_to_fit();
  return eQvOk;
}

void QvDbSubDMeshImpl::writeDxf(QvDbDxfFiler* filer, QvDbObject* object) const {
  kMeshFields.writeDxf(Context{const_cast<QvDbSubDMeshImpl&>(*this), object, false}, filer);
}

const std::vector<QvGePoint3d>& QvDbSubDMesh::vertices() const {
  requireReadAccess();
  // The reference is into the record itself, so a later reading or transform of the mesh shows
  // through it, and a reading may leave references to single points dangling.
  return meshImpl()->vertices;
}

const std::vector<std::int32_t>& QvDbSubDMesh::faceList() const {
  requireReadAccess();
  return meshImpl()->faceList;
}

int QvDbSubDMesh::smoothnessLevel() const {
  requireReadAccess();
  return meshImpl()->level;
}

std::int32_t QvDbSubDMesh::faceCount() const {
  requireReadAccess();
  // Walks the whole face list at each call, once to check and once to count; keep the answer
  // rather than asking in a loop.
  return meshImpl()->faceCount();
}

QV_ROW_FILING(QvDbSubDMesh, QvDbEntity, meshImpl, kMeshFiling)

QvResultCode QvDbSubDMesh::applyTransform(const QvGeTransform3d& matrix) {
  requireWriteAccess();
  QvDbSubDMeshImpl& impl = *meshImpl();
  // An empty mesh is turned away before anything changes, its extended data included.
  if (impl.vertices.empty()) return eQvNotApplicable;
  // Moving the vertices moves the whole shape, since faces and edges hold only indices into them;
  // creases and overrides stay as they are.
  for (QvGePoint3d& point : impl.vertices) point.applyTransform(matrix);
  transformXData(matrix);
  return eQvOk;
}

QvResultCode QvDbSubDMesh::computeExtents(QvGeExtents3d& extents) const {
  requireReadAccess();
  const QvDbSubDMeshImpl& impl = *meshImpl();
  if (impl.vertices.empty()) return eQvInvalidExtents;
  // Starts from the first vertex, so the box does not take in the origin by accident; a single
  // vertex gives a box of no size. Only stored vertices count, whatever the smoothness level.
  extents = QvGeExtents3d(impl.vertices.front(), impl.vertices.front());
  for (const QvGePoint3d& point : impl.vertices) extents.addPoint(point);
  return eQvOk;
}
