// The DWG object readers: the objects of real R13, R14 and R2000 drawings load through the
// load driver; r2000-sample.dwg and r14-sample.dwg give the same objects as ezdxf reads
// from their DXF twin (data/r2000-sample-objects.txt, written by data/objects_from_ezdxf.py);
// a sort table holds its pairs; objects of classes the file does not declare are skipped.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "toolkit/core/classes.h"
#include "toolkit/core/dictionary_entry.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/load_driver.h"
#include "toolkit/core/object_access.h"
#include "toolkit/dwg/dwg_readers.h"
#include "toolkit/dwg/tests/file_test_support.h"
#include "toolkit/dwg/tests/object_test_support.h"
#include "tests/support/test_paths.h"

namespace {

using object_test::lineOf;

// A drawing opened through the load driver with the DWG reader installed.
class OpenedDrawing {
 public:
  explicit OpenedDrawing(const std::string& name) {
    hctRegisterDwgReaders();
    hctInstallDwgReaders();
    drawing_ = hctOpenDrawing(file_test::drawing(name).c_str(), 1, 1);
  }
  ~OpenedDrawing() {
    if (drawing_ != nullptr) hctFreeDrawing(drawing_);
  }
  OpenedDrawing(const OpenedDrawing&) = delete;
  OpenedDrawing& operator=(const OpenedDrawing&) = delete;
  HctDrawing* get() const { return drawing_; }

  // Every stored object as a line (kinds the oracle does not write left out), keyed by
  // kind and handle ("LAYOUT|22").
  std::map<std::string, std::string> lines() const {
    std::map<std::string, std::string> out;
    auto record = std::make_unique<HctObjectRecord>();
    hctRewindObjects(drawing_);
    while (hctNextObject(drawing_, record.get())) {
      const std::string line = lineOf(drawing_->classNumbers, *record);
      if (!line.empty()) out[keyOf(line)] = line;
    }
    return out;
  }
  // The number of stored objects of a type.
  int count(int type) const {
    int n = 0;
    auto record = std::make_unique<HctObjectRecord>();
    hctRewindObjects(drawing_);
    while (hctNextObject(drawing_, record.get())) n += record->type == type ? 1 : 0;
    return n;
  }

  static std::string keyOf(const std::string& line) {
    const size_t first = line.find('|');
    return line.substr(0, line.find('|', first + 1));
  }

 private:
  HctDrawing* drawing_ = nullptr;
};

std::vector<std::string> expectedLines(const std::string& file) {
  std::ifstream in(std::string(testDataDir()) + "/" + file);
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) out.push_back(line);
  return out;
}

// Both files were saved from one drawing; each save renumbered what it made afresh (the
// round-trip records, the last-saved information, header variable records), from 1000 hex
// on in the DWG and 1400 hex on in the DXF. Those objects and the dictionary entries that
// name them are left out of the comparison.
constexpr uint64_t kFirstSaveHandle = 0x1000;
const std::set<std::string> kSaveRecords = {"XRECORD|D09"};  // the last-saved file name

bool savedAfresh(const std::string& hexHandle) { return std::stoull(hexHandle, nullptr, 16) >= kFirstSaveHandle; }

// A DICTIONARY line without the entries that name objects made by the save.
std::string withoutSaveEntries(const std::string& line) {
  if (line.rfind("DICTIONARY|", 0) != 0) return line;
  const size_t cut = line.rfind('|') + 1;
  std::string entries, rest = line.substr(cut);
  for (size_t at = 0; at < rest.size();) {
    size_t end = rest.find(',', at);
    if (end == std::string::npos) end = rest.size();
    const std::string entry = rest.substr(at, end - at);
    if (!savedAfresh(entry.substr(entry.rfind('=') + 1))) entries += (entries.empty() ? "" : ",") + entry;
    at = end + 1;
  }
  return line.substr(0, cut) + entries;
}

