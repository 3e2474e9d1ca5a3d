// The id table against a std::map model, its split and seed rules, and its allocation failures.
#include "kit/db/core/ids/stub_btree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

#include "kit/db/core/ids/stub.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

std::vector<QvDbHandle> walkHandles(const QvStubBTree& tree) {
  std::vector<QvDbHandle> handles;
  for (QvStubBTreeIterator it(tree); !it.isDone(); it.advance())
    handles.push_back(it.currentStub()->handle());
  return handles;
}

// Counts the stubs the tree frees through its factory.
class CountingStubFactory : public QvDbStubExtFactory {
 public:
  explicit CountingStubFactory(int* freed) : freed_(freed) {}
  void freeStub(QvDbStub* stub) override {
    ++*freed_;
    QvDbStubExtFactory::freeStub(stub);
  }

 private:
  int* freed_;
};

// Handles from three ranges: small ones (many repeats), any 64-bit value (the top bit set half
// the time) and the extremes.
QvDbHandle randomHandle(std::mt19937_64& random) {
  switch (random() % 8) {
    case 0: return UINT64_MAX - random() % 3;
    case 1:
    case 2: return random();
    default: return 1 + random() % 60000;
  }
}

TEST(StubBTree, MatchesAMapModelOverRandomInsertsLookupsAndErasures) {
  QvStubBTree tree;
  std::map<QvDbHandle, bool> model;  // handle -> permanently erased
  std::mt19937_64 random(20261214);
  for (int batch = 0; batch < 20; ++batch) {
    for (int step = 0; step < 10000; ++step) {
      const QvDbHandle handle = randomHandle(random);
      const int kind = int(random() % 4);
      if (kind < 2) {
        const bool present = model.count(handle) != 0;
        const QvResultCode code = qvCodeThrownBy([&] { tree.addStub(nullptr, handle); });
        ASSERT_EQ(code, present ? 15u : 0u) << handle;
        model.emplace(handle, false);
      } else if (kind == 2) {
        QvDbStub* stub = tree.findStub(handle);
        ASSERT_EQ(stub != nullptr, model.count(handle) != 0) << handle;
        if (stub != nullptr) {
          EXPECT_EQ(stub->handle(), handle);
        }
      } else if (auto found = model.lower_bound(handle); found != model.end()) {
        // Stubs never leave the table: an erasure marks the stub and keeps it.
        tree.findStub(found->first)->markErasedPermanently();
        found->second = true;
      }
    }
    ASSERT_EQ(tree.stubCount(), std::int32_t(model.size()));
    std::vector<QvDbHandle> walked = walkHandles(tree);
    ASSERT_EQ(walked.size(), model.size());
    auto expected = model.begin();
    for (QvDbHandle handle : walked) {
      ASSERT_EQ(handle, expected->first);
      ASSERT_EQ(tree.findStub(handle)->hasFlags(kQvStubErasedForGood), expected->second);
      ++expected;
    }
    const QvDbHandle largest = model.rbegin()->first;
    EXPECT_EQ(tree.handleSeed(), largest == UINT64_MAX ? largest : largest + 1);
  }
}

namespace {

// Every node's search against the count of its keys below the probe, for probes at, just
// below and just above each key and past both ends.
void expectSearchesCountSmallerKeys(const QvStubBTree::Node* node) {
  std::vector<QvDbHandle> probes = {0, UINT64_MAX};
  for (int i = 0; i < node->count; ++i) {
    const QvDbHandle h = node->keys[std::size_t(i)]->handle();
    probes.insert(probes.end(), {h, h - 1, h + 1});
  }
  for (const QvDbHandle probe : probes) {
    int below = 0;
    for (int i = 0; i < node->count; ++i) below += node->keys[std::size_t(i)]->handle() < probe ? 1 : 0;
    ASSERT_EQ(node->search(probe), below) << probe;
  }
  for (int i = 0; i <= node->count; ++i)
    if (const QvStubBTree::Node* child = node->children[std::size_t(i)]) expectSearchesCountSmallerKeys(child);
}

}  // namespace

