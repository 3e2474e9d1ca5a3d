/*
 * Exercises a block that keeps extended data as raw bytes, in a narrow or a wide text form and
 * with applications kept by name or by id. Small helpers build chains of result buffers, which are
 * stored into a block and read back through xdataBlockItems as pairs of code and text, so that
 * blocks of different forms can be compared. Other tests hand over raw bytes with assignRead to
 * reach damaged or repeated records. Where a store can fail, the bytes are copied beforehand and
 * compared afterwards, since a failed change must leave the block as it was.
 */
#include "kit/db/core/xdata/xdata_block.h"

#include <algorithm>
#include <optional>

#include <gtest/gtest.h>

#include "kit/db/core/database/db_services.h"
#include "kit/db/core/database/symbol_lookup_ops.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/xdata/res_buf_makers.h"
#include "kit/db/core/tests/filing_classes_fixture.h"
#include "kit/db/core/tests/object_test_support.h"
#include "kit/rx/raise.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

using Bytes = QvDbXDataBlock::Bytes;

class XDataBlock : public KitWithFilingClasses {};

// Links the buffers in the order given; an empty list gives a null head. The list's temporaries
// end with the caller's expression, so the returned head and the links from it are what keep the
// chain alive.
QvResBufPtr xdataBlockChainOf(std::initializer_list<QvResBufPtr> buffers) {
  QvResBufPtr head;
  QvResBuf* tail = nullptr;
  for (const QvResBufPtr& buffer : buffers) {
    if (tail == nullptr) head = buffer; else tail->setNext(buffer.get());
    tail = buffer.get();
  }
  return head;
}

QvResBufPtr xdataBlockText(int code, const QvString& text) {
  QvResBufPtr buffer = QvResBuf::create(code);
  buffer->setString(text);
  return buffer;
}

QvResBufPtr xdataBlockHandle(int code, QvDbHandle handle) {
  QvResBufPtr buffer = QvResBuf::create(code);
  buffer->setHandle(handle);
  return buffer;
}

QvResBufPtr xdataBlockPoint(int code, const QvGePoint3d& point) {
  QvResBufPtr buffer = QvResBuf::create(code);
  buffer->setPoint3d(point);
  return buffer;
}

QvResBufPtr xdataBlockChunk(std::initializer_list<std::uint8_t> bytes) {
  QvBinaryData chunk;
  for (std::uint8_t byte : bytes) chunk.append(byte);
  QvResBufPtr buffer = QvResBuf::create(1004);
  buffer->setBinaryChunk(chunk);
  return buffer;
}

// Every item kind of extended data, under two applications.
QvResBufPtr xdataBlockEveryKind() {
  // Fifteen buffers: the first eight belong to FIRST, the last seven to SECOND. The tests below
  // count on these places, such as the handle at index 4 and SECOND as the last application.
  return xdataBlockChainOf({
      xdataBlockText(1001, u"FIRST"),
      xdataBlockText(1000, u"plain"),
      xdataBlockText(1000, u"\u00e4\u4e2d\u03a9"),  // outside a western code page
      xdataBlockText(1002, u"{"),
      xdataBlockHandle(1003, 0x2F),
      xdataBlockChunk({0, 1, 0xFE}),
      xdataBlockHandle(1005, 0x1A2B),
      xdataBlockText(1002, u"}"),
      xdataBlockText(1001, u"SECOND"),
      xdataBlockPoint(1010, QvGePoint3d(1, 2, 3)),
      xdataBlockPoint(1011, QvGePoint3d(-1, 0.5, 7)),
      qvNewResBufDouble(1040, 2.25),
      qvNewResBufDouble(1041, 10.0),
      qvNewResBufInt16(1070, -3),
      qvNewResBufInt32(1071, 70000),
  });
}