// Compares the objects of a drawing with the oracle's lines of the DXF twin, leaving out
// what the saves made afresh and the kinds in skipped; the number matched per kind.
std::map<std::string, int> compareWithTwin(const char* name, const std::set<std::string>& skipped) {
  std::map<std::string, int> matched;
  OpenedDrawing dwg(name);
  if (dwg.get() == nullptr) {
    ADD_FAILURE() << name << " " << hctGetLastError();
    return matched;
  }
  const std::map<std::string, std::string> got = dwg.lines();
  for (const std::string& line : expectedLines("r2000-sample-objects.txt")) {
    const std::string key = OpenedDrawing::keyOf(line);
    const std::string kind = key.substr(0, key.find('|'));
    if (savedAfresh(key.substr(key.find('|') + 1)) || kSaveRecords.count(key) != 0 || skipped.count(kind) != 0)
      continue;
    const auto found = got.find(key);
    if (found == got.end()) {
      ADD_FAILURE() << name << " misses " << line.substr(0, 200);
      continue;
    }
    EXPECT_EQ(withoutSaveEntries(found->second), withoutSaveEntries(line)) << name;
    ++matched[kind];
  }
  return matched;
}

TEST(DwgObjects, SamplesMatchTheirDxfTwinAsEzdxfReadsIt) {
  file_test::ScopedContext context;
  ASSERT_TRUE(context.started());
  // Every kind the sample holds is compared in the R2000 file.
  const std::map<std::string, int> least = {
      {"LAYOUT", 4},          {"GROUP", 2},           {"MLINESTYLE", 1},       {"SORTENTSTABLE", 3},
      {"XRECORD", 90},        {"DICTIONARY", 75},     {"DICTIONARYVAR", 11},   {"DIMASSOC", 3},
      {"SPATIAL_FILTER", 1},  {"IMAGEDEF", 1},        {"RASTERVARIABLES", 1},  {"WIPEOUTVARIABLES", 1},
      {"ACDBPLACEHOLDER", 1}, {"ACDBDICTIONARYWDFLT", 1}};
  std::map<std::string, int> matched = compareWithTwin("dwg/r2000-sample.dwg", {});
  for (const auto& [kind, n] : least) EXPECT_GE(matched[kind], n) << kind;
  // The R14 save of the same drawing: its dictionaries have no hard-owner flag and some
  // names cut to the R14 length, its variables are upper case; the rest is the same.
  matched = compareWithTwin("dwg/r14-sample.dwg", {"DICTIONARY", "DICTIONARYVAR"});
  for (const auto& [kind, n] : least) {
    if (kind == "DICTIONARY" || kind == "DICTIONARYVAR") continue;
    EXPECT_GE(matched[kind], n) << "R14 " << kind;
  }
}

// The dictionary entries of a stored dictionary, by name.
std::map<std::string, HctHandle> entriesOf(HctDrawing* drawing, const HctHandle& dictionary) {
  std::map<std::string, HctHandle> out;
  auto record = std::make_unique<HctObjectRecord>();
  if (hctGetObjectByHandle(drawing, dictionary, record.get()) != 1 || record->type != kHctObjDictionary) return out;
  const std::vector<uint8_t> bytes = object_test::bytesOf(record->data.dictionary.entries);
  for (size_t at = 0; at + sizeof(HctDictionaryEntry) <= bytes.size(); at += sizeof(HctDictionaryEntry)) {
    HctDictionaryEntry entry;
    std::memcpy(&entry, bytes.data() + at, sizeof entry);
    out[entry.name] = entry.handle;
  }
  return out;
}

