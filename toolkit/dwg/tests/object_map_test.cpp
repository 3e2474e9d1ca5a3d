// The object map and the object start: real R13 to R2000 drawings are walked object by
// object, and small maps and objects built in memory show the edge cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "toolkit/core/blob.h"
#include "toolkit/core/context.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/core/stream.h"
#include "toolkit/codec/bit_reader.h"
#include "toolkit/codec/bit_writer.h"
#include "toolkit/dwg/detail/classes_section.h"
#include "toolkit/codec/crc.h"
#include "toolkit/dwg/detail/dwg_file.h"
#include "toolkit/dwg/detail/object_map.h"
#include "toolkit/dwg/detail/object_start.h"
#include "toolkit/codec/tests/bit_test_support.h"
#include "toolkit/dwg/tests/file_test_support.h"
#include "tests/fixtures/shifted_object_map.h"

namespace {

using file_test::drawing;
using file_test::putU16;
using file_test::putU32;
using file_test::readAll;
using file_test::u16At;

constexpr uint16_t kEntityClass = 0x1F2;
// Entities with fixed object types that the toolkit reads through their classes:
// OLE2FRAME, LWPOLYLINE, HATCH.
const std::set<uint16_t> kFixedEntityObjects = {74, 77, 78};

// An open DWG file with its state, released at the end of the scope.
class OpenDwg {
 public:
  explicit OpenDwg(const std::string& path, int16_t version = 7) {
    file_ = hctSysFopen(path.c_str());
    if (file_ != nullptr) begun_ = hctDwgFileBegin(&dwg_, file_, version) == 1;
  }
  ~OpenDwg() {
    hctDwgFileEnd(&dwg_);
    if (file_ != nullptr) hctSysFclose(file_);
  }
  OpenDwg(const OpenDwg&) = delete;
  OpenDwg& operator=(const OpenDwg&) = delete;
  bool begun() const { return begun_; }
  HctDwgFile* operator->() { return &dwg_; }
  HctDwgFile* get() { return &dwg_; }

