// Reads arbitrary bytes as the record of a 3D solid, a region or a body: the entity part, the
// ACIS data (SAT blocks or SAB bytes), the wireframe with its wires and silhouettes, the edges
// body, the material entries and the solid's history id; or as a sub-division mesh's or a
// lofted, extruded, revolved or swept surface's record.
// Byte 0 picks the entity (bits 0-1 and 7: solid, region, body, mesh, then with bit 7 the
// lofted, extruded, revolved and swept surfaces), the version (bits 2-4: 21, 23, 25, 27, 29, 24, 26, 28) and the
// form (bits 5-6): a copy filer's bytes in which every reference is an 8-byte handle, a file
// record (a 4-byte size of its data bits, those bits, then its handle stream, every reference a
// handle code field), or DXF groups (dxf_group_input.h) as a file or as a copy. Only an error
// may stop the read (never a crash, a hang or an unbounded allocation). What was read must
// survive writing and reading again: a DWG record writes the same bytes again, a DXF one the
// same modeler groups.
//
// With MODELER_RECORD_SEEDS_OUT set to a folder, the program writes its seeds there (one record
// of every entity in every form at the versions that change the record, holding a body, wires,
// a silhouette, an edges body and a material entry, and a mesh with creases and overrides) and
// ends.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "kit/db/dwg/dwg_stream.h"
#include "kit/db/module/fuzz/fuzz_start.h"
#include "kit/db/symtab/fuzz/dxf_group_input.h"
#include "kit/db/symtab/fuzz/handle_filer.h"
#include "kit/modeler/body.h"
#include "kit/modeler/modeler_geometry_keeper.h"
#include "kit/modeler/region.h"
#include "kit/modeler/solid_3d.h"
#include "kit/modeler/sub_d_mesh.h"
#include "kit/modeler/surface_kinds.h"
#include "kit/rx/error.h"
#include "kit/rx/memory_stream.h"

namespace {

constexpr int kVersions[] = {kQvDwgVersionR14,        kQvDwgVersionR2000,      kQvDwgVersionR2004,
                             kQvDwgVersionR2007,      kQvDwgVersionR2010,      kQvDwgVersionR2004Early,
                             kQvDwgVersionR2007Early, kQvDwgVersionR2010Early};
enum Form { kCopyBytes, kFileBits, kDxfFile, kDxfCopy };
constexpr std::size_t kDataSizeBytes = 4;

// A file record's bit stream whose references are handle code fields of the fuzzed database in
// a stream of their own, as files keep them.
class FuzzBitFilerBase : public FuzzReferenceFiler<QvDwgStream> {
 public:
  FuzzBitFilerBase(QvDbDatabase* database, int version) : FuzzReferenceFiler(database, kQvFileFiler, version) {}
  QvStaticRxObject<QvDwgStream> handles;

