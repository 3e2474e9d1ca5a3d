// Extended data of R13 to R2000 entities: the object start's raw records become a blob of
// items on the decoded entity, the loader keeps it with the entity (applications and
// layers checked after loading), r2000-sample.dwg agrees with ezdxf's reading of its DXF
// twin, and a memory shortage while the blob is written ends the walk with 288.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/oracle/oracle_command.h"
#include "toolkit/core/blob.h"
#include "toolkit/core/context.h"
#include "toolkit/dump/dump.h"
#include "toolkit/core/load_driver.h"
#include "toolkit/core/runtime.h"
#include "toolkit/core/stream.h"
#include "toolkit/core/xdata_item.h"
#include "toolkit/dwg/dwg_readers.h"
#include "toolkit/dwg/tests/entity_test_support.h"
#include "toolkit/dwg/tests/file_test_support.h"
#include "toolkit/core/tests/drawing_builder.h"

namespace {

using entity_test::OpenedDwg;
using file_test::drawing;


// Decodes the first entity of a model-space walk that starts at handle (and would follow
// the links on). The walk's result; *flag the object start's extended-data flag.
int decodeFirst(OpenedDwg& f, uint32_t handle, HctEntityHeader* h, HctEntityData* d, uint8_t* flag) {
  HctEntityWalk walk;
  walk.modelFirst = hctHandleFromU32(handle);
  hctRewindEntityWalk(&walk);
  return hctDecodeEntity(&f.dwg, f.info, &walk, h, d, flag);
}

TEST(EntityXdataDecode, TheObjectsExtendedDataBecomeItemsOfTheEntity) {
  OpenedDwg f(drawing("dwg/r2000-sample.dwg"), 7);
  ASSERT_TRUE(f.ok);
  HctEntityHeader h{};
  auto d = std::make_unique<HctEntityData>();
  uint8_t flag = 9;
  // POINT 29A: one "ACAD" (APPID 12) record of round-trip colour data.
  ASSERT_EQ(decodeFirst(f, 0x29A, &h, d.get(), &flag), 1);
  EXPECT_EQ(flag, 1);
  const std::vector<HctXdataItem> items = xdataItems(h.xdata);
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items[0].code, 1001);
  EXPECT_EQ(items[0].value.handle, hctHandleFromU32(0x12));
  EXPECT_EQ(items[1].code, 1000);
  EXPECT_STREQ(items[1].value.text, "RTTcAl");
  EXPECT_EQ(items[2].code, 1070);
  EXPECT_EQ(items[2].value.int16, -32538);
  EXPECT_EQ(items[3].code, 1071);
  EXPECT_EQ(items[3].value.int32, -1024128365);
  EXPECT_STREQ(items[4].value.text, "$$NoName$$");
  EXPECT_EQ(h.xdataSize, hctBlobSize(h.xdata));
  hctFreeDecodedEntity(f.info, &h, d.get());
  EXPECT_EQ(h.xdata, nullptr);

  // POINT 299 carries none.
  ASSERT_EQ(decodeFirst(f, 0x299, &h, d.get(), &flag), 1);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(h.xdata, nullptr);
  EXPECT_EQ(h.xdataSize, 0);
  hctFreeDecodedEntity(f.info, &h, d.get());
}

TEST(EntityXdataDecode, AMemoryShortageWhileWritingTheItemsEndsTheWalkWith288) {
  file_test::ScopedContext context;
  ASSERT_TRUE(context.started());
  OpenedDwg f(drawing("dwg/r2000-sample.dwg"), 7);
  ASSERT_TRUE(f.ok);
  HctEntityHeader h{};
  auto d = std::make_unique<HctEntityData>();
  int shortages = 0;
  for (int32_t n = 0; n < 64; ++n) {
    uint8_t flag = 0;
    hctSetLastError(0);
    hctSysFailAllocationAfter(n);
    const int result = decodeFirst(f, 0x29A, &h, d.get(), &flag);
    hctSysFailAllocationAfter(-1);
    if (result == 1) {  // the walk did not pass over the entity
      EXPECT_EQ(h.handle, hctHandleFromU32(0x29A)) << n;
      EXPECT_EQ(xdataItems(h.xdata).size(), 5u) << n;
      hctFreeDecodedEntity(f.info, &h, d.get());
      break;
    }
    ++shortages;
    EXPECT_EQ(hctGetLastError(), 288) << n;
    EXPECT_EQ(h.xdata, nullptr) << n;  // the records were freed (ASan checks the rest)
  }
  EXPECT_GT(shortages, 0);
}

// Extended-data lines of every entity of a dump ("ENTITY <type> <handle>" records), by
// handle: the type, then the lines of codes 1000 and above.
using EntityXdata = std::map<std::string, std::pair<std::string, std::vector<std::string>>>;

EntityXdata entityXdataOf(const std::string& dump) {
  EntityXdata out;
  std::istringstream in(dump);
  std::string line;
  std::vector<std::string>* current = nullptr;
  while (std::getline(in, line)) {
    if (line.rfind("ENTITY ", 0) == 0) {
      std::istringstream words(line.substr(7));
      std::string type, handle;
      words >> type >> handle;
      auto& entry = out[handle];
      entry.first = type;
      current = &entry.second;
    } else if (line.empty() || line[0] != ' ') {
      current = nullptr;
    } else if (current != nullptr && std::atoi(line.c_str() + 1) >= 1000) {
      current->push_back(line.substr(1));
    }
  }
  return out;
}

class EntityXdataLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(context_.started());
    hctRegisterDwgReaders();
    hctInstallDwgReaders();
  }
  // The dump of a shared drawing opened as the converter opens it.
  static std::string dumpOf(const std::string& name) {
    HctDrawing* d = hctOpenDrawing(drawing("dwg/" + name).c_str(), 1, 1);
    EXPECT_NE(d, nullptr) << name << " error " << hctGetLastError();
    std::ostringstream out;
    if (d != nullptr) hctDumpDrawing(d, out);
    hctFreeDrawing(d);
    return out.str();
  }

 private:
  file_test::ScopedContext context_;
};

TEST_F(EntityXdataLoadTest, R13ToR2000EntitiesKeepTheirExtendedData) {
  struct Case {
    const char* drawing;
    const char* handle;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"r13-example.dwg", "383", {"1001 \"ACAD\"", "1000 \"RTLwPs\"", "1070 158"}},
      {"r14-sample.dwg", "3BA",
       {"1001 \"ACADANNOTATIVE\"", "1000 \"AnnotativeData\"", "1002 \"{\"", "1070 1", "1070 0", "1002 \"}\""}},
      {"r14-sample.dwg", "915",
       {"1001 \"3REAL_APP\"", "1002 \"{\"", "1010 19.543731789 22.400925229 0.000000000", "1002 \"}\""}},
      {"r2000-sample.dwg", "91B", {"1001 \"LAYER_APP\"", "1002 \"{\"", "1003 \"app_layer\"", "1002 \"}\""}},
  };
  std::map<std::string, EntityXdata> dumps;
  for (const Case& c : cases) {
    if (dumps.count(c.drawing) == 0) dumps[c.drawing] = entityXdataOf(dumpOf(c.drawing));
    const EntityXdata& entities = dumps[c.drawing];
    const auto found = entities.find(c.handle);
    ASSERT_NE(found, entities.end()) << c.drawing << " " << c.handle;
    EXPECT_EQ(found->second.second, c.lines) << c.drawing << " " << c.handle;
  }
  // Every application and layer the items name is a record of the drawing (a handle that
  // names none would print as "#..." or "").
  for (const auto& [name, entities] : dumps) {
    int carrying = 0;
    for (const auto& [handle, entity] : entities) {
      if (!entity.second.empty()) ++carrying;
      for (const std::string& line : entity.second) {
        if (line.rfind("1001 ", 0) != 0 && line.rfind("1003 ", 0) != 0) continue;
        EXPECT_TRUE(line[5] == '"' && line.substr(5) != "\"\"") << name << " " << handle << ": " << line;
      }
    }
    EXPECT_GT(carrying, 50) << name;
  }
}

// True when every item of part appears in whole, in the same order.
bool isSubsequence(const std::vector<std::string>& part, const std::vector<std::string>& whole) {
  auto at = whole.begin();
  for (const std::string& item : part) {
    at = std::find(at, whole.end(), item);
    if (at == whole.end()) return false;
    ++at;
  }
  return true;
}

TEST_F(EntityXdataLoadTest, R2000SampleAgreesWithEzdxfOnItsDxfTwin) {
  if (!ezdxfAvailable()) FAIL() << "python3-ezdxf is not installed";
  int status = 0;
  const std::string twin = drawing("dxf/sample_AC1015_ascii.dxf");
  const EntityXdata theirs =
      entityXdataOf(runCommand("/usr/bin/python3 '" + kEzdxfOracle.string() + "' '" + twin + "'", &status));
  ASSERT_EQ(status, 0);
  const EntityXdata ours = entityXdataOf(dumpOf("r2000-sample.dwg"));
  // The DWG keeps round-trip data for later versions ("RT..." texts in the "ACAD" record)
  // that the DXF of the same version leaves out, and the spline data of 434 has no DXF form.
  int same = 0, roundTrip = 0;
  for (const auto& [handle, entity] : theirs) {
    const auto found = ours.find(handle);
    if (found == ours.end() || found->second.first != entity.first) continue;  // anonymous blocks renumbered
    const std::vector<std::string>& mine = found->second.second;
    if (mine == entity.second) {
      same += mine.empty() ? 0 : 1;
      continue;
    }
    const bool marked = std::any_of(mine.begin(), mine.end(),
                                    [](const std::string& line) { return line.rfind("1000 \"RT", 0) == 0; });
    if (marked && isSubsequence(entity.second, mine)) {
      ++roundTrip;
      continue;
    }
    EXPECT_TRUE(handle == "434" && entity.second.empty())
        << entity.first << " " << handle << ": ours " << testing::PrintToString(mine) << " theirs "
        << testing::PrintToString(entity.second);
  }
  EXPECT_GT(same, 80);
  EXPECT_GT(roundTrip, 20);
}

}  // namespace
