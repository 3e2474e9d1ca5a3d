/*
 * Tests an array whose copies share one counted buffer until a write gives the writer a private
 * one, while empty arrays share a static buffer. Many cases keep a second array on the same
 * buffer, which shows both that a write leaves the other copy alone and that a refused call
 * changes nothing. The counts of strings and objects held as elements reveal whether each element
 * is constructed and released exactly once. The hooks of memory.h count allocations and make them
 * fail.
 */
#include "kit/rx/shared_array.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "kit/rx/memory.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

std::vector<int> elementsOf(const QvArray<int>& array) {
  return std::vector<int>(array.begin(), array.end());
}

// Appending one value at a time lets the buffer grow by the usual rule, so one value leaves a
// capacity of 1 and three leave a capacity of 3. Tests that need a full buffer rely on this.
QvArray<int> arrayOf(std::initializer_list<int> values) {
  QvArray<int> array;
  for (int value : values) array.append(value);
  return array;
}

TEST(SharedArray, EmptyArraysAllocateNothing) {
  const std::int64_t before = qvMemAllocationCount();
  {
    QvArray<int> a;
    QvArray<QvString> b;
    QvArray<int> c = a;
    c = QvArray<int>();
    unsigned index = 0;
    // On an empty array a start index past the end is simply not found. On an array with elements
    // it is an error, as the range test shows.
    EXPECT_FALSE(a.find(3, index, 7));
    // Null, so that no caller gets a writable pointer into the static buffer shared by empty
    // arrays.
    EXPECT_EQ(c.mutableData(), nullptr);
    a.resize(0);
    b.setPhysicalLength(0);
    QvArray<int> d(std::move(c));
    a = d;
  }
  EXPECT_EQ(qvMemAllocationCount(), before);
  // Taking and dropping the empty buffer leaves its count alone: a drift could one day make it
  // look private, and a write would then land in the static buffer.
  EXPECT_EQ(QvArray<int>().sharedCount(), 2);
}

TEST(SharedArray, GrowthFollowsTheKitsRule) {
  QvArray<int> array;
  std::vector<unsigned> capacities;
  for (int i = 0; i < 4; ++i) {
    array.append(i);
    capacities.push_back(array.capacity());
  }
  // A full buffer triples: the second append finds 1 place taken and asks for 3, and the fourth
  // finds 3 taken and asks for 9.
  EXPECT_EQ(capacities, (std::vector<unsigned>{1, 3, 3, 9}));

  // A positive step rounds the need up to a multiple of itself, so 9 elements with a step of 8
  // take 16 places.
  QvArray<int> stepped(0, 8);
  stepped.resize(9);
  EXPECT_EQ(stepped.capacity(), 16u);
  // A negative step is a percentage of the present size: 4 plus 50 percent is 6, which covers the
  // 5 needed. Growing from 0 by a percentage stays at 0, so in the next line the need of 9
  // decides.
  EXPECT_EQ(qvArrayGrownCapacity(5, -50, 4), 6u);
  EXPECT_EQ(qvArrayGrownCapacity(9, -200, 0), 9u);
}