 protected:
  std::uint64_t readHandleValue() override { return std::uint64_t(handles.readHandle()); }
  void writeHandleValue(std::uint64_t handle) override { handles.writeHandle(QvDbHandle(handle)); }
};
using FuzzBitFiler = QvStaticRxObject<FuzzBitFilerBase>;

template <class T>
QvDbObjectPtr made() {
  const QvSmartPtr<T> object = T::newInstance();
  return QvDbObjectPtr(object.get());
}

// A new entity of the kind picked, in database.
QvDbObjectPtr newEntity(int pick, QvDbDatabase& database) {
  static constexpr QvDbObjectPtr (*kMakers[])() = {
      made<QvDb3dSolid>,       made<QvDbRegion>,          made<QvDbBody>,
      made<QvDbSubDMesh>,      made<QvDbLoftedSurface>,   made<QvDbExtrudedSurface>,
      made<QvDbRevolvedSurface>, made<QvDbSweptSurface>};
  QvDbObjectPtr object = kMakers[pick & 7]();
  database.addObject(object.get());
  return object;
}

// ---- DWG

// The bytes of object's DWG data written in form at version.
std::vector<std::uint8_t> writtenDwg(const QvDbObject& object, QvDbDatabase& database, Form form, int version) {
  if (form == kFileBits) {
    QvArray<std::uint8_t> data, handles;
    FuzzBitFiler filer(&database, version);
    filer.attachBuffer(&data);
    filer.handles.attachBuffer(&handles);
    fuzzRequire(object.writeDwgFields(&filer) == eQvOk);
    filer.finishBuffer();
    filer.handles.finishBuffer();
    std::vector<std::uint8_t> bytes(kDataSizeBytes);
    const auto size = std::uint32_t(data.length());
    std::memcpy(bytes.data(), &size, kDataSizeBytes);  // little-endian
    bytes.insert(bytes.end(), data.begin(), data.begin() + data.length());
    bytes.insert(bytes.end(), handles.begin(), handles.begin() + handles.length());
    return bytes;
  }
  QvStaticRxObject<FuzzHandleFiler> filer(&database, kQvCopyFiler, version);
  fuzzRequire(object.writeDwgFields(&filer) == eQvOk);
  std::vector<std::uint8_t> bytes(std::size_t(filer.tell()));
  filer.seek(0, kQvSeekFromStart);
  if (!bytes.empty()) filer.readBytes(bytes.data(), std::uint32_t(bytes.size()));
  return bytes;
}

// Object read from bytes in form at version; null when the read ends in an error.
QvDbObjectPtr readDwg(QvDbObjectPtr object, QvDbDatabase& database, Form form, int version, const std::uint8_t* data,
                      std::size_t size) {
  QvArray<std::uint8_t> bytes, handles;
  FuzzBitFiler bits(&database, version);
  QvStaticRxObject<FuzzHandleFiler> copy(&database, kQvCopyFiler, version);
  QvDbDwgFiler* filer = &copy;
  if (form == kFileBits) {
    std::uint32_t dataSize = 0;
    std::memcpy(&dataSize, data, std::min(size, kDataSizeBytes));
    const std::size_t rest = size - std::min(size, kDataSizeBytes);
    const std::uint8_t* at = data + (size - rest);
    dataSize = std::uint32_t(std::min<std::size_t>(dataSize, rest));
    if (dataSize != 0) bytes.insertRange(bytes.begin(), at, at + dataSize);
    if (rest > dataSize) handles.insertRange(handles.begin(), at + dataSize, at + rest);
    bits.init(&bytes);
    bits.handles.init(&handles);
    filer = &bits;
  } else {
    if (size != 0) copy.writeBytes(data, std::uint32_t(size));
    copy.seek(0, kQvSeekFromStart);
  }
  try {
    if (object->readDwgFields(filer) != eQvOk) return QvDbObjectPtr();
  } catch (const QvError&) {
    return QvDbObjectPtr();
  }
  return object;
}

void checkDwg(int pick, Form form, int version, const std::uint8_t* data, std::size_t size) {
  QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, 0);
  const QvDbObjectPtr object = readDwg(newEntity(pick, *database), *database, form, version, data, size);
  if (!object) return;
  const std::vector<std::uint8_t> once = writtenDwg(*object, *database, form, version);
  // Read back into the same entity: a file record tells its neighbours relative to the
  // entity's own handle, which another entity would not share.
  const QvDbObjectPtr again = readDwg(object, *database, form, version, once.data(), once.size());
  fuzzRequire(again && writtenDwg(*again, *database, form, version) == once);
}

// ---- DXF

// The groups of object's DXF data written as a copy at version.
std::vector<RecordedItem> writtenDxf(const QvDbObject& object, int version) {
  MarkerDxfFiler filer;
  filer.version = version;
  filer.kind = kQvCopyFiler;
  fuzzRequire(object.writeDxf(&filer) == eQvOk);
  return filer.items;
}

// A new entity of pick read from filer (its name group passed over); null after an error.
QvDbObjectPtr readDxf(int pick, QvDbDatabase& database, QvDbDxfFiler& filer) {
  QvDbObjectPtr object = newEntity(pick, database);
  try {
    if (object->readDxf(&filer) != eQvOk) return QvDbObjectPtr();
  } catch (const QvError&) {
    return QvDbObjectPtr();
  }
  return object;
}

// The groups from the modeler record's (or the mesh's) marker on: the part a read and a write
// must agree on.
std::vector<RecordedItem> modelerGroups(const std::vector<RecordedItem>& items) {
  auto at = items.begin();
  while (at != items.end() &&
         !(at->code == 100 && (at->text == QvString(u"AcDbModelerGeometry") || at->text == QvString(u"AcDbSubDMesh"))))
    ++at;
  return std::vector<RecordedItem>(at, items.end());
}

bool sameGroups(const std::vector<RecordedItem>& a, const std::vector<RecordedItem>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].code != b[i].code || a[i].text != b[i].text || a[i].integer != b[i].integer) return false;
  }
  return true;
}

void checkDxf(int pick, Form form, int version, const std::uint8_t* data, std::size_t size) {
  QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, 0);
  FuzzDxfFiler filer;
  filer.fuzzed = database.get();
  filer.version = version;
  filer.kind = form == kDxfFile ? kQvFileFiler : kQvCopyFiler;
  fuzzDxfGroups(FuzzDxfInput(data, size), filer.items);
  const QvDbObjectPtr object = readDxf(pick, *database, filer);
  if (!object) return;
  MarkerDxfFiler once;
  once.items = writtenDxf(*object, version);
  once.version = version;
  once.kind = kQvCopyFiler;
  once.nextGroupCode();  // the entity name, read by whoever picks the class
  const QvDbObjectPtr again = readDxf(pick, *database, once);
  fuzzRequire(!again.isNull());
  fuzzRequire(sameGroups(modelerGroups(writtenDxf(*again, version)), modelerGroups(once.items)));
}