// Flattens the block into pairs that EXPECT_EQ can compare whatever form the block is stored in. A
// binary chunk is shown only by its length, three # for three bytes, so changed chunk contents
// show only in a comparison of bytes().
std::vector<std::pair<int, std::u16string>> xdataBlockItems(const QvDbXDataBlock& block) {
  std::vector<std::pair<int, std::u16string>> items;
  for (QvResBufPtr b = block.toResBuf(QvString(), true, nullptr); b; b = b->next()) {
    const QvDxfValueKind kind = qvDxfValueKind(b->typeCode());
    std::u16string text;
    if (qvIsTextKind(kind)) text = qvText(b->getString());
    if (kind == kQvDxfReal) text = qvText(QvString().format(u"%g", b->getDouble()));
    if (kind == kQvDxfInt16 || kind == kQvDxfInt32) text = qvText(QvString().format(u"%d", b->getInt32()));
    if (kind == kQvDxfPoint) {
      const QvGePoint3d p = b->getPoint3d();
      text = qvText(QvString().format(u"%g,%g,%g", p.x, p.y, p.z));
    }
    if (kind == kQvDxfBinaryChunk) text = std::u16string(b->getBinaryChunk().length(), u'#');
    items.emplace_back(b->typeCode(), text);
  }
  return items;
}

TEST_F(XDataBlock, EveryKindConvertsNarrowToWideAndBackUnchanged) {
  QvDbXDataBlock block;
  // The form is chosen while the block is still empty, so that the chain is written narrow from
  // the start.
  block.convertTo(true, nullptr);
  block.storeResBuf(xdataBlockEveryKind().get(), true, nullptr);
  const Bytes narrow = block.bytes();
  const auto items = xdataBlockItems(block);
  ASSERT_EQ(items.size(), 15u);
  EXPECT_EQ(items[2].second, u"\u00e4\u4e2d\u03a9");
  EXPECT_EQ(items[4].second, u"2F");

  block.convertTo(false, nullptr);
  EXPECT_FALSE(block.preR21());
  EXPECT_NE(block.bytes(), narrow);
  EXPECT_EQ(xdataBlockItems(block), items);
  block.convertTo(true, nullptr);
  // Equal to the byte, not just in meaning: the text outside the code page must take the same
  // narrow spelling again.
  EXPECT_EQ(block.bytes(), narrow);
}

TEST_F(XDataBlock, StoringReplacesInPlaceRemovesAndAppends) {
  QvDbXDataBlock block;
  block.storeResBuf(xdataBlockEveryKind().get(), true, nullptr);
  // The record found by "first" keeps its place and still shows its name as FIRST; its eight
  // buffers shrink to two, which with SECOND's seven makes the 9 expected.
  block.storeResBuf(xdataBlockChainOf({xdataBlockText(1001, u"first"),
                                       qvNewResBufInt16(1070, 5)}).get(), true, nullptr);
  auto items = xdataBlockItems(block);
  ASSERT_EQ(items.size(), 9u);
  EXPECT_EQ(items[0].second, u"FIRST");  // same place, case-blind match
  EXPECT_EQ(items[1], std::make_pair(1070, std::u16string(u"5")));
  EXPECT_EQ(items[2].second, u"SECOND");

  // A 1001 with no items behind it removes the application's record, which leaves SECOND in front.
  block.storeResBuf(xdataBlockText(1001, u"FIRST").get(), true, nullptr);
  EXPECT_EQ(xdataBlockItems(block)[0].second, u"SECOND");
  // Stored anew after the removal, FIRST has no old place to take and goes to the end, so its 1001
  // is the last buffer but one.
  block.storeResBuf(xdataBlockChainOf({xdataBlockText(1001, u"FIRST"),
                                       qvNewResBufInt16(1070, 6)}).get(), true, nullptr);
  items = xdataBlockItems(block);
  EXPECT_EQ(items[items.size() - 2].second, u"FIRST");
  EXPECT_EQ(qvText(block.toResBuf(u"second", false, nullptr)->getString()), u"SECOND");
}

