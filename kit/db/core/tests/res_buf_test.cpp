/*
 * Exercises result buffers from single values up to whole chains. The group code decides which
 * kind of value a buffer stores, so the code-to-kind table is checked first, and the tests after
 * it cover typed access, conversion, changes of code and assignment. Later tests link buffers into
 * chains, watching reference counts, and pass them through the recording DXF filer. Most tests
 * need the fixture, which has the buffer class registered; the table test does without it, and the
 * last test depends on the class not being registered.
 */
#include "kit/db/core/xdata/res_buf.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/tests/filing_classes_fixture.h"
#include "kit/db/core/tests/recording_dxf_filer.h"
#include "kit/db/core/xdata/res_buf_links.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/rx_class.h"
#include "kit/rx/tests/kit_runtime_fixture.h"
#include "kit/rx/tests/kit_test_support.h"

namespace res_buf_tests {

// The table is written out by ranges, both ends included, and every code from -20 to 5100 is
// compared with it. Codes in the gaps are thus checked too and must give 0.
TEST(DxfValueKind, EveryCodeHasTheKindOfItsRange) {
  struct Range {
    int first, last, kind;
  } ranges[] = {
      {-4, -4, 2},     {-2, -2, 15},     {-1, -1, 14},     {0, 4, 2},        {5, 5, 12},
      {6, 8, 1},       {9, 9, 2},        {10, 19, 9},      {20, 49, 7},      {50, 59, 8},
      {60, 79, 5},     {90, 99, 6},      {100, 102, 2},    {105, 105, 12},   {110, 119, 9},
      {120, 149, 7},   {160, 169, 18},   {170, 179, 5},    {210, 219, 9},    {220, 220, 7},
      {221, 223, 9},   {230, 230, 7},    {231, 233, 9},    {270, 279, 5},    {280, 289, 4},
      {290, 299, 3},   {300, 309, 2},    {310, 319, 10},   {320, 329, 13},   {330, 339, 14},
      {340, 349, 15},  {350, 359, 16},   {360, 369, 17},   {370, 389, 5},    {390, 399, 13},
      {400, 409, 5},   {410, 419, 2},    {420, 429, 6},    {430, 439, 2},    {440, 459, 6},
      {460, 469, 7},   {470, 479, 2},    {1000, 1002, 2},  {1003, 1003, 11}, {1004, 1004, 10},
      {1005, 1005, 12}, {1010, 1013, 9}, {1020, 1059, 7},  {1060, 1070, 5},  {1071, 1071, 6},
      {5001, 5001, 7}, {5002, 5002, 9},  {5003, 5003, 5},  {5004, 5004, 8},  {5005, 5005, 2},
      {5008, 5008, 8}, {5009, 5009, 9},  {5010, 5010, 6},  {5020, 5020, 2},
  };
  // The ranges do not overlap, so the first match is the only one and the order of the rows does
  // not matter.
  auto expected = [&](int code) {
    for (const Range& r : ranges)
      if (code >= r.first && code <= r.last) return r.kind;
    return 0;  // the gaps, 5000, the value-type codes stored by code, and beyond the tables
  };
  // ASSERT stops at the first mismatch, so one wrong range does not print a line for each of its
  // codes.
  for (int code = -20; code <= 5100; ++code)
    ASSERT_EQ(qvDxfValueKind(code), expected(code)) << "group code " << code;
  // The ends of the int range must also give 0, where a lookup by offset into a table could
  // overflow.
  for (int code : {INT32_MIN, -7, 70000, INT32_MAX}) EXPECT_EQ(qvDxfValueKind(code), 0);
}

class ResBuf : public KitWithFilingClasses {};

// A refused call must leave the buffer as it was. A new buffer has code 5000, which has no value
// kind, so even reading a boolean from it fails.
TEST_F(ResBuf, GettersOfAnotherKindGive68AndLeaveTheBuffer) {
  QvResBufPtr fresh = QvResBuf::newInstance();
  EXPECT_EQ(fresh->typeCode(), 5000);
  EXPECT_TRUE(fresh->next().isNull());
  EXPECT_EQ(qvCodeThrownBy([&] { fresh->getBool(); }), eQvInvalidResBuf);

  QvResBufPtr text = QvResBuf::create(1);
  text->setString(u"kept");
  // All calls run on the same string buffer, setters included. One that changed the code or the
  // value before throwing would show in the checks of the text and code that follow.
  const std::function<void()> wrongKind[] = {
      [&] { text->getBool(); },       [&] { text->getInt8(); },     [&] { text->getInt16(); },
      [&] { text->getInt32(); },      [&] { text->getInt64(); },    [&] { text->getDouble(); },
      [&] { text->getColor(); },      [&] { text->getResBuf(); },   [&] { text->getSelectionSet(); },
      [&] { text->objectIdStorage(); }, [&] { text->getHandle(); },
      [&] { text->setBool(true); },   [&] { text->setInt8(1); },    [&] { text->setInt16(1); },
      [&] { text->setInt32(1); },     [&] { text->setInt64(1); },   [&] { text->setDouble(1); },
      [&] { text->setPoint3d({1, 2, 3}); }, [&] { text->setBinaryChunk({}); },
      [&] { text->setHandle(5); },    [&] { text->setObjectId(QvDbObjectId()); },
      [&] { text->setColor(QvCmColor()); }, [&] { text->setResBuf(nullptr); },
  };
  for (const auto& call : wrongKind) EXPECT_EQ(qvCodeThrownBy(call), eQvInvalidResBuf);
  // Reading a point or a chunk from the wrong kind of buffer reports a different error from the
  // other getters, though the setters for both report the usual one.
  EXPECT_EQ(qvCodeThrownBy([&] { text->getPoint3d(); }), eQvInvalidGroupCode);
  EXPECT_EQ(qvCodeThrownBy([&] { text->getBinaryChunk(); }), eQvInvalidGroupCode);
  EXPECT_EQ(qvText(text->getString()), u"kept");
  EXPECT_EQ(text->typeCode(), 1);

  // The refusal works the other way round as well: a string cannot be put into a buffer for
  // doubles.
  QvResBufPtr real = QvResBuf::create(40);
  real->setDouble(2.5);
  EXPECT_EQ(qvCodeThrownBy([&] { real->setString(u"x"); }), eQvInvalidResBuf);
  EXPECT_EQ(real->getDouble(), 2.5);
}

TEST_F(ResBuf, SmallIntegersWidenAndHandlesTravelAsTextOrBits) {
  QvResBufPtr byte = QvResBuf::create(280);
  // 200 does not fit a signed byte and becomes 200 - 256 = -56. The wider getters must extend the
  // sign; without that the 16-bit one would give 200.
  byte->setInt8(std::int8_t(200));
  EXPECT_EQ(byte->getInt8(), -56);
  EXPECT_EQ(byte->getInt16(), -56);
  EXPECT_EQ(byte->getInt32(), -56);
  EXPECT_EQ(byte->getInt64(), -56);

  QvResBufPtr shortValue = QvResBuf::create(70);
  // Any value but 0 counts as true; 2 tells this apart from a comparison with 1.
  shortValue->setInt16(2);
  EXPECT_TRUE(shortValue->getBool());
  shortValue->setInt16(-2);
  EXPECT_EQ(shortValue->getInt64(), -2);
  QvResBufPtr longValue = QvResBuf::create(90);
  longValue->setInt32(-7);
  EXPECT_EQ(longValue->getInt64(), -7);
  // Integers can be read wider than they are stored but not narrower, even where the value, here
  // -7, would fit.
  EXPECT_EQ(qvCodeThrownBy([&] { longValue->getInt16(); }), eQvInvalidResBuf);

  // Code 5 keeps a handle as hexadecimal text, in capitals and without leading zeros; handle 0 is
  // the text "0", not an empty one.
  QvResBufPtr handleText = QvResBuf::create(5);
  handleText->setHandle(0x1F);
  EXPECT_EQ(qvText(handleText->getString()), u"1F");
  EXPECT_EQ(handleText->getHandle(), 0x1Fu);
  handleText->setHandle(0);
  EXPECT_EQ(qvText(handleText->getString()), u"0");
  handleText->setString(u"1g");  // characters outside the hexadecimal digits count as 0
  EXPECT_EQ(handleText->getHandle(), 0x10u);
  // All 64 bits must survive the way through sixteen digits of text.
  handleText->setHandle(0xFFFFFFFFFFFFFFFFull);
  EXPECT_EQ(handleText->getHandle(), 0xFFFFFFFFFFFFFFFFull);

  // Code 330 keeps the handle as a number. The top bit is set to show that it is not lost or taken
  // for a sign, and turning the handle into an id needs a database.
  QvResBufPtr reference = QvResBuf::create(330);
  reference->setHandle(0x8000000000000001ull);
  EXPECT_EQ(reference->getHandle(), 0x8000000000000001ull);
  EXPECT_EQ(qvCodeThrownBy([&] { reference->getObjectId(nullptr); }), eQvNoDatabase);

  // Code -1 stores the id itself, so it can be read without a database. The stub address is
  // invented and is compared, never followed.
  QvResBufPtr id = QvResBuf::create(-1);
  const QvDbObjectId someId(reinterpret_cast<QvDbStub*>(std::uintptr_t(64)));
  id->setObjectId(someId);
  EXPECT_EQ(id->getObjectId(nullptr).stub(), someId.stub());
  EXPECT_EQ(id->objectIdStorage()->stub(), someId.stub());
}

// One buffer is led through a series of codes. Where the new code has the same storage the value
// stays; otherwise it is dropped and the new storage begins at its initial value.
TEST_F(ResBuf, ChangingTheTypeCodeKeepsTheValueOnlyWithTheSameStorage) {
  QvResBufPtr buffer = QvResBuf::create(1);
  buffer->setString(u"name");
  buffer->setTypeCode(2);
  EXPECT_EQ(qvText(buffer->getString()), u"name");
  // From string to point the storage changes, so the text is gone and the point starts at the
  // origin.
  buffer->setTypeCode(10);
  EXPECT_EQ(buffer->getPoint3d(), QvGePoint3d(0, 0, 0));
  buffer->setPoint3d({1, 2, 3});
  // A 2d point replaces x and y and leaves z: (1, 2, 3) becomes (4, 5, 3).
  buffer->setPoint2d({4, 5});
  EXPECT_EQ(buffer->getPoint3d(), QvGePoint3d(4, 5, 3));
  buffer->setTypeCode(310);
  EXPECT_TRUE(buffer->getBinaryChunk().isEmpty());
  const std::uint8_t bytes[] = {1, 2, 3};
  QvBinaryData data;
  data.insertRange(data.end(), bytes, bytes + 3);
  buffer->setBinaryChunk(data);
  EXPECT_EQ(data.sharedCount(), 2);  // shared, not copied
  // Codes 310 and 1004 are both binary chunks, so the three bytes stay.
  buffer->setTypeCode(1004);
  EXPECT_EQ(buffer->getBinaryChunk().length(), 3u);
  buffer->setTypeCode(5011);
  EXPECT_TRUE(buffer->getColor().isByLayer());
  QvCmColor foreground;
  foreground.setEntityColor(0xC5000000);  // 197 is stored as index 7
  // The top byte 0xC5 is 197. The buffer stores 0xC3 there instead, with 7 in the low byte, so the
  // color read back is not the one that was set.
  buffer->setColor(foreground);
  EXPECT_EQ(buffer->getColor().entityColor(), 0xC3000007u);
  // The color's bits must not show through as an integer after the change; the 16-bit value starts
  // at 0.
  buffer->setTypeCode(70);
  EXPECT_EQ(buffer->getInt16(), 0);
}

// A buffer made for a code holds the initial value of the code's storage, as one that is given
// the code afterwards does.
TEST_F(ResBuf, ACreatedBufferHoldsTheInitialValueOfItsCodesStorage) {
  // Each row pairs a code with a check of its initial value. The same check runs on a buffer
  // created with the code and on a new one given it by setTypeCode, so the two ways cannot drift
  // apart.
  const struct {
    int code;
    std::function<bool(const QvResBuf&)> holdsInitialValue;
  } cases[] = {
      {1, [](const QvResBuf& b) { return b.getString().isEmpty(); }},
      {1004, [](const QvResBuf& b) { return b.getBinaryChunk().isEmpty(); }},
      {10, [](const QvResBuf& b) { return b.getPoint3d() == QvGePoint3d(0, 0, 0); }},
      {5011, [](const QvResBuf& b) { return b.getColor().isByLayer(); }},
      {-1, [](const QvResBuf& b) { return b.getObjectId(nullptr).isNull(); }},
      {5023, [](const QvResBuf& b) { return b.getResBuf().isNull(); }},
      {70, [](const QvResBuf& b) { return b.getInt16() == 0; }},
      {40, [](const QvResBuf& b) { return b.getDouble() == 0.0; }},
      {330, [](const QvResBuf& b) { return b.getHandle() == 0; }},
  };
  for (const auto& c : cases) {
    const QvResBufPtr created = QvResBuf::create(c.code);
    EXPECT_EQ(created->typeCode(), c.code);
    EXPECT_TRUE(created->next().isNull()) << c.code;
    EXPECT_TRUE(c.holdsInitialValue(*created)) << c.code;
    QvResBufPtr given = QvResBuf::newInstance();
    given->setTypeCode(c.code);
    EXPECT_TRUE(c.holdsInitialValue(*given)) << c.code;
  }
}

// Assignment leaves the target's own link alone: the source has a next buffer, and the target
// still has none afterwards.
TEST_F(ResBuf, AssignmentCopiesCodeAndValueButNotTheLink) {
  QvResBufPtr source = QvResBuf::create(10);
  source->setPoint3d({1, 2, 3});
  source->setNext(QvResBuf::create(70).get());
  QvResBufPtr target = QvResBuf::create(1);
  target->assignFrom(source.get());
  EXPECT_EQ(target->typeCode(), 10);
  EXPECT_EQ(target->getPoint3d(), QvGePoint3d(1, 2, 3));
  EXPECT_TRUE(target->next().isNull());

  // Code 5016 has no value, but it can be assigned; the code alone is taken over and the point
  // held before does not prevent it.
  QvResBufPtr noValue = QvResBuf::create(5016);
  target->assignFrom(noValue.get());
  EXPECT_EQ(target->typeCode(), 5016);
  // Code 1006 lies in the gap between 1005 and 1010 and cannot be copied. The target has to keep
  // 5016, so the refusal must come before its code is changed.
  QvResBufPtr uncopyable = QvResBuf::create(1006);
  EXPECT_EQ(qvCodeThrownBy([&] { target->assignFrom(uncopyable.get()); }), eQvInvalidGroupCode);
  EXPECT_EQ(target->typeCode(), 5016);
  // A null source is accepted and changes nothing.
  target->assignFrom(nullptr);
  EXPECT_EQ(target->typeCode(), 5016);

  // The copy refers to the same nested buffer, not to a duplicate of it, so a change made through
  // one would be seen through the other.
  QvResBufPtr nested = QvResBuf::create(5023);
  nested->setResBuf(source.get());
  QvRxObjectPtr copy = nested->duplicate();
  EXPECT_EQ(QvResBufPtr(copy)->getResBuf().get(), source.get());
}

TEST_F(ResBuf, ChainsInsertAfterABufferAndLongChainsFreeWithoutRecursion) {
  QvResBufPtr a = QvResBuf::create(1), b = QvResBuf::create(2);
  QvResBufPtr c1 = QvResBuf::create(3), c2 = QvResBuf::create(4);
  EXPECT_EQ(QvResBuf::lastOfChain(a.get()), a.get());
  EXPECT_EQ(qvCodeThrownBy([] { QvResBuf::lastOfChain(nullptr); }), eQvNullObjectPointer);
  a->setNext(b.get());
  c1->setNext(c2.get());
  // The chain 3, 4 goes in between 1 and 2: its last buffer takes over the old link of the first,
  // giving 1, 3, 4, 2. The call returns the first buffer inserted.
  EXPECT_EQ(a->insertChain(c1.get()), c1.get());
  std::vector<int> codes;
  for (QvResBufPtr at = a; at; at = at->next()) codes.push_back(at->typeCode());
  EXPECT_EQ(codes, (std::vector<int>{1, 3, 4, 2}));

  // A link handed its buffer's reference holds it alone, and the link it replaces goes at once.
  const QvResBufPtr replaced = QvResBuf::create(5);
  c2->setNext(replaced.get());
  QvResBufPtr fresh = QvResBuf::create(6);
  // The plain pointer is taken before the move, since fresh no longer holds the buffer after it.
  QvResBuf* freshBuffer = fresh.get();
  EXPECT_EQ(c2->setNext(std::move(fresh)), freshBuffer);
  EXPECT_EQ(freshBuffer->referenceCount(), 1);
  // Only the local variable still holds the replaced buffer, which proves that the link gave up
  // its reference.
  EXPECT_EQ(replaced->referenceCount(), 1);

  // A buffer still held elsewhere stops the freeing walk and survives.
  QvResBufPtr head = QvResBuf::create(1);
  QvResBuf* tail = head.get();
  QvResBufPtr kept;
  // A million links are enough to exhaust the stack if freeing one buffer freed the next from
  // inside its own destruction.
  for (int i = 0; i < 1000000; ++i) {
    // The link takes a reference of its own, so the buffer lives on when the temporary returned by
    // create goes at the end of the statement.
    tail = tail->setNext(QvResBuf::create(70).get());
    if (i == 999990) kept = QvResBufPtr(tail);
  }
  // Freeing runs from the head and stops at the kept buffer, whose count falls to 1 as its
  // predecessor goes. The nine buffers behind it stay, so the plain pointer to the tail is still
  // valid.
  head.release();
  EXPECT_EQ(kept->referenceCount(), 1);
  EXPECT_EQ(QvResBuf::lastOfChain(kept.get()), tail);
}

// A list linked as a chain, copied or handed over: the same order, the last link ended, and
// a handed-over list leaves each buffer held by its link alone.
TEST_F(ResBuf, ListsLinkIntoOneChain) {
  // An empty list gives a null chain of length 0, and a single item is both first and last, so its
  // old link has to be cut.
  for (const std::size_t size : {std::size_t(0), std::size_t(1), std::size_t(3)}) {
    for (const bool handed : {false, true}) {
      std::vector<QvResBufPtr> items;
      for (std::size_t i = 0; i < size; ++i) items.push_back(QvResBuf::create(int(i) + 1));
      if (size != 0) items.back()->setNext(QvResBuf::create(99));  // an old link, to be cut
      // The addresses are noted first, because handing the list over takes the buffers out of it.
      std::vector<QvResBuf*> buffers;
      for (const QvResBufPtr& item : items) buffers.push_back(item.get());
      const QvResBufPtr chain = handed ? qvLinkResBufs(std::move(items)) : qvLinkResBufs(items);
      EXPECT_EQ(qvResBufChainLength(chain.get()), size) << size << handed;
      std::vector<QvResBuf*> walked;
      // The chain holds every buffer, so the plain pointer stays valid after the temporary
      // returned by next is gone.
      for (const QvResBuf* at = chain.get(); at != nullptr; at = at->next().get())
        walked.push_back(const_cast<QvResBuf*>(at));
      EXPECT_EQ(walked, buffers) << size << handed;
      // Counted only for the handed-over list; in the copied case the items in the list still hold
      // references of their own.
      if (handed)
        for (QvResBuf* buffer : buffers) EXPECT_EQ(buffer->referenceCount(), 1) << size;
    }
  }
}

// Items go from a filer into buffers and from there into a second filer. An item whose code has no
// value kind can be read as a buffer but is left out on writing, so six items become five.
TEST_F(ResBuf, DxfItemsReadAndWrittenAsBuffers) {
  RecordingDxfFiler filer;
  filer.writeString(8, u"LAYER");
  filer.writeInt16(1006, 0);  // a code without a value kind
  filer.writeDouble(50, 1.25, kQvDxfFilerPrecision);
  filer.writePoint3d(10, {1, 2, 3}, kQvDxfFilerPrecision);
  filer.writeInt8(280, -3);
  const std::uint8_t chunk[] = {9, 8};
  filer.writeBinaryChunk(310, chunk, 2);

  RecordingDxfFiler copy;
  std::vector<QvResBufPtr> read;
  for (int i = 0; i < 6; ++i) read.push_back(filer.readResBuf());
  EXPECT_EQ(read[1]->typeCode(), 1006);
  // The 0 recorded with code 1006 is not carried into the buffer, which has the code but no value
  // to give.
  EXPECT_EQ(qvCodeThrownBy([&] { read[1]->getInt16(); }), eQvInvalidResBuf);
  for (const QvResBufPtr& buffer : read) copy.writeResBuf(buffer.get());
  ASSERT_EQ(copy.items.size(), 5u);  // 1006 writes nothing
  EXPECT_EQ(copy.items[0].code, 8);
  EXPECT_EQ(qvText(copy.items[0].text), u"LAYER");
  EXPECT_EQ(copy.items[0].integer, 0);  // a name goes out with writeString, not writeName
  EXPECT_EQ(copy.items[1].real, 1.25);
  EXPECT_EQ(copy.items[2].point, QvGePoint3d(1, 2, 3));
  EXPECT_EQ(copy.items[3].integer, -3);
  EXPECT_EQ(copy.items[4].bytes.length(), 2u);

  // copyItemFrom moves the same items across, references as ids.
  RecordingDxfFiler source, target;
  source.writeString(1, u"a");
  source.writeInt16(1006, 0);
  source.writeObjectId(330, QvDbObjectId(reinterpret_cast<QvDbStub*>(std::uintptr_t(32))));
  // Each call takes one item from the source, even one it cannot pass on: 1006 is used up and not
  // written, so three calls leave two items.
  for (int i = 0; i < 3; ++i) target.copyItemFrom(&source);
  ASSERT_EQ(target.items.size(), 2u);
  EXPECT_EQ(target.items[1].code, 330);
  EXPECT_EQ(target.items[1].integer, 32);

  // A reference held as a handle needs the filer's database to be written.
  QvResBufPtr reference = QvResBuf::create(330);
  // The buffer holds just a number here; no id can be made of it because this filer has no
  // database to look it up in.
  reference->setHandle(0x2A);
  EXPECT_EQ(qvCodeThrownBy([&] { copy.writeResBuf(reference.get()); }), eQvNoDatabase);

  // An entity name (-1) read as a buffer keeps the id; a bare handle cannot go into one.
  RecordingDxfFiler names;
  auto* const stub = reinterpret_cast<QvDbStub*>(std::uintptr_t(48));
  names.writeObjectId(-1, QvDbObjectId(stub));
  QvResBufPtr name = names.readResBuf();
  EXPECT_EQ(name->getObjectId(nullptr).stub(), stub);
  EXPECT_EQ(qvCodeThrownBy([&] { name->setHandle(7); }), eQvInvalidResBuf);
  // The refused handle must not have overwritten the id.
  EXPECT_EQ(name->getObjectId(nullptr).stub(), stub);
}

// A buffer is made by the creation function the class holds: one set in place of its own is
// called for every buffer created.
TEST_F(ResBuf, CreatingCallsTheCreationFunctionTheClassHolds) {
  // Static, so that the function below can count without a capture; a lambda with captures would
  // not convert to a plain function pointer. The count is set to 0 again for runs that repeat the
  // test in one process.
  static int made = 0;
  made = 0;
  QvRxClass* cls = QvResBuf::staticClass();
  const QvRxCreationFunction own = cls->creationFunction();
  cls->setCreationFunction([]() -> QvRxObject* {
    ++made;
    return new QvRxObjectImpl<QvResBuf>();
  });
  const QvResBufPtr counted = QvResBuf::create(1);
  // Put back before the checks, so that later buffers come from the class's own function again.
  // The last two checks confirm it: another buffer is created and the count stays at 1.
  cls->setCreationFunction(own);
  EXPECT_EQ(made, 1);
  EXPECT_EQ(counted->typeCode(), 1);
  EXPECT_EQ(QvResBuf::create(40)->typeCode(), 40);
  EXPECT_EQ(made, 1);
}

// Uses no fixture, so nothing registers the class here, and earlier tests in the same process must
// have left it unregistered. Creation then reports an error and returns no buffer.
TEST(ResBufRegistration, CreatingBeforeTheClassIsRegisteredGives254) {
  EXPECT_EQ(qvCodeThrownBy([] { QvResBuf::create(1); }), eQvNotInitializedYet);
}

}  // namespace res_buf_tests
