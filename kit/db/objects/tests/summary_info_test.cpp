// Summary information: the custom property list, the database's copy, and the "DWGPROPS"
// xrecord it becomes before an R2000 save and is read back from after a load.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/tests/recording_services.h"
#include "kit/db/entities/tests/entity_test_support.h"
#include "kit/db/objects/summary_info.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/xrecord.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

// One xrecord item reduced to its code and text; the defaulted comparison lets whole lists be
// checked at once.
struct Item {
  int code;
  std::string text;
  bool operator==(const Item&) const = default;
};

// Moves summary information between three places: the copies handed out by info(), the database's
// own object and the DWGPROPS xrecord. The recording services replace the database's host services
// so that warnings can be counted.
class SummaryInfoTest : public EntityTest {
 protected:
  void SetUp() override {
    EntityTest::SetUp();
    database_->databaseImpl()->hostServices = &services_;
  }
  // Gives a separate copy at each call; edits reach the database only through qvPutSummaryInfo.
  QvDbDatabaseSummaryInfoPtr info() { return qvDatabaseSummaryInfo(database_.get()); }
  QvDbDictionaryPtr named(QvDbOpenMode mode = kQvDbForRead) {
    return QvDbDictionaryPtr(database_->namedObjectsDictionaryId().safeOpenObject(mode));
  }
  QvDbXrecordPtr dwgProps() { return QvDbXrecordPtr::cast(named()->openEntry(u"DWGPROPS", kQvDbForRead).get()); }
  // The text items of the DWGPROPS xrecord and its count item (90 as text).
  std::vector<Item> textItems() {
    std::vector<Item> items;
    // The entry must exist and be an xrecord, because the result of dwgProps() is used unchecked.
    for (QvResBufPtr item = dwgProps()->dataAsResBufChain(); item; item = item->next()) {
      const int code = item->typeCode();
      if (code == 90) items.push_back({code, std::to_string(item->getInt32())});
      else if (code < 10 || (code >= 300 && code < 310)) items.push_back({code, entityNarrow(item->getString())});
    }
    return items;
  }
  // Joins each name and value with a colon, so an empty slot shows as ":".
  static std::vector<std::string> pairs(const QvDbDatabaseSummaryInfo& summary) {
    std::vector<std::string> out;
    for (int i = 0; i < summary.customPropertyCount(); ++i) {
      QvString name, value;
      summary.customPropertyAt(i, name, value);
      out.push_back(entityNarrow(name) + ":" + entityNarrow(value));
    }
    return out;
  }
  QvStaticRxObject<RecordingServices> services_;
};

TEST_F(SummaryInfoTest, CustomPropertiesByNameAndPosition) {
  QvDbDatabaseSummaryInfoPtr summary = info();
  // Setting position 5 of an empty list fills positions 0 to 4 with empty pairs first.
  summary->setCustomPropertyAt(5, u"Sixth", u"6");
  EXPECT_EQ(pairs(*summary), (std::vector<std::string>{":", ":", ":", ":", ":", "Sixth:6"}));
  summary->setCustomPropertyAt(0, u"author", u"ann");
  // Names are matched with case, so "Author" does not remove "author".
  EXPECT_FALSE(summary->removeCustomProperty(u"Author"));
  EXPECT_TRUE(summary->removeCustomProperty(u"author"));
  // Setting by name replaces the value of an existing name and appends a missing one, while adding
  // appends even when the name is already there. That leaves two pairs called "New", and the
  // lookup below finds the first.
  summary->setCustomProperty(u"Sixth", u"six");
  summary->setCustomProperty(u"New", u"n");
  summary->addCustomProperty(u"New", u"again");
  QvString value = u"stale";
  EXPECT_TRUE(summary->customProperty(u"New", value));
  EXPECT_EQ(value, QvString(u"n"));
  // A failed lookup empties the output, which still held "n" from the lookup before.
  EXPECT_FALSE(summary->customProperty(u"Missing", value));
  EXPECT_TRUE(value.isEmpty());
  EXPECT_EQ(pairs(*summary), (std::vector<std::string>{":", ":", ":", ":", "Sixth:six", "New:n", "New:again"}));
  QvString name;
  // Seven pairs are left, so 0 to 6 are valid and 7 is the first position past the end.
  for (int bad : {-1, 7}) {
    EXPECT_EQ(qvCodeThrownBy([&] { summary->customPropertyAt(bad, name, value); }), eQvInvalidIndex);
    EXPECT_EQ(qvCodeThrownBy([&] { summary->removeCustomPropertyAt(bad); }), eQvInvalidIndex);
  }
  // Only a negative position is refused when setting, since one past the end makes the list grow.
  EXPECT_EQ(qvCodeThrownBy([&] { summary->setCustomPropertyAt(-1, name, value); }), eQvInvalidIndex);
}

TEST_F(SummaryInfoTest, CopiesChangeTheDatabaseOnlyWhenPutBack) {
  // Both copies are taken before anything is put back, so second shows that a put does not reach
  // copies already handed out.
  QvDbDatabaseSummaryInfoPtr first = info(), second = info();
  first->setTitle(u"Plan");
  first->addCustomProperty(u"Sheet", u"A1");
  EXPECT_TRUE(info()->title().isEmpty());
  qvPutSummaryInfo(first.get());
  EXPECT_EQ(info()->title(), QvString(u"Plan"));
  EXPECT_TRUE(second->title().isEmpty());
  EXPECT_EQ(pairs(*info()), (std::vector<std::string>{"Sheet:A1"}));

  EXPECT_EQ(qvCodeThrownBy([] { qvDatabaseSummaryInfo(nullptr); }), eQvNullObjectPointer);
  EXPECT_EQ(qvCodeThrownBy([] { qvPutSummaryInfo(nullptr); }), eQvNullObjectPointer);
  // The summary itself carries the database it is put back to; without one there is no target.
  first->setDatabase(nullptr);
  EXPECT_EQ(qvCodeThrownBy([&] { qvPutSummaryInfo(first.get()); }), eQvNoDatabase);
}