TEST(SharedArray, CopiesShareUntilAWriteAndWritesUnshare) {
  QvArray<int> original = arrayOf({1, 2, 3});
  QvArray<int> copy = original;
  EXPECT_EQ(original.sharedCount(), 2);
  // The write moves copy to a buffer of its own, so each array ends up as the one holder of its
  // buffer.
  copy.setAt(0, 9);
  EXPECT_EQ(copy.sharedCount(), 1);
  EXPECT_EQ(original.sharedCount(), 1);
  EXPECT_EQ(elementsOf(original), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(elementsOf(copy), (std::vector<int>{9, 2, 3}));

  QvArray<int> shrunk = original;
  // A physical length below the length cuts elements off. The buffer is shared, so the cut has to
  // happen in a private copy.
  shrunk.setPhysicalLength(2);
  EXPECT_EQ(elementsOf(shrunk), (std::vector<int>{1, 2}));
  EXPECT_EQ(elementsOf(original), (std::vector<int>{1, 2, 3}));
  QvArray<int> dropped = original;
  // Length zero gives the shared buffer back without touching its elements, and the original is
  // the single holder again.
  dropped.setPhysicalLength(0);
  EXPECT_TRUE(dropped.isEmpty());
  EXPECT_EQ(original.sharedCount(), 1);
  EXPECT_EQ(elementsOf(original), (std::vector<int>{1, 2, 3}));
}

// Lengthening without zeroing writes into a private buffer: a copy and the shared empty
// buffer keep what they held, and a length below the array's is refused.
TEST(SharedArray, LengtheningUnsetKeepsTheElementsInAPrivateBuffer) {
  QvArray<int> array = arrayOf({1, 2, 3});
  const QvArray<int> copy = array;
  // The pointer leads to the first element, not to the first new one, so the two added places are
  // 3 and 4. Their contents are not set, and they must be written before they are read.
  int* elements = array.lengthenUnset(5);
  elements[3] = 4;
  elements[4] = 5;
  EXPECT_EQ(elementsOf(array), (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(elementsOf(copy), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(qvCodeThrownBy([&] { array.lengthenUnset(4); }), 28u);
  EXPECT_EQ(array.length(), 5u);

  QvArray<int> empty;
  // The array starts on the static empty buffer. Had the 9 landed there, a fresh empty array would
  // be affected too.
  empty.lengthenUnset(2)[1] = 9;
  EXPECT_EQ(empty[1], 9);
  EXPECT_TRUE(QvArray<int>().isEmpty());
}

TEST(SharedArray, AnElementOfTheArrayItselfIsCopiedBeforeTheBufferMoves) {
  QvArray<int> plain = arrayOf({7});
  ASSERT_EQ(plain.capacity(), 1u);
  // The single place is taken, so the append replaces the buffer that its own argument refers to.
  // Unless the value is copied first, the reference would dangle. The next two calls repeat this
  // with a shift of the elements and with a further growth.
  plain.append(plain[0]);
  plain.insertAt(0, plain[1]);
  plain.resize(5, plain[0]);
  EXPECT_EQ(elementsOf(plain), (std::vector<int>{7, 7, 7, 7, 7}));

  QvArray<int> doubled = arrayOf({1, 2, 3});
  // The source range spans the point of insertion, so part of it would be shifted while it is
  // read. The result is 1, then the whole old array, then the old 2 and 3.
  doubled.insertRange(doubled.begin() + 1, doubled.begin(), doubled.end());
  EXPECT_EQ(elementsOf(doubled), (std::vector<int>{1, 1, 2, 3, 2, 3}));

  QvArray<QvString> names;
  names.append(QvString(u"first"));
  names.append(names[0]);  // full buffer: the value lives in the buffer being replaced
  names.insertValues(names.begin() + 1, 2, names[1]);
  ASSERT_EQ(names.length(), 4u);
  for (const QvString& name : names) EXPECT_EQ(name, u"first");

  // Moved in, an element of the array itself is copied all the same.
  QvArray<QvString> full;
  full.append(QvString(u"only"));
  ASSERT_EQ(full.capacity(), 1u);
  // Moving out of the element would leave place 0 empty, so an argument that lies inside the array
  // is copied even though it was passed as movable.
  full.append(std::move(full.at(0)));
  EXPECT_EQ(full[0], u"only");
  EXPECT_EQ(full[1], u"only");
}

TEST(SharedArray, AppendingAMovedValueTakesItsReference) {
  QvString name(u"layer");
  QvArray<QvString> names;
  // The variable name is still in scope, so a count of 1 afterwards proves that its reference was
  // taken over. A copy would show 2.
  names.append(std::move(name));
  names.append(QvString(u"other"));
  EXPECT_EQ(names[0].sharedCount(), 1);
  EXPECT_EQ(names[1].sharedCount(), 1);
  EXPECT_EQ(names[0], u"layer");
}

TEST(SharedArray, IndexAndRangeErrorsLeaveTheArrayUnchanged) {
  QvArray<int> array = arrayOf({1, 2, 3});
  // This second holder lets the count at the end tell whether a refused call had already made a
  // private copy.
  const QvArray<int> view = array;
  unsigned index = 0;
  // Its address lies outside the array's buffer and serves as a foreign position.
  const int other = 5;
  const std::pair<const char*, std::function<void()>> calls[] = {
      {"read past the end", [&] { (void)array[3]; }},
      {"setAt", [&] { array.setAt(3, 0); }},
      {"removeAt", [&] { array.removeAt(7); }},
      {"insertAt past the end", [&] { array.insertAt(4, 0); }},
      {"removeSubArray reversed", [&] { array.removeSubArray(2, 1); }},
      {"removeSubArray at the end", [&] { array.removeSubArray(3, 3); }},
      {"find from the end", [&] { array.find(1, index, 3); }},
      {"insertValues outside", [&] { array.insertValues(array.end() + 1, 1, 0); }},
      {"insertValues elsewhere", [&] { array.insertValues(&other, 1, 0); }},
      {"erase reversed", [&] { array.erase(array.begin() + 2, array.begin() + 1); }},
      {"erase past the end", [&] { array.erase(array.begin(), array.end() + 1); }},
      {"insertRange outside", [&] { array.insertRange(&other, &other, &other + 1); }},
  };
  for (const auto& [name, call] : calls) EXPECT_EQ(qvCodeThrownBy(call), 28u) << name;
  // Here the position is valid and the source range is reversed, which is reported as code 5,
  // apart from the position errors with code 28.
  EXPECT_EQ(qvCodeThrownBy([&] { array.insertRange(array.end(), array.end(), array.begin()); }),
            5u);
  EXPECT_EQ(elementsOf(array), (std::vector<int>{1, 2, 3}));
  // Still two holders, so the arguments were checked before the buffer was unshared.
  EXPECT_EQ(array.sharedCount(), 2);
}

TEST(SharedArray, RemovalsAndSearches) {
  QvArray<int> array = arrayOf({1, 2, 3, 4, 5});
  array.removeAt(0);
  // After the removal the array is 2, 3, 4, 5. The erase takes out 3 and 4, its end being
  // exclusive, and returns the place where 5 now stands.
  EXPECT_EQ(array.erase(array.begin() + 1, array.begin() + 3), array.begin() + 1);
  EXPECT_EQ(elementsOf(array), (std::vector<int>{2, 5}));
  unsigned index = 0;
  EXPECT_TRUE(array.find(5, index));
  EXPECT_EQ(index, 1u);
  // The 2 stands at index 0, before the start of the search.
  EXPECT_FALSE(array.find(2, index, 1));
  const unsigned capacity = array.capacity();
  // Both bounds are inclusive, so the last index is length minus 1.
  array.removeSubArray(0, array.length() - 1);
  EXPECT_TRUE(array.isEmpty());
  EXPECT_EQ(array.capacity(), capacity);  // emptied, its buffer kept

  QvArray<int> reversed = arrayOf({1, 2, 3});
  reversed.reverse();
  EXPECT_EQ(elementsOf(reversed), (std::vector<int>{3, 2, 1}));
}

TEST(SharedArray, ObjectElementsAreConstructedAndReleased) {
  QvString name(u"layer");
  {
    QvArray<QvString> names;
    names.resize(3, name);
    // The count is 4: three elements and name itself. The copy adds none while it shares, and its
    // removal then builds a buffer of two elements, which gives 6. Shrinking names to one element
    // drops two, which gives 4 again.
    EXPECT_EQ(name.sharedCount(), 4);
    QvArray<QvString> copy = names;
    copy.removeAt(1);  // shared: the copy gets its own buffer of two
    EXPECT_EQ(name.sharedCount(), 6);
    names.resize(1);
    EXPECT_EQ(name.sharedCount(), 4);
    names.insertAt(0, QvString(u"zero"));
    EXPECT_EQ(names[0], u"zero");
    EXPECT_EQ(names[1], u"layer");
    const QvString more[] = {QvString(u"a"), name};
    names.insertRange(names.begin() + 1, std::begin(more), std::end(more));
    EXPECT_EQ(names.length(), 4u);
    EXPECT_EQ(names[1], u"a");
    EXPECT_EQ(names[3], u"layer");
  }
  EXPECT_EQ(name.sharedCount(), 1);

  // An array of counted pointers releases its references.
  struct Counted : QvRxObject {};
  QvRxObjectPtr object = QvRxObjectPtr::adopt(new QvRxObjectImpl<Counted>());
  {
    QvArray<QvRxObjectPtr> pointers;
    // Three elements and the test's own pointer make 4, and the copy's private buffer of two makes
    // 6 after the removal.
    pointers.resize(3, object);
    QvArray<QvRxObjectPtr> copy = pointers;
    copy.removeAt(0);
    EXPECT_EQ(object->referenceCount(), 6);
  }
  EXPECT_EQ(object->referenceCount(), 1);
}

TEST(SharedArray, ExhaustedMemoryAndHugeSizesLeaveTheArrayUnchanged) {
  QvArray<int> array = arrayOf({1, 2, 3});
  const QvArray<int> view = array;
  {
    QvFailingAllocation fail;
    EXPECT_EQ(qvCodeThrownBy([&] { array.append(4); }), 9u);
  }
  {
    QvFailingAllocation fail;
    // Writing one element needs memory here because view shares the buffer. The private copy has
    // to be obtained before anything is changed.
    EXPECT_EQ(qvCodeThrownBy([&] { array.setAt(0, 0); }), 9u);
  }
  EXPECT_EQ(qvCodeThrownBy([&] { array.resize(0xFFFFFFF0u); }), 9u);
  // The new length would be 3 + 4294967295, which wraps to 2 in 32 bits. The sum has to be checked
  // first, or a tiny buffer would be taken for a huge insertion.
  EXPECT_EQ(qvCodeThrownBy([&] { array.insertValues(array.end(), 0xFFFFFFFFu, 0); }), 9u);
  EXPECT_EQ(elementsOf(array), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(array.sharedCount(), 2);

  QvArray<QvString> names;
  names.append(QvString(u"a"));
  names.append(QvString(u"b"));
  // Sharing the buffer makes the removal below allocate, so that it can fail.
  const QvArray<QvString> shared = names;
  {
    QvFailingAllocation fail;
    EXPECT_EQ(qvCodeThrownBy([&] { names.removeAt(0); }), 9u);
  }
  EXPECT_EQ(names.length(), 2u);
  EXPECT_EQ(names[0], u"a");
}

}  // namespace
