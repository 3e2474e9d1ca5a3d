// Proxy data kept in DXF form: records of classes the kit has not built, read from DXF files of
// 2000, 2004 and 2010, become proxies holding their items; the items go back out unchanged in
// DXF (under the class itself when the data's version is the file's), into R2000 DWG files
// (re-encoded when the data keeps its texts apart) and back to DXF from there; and hostile
// proxy groups end with a clear code.
#include <gtest/gtest.h>

#include "kit/db/proxy/graphics_stream_replay.h"
#include "kit/db/proxy/tests/graphics_stream_recording.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/filers/dxf_value_kind.h"
#include "kit/db/core/ids/stub_btree.h"
#include "kit/db/dwg/dwg_stream.h"
#include "kit/db/dxf/dxf_proxy_filer.h"
#include "kit/db/dxf/dxf_text_filer.h"
#include "kit/db/dxf/tests/dxf_filer_test_support.h"
#include "kit/db/module/tests/loader_test_support.h"
#include "kit/db/core/object/proxy_class.h"
#include "kit/db/proxy/proxy_dxf_form.h"
#include "kit/db/proxy/proxy_entity.h"
#include "kit/modeler/sub_d_mesh.h"
#include "kit/db/proxy/proxy_entity_data.h"
#include "kit/db/proxy/proxy_object.h"
#include "kit/db/proxy/proxy_restore.h"
#include "kit/db/proxy/tests/proxy_test_support.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/xrecord.h"
#include "kit/rx/class_registration.h"
#include "kit/rx/memory_stream.h"
#include "kit/rx/real_digits.h"
#include "tests/support/test_paths.h"

namespace {

std::vector<std::uint8_t> dxfCorpusBytes(const std::string& name) {
  std::ifstream in(std::string(testDrawingsDir()) + "/dxf/" + name, std::ios::binary);
  EXPECT_TRUE(in.good()) << name;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What a proxy of the drawing keeps: its class's name, the data's form and version.
struct Kept {
  std::u16string className;
  bool dataIsDxf = false;
  int version = 0;
  bool operator==(const Kept&) const = default;
};

const QvProxyStuff* stuffOf(const QvDbObject& object) {
  if (const auto* entity = dynamic_cast<const QvDbProxyEntity*>(&object)) return entity->proxyImpl();
  if (const auto* other = dynamic_cast<const QvDbProxyObject*>(&object)) return other->proxyImpl();
  return nullptr;
}

// The proxies of database by handle.
std::map<QvDbHandle, Kept> proxiesOf(QvDbDatabase& database) {
  std::map<QvDbHandle, Kept> found;
  for (QvStubBTreeIterator it(database.databaseImpl()->idTable()); !it.isDone(); it.advance()) {
    QvDbObjectPtr object;
    if (QvDbObjectId(it.currentStub()).openObjectWithResult(object, kQvDbForRead) != eQvOk) continue;
    const QvProxyStuff* stuff = stuffOf(*object);
    if (stuff == nullptr || stuff->originalClass() == nullptr) continue;
    const QvString name = stuff->originalClass()->className();
    found[object->objectId().handle()] = {name.c_str(), stuff->dataIsDxf, stuff->formatVersion & 0xFFFF};
  }
  return found;
}

// The lines of each record of a text DXF file, by the record's handle (group 5).
std::map<std::string, std::vector<std::string>> recordsByHandle(const std::vector<std::uint8_t>& bytes) {
  std::map<std::string, std::vector<std::string>> records;
  std::vector<std::string> lines;
  std::string line;
  for (char c : bytes) {
    if (c == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line.substr(line.find_first_not_of(' ') == std::string::npos ? 0 : line.find_first_not_of(' ')));
      line.clear();
    } else {
      line += c;
    }
  }
  std::vector<std::string>* current = nullptr;
  for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
    if (lines[i] == "0") current = nullptr;
    if (lines[i] == "5" && current == nullptr && i >= 2 && lines[i - 2] == "0") {
      current = &records[lines[i + 1]];
      current->insert(current->end(), {lines[i - 2], lines[i - 1]});
    }
    if (current != nullptr) current->insert(current->end(), {lines[i], lines[i + 1]});
  }
  return records;
}

