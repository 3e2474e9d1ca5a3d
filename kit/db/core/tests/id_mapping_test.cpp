// The id mapping keeps its pairs in the key stubs: lookups, replacement, removal, the order of
// iteration, and no mark left behind when the mapping goes.
#include <gtest/gtest.h>

#include "kit/db/core/ids/id_mapping.h"
#include "kit/db/core/ids/stub.h"
#include "kit/db/core/ids/stub_btree.h"
#include "kit/rx/tests/kit_test_support.h"

namespace id_mapping_tests {

// The table belongs to the fixture, so the stubs outlive a mapping made inside a test and can be
// examined after it is gone.
class IdMappingTest : public ::testing::Test {
 protected:
  QvDbObjectId stubAt(QvDbHandle handle) { return QvDbObjectId(table_.addStub(nullptr, handle)); }
  static std::vector<QvDbObjectId> keysOf(const QvDbIdMapping& mapping) {
    std::vector<QvDbObjectId> keys;
    for (QvDbIdMapping::Iterator it = mapping.pairs(); !it.atEnd(); it.advance()) keys.push_back(it.currentPair().key);
    return keys;
  }
  QvStubBTree table_;
};

TEST_F(IdMappingTest, PairsLiveInTheKeyStubsUntilTheMappingGoes) {
  const QvDbObjectId a = stubAt(1), b = stubAt(2), copy = stubAt(3);
  // A stub that already links elsewhere keeps nothing of the mapping afterwards.
  QvDbStub* other = table_.addStub(nullptr, 9);
  // This entry is of another kind than the mapping's own, so the cleanup must take off only what
  // the mapping added.
  b.stub()->setExtension(kQvStubExtPagerNode, other);
  {
    // The inner block ends the mapping's life before the stubs are checked.
    QvDbIdMappingPtr mapping = QvDbIdMapping::create();
    mapping->assign({a, copy, true, false});
    mapping->assign({b, QvDbObjectId(), false, true});
    mapping->assign({a, copy, true, true});  // replaces, listed once
    // The caller fills in the key, and lookup completes the value and the flags.
    QvDbIdMappingPair found{a};
    ASSERT_TRUE(mapping->lookup(found));
    EXPECT_EQ(found.value, copy);
    EXPECT_TRUE(found.cloned && found.ownerTranslated);
    // A pair with a null value still counts as found, unlike a missing pair.
    QvDbIdMappingPair nullValue{b};
    ASSERT_TRUE(mapping->lookup(nullValue));
    EXPECT_TRUE(nullValue.value.isNull());
    // This id occurs only as a value, never as a key, so there is no pair for it.
    QvDbIdMappingPair none{copy};
    EXPECT_FALSE(mapping->lookup(none));
    EXPECT_EQ(keysOf(*mapping), (std::vector<QvDbObjectId>{a, b}));

    EXPECT_TRUE(mapping->remove(a));
    EXPECT_FALSE(mapping->remove(a));
    EXPECT_EQ(keysOf(*mapping), (std::vector<QvDbObjectId>{b}));
    // The key shows up at its old place as well as at the end, so code that walks the pairs must
    // cope with meeting a key twice.
    mapping->assign({a, copy});  // listed again after its removal: met twice
    EXPECT_EQ(keysOf(*mapping), (std::vector<QvDbObjectId>{a, b, a}));
  }
  for (const QvDbObjectId& id : {a, b}) EXPECT_FALSE(id.stub()->hasFlags(kQvStubMappingBits));
  void* value = nullptr;
  EXPECT_FALSE(a.stub()->extension(kQvStubExtLinkedId, value));
  ASSERT_TRUE(b.stub()->extension(kQvStubExtPagerNode, value));
  EXPECT_EQ(value, other);
}

TEST_F(IdMappingTest, NullKeysAndStepsPastTheEndAreRefused) {
  QvDbIdMappingPtr mapping = QvDbIdMapping::create();
  // An iterator at the end still answers a pair with a null key; only advancing it throws.
  QvDbIdMapping::Iterator empty = mapping->pairs();
  EXPECT_TRUE(empty.atEnd());
  EXPECT_TRUE(empty.currentPair().key.isNull());
  // A null key is an error only when assigning; lookup and remove just answer false for it.
  EXPECT_EQ(qvCodeThrownBy([&] { mapping->assign({QvDbObjectId(), stubAt(4)}); }), 21);
  EXPECT_EQ(qvCodeThrownBy([&] { empty.advance(); }), 145);
  QvDbIdMappingPair pair{QvDbObjectId()};
  EXPECT_FALSE(mapping->lookup(pair));
  EXPECT_FALSE(mapping->remove(QvDbObjectId()));
  EXPECT_EQ(mapping->destinationDatabase(), nullptr);
  EXPECT_EQ(mapping->cloneContext(), kQvCloneDeep);
  EXPECT_EQ(mapping->duplicateRecordPolicy(), 1);
}

}  // namespace id_mapping_tests
