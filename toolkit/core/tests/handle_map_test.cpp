#include "toolkit/core/handle_map.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "toolkit/core/context.h"
#include "toolkit/core/runtime.h"

namespace {

// Fake node addresses: the map only stores and returns them.
HctListNode* fakeNode(uint64_t value) { return reinterpret_cast<HctListNode*>((value + 1) * 16); }

struct MapFixture : ::testing::Test {
  HctHandleMap map{};
  void TearDown() override {
    hctSysFailAllocationAfter(-1);
    hctResetHandleMap(&map);
  }
  void expectValid(size_t expectedEntries) {
    std::string why;
    size_t entries = 0;
    ASSERT_TRUE(hctCheckHandleMap(&map, &why, &entries)) << why;
    ASSERT_EQ(entries, expectedEntries);
  }
};

using HandleMapTest = MapFixture;

// Random registrations and removals checked against a std::map, with the page invariants
// checked after every batch. Keys come from a small range so that duplicates, misses and
// deep merges all happen; the mix drifts from mostly inserting to mostly removing.
TEST_F(HandleMapTest, RandomOperationsMatchModel) {
  std::mt19937_64 random(20261213);
  std::map<uint64_t, HctListNode*> model;
  constexpr int kOperations = 200000;
  constexpr int kBatch = 1000;
  for (int op = 0; op < kOperations; ++op) {
    uint64_t key = 1 + random() % 20000;
    HctHandle handle = hctHandleFromU64(key << (8 * (random() % 3)));
    uint64_t value = hctHandleToU64(handle);
    int insertPercent = (op / 25000) % 2 == 0 ? 70 : 30;
    if (static_cast<int>(random() % 100) < insertPercent) {
      int result = hctRegisterHandle(&map, handle, fakeNode(value));
      if (model.count(value)) {
        ASSERT_EQ(result, 2);
        ASSERT_EQ(hctGetLastError(), 292);
        ASSERT_EQ(hctErrorHandle(&map), handle);
      } else {
        ASSERT_EQ(result, 1);
        model[value] = fakeNode(value);
      }
    } else {
      int result = hctUnregisterHandle(&map, handle);
      ASSERT_EQ(result, model.erase(value) ? 1 : 4);
    }
    if (op % kBatch == kBatch - 1) {
      ASSERT_NO_FATAL_FAILURE(expectValid(model.size())) << "after operation " << op;
      for (int probe = 0; probe < 50; ++probe) {
        uint64_t k = 1 + random() % 20000;
        auto found = model.find(k);
        ASSERT_EQ(hctLocateHandle(&map, hctHandleFromU64(k)), found == model.end() ? nullptr : found->second);
      }
    }
  }
  for (const auto& [value, node] : model) ASSERT_EQ(hctLocateHandle(&map, hctHandleFromU64(value)), node);
  // Remove everything: the map ends with no root.
  for (const auto& entry : model) ASSERT_EQ(hctUnregisterHandle(&map, hctHandleFromU64(entry.first)), 1);
  EXPECT_EQ(map.root, nullptr);
}

TEST_F(HandleMapTest, AscendingRegistrationSplitsAtTheTwelfth) {
  for (uint32_t i = 1; i <= 23; ++i) ASSERT_EQ(hctRegisterHandle(&map, hctHandleFromU32(i), fakeNode(i)), 1);
  ASSERT_NE(map.root, nullptr);
  ASSERT_EQ(map.root->count, 1);
  EXPECT_EQ(map.root->entries[0].handle, hctHandleFromU32(12));
  EXPECT_EQ(map.root->children[0]->count, 11);
  EXPECT_EQ(map.root->children[1]->count, 11);
  expectValid(23);
}

TEST_F(HandleMapTest, RemovalBorrowsMergesAndCollapsesTheRoot) {
  // Root with separators 12 and 24 over leaves 1-11, 13-23 and 25-36 (12 entries).
  for (uint32_t i = 1; i <= 36; ++i) ASSERT_EQ(hctRegisterHandle(&map, hctHandleFromU32(i), fakeNode(i)), 1);
  ASSERT_EQ(map.root->count, 2);
  ASSERT_EQ(map.root->children[2]->count, 12);
  // The middle leaf falls to 10 and borrows from its right sibling of 12.
  ASSERT_EQ(hctUnregisterHandle(&map, hctHandleFromU32(13)), 1);
  EXPECT_EQ(map.root->entries[1].handle, hctHandleFromU32(25));
  EXPECT_EQ(map.root->children[1]->count, 11);
  expectValid(35);
  // Now every leaf has 11: the next short leaf merges into a page of 22.
  ASSERT_EQ(hctUnregisterHandle(&map, hctHandleFromU32(1)), 1);
  ASSERT_EQ(map.root->count, 1);
  EXPECT_EQ(map.root->children[0]->count, 22);
  expectValid(34);
  // Removing a separator of the root replaces it by its predecessor.
  ASSERT_EQ(hctUnregisterHandle(&map, map.root->entries[0].handle), 1);
  expectValid(33);
  // Emptying one leaf collapses the root: its child becomes the root.
  for (uint32_t i = 26; i <= 36; ++i) ASSERT_EQ(hctUnregisterHandle(&map, hctHandleFromU32(i)), 1);
  EXPECT_TRUE(map.root->children[0] == nullptr) << "the merged leaf is the root now";
  expectValid(22);
  EXPECT_EQ(hctUnregisterHandle(&map, hctHandleFromU32(999)), 4);
}

// Every page of two maps, child by child: the same entries in the same shape.
bool samePages(const HctMapPage* a, const HctMapPage* b) {
  if (a == nullptr || b == nullptr) return a == b;
  if (a->count != b->count) return false;
  for (int i = 0; i < a->count; ++i)
    if (!(a->entries[i].handle == b->entries[i].handle) || a->entries[i].node != b->entries[i].node) return false;
  for (int i = 0; i <= a->count; ++i)
    if (!samePages(a->children[i], b->children[i])) return false;
  return true;
}

// A handle within the range of the leaf the last registration went into goes straight
// there; the map it makes is page for page the one the walk from the root makes (a
// removal of an absent handle between registrations makes the map forget that leaf, so
// every registration of the second map walks). Orders: ascending runs below handles
// registered first and above all, descending runs, runs broken by lower handles and
// removals, a handle again (a duplicate), and a map emptied and filled again.
TEST_F(HandleMapTest, RegistrationAboveEveryHandleMakesTheSamePagesAsTheWalk) {
  struct Step {
    uint64_t handle;
    bool remove;
  };
  std::vector<Step> steps;
  for (uint64_t h = 900000; h <= 900020; ++h) steps.push_back({h, false});  // above what follows
  for (uint64_t h = 1; h <= 600; ++h) steps.push_back({h, false});
  for (uint64_t h = 2000; h > 1900; --h) steps.push_back({h, false});
  for (uint64_t h = 2001; h <= 2300; h += 3) steps.push_back({h, false});
  steps.push_back({2299, false});  // again: a duplicate
  steps.push_back({1950, false});
  for (uint64_t h = 1; h <= 600; h += 2) steps.push_back({h, true});
  for (uint64_t h = 2300; h <= 2800; ++h) steps.push_back({h, h % 7 == 0});
  for (uint64_t h = 0x10000; h <= 0x10000 + 5000; h += 5) steps.push_back({h, false});
  for (uint64_t h = 0x10000 + 2; h <= 0x10000 + 600; h += 5) steps.push_back({h, false});
  HctHandleMap walked{};
  for (const Step& step : steps) {
    const HctHandle handle = hctHandleFromU64(step.handle);
    if (step.remove) {
      ASSERT_EQ(hctUnregisterHandle(&map, handle), hctUnregisterHandle(&walked, handle)) << step.handle;
      continue;
    }
    const int direct = hctRegisterHandle(&map, handle, fakeNode(step.handle));
    const int directError = hctGetLastError();
    hctUnregisterHandle(&walked, hctHandleFromU64(0xFFFFFFFF));  // absent: only forgets the leaf
    ASSERT_EQ(direct, hctRegisterHandle(&walked, handle, fakeNode(step.handle))) << step.handle;
    ASSERT_EQ(directError, hctGetLastError()) << step.handle;
    ASSERT_TRUE(samePages(map.root, walked.root)) << "after " << step.handle;
  }
  std::string why;
  EXPECT_TRUE(hctCheckHandleMap(&map, &why, nullptr)) << why;
  EXPECT_EQ(hctLocateHandle(&map, hctHandleFromU64(0x10000 + 5000)), fakeNode(0x10000 + 5000));
  EXPECT_EQ(hctRegisterHandle(&map, hctHandleFromU64(0x10000 + 5000), fakeNode(1)), 2);
  EXPECT_EQ(hctErrorHandle(&map), hctHandleFromU64(0x10000 + 5000));
  // Emptied, then filled again in ascending order.
  hctResetHandleMap(&map);
  hctResetHandleMap(&walked);
  for (uint64_t h = 1; h <= 300; ++h) {
    ASSERT_EQ(hctRegisterHandle(&map, hctHandleFromU64(h), fakeNode(h)), 1);
    hctUnregisterHandle(&walked, hctHandleFromU64(0xFFFFFFFF));
    ASSERT_EQ(hctRegisterHandle(&walked, hctHandleFromU64(h), fakeNode(h)), 1);
  }
  EXPECT_TRUE(samePages(map.root, walked.root));
  expectValid(300);
  hctResetHandleMap(&walked);
}

TEST_F(HandleMapTest, PageShortageLeavesTheMapUnchanged) {
  for (uint32_t i = 1; i <= 22; ++i) ASSERT_EQ(hctRegisterHandle(&map, hctHandleFromU32(i), fakeNode(i)), 1);
  HctMapPage* root = map.root;
  // The full root must split: two pages are needed, the second allocation fails.
  hctSysFailAllocationAfter(1);
  EXPECT_EQ(hctRegisterHandle(&map, hctHandleFromU32(23), fakeNode(23)), 0);
  EXPECT_EQ(hctGetLastError(), 214);
  hctSysFailAllocationAfter(-1);
  EXPECT_EQ(map.root, root);
  expectValid(22);
  EXPECT_EQ(hctLocateHandle(&map, hctHandleFromU32(23)), nullptr);
  EXPECT_EQ(hctRegisterHandle(&map, hctHandleFromU32(23), fakeNode(23)), 1);
  expectValid(23);
}

// Records added with a handle, whole (link fields first) or as their payload alone: the
// payload is stored exactly, the null handle and a duplicate are refused, the first
// registration stays, and a failed link undoes the registration.
TEST_F(HandleMapTest, AddRecordWithHandleRefusals) {
  struct Record {
    HctListNode link;
    int64_t value;  // no padding after it: the whole record's payload is the value
  };
  using Add = HctListNode* (*)(HctHandleMap*, const HctHandle&, const Record&, HctList*, int, HctListNode*);
  const struct {
    const char* name;
    Add add;
  } adders[] = {
      {"whole record",
       [](HctHandleMap* m, const HctHandle& h, const Record& r, HctList* l, int mode, HctListNode* reference) {
         return hctAddRecordWithHandle(h, m, &r, sizeof r, l, mode, reference);
       }},
      {"payload",
       [](HctHandleMap* m, const HctHandle& h, const Record& r, HctList* l, int mode, HctListNode* reference) {
         return hctAddPayloadWithHandle(h, m, &r.value, sizeof r.value, l, mode, reference);
       }},
  };
  uint32_t next = 0x1A2;
  for (const auto& adder : adders) {
    SCOPED_TRACE(adder.name);
    HctList* list = hctListNew();
    ASSERT_NE(list, nullptr);
    Record record{{}, 7};
    const HctHandle handle = hctHandleFromU32(next++);

    EXPECT_EQ(adder.add(&map, kHctNullHandle, record, list, -2, nullptr), nullptr);
    EXPECT_EQ(hctGetLastError(), 231);
    EXPECT_EQ(hctListCount(list), 0);

    HctListNode* first = adder.add(&map, handle, record, list, -2, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(hctGetLastError(), 0);
    EXPECT_EQ(hctLocateHandle(&map, handle), first);
    ASSERT_EQ(hctNodePayloadSize(first), sizeof record.value);
    int64_t stored = 0;
    std::memcpy(&stored, hctNodePayload(first), sizeof stored);
    EXPECT_EQ(stored, 7);

    record.value = 8;
    EXPECT_EQ(adder.add(&map, handle, record, list, -2, nullptr), nullptr);
    EXPECT_EQ(hctGetLastError(), 172);
    EXPECT_EQ(hctErrorHandle(&map), handle);
    const HctHandleMap untouched{};
    EXPECT_TRUE(hctHandleIsNull(hctErrorHandle(&untouched)));  // each map keeps its own
    EXPECT_EQ(hctLocateHandle(&map, handle), first);
    EXPECT_EQ(hctListCount(list), 1);

    // Mode -3 before a node of another list is refused: nothing stays registered.
    HctList* other = hctListNew();
    HctListNode* foreign = hctListAppendCopy("x", 1, other);
    const HctHandle second = hctHandleFromU32(next++);
    EXPECT_EQ(adder.add(&map, second, record, list, -3, foreign), nullptr);
    EXPECT_EQ(hctGetLastError(), 223);
    EXPECT_EQ(hctLocateHandle(&map, second), nullptr);
    EXPECT_EQ(hctListCount(list), 1);

    // Memory shortage: nothing is registered or linked.
    hctSysFailAllocationAfter(0);
    EXPECT_EQ(adder.add(&map, second, record, list, -2, nullptr), nullptr);
    hctSysFailAllocationAfter(-1);
    EXPECT_EQ(hctGetLastError(), 223);
    EXPECT_EQ(hctLocateHandle(&map, second), nullptr);
    EXPECT_EQ(hctListCount(list), 1);
    hctListFree(other);
    hctListFree(list);
  }
}

TEST(HandleAllocation, NextHandleGrowsWithCarryAndWraps) {
  HctHandle next = hctHandleFromU32(0xFF);
  HctHandle given{};
  EXPECT_EQ(hctTakeNextHandle(&next, &given), 1);
  EXPECT_EQ(given, hctHandleFromU32(0xFF));
  EXPECT_EQ(next, hctHandleFromU32(0x100));
  next = hctHandleFromU64(~0ull);
  EXPECT_EQ(hctTakeNextHandle(&next, &given), 0);
  EXPECT_EQ(given, hctHandleFromU64(~0ull));
  EXPECT_TRUE(hctHandleIsNull(next));
}

// Handles order as unsigned numbers, first byte most significant: a top bit set is the
// largest, not a negative number, and the first differing byte decides.
TEST(HandleOrder, BytesCompareUnsignedFromTheFirst) {
  struct Case {
    uint64_t a, b;
    int expected;
  };
  const Case cases[] = {
      {0, 0, 0},
      {1, 2, -1},
      {0x7FFFFFFFFFFFFFFFull, 0x8000000000000000ull, -1},
      {0xFF00000000000000ull, 0x00FFFFFFFFFFFFFFull, 1},
      {0x0100000000000000ull, 0x00000000000000FFull, 1},
      {0x00000000000000FFull, 0x0000000000000100ull, -1},
      {~0ull, ~0ull, 0},
  };
  for (const Case& c : cases) {
    const HctHandle a = hctHandleFromU64(c.a);
    const HctHandle b = hctHandleFromU64(c.b);
    EXPECT_EQ(hctHandleCompare(a, b), c.expected) << std::hex << c.a << " " << c.b;
    EXPECT_EQ(hctHandleCompare(b, a), -c.expected) << std::hex << c.a << " " << c.b;
    EXPECT_EQ(a < b, c.expected < 0) << std::hex << c.a << " " << c.b;
    EXPECT_EQ(a == b, c.expected == 0) << std::hex << c.a << " " << c.b;
  }
}

}  // namespace