std::vector<std::string> beforeExtendedData(const std::vector<std::string>& lines) {
  for (std::size_t i = 0; i + 1 < lines.size(); i += 2)
    if (lines[i] == "1001") return {lines.begin(), lines.begin() + std::ptrdiff_t(i)};
  return lines;
}

// The items from the first subclass marker after the common parts on (the class's own).
std::vector<std::string> classPart(const std::vector<std::string>& lines) {
  for (std::size_t i = 0; i + 1 < lines.size(); i += 2)
    if (lines[i] == "100" && lines[i + 1] != "AcDbEntity") return {lines.begin() + std::ptrdiff_t(i), lines.end()};
  return {};
}

// Items with each real given as the double it reads as: a real kept as bits goes back out in
// the shortest text reading back equal, while a file may hold longer or not correctly rounded
// texts of the same value.
std::vector<std::string> realsAsRead(std::vector<std::string> lines) {
  for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
    const QvDxfValueKind kind = qvDxfValueKind(std::atoi(lines[i].c_str()));
    if (kind != kQvDxfReal && kind != kQvDxfAngle && kind != kQvDxfPoint) continue;
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", qvTextToReal(lines[i + 1].c_str()));
    lines[i + 1] = text;
  }
  return lines;
}

// The graphics items (size and chunks) of the entity part.
std::vector<std::string> graphicsItems(const std::vector<std::string>& lines) {
  std::vector<std::string> items;
  bool entityPart = false;
  for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
    if (lines[i] == "100") entityPart = lines[i + 1] == "AcDbEntity";
    if (entityPart && (lines[i] == "92" || lines[i] == "310")) items.insert(items.end(), {lines[i], lines[i + 1]});
  }
  return items;
}

// A proxy entity's stored graphics items (the size, then the chunks) taken out of its record;
// the bytes the chunks hold.
std::vector<std::uint8_t> takeStoredGraphics(std::vector<std::string>& lines) {
  std::vector<std::uint8_t> bytes;
  bool proxyPart = false;
  std::vector<std::string> kept;
  for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
    if (lines[i] == "100") proxyPart = lines[i + 1] == "AcDbProxyEntity";
    const bool graphics = proxyPart && (lines[i] == "92" || (lines[i] == "310" && !kept.empty() && (kept[kept.size() - 2] == "92" || kept[kept.size() - 2] == "310#")));
    if (!graphics) {
      kept.insert(kept.end(), {lines[i], lines[i + 1]});
      continue;
    }
    kept.insert(kept.end(), {lines[i] == "92" ? "92" : "310#", ""});
    for (std::size_t at = 0; lines[i] == "310" && at + 1 < lines[i + 1].size(); at += 2)
      bytes.push_back(std::uint8_t(std::stoi(lines[i + 1].substr(at, 2), nullptr, 16)));
  }
  std::vector<std::string> result;
  for (std::size_t i = 0; i + 1 < kept.size(); i += 2)
    if (kept[i] != "92" && kept[i] != "310#") result.insert(result.end(), {kept[i], kept[i + 1]});
  lines = result;
  return bytes;
}

// The drawing calls a stream replays (its traits aside). A styled text is taken without its
// font: an R2000 stream names the font in one place where newer ones give typeface and file.
std::vector<std::string> drawnBy(std::vector<std::uint8_t> stream) {
  RecordingDraw draw;
  EXPECT_TRUE(qvReplayGraphicsStream(stream, draw, QvGrStreamReferences()).framingIntact);
  for (std::string& line : draw.lines)
    if (line.starts_with("styled ")) line = line.substr(0, line.find(" flags"));
  return draw.lines;
}

