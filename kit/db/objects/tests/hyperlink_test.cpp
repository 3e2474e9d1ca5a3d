// Hyperlinks: the collection's positions, the "PE_URL" extended data read into hyperlinks and
// written back, and the extension reached through an entity, a field and a block record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/xdata/res_buf_makers.h"
#include "kit/db/entities/line.h"
#include "kit/db/fields/field.h"
#include "kit/db/objects/hyperlink.h"
#include "kit/db/objects/tests/object_test_support.h"
#include "kit/db/symtab/layer_table_record.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

// One extended data item as the test tables spell it. Every value is written as text, and chainOf
// turns it into a number where the group code calls for one.
struct Item {
  int code;
  std::u16string text;  // an integer item's value as digits
};

// Links the items in order and returns the first; an empty list gives a null chain. Codes 1071 and
// 1040 become an integer and a double, and all other codes are stored as strings.
QvResBufPtr chainOf(const std::vector<Item>& items) {
  QvResBufPtr head, tail;
  for (const Item& item : items) {
    QvResBufPtr next;
    // A plain character-by-character narrowing is enough here, because the result is used only for
    // the numeric codes, whose text is ASCII digits.
    const std::string digits(item.text.begin(), item.text.end());
    if (item.code == 1071) {
      next = qvNewResBufInt32(1071, std::stoi(digits));
    } else if (item.code == 1040) {
      next = qvNewResBufDouble(1040, std::stod(digits));
    } else {
      next = QvResBuf::create(item.code);
      next->setString(item.text.c_str());
    }
    // The first item becomes the head that is returned; later ones hang on the tail, which is set
    // whenever the head is.
    if (!head)
      head = next;
    else
      tail->setNext(next.get());
    tail = next;
  }
  return head;
}

// Reads each item as a string, so it suits chains without numeric items. A null chain gives an
// empty list, not a failure.
std::vector<std::u16string> itemsOf(const QvResBufPtr& chain) {
  std::vector<std::u16string> out;
  for (QvResBufPtr item = chain; item; item = item->next()) out.push_back(qvText(item->getString()));
  return out;
}

// name|description|sub-location|flags of each hyperlink.
std::vector<std::string> described(const QvDbHyperlinkCollection& links) {
  std::vector<std::string> out;
  for (int i = 0; i < links.count(); ++i) {
    const QvDbHyperlink& link = *links.item(i);
    // Empty parts leave their bars in place, so a hyperlink with just the name a reads "a|||0".
    out.push_back(entityNarrow(link.name()) + "|" + entityNarrow(link.description()) + "|" +
                  entityNarrow(link.subLocation()) + "|" + std::to_string(link.flags()));
  }
  return out;
}

using QvDbLinePtr = QvSmartPtr<QvDbLine>;

class HyperlinkTest : public ObjectTest {
 protected:
  // The cast asks the object for its extension. The result is held in extension_, so the returned
  // reference stays good until the next call of pe replaces it.
  QvDbEntityHyperlinkPE& pe(const QvDbObject* object) {
    extension_ = QvSmartPtr<QvDbEntityHyperlinkPE>::cast(object);
    EXPECT_TRUE(extension_);
    return *extension_;
  }
  // A line of the database carrying items as its extended data.
  QvDbLinePtr lineWith(const std::vector<Item>& items) {
    QvDbLinePtr line = make<QvDbLine>();
    // Registered even when there are no items, so lines with and without data differ in the data
    // alone.
    database_->registerApplication(u"PE_URL");
    // An empty list would give a null chain, so the line is left without extended data instead.
    if (!items.empty()) line->setXData(chainOf(items).get());
    return line;
  }
  QvSmartPtr<QvDbEntityHyperlinkPE> extension_;
};

