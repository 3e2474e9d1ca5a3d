// Entities of other programs' files read as a kind the toolkit draws when they hold no
// graphics of their own: an ACAD_TABLE as the INSERT of its block, turned by its direction; a
// table whose block is missing is left out and told.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/core/load_driver.h"
#include "toolkit/core/table_access.h"
#include "toolkit/core/tests/temp_folder.h"
#include "toolkit/dxf/detail/table_entity.h"
#include "toolkit/dxf/skipped_entities.h"
#include "toolkit/dxf/tests/both_readers.h"

namespace {

// One model-space entity as read back.
struct SpaceEntity {
  HctEntityHeader header{};
  HctEntityData data{};
};

class DrawnKindsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int16_t error = 0;
    started_ = startWithBothReaders(&error);
    ASSERT_TRUE(started_) << error;
  }
  void TearDown() override {
    hctFreeDrawing(drawing_);
    stopBothReaders(started_);
  }

  // Opens an R2018 drawing of the given BLOCKS and ENTITIES groups (code and value in turn),
  // then a LINE at x 9 ending the entities; its model-space entities in order.
  std::vector<SpaceEntity> open(const std::vector<std::string>& entities, const std::vector<std::string>& blocks = {},
                                const std::vector<std::string>& classes = {}) {
    std::string text = groups({"0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1", "AC1032", "0", "ENDSEC"});
    if (!classes.empty()) text += groups({"0", "SECTION", "2", "CLASSES"}) + groups(classes) + groups({"0", "ENDSEC"});
    text += groups({"0", "SECTION", "2", "BLOCKS"}) + groups(blocks) + groups({"0", "ENDSEC"});
    text += groups({"0", "SECTION", "2", "ENTITIES"}) + groups(entities) +
            groups({"0", "LINE", "8", "0", "10", "9", "20", "0", "11", "9", "21", "1", "0", "ENDSEC", "0", "EOF"});
    hctFreeDrawing(drawing_);
    drawing_ = hctOpenDrawing(folder_.write("probe.dxf", text).c_str(), 1, 1);
    std::vector<SpaceEntity> read;
    if (drawing_ == nullptr) {
      ADD_FAILURE() << hctGetLastError();
      return read;
    }
    hctRewindEntities(drawing_->modelSpace);
    for (SpaceEntity e; hctNextEntity(drawing_->modelSpace, &e.header, &e.data) == 1;) read.push_back(e);
    return read;
  }

  static std::string groups(const std::vector<std::string>& g) {
    std::string text;
    for (const std::string& item : g) text += item + "\n";
    return text;
  }

  bool started_ = false;
  HctDrawing* drawing_ = nullptr;
  TempFolder folder_;
};

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A block "*T1" of one LINE, and a table referring to the block name given.
const std::vector<std::string> kTableBlock = {"0", "BLOCK", "8", "0", "2", "*T1", "70", "1", "10", "0", "20", "0",
                                              "30", "0", "3", "*T1", "0", "LINE", "8", "0", "10", "0", "20", "0",
                                              "11", "1", "21", "0", "0", "ENDBLK", "8", "0"};
std::vector<std::string> table(const char* block, const std::vector<std::string>& own) {
  return std::vector<std::string>{"0", "ACAD_TABLE", "5", "2B", "8", "0", "100", "AcDbEntity", "100",
                                  "AcDbBlockReference", "2", block, "10", "3", "20", "4", "30", "0",
                                  "100", "AcDbTable", "342", "0", "343", "0"} +
         own;
}

TEST_F(DrawnKindsTest, TableIsTheInsertOfItsBlockTurnedByItsDirection) {
  struct Case {
    const char* name;
    std::vector<std::string> own;  // the AcDbTable part
    double rotation;
  } cases[] = {
      {"along x", {"11", "1", "21", "0", "31", "0"}, 0},
      {"along y", {"11", "0", "21", "1", "31", "0"}, std::numbers::pi / 2},
      {"no direction", {}, 0},
      // The part's groups of other meanings (row and column counts, margins, heights) leave
      // the reference as it is.
      {"its cells' groups", {"11", "-1", "21", "0", "31", "0", "90", "22", "91", "2", "92", "1", "70", "1",
                             "40", "0.5", "41", "7", "141", "3", "142", "4", "2", "X"}, std::numbers::pi},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<SpaceEntity> read = open(table("*T1", c.own), kTableBlock);
    ASSERT_EQ(read.size(), 2u);
    const HctInsertData& insert = read[0].data.insert;
    ASSERT_EQ(read[0].header.type, kHctEntInsert);
    EXPECT_EQ(hctHandleToU64(read[0].header.handle), 0x2Bu);
    HctHandle block{};
    ASSERT_EQ(hctFindBlockByName(drawing_, "*T1", &block), 1);
    EXPECT_EQ(hctHandleToU64(insert.block), hctHandleToU64(block));
    EXPECT_DOUBLE_EQ(insert.insertion.x, 3);
    EXPECT_DOUBLE_EQ(insert.insertion.y, 4);
    EXPECT_NEAR(insert.rotation, c.rotation, 1e-12);
    EXPECT_DOUBLE_EQ(insert.xScale, 1);
    EXPECT_EQ(insert.columnCount, 1);
    EXPECT_EQ(insert.rowCount, 1);
    EXPECT_TRUE(hctDxfSkippedEntities().empty());
  }
}

TEST(DxfTableRotation, DirectionInTheObjectSystem) {
  // Under the extrusion (0, 0, -1) the object system's x runs along world -x.
  EXPECT_NEAR(hctDxfTableRotation({-1, 0, 0}, {0, 0, -1}, 7), 0, 1e-12);
  EXPECT_NEAR(hctDxfTableRotation({0, 1, 0}, {0, 0, -1}, 7), std::numbers::pi / 2, 1e-12);
  EXPECT_DOUBLE_EQ(hctDxfTableRotation({0, 0, 1}, {0, 0, 1}, 7), 7);  // along the extrusion
  EXPECT_DOUBLE_EQ(hctDxfTableRotation({0, 0, 0}, {0, 0, 1}, 7), 7);
}

TEST_F(DrawnKindsTest, TableWithoutItsBlockIsLeftOutAndTold) {
  const std::vector<SpaceEntity> read = open(table("*T9", {"11", "1", "21", "0", "31", "0"}), kTableBlock);
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].header.type, kHctEntLine);
  ASSERT_EQ(hctDxfSkippedEntities().size(), 1u);
  EXPECT_EQ(hctDxfSkippedEntities()[0].name, "ACAD_TABLE");
  EXPECT_EQ(hctHandleToU64(hctDxfSkippedEntities()[0].handle), 0x2Bu);
  EXPECT_FALSE(hctDxfSkippedEntities()[0].damaged);
}

TEST_F(DrawnKindsTest, DeclaredTablesWithGraphicsStayProxies) {
  const std::vector<std::string> classes = {"0", "CLASS", "1", "ACAD_TABLE", "2", "AcDbTable", "3", "ObjectDBX Classes",
                                            "90", "1025", "280", "0", "281", "1"};
  const std::vector<std::string> graphics = {"92", "1", "310", "AB"};
  std::vector<std::string> t = table("*T1", {});
  t.insert(t.begin() + 8, graphics.begin(), graphics.end());  // after 100 AcDbEntity
  const std::vector<SpaceEntity> read = open(t, kTableBlock, classes);
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0].header.type, kHctEntProxy);
  EXPECT_EQ(read[1].header.type, kHctEntLine);
}

}  // namespace