// The samples' meshes are the proxy entities of these tests: their class is taken away for as
// long as this lives, so that they read as proxies.
class MeshClassAway {
 public:
  MeshClassAway() { QvDbSubDMesh::unregisterClass(); }
  ~MeshClassAway() { QvDbSubDMesh::registerClass(); }
  MeshClassAway(const MeshClassAway&) = delete;
  MeshClassAway& operator=(const MeshClassAway&) = delete;
};

class ProxyDxfFormTest : public LoaderTest {
 protected:
  // A drawing read and audited with fixing, as a re-save reads it (the corpus drawings hold a
  // reference to no block, which no file may carry).
  QvDbDatabasePtr readAudited(std::vector<std::uint8_t>& bytes) {
    QvDbDatabasePtr database = loaderRead(bytes, false);
    QvDbAuditInfo audit;
    audit.setFixErrors(true);
    database->audit(&audit);
    return database;
  }
};

// Each drawing holds proxies of object and entity classes; an R2000 DWG copy keeps them under
// the same classes with their DXF-form data, and both write the same DXF records for them,
// but for the entities' graphics: a drawing read from DXF has them recorded again for the
// copy, and they draw what the stored ones drew.
TEST_F(ProxyDxfFormTest, CorpusProxiesSurviveDwgAndDxfCopies) {
  const MeshClassAway away;
  const struct {
    const char* name;
    int version;
  } cases[] = {{"sample_AC1015_ascii.dxf", 23}, {"sample_AC1018_ascii.dxf", 25}, {"sample_AC1024_binary.dxf", 29}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> source = dxfCorpusBytes(c.name);
    QvDbDatabasePtr read = readAudited(source);
    const std::map<QvDbHandle, Kept> proxies = proxiesOf(*read);
    int entities = 0;
    int objects = 0;
    for (const auto& [handle, kept] : proxies) {
      EXPECT_TRUE(kept.dataIsDxf);
      EXPECT_EQ(kept.version, c.version);
      QvDbObjectPtr object = read->idFromHandle(handle).safeOpenObject(kQvDbForRead);
      ++(dynamic_cast<QvDbProxyEntity*>(object.get()) != nullptr ? entities : objects);
    }
    EXPECT_GE(entities, 2) << "the meshes";
    EXPECT_GT(objects, 0);

    std::vector<std::uint8_t> dwg = proxyWrittenFile(*read, 0);
    QvDbDatabasePtr copy = loaderRead(dwg, false);
    EXPECT_EQ(proxiesOf(*copy), proxies);
    const auto fromDxf = recordsByHandle(proxyWrittenFile(*read, 1));
    const auto fromDwg = recordsByHandle(proxyWrittenFile(*copy, 1));
    // An R2000 DXF file leaves out what only newer records reach (a solid's history), an R2000
    // DWG file the newer round-trip extended data: the items before the extended data count.
    for (const auto& [handle, kept] : proxies) {
      char text[17];
      std::snprintf(text, sizeof text, "%llX", static_cast<unsigned long long>(handle));
      SCOPED_TRACE(text);
      ASSERT_EQ(fromDxf.count(text), fromDwg.count(text));
      if (fromDxf.count(text) == 0) continue;
      std::vector<std::string> original = beforeExtendedData(fromDxf.at(text));
      std::vector<std::string> copied = beforeExtendedData(fromDwg.at(text));
      const std::vector<std::uint8_t> stored = takeStoredGraphics(original);
      const std::vector<std::uint8_t> recorded = takeStoredGraphics(copied);
      EXPECT_EQ(original, copied);
      EXPECT_EQ(drawnBy(recorded), drawnBy(stored));
    }
    copy.release();
    read.release();
  }
}

// What a proxy holding its class's own data keeps of it: the data bits and the texts apart.
struct OwnData {
  std::vector<std::uint8_t> data;
  std::uint32_t dataBits = 0;
  std::vector<std::uint8_t> texts;
  std::uint32_t textBits = 0;
  bool operator==(const OwnData&) const = default;
};