// Handles coming rising, falling, in random order and with gaps: lookups that may create give
// each handle one stub (the same on every later call), every node's search counts the keys
// below its probe, and the walk gives the handles in order.
TEST(StubBTree, LookupsThatMayCreateKeepOneStubPerHandleInAnyOrder) {
  std::mt19937_64 random(156);
  std::vector<QvDbHandle> rising, falling, shuffled, gapped;
  for (QvDbHandle h = 1; h <= 3000; ++h) rising.push_back(h);
  falling.assign(rising.rbegin(), rising.rend());
  shuffled = rising;
  std::shuffle(shuffled.begin(), shuffled.end(), random);
  for (int i = 0; i < 3000; ++i) gapped.push_back(randomHandle(random));
  for (const auto* order : {&rising, &falling, &shuffled, &gapped}) {
    QvStubBTree tree;
    std::map<QvDbHandle, QvDbStub*> model;
    for (const QvDbHandle handle : *order) {
      QvDbStub* stub = tree.stubForHandle(nullptr, handle, true);
      ASSERT_NE(stub, nullptr);
      EXPECT_EQ(stub->handle(), handle);
      const auto [at, added] = model.emplace(handle, stub);
      EXPECT_EQ(at->second, stub) << handle;  // a handle met again finds its stub
      EXPECT_EQ(tree.stubForHandle(nullptr, handle, false), stub);
    }
    EXPECT_EQ(tree.stubCount(), std::int32_t(model.size()));
    std::vector<QvDbHandle> expected;
    for (const auto& entry : model) expected.push_back(entry.first);
    EXPECT_EQ(walkHandles(tree), expected);
    expectSearchesCountSmallerKeys(tree.root());
  }
  QvStubBTree empty;
  EXPECT_EQ(qvCodeThrownBy([&] { empty.stubForHandle(nullptr, kQvDbNullHandle, true); }), 5u);
  EXPECT_EQ(empty.stubCount(), 0);
}

// Lookups repeated over handles that outnumber the remembered stubs (so their slots are
// shared) and over two trees holding the same handles: every answer is the asking tree's own
// stub of that handle, and a handle one tree lacks is missing there though the other found it.
TEST(StubBTree, RepeatedLookupsAnswerTheAskingTreesOwnStub) {
  QvStubBTree first, second;
  std::map<QvDbHandle, std::pair<QvDbStub*, QvDbStub*>> stubs;
  for (QvDbHandle handle = 1; handle <= 2000; ++handle) {
    QvDbStub* own = first.addStub(nullptr, handle);
    stubs[handle] = {own, handle % 2 == 0 ? second.addStub(nullptr, handle) : nullptr};
  }
  std::mt19937_64 random(177);
  for (int step = 0; step < 20000; ++step) {
    const QvDbHandle handle = 1 + random() % 2000;
    const auto& [inFirst, inSecond] = stubs[handle];
    ASSERT_EQ(first.findStub(handle), inFirst) << handle;
    ASSERT_EQ(second.findStub(handle), inSecond) << handle;
    ASSERT_EQ(second.stubForHandle(nullptr, handle, false), inSecond) << handle;
  }
  EXPECT_EQ(first.findStub(2001), nullptr);
}

// Small handles are answered from an array by handle that grows with the stub count; handles
// inserted before the array reached them, and handles beyond it, are still found (and never
// made twice) whatever order they come in, and a handle missing inside the array or beyond it
// is missing.
TEST(StubBTree, HandlesBeforeAndBeyondTheArrayByHandleAreFoundOnce) {
  const QvDbHandle far = 2 * QvStubBTree::kDenseHandles;
  const std::vector<std::vector<QvDbHandle>> orders = {
      {far, QvStubBTree::kDenseHandles, 3, 2, 1},  // larger than the array first
      {1, 2, QvStubBTree::kDenseHandles - 1, QvStubBTree::kDenseHandles, far, UINT64_MAX},
  };
  for (const auto& order : orders) {
    QvStubBTree tree;
    std::map<QvDbHandle, QvDbStub*> made;
    for (const QvDbHandle handle : order) made[handle] = tree.addStub(nullptr, handle);
    // Every other handle up to past far, rising: the array grows over the early ones.
    for (QvDbHandle handle = 1; handle <= far + 100; ++handle)
      if (made.count(handle) == 0) made[handle] = tree.addStub(nullptr, handle);
    for (const QvDbHandle handle : order) {
      EXPECT_EQ(tree.findStub(handle), made[handle]) << handle;
      EXPECT_EQ(tree.stubForHandle(nullptr, handle, true), made[handle]) << handle;
      EXPECT_EQ(qvCodeThrownBy([&] { tree.addStub(nullptr, handle); }), 15u) << handle;
    }
    EXPECT_EQ(tree.findStub(far + 1000), nullptr);
    EXPECT_EQ(tree.findStub(far * 1000), nullptr);
    EXPECT_EQ(tree.stubCount(), std::int32_t(made.size()));
    EXPECT_EQ(walkHandles(tree).size(), made.size());
  }
}