TEST(DwgObjects, R13ToR2000DrawingsOpenWithTheirObjects) {
  file_test::ScopedContext context;
  ASSERT_TRUE(context.started());
  struct Case {
    const char* name;
    int16_t cloning;  // of every dictionary: R13 0, R14 1, R2000 as stored (-1)
    int least;        // objects at least
  };
  const Case cases[] = {{"dwg/r13-example.dwg", 0, 400},
                        {"dwg/r14-example.dwg", 1, 500},
                        {"dwg/r14-sample.dwg", 1, 600},
                        {"dwg/r2000-sample.dwg", -1, 500},
                        {"dwg/r2000-entities-2d.dwg", -1, 8}};
  for (const Case& c : cases) {
    OpenedDrawing dwg(c.name);
    HctDrawing* drawing = dwg.get();
    ASSERT_NE(drawing, nullptr) << c.name << " " << hctGetLastError();
    // Every entry of the named-object dictionary names a stored object, and the group and
    // multiline-style dictionaries are the header's.
    const std::map<std::string, HctHandle> named = entriesOf(drawing, drawing->namedObjectDictionary);
    ASSERT_FALSE(named.empty()) << c.name;
    auto object = std::make_unique<HctObjectRecord>();
    for (const auto& [name, handle] : named) {  // r13-example.dwg holds entries without name or object
      if (hctHandleIsNull(handle)) continue;
      EXPECT_EQ(hctGetObjectByHandle(drawing, handle, object.get()), 1) << c.name << " " << name;
    }
    ASSERT_EQ(named.count("ACAD_MLINESTYLE"), 1u) << c.name;
    EXPECT_EQ(named.at("ACAD_MLINESTYLE"), drawing->mlineStyleDictionary) << c.name;
    EXPECT_EQ(named.at("ACAD_GROUP"), drawing->groupDictionary) << c.name;
    // The multiline style its dictionary names.
    const std::map<std::string, HctHandle> styles = entriesOf(drawing, drawing->mlineStyleDictionary);
    ASSERT_EQ(styles.count("Standard") + styles.count("STANDARD"), 1u) << c.name;
    ASSERT_EQ(hctGetObjectByHandle(drawing, styles.begin()->second, object.get()), 1) << c.name;
    EXPECT_EQ(object->type, kHctObjMlineStyle) << c.name;
    EXPECT_EQ(object->data.mlineStyle.lineCount, 2) << c.name;
    EXPECT_EQ(hctHandleToU64(object->owner), hctHandleToU64(drawing->mlineStyleDictionary)) << c.name;
    // The objects' count and the dictionaries' cloning flags of the version.
    int total = 0;
    hctRewindObjects(drawing);
    while (hctNextObject(drawing, object.get())) {
      ++total;
      if (object->type == kHctObjDictionary && c.cloning >= 0) {
        EXPECT_EQ(object->data.dictionary.cloning, c.cloning) << c.name << " " << object_test::hex(object->handle);
      }
    }
    EXPECT_GE(total, c.least) << c.name;
  }
}

TEST(DwgObjects, SortTableOfModelSpaceHoldsItsPairs) {
  file_test::ScopedContext context;
  ASSERT_TRUE(context.started());
  OpenedDrawing dwg("dwg/r2000-sample.dwg");
  HctDrawing* drawing = dwg.get();
  ASSERT_NE(drawing, nullptr) << hctGetLastError();
  auto object = std::make_unique<HctObjectRecord>();
  const uint16_t sortClass = hctClassSortEntsTable(drawing);
  ASSERT_NE(sortClass, 0);
  bool found = false;
  hctRewindObjects(drawing);
  while (!found && hctNextObject(drawing, object.get()))
    found = object->type == sortClass && object->data.sortEntsTable.block == drawing->modelSpaceBlock;
  ASSERT_TRUE(found);
  const HctSortEntsTableData& table = object->data.sortEntsTable;
  ASSERT_EQ(table.sortCount, 8);
  const std::vector<std::string> entities = object_test::handlesOf(table.entityHandles);
  const std::vector<std::string> sorts = object_test::handlesOf(table.sortHandles);
  ASSERT_EQ(entities.size(), 8u);
  ASSERT_EQ(sorts.size(), 8u);
  EXPECT_EQ(entities[0] + "=" + sorts[0], "353=35A");
  EXPECT_EQ(entities[7] + "=" + sorts[7], "376=375");
  // The table names model-space entities of the drawing.
  HctEntityHeader header;
  auto data = std::make_unique<HctEntityData>();
  for (const std::string& entity : entities)
    EXPECT_EQ(hctGetEntityByHandle(drawing, drawing->modelSpace, hctHandleFromU64(std::stoull(entity, nullptr, 16)),
                                   &header, data.get()),
              1)
        << entity;
}