TEST_F(HyperlinkTest, CollectionPositionsAndDisplayText) {
  QvDbHyperlinkCollectionPtr links = QvDbHyperlinkCollection::create();
  // An empty collection has no head or tail to remove, and both calls throw 28, the same code as a
  // position out of range.
  EXPECT_EQ(qvCodeThrownBy([&] { links->removeHead(); }), 28u);
  EXPECT_EQ(qvCodeThrownBy([&] { links->removeTail(); }), 28u);
  links->addTail(u"b", u"", u"");
  links->addHead(u"a", u"", u"");
  links->addAt(2, u"d", u"", u"");  // at the count: appended
  // Position 2 holds d at this point, so c goes in before it: a, b, d becomes a, b, c, d.
  links->addAt(2, u"c", u"", u"");
  // With four hyperlinks, addAt takes 0 to 4; 5 and -1 are out of range and must leave the
  // collection as it was.
  EXPECT_EQ(qvCodeThrownBy([&] { links->addAt(5, u"x", u"", u""); }), 28u);
  EXPECT_EQ(qvCodeThrownBy([&] { links->addAt(-1, u"x", u"", u""); }), 28u);
  EXPECT_EQ(described(*links), (std::vector<std::string>{"a|||0", "b|||0", "c|||0", "d|||0"}));
  // This is d. After b and a are removed and z is put in front, the list is z, c, d, so d has
  // moved from position 3 to 2 while the pointer still reaches it.
  QvDbHyperlink* held = links->item(3);
  links->removeAt(1);
  links->removeHead();
  links->addHead(u"z", u"", u"");
  EXPECT_EQ(qvText(held->name()), u"d");  // a stored hyperlink stays put while others move
  // Three hyperlinks remain. Unlike addAt, item and removeAt refuse a position equal to the count.
  EXPECT_EQ(qvCodeThrownBy([&] { links->item(3); }), 28u);
  EXPECT_EQ(qvCodeThrownBy([&] { links->removeAt(3); }), 28u);
  // This removes d, so held must not be used from here on.
  links->removeTail();
  EXPECT_EQ(described(*links), (std::vector<std::string>{"z|||0", "c|||0"}));

  // The display text is built up in steps: the name alone, then name and sub-location joined by "
  // - ", and finally the description, which replaces both once it is set.
  QvDbHyperlinkImpl link(u"http://a", u"", u"");
  EXPECT_EQ(qvText(link.displayString()), u"http://a");
  link.setSubLocation(u"View1");
  EXPECT_EQ(qvText(link.displayString()), u"http://a - View1");
  link.setDescription(u"Plan");
  EXPECT_EQ(qvText(link.displayString()), u"Plan");
  EXPECT_EQ(qvCodeThrownBy([&] { link.unsupportedQueryA(); }), 3u);
  EXPECT_EQ(qvCodeThrownBy([&] { link.unsupportedQueryB(); }), 3u);
}