// The array by handle comes in pages: handles at both edges of pages, in pages apart from
// one another, are found, and the handles of a page no stub landed in, and those between the
// stubs of a page, are missing.
TEST(StubBTree, HandlesInPagesApartAreFoundAndTheOthersMissing) {
  const QvDbHandle page = QvStubBTree::kDensePage;
  const std::vector<QvDbHandle> present = {1, page - 1, 3 * page, 3 * page + 5, 5 * page - 1, 7 * page};
  QvStubBTree tree;
  std::map<QvDbHandle, QvDbStub*> made;
  for (const QvDbHandle handle : present) made[handle] = tree.addStub(nullptr, handle);
  for (QvDbHandle handle = 0; handle <= 8 * page; ++handle) {
    const auto found = made.find(handle);
    ASSERT_EQ(tree.findStub(handle), found == made.end() ? nullptr : found->second) << handle;
  }
}

// A failed allocation while the array by handle grows costs nothing but the array's growth:
// the stub is in the tree and found, and so is every stub before it.
TEST(StubBTree, AFailedGrowthOfTheArrayByHandleKeepsTheStub) {
  for (int failing = 0; failing < 4; ++failing) {
    QvStubBTree tree;
    std::vector<QvDbStub*> made;
    for (QvDbHandle handle = 1; handle <= 255; ++handle) made.push_back(tree.addStub(nullptr, handle));
    QvResultCode code = 0;
    {
      QvFailingAllocation failure(failing);
      code = qvCodeThrownBy([&] { made.push_back(tree.addStub(nullptr, 256)); });
    }
    if (code != 0) {
      EXPECT_EQ(code, 9u);
      EXPECT_EQ(tree.findStub(256), nullptr);
      made.push_back(tree.addStub(nullptr, 256));
    }
    for (QvDbHandle handle = 1; handle <= 256; ++handle)
      ASSERT_EQ(tree.findStub(handle), made[std::size_t(handle - 1)]) << failing << " " << handle;
    EXPECT_EQ(tree.stubCount(), 256);
  }
}

// The 23rd handle splits the full root: around its middle key when it lies below the others,
// and keeping all but the root's last key when it lies above them all (a rising sequence).
TEST(StubBTree, TheTwentyThirdHandleSplitsTheRoot) {
  struct Case {
    const char* what;
    bool rising;
    QvDbHandle rootKey;
    int leftCount, rightCount;
    QvDbHandle leftLast, rightFirst;
  };
  const Case cases[] = {
      {"falling", false, 12, 11, 11, 11, 13},
      {"rising", true, 22, 21, 1, 21, 23},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QvStubBTree tree;
    for (QvDbHandle i = 0; i < 22; ++i) tree.addStub(nullptr, c.rising ? i + 1 : 23 - i);
    ASSERT_EQ(tree.root()->count, 22);
    ASSERT_EQ(tree.root()->children[0], nullptr);
    tree.addStub(nullptr, c.rising ? 23 : 1);
    const QvStubBTree::Node* root = tree.root();
    ASSERT_EQ(root->count, 1);
    EXPECT_EQ(root->keys[0]->handle(), c.rootKey);
    ASSERT_NE(root->children[0], nullptr);
    ASSERT_NE(root->children[1], nullptr);
    ASSERT_EQ(root->children[0]->count, c.leftCount);
    EXPECT_EQ(root->children[1]->count, c.rightCount);
    EXPECT_EQ(root->children[0]->keys[std::size_t(c.leftCount - 1)]->handle(), c.leftLast);
    EXPECT_EQ(root->children[1]->keys[0]->handle(), c.rightFirst);
    EXPECT_EQ(root->children[0]->keys[std::size_t(c.leftCount)], nullptr);
    EXPECT_EQ(root->children[0]->children[std::size_t(c.leftCount)], nullptr);
    EXPECT_EQ(walkHandles(tree).size(), 23u);
  }
}