// The proxies of database holding data in their class's own form, by handle.
std::map<QvDbHandle, OwnData> ownDataOf(QvDbDatabase& database) {
  std::map<QvDbHandle, OwnData> found;
  for (QvStubBTreeIterator it(database.databaseImpl()->idTable()); !it.isDone(); it.advance()) {
    QvDbObjectPtr object;
    if (QvDbObjectId(it.currentStub()).openObjectWithResult(object, kQvDbForRead) != eQvOk) continue;
    const QvProxyStuff* stuff = stuffOf(*object);
    if (stuff == nullptr || stuff->dataIsDxf) continue;
    found[object->objectId().handle()] = {{stuff->data.begin(), stuff->data.end()}, stuff->dataBitCount,
                                          {stuff->strings.begin(), stuff->strings.end()}, stuff->stringBitCount};
  }
  return found;
}

// The 2010 sample's proxies of dynamic block objects hold their class's own data, its texts
// apart: R2000 DWG, text DXF and binary DXF copies carry the texts appended to the data, and
// each copy reads back holding the data and texts the drawing held.
TEST_F(ProxyDxfFormTest, OwnDataOf2010KeepsItsTextsThroughR2000Copies) {
  std::ifstream in(std::string(testDrawingsDir()) + "/dwg/r2010-sample.dwg", std::ios::binary);
  std::vector<std::uint8_t> source{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  QvDbDatabasePtr read = readAudited(source);
  const std::map<QvDbHandle, OwnData> kept = ownDataOf(*read);
  ASSERT_FALSE(kept.empty());
  EXPECT_TRUE(std::any_of(kept.begin(), kept.end(), [](const auto& entry) { return entry.second.textBits != 0; }));
  for (const int fileType : {0, 1, 2}) {
    SCOPED_TRACE(fileType == 0 ? "DWG" : fileType == 1 ? "text DXF" : "binary DXF");
    std::vector<std::uint8_t> written = proxyWrittenFile(*read, fileType);
    QvDbDatabasePtr copy = loaderRead(written, false);
    EXPECT_EQ(ownDataOf(*copy), kept);
    copy.release();
  }
  read.release();
}

// The transform a proxy entity keeps under "ACAD_PROXY_DATA" for the handle; false when the
// object is no proxy entity or keeps none.
bool keptTransformOf(QvDbDatabase& database, std::uint64_t handle, QvGeTransform3d& matrix) {
  QvDbObjectPtr object = database.idFromHandle(QvDbHandle(handle)).safeOpenObject(kQvDbForRead);
  if (dynamic_cast<QvDbProxyEntity*>(object.get()) == nullptr || object->extensionDictionary().isNull()) return false;
  QvSmartPtr<QvDbDictionary> dictionary(object->extensionDictionary().safeOpenObject(kQvDbForRead));
  QvDbObjectPtr entry = dictionary->openEntry(kQvProxyDataEntry, kQvDbForRead);
  const auto* data = dynamic_cast<const QvDbProxyEntityData*>(entry.get());
  if (data == nullptr) return false;
  matrix = data->transform();
  return true;
}

// A moved proxy entity keeps the transform it went through in every file it is saved to: read
// back from an R2000 DWG, text DXF or binary DXF copy, and from a copy of that copy, the record
// under "ACAD_PROXY_DATA" holds the same matrix (every entry set, those filed as angles too).
TEST_F(ProxyDxfFormTest, AMovedProxysKeptTransformSurvivesSavedCopies) {
  const MeshClassAway away;
  constexpr std::uint64_t kMesh = 0x343;
  std::vector<std::uint8_t> source = dxfCorpusBytes("sample_AC1015_ascii.dxf");
  QvDbDatabasePtr read = readAudited(source);
  QvGeTransform3d moved = qvTransformProduct(QvGeTransform3d::rotation(0.75, QvGeVector3d(1, 2, 3)),
                                             QvGeTransform3d::translation(QvGeVector3d(12.5, -3.25, 7)));
  moved = qvTransformProduct(moved, QvGeTransform3d::uniformScaling(1.5));
  {
    QvDbObjectPtr proxy = read->idFromHandle(QvDbHandle(kMesh)).safeOpenObject(kQvDbForWrite);
    ASSERT_NE(dynamic_cast<QvDbProxyEntity*>(proxy.get()), nullptr);
    qvAccumulateProxyEntityData(proxy.get(), moved);
  }
  for (const int fileType : {0, 1, 2}) {
    SCOPED_TRACE(fileType == 0 ? "DWG" : fileType == 1 ? "text DXF" : "binary DXF");
    std::vector<std::uint8_t> written = proxyWrittenFile(*read, fileType);
    QvDbDatabasePtr copy = loaderRead(written, false);
    QvGeTransform3d kept;
    ASSERT_TRUE(keptTransformOf(*copy, kMesh, kept));
    EXPECT_TRUE(kept.equalsWithin(moved, QvGeTolerance{1e-12, 1e-12}));
    std::vector<std::uint8_t> again = proxyWrittenFile(*copy, fileType);
    QvDbDatabasePtr copyOfCopy = loaderRead(again, false);
    QvGeTransform3d keptAgain;
    ASSERT_TRUE(keptTransformOf(*copyOfCopy, kMesh, keptAgain));
    EXPECT_TRUE(keptAgain.equalsWithin(kept, QvGeTolerance{1e-12, 1e-12}));
    copyOfCopy.release();
    copy.release();
  }
  read.release();
}

// Written to a DXF file of the data's own version, a proxy goes out as the record it was read
// from: its class's record name, its items in their order.
TEST_F(ProxyDxfFormTest, AProxyOfTheFilesVersionWritesTheRecordItWasReadFrom) {
  const MeshClassAway away;
  std::vector<std::uint8_t> source = dxfCorpusBytes("sample_AC1015_ascii.dxf");
  QvDbDatabasePtr read = loaderRead(source, false);
  const auto before = recordsByHandle(source);
  const auto after = recordsByHandle(proxyWrittenFile(*read, 1));
  // A detail view style (an object), a mesh (an entity, its graphics in its entity part):
  // classes the kit reads as proxies.
  for (const char* handle : {"1AC", "343"}) {
    SCOPED_TRACE(handle);
    const std::vector<std::string>& original = before.at(handle);
    const std::vector<std::string>& copy = after.at(handle);
    ASSERT_GE(copy.size(), 4u);
    EXPECT_EQ(copy[1], original[1]);
    EXPECT_EQ(realsAsRead(classPart(copy)), realsAsRead(classPart(original)));
    EXPECT_EQ(graphicsItems(copy), graphicsItems(original));
  }
  read.release();
}

// A text filer over items whose database is the test's.
class DatabaseControllerBase : public TestControllerBase {
 public:
  QvDbDatabase* target = nullptr;
  QvDbDatabase* database() const override { return target; }
};

// The proxy groups of a proxy record read into a new proxy object: the class by name or by its
// number in the drawing's class map, the data and its bit count, references, items in DXF form;
// and groups that name no class or promise more bits than they bring.
TEST_F(ProxyDxfFormTest, ProxyGroupsReadWithClearCodesForHostileOnes) {
  QvProxyClassPtr exClass = QvProxyClass::newInstance();
  exClass->setClassName(u"ExThing");
  database_->registerDrawingClass(exClass.get(), false);  // number 500
  const std::string head = dxfItems({{100, "AcDbProxyObject"}, {90, "499"}});
  const std::string dwgData = dxfItems({{95, "23"}, {70, "0"}, {93, "12"}, {310, "ABCD"}, {330, "0"}, {94, "0"}});
  const struct {
    const char* what;
    std::string items;
    int code;
    const char* audited = nullptr;  // the audit line of the case, if any
  } cases[] = {
      {"class by name", head + dxfItems({{1, "ExThing"}}) + dwgData, 0},
      {"class by number", head + dxfItems({{91, "500"}}) + dwgData, 0},
      {"items in DXF form", head + dxfItems({{1, "ExThing"}, {95, "23"}, {70, "1"}, {100, "AcDbExThing"}, {1, "kept"}}), 0},
      {"no class", head + dwgData, 288},
      {"a name the drawing lacks", head + dxfItems({{1, "NoSuchThing"}}) + dwgData, 288},
      {"a number the drawing lacks", head + dxfItems({{91, "777"}}) + dwgData, 288, "Proxy Class Id - 777 | Invalid | Skip"},
      {"more data bits than bytes", head + dxfItems({{1, "ExThing"}, {93, "64"}, {310, "ABCD"}}), 83},
      {"string bits without bytes", head + dxfItems({{1, "ExThing"}, {96, "100"}}), 83},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FilerOver<QvDbAsciiDxfFiler> source(c.items + dxfItems({{0, "ENDSEC"}}), 23);
    QvStaticRxObject<DatabaseControllerBase> controller;
    controller.target = database_.get();
    ProxyAuditLines audit;
    controller.setAuditRecord(&audit);
    source.filer->setController(&controller);
    QvDbProxyObjectPtr proxy = QvDbProxyObject::newInstance();
    int code = 0;
    const int thrown = errorCodeOf([&] { code = proxy->readDxfFields(source.filer.get()); });
    EXPECT_EQ(thrown != 0 ? thrown : code, c.code);
    // A class number the file does not define is reported, found and fixed by skipping.
    EXPECT_EQ(audit.lines, c.audited ? std::vector<std::string>{c.audited} : std::vector<std::string>{});
    EXPECT_EQ(audit.errorsFixedCount(), c.audited ? 1 : 0);
    if (c.code != 0) continue;
    const QvDbProxyObjectImpl& stuff = *proxy->proxyImpl();
    EXPECT_EQ(stuff.originalClass(), exClass.get());
    if (stuff.dataIsDxf) {
      FilerOver<QvDbAsciiDxfFiler> out(23);
      qvProxyDxfForm().copyOut(stuff, out.filer.get());
      EXPECT_NE(out.output().find("AcDbExThing"), std::string::npos);
      EXPECT_NE(out.output().find("kept"), std::string::npos);
      continue;
    }
    EXPECT_EQ(stuff.dataBitCount, 12u);
    EXPECT_EQ(std::vector<std::uint8_t>(stuff.data.begin(), stuff.data.end()), (std::vector<std::uint8_t>{0xAB, 0xCD}));
    ASSERT_EQ(stuff.references.size(), 1u);
    EXPECT_EQ(stuff.references[0].kind, kQvProxySoftPointer);
  }
  exClass.release();
}

// A proxy of a class the kit has built turns back into an object of that class under the
// proxy's id, reading the stored items; one that cannot (a class not built, data newer than
// the kit reads, items the class refuses) stays, keeping its id.
TEST_F(ProxyDxfFormTest, AProxyOfABuiltClassTurnsBackIntoItsObject) {
  QvProxyClassPtr notBuilt = QvProxyClass::newInstance();
  notBuilt->setClassName(u"ExThing");
  QvRxClass* xrecordClass = const_cast<QvRxClass*>(qvFindRegisteredClass(u"AcDbXrecord"));
  ASSERT_NE(xrecordClass, nullptr);
  const std::string items = dxfItems({{100, "AcDbXrecord"}, {280, "1"}, {1, "hello"}, {70, "7"}});
  const struct {
    const char* what;
    QvRxClass* cls;
    int version;
    std::string items;
    bool restored;
  } cases[] = {
      {"an xrecord", xrecordClass, 23, items, true},
      {"a class not built", notBuilt.get(), 23, items, false},
      {"data newer than the kit reads", xrecordClass, 31, items, false},
      {"an id the items do not bring", xrecordClass, 23, dxfItems({{100, "AcDbXrecord"}, {280, "1"}, {340, "0"}}), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QvDbProxyObjectPtr proxy = QvDbProxyObject::newInstance();
    QvDbProxyObjectImpl& stuff = *proxy->proxyImpl();
    stuff.setOriginalClass(c.cls);
    stuff.formatVersion = c.version;
    stuff.dataIsDxf = true;
    FilerOver<QvDbAsciiDxfFiler> source(c.items + dxfItems({{0, "ENDSEC"}}), 23);
    qvProxyDxfForm().capture(source.filer.get(), stuff);
    stuff.references.clear();  // the id of the last case stays unbrought
    const QvDbObjectId id = database_->addObject(proxy.get());
    QvDbObjectPtr made = qvRestoreFromProxy(proxy.get(), stuff);
    EXPECT_EQ(bool(made), c.restored);
    QvDbObjectPtr now = id.safeOpenObject(kQvDbForRead);
    if (!c.restored) {
      EXPECT_EQ(now.get(), proxy.get());
      continue;
    }
    EXPECT_EQ(now.get(), made.get());
    EXPECT_TRUE(proxy->objectId().isNull());
    const auto* xrecord = dynamic_cast<QvDbXrecord*>(made.get());
    ASSERT_NE(xrecord, nullptr);
    QvResBufPtr chain = xrecord->dataAsResBufChain();
    ASSERT_TRUE(chain);
    EXPECT_EQ(chain->typeCode(), 1);
    EXPECT_EQ(chain->getString(), QvString(u"hello"));
    ASSERT_TRUE(chain->next());
    EXPECT_EQ(chain->next()->getInt16(), 7);
  }
  notBuilt.release();
}

// Extended data kept after the stored items (as proxy data of R13 and R14 files keeps it) goes
// to the restored object, beside the extended data the proxy itself held.
TEST_F(ProxyDxfFormTest, ExtendedDataAfterTheStoredItemsGoesToTheRestoredObject) {
  QvRxClass* lineClass = const_cast<QvRxClass*>(qvFindRegisteredClass(u"AcDbLine"));
  ASSERT_NE(lineClass, nullptr);
  QvDbDatabasePtr drawing = qvCreateDatabase(nullptr, true, 0);
  drawing->registerApplication(u"EXAPP");
  QvDbProxyEntityPtr proxy = QvDbProxyEntity::newInstance();
  QvDbProxyEntityImpl& stuff = *proxy->proxyImpl();
  stuff.setOriginalClass(lineClass);
  stuff.formatVersion = 21;
  stuff.dataIsDxf = true;
  FilerOver<QvDbAsciiDxfFiler> source(dxfItems({{100, "AcDbLine"}, {10, "1"}, {20, "2"}, {30, "0"}, {11, "4"},
                                                 {21, "6"}, {31, "0"}, {1001, "EXAPP"}, {1000, "kept"},
                                                 {1070, "12"}, {0, "ENDSEC"}}),
                                       21);
  QvArray<std::uint8_t> bytes;
  QvDwgStream data;
  data.attachBuffer(&bytes);
  std::vector<QvDbTypedId> ids;
  {
    QvStaticRxObject<QvDbProxyDxfFiler> items(drawing.get(), 21, data, data, &ids);
    while (!source.filer->atObjectEnd()) items.copyItemFrom(source.filer.get());
    items.finishWriting();
  }
  stuff.dataBitCount = data.position();
  data.finishBuffer();
  stuff.data = bytes;
  const QvDbObjectId id = drawing->addObject(proxy.get());
  QvDbObjectPtr made = qvRestoreFromProxy(proxy.get(), stuff);
  ASSERT_TRUE(made);
  EXPECT_EQ(id.safeOpenObject(kQvDbForRead).get(), made.get());
  QvResBufPtr xdata = made->xData(u"EXAPP");
  ASSERT_TRUE(xdata);
  std::vector<std::string> values;
  for (QvResBuf* item = xdata.get(); item != nullptr; item = item->next().get())
    values.push_back(std::to_string(item->typeCode()));
  EXPECT_EQ(values, (std::vector<std::string>{"1001", "1000", "1070"}));
}

}  // namespace
