// Entities moved between block records (refused whole on the first entity that cannot move,
// undone and redone), whether a block is referenced, and its stored origin.
#include <vector>

#include "kit/db/blocks/block_markers.h"
#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/ids/id_mapping.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/entities/line.h"
#include "kit/db/entities/tests/entity_test_support.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/rx/class_dictionary.h"
#include "kit/rx/class_registration.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/rx_messages.h"
#include "kit/rx/system_services.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

class BlockEntityMoves : public EntityTest {
 protected:
  QvDbObjectId addBlock(const char16_t* name) {
    QvDbBlockTableRecordPtr block = QvDbBlockTableRecord::newInstance();
    block->setRecordName(name);
    QvSmartPtr<QvDbBlockTable> table(database_->blockTableId().openObject(kQvDbForWrite));
    return table->addRecord(block.get());
  }
  QvDbObjectId addLine(QvDbObjectId block) {
    QvDbBlockTableRecordPtr record(block.safeOpenObject(kQvDbForWrite));
    return record->appendEntity(QvDbLine::newInstance().get());
  }
  static std::vector<QvDbObjectId> listed(QvDbObjectId block) {
    QvDbBlockTableRecordPtr record(block.safeOpenObject(kQvDbForRead));
    std::vector<QvDbObjectId> ids;
    for (QvDbObjectIteratorPtr it = record->newEntityIterator(); !it->done(); it->step()) ids.push_back(it->objectId());
    return ids;
  }
  static QvResultCode take(QvDbObjectId block, const std::vector<QvDbObjectId>& ids) {
    return QvDbBlockTableRecordPtr(block.safeOpenObject(kQvDbForWrite))->takeEntities(ids);
  }
};

TEST_F(BlockEntityMoves, EntitiesMoveIntoTheBlockAndUndoTakesThemBack) {
  const QvDbObjectId a = addBlock(u"A"), b = addBlock(u"B"), c = addBlock(u"C");
  const QvDbObjectId first = addLine(a), second = addLine(b), stays = addLine(a);
  database_->startUndoMark();
  ASSERT_EQ(take(c, {first, second}), 0u);
  EXPECT_EQ(listed(c), (std::vector<QvDbObjectId>{first, second}));
  EXPECT_EQ(listed(a), (std::vector<QvDbObjectId>{stays}));
  EXPECT_TRUE(listed(b).empty());
  EXPECT_EQ(QvDbObjectPtr(first.safeOpenObject(kQvDbForRead))->ownerId(), c);
  database_->undo();
  EXPECT_TRUE(listed(c).empty());
  EXPECT_EQ(listed(b), (std::vector<QvDbObjectId>{second}));
  EXPECT_EQ(QvDbObjectPtr(first.safeOpenObject(kQvDbForRead))->ownerId(), a);
  database_->redo();
  EXPECT_EQ(listed(c), (std::vector<QvDbObjectId>{first, second}));
}

TEST_F(BlockEntityMoves, TheFirstEntityThatCannotMoveStopsTheWholeMove) {
  const QvDbObjectId a = addBlock(u"A"), c = addBlock(u"C");
  const QvDbObjectId line = addLine(a);
  QvDbObjectId marker;
  {
    QvDbBlockTableRecordPtr record(a.safeOpenObject(kQvDbForWrite));
    marker = record->blockBegin(kQvDbForRead)->objectId();
  }
  const struct {
    std::vector<QvDbObjectId> ids;
    QvResultCode code;
  } rows[] = {
      {{line, a}, eQvNotAnEntityToMove},
      {{line, marker}, eQvIllegalEntityType},
      {{line, QvDbObjectId()}, eQvNullObjectId},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(take(c, row.ids), row.code);
    EXPECT_EQ(listed(a), (std::vector<QvDbObjectId>{line}));
  }
  QvDbBlockTableRecordPtr outside = QvDbBlockTableRecord::newInstance();
  EXPECT_EQ(outside->takeEntities({line}), eQvBlockRecordNotResident);
}

TEST_F(BlockEntityMoves, ABlockKnowsWhetherItIsReferencedAndItsStoredOrigin) {
  const QvDbObjectId a = addBlock(u"A");
  QvDbBlockTableRecordPtr record(a.safeOpenObject(kQvDbForWrite));
  EXPECT_FALSE(record->hasReferences());
  record->setOrigin({1, 2, 3});
  EXPECT_EQ(record->storedPoint(), QvGePoint3d(1, 2, 3));
  const QvDbObjectId line = addLine(database_->modelSpaceId());
  ASSERT_TRUE(qvAddBlockReference(record.get(), line));
  EXPECT_TRUE(record->hasReferences());
}

}  // namespace

