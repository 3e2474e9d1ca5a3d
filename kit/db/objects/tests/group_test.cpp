// Groups: the flag words and member lists of DWG records by filer kind, the DXF record's
// repeated members, the audit's repairs, and clones and copies of members.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/db/core/database/database.h"
#include "kit/db/core/ids/id_mapping.h"
#include "kit/db/entities/line.h"
#include "kit/db/objects/tests/object_test_support.h"
#include "kit/db/objects/group.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/rx/tests/kit_test_support.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/objects/object_messages.h"

namespace {

// A clone's mapping without a prefix record.
class PlainMapping : public QvDbIdMapping {
 public:
  QvDbObjectId prefixRecordId() const override { return QvDbObjectId(); }
};

// Shared helpers for the group tests: they make members, compose DWG records field by field and
// run the audit. Tests that need entries append() would not produce assign groupImpl()->members
// directly, which also leaves the members without the group as reactor.
class GroupTest : public ObjectTest {
 protected:
  QvDbGroupPtr group() { return add<QvDbGroup>(); }
  QvDbObjectId line() { return make<QvDbLine>()->objectId(); }
  // The id outlives the erasing, so it can still stand in a member list as an entry whose object
  // is erased.
  QvDbObjectId erasedLine() {
    QvSmartPtr<QvDbLine> made = make<QvDbLine>();
    made->erase(true);
    return made->objectId();
  }
  // A group read from a record written by hand through a filer of kind: the common part, the
  // description, the two flag words, then the count and the references in the order the kind
  // delivers them (a file's count before its references).
  QvDbGroupPtr readRecord(int kind, std::int16_t unnamed, std::int16_t selectable,
                          const std::vector<QvDbObjectId>& refs, std::int32_t count, QvResultCode* thrown = nullptr) {
    KindedCopyFiler filer(kind, kR2000);
    QvDbGroupPtr blank = group();
    // The base part comes from a blank group through the qualified call, so that the fields
    // written by hand below start exactly where the group's own reading begins.
    EXPECT_EQ(blank->QvDbObject::writeDwgFields(&filer), 0u);
    filer.writeString(QvString(u"doors"));
    filer.writeInt16(unnamed);
    filer.writeInt16(selectable);
    filer.writeInt32(count);
    for (QvDbObjectId id : refs) filer.writeHardPointer(id);
    filer.seek(0, 0);
    QvDbGroupPtr read = group();
    // A throw is turned into a code and the group is returned either way, holding whatever was
    // read. A caller that passes no thrown pointer sees a failure only through its own checks on
    // the group.
    const QvResultCode code = qvCodeThrownBy([&] { EXPECT_EQ(read->readDwgFields(&filer), 0u); });
    if (thrown != nullptr) *thrown = code;
    return read;
  }
  // Calls the audit on the implementation directly and returns the lines it logged; fix decides
  // whether it may repair.
  std::vector<std::string> audit(QvDbGroup& g, bool fix, int* errors = nullptr) {
    EntityAuditLog log(fix);
    g.groupImpl()->audit(&g, &log);
    if (errors != nullptr) *errors = log.errorsFoundCount();
    return log.lines;
  }
  static std::string idText(QvDbObjectId id) { return entityNarrow(qvAuditIdText(id)); }
};

// The same word is used for both flags. Testing for non-zero would wrongly set them for -1 and
// -32768; the DXF reading, by contrast, does accept negative values.
TEST_F(GroupTest, DwgFlagWordsAreSetOnlyWhenPositive) {
  const struct {
    std::int16_t word;
    bool set;
  } cases[] = {{1, true}, {0, false}, {-1, false}, {2, true}, {-32768, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    QvDbGroupPtr read = readRecord(kQvCopyFiler, c.word, c.word, {}, 0);
    EXPECT_EQ(read->isAnonymous(), c.set);
    EXPECT_EQ(read->isSelectable(), c.set);
    EXPECT_EQ(read->description(), QvString(u"doors"));
  }
}

TEST_F(GroupTest, FilesCarryLiveMembersOnlyOtherFilersEveryEntry) {
  QvDbGroupPtr made = group();
  const QvDbObjectId first = line(), erased = erasedLine(), last = line();
  // Two live members with an erased and a null entry between them, so dropping entries and keeping
  // their order are both visible.
  made->groupImpl()->members = {first, erased, QvDbObjectId(), last};

  KindedCopyFiler file(kQvFileFiler, kR2000);
  ASSERT_EQ(made->writeDwgFields(&file), 0u);
  file.seek(0, 0);
  QvDbGroupPtr skip = group();
  // Reads past the base part with another group; the string and the two flag words follow before
  // the members are reached.
  ASSERT_EQ(skip->QvDbObject::readDwgFields(&file), 0u);
  file.readString();
  file.readInt16();
  file.readInt16();
  // This filer keeps everything in one sequence, so the writing order shows: references first,
  // then their count. readRecord() writes the count first because that is the order of reading; a
  // real file holds data and handles in separate streams, where the two orders do not conflict.
  EXPECT_EQ(file.readHardPointer(), first);
  EXPECT_EQ(file.readHardPointer(), last);
  EXPECT_EQ(file.readInt32(), 2);

  // These kinds keep all four entries, erased and null ones included, at their positions.
  for (int kind : {kQvCopyFiler, kQvUndoFiler, kQvDeepCloneFiler}) {
    SCOPED_TRACE(kind);
    KindedCopyFiler other(kind, kR2000);
    ASSERT_EQ(made->writeDwgFields(&other), 0u);
    other.seek(0, 0);
    QvDbGroupPtr copy = group();
    ASSERT_EQ(copy->readDwgFields(&other), 0u);
    EXPECT_EQ(copy->allEntityIds(), made->allEntityIds());
  }
}

TEST_F(GroupTest, FileRecordsDropNullAndRepeatedMembersAndRefuseCountsBeyondTheReferences) {
  const QvDbObjectId a = line(), b = line();
  // The count covers all four references as written. Null and the second a are dropped while
  // reading, and the first occurrence keeps its place.
  QvDbGroupPtr read = readRecord(kQvFileFiler, 1, 1, {a, QvDbObjectId(), b, a}, 4);
  EXPECT_EQ(read->allEntityIds(), (std::vector<QvDbObjectId>{a, b}));

  QvResultCode thrown = eQvOk;
  // Only two references follow the announced 200000. The test asks just that the reading throws,
  // whereas the negative count below must give one particular code.
  readRecord(kQvFileFiler, 1, 1, {a, b}, 200000, &thrown);
  EXPECT_NE(thrown, eQvOk);
  readRecord(kQvCopyFiler, 1, 1, {a}, -1, &thrown);
  EXPECT_EQ(thrown, eQvObjectImproperlyRead);
}

TEST_F(GroupTest, DxfKeepsOneOfRepeatedMembersAndAnyNonZeroFlag) {
  const QvDbObjectId a = line(), b = line();
  QvDbGroupPtr made = group();
  made->groupImpl()->description = QvString(u"walls");
  made->groupImpl()->unnamed = false;
  made->groupImpl()->members = {a, erasedLine(), b};
  std::vector<RecordedItem> items = dxfItems(*made);
  // Three entries but two groups 340: the erased line is not written to DXF.
  EXPECT_EQ(ownCodes(items), (std::vector<int>{300, 70, 71, 340, 340}));

  RecordedItem repeated = items.back();
  items.push_back(repeated);
  // The extra 340 repeats b, and -3 replaces the 0 written for the named group. Any non-zero value
  // sets the flag here.
  for (RecordedItem& item : items)
    if (item.code == 70) item.integer = -3;
  QvDbGroupPtr read = dxfObject<QvDbGroup>(items);
  EXPECT_EQ(read->allEntityIds(), (std::vector<QvDbObjectId>{a, b}));
  EXPECT_TRUE(read->isAnonymous());
  EXPECT_EQ(read->description(), QvString(u"walls"));

  // An empty record leaves a new group's defaults: anonymous, selectable and without members.
  QvDbGroupPtr bare = dxfObject<QvDbGroup>({});
  EXPECT_TRUE(bare->isAnonymous());
  EXPECT_TRUE(bare->isSelectable());
  EXPECT_TRUE(bare->allEntityIds().empty());
}

TEST_F(GroupTest, AppendRefusesRepeatsAndObjectsThatAreNoEntities) {
  QvDbGroupPtr made = group();
  const QvDbObjectId a = line();
  made->append(a);
  // Membership is held on both sides: append() also makes the group a persistent reactor of the
  // entity, and remove() has to take that away again.
  EXPECT_TRUE(QvDbObjectPtr(a.safeOpenObject(kQvDbForRead))->hasPersistentReactor(made->objectId()));
  EXPECT_EQ(qvCodeThrownBy([&] { made->append(a); }), eQvEntityAlreadyInGroup);
  EXPECT_EQ(qvCodeThrownBy([&] { made->append(group()->objectId()); }), eQvNotThatKindOfClass);
  EXPECT_EQ(qvCodeThrownBy([&] { made->remove(line()); }), eQvNoEntityInGroup);
  made->remove(a);
  EXPECT_FALSE(QvDbObjectPtr(a.safeOpenObject(kQvDbForRead))->hasPersistentReactor(made->objectId()));
  EXPECT_EQ(made->numEntities(), 0);
}

TEST_F(GroupTest, AuditAddsMissingReactorsAndNullsEntriesThatAreNoEntities) {
  QvDbGroupPtr made = group();
  const QvDbObjectId bare = line(), notEntity = group()->objectId(), erased = erasedLine();
  const QvDbObjectId member = line();
  made->append(member);
  // Replacing the list bypasses append(), so bare lacks the reactor while member has it from the
  // call above. The erased line is expected to raise no error.
  made->groupImpl()->members = {bare, notEntity, erased, member};
  const std::vector<std::string> expected = {
      "Entity " + idText(bare) + " in group does not have group as persistent reactor -> Add persistent reactor",
      "Entry object " + idText(notEntity) + " -> Removed"};

  int errors = 0;
  // Without fixing, the audit reports the same lines and counts two errors, but the list must stay
  // untouched.
  EXPECT_EQ(audit(*made, false, &errors), expected);
  EXPECT_EQ(errors, 2);
  EXPECT_EQ(made->allEntityIds(), (std::vector<QvDbObjectId>{bare, notEntity, erased, member}));

  EXPECT_EQ(audit(*made, true), expected);
  // The entry that is no entity becomes null in place, so the list keeps its length and the other
  // entries their positions. The further audit below finds nothing, which means a null entry is
  // not an error.
  EXPECT_EQ(made->allEntityIds(), (std::vector<QvDbObjectId>{bare, QvDbObjectId(), erased, member}));
  EXPECT_TRUE(QvDbObjectPtr(bare.safeOpenObject(kQvDbForRead))->hasPersistentReactor(made->objectId()));
  EXPECT_TRUE(audit(*made, true).empty());
}

TEST_F(GroupTest, ClonesGoIntoDictionariesAsUnnamedGroups) {
  QvDbDictionaryPtr dictionary = add<QvDbDictionary>();
  QvDbGroupPtr clone = QvDbGroup::newInstance();
  clone->groupImpl()->unnamed = false;
  QvStaticRxObject<PlainMapping> mapping;
  QvDbIdMappingPair pair;
  // An owner that is not a dictionary is refused by a throw, and the same clone can still be given
  // to a proper owner afterwards.
  EXPECT_EQ(qvCodeThrownBy([&] { clone->addCloneToOwner(pair, group().get(), mapping); }), eQvInvalidOwnerObject);
  clone->addCloneToOwner(pair, dictionary.get(), mapping);
  EXPECT_TRUE(clone->isAnonymous());
  // The dictionary entry gets a generated name starting with *A, matching the unnamed flag, which
  // was false before the call.
  const QvString key = dictionary->nameOf(clone->objectId());
  EXPECT_EQ(entityNarrow(key).substr(0, 2), "*A");
}

TEST_F(GroupTest, CopiesOfMembersOpenForWriteLeaveTheGroup) {
  QvDbGroupPtr made = group();
  QvSmartPtr<QvDbLine> copy = make<QvDbLine>();
  // The reactor is added by hand, without making the line a member, as a copied entity would carry
  // it over from its source.
  copy->addPersistentReactor(made->objectId());
  made->copyNotice(copy.get(), copy.get());
  EXPECT_FALSE(copy->hasPersistentReactor(made->objectId()));
}

}  // namespace
