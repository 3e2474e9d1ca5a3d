// The dictionary audit: a merge style outside 0..5 and entries whose object is gone, counted
// and reported always, repaired only when fixing.
#include <gtest/gtest.h>

#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/ids/stub.h"
#include "kit/db/symtab/tests/dict_test_support.h"

namespace {

// Keeps every error line as "name | value | validation | default".
class DictAuditRecord : public QvDbAuditInfo {
 public:
  void printError(const QvString& name, const QvString& value, const QvString& validation,
                  const QvString& defaultValue) override {
    lines.push_back(dictNarrow(name) + " | " + dictNarrow(value) + " | " + dictNarrow(validation) +
                    " | " + dictNarrow(defaultValue));
  }
  std::vector<std::string> lines;
};

}  // namespace

TEST_F(DictTest, AuditReportsABadMergeStyleAndFixesItOnlyWhenAsked) {
  dictionary_->setMergeStyle(7);
  const std::string self = dictNarrow(qvAuditObjectText(dictionary_.get()));
  for (const bool fix : {false, true}) {
    DictAuditRecord record;
    record.setFixErrors(fix);
    dictionary_->audit(&record);
    EXPECT_EQ(record.errorsFoundCount(), 1);
    EXPECT_EQ(record.errorsFixedCount(), fix ? 1 : 0);
    ASSERT_EQ(record.lines.size(), 1u);
    EXPECT_EQ(record.lines[0], self + " | Duplicate record cloning (merge) flag (7) | Not 0..5 | Set to 1");
    EXPECT_EQ(dictionary_->mergeStyle(), fix ? 1 : 7);
  }
}

TEST_F(DictTest, AuditRemovesEntriesWhoseObjectIsGoneWhenFixing) {
  dictPut(u"kept");
  const QvDbObjectId erased = dictPut(u"erased");
  const QvDbObjectId dangling = database_->idFromHandle(0x999, true);
  dictImpl().appendEntry(u"dangling", dangling);
  erased.stub()->setFlags(kQvStubErased);  // erased, its object kept (as undo keeps it)
  const std::string self = dictNarrow(qvAuditObjectText(dictionary_.get()));

  DictAuditRecord look;
  dictionary_->audit(&look);
  EXPECT_EQ(look.errorsFoundCount(), 2);
  EXPECT_EQ(dictionary_->entryCount(), 3);
  EXPECT_EQ(look.lines,
            (std::vector<std::string>{
                self + " | Entry object (999) | Invalid | Removed",
                self + " | Entry object " + dictNarrow(qvAuditObjectText(erased.openObject(kQvDbForRead, true).get())) +
                    " | Invalid | Removed"}));

  DictAuditRecord repair;
  repair.setFixErrors(true);
  dictionary_->audit(&repair);
  EXPECT_EQ(repair.errorsFixedCount(), 2);
  EXPECT_EQ(dictNames(kQvDictionaryItemOrder), (std::vector<std::string>{"kept"}));
  EXPECT_EQ(dictImpl().items().size(), 3u) << "the removed entries leave holes";
}

// An entry holding the dictionary itself or one of its owners up the chain would make the
// ownership a loop: each such entry is reported, and removed when fixing; the others stay.
TEST_F(DictTest, AuditRemovesEntriesLeadingBackToTheDictionaryOrItsOwners) {
  const QvDbObjectId child = dictPut(u"child");
  const QvDbObjectId grandchild =
      QvDbDictionaryPtr(child.safeOpenObject(kQvDbForWrite))->putEntry(u"grandchild", QvDbDictionary::newInstance().get());
  for (const bool fix : {false, true}) {
    QvDbDictionaryPtr audited(grandchild.safeOpenObject(kQvDbForWrite));
    if (!fix) {
      audited->putEntry(u"kept", QvDbDictionary::newInstance().get());
      for (const auto& [name, id] : {std::pair{u"itself", grandchild}, {u"owner", child}, {u"top", dictionaryId_}})
        audited->dictionaryImpl()->appendEntry(name, id);
    }
    DictAuditRecord record;
    record.setFixErrors(fix);
    audited->audit(&record);
    EXPECT_EQ(record.errorsFoundCount(), 3);
    EXPECT_EQ(record.errorsFixedCount(), fix ? 3 : 0);
    EXPECT_EQ(record.lines.size(), 3u);
    EXPECT_EQ(audited->entryCount(), fix ? 1 : 4);
    EXPECT_FALSE(audited->lookupId(u"kept").isNull());
  }
}