namespace {

// The depth of the tree below node; every node off the last children holds 21 keys, and every
// node keeps a child for each key and one more, or none (a leaf at the common depth).
int expectFullOffTheLastChildren(const QvStubBTree::Node* node, bool last) {
  if (!last) EXPECT_EQ(node->count, QvStubBTree::kMaxKeys - 1);
  if (node->children[0] == nullptr) {
    for (int i = 0; i <= node->count; ++i) EXPECT_EQ(node->children[std::size_t(i)], nullptr);
    return 1;
  }
  int depth = 0;
  for (int i = 0; i <= node->count; ++i) {
    const QvStubBTree::Node* child = node->children[std::size_t(i)];
    if (child == nullptr) {
      ADD_FAILURE() << "missing child " << i;
      return 0;
    }
    const int below = expectFullOffTheLastChildren(child, last && i == node->count);
    if (i == 0) depth = below;
    EXPECT_EQ(below, depth);
  }
  return depth + 1;
}

}  // namespace

// Handles rising through three levels of splits at the end fill every node but the last ones;
// handles then put in between split as any others, and every handle is found once.
TEST(StubBTree, RisingHandlesFillTheNodesTheyLeaveBehind) {
  QvStubBTree tree;
  std::map<QvDbHandle, QvDbStub*> made;
  const QvDbHandle count = 3 * 22 * 22 * 22;
  for (QvDbHandle handle = 10; handle <= 10 * count; handle += 10) made[handle] = tree.stubForHandle(nullptr, handle, true);
  EXPECT_EQ(expectFullOffTheLastChildren(tree.root(), true), 4);
  for (QvDbHandle handle = 5; handle <= 10 * count; handle += 1000) made[handle] = tree.addStub(nullptr, handle);
  for (const auto& [handle, stub] : made) {
    ASSERT_EQ(tree.findStub(handle), stub) << handle;
    ASSERT_EQ(tree.stubForHandle(nullptr, handle, true), stub) << handle;
  }
  std::vector<QvDbHandle> expected;
  for (const auto& entry : made) expected.push_back(entry.first);
  EXPECT_EQ(walkHandles(tree), expected);
  expectSearchesCountSmallerKeys(tree.root());
  EXPECT_EQ(tree.handleSeed(), 10 * count + 1);
}

TEST(StubBTree, SeedRisesAboveTheLargestHandleInUnsignedOrder) {
  struct Case {
    std::vector<QvDbHandle> inserted;
    QvDbHandle seed;
  };
  const Case cases[] = {
      {{}, 1},
      {{5, 3}, 6},
      {{4294967295u}, 4294967296u},
      {{0x8000000000000000u, 7}, 0x8000000000000001u},
      {{UINT64_MAX, 9}, UINT64_MAX},
  };
  for (const Case& c : cases) {
    QvStubBTree tree;
    for (QvDbHandle handle : c.inserted) tree.addStub(nullptr, handle);
    EXPECT_EQ(tree.handleSeed(), c.seed) << c.inserted.size();
  }
  QvStubBTree tree;
  for (QvDbHandle handle : {UINT64_MAX, QvDbHandle(0x8000000000000000u), QvDbHandle(2)})
    tree.addStub(nullptr, handle);
  EXPECT_EQ(walkHandles(tree),
            (std::vector<QvDbHandle>{2, 0x8000000000000000u, UINT64_MAX}));
  // Nothing lies above the largest handle: a stub made with the seed is a repeat.
  EXPECT_EQ(qvCodeThrownBy([&] { tree.addStub(nullptr, tree.handleSeed()); }), 15u);
}

TEST(StubBTree, NullHandleIsRefusedAndLookupMayCreate) {
  QvStubBTree tree;
  EXPECT_EQ(qvCodeThrownBy([&] { tree.addStub(nullptr, 0); }), 5u);
  EXPECT_EQ(qvCodeThrownBy([&] { tree.stubForHandle(nullptr, 0, true); }), 5u);
  EXPECT_EQ(tree.stubForHandle(nullptr, 0, false), nullptr);
  EXPECT_EQ(tree.stubForHandle(nullptr, 0x42, false), nullptr);
  QvDbStub* made = tree.stubForHandle(nullptr, 0x42, true);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(tree.stubForHandle(nullptr, 0x42, true), made);
  EXPECT_EQ(tree.stubCount(), 1);
  EXPECT_EQ(tree.handleSeed(), 0x43u);
}

