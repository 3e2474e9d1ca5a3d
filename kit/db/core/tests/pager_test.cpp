// The object paging list: when a pager is made, the order of the list through its anchor, and
// that nothing is left on the stubs when it goes.
#include "kit/db/core/ids/pager.h"

#include <gtest/gtest.h>

#include <vector>

#include "kit/db/core/ids/stub.h"
#include "kit/db/core/ids/stub_btree.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

// Answers with the flags a test gives it and ignores the database, so a pager can be tried without
// one. In these tests 0 never makes a pager, 1 makes one only when file reading is done, and 2 or
// 3 make one at once.
class FixedPageController : public QvDbPageController {
 public:
  explicit FixedPageController(std::uint32_t flags) : flags_(flags) {}
  std::uint32_t pagingFlags() const override { return flags_; }
  void setDatabase(QvDbDatabase*) override {}

 private:
  std::uint32_t flags_;
};

QvSmartPtr<QvDbPageController> controllerWith(std::uint32_t flags) {
  // The new object starts with one reference, which adopt takes over without adding another.
  return QvSmartPtr<QvDbPageController>::adopt(
      new QvRxObjectImpl<FixedPageController>(flags));
}

// The stubs after the anchor, following next links; checks the previous links on the way.
std::vector<QvDbHandle> listed(const QvDbPager& pager) {
  std::vector<QvDbHandle> handles;
  QvDbStub* before = pager.anchor();
  // The list is a ring closed by the anchor, which is not counted as an entry. When it is empty
  // the anchor's next is the anchor itself and the loop does not run.
  for (QvDbStub* stub = QvDbPager::next(before); stub != pager.anchor();
       stub = QvDbPager::next(stub)) {
    EXPECT_EQ(QvDbPager::previous(stub), before);
    handles.push_back(stub->handle());
    before = stub;
  }
  // Closes the ring: the anchor's previous must be the last stub seen, or the anchor itself in an
  // empty list.
  EXPECT_EQ(QvDbPager::previous(pager.anchor()), before);
  return handles;
}

TEST(ObjectPager, MadeOnlyWhenTheControllerAsksForPagingOrADoneLoadedList) {
  QvDbStub anchor(nullptr, 1);
  struct Case {
    std::uint32_t flags;
    bool fileReadDone;
    bool made;
  };
  for (const Case& c : {Case{0, true, false}, Case{1, false, false}, Case{1, true, true},
                        Case{2, false, true}, Case{3, false, true}}) {
    // Lives for one pass, so its node is off the anchor before the next case looks for one.
    auto pager = QvDbPager::create(controllerWith(c.flags).get(), c.fileReadDone, &anchor);
    EXPECT_EQ(pager != nullptr, c.made) << c.flags << " " << c.fileReadDone;
    void* node = nullptr;
    EXPECT_EQ(anchor.extension(kQvStubExtPagerNode, node), c.made);
  }
  EXPECT_EQ(QvDbPager::create(nullptr, true, &anchor), nullptr);
  EXPECT_EQ(anchor.flags(), 0u) << "every pager took its anchor node with it";
}

TEST(ObjectPager, LoadedObjectsQueueByLastUseAndTheListLeavesNoNodes) {
  QvStubBTree table;
  QvDbStub* anchor = table.addStub(nullptr, 1);
  QvDbStub* first = table.addStub(nullptr, 2);
  QvDbStub* second = table.addStub(nullptr, 3);
  QvDbStub* third = table.addStub(nullptr, 4);
  int other = 0;
  // Gives this stub an extension of another kind first, to show that the pager's node is added and
  // removed beside it.
  second->setExtension(kQvStubExtLinkedId, &other);
  {
    auto pager = QvDbPager::create(controllerWith(3).get(), false, anchor);
    ASSERT_NE(pager, nullptr);
    EXPECT_EQ(listed(*pager), std::vector<QvDbHandle>{});
    pager->appendLoaded(first, 10);
    pager->appendLoaded(second, 20);
    pager->appendLoaded(third, 30);
    EXPECT_EQ(listed(*pager), (std::vector<QvDbHandle>{2, 3, 4}));
    // Moves the stub to the end, so the least recently used one stands first: 2, 3, 4 becomes 3,
    // 4, 2.
    pager->touch(first);
    EXPECT_EQ(listed(*pager), (std::vector<QvDbHandle>{3, 4, 2}));
    EXPECT_EQ(QvDbPager::datum(first), 10u) << "a touch keeps the datum";
    // Appending a stub already listed moves it instead of listing it twice, and replaces its
    // datum: 3, 4, 2 becomes 3, 2, 4, and 30 becomes 31.
    pager->appendLoaded(third, 31);
    EXPECT_EQ(listed(*pager), (std::vector<QvDbHandle>{3, 2, 4}));
    EXPECT_EQ(QvDbPager::datum(third), 31u);
  }
  for (QvDbStub* stub : {anchor, first, second, third})
    EXPECT_FALSE(stub->hasFlags(kQvStubExtPagerNode)) << stub->handle();
  void* value = nullptr;
  ASSERT_TRUE(second->extension(kQvStubExtLinkedId, value));
  EXPECT_EQ(value, &other) << "the stub's other extension is untouched";
}

TEST(ObjectPager, WithoutTheLoadedListLoadsAreNotListed) {
  // Both stubs are declared before the pager and so outlive it, which matters because it takes its
  // nodes off them when it goes.
  QvDbStub anchor(nullptr, 1);
  QvDbStub loaded(nullptr, 2);
  auto pager = QvDbPager::create(controllerWith(2).get(), false, &anchor);
  ASSERT_NE(pager, nullptr);
  pager->appendLoaded(&loaded, 1);
  EXPECT_FALSE(loaded.hasFlags(kQvStubExtPagerNode));
  // Unlike a load, a use does list the stub, even one that had no node yet.
  pager->touch(&loaded);
  EXPECT_EQ(listed(*pager), (std::vector<QvDbHandle>{2}));
}

TEST(ObjectPager, FailedAllocationsLeaveStubsAndListAsTheyWere) {
  QvDbStub anchor(nullptr, 1);
  QvDbStub loaded(nullptr, 2);
  // Made before any failure is armed, so that its own allocation is not the one that fails.
  auto controller = controllerWith(3);
  // The number tells how many allocations succeed first. With 1 the pager already exists when the
  // node fails, and the anchor must still end up without flags.
  for (int failing : {0, 1}) {  // the pager, then the anchor's node
    QvFailingAllocation failure(failing);
    EXPECT_EQ(qvCodeThrownBy([&] { QvDbPager::create(controller.get(), true, &anchor); }), 9u)
        << failing;
  }
  EXPECT_EQ(anchor.flags(), 0u);
  auto pager = QvDbPager::create(controller.get(), true, &anchor);
  {
    QvFailingAllocation failure;
    EXPECT_EQ(qvCodeThrownBy([&] { pager->appendLoaded(&loaded, 1); }), 9u);
  }
  // The node is the allocation that fails here, and neither the stub nor the ring may show a trace
  // of the attempt.
  EXPECT_EQ(loaded.flags(), 0u);
  EXPECT_EQ(listed(*pager), std::vector<QvDbHandle>{});
}

}  // namespace