TEST(DwgObjects, ObjectsOfUndeclaredClassesAreSkippedAndTheWalkGoesOn) {
  object_test::DecodedObjects all(file_test::drawing("dwg/r2000-sample.dwg"), 7);
  ASSERT_TRUE(all.file.ok);
  // The same file walked as the load driver does, its class list without SORTENTSTABLE.
  HctObjectWalk walk;
  hctDwgBeginClasses(&all.file.dwg);
  HctClassRecord record;
  while (hctDwgNextClass(&all.file.dwg, &record) == 1)
    if (std::string(record.dxfName) != "SORTENTSTABLE") hctNoteObjectClass(&walk.info, record);
  ASSERT_EQ(hctBeginObjectWalk(&all.file.dwg, all.file.walk.handles.namedObjectDictionary, nullptr, 0, &walk), 1);
  std::map<int32_t, int> types;
  auto object = std::make_unique<HctObjectRecord>();
  for (int32_t type; (type = hctDwgNextObjectType(&all.file.dwg, &walk)) != 0;) {
    ASSERT_EQ(hctDwgTakeObject(&walk, type, object.get(), nullptr), 1);
    ++types[type];
    hctFreeDecodedObject(walk.info, object.get());
  }
  EXPECT_EQ(walk.unknownClasses, 3u);
  EXPECT_EQ(walk.skipped, 3u);
  EXPECT_EQ(walk.decoded + 3, all.records.size() + 0u);
  EXPECT_EQ(types[kHctObjDictionary], all.count(kHctObjDictionary));
  EXPECT_EQ(types[kHctObjGroup], 2);

  // A named-object dictionary handle the map lacks is passed over; the walk reads the rest.
  ASSERT_EQ(hctBeginObjectWalk(&all.file.dwg, hctHandleFromU32(0xFFFFFF), nullptr, 0, &walk), 1);
  uint32_t read = 0;
  for (int32_t type; (type = hctDwgNextObjectType(&all.file.dwg, &walk)) != 0; ++read) {
    ASSERT_EQ(hctDwgTakeObject(&walk, -1, object.get(), nullptr), 1);
    hctFreeDecodedObject(walk.info, object.get());
  }
  EXPECT_EQ(read + 3, all.records.size());
  hctEndObjectWalk(&walk);
}

// What an object record holds that a reader can tell apart: its common fields, the bytes of
// its reactors and the oracle's line of its kind.
std::string fingerprintOf(const HctClassNumbers& classes, const HctObjectRecord& r) {
  std::string reactors;
  for (uint8_t b : object_test::bytesOf(r.reactors)) reactors += std::to_string(b) + ",";
  return object_test::joined({std::to_string(r.type), object_test::hex(r.owner), std::to_string(r.reactorCount),
                              reactors, object_test::hex(r.extensionDictionary), lineOf(classes, r)},
                             "|");
}

TEST(DwgObjects, WalkedAndStoredObjectsEqualThoseReadByTheirHandle) {
  struct Case {
    const char* name;
    int16_t version;
  };
  for (const Case& c : {Case{"dwg/r13-example.dwg", 5}, Case{"dwg/r14-sample.dwg", 6}, Case{"dwg/r2000-sample.dwg", 7}}) {
    SCOPED_TRACE(c.name);
    object_test::DecodedObjects all(file_test::drawing(c.name), c.version);
    ASSERT_TRUE(all.file.ok);
    std::map<uint64_t, std::string> readAt;
    for (const auto& r : all.records) readAt[hctHandleToU64(r->handle)] = fingerprintOf(all.info.classes, *r);
    HctObjectWalk walk;
    walk.info = all.info;
    ASSERT_EQ(hctBeginObjectWalk(&all.file.dwg, all.file.walk.handles.namedObjectDictionary, nullptr, 0, &walk), 1);
    auto object = std::make_unique<HctObjectRecord>();
    size_t walked = 0;
    for (int32_t type; (type = hctDwgNextObjectType(&all.file.dwg, &walk)) != 0; ++walked) {
      ASSERT_EQ(hctDwgTakeObject(&walk, type, object.get(), nullptr), 1);
      const auto found = readAt.find(hctHandleToU64(object->handle));
      ASSERT_NE(found, readAt.end()) << object_test::hex(object->handle);
      EXPECT_EQ(fingerprintOf(walk.info.classes, *object), found->second);
      hctFreeDecodedObject(walk.info, object.get());
    }
    EXPECT_EQ(walked, readAt.size());
    EXPECT_GT(walked, 100u);
    hctEndObjectWalk(&walk);
    // The load driver reads every object into one record; what it stores is the same (an
    // R2000 drawing: the load rewrites the layout dictionary of older ones).
    if (c.version != 7) continue;
    file_test::ScopedContext context;
    ASSERT_TRUE(context.started());
    OpenedDrawing dwg(c.name);
    ASSERT_NE(dwg.get(), nullptr) << hctGetLastError();
    size_t stored = 0;
    hctRewindObjects(dwg.get());
    while (hctNextObject(dwg.get(), object.get())) {
      const auto found = readAt.find(hctHandleToU64(object->handle));
      if (found == readAt.end()) continue;  // the defaults the load adds
      ++stored;
      EXPECT_EQ(fingerprintOf(dwg.get()->classNumbers, *object), found->second) << object_test::hex(object->handle);
    }
    EXPECT_EQ(stored, readAt.size());
  }
}

}  // namespace
