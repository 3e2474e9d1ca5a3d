// Items added to an object's round-trip xrecord are written straight from the items the record
// stores: the record must come out as when its items are read as result buffers, the added
// groups' keys taken out, and the two assigned as one chain; errors included.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <string_view>
#include <vector>

#include "kit/db/core/database/database.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/xdata/res_buf_links.h"
#include "kit/db/objects/tests/object_test_support.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/round_trip_xrecord.h"
#include "kit/db/symtab/xrecord.h"
#include "kit/db/symtab/xrecord_entries.h"
#include "kit/rx/code_page.h"
#include "kit/rx/tests/kit_test_support.h"

namespace round_trip_items_tests {

using Chain = std::function<QvResBufPtr()>;

// A chain of every kind of value, with the values a read changes: a bool that is neither 0
// nor 1, reals that are not normal numbers, texts beyond ASCII and with backslashes.
QvResBufPtr everyKind() {
  QvResBufChainBuilder chain;
  chain.addText(1, QvString(u"A\u00E9b"));
  chain.addText(2, QvString(u"plain"));
  chain.addText(3, QvString(u"\\U+0041 a\\P"));
  chain.addText(4, QvString(u"\u4E00\u4E8C"));
  chain.add(290)->setBool(true);
  chain.add(280)->setInt8(-2);
  chain.add(70)->setInt16(0x1234);
  chain.add(90)->setInt32(-5);
  chain.add(160)->setInt64(0x0102030405060708);
  chain.add(40)->setDouble(std::numeric_limits<double>::quiet_NaN());
  chain.add(41)->setDouble(std::numeric_limits<double>::denorm_min());
  chain.add(42)->setDouble(1.5);
  chain.add(50)->setDouble(std::numeric_limits<double>::infinity());
  chain.add(10)->setPoint3d(QvGePoint3d(1.0, -0.0, std::numeric_limits<double>::quiet_NaN()));
  chain.add(330)->setHandle(0x1F);
  chain.add(360)->setHandle(0x2A);
  QvBinaryData chunk;
  for (const std::uint8_t byte : {7, 0, 9}) chunk.append(byte);
  chain.add(310)->setBinaryChunk(chunk);
  chain.addText(300, QvString());
  return chain.take();
}

// Groups under the keys given, each of a text and a whole number.
QvResBufPtr groups(std::initializer_list<const char16_t*> keys) {
  QvResBufChainBuilder chain;
  for (const char16_t* key : keys) {
    chain.addKey(QvString(key), 1)->setString(QvString(key));
    chain.add(70)->setInt16(7);
  }
  return chain.take();
}

QvResBufPtr linked(std::initializer_list<QvResBufPtr> chains) {
  QvResBufChainBuilder chain;
  for (const QvResBufPtr& part : chains) chain.append(part);
  return chain.take();
}

// The stored bytes of chain in form, as a record assigned the chain holds them.
QvXrecordBytes storedBytes(const QvResBufPtr& chain, QvXrecordForm form) {
  QvXrecordBytes bytes;
  for (QvResBufPtr item = chain; item; item = item->next()) qvXrecordAppendItem(bytes, form, *item);
  return bytes;
}

// A narrow text item stored in a code page that is not the system's (ansi_1251, the id before
// ansi_1252).
void appendForeignNarrowText(QvXrecordBytes& bytes) {
  constexpr auto kAnsi1251 = std::uint8_t(kQvCodePageAnsi1252 - 1);
  for (const std::uint8_t byte : {std::uint8_t(1), std::uint8_t(0), std::uint8_t(3), std::uint8_t(0), kAnsi1251,
                                  std::uint8_t('a'), std::uint8_t(0xE9), std::uint8_t('b')})
    bytes.push_back(byte);
}

// The way items were added before: the record read as result buffers, the groups of chain's
// keys left out, the rest and chain linked in order and assigned.
void addThroughResBufs(QvDbObject* object, const QvResBufPtr& chain, bool before) {
  const QvDbObjectPtr record = object->openOrCreateXrecord(QvString(kQvRoundTripXrecordName), -1);
  std::vector<QvString> keys;
  std::vector<QvResBufPtr> added;
  for (QvResBufPtr item = chain; item; item = item->next()) {
    if (item->typeCode() == kQvRoundTripKey) keys.push_back(item->getString());
    added.push_back(item);
  }
  std::vector<QvResBufPtr> kept;
  bool dropping = false;
  for (QvResBufPtr item = qvXrecordItems(record.get()); item; item = item->next()) {
    if (item->typeCode() == kQvRoundTripKey)
      dropping = std::find(keys.begin(), keys.end(), item->getString()) != keys.end();
    if (!dropping) kept.push_back(item);
  }
  std::vector<QvResBufPtr> all = before ? added : kept;
  const std::vector<QvResBufPtr>& second = before ? kept : added;
  all.insert(all.end(), second.begin(), second.end());
  qvAssignXrecordItems(record.get(), qvLinkResBufs(all).get());
}

class RoundTripItemsTest : public ObjectTest {
 protected:
  // An object whose record holds bytes in form (none when record is false).
  QvDbObjectPtr objectWith(bool record, const QvXrecordBytes& bytes, QvXrecordForm form) {
    const QvDbDictionaryPtr object = add<QvDbDictionary>();
    if (record) {
      const QvDbObjectPtr made = object->openOrCreateXrecord(QvString(kQvRoundTripXrecordName), -1);
      QvDbXrecordImpl* stored = static_cast<QvDbXrecord*>(made.get())->xrecordImpl();
      stored->changeItems() = bytes;
      stored->form = form;
    }
    return QvDbObjectPtr(static_cast<QvDbObject*>(object.get()));
  }
  static const QvDbXrecordImpl& recordOf(QvDbObject* object) {
    const QvDbObjectPtr record = object->xrecordInExtensionDictionary(QvString(kQvRoundTripXrecordName), false);
    return *static_cast<QvDbXrecord*>(record.get())->xrecordImpl();
  }
};

TEST_F(RoundTripItemsTest, ItemsAddedFromTheStoredBytesAreThoseOfTheResultBuffers) {
  const struct {
    const char* what;
    bool record;
    Chain stored;  // the record's items
    bool foreignText;  // a narrow text of another code page after them
    bool damaged;  // half a group code after them
    Chain added;
    QvResultCode code;
  } cases[] = {
      {"no record", false, [] { return QvResBufPtr(); }, false, false, [] { return groups({u"A"}); }, eQvOk},
      {"an empty record", true, [] { return QvResBufPtr(); }, false, false, [] { return groups({u"A"}); }, eQvOk},
      {"items of every kind", true, everyKind, true, false, [] { return linked({groups({u"A"}), everyKind()}); }, eQvOk},
      {"groups replaced", true, [] { return linked({everyKind(), groups({u"A", u"B", u"C", u"B"})}); }, false, false,
       [] { return groups({u"B", u"D"}); }, eQvOk},
      {"every group replaced", true, [] { return groups({u"A", u"B"}); }, false, false,
       [] { return groups({u"B", u"A"}); }, eQvOk},
      {"a key differing in case", true, [] { return groups({u"a"}); }, false, false, [] { return groups({u"A"}); }, eQvOk},
      {"an empty item added", true, everyKind, false, false,
       [] { return linked({groups({u"A"}), QvResBuf::create(kQvResBufNone)}); }, eQvOk},
      {"a damaged record", true, everyKind, false, true, [] { return groups({u"A"}); }, eQvInvalidIndex},
      {"an added text too long", true, [] { return groups({u"A"}); }, false, false,
       [] {
         QvResBufChainBuilder chain;
         chain.append(groups({u"D"}));
         chain.addText(1, QvString(std::u16string(70000, u'x').c_str()));
         chain.append(groups({u"E"}));
         return chain.take();
       },
       eQvStringTooLong},
  };
  for (const auto& c : cases) {
    for (const QvXrecordForm form : {QvXrecordForm::kWide, QvXrecordForm::kNarrow}) {
      for (const bool before : {false, true}) {
        SCOPED_TRACE(testing::Message() << c.what << (form == QvXrecordForm::kWide ? ", wide" : ", narrow")
                                        << (before ? ", before" : ", after"));
        QvXrecordBytes bytes = storedBytes(c.stored(), form);
        if (c.foreignText && form == QvXrecordForm::kNarrow) appendForeignNarrowText(bytes);
        if (c.damaged) bytes.push_back(1);
        const QvDbObjectPtr slow = objectWith(c.record, bytes, form);
        const QvDbObjectPtr fast = objectWith(c.record, bytes, form);
        EXPECT_EQ(qvCodeThrownBy([&] { addThroughResBufs(slow.get(), c.added(), before); }), c.code);
        EXPECT_EQ(qvCodeThrownBy([&] {
                    if (before)
                      qvPrependRoundTripItems(fast.get(), c.added());
                    else
                      qvAppendRoundTripItems(fast.get(), c.added());
                  }),
                  c.code);
        EXPECT_EQ(recordOf(fast.get()).form, recordOf(slow.get()).form);
        EXPECT_EQ(recordOf(fast.get()).items(), recordOf(slow.get()).items());
        if (c.damaged) {
          EXPECT_EQ(recordOf(fast.get()).items(), bytes);
        }
      }
    }
  }
}

}  // namespace round_trip_items_tests