// A record put from data lying in the block itself (an entry decoded from it) takes the data
// as it was before the records moved: here the second application's items, longer than the
// first's, replace the first record.
TEST_F(XDataBlock, ARecordPutFromTheBlocksOwnDataKeepsThatData) {
  QvDbXDataBlock block;
  block.storeResBuf(xdataBlockChainOf({xdataBlockText(1001, u"FIRST"), qvNewResBufInt16(1070, 5),
                                       xdataBlockText(1001, u"SECOND"), xdataBlockText(1000, u"a longer text"),
                                       qvNewResBufInt16(1070, 6)}).get(), true, nullptr);
  const auto second = xdataBlockItems(block);
  ASSERT_EQ(second.size(), 5u);
  std::uint32_t offset = 0;
  QvDbXDataAppEntry entry;
  ASSERT_TRUE(block.nextRecord(offset, entry));
  // Each call moves offset on by one record; after this one, entry describes SECOND and its data
  // points into the block's own bytes.
  ASSERT_TRUE(block.nextRecord(offset, entry));
  offset = 0;
  // The new record is longer than the one it replaces, so the bytes behind it have to shift, and
  // entry.data lies among them. Copying from there after the shift would store the wrong items.
  block.putRecordAt(offset, entry, nullptr);
  EXPECT_EQ(offset, block.recordSizeAt(0));
  auto items = xdataBlockItems(block);
  // entry brings SECOND's name along with its data, so the block ends up with the same record
  // twice.
  const decltype(items) expected = {second[2], second[3], second[4], second[2], second[3], second[4]};
  EXPECT_EQ(items, expected);
}

TEST_F(XDataBlock, FailingStoresLeaveTheBlockAsItWas) {
  QvDbXDataBlock block;
  block.storeResBuf(xdataBlockEveryKind().get(), true, nullptr);
  const Bytes before = block.bytes();
  // A chain must open with a 1001: an item before any application has no record to go into.
  EXPECT_EQ(qvCodeThrownBy([&] { block.storeResBuf(qvNewResBufInt16(1070, 1).get(), true, nullptr); }), 68u);
  // The second application has no name: the first one's new data must not stay either.
  const auto chain = xdataBlockChainOf({xdataBlockText(1001, u"FIRST"), qvNewResBufInt16(1070, 1),
                                        xdataBlockText(1001, u""), qvNewResBufInt16(1070, 2)});
  // FIRST alone would be a valid replacement, so this fails if records are written as they are met
  // and not taken back.
  EXPECT_EQ(qvCodeThrownBy([&] { block.storeResBuf(chain.get(), true, nullptr); }), 126u);
  QvDbXDataAppEntry unnamed;
  const std::uint8_t data[] = {70, 1, 0};
  unnamed.data = data;
  unnamed.dataLength = 3;
  std::uint32_t offset = 0;
  EXPECT_EQ(qvCodeThrownBy([&] { block.putRecordAt(offset, unnamed, nullptr); }), 126u);
  // A refused put does not move the caller's offset either.
  EXPECT_EQ(offset, 0u);
  EXPECT_EQ(block.bytes(), before);
}