TEST_F(HyperlinkTest, ExtendedDataReadsAsHyperlinks) {
  struct Case {
    const char* what;
    std::vector<Item> items;
    std::vector<std::string> expected;
  };
  // In the data a 1000 item outside braces is a name. An optional braced group after it gives the
  // description, then the sub-location, then a nested group with the flags. In the flags case a
  // single closing brace ends both groups, so the following b is a new name.
  const Case cases[] = {
      {"no data", {}, {}},
      {"two names in a row", {{1001, u"PE_URL"}, {1000, u"a"}, {1000, u"b"}}, {"a|||0", "b|||0"}},
      {"description",
       {{1001, u"PE_URL"}, {1000, u"a"}, {1002, u"{"}, {1000, u"d"}, {1002, u"}"}, {1000, u"b"}},
       {"a|d||0", "b|||0"}},
      {"description and sub-location",
       {{1001, u"PE_URL"}, {1000, u"a"}, {1002, u"{"}, {1000, u"d"}, {1000, u"s"}, {1002, u"}"}},
       {"a|d|s|0"}},
      {"flags group closing the optional part",
       {{1001, u"PE_URL"}, {1000, u"a"}, {1002, u"{"}, {1000, u"d"}, {1002, u"{"}, {1071, u"5"}, {1002, u"}"},
        {1000, u"b"}},
       {"a|d||5", "b|||0"}},
      {"first item no name", {{1001, u"PE_URL"}, {1040, u"1.5"}, {1000, u"a"}}, {}},
      {"cut short after the brace", {{1001, u"PE_URL"}, {1000, u"a"}, {1002, u"{"}}, {}},
      {"cut short after the description",
       {{1001, u"PE_URL"}, {1000, u"a"}, {1000, u"b"}, {1002, u"{"}, {1000, u"d"}},
       {"a|||0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QvDbLinePtr line = lineWith(c.items);
    // Reading stops at the first item that does not fit and keeps what was complete. With a, b, an
    // open brace and d, only a survives, because the group of b never closes; a leading 1040
    // yields nothing, even with a name after it.
    EXPECT_EQ(described(*pe(line.get()).hyperlinksOf(line.get(), false)), c.expected);
    EXPECT_EQ(pe(line.get()).hasHyperlink(line.get()), !c.expected.empty());
    EXPECT_EQ(pe(line.get()).hyperlinkCount(line.get()), int(c.expected.size()));
    // Asking for the first hyperlink only makes a difference where there are several.
    if (c.expected.size() > 1) {
      EXPECT_EQ(pe(line.get()).hyperlinksOf(line.get(), true)->count(), 1);
    }
  }
}

TEST_F(HyperlinkTest, WritingReplacesTheDataWithoutFlags) {
  QvDbLinePtr line = lineWith({{1001, u"PE_URL"}, {1000, u"old"}});
  QvDbHyperlinkCollectionPtr links = QvDbHyperlinkCollection::create();
  links->addTail(u"a", u"", u"sub");  // no description: the name alone is written
  links->addTail(u"b", u"d", u"s");
  links->addTail(u"c", u"d", u"");
  // The flags are set so that their absence shows: no 1071 item is written below, and b reads back
  // with flags 0.
  links->item(1)->setFlags(5);
  pe(line.get()).setHyperlinks(line.get(), links.get());
  // The sub-location of a is lost, since the braced group is written only with a description. For
  // c the group holds the description alone. Nothing of the old name remains.
  EXPECT_EQ(itemsOf(line->xData(u"PE_URL")),
            (std::vector<std::u16string>{u"PE_URL", u"a", u"b", u"{", u"d", u"s", u"}", u"c", u"{", u"d", u"}"}));
  EXPECT_EQ(described(*pe(line.get()).hyperlinksOf(line.get(), false)),
            (std::vector<std::string>{"a|||0", "b|d|s|0", "c|d||0"}));

  // Writing an empty collection removes the application's data altogether, leaving not even the
  // 1001 item.
  pe(line.get()).setHyperlinks(line.get(), QvDbHyperlinkCollection::create().get());
  EXPECT_FALSE(line->xData(u"PE_URL"));
}

TEST_F(HyperlinkTest, WritingRegistersTheApplicationAndNeedsAccess) {
  // Made without lineWith, which would register "PE_URL" itself; here the writing has to do it.
  QvDbLinePtr line = make<QvDbLine>();
  QvDbHyperlinkCollectionPtr links = QvDbHyperlinkCollection::create();
  links->addTail(u"a", u"", u"");
  pe(line.get()).setHyperlinks(line.get(), links.get());
  EXPECT_EQ(pe(line.get()).hyperlinkCount(line.get()), 1);
  const QvDbObjectId id = line->objectId();
  // The line is closed and its pointer dropped so that it can be opened again by id, this time for
  // reading.
  line->closeObject();
  line = nullptr;

  QvDbObjectPtr read = id.safeOpenObject(kQvDbForRead);
  EXPECT_EQ(pe(read.get()).hyperlinkCount(read.get()), 1);
  // Reading through the extension works on an object open for read, but writing throws.
  EXPECT_EQ(qvCodeThrownBy([&] { pe(read.get()).setHyperlinks(read.get(), links.get()); }),
            QvResultCode(eQvNotOpenForWrite));
}

TEST_F(HyperlinkTest, ObjectListsAndFirstOnly) {
  QvDbLinePtr plain = lineWith({});
  QvDbLinePtr second = lineWith({{1001, u"PE_URL"}, {1000, u"s1"}, {1000, u"s2"}});
  QvDbLinePtr third = lineWith({{1001, u"PE_URL"}, {1000, u"t1"}});
  std::vector<QvDbObjectId> ids;
  // The functions under test get only ids, so the lines are closed before they are called.
  for (QvDbLine* line : {plain.get(), second.get(), third.get()}) {
    ids.push_back(line->objectId());
    line->closeObject();
  }
  plain = second = third = nullptr;
  // Taken directly rather than through an object, since these calls work on lists of ids.
  const QvDbEntityHyperlinkPE& links = *qvEntityHyperlinkPE();
  // First only means one hyperlink for the whole list, not one per object: the plain line is
  // passed over, s1 is taken, and t1 is not.
  EXPECT_EQ(described(*links.hyperlinksOfObjects(ids, true)), (std::vector<std::string>{"s1|||0"}));
  EXPECT_EQ(described(*links.hyperlinksOfObjects(ids, false)),
            (std::vector<std::string>{"s1|||0", "s2|||0", "t1|||0"}));
  // 0 + 2 + 1 over the three lines.
  EXPECT_EQ(links.hyperlinkCountOfObjects(ids), 3);
  EXPECT_TRUE(links.anyHasHyperlink(ids));
  EXPECT_FALSE(links.anyHasHyperlink({ids[0]}));
}

TEST_F(HyperlinkTest, CarriedByEntitiesFieldsAndBlockRecords) {
  for (QvRxClass* cls : {QvDbLine::staticClass(), QvDbField::staticClass(), QvDbBlockTableRecord::staticClass()}) {
    SCOPED_TRACE(entityNarrow(cls->className()));
    // The new instance is adopted, so the pointer takes over its reference. It belongs to no
    // database, which the lookup of the extension does not need.
    const QvRxObjectPtr object = QvRxObjectPtr::adopt(cls->createInstance());
    EXPECT_TRUE(QvSmartPtr<QvDbEntityHyperlinkPE>::cast(object.get()));
  }
  // The counterexample: a layer record is a database object too, yet it does not carry the
  // extension.
  EXPECT_FALSE(QvSmartPtr<QvDbEntityHyperlinkPE>::cast(QvDbLayerTableRecord::newInstance().get()));
}

}  // namespace