// ---- Seeds

// Of version 106, which every drawing version takes (a kept body cannot be made older).
const char kSat[] = "106 0 1 0\n16 Fuzz seed body 12 ACIS 1.06 NT 24 Tue Dec 15 10:00:00 2026\n"
                    "1 9.9999999999999995e-07 1e-10\nbody $-1 $1 $-1 $-1 #\nlump $-1 $-1 $-1 $0 #\n"
                    "End-of-ACIS-data\n";
// A face on an exact spline surface, and spline surfaces of other kinds beside it.
const char kSplineSat[] =
    "400 0 1 0\n16 Fuzz seed body 12 ACIS 4.00 NT 24 Tue Dec 15 10:00:00 2026\n1 9.9999999999999995e-07 1e-10\n"
    "body $-1 $1 $-1 $-1 #\nlump $-1 $-1 $2 $0 #\nshell $-1 $-1 $-1 $3 $-1 $1 #\n"
    "face $-1 $-1 $-1 $2 $-1 $4 forward single #\n"
    "spline-surface $-1 forward { exactsur nubs 1 1 open open none none 2 2 0 1 1 1 0 1 1 1 0 0 0 10 0 0 0 10 0 10 10 0 "
    "0 0 0 0 0 0 0 F 0 F 1 I I } I I I I #\n"
    "spline-surface $-1 forward { rotsur straight 5 0 0 0 0 1 I I 0 0 0 0 0 1 F 0 F 2 I I 0 0 0 0 0 0 } I I I I #\n"
    "spline-surface $-1 reversed { sumsur straight 0 0 0 1 0 0 I I straight 0 0 0 0 1 0 I I 0 0 0 F 0 F 10 F 0 F 5 "
    "0 0 0 0 0 0 } I I I I #\n"
    "spline-surface $-1 forward { subsur F 0 F 1 F 0 F 1 spline forward { ref 0 } I I I I } I I I I #\n"
    "End-of-ACIS-data\n";

QvModelerGeometryPtr keeperOf(const std::string& bytes) {
  QvMemoryStreamPtr stream = QvMemoryStream::newStream();
  stream->putBytes(bytes.data(), std::uint32_t(bytes.size()));
  stream->rewind();
  QvSmartPtr<QvDummyModelerGeometry> keeper = QvDummyModelerGeometry::newInstance();
  keeper->readFromStream(stream.get(), nullptr, true);
  return QvModelerGeometryPtr(keeper.get());
}

QvDbModelerGeometryImpl& recordOf(QvDbObject& object) {
  return *static_cast<QvDbModelerGeometryImpl*>(static_cast<QvDbEntity&>(object).entityImpl());
}

QvDbModelerWire seedWire(std::uint8_t type, int points) {
  QvDbModelerWire wire;
  wire.type = type;
  wire.selectionMarker = 2;
  QvCmColorWord::setColorIndexOf(wire.color, 3);
  for (int i = 0; i < points; ++i) wire.points.emplace_back(double(i), 1.0, 2.0);
  return wire;
}

// The record filled: the body, two wires (one placed), a silhouette, an edges body, a material.
void fillForSeed(QvDbObject& object, QvDbDatabase& database, const char* sat) {
  QvDbModelerGeometryImpl& record = recordOf(object);
  record.modelerGeometry = keeperOf(sat);
  record.hasWireframePoint = true;
  record.wireframePoint = {1.0, 2.0, 3.0};
  record.isolineCount = 4;
  record.wires.push_back(seedWire(1, 3));
  QvDbModelerWire& placed = record.wires.emplace_back(seedWire(4, 0));
  placed.acisIndex = 7;
  placed.transform = std::make_unique<QvDbModelerWireTransform>();
  placed.transform->xAxis = {1.0, 0.0, 0.0};
  QvDbModelerSilhouette& silhouette = record.silhouettes.emplace_back();
  silhouette.viewportIndex = 2;
  silhouette.upVector = {0.0, 1.0, 0.0};
  silhouette.wires.push_back(seedWire(2, 3));
  record.edgesBody = keeperOf(kSat);
  record.materialEntries.push_back({1, 2, database.layerTableId()});
}