// Records appended with their data written in place are those a put at the end stores (here
// in the name form, whose room is made once the name is known); a fill or an application that
// fails leaves the block as it was, the fill running first.
TEST_F(XDataBlock, AppendedRecordsAreThoseAPutAtTheEndStores) {
  const struct {
    const char16_t* name;
    Bytes data;
  } records[] = {{u"FIRST", {70, 5, 0}}, {u"SECOND", {70, 1, 0, 40, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}}};
  QvDbXDataBlock put;
  QvDbXDataBlock appended;
  for (const auto& record : records) {
    QvDbXDataAppEntry entry;
    entry.appName = QvString(record.name);
    entry.data = record.data.data();
    entry.dataLength = std::uint16_t(record.data.size());
    auto end = std::uint32_t(put.bytes().size());
    put.putRecordAt(end, entry, nullptr);
    // With data null, appendRecord can get the bytes only from the fill.
    entry.data = nullptr;
    appended.appendRecord(entry, std::uint32_t(record.data.size()), nullptr, [&](Bytes& bytes, std::uint32_t start) {
      std::copy(record.data.begin(), record.data.end(), bytes.begin() + start);
    });
  }
  EXPECT_EQ(appended.bytes(), put.bytes());
  EXPECT_EQ(appended.idForm(), put.idForm());

  const Bytes before = appended.bytes();
  QvDbXDataAppEntry named;
  named.appName = QvString(u"THIRD");
  const QvDbXDataAppEntry unnamed;
  const struct {
    const char* what;
    const QvDbXDataAppEntry& entry;
    bool fillFails;
    QvResultCode code;
  } failures[] = {{"a fill that fails", named, true, eQvObjectImproperlyRead},
                  {"an application of no name", unnamed, false, eQvInvalidRegApp},
                  {"both, the fill first", unnamed, true, eQvObjectImproperlyRead}};
  for (const auto& failure : failures) {
    SCOPED_TRACE(failure.what);
    int fills = 0;
    EXPECT_EQ(qvCodeThrownBy([&] {
                // Three bytes are asked for and one is written before the raise, so the block has
                // to be brought back to its old bytes after the fill has already touched it.
                appended.appendRecord(failure.entry, 3, nullptr, [&](Bytes& bytes, std::uint32_t start) {
                  ++fills;
                  bytes[start] = 70;
                  if (failure.fillFails) qvRaise(eQvObjectImproperlyRead);
                });
              }),
              failure.code);
    // One fill even for the entry with no name shows that the application is checked after the
    // fill, which is why the last case reports the fill's code.
    EXPECT_EQ(fills, 1);
    EXPECT_EQ(appended.bytes(), before);
  }
}

// Registered applications as a table names them while it lives: FIRST and SECOND by the ids
// given, every other name or id none.
class XDataBlockAppNames final : public QvDbSymbolLookupOps {
 public:
  // dbServices_ is the last member, so it is made after the ids that the look-ups return and goes
  // before them. It is given this as a plain pointer: the object must stay in place while the
  // look-ups are in use.
  XDataBlockAppNames(QvDbObjectId first, QvDbObjectId second)
      : first_(first), second_(second), dbServices_(lookupsOf(this)) {}
  QvDbObjectId regAppIdOfName(QvDbDatabase*, const QvString& name) const override {
    if (qvText(name) == u"FIRST") return first_;
    return qvText(name) == u"SECOND" ? second_ : QvDbObjectId();
  }
  QvDbObjectId layerIdOfName(QvDbDatabase*, const QvString&) const override { return {}; }
  // An id other than the two gives an empty name, which is how an id can exist and still have no
  // application that the name form could write.
  QvString recordNameOfId(QvDbObjectId id) const override {
    if (id == first_) return QvString(u"FIRST");
    return id == second_ ? QvString(u"SECOND") : QvString();
  }
  bool isRegAppRecord(const QvDbObject*) const override { return false; }
  QvDbObjectId registerApplication(QvDbDatabase*, const QvString&, bool&) override { return {}; }

 private:
  // The services with this table's look-ups alone.
  static QvDbServices lookupsOf(QvDbSymbolLookupOps* ops) {
    QvDbServices services;
    services.symbolLookups = ops;
    return services;
  }

  QvDbObjectId first_, second_;
  QvDbServicesScope dbServices_;
};

class XDataBlockInDatabase : public FilingObjectTest {};

