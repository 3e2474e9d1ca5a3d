// The named look-ups of the symbol-table area in containers of each kind: a plain dictionary,
// a dictionary of a derived class, an object that holds no entries, and none.
#include "kit/db/symtab/dictionary_and_table_lookups.h"

#include "kit/db/core/database/named_lookups.h"
#include "kit/db/symtab/dictionary_with_default.h"
#include "kit/db/symtab/tests/dict_test_support.h"
#include "kit/db/symtab/xrecord.h"

namespace {

class NamedLookups : public DictTest {
 protected:
  void SetUp() override {
    DictTest::SetUp();
    QvDbDictionaryWithDefault::registerClass();
    QvDbXrecord::registerClass();
  }
  void TearDown() override {
    QvDbXrecord::unregisterClass();
    QvDbDictionaryWithDefault::unregisterClass();
    DictTest::TearDown();
  }
};

// Entries "Live" and "Gone" (erased) in container; their ids.
struct Entries {
  QvDbObjectId live;
  QvDbObjectId gone;
};
Entries fill(QvDbDictionary& container) {
  const QvDbObjectId live = container.putEntry(u"Live", QvDbDictionary::newInstance().get());
  const QvDbObjectId gone = container.putEntry(u"Gone", QvDbDictionary::newInstance().get());
  gone.openObject(kQvDbForWrite)->erase();
  return {live, gone};
}

TEST_F(NamedLookups, EachKindOfContainerAnswersByWhatItHolds) {
  const QvDbNamedLookups& lookups = *qvSymtabNamedLookups();
  const QvSmartPtr<QvDbDictionaryWithDefault> derived = QvDbDictionaryWithDefault::newInstance();
  database_->addObject(derived.get());
  const QvSmartPtr<QvDbXrecord> xrecord = QvDbXrecord::newInstance();
  database_->addObject(xrecord.get());
  const Entries plainEntries = fill(*dictionary_);
  const Entries derivedEntries = fill(*derived);
  struct Case {
    const char* name;
    const QvDbObject* container;
    Entries entries;
    bool holds;
  };
  const Case cases[] = {
      {"plain dictionary", dictionary_.get(), plainEntries, true},
      {"derived dictionary", derived.get(), derivedEntries, true},
      {"no container", xrecord.get(), plainEntries, false},
      {"none", nullptr, plainEntries, false},
  };
  for (const Case& c : cases) {
    const QvDbObjectId live = c.holds ? c.entries.live : QvDbObjectId();
    EXPECT_EQ(lookups.entryId(c.container, u"Live"), live) << c.name;
    EXPECT_EQ(lookups.entryId(c.container, u"LIVE"), live) << c.name;
    EXPECT_TRUE(lookups.entryId(c.container, u"Gone").isNull()) << c.name << ": erased";
    EXPECT_TRUE(lookups.entryId(c.container, u"Absent").isNull()) << c.name;
    EXPECT_EQ(lookups.holdsId(c.container, c.entries.live), c.holds) << c.name;
    EXPECT_FALSE(lookups.holdsId(c.container, c.entries.gone)) << c.name << ": erased";
    EXPECT_FALSE(lookups.holdsId(c.container, c.container != nullptr ? c.container->objectId() : QvDbObjectId()))
        << c.name;
    EXPECT_EQ(dictNarrow(lookups.entryName(c.container, c.entries.live)), c.holds ? "Live" : "") << c.name;
    EXPECT_TRUE(lookups.paperSpaceRecordId(c.container).isNull()) << c.name;
  }
}

}  // namespace