// A square of level 1 with a sharp edge and a face given a colour and a transparency.
void fillMeshForSeed(QvDbObject& object) {
  QvDbSubDMeshImpl& mesh = *static_cast<QvDbSubDMesh&>(object).meshImpl();
  mesh.level = 1;
  mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  mesh.faceList = {4, 0, 1, 2, 3};
  mesh.edges = {0, 1, 1, 2, 2, 3, 3, 0};
  mesh.creases = {0.0, 0.0, -1.0, 0.0};
  QvSubDOverride& entry = mesh.overrides.emplace_back();
  entry.marker = 1;
  QvSubDProperty& color = entry.properties.emplace_back();
  color.color = std::make_unique<QvCmColor>();
  color.color->setColorIndex(1);
  QvSubDProperty& see = entry.properties.emplace_back();
  see.kind = QvSubDProperty::kTransparency;
  see.transparency = 0x0200007F;
}

void writeSeed(const std::string& path, std::uint8_t pick, const std::vector<std::uint8_t>& bytes) {
  std::ofstream file(path, std::ios::binary);
  file.put(char(pick));
  file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A surface kind's profiles: an arc's geometry block and a region's body.
void fillSurfaceForSeed(QvDbObject& object) {
  QvSurfaceProfile arc;
  arc.type = 17;
  for (std::uint8_t i = 0; i < 8; ++i) arc.geometry.append(std::uint8_t(0x30 + i));
  QvSurfaceProfile region;
  region.type = 37;
  region.body = keeperOf(kSat);
  if (const QvDbLoftedSurfacePtr lofted = QvDbLoftedSurfacePtr::cast(&object); lofted) {
    lofted->kindImpl()->crossSections = {arc, region};
    lofted->kindImpl()->path = arc;
  } else if (const QvDbExtrudedSurfacePtr extruded = QvDbExtrudedSurfacePtr::cast(&object); extruded) {
    extruded->kindImpl()->profile = arc;
  } else if (const QvDbRevolvedSurfacePtr revolved = QvDbRevolvedSurfacePtr::cast(&object); revolved) {
    revolved->kindImpl()->profile = region;
  } else if (const QvDbSweptSurfacePtr swept = QvDbSweptSurfacePtr::cast(&object); swept) {
    swept->kindImpl()->profile = region;
    swept->kindImpl()->path = arc;
  }
}

void writeSeeds(const std::string& folder) {
  static const char* const kNames[] = {"solid", "region", "body", "solid_splines", "mesh",
                                       "lofted", "extruded", "revolved", "swept"};
  static const char* const kForms[] = {"copy", "file", "dxf_file", "dxf_copy"};
  QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, 0);
  // Every entity holds the plain body; the solid also holds spline surfaces; then the mesh and
  // the surface kinds with their profiles.
  for (int pick = 0; pick < 9; ++pick) {
    const bool splines = pick == 3, mesh = pick == 4;
    const int entity = mesh ? 3 : splines ? 0 : pick < 3 ? pick : pick - 1;
    for (int v = 0; v < 5; ++v) {
      for (int form = kCopyBytes; form <= kDxfCopy; ++form) {
        QvDbObjectPtr object = newEntity(entity, *database);
        if (mesh)
          fillMeshForSeed(*object);
        else
          fillForSeed(*object, *database, splines ? kSplineSat : kSat);
        if (entity >= 4) fillSurfaceForSeed(*object);
        const QvDbObjectId id = object->objectId();
        object->closeObject();  // a file takes no object still open with changes
        object = id.openObject(kQvDbForRead);
        std::vector<std::uint8_t> bytes;
        if (form <= kFileBits) {
          bytes = writtenDwg(*object, *database, Form(form), kVersions[v]);
        } else {
          MarkerDxfFiler filer;
          filer.version = kVersions[v];
          filer.kind = form == kDxfFile ? kQvFileFiler : kQvCopyFiler;
          fuzzRequire(object->writeDxf(&filer) == eQvOk);
          for (std::size_t i = 1; i < filer.items.size(); ++i) fuzzDxfPutGroup(bytes, filer.items[i]);
        }
        writeSeed(folder + "/" + kNames[pick] + "_" + kForms[form] + "_v" + std::to_string(kVersions[v]),
                  std::uint8_t((entity & 3) | (entity & 4) << 5 | v << 2 | form << 5), bytes);
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzStartDwgModule();
  fuzzWriteSeedsWhenAsked("MODELER_RECORD_SEEDS_OUT", writeSeeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 1 << 16) return 0;
  const int pick = (data[0] & 3) | ((data[0] >> 5) & 4);
  const int version = kVersions[(data[0] >> 2) & 7];
  const auto form = Form((data[0] >> 5) & 3);
  if (form <= kFileBits)
    checkDwg(pick, form, version, data + 1, size - 1);
  else
    checkDxf(pick, form, version, data + 1, size - 1);
  return 0;
}