// A record appended with its data filled in place is what a put at the end stores, in the id
// form (an object in a database, applications named by name or by id) and in the name form
// (no database), as the block's first record or after another; a fill or an application
// look-up that fails leaves the block and its form as they were, the put failing alike.
TEST_F(XDataBlockInDatabase, AnAppendedRecordIsWhatAPutAtTheEndStores) {
  QvDbDatabasePtr database = newDatabase();
  const QvDbObjectId firstApp = database->idFromHandle(0x4F, true);
  const QvDbObjectId secondApp = database->idFromHandle(0x50, true);
  // An id of the database that the look-ups do not know; a block in the name form can't store a
  // record for it.
  const QvDbObjectId namelessApp = database->idFromHandle(0x51, true);
  const XDataBlockAppNames names(firstApp, secondApp);
  const auto entryOf = [](QvDbObjectId id, const char16_t* name) {
    QvDbXDataAppEntry entry;
    entry.appId = id;
    entry.appName = QvString(name);
    return entry;
  };
  const Bytes data = {70, 1, 0, 40, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F};
  enum class Outcome { kFilled, kFillRaises, kLookUpRaises };
  // The database pointer decides the form: with one, records are kept by application id, and LOST
  // has no id; with null they are kept by name, and namelessApp has no name. That is why lost
  // differs between the rows.
  const struct {
    const char* what;
    QvDbDatabase* database;
    QvDbXDataAppEntry named;  // the appended record's application
    QvDbXDataAppEntry lost;   // one its form finds no application for
  } forms[] = {{"id form by name", database.get(), entryOf({}, u"SECOND"), entryOf({}, u"LOST")},
               {"id form by id", database.get(), entryOf(secondApp, u""), entryOf({}, u"LOST")},
               {"name form by name", nullptr, entryOf({}, u"SECOND"), entryOf(namelessApp, u"")},
               {"name form by id", nullptr, entryOf(secondApp, u""), entryOf(namelessApp, u"")}};
  const struct {
    const char* what;
    Outcome outcome;
  } outcomes[] = {{"filled", Outcome::kFilled},
                  {"the fill raises", Outcome::kFillRaises},
                  {"the look-up raises", Outcome::kLookUpRaises}};
  for (const auto& form : forms)
    for (const bool later : {false, true})
      for (const auto& outcome : outcomes) {
        SCOPED_TRACE(std::string(form.what) + (later ? ", a later record, " : ", the first record, ") + outcome.what);
        QvDbXDataBlock put;
        QvDbXDataBlock appended;
        if (later) {
          const Bytes earlier = {70, 5, 0};
          QvDbXDataAppEntry first = entryOf({}, u"FIRST");
          first.data = earlier.data();
          first.dataLength = std::uint16_t(earlier.size());
          std::uint32_t at = 0;
          put.putRecordAt(at, first, form.database);
          at = 0;
          appended.putRecordAt(at, first, form.database);
        }
        // Taken once any earlier record is in. In an empty block the append also settles the form,
        // so the form is remembered as well and must be the old one again after a failure.
        const Bytes before = appended.bytes();
        const bool formBefore = appended.idForm();
        QvDbXDataAppEntry entry = outcome.outcome == Outcome::kLookUpRaises ? form.lost : form.named;
        int fills = 0;
        const QvResultCode code = qvCodeThrownBy([&] {
          const auto fill = [&](Bytes& bytes, std::uint32_t start) {
            ++fills;
            // ASSERT_LE leaves only this lambda, not the test, which is enough to keep the copy
            // from running past the room given.
            ASSERT_LE(start + data.size(), bytes.size());
            std::copy(data.begin(), data.end(), bytes.begin() + start);
            if (outcome.outcome == Outcome::kFillRaises) qvRaise(eQvObjectImproperlyRead);
          };
          appended.appendRecord(entry, std::uint32_t(data.size()), form.database, fill);
        });
        EXPECT_EQ(fills, 1);
        // A put takes finished data and has no fill that could raise, so that outcome is checked
        // by its code alone. In the other two the same entry, now with its data, goes through
        // putRecordAt, which must give the same code, bytes and form, failure included.
        if (outcome.outcome == Outcome::kFillRaises) {
          EXPECT_EQ(code, eQvObjectImproperlyRead);
        } else {
          entry.data = data.data();
          entry.dataLength = std::uint16_t(data.size());
          auto end = std::uint32_t(put.bytes().size());
          EXPECT_EQ(qvCodeThrownBy([&] { put.putRecordAt(end, entry, form.database); }), code);
          EXPECT_EQ(appended.bytes(), put.bytes());
          EXPECT_EQ(appended.idForm(), put.idForm());
        }
        if (outcome.outcome == Outcome::kFilled) {
          EXPECT_EQ(code, eQvOk);
          EXPECT_EQ(appended.idForm(), form.database != nullptr);
          EXPECT_GT(appended.bytes().size(), before.size());
        } else {
          EXPECT_EQ(appended.bytes(), before);
          EXPECT_EQ(appended.idForm(), formBefore);
        }
      }
}