TEST_F(SummaryInfoTest, DwgPropsHoldsTheTextsAndTenCustomSlots) {
  qvSummaryInfoToDwgProps(database_.get());
  EXPECT_FALSE(named()->hasName(u"DWGPROPS")) << "no summary information, no xrecord";

  QvDbDatabaseSummaryInfoPtr summary = info();
  summary->setTitle(u"T");
  summary->setSubject(u"S");
  summary->setAuthor(u"A");
  summary->setKeywords(u"K");
  summary->setComments(u"C");
  summary->setLastSavedBy(u"L");
  summary->setRevisionNumber(u"R");
  summary->setHyperlinkBase(u"H");
  summary->addCustomProperty(u"a", u"1");
  summary->addCustomProperty(u"b", u"x=y");
  summary->addCustomProperty(u"", u"");
  qvPutSummaryInfo(summary.get());
  qvSummaryInfoToDwgProps(database_.get());
  // Code 1 occurs twice: first the cookie, then the hyperlink base after the ten slots. Unused
  // slots hold "=", exactly like the empty third pair, and only the count of 3 tells them apart.
  const std::vector<Item> expected = {
      {1, "DWGPROPS COOKIE"}, {2, "T"}, {3, "S"}, {4, "A"}, {6, "C"}, {7, "K"}, {8, "L"}, {9, "R"},
      {300, "a=1"}, {301, "b=x=y"}, {302, "="}, {303, "="}, {304, "="}, {305, "="}, {306, "="}, {307, "="},
      {308, "="}, {309, "="}, {1, "H"}, {90, "3"}};
  EXPECT_EQ(textItems(), expected);
  EXPECT_TRUE(services_.warnings.empty());

  // Clears the database's object so that the values checked below can come only from the xrecord.
  database_->databaseImpl()->summaryInfo = QvRxObjectPtr();
  qvSummaryInfoFromDwgProps(database_.get());
  const QvDbDatabaseSummaryInfoPtr read = info();
  EXPECT_EQ(read->hyperlinkBase(), QvString(u"H"));
  EXPECT_EQ(read->keywords(), QvString(u"K"));
  EXPECT_EQ(read->comments(), QvString(u"C"));
  // The text is split at its first equals sign: "b=x=y" gives the name b and the value x=y.
  EXPECT_EQ(pairs(*read), (std::vector<std::string>{"a:1", "b:x=y"})) << "the empty pair is not read back";
}

TEST_F(SummaryInfoTest, PropertiesPastTheTenthAreDroppedWithAWarning) {
  QvDbDatabaseSummaryInfoPtr summary = info();
  // Twelve properties, p0 to p11, against ten slots: p10 and p11 are left out, the count item says
  // 10 and a single warning names the 2 dropped.
  for (int i = 0; i < 12; ++i) {
    QvString name;
    name.appendNarrowText(("p" + std::to_string(i)).c_str());
    summary->addCustomProperty(name, u"v");
  }
  qvPutSummaryInfo(summary.get());
  qvSummaryInfoToDwgProps(database_.get());
  EXPECT_EQ(textItems().back(), (Item{90, "10"}));
  EXPECT_EQ(services_.warnings, (std::vector<std::u16string>{u"2 custom properties past the tenth left out of DWGPROPS"}));
  database_->databaseImpl()->summaryInfo = QvRxObjectPtr();
  qvSummaryInfoFromDwgProps(database_.get());
  EXPECT_EQ(info()->customPropertyCount(), 10);
}

TEST_F(SummaryInfoTest, AnXrecordSayingTheSameIsKeptAndAnotherKindOfEntryIsLeftAlone) {
  QvDbXrecordPtr stored = QvDbXrecord::newInstance();
  const QvDbObjectId storedId = named(kQvDbForWrite)->putEntry(u"DWGPROPS", stored.get());
  // A shorter record than the save writes: cookie, author and a code 40 number that the text items
  // do not show.
  QvResBufPtr cookie = QvResBuf::create(1), author = QvResBuf::create(4), elapsed = QvResBuf::create(40);
  cookie->setString(u"DWGPROPS COOKIE");
  author->setString(u"ann");
  elapsed->setDouble(2.5);
  cookie->setNext(author.get());
  author->setNext(elapsed.get());
  stored->assignData(cookie.get());
  stored.release();
  qvSummaryInfoFromDwgProps(database_.get());
  EXPECT_EQ(info()->author(), QvString(u"ann"));
  qvSummaryInfoToDwgProps(database_.get());
  EXPECT_EQ(named()->lookupId(u"DWGPROPS"), storedId);
  // A rewritten xrecord would give 20 text items, as in the test of the ten slots, so 2 shows that
  // the stored one was kept.
  EXPECT_EQ(textItems().size(), 2u) << "unchanged: the file's own items stay";

  QvDbDictionaryPtr other = QvDbDictionary::newInstance();
  // Puts a dictionary under the same name, so the entry exists but is no xrecord. Reading must
  // then leave the author empty and the entry in place.
  const QvDbObjectId otherId = named(kQvDbForWrite)->putEntry(u"DWGPROPS", other.get());
  other.release();
  database_->databaseImpl()->summaryInfo = QvRxObjectPtr();
  qvSummaryInfoFromDwgProps(database_.get());
  EXPECT_EQ(named()->lookupId(u"DWGPROPS"), otherId);
  EXPECT_TRUE(info()->author().isEmpty());
}

}  // namespace