namespace round_trip_items_tests {

// The record a look-up finds, as the object's own xrecord look-up finds it once its dictionary
// lists the name: its id and whether it is open for write, or the code the look-up raises.
struct FoundRecord {
  QvDbObjectId id;
  bool forWrite = false;
  int raised = 0;
  bool operator==(const FoundRecord&) const = default;
};

FoundRecord foundBy(const std::function<QvDbObjectPtr()>& lookUp) {
  FoundRecord found;
  try {
    if (const QvDbObjectPtr record = lookUp()) found = {record->objectId(), record->isWriteEnabled(), 0};
  } catch (const QvError& error) {
    found.raised = error.code();
  }
  return found;
}

// The plain look-up: nothing without an extension dictionary or an entry of the name, else
// the object's xrecord look-up.
QvDbObjectPtr plainLookUp(QvDbObject* object) {
  const QvDbObjectPtr opened = object->extensionDictionary().openObject(kQvDbForRead);
  const QvDbDictionaryPtr dictionary = QvDbDictionaryPtr::cast(opened.get());
  const QvString name(kQvRoundTripXrecordName);
  if (!dictionary || dictionary->lookupId(name).isErased()) return nullptr;
  return object->xrecordInExtensionDictionary(name, false);
}

// Every reader of the round-trip record finds what the plain look-up finds: no record without
// an extension dictionary, without the entry or once the entry is gone, the record open for
// write, and an entry of the name of another class refused as the look-up refuses it (63).
TEST_F(RoundTripItemsTest, EveryReaderFindsTheRecordThePlainLookUpFinds) {
  const QvString name(kQvRoundTripXrecordName);
  enum Found { kNone, kRecord, kRefused = eQvNotThatKindOfClass };
  const struct {
    const char* label;
    Found found;
    std::function<void(QvDbObject&)> make;
  } cases[] = {
      {"no extension dictionary", kNone, [](QvDbObject&) {}},
      {"an empty extension dictionary", kNone, [](QvDbObject& object) { object.createExtensionDictionary(); }},
      {"another entry alone", kNone, [](QvDbObject& object) { object.openOrCreateXrecord(QvString(u"OTHER"), -1); }},
      {"the record", kRecord, [&](QvDbObject& object) { object.openOrCreateXrecord(name, -1); }},
      {"the record taken out", kNone,
       [&](QvDbObject& object) {
         const QvDbObjectPtr record = object.openOrCreateXrecord(name, -1);
         QvDbDictionaryPtr(object.extensionDictionary().safeOpenObject(kQvDbForWrite))->removeByName(name);
         record->erase();
       }},
      {"a dictionary under the name", kRefused,
       [&](QvDbObject& object) {
         object.createExtensionDictionary();
         const QvDbDictionaryPtr inner = QvDbDictionary::newInstance();
         QvDbDictionaryPtr(object.extensionDictionary().safeOpenObject(kQvDbForWrite))->putEntry(name, inner.get());
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const QvDbDictionaryPtr object = add<QvDbDictionary>();
    c.make(*object);
    const FoundRecord plain = foundBy([&] { return plainLookUp(object.get()); });
    EXPECT_EQ(plain.raised, c.found == kRefused ? int(eQvNotThatKindOfClass) : 0);
    EXPECT_EQ(!plain.id.isNull(), c.found == kRecord);
    EXPECT_EQ(foundBy([&] { return QvRoundTripItems(object.get()).record(); }), plain);
    EXPECT_EQ(foundBy([&] { return QvRoundTripItemView(object.get()).record(); }), plain);
    if (plain.raised == 0) EXPECT_EQ(QvRoundTripItems(object.get()).found(), !plain.id.isNull());
  }
}

// A stamp holds while the record keeps the items it was stamped with: a change of the items
// (of the same size too), of their form, or another record under the name made with other
// items after as many changes ends it; an object without a record has nothing stamped. A stamp
// that holds hands over the object's record itself.
TEST_F(RoundTripItemsTest, AStampHoldsOnlyWhileTheRecordKeepsItsItems) {
  const QvXrecordBytes first = storedBytes(groups({u"A"}), QvXrecordForm::kWide);
  const QvXrecordBytes other = storedBytes(groups({u"B"}), QvXrecordForm::kWide);
  ASSERT_EQ(first.size(), other.size());
  const QvString name(kQvRoundTripXrecordName);
  const auto storedOf = [&](QvDbObject& object) {
    return static_cast<QvDbXrecord*>(object.openOrCreateXrecord(name, -1).get())->xrecordImpl();
  };
  const struct {
    const char* what;
    bool record;
    bool holds;
    std::function<void(QvDbObject&)> change;
  } cases[] = {
      {"nothing changed", true, true, [](QvDbObject&) {}},
      {"no record", false, false, [](QvDbObject&) {}},
      {"other items of the same size", true, false, [&](QvDbObject& object) { storedOf(object)->changeItems() = other; }},
      {"the form", true, false, [&](QvDbObject& object) { storedOf(object)->form = QvXrecordForm::kNarrow; }},
      {"another record under the name", true, false,
       [&](QvDbObject& object) {
         const QvDbObjectPtr record = object.openOrCreateXrecord(name, -1);
         QvDbDictionaryPtr(object.extensionDictionary().safeOpenObject(kQvDbForWrite))->removeByName(name);
         record->erase();
         storedOf(object)->changeItems() = other;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QvDbObjectPtr object = objectWith(c.record, first, QvXrecordForm::kWide);
    const QvRoundTripStamp stamp(QvRoundTripItems(object.get()).record());
    c.change(*object);
    EXPECT_EQ(stamp.matches(object.get()), c.holds);
    const QvDbObjectPtr matched = stamp.matchingRecord(object.get());
    EXPECT_EQ(matched.get(), c.holds ? QvRoundTripItems(object.get()).record().get() : nullptr);
  }
}

// A view reads the record's items as they stand when it is made, their places found when
// first asked for: a record damaged after a view read it whole, or mended after one found it
// damaged, reads as it now stands; a damaged one gives no items.
TEST_F(RoundTripItemsTest, AViewReadsTheItemsAsTheyStandWhenMade) {
  const QvXrecordBytes whole = storedBytes(groups({u"A", u"B"}), QvXrecordForm::kWide);
  QvXrecordBytes damaged = whole;
  damaged.push_back(1);  // half a group code
  const struct {
    const char* what;
    const QvXrecordBytes& before;
    const QvXrecordBytes& after;
    bool readable;
  } cases[] = {
      {"whole", whole, whole, true},
      {"damaged", damaged, damaged, false},
      {"damaged after a view", whole, damaged, false},
      {"mended after a view", damaged, whole, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QvDbObjectPtr object = objectWith(true, c.before, QvXrecordForm::kWide);
    EXPECT_EQ(QvRoundTripItemView(object.get()).readable(), &c.before == &whole);
    const QvDbObjectPtr record = object->openOrCreateXrecord(QvString(kQvRoundTripXrecordName), -1);
    static_cast<QvDbXrecord*>(record.get())->xrecordImpl()->changeItems() = c.after;
    const QvRoundTripItemView view(object.get());
    EXPECT_EQ(view.readable(), c.readable);
    ASSERT_EQ(view.size(), c.readable ? 6u : 0u);  // a key, a text and a number each
    if (c.readable) EXPECT_EQ(view.code(3), kQvRoundTripKey);
  }
}

}  // namespace round_trip_items_tests

namespace round_trip_items_tests {

// The view compares a stored text with a key, and tells whether it starts with the key, as
// the text read whole does: plain keys and keys that share a start, are one longer or one
// shorter, texts with escapes, backslashes, bytes beyond ASCII and a code page not the
// system's, items of no text, in both forms. Its key search finds what the search over the
// result buffers finds.
TEST_F(RoundTripItemsTest, TheViewComparesTextsAsTheTextsReadWhole) {
  const std::vector<QvString> texts = {
      QvString(u"RTVSPropertyOp0"), QvString(u"RTVSPost2010Prop28"), QvString(u"RTVSPropertyOp"),
      QvString(u"RTVSPropertyOp00"), QvString(), QvString(u"A\u00E9b"), QvString(u"\\U+0041b"),
      QvString(u"a\\Pb"), QvString(u"\u4E00"), QvString(u"Ab"), QvString(u"Ab\u00E9"), QvString(u"RTVSPropertyOp1")};
  std::vector<QvString> keys = texts;
  for (const char16_t* more :
       {u"A", u"rtvspropertyop0", u"a\u0439b", u"a\u00E9b", u"Abc", u"\\", u"RTVS", u"a\u00E9", u"a"})
    keys.push_back(QvString(more));
  QvResBufChainBuilder chain;
  for (const QvString& text : texts) {
    chain.addText(kQvRoundTripKey, text);
    chain.add(70)->setInt16(1);
  }
  for (const QvXrecordForm form : {QvXrecordForm::kWide, QvXrecordForm::kNarrow}) {
    SCOPED_TRACE(form == QvXrecordForm::kWide ? "wide" : "narrow");
    QvXrecordBytes bytes = storedBytes(chain.take(), form);
    if (form == QvXrecordForm::kNarrow) {
      // "a", 0xE9, "b" under a key code, in ansi_1251.
      for (const std::uint8_t byte : {std::uint8_t(kQvRoundTripKey), std::uint8_t(0), std::uint8_t(3), std::uint8_t(0),
                                      std::uint8_t(kQvCodePageAnsi1252 - 1), std::uint8_t('a'), std::uint8_t(0xE9),
                                      std::uint8_t('b')})
        bytes.push_back(byte);
    }
    const QvDbObjectPtr object = objectWith(true, bytes, form);
    const QvRoundTripItemView view(object.get());
    ASSERT_TRUE(view.readable());
    const QvRoundTripItems items(object.get());
    ASSERT_EQ(view.size(), items.size());
    for (const QvString& key : keys) {
      SCOPED_TRACE(testing::Message() << "key " << key.length() << " units, first "
                                      << (key.isEmpty() ? 0 : int(key.c_str()[0])));
      for (std::size_t at = 0; at < view.size(); ++at) {
        SCOPED_TRACE(at);
        EXPECT_EQ(view.textIs(at, key), view.text(at) == key);
        const QvString whole = view.text(at);
        const std::u16string_view prefix(key.c_str(), std::size_t(key.length()));
        EXPECT_EQ(view.textStartsWith(at, prefix),
                  std::u16string_view(whole.c_str(), std::size_t(whole.length())).starts_with(prefix));
        if (view.code(at) == kQvRoundTripKey) EXPECT_EQ(view.text(at), items.at(at)->getString());
      }
      for (std::size_t from = 0; from < view.size(); from += 5) EXPECT_EQ(view.findKey(key, from), items.findKey(key, from));
    }
  }
}

}  // namespace round_trip_items_tests