TEST_F(XDataBlock, LengthsReadFromAFileAreCheckedAgainstTheBytesLeft) {
  struct Case {
    const char* what;
    Bytes bytes;
  };
  // The bytes are a two-byte name length, low byte first, the name, a two-byte data length and the
  // items. The first case asks for 9 characters where 2 are left, the second has one byte where
  // the data length needs two, and the third asks for 9 data bytes where 3 are left.
  const Case cases[] = {
      {"name length past the end", {9, 0, 'A', 'P'}},
      {"no data length", {1, 0, 'A', 3}},
      {"data length past the end", {1, 0, 'A', 9, 0, 70, 1, 0}},
      {"item length past its record", {1, 0, 'A', 3, 0, 0, 9, 0, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QvDbXDataBlock block;
    // assignRead takes the bytes as they are; the damage comes to light when they are read, and
    // each of the three ways of reading below must refuse it with the same code.
    block.assignRead(c.bytes, true);
    EXPECT_EQ(qvCodeThrownBy([&] { block.toResBuf(QvString(), false, nullptr); }), 83u);
    EXPECT_EQ(qvCodeThrownBy([&] { block.searchTexts(u"A", {u"x"}); }), 83u);
    EXPECT_EQ(qvCodeThrownBy([&] { block.visitItems(u"A", [](const QvXDataIterator*) { return true; }); }), 83u);
  }
}

// The items of an application's records (name form, narrow): "A" holding a 1070 1, "B" a 1070 2,
// "a" none, "A" a 1070 3.
Bytes recordsOfOneApplication() {
  return {1, 0, 'A', 3, 0, 70, 1, 0, 1, 0, 'B', 3, 0, 70, 2, 0, 1, 0, 'a', 0, 0, 1, 0, 'A', 3, 0, 70, 3, 0};
}

// A walk over an application's items meets what its chain holds, in its order: each record
// (case-blind) as a 1001 buffer, then its items. It ends where the visit asks.
TEST_F(XDataBlock, AWalkOverItemsMeetsTheApplicationsChainInOrder) {
  QvDbXDataBlock block;
  block.assignRead(recordsOfOneApplication(), true);
  using Items = std::vector<std::pair<int, int>>;  // code, 16-bit value (0 for a 1001)
  const auto chainOf = [&](const char16_t* application) {
    Items items;
    for (QvResBufPtr b = block.toResBuf(application, false, nullptr); b; b = b->next())
      items.emplace_back(b->typeCode(), b->typeCode() == 1070 ? b->getInt16() : 0);
    return items;
  };
  const auto walkOf = [&](const char16_t* application, std::size_t stopAfter) {
    Items items;
    // The visit gets null at the start of a record, standing for the 1001 of the chain, and an
    // iterator at each item. Returning false ends the walk, with the item just seen already
    // counted.
    block.visitItems(application, [&](const QvXDataIterator* item) {
      items.emplace_back(item ? item->groupCode() : 1001, item ? item->getInt16() : 0);
      return items.size() < stopAfter;
    });
    return items;
  };
  for (const char16_t* application : {u"A", u"a", u"B", u"C"}) {
    SCOPED_TRACE(testing::Message() << char(application[0]));
    const Items chain = chainOf(application);
    EXPECT_EQ(walkOf(application, SIZE_MAX), chain);
    // Every shorter stop is tried, so the walk is ended on a 1001 as well as on an item.
    for (std::size_t stop = 1; stop < chain.size(); ++stop)
      EXPECT_EQ(walkOf(application, stop), Items(chain.begin(), chain.begin() + std::ptrdiff_t(stop)));
  }
  // Pins the chain itself, since the comparison above would also hold if chain and walk missed the
  // same record. The middle 1001 is the record of "a", which holds no items.
  EXPECT_EQ(chainOf(u"A"), (Items{{1001, 0}, {1070, 1}, {1001, 0}, {1001, 0}, {1070, 3}}));
}

// A search for texts finds the application case-blind, as toResBuf does, and a text only in a
// text item (1000) of that application's records, spelled exactly: not in another
// application, not in a brace, not in other letter case. It finds the same in either form.
TEST_F(XDataBlock, ASearchForTextsLooksAtTheTextItemsOfItsApplicationOnly) {
  const struct {
    const char* what;
    const char16_t* application;
    std::initializer_list<const char16_t*> texts;
    bool hasRecord;
    bool holdsText;
  } cases[] = {
      {"a text of the application", u"FIRST", {u"none", u"plain"}, true, true},
      {"the application in other case", u"first", {u"plain"}, true, true},
      {"a text outside a western code page", u"FIRST", {u"\u00e4\u4e2d\u03a9"}, true, true},
      {"a text of the second record", u"SECOND", {u"later"}, true, true},
      {"a text in other case", u"FIRST", {u"PLAIN"}, true, false},
      {"a part of a text", u"FIRST", {u"pla"}, true, false},
      {"a brace", u"FIRST", {u"{", u"}"}, true, false},
      {"another application's text", u"SECOND", {u"plain"}, true, false},
      {"an application without a record", u"THIRD", {u"plain"}, false, false},
  };
  QvResBufPtr chain = xdataBlockEveryKind();
  QvResBuf* last = chain.get();
  while (last->next()) last = last->next().get();
  // SECOND is the last application of the chain, so a text added at the end falls under it.
  last->setNext(xdataBlockText(1000, u"later").get());
  for (const bool narrow : {true, false}) {
    QvDbXDataBlock block;
    block.convertTo(narrow, nullptr);
    block.storeResBuf(chain.get(), true, nullptr);
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.what << (narrow ? " (narrow)" : " (wide)"));
      const QvXDataTextSearch found = block.searchTexts(c.application, c.texts);
      EXPECT_EQ(found.hasRecord, c.hasRecord);
      EXPECT_EQ(found.holdsText, c.holdsText);
    }
  }
}