TEST(StubBTree, FailedAllocationLeavesTheTreeAsItWas) {
  // With 22 keys in the root, the 23rd stub needs the stub, a sibling and a new root.
  for (int failing = 0; failing < 3; ++failing) {
    int freed = 0;
    {
      QvStubBTree tree(std::make_shared<CountingStubFactory>(&freed));
      for (QvDbHandle handle = 1; handle <= 22; ++handle) tree.addStub(nullptr, handle);
      {
        QvFailingAllocation failure(failing);
        EXPECT_EQ(qvCodeThrownBy([&] { tree.addStub(nullptr, 23); }), 9u) << failing;
      }
      EXPECT_EQ(tree.stubCount(), 22);
      EXPECT_EQ(tree.handleSeed(), 23u);
      EXPECT_EQ(tree.findStub(23), nullptr);
      EXPECT_EQ(walkHandles(tree).size(), 22u);
      EXPECT_EQ(tree.root()->count, 22);
      tree.addStub(nullptr, 23);
      EXPECT_EQ(walkHandles(tree).size(), 23u);
    }
    EXPECT_EQ(freed, failing == 0 ? 23 : 24) << "every stub made is freed once";
  }
}

// The tree's own stubs come in blocks: a failed allocation, of a new block or of a node a
// split needs, leaves the tree as it was and the next stub takes the place given back.
TEST(StubBTree, FailedAllocationOfItsOwnStubsLeavesTheTreeAsItWas) {
  struct Case {
    const char* what;
    int before;
    int failing;
  };
  const Case cases[] = {
      {"the sibling of a split root", 22, 0},
      {"the new root", 22, 1},
      {"a new block", QvStubBTree::kStubsPerBlock, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QvStubBTree tree;
    for (QvDbHandle handle = 1; handle <= QvDbHandle(c.before); ++handle) tree.addStub(nullptr, handle);
    const QvDbHandle next = QvDbHandle(c.before) + 1;
    {
      QvFailingAllocation failure(c.failing);
      EXPECT_EQ(qvCodeThrownBy([&] { tree.addStub(nullptr, next); }), 9u);
    }
    EXPECT_EQ(tree.stubCount(), c.before);
    EXPECT_EQ(tree.findStub(next), nullptr);
    EXPECT_EQ(walkHandles(tree).size(), std::size_t(c.before));
    QvDbStub* made = tree.addStub(nullptr, next);
    EXPECT_EQ(tree.findStub(next), made);
    EXPECT_EQ(made->flags(), 0u);
    EXPECT_EQ(made->object(), nullptr);
    EXPECT_EQ(walkHandles(tree).size(), std::size_t(c.before) + 1);
  }
}

// The objects in the stubs of several blocks are released once each when the tree goes.
TEST(StubBTree, ItsOwnStubsReleaseTheirObjectsWhenItGoes) {
  struct Counted : QvRxObject {
    explicit Counted(int* alive) : alive_(alive) { ++*alive_; }
    ~Counted() override { --*alive_; }
    int* alive_;
  };
  int alive = 0;
  {
    QvStubBTree tree;
    for (QvDbHandle handle = 3 * QvStubBTree::kStubsPerBlock; handle > 0; --handle) {
      const QvRxObjectPtr object = QvRxObjectPtr::adopt(new QvRxObjectImpl<Counted>(&alive));
      tree.addStub(nullptr, handle)->setObjectSlot(object.get());
    }
    EXPECT_EQ(alive, 3 * QvStubBTree::kStubsPerBlock);
  }
  EXPECT_EQ(alive, 0);
}

TEST(StubBTree, TeardownOfADeepTreeFreesEveryStubOnce) {
  int freed = 0;
  {
    QvStubBTree tree(std::make_shared<CountingStubFactory>(&freed));
    for (QvDbHandle handle = 100000; handle > 0; --handle) tree.addStub(nullptr, handle);
    std::vector<QvDbHandle> walked = walkHandles(tree);
    ASSERT_EQ(walked.size(), 100000u);
    EXPECT_TRUE(std::is_sorted(walked.begin(), walked.end()));
  }
  EXPECT_EQ(freed, 100000);
}

}  // namespace