 private:
  HctFile* file_ = nullptr;
  HctDwgFile dwg_;
  bool begun_ = false;
};

struct MapEntry {
  HctHandle handle;
  uint32_t position;
};

std::vector<MapEntry> mapEntries(HctObjectMap* map) {
  std::vector<MapEntry> entries;
  hctForEachMapEntry(
      map,
      [](const HctHandle& h, uint32_t p, void* out) {
        static_cast<std::vector<MapEntry>*>(out)->push_back({h, p});
        return 1;
      },
      &entries);
  return entries;
}

// The type (BS) of the object at position, read straight from the file bytes.
uint16_t peekType(const std::vector<uint8_t>& bytes, uint32_t position) {
  const uint32_t words = (u16At(bytes, position) & 0x8000) != 0 ? 4 : 2;
  bit_test::MemoryReader reader(std::vector<uint8_t>(bytes.begin() + position + words,
                                                     bytes.begin() + position + words + 8));
  return static_cast<uint16_t>(hctReadBitShort());
}

struct RealMap {
  const char* name;
  int16_t version;
  uint32_t entries;
};

class RealDrawingObjects : public testing::TestWithParam<RealMap> {};

TEST_P(RealDrawingObjects, EveryObjectOfTheMapStarts) {
  const RealMap& c = GetParam();
  const std::string path = drawing(std::string("dwg/") + c.name);
  const std::vector<uint8_t> bytes = readAll(path);
  OpenDwg dwg(path, c.version);
  ASSERT_TRUE(dwg.begun());
  ASSERT_EQ(hctDwgReadObjectMap(dwg.get()), 1);
  ASSERT_EQ(dwg->map.entryCount, c.entries);

  // Entity classes decide which objects carry the entity start.
  std::set<uint16_t> entityClasses;
  ASSERT_EQ(hctDwgBeginClasses(dwg.get()), 1);
  HctClassRecord cls;
  while (hctDwgNextClass(dwg.get(), &cls) == 1)
    if (cls.itemClassId == kEntityClass) entityClasses.insert(cls.classNumber);
  if (std::string(c.name).find("sample") != std::string::npos) EXPECT_FALSE(entityClasses.empty());

  const std::vector<MapEntry> entries = mapEntries(&dwg->map);
  ASSERT_EQ(entries.size(), c.entries);
  int large = 0;
  for (const MapEntry& e : entries) {
    SCOPED_TRACE(testing::Message() << "handle " << hctHandleToU64(e.handle));
    ASSERT_EQ(hctDwgSeekObject(dwg.get(), e.handle), 1);
    ASSERT_EQ(hctSysFtell(dwg->file), int64_t{e.position});
    const uint16_t type = peekType(bytes, e.position);
    const bool entity = hctEntityTypeFromDwgObjectType(type) != 0 || kFixedEntityObjects.count(type) != 0 ||
                        entityClasses.count(type) != 0;
    HctHandle handle{};
    uint8_t xdata = 0;
    HctBlob* proxy = nullptr;
    ASSERT_EQ(hctBeginObject(dwg.get(), &handle, &xdata, entity ? 1 : 0, &proxy), type);
    EXPECT_EQ(handle, e.handle);
    EXPECT_EQ(dwg->currentObject, e.handle);
    EXPECT_EQ(hctBitReaderDamaged(), 0);
    hctBlobFree(proxy);
    if ((u16At(bytes, e.position) & 0x8000) != 0) {
      // A large object: its later blocks come through refills, up to its last byte.
      const uint32_t size = (u16At(bytes, e.position) & 0x7FFF) + 32768u * u16At(bytes, e.position + 2);
      EXPECT_GT(hctBitsLeft(), uint64_t{size - 32768u - (u16At(bytes, e.position) & 0x7FFFu)} * 8);
      hctSkipBits(static_cast<uint32_t>(hctBitsLeft()));
      EXPECT_EQ(hctBitReaderDamaged(), 0);
      // The reader stands on the last byte loaded: the second CRC byte, which comes with
      // the last of several blocks; the last data byte of an object of one block.
      const bool severalBlocks = u16At(bytes, e.position + 2) > 1;
      EXPECT_EQ(hctBitTell(), e.position + 4 + size + (severalBlocks ? 1 : -1));
      ++large;
    }
  }
  if (std::string(c.name).find("sample") != std::string::npos) {
    EXPECT_EQ(large, 8);
  }
}

INSTANTIATE_TEST_SUITE_P(Drawings, RealDrawingObjects,
                         testing::Values(RealMap{"r2000-sample.dwg", 7, 1047},
                                         RealMap{"r14-sample.dwg", 6, 1242},
                                         RealMap{"r13-example.dwg", 5, 5785},
                                         RealMap{"r2000-entities-2d.dwg", 7, 74}));

TEST(ObjectMapSeek, CacheNextHandleAndMisses) {
  OpenDwg dwg(drawing("dwg/r2000-entities-2d.dwg"));
  ASSERT_TRUE(dwg.begun());
  ASSERT_EQ(hctDwgReadObjectMap(dwg.get()), 1);
  std::vector<MapEntry> entries = mapEntries(&dwg->map);
  ASSERT_GE(entries.size(), 10u);
  // After reading, the cache holds the first entry.
  EXPECT_EQ(dwg->map.cacheHandle, entries[0].handle);

  const MapEntry& e = entries[5];
  ASSERT_EQ(hctDwgSeekObject(dwg.get(), e.handle), 1);
  const int32_t streamAt = hctStreamTell(dwg->map.cursor);
  hctSysFseek(dwg->file, 0, 0);
  // The same handle again: the file goes back to the object, the map is not read.
  ASSERT_EQ(hctDwgSeekObject(dwg.get(), e.handle), 1);
  EXPECT_EQ(hctSysFtell(dwg->file), int64_t{e.position});
  EXPECT_EQ(hctStreamTell(dwg->map.cursor), streamAt);

  // A handle missing from the map, then a handle below it.
  uint64_t missing = 0;
  for (size_t i = 1; i < entries.size() && missing == 0; ++i)
    if (hctHandleToU64(entries[i].handle) > hctHandleToU64(entries[i - 1].handle) + 1)
      missing = hctHandleToU64(entries[i - 1].handle) + 1;
  ASSERT_NE(missing, 0u);
  EXPECT_EQ(hctDwgSeekObject(dwg.get(), hctHandleFromU64(missing)), 0);
  EXPECT_EQ(dwg->map.cacheHandle, hctHandleFromU64(~uint64_t{0}));
  ASSERT_EQ(hctDwgSeekObject(dwg.get(), entries[1].handle), 1);
  EXPECT_EQ(hctSysFtell(dwg->file), int64_t{entries[1].position});
  EXPECT_EQ(hctDwgSeekObject(dwg.get(), kHctNullHandle), 0);
  EXPECT_EQ(hctDwgSeekObject(dwg.get(), hctHandleFromU64(~uint64_t{0} - 1)), 0);
}

// An object reached through a map entry that names another handle is damaged; the same
// object started where it lies, without the map, reads as it is.
TEST(ObjectMapSeek, ObjectMustCarryTheHandleTheMapGaveIt) {
  TempFolder folder;
  const std::vector<uint8_t> shifted =
      shifted_map::WithShiftedHandleStep(readAll(drawing("dwg/r2000-entities-2d.dwg")), 0x52);
  ASSERT_FALSE(shifted.empty());
  OpenDwg dwg(folder.write("shifted.dwg", shifted));
  ASSERT_TRUE(dwg.begun());
  ASSERT_EQ(hctDwgReadObjectMap(dwg.get()), 1);
  HctHandle own{};
  ASSERT_EQ(hctDwgSeekObject(dwg.get(), hctHandleFromU64(0x51)), 1);  // before the raised step
  EXPECT_EQ(hctBeginObject(dwg.get(), &own, nullptr, 1, nullptr), 5);
  EXPECT_EQ(own, hctHandleFromU64(0x51));
  ASSERT_EQ(hctDwgSeekObject(dwg.get(), hctHandleFromU64(0x53)), 1);  // the viewport record 52
  const int64_t at = hctSysFtell(dwg->file);
  EXPECT_EQ(hctBeginObject(dwg.get(), &own, nullptr, 0, nullptr), 0);
  hctSysFseek(dwg->file, at, 0);
  EXPECT_EQ(hctBeginObject(dwg.get(), &own, nullptr, 0, nullptr), 65);
  EXPECT_EQ(own, hctHandleFromU64(0x52));
}

// --- Maps and objects built in memory -----------------------------------------------------

// Modular chars as the map stores them.
void putUnsigned(std::vector<uint8_t>& out, uint64_t v) {
  do {
    const uint8_t low = v & 0x7F;
    v >>= 7;
    out.push_back(static_cast<uint8_t>(low | (v != 0 ? 0x80 : 0)));
  } while (v != 0);
}
void putSigned(std::vector<uint8_t>& out, int64_t v) {
  uint64_t m = static_cast<uint64_t>(v < 0 ? -v : v);
  while (m >= 0x40) {
    out.push_back(static_cast<uint8_t>((m & 0x7F) | 0x80));
    m >>= 7;
  }
  out.push_back(static_cast<uint8_t>(m | (v < 0 ? 0x40 : 0)));
}

// A map section: big-endian size (counting itself), the pairs, a CRC.
std::vector<uint8_t> mapSection(const std::vector<std::pair<uint64_t, int64_t>>& deltas) {
  std::vector<uint8_t> body;
  for (const auto& [h, p] : deltas) {
    putUnsigned(body, h);
    putSigned(body, p);
  }
  std::vector<uint8_t> out = {static_cast<uint8_t>((body.size() + 2) >> 8),
                              static_cast<uint8_t>(body.size() + 2)};
  out.insert(out.end(), body.begin(), body.end());
  out.push_back(0);
  out.push_back(0);
  return out;
}

// A file of fileSize zero bytes with the map sections at mapAt.
std::string fileWithMap(TempFolder& folder, uint32_t fileSize, uint32_t mapAt,
                        const std::vector<std::vector<uint8_t>>& sections) {
  std::vector<uint8_t> bytes(fileSize, 0);
  for (const auto& s : sections) {
    std::copy(s.begin(), s.end(), bytes.begin() + mapAt);
    mapAt += static_cast<uint32_t>(s.size());
  }
  return folder.write("map.dwg", bytes);
}

struct MapFile {
  HctFile* file;
  HctObjectMap map;
  explicit MapFile(const std::string& path) : file(hctSysFopen(path.c_str())) {}
  ~MapFile() {
    hctFreeObjectMap(&map);
    hctSysFclose(file);
  }
};

TEST(ObjectMapBuilt, ManySectionsAndSamplesFindEveryHandle) {
  TempFolder folder;
  // 3,000 objects with handles 0x10, 0x12, ... in sections of at most 600 entries; each
  // section restarts its running handle and position at 0.
  std::vector<std::vector<uint8_t>> sections;
  std::vector<MapEntry> expected;
  for (uint32_t k = 0; k < 3000;) {
    std::vector<std::pair<uint64_t, int64_t>> deltas;
    uint64_t handle = 0;
    int64_t position = 0;
    for (int n = 0; n < 600 && k < 3000; ++n, ++k) {
      const uint64_t h = 0x10 + 2 * uint64_t{k};
      const int64_t p = 100000 - 7 * int64_t{k};  // objects in falling file order
      deltas.emplace_back(h - handle, p - position);
      handle = h;
      position = p;
      expected.push_back({hctHandleFromU64(h), static_cast<uint32_t>(p)});
    }
    sections.push_back(mapSection(deltas));
  }
  sections.push_back(mapSection({}));
  MapFile f(fileWithMap(folder, 200000, 120000, sections));
  ASSERT_EQ(hctReadObjectMap(f.file, 120000, 200000, &f.map), 1);
  ASSERT_EQ(f.map.entryCount, 3000u);
  EXPECT_EQ(f.map.sampleHandles[511], hctHandleFromU64(~uint64_t{0}));  // 3000 / 512 = 5: 500 samples
  EXPECT_EQ(f.map.sampleOffsets[511], kHctMapNoSample);
  EXPECT_EQ(f.map.sampleHandles[1], expected[6].handle);

  std::vector<size_t> order(expected.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::shuffle(order.begin(), order.end(), std::mt19937(7));
  for (size_t i : order) {
    ASSERT_EQ(hctSeekObject(f.file, &f.map, expected[i].handle), 1) << i;
    ASSERT_EQ(hctSysFtell(f.file), int64_t{expected[i].position});
    // The odd handle between two objects is not in the map.
    HctHandle gap;
    hctHandleAddLong(&expected[i].handle, 1, &gap);
    ASSERT_EQ(hctSeekObject(f.file, &f.map, gap), 0) << i;
  }
  // Sequential access in handle order.
  for (const MapEntry& e : expected) ASSERT_EQ(hctSeekObject(f.file, &f.map, e.handle), 1);
}

TEST(ObjectMapBuilt, HandlesOfEveryLengthKeepTheirBytesAndPositions) {
  TempFolder folder;
  // Handles of 1 to 8 significant bytes, each with a position whose four bytes all differ.
  const std::vector<MapEntry> expected = {
      {hctHandleFromU64(0x7F), 0x00010203},
      {hctHandleFromU64(0x1234), 0x00010305},
      {hctHandleFromU64(0x56789A), 0x00020406},
      {hctHandleFromU64(0xBCDEF012), 0x00030507},
      {hctHandleFromU64(0x3456789ABC), 0x00040608},
      {hctHandleFromU64(0xDEF0123456A1), 0x00050709},
      {hctHandleFromU64(0x23456789ABCDEF), 0x0006080A},
      {hctHandleFromU64(0x8123456789ABCDEF), 0x0007090B},
  };
  std::vector<std::pair<uint64_t, int64_t>> deltas;
  uint64_t handle = 0;
  int64_t position = 0;
  for (const MapEntry& e : expected) {
    const uint64_t h = hctHandleToU64(e.handle);
    deltas.emplace_back(h - handle, int64_t{e.position} - position);
    handle = h;
    position = e.position;
  }
  constexpr uint32_t kSize = 0x00080000, kMapAt = 0x00070000;
  MapFile f(fileWithMap(folder, kSize, kMapAt, {mapSection(deltas), mapSection({})}));
  ASSERT_EQ(hctReadObjectMap(f.file, kMapAt, kSize, &f.map), 1);
  const std::vector<MapEntry> listed = mapEntries(&f.map);
  ASSERT_EQ(listed.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(listed[i].handle, expected[i].handle) << i;
    EXPECT_EQ(listed[i].position, expected[i].position) << i;
  }
  // Looked up last to first, each from the start of the map.
  for (size_t i = expected.size(); i-- > 0;) {
    ASSERT_EQ(hctSeekObject(f.file, &f.map, expected[i].handle), 1) << i;
    EXPECT_EQ(hctSysFtell(f.file), int64_t{expected[i].position}) << i;
  }
}

TEST(ObjectMapBuilt, ChainEndsAndDamage) {
  TempFolder folder;
  struct Case {
    const char* what;
    std::vector<std::vector<uint8_t>> sections;
    int result;
    uint32_t entries;
  };
  std::vector<uint8_t> overrun = mapSection({{1, 100}, {1, 5}});
  overrun[1] = 4;  // the size ends inside the second entry
  std::vector<uint8_t> huge = mapSection({{1, 100}});
  huge[0] = 0x7F;  // passes the end of the file
  const Case cases[] = {
      {"empty map", {mapSection({})}, 1, 0},
      {"last position delta 0 ends the chain", {mapSection({{1, 100}, {1, 0}}), {0xFF}}, 1, 2},
      {"two sections", {mapSection({{1, 100}, {1, 5}}), mapSection({{3, 300}}), mapSection({})}, 1, 3},
      {"entry past its section", {overrun}, 0, 0},
      {"section past the file", {huge}, 0, 0},
      {"position below the file", {mapSection({{1, -5}})}, 0, 0},
      {"position past the file", {mapSection({{1, 3000}})}, 0, 0},
  };
  for (const Case& c : cases) {
    MapFile f(fileWithMap(folder, 2048, 1000, c.sections));
    EXPECT_EQ(hctReadObjectMap(f.file, 1000, 2048, &f.map), c.result) << c.what;
    EXPECT_EQ(f.map.entryCount, c.entries) << c.what;
    EXPECT_EQ(hctSeekObject(f.file, &f.map, hctHandleFromU64(1)), c.entries > 0 ? 1 : 0) << c.what;
  }
}

// An R2000 object: modular-short size, data, CRC over both.
std::vector<uint8_t> object(const std::vector<uint8_t>& data) {
  std::vector<uint8_t> out;
  if (data.size() < 0x8000) {
    out = {static_cast<uint8_t>(data.size()), static_cast<uint8_t>(data.size() >> 8)};
  } else {
    const uint32_t n = static_cast<uint32_t>(data.size());
    out = {static_cast<uint8_t>(n), static_cast<uint8_t>(((n & 0x7FFF) >> 8) | 0x80),
           static_cast<uint8_t>(n >> 15), static_cast<uint8_t>(n >> 23)};
  }
  out.insert(out.end(), data.begin(), data.end());
  const uint16_t crc = hctCrc16(0xC0C1, out.data(), static_cast<uint32_t>(out.size()));
  out.push_back(static_cast<uint8_t>(crc));
  out.push_back(static_cast<uint8_t>(crc >> 8));
  return out;
}

void writeRawLong(uint32_t v) {
  for (int i = 0; i < 4; ++i) hctWriteRawChar(static_cast<uint8_t>(v >> (8 * i)));
}

// Object data: type, bit size, handle, extended-data records, then either the entity's
// graphics flag (with proxyBytes of graphics when not empty) or the reactor count.
std::vector<uint8_t> objectData(uint16_t type, uint64_t handle,
                                const std::vector<std::vector<uint8_t>>& xdata, bool entity,
                                const std::vector<uint8_t>& proxyBytes, uint32_t bitSize = 64) {
  return bit_test::written([&] {
    hctWriteBitShort(static_cast<int16_t>(type));
    writeRawLong(bitSize);
    const HctHandle h = hctHandleFromU64(handle);
    hctWriteBitHandle(&h, 0);
    for (const auto& record : xdata) {
      hctWriteBitShort(static_cast<int16_t>(record.size()));
      hctWriteRawChar(0x51);  // application handle 0x12
      hctWriteRawChar(0x12);
      hctWriteRawBytes(record.data(), static_cast<uint32_t>(record.size()));
    }
    hctWriteBitShort(0);
    if (entity) {
      hctWriteBit(proxyBytes.empty() ? 0 : 1);
      if (!proxyBytes.empty()) {
        writeRawLong(static_cast<uint32_t>(proxyBytes.size()));
        hctWriteRawBytes(proxyBytes.data(), static_cast<uint32_t>(proxyBytes.size()));
      }
    } else {
      hctWriteBitLong(0);
    }
    for (int i = 0; i < 8; ++i) hctWriteRawChar(0xA5);  // the object's own fields
  });
}

// A minimal R2000 file: header with three section records, the objects from offset 64,
// the map after them.
std::string fileWithObjects(TempFolder& folder, const std::vector<std::vector<uint8_t>>& objects) {
  std::vector<uint8_t> bytes(64, 0);
  std::copy_n("AC1015", 6, bytes.begin());
  bytes[21] = 3;
  for (const auto& o : objects) bytes.insert(bytes.end(), o.begin(), o.end());
  const uint32_t mapAt = static_cast<uint32_t>(bytes.size());
  std::vector<uint8_t> map = mapSection({{1, 64}});
  const std::vector<uint8_t> closing = mapSection({});
  map.insert(map.end(), closing.begin(), closing.end());
  bytes.insert(bytes.end(), map.begin(), map.end());
  putU32(bytes, 25 + 18 + 1, mapAt);
  putU32(bytes, 25 + 18 + 5, static_cast<uint32_t>(map.size()));
  return folder.write("objects.dwg", bytes);
}

TEST(ObjectStart, ExtendedDataProxyGraphicsAndSkippedObjects) {
  TempFolder folder;
  const std::vector<uint8_t> groups = {0x00, 0x03, 'A', 'B', 'C'};  // a 1000 string
  const std::vector<uint8_t> graphics(700, 0x3C);
  OpenDwg dwg(fileWithObjects(folder, {object(objectData(0, 0x20, {}, false, {})),
                                       object(objectData(1, 0x21, {groups, groups}, true, graphics)),
                                       object(objectData(42, 0x22, {}, false, {})),
                                       object(std::vector<uint8_t>(40000, 0))}));
  ASSERT_TRUE(dwg.begun());
  ASSERT_EQ(hctDwgReadObjectMap(dwg.get()), 1);
  hctSysFseek(dwg->file, 64, 0);

  // The type 0 object is passed over; the entity carries two records and graphics.
  HctHandle handle{};
  uint8_t xdata = 0;
  HctBlob* proxy = nullptr;
  ASSERT_EQ(hctBeginObject(dwg.get(), &handle, &xdata, 1, &proxy), 1);
  EXPECT_EQ(handle, hctHandleFromU64(0x21));
  EXPECT_EQ(xdata, 1);
  const std::vector<uint8_t> record = {5, 0, 0x51, 0x12, 0x00, 0x03, 'A', 'B', 'C'};
  std::vector<uint8_t> stored(dwg->xdata, dwg->xdata + dwg->xdataFilled);
  std::vector<uint8_t> expected = record;
  expected.insert(expected.end(), record.begin(), record.end());
  expected.insert(expected.end(), {0, 0});
  EXPECT_EQ(stored, expected);
  ASSERT_NE(proxy, nullptr);
  EXPECT_EQ(bit_test::blobBytes(proxy), graphics);
  hctBlobFree(proxy);
  EXPECT_EQ(hctReadRawChar(), 0xA5);

  hctSysFseek(dwg->file, dwg->nextObjectPosition, 0);
  ASSERT_EQ(hctBeginObject(dwg.get(), &handle, &xdata, 0, nullptr), 42);
  EXPECT_EQ(xdata, 0);
  EXPECT_EQ(dwg->xdataFilled, 2u);
  // The zero-filled large object starts with type 0 and is skipped up to the map: the end.
  hctSysFseek(dwg->file, dwg->nextObjectPosition, 0);
  EXPECT_EQ(hctBeginObject(dwg.get(), &handle, &xdata, 0, nullptr), 0);
}

TEST(ObjectStart, DamagedObjectsGiveZero) {
  TempFolder folder;
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int entity;
  };
  std::vector<uint8_t> tooLong = object(objectData(42, 0x22, {}, false, {}));
  putU16(tooLong, 0, 0x7000);  // runs past the file
  const std::vector<uint8_t> bigRecord(33000, 1);
  const Case cases[] = {
      {"size past the file", tooLong, 0},
      {"record beyond the extended-data buffer", object(objectData(42, 0x22, {bigRecord}, false, {})), 0},
      {"bit size beyond the data", object(objectData(42, 0x22, {}, false, {}, 100000)), 0},
      {"graphics beyond the data", [] {
         std::vector<uint8_t> d = objectData(1, 0x22, {}, true, std::vector<uint8_t>(40, 1));
         d.resize(d.size() - 40);
         return object(d);
       }(), 1},
      {"data cut short", object({0x40}), 0},
  };
  for (const Case& c : cases) {
    OpenDwg dwg(fileWithObjects(folder, {c.bytes}));
    ASSERT_TRUE(dwg.begun());
    hctSysFseek(dwg->file, 64, 0);
    HctBlob* proxy = nullptr;
    EXPECT_EQ(hctBeginObject(dwg.get(), nullptr, nullptr, c.entity, &proxy), 0) << c.what;
    EXPECT_EQ(proxy, nullptr) << c.what;
  }
}

}  // namespace