// The one record of an application is found as findRecord finds it (names compared without
// case); an application of no record or of two gives none, and a record that does not read
// raises as reading the block does.
TEST_F(XDataBlock, TheSoleRecordOfAnApplicationIsFoundOnlyWhenNoOtherNamesIt) {
  // A's record takes five bytes (name length 2, name 1, data length 2), so B's starts at 5.
  const Bytes twoApps = {1, 0, 'A', 0, 0, 1, 0, 'B', 2, 0, 70, 0};
  const struct {
    const char* what;
    Bytes bytes;
    const char16_t* app;
    std::optional<std::uint32_t> found;
    QvResultCode raised;
  } cases[] = {
      {"the first", twoApps, u"a", 0u, eQvOk},
      {"the second", twoApps, u"B", 5u, eQvOk},
      {"no record", twoApps, u"C", std::nullopt, eQvOk},
      {"two records", {1, 0, 'A', 0, 0, 1, 0, 'B', 0, 0, 1, 0, 'a', 0, 0}, u"A", std::nullopt, eQvOk},
      {"a damaged record after it", {1, 0, 'A', 0, 0, 9, 0, 'B'}, u"A", std::nullopt, eQvObjectImproperlyRead},
      {"no data", {}, u"A", std::nullopt, eQvOk},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QvDbXDataBlock block;
    block.assignRead(c.bytes, true);
    std::optional<std::uint32_t> found;
    // In the damaged case A at 0 would be an answer, yet the search must go on to be sure that it
    // is the only one, and then meets a name length of 9 with one byte left. found stays empty
    // when the call raises.
    EXPECT_EQ(qvCodeThrownBy([&] { found = block.findSoleRecord(QvString(c.app)); }), c.raised);
    EXPECT_EQ(found, c.found);
    if (c.found) {
      EXPECT_EQ(block.findRecord(QvString(c.app)), *c.found);
    }
  }
}

