// A MULTILEADER's groups collected: its sections in their places, and the multileaders whose
// lists grow past what the reader keeps, or whose text has no alignment, refused as damaged.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/dxf/detail/mleader_entity.h"

namespace mleader_entity_test {

using Groups = std::vector<std::pair<int, std::string>>;

// Feeds the groups (texts, reals and handles as the reader would give them) to a collector.
void feed(const Groups& groups, HctDxfMLeaderCollector* mleader) {
  auto group = std::make_unique<HctDxfGroup>();
  for (const auto& [code, text] : groups) {
    *group = HctDxfGroup{};
    group->code = static_cast<uint16_t>(code);
    std::strncpy(group->text, text.c_str(), sizeof group->text - 1);
    group->real = std::strtod(text.c_str(), nullptr);
    group->int16 = static_cast<int16_t>(std::atoi(text.c_str()));
    group->int32 = std::atoi(text.c_str());
    hctDxfMLeaderGroup(*group, mleader);
  }
}

const Groups kOpening = {{300, "CONTEXT_DATA{"}, {140, "0"}, {302, "LEADER{"}, {10, "5"}, {20, "6"}, {30, "0"},
                         {304, "LEADER_LINE{"}};
const Groups kClosing = {{305, "}"}, {303, "}"}, {301, "}"}};

bool madeFrom(const Groups& groups, std::vector<HctDxfMLeaderRecord>* records = nullptr) {
  HctDxfMLeaderCollector mleader;
  feed(groups, &mleader);
  std::vector<HctDxfMLeaderRecord> made;
  const auto noBlocks = [](const HctHandle&, std::string*) { return false; };
  const bool sound = !hctDxfMLeaderRecords(mleader, HctDxfMLeaderOwn{}, noBlocks, &made).damaged;
  if (records != nullptr) *records = std::move(made);
  return sound;
}

Groups joined(std::initializer_list<Groups> parts) {
  Groups all;
  for (const Groups& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

TEST(MLeaderEntity, SectionsOutOfTheirPlaceAreDamage) {
  const Groups vertex = {{10, "1"}, {20, "2"}, {30, "0"}};
  struct Case {
    const char* name;
    Groups groups;
    bool sound;
  };
  const Case cases[] = {
      {"sound", joined({kOpening, vertex, kClosing}), true},
      {"no context", {{170, "1"}}, false},
      {"a line closed twice", joined({kOpening, vertex, {{305, "}"}, {305, "}"}, {303, "}"}, {301, "}"}}}), false},
      {"the context closed inside a line", joined({kOpening, vertex, {{301, "}"}}}), false},
      {"a root opened inside a line", joined({kOpening, vertex, {{302, "LEADER{"}}, kClosing}), false},
      {"a context that does not end", joined({kOpening, vertex, {{305, "}"}, {303, "}"}, {340, "1A"}}}), false},
      {"a second context", joined({kOpening, vertex, kClosing, {{300, "CONTEXT_DATA{"}}}), false},
      {"a coordinate not finite", joined({kOpening, {{10, "1"}, {20, "inf"}, {30, "0"}}, kClosing}), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<HctDxfMLeaderRecord> records;
    EXPECT_EQ(madeFrom(c.groups, &records), c.sound);
    if (c.sound) {
      // The leader line from its vertex to the connection point: a POLYLINE of two VERTEX
      // records and its SEQEND.
      ASSERT_EQ(records.size(), 4u);
      EXPECT_EQ(records[0].type, kHctEntPolyline);
      EXPECT_EQ(records[1].data.vertex.position.x, 1.0);
      EXPECT_EQ(records[2].data.vertex.position.x, 5.0);
      EXPECT_EQ(records[3].type, kHctEntSeqEnd);
    }
  }
}

// A text content is drawn as an MTEXT aligned left, centre or right from its top (attachment
// 1 to 3); a text of no alignment, or of another, refuses the multileader as damaged.
TEST(MLeaderEntity, TextWithoutAnAlignmentIsDamage) {
  const Groups text = {{300, "CONTEXT_DATA{"}, {41, "2"}, {290, "1"}, {304, "note"}};
  const Groups rest = {{301, "}"}, {172, "2"}};
  const struct Case {
    const char* name;
    Groups alignment;
    int attachment;  // of the MTEXT; 0: refused
  } cases[] = {
      {"left", {{171, "1"}}, 1}, {"right", {{171, "3"}}, 3}, {"none", {}, 0},
      {"0", {{171, "0"}}, 0},    {"4", {{171, "4"}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<HctDxfMLeaderRecord> records;
    ASSERT_EQ(madeFrom(joined({text, c.alignment, rest}), &records), c.attachment != 0);
    if (c.attachment == 0) continue;
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].type, kHctEntMText);
    EXPECT_EQ(records[0].data.mtext.attachment, c.attachment);
    EXPECT_EQ(records[0].text, "note");
  }
}

TEST(MLeaderEntity, HugeListsAreDamage) {
  // 4,096 roots, lines and vertices together are kept; one more makes the multileader damaged.
  for (const size_t count : {size_t{4094}, size_t{4095}}) {
    SCOPED_TRACE(count);
    Groups groups = kOpening;
    for (size_t k = 0; k < count; ++k) groups.insert(groups.end(), {{10, std::to_string(k % 7)}, {20, "1"}});
    groups.insert(groups.end(), kClosing.begin(), kClosing.end());
    EXPECT_EQ(madeFrom(groups), count <= 4094);
  }
}

}  // namespace mleader_entity_test