namespace {

// A block record bound or attached under an external reference: an external reference keeps
// its name, an overlay takes a bound one under policies 1 and 4 only, an anonymous record
// appends "|REF" when attached, a named one takes the bound name; an attached clone that is
// itself a reference is listed among the nested references of the block being attached.
TEST_F(BlockEntityMoves, BoundBlockNamesFollowTheKindOfRecordAndAttachedReferencesNestUnderTheirBlock) {
  using Impl = QvDbBlockTableRecordImpl;
  const struct {
    const char16_t* name;
    std::uint8_t flags;
    int kind, policy;
    bool bound;
    const char* after;
  } cases[] = {
      {u"DOOR", 0, 3, 3, true, "PLAN$0$DOOR"},
      {u"NESTED", Impl::kXref, 3, 3, false, "NESTED"},
      {u"OVER", Impl::kXref | Impl::kOverlay, 3, 3, false, "OVER"},
      {u"OVER", Impl::kXref | Impl::kOverlay, 3, 1, true, "PLAN$0$OVER"},
      {u"*U", Impl::kAnonymous, 4, 3, true, "*U|REF"},
      {u"*U", Impl::kAnonymous, 3, 3, true, "*U"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.after);
    QvDbBlockTableRecordPtr block = QvDbBlockTableRecord::newInstance();
    Impl& impl = *block->blockImpl();
    impl.storeName(c.name);
    impl.setFlags(c.flags);
    EXPECT_EQ(impl.bindName(c.kind, c.policy, QvString(c.name), 0, u"PLAN"), c.bound);
    EXPECT_EQ(qvText(impl.name()), qvText(QvString(c.after, kQvCodePageUndefined)));
  }

  const QvDbObjectId plan = addBlock(u"PLAN");
  QvDbBlockTableRecordPtr nested = QvDbBlockTableRecord::newInstance();
  nested->blockImpl()->storeName(u"PLAN|NESTED");
  nested->blockImpl()->setFlags(Impl::kXref);
  const QvDbObjectId id = database_->addObject(nested.get());
  QvSmartPtr<QvDbIdMapping> mapping = QvDbIdMapping::create();
  mapping->setOriginDatabase(database_.get());
  mapping->setCloneContext(kQvCloneXrefBind);
  mapping->setPrefixRecordId(plan);
  mapping->setDuplicateRecordPolicy(1);
  QvDbIdMappingPair pair;
  pair.value = id;
  {
    QvSmartPtr<QvDbBlockTable> table(database_->blockTableId().openObject(kQvDbForWrite));
    EXPECT_TRUE(nested->blockImpl()->addToTable(pair, *table, *mapping, *nested));
    EXPECT_EQ(table->lookupRecordId(u"PLAN|NESTED"), id);
  }
  nested.release();
  QvDbBlockTableRecordPtr reference(plan.safeOpenObject(kQvDbForRead));
  EXPECT_EQ(reference->nestedXrefIds(), std::vector<QvDbObjectId>{id});

  // A member's change reaches the record as a block record, or is refused.
  QvSmartPtr<QvDbLine> line = QvDbLine::newInstance();
  EXPECT_NO_THROW(reference->blockImpl()->memberModified(reference.get(), line.get()));
  try {
    reference->blockImpl()->memberModified(line.get(), line.get());
    ADD_FAILURE() << "a line is no block record";
  } catch (const QvError& error) {
    EXPECT_EQ(error.code(), eQvNotThatKindOfClass);
  }
}

// The block's entity list takes entities alone (no other object, no null class) and refuses the
// markers, vertices, face records and attributes as the class dictionary names them at the time
// of asking: a class entered under a refused name is refused from then on, and taken again once
// the entry is restored.
TEST_F(BlockEntityMoves, TheEntityListRefusesTheClassesTheDictionaryNamesNow) {
  QvDbBlockTableRecordImpl owner;
  const QvDbBlockEntities entities(owner);
  const struct {
    const char16_t* name;
    bool allowed;
  } cases[] = {{u"AcDbLine", true},          {u"AcDbCircle", true},      {u"AcDbBlockBegin", false},
               {u"AcDbBlockEnd", false},     {u"AcDbSequenceEnd", false}, {u"AcDbVertex", false},
               {u"AcDb2dVertex", false},     {u"AcDbFaceRecord", false},  {u"AcDbAttribute", false},
               {u"AcDbEntity", true},        {u"AcDbDictionary", false},  {u"AcDbLayerTableRecord", false}};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const QvRxClass* cls = qvFindRegisteredClass(cases[i].name);
    ASSERT_NE(cls, nullptr) << "case " << i;
    EXPECT_EQ(entities.isAllowedEntityClass(cls), cases[i].allowed) << "case " << i;
  }
  EXPECT_FALSE(entities.isAllowedEntityClass(nullptr));
  QvRxClassDictionary& classes = *qvSystemHooks().classDictionary;
  const QvString vertex(u"AcDbVertex");
  const QvRxObjectPtr kept = classes.setItem(vertex, QvDbLine::staticClass());
  EXPECT_FALSE(entities.isAllowedEntityClass(QvDbLine::staticClass()));
  EXPECT_TRUE(entities.isAllowedEntityClass(qvFindRegisteredClass(u"AcDb2dVertex")));
  classes.setItem(vertex, kept.get());
  EXPECT_TRUE(entities.isAllowedEntityClass(QvDbLine::staticClass()));
  EXPECT_FALSE(entities.isAllowedEntityClass(qvFindRegisteredClass(u"AcDb2dVertex")));
}

}  // namespace