TEST_F(XDataBlock, TransformMovesOnlyTheItemsThatFollowTheGeometry) {
  QvDbXDataBlock block;
  block.storeResBuf(xdataBlockChainOf({xdataBlockText(1001, u"APP"),
                                       xdataBlockPoint(1010, QvGePoint3d(1, 1, 1)),
                                       xdataBlockPoint(1011, QvGePoint3d(1, 2, 3)),
                                       xdataBlockPoint(1012, QvGePoint3d(1, 0, 0)),
                                       xdataBlockPoint(1013, QvGePoint3d(0, 3, 4)),
                                       qvNewResBufDouble(1041, 2.0), qvNewResBufDouble(1042, 0.5)})
                        .get(),
                    false, nullptr);
  // The callback runs once for each item that follows the geometry: 1011, 1012, 1013, 1041 and
  // 1042, five in all. The 1012 counts even though a translation leaves its value as it was.
  int writes = 0;
  block.transform(QvGeTransform3d::translation(QvGeVector3d(10, 0, 0)), [&] { ++writes; });
  EXPECT_EQ(writes, 5);
  using Items = std::vector<std::pair<int, std::u16string>>;
  // 1010 stays, and only 1011 is shifted as a position, 1 + 10 = 11. 1013 is a direction and comes
  // back at unit length: (0, 3, 4) divided by 5.
  EXPECT_EQ(xdataBlockItems(block), (Items{{1001, u"APP"}, {1010, u"1,1,1"}, {1011, u"11,2,3"},
                                          {1012, u"1,0,0"}, {1013, u"0,0.6,0.8"},
                                          {1041, u"2"}, {1042, u"0.5"}}));
  block.transform(QvGeTransform3d::uniformScaling(3.0), [] {});
  // Scaling by 3 acts on 1011, on 1012 and on the numbers 1041 and 1042 (2 to 6, 0.5 to 1.5),
  // while 1013 keeps its unit length.
  EXPECT_EQ(xdataBlockItems(block), (Items{{1001, u"APP"}, {1010, u"1,1,1"}, {1011, u"33,6,9"},
                                          {1012, u"3,0,0"}, {1013, u"0,0.6,0.8"},
                                          {1041, u"6"}, {1042, u"1.5"}}));
  // Write access is needed only when an item moves.
  QvDbXDataBlock still;
  still.storeResBuf(xdataBlockChainOf({xdataBlockText(1001, u"APP"), qvNewResBufInt16(1070, 1)}).get(),
                    false, nullptr);
  // The callback raises, so the 0 expected shows that it was not called for a 1070 alone; the same
  // callback on block ends the transform, and its code reaches the caller.
  EXPECT_EQ(qvCodeThrownBy([&] {
              still.transform(QvGeTransform3d::uniformScaling(2.0), [] { qvRaise(QvResultCode(62)); });
            }),
            0u);
  EXPECT_EQ(qvCodeThrownBy([&] {
              block.transform(QvGeTransform3d::uniformScaling(2.0), [] { qvRaise(QvResultCode(62)); });
            }),
            62u);
}

}  // namespace
