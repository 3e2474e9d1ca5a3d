/*
 * Checks that released entity records go into a pool for their kind and come out again reset, that
 * kinds without a pool are refused, and that a table of float rows ends in a null pointer. The
 * pools outlive a single test, so the fixture empties them after each one.
 */
#include <gtest/gtest.h>

#include "toolkit/solids/geometry/glent_records.h"

namespace {

class GlentRecordsTest : public ::testing::Test {
 protected:
  void TearDown() override { releaseGlentPools(); }
};

TEST_F(GlentRecordsTest, ReleasedRecordsAreReusedAndNeverPooledTwice) {
  const double line[6] = {1, 2, 3, 0, 0, 1};
  GlentEntityNode* node = newGlentEntity(GlentKind::line, line);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->kind, GlentKind::line);
  EXPECT_EQ(node->record->node, node);
  EXPECT_EQ(node->record->fields[2], 3);
  EXPECT_EQ(node->record->fields[6], 0);  // beyond the line's fields nothing is copied
  GlentRecord* record = node->record;
  // Release nulls the caller's handle, which is what makes the second release harmless.
  releaseGlentNode(node);
  EXPECT_EQ(node, nullptr);
  releaseGlentNode(node);  // a second release of the same handle does nothing
  EXPECT_EQ(glentPoolSize(GlentKind::line), 1u);
  EXPECT_EQ(glentPoolSize(GlentKind::circle), 0u);

  // With no field array given, the reused record must read zero where the old line held 1.
  GlentEntityList handle{nullptr, newGlentEntity(GlentKind::line, nullptr)};
  EXPECT_EQ(handle.first->record, record);  // taken from the pool's front
  EXPECT_EQ(record->fields[0], 0);
  EXPECT_FALSE(record->free);
  EXPECT_EQ(glentPoolSize(GlentKind::line), 0u);
  releaseGlentEntity(handle);
  EXPECT_EQ(handle.first, nullptr);
  releaseGlentPools();
  EXPECT_EQ(glentPoolSize(GlentKind::line), 0u);
}

TEST_F(GlentRecordsTest, KindsWithoutAPoolMakeNoRecord) {
  EXPECT_EQ(newGlentEntity(GlentKind::heapRecord, nullptr), nullptr);
  EXPECT_EQ(newGlentEntity(static_cast<GlentKind>(7), nullptr), nullptr);
  // Built by hand, since newGlentEntity answers null for this kind.
  auto* heapNode = new GlentEntityNode{GlentKind::heapRecord, nullptr, new GlentRecord};
  releaseGlentNode(heapNode);  // freed to the heap (the leak check sees it)
  EXPECT_EQ(glentPoolSize(GlentKind::heapRecord), 0u);
}

TEST_F(GlentRecordsTest, FloatRowsEndInANullRow) {
  // Three rows need four pointers, the last one null.
  float** rows = newFloatRows(3, 4);
  EXPECT_EQ(rows[3], nullptr);
  rows[2][3] = 1.5f;
  freeFloatRows(rows);
  EXPECT_EQ(rows, nullptr);
}

}  // namespace
