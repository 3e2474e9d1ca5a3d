// Block references and multiple inserts built through the API: their DXF and DWG records, the
// scale repairs of what a file holds, the transforms, the attribute list with its sequence end
// and the audit of the block they name.
#include <algorithm>
#include <cmath>

#include "kit/db/blocks/block_reference.h"
#include "kit/db/blocks/block_table_record.h"
#include "kit/db/blocks/minsert_block.h"
#include "kit/db/entities/line.h"
#include "kit/db/entities/sequence_end.h"
#include "kit/db/entities/tests/entity_test_support.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/db/text/attribute.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {


RecordedItem record(const char16_t* type) {
  RecordedItem item;
  item.code = 0;
  item.text = type;
  return item;
}

// A group that begins no record.
RecordedItem layerGroup() {
  RecordedItem item;
  item.code = 8;
  return item;
}

std::vector<QvDbObjectId> listed(QvDbObjectIteratorPtr it) {
  std::vector<QvDbObjectId> ids;
  for (; !it->done(); it->step()) ids.push_back(it->objectId());
  return ids;
}

class BlockReferenceTest : public EntityTest {
 protected:
  void SetUp() override {
    EntityTest::SetUp();
    blockId_ = addBlock(u"DOOR");
  }
  QvDbObjectId addBlock(const char16_t* name) {
    QvDbBlockTableRecordPtr block = QvDbBlockTableRecord::newInstance();
    block->setRecordName(name);
    QvSmartPtr<QvDbBlockTable> table(database_->blockTableId().openObject(kQvDbForWrite));
    return table->addRecord(block.get());
  }
  template <class T>
  QvSmartPtr<T> reference() {
    QvSmartPtr<T> made = make<T>();
    made->setBlockTableRecord(blockId_);
    return made;
  }
  QvDbAttributePtr attribute(const char16_t* tag) {
    QvDbAttributePtr made = QvDbAttribute::newInstance();
    made->assignTag(tag);
    return made;
  }
  QvDbObjectId blockId_;
};

// A reference with no attributes writes no 66, and leaves out scales of 1 and a rotation of 0;
// a normal other than Z carries the position into the reference's plane and back.
TEST_F(BlockReferenceTest, TheDxfRecordLeavesOutDefaultsAndKeepsThePlane) {
  QvDbBlockReferencePtr plain = reference<QvDbBlockReference>();
  plain->setPosition({1, 2, 3});
  EXPECT_EQ(ownCodes(dxfItems(*plain)), (std::vector<int>{2, 10}));
  EXPECT_EQ(entityNarrow(itemOf(dxfItems(*plain), 2)->text), "DOOR");

  QvDbBlockReferencePtr turned = reference<QvDbBlockReference>();
  turned->setNormal({0, 0, -1});
  turned->setPosition({1, 2, 3});
  ASSERT_EQ(turned->setScaleFactors({2, 3, 4}), 0u);
  turned->setRotation(kPi / 2);
  const std::vector<RecordedItem> items = dxfItems(*turned);
  EXPECT_EQ(ownCodes(items), (std::vector<int>{2, 10, 41, 42, 43, 50, 210}));
  expectNear(itemOf(items, 10)->point, {-1, 2, -3});
  QvDbBlockReferencePtr back = dxfRead<QvDbBlockReference>(items);
  expectNear(back->position(), {1, 2, 3});
  EXPECT_EQ(back->scaleFactors(), (std::array<double, 3>{2, 3, 4}));
  EXPECT_NEAR(back->rotation(), kPi / 2, 1e-12);
  EXPECT_EQ(back->blockTableRecord(), blockId_);
}

// Scale factors a file holds outside (1e-15, 1e99) become 1.0, each reported once with the
// three values read; DXF and DWG alike.
TEST_F(BlockReferenceTest, ScaleFactorsOutOfRangeAreRepairedWhenRead) {
  struct Case {
    std::array<double, 3> read;
    std::array<double, 3> kept;
    std::string report;
  };
  const Case cases[] = {
      {{2, 2, 2}, {2, 2, 2}, ""},
      {{0, 2, 2}, {1, 2, 2}, "Scale has zero component (0 2 2) -> 1.0"},
      {{1e-16, -3, 1}, {1, -3, 1}, "Scale has zero component (1e-16 -3 1) -> 1.0"},
      {{1e99, 1e98, 0}, {1, 1e98, 1}, "Scale has zero component (1e+99 1e+98 0) -> 1.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report);
    QvDbBlockReferencePtr source = reference<QvDbBlockReference>();
    source->referenceImpl()->scale = c.read;
    std::vector<RecordedItem> items = dxfItems(*source);
    MarkerDxfFiler filer;
    filer.items = items;
    TestController controller;
    EntityAuditLog log;
    controller.setAuditRecord(&log);
    filer.setController(&controller);
    QvDbBlockReferencePtr fromDxf = make<QvDbBlockReference>();
    ASSERT_EQ(fromDxf->readDxfFields(&filer), 0u);
    EXPECT_EQ(fromDxf->scaleFactors(), c.kept);
    EntityAuditLog dwgLog;
    QvDbBlockReferencePtr fromDwg = dwgCopy(*source, kR2000, &dwgLog);
    EXPECT_EQ(fromDwg->scaleFactors(), c.kept);
    for (const EntityAuditLog* seen : {&log, &dwgLog}) {
      ASSERT_EQ(seen->lines.size(), c.report.empty() ? 0u : 1u);
      if (!c.report.empty()) {
        EXPECT_EQ(seen->lines[0], c.report);
      }
    }
  }
}

// The DWG record of every form: position in the plane of the normal, scales, rotation, normal,
// block and, with attributes, the list closed by its sequence end.
TEST_F(BlockReferenceTest, TheDwgRecordTravelsInEveryVersion) {
  for (const int version : {kR14, kR2000, kR2004, kR2010}) {
    SCOPED_TRACE(version);
    QvDbMInsertBlockPtr source = reference<QvDbMInsertBlock>();
    source->setNormal({0, 0, -1});
    source->setPosition({5, -6, 7});
    ASSERT_EQ(source->setScaleFactors({-2, 2, 2}), 0u);
    source->setRotation(0.25);
    source->setRowCount(3);
    source->setColumnCount(4);
    source->setRowSpacing(10);
    source->setColumnSpacing(20);
    QvDbMInsertBlockPtr copy = dwgCopy(*source, version);
    expectNear(copy->position(), {5, -6, 7});
    EXPECT_EQ(copy->scaleFactors(), (std::array<double, 3>{-2, 2, 2}));
    EXPECT_DOUBLE_EQ(copy->rotation(), 0.25);
    EXPECT_EQ(copy->normal().z, -1.0);
    EXPECT_EQ(copy->blockTableRecord(), blockId_);
    EXPECT_EQ(copy->rowCount(), 3);
    EXPECT_EQ(copy->columnCount(), 4);
    EXPECT_DOUBLE_EQ(copy->rowSpacing(), 10);
    EXPECT_DOUBLE_EQ(copy->columnSpacing(), 20);
  }
}

// The list takes attributes only; a changed reference with attributes gets its sequence end
// when it closes, owned by it, and none without attributes.
TEST_F(BlockReferenceTest, TheAttributeListTakesAttributesAndClosesWithASequenceEnd) {
  QvDbBlockReferencePtr bare = reference<QvDbBlockReference>();
  const QvDbObjectId bareId = bare->objectId();
  bare.release();
  EXPECT_TRUE(QvDbBlockReferencePtr(bareId.openObject(kQvDbForRead))->sequenceEndId().isNull());

  QvDbBlockReferencePtr owner = reference<QvDbBlockReference>();
  QvSmartPtr<QvDbLine> line = QvDbLine::newInstance();
  EXPECT_EQ(qvCodeThrownBy([&] { owner->appendAttribute(line.get()); }), eQvNotThatKindOfClass);
  const QvDbObjectId first = owner->appendAttribute(attribute(u"A").get());
  const QvDbObjectId second = owner->appendAttribute(attribute(u"B").get());
  const QvDbObjectId ownerId = owner->objectId();
  owner.release();
  QvDbBlockReferencePtr reopened(ownerId.openObject(kQvDbForRead));
  EXPECT_EQ(listed(reopened->attributeIterator()), (std::vector<QvDbObjectId>{first, second}));
  ASSERT_FALSE(reopened->sequenceEndId().isNull());
  EXPECT_EQ(reopened->sequenceEndId().openObject(kQvDbForRead)->ownerId(), ownerId);
  // The block lists the reference once.
  QvDbBlockTableRecordPtr block(blockId_.openObject(kQvDbForRead));
  const std::vector<QvDbObjectId> references = block->collectReferenceIds();
  EXPECT_EQ(std::count(references.begin(), references.end(), ownerId), 1);
  // The DXF record says attributes follow.
  EXPECT_EQ(itemOf(dxfItems(*reopened), 66)->integer, 1);
}

// An attribute and the sequence end of a reference in paper space say so in both DXF forms,
// as the reference does; those of a reference in another block say nothing.
TEST_F(BlockReferenceTest, TheAttributesOfAReferenceInPaperSpaceAreFiledInPaperSpace) {
  for (const bool paper : {true, false}) {
    QvDbBlockReferencePtr owner = QvDbBlockReference::newInstance();
    owner->setBlockTableRecord(blockId_);
    QvDbBlockTableRecordPtr space((paper ? database_->paperSpaceId() : addBlock(u"HOLDER")).openObject(kQvDbForWrite));
    space->appendEntity(owner.get());
    space.release();
    const QvDbObjectId attributeId = owner->appendAttribute(attribute(u"A").get());
    const QvDbObjectId ownerId = owner->objectId();
    owner.release();
    QvDbBlockReferencePtr reopened(ownerId.openObject(kQvDbForRead));
    QvDbAttributePtr attribute(attributeId.openObject(kQvDbForRead));
    QvDbSequenceEndPtr end(reopened->sequenceEndId().openObject(kQvDbForRead));
    for (const bool r12 : {false, true}) {
      const std::vector<bool> inPaper = {itemOf(dxfItems(*reopened, kR2000, r12), 67) != nullptr,
                                         itemOf(dxfItems(*attribute, kR2000, r12), 67) != nullptr,
                                         itemOf(dxfItems(*end, kR2000, r12), 67) != nullptr};
      EXPECT_EQ(inPaper, std::vector<bool>(3, paper)) << (paper ? "paper space" : "a block") << (r12 ? ", R12" : "");
    }
  }
}

// A reference whose attributes are all erased keeps its sequence end, which its DXF sequence
// still writes: the record says that something follows, a multiple insert's as well.
TEST_F(BlockReferenceTest, AKeptSequenceEndIsAnnouncedByEveryKindOfReference) {
  for (const bool array : {false, true}) {
    SCOPED_TRACE(array);
    QvDbBlockReferencePtr owner = array ? QvDbBlockReferencePtr(reference<QvDbMInsertBlock>().get())
                                        : reference<QvDbBlockReference>();
    const QvDbObjectId attributeId = owner->appendAttribute(attribute(u"A").get());
    const QvDbObjectId ownerId = owner->objectId();
    owner.release();
    QvDbObjectPtr(attributeId.openObject(kQvDbForWrite))->erase();
    QvDbBlockReferencePtr reopened(ownerId.openObject(kQvDbForRead));
    ASSERT_FALSE(reopened->sequenceEndId().isNull());
    const std::vector<RecordedItem> items = dxfItems(*reopened);
    const RecordedItem* follows = itemOf(items, 66);
    ASSERT_NE(follows, nullptr);
    EXPECT_EQ(follows->integer, 1);
  }
}

// The records after a reference in DXF: attributes up to the sequence end; a record that is no
// attribute ends the list before it and is left to the reader; a record without 0 is 69.
TEST_F(BlockReferenceTest, TheDxfSequenceTakesAttributesUpToTheSequenceEnd) {
  struct Case {
    std::vector<RecordedItem> items;
    std::size_t attributes;
    bool sequenceEnd;
    std::size_t left;
    QvResultCode thrown;
  };
  const Case cases[] = {
      {{record(u"ATTRIB"), record(u"ATTRIB"), record(u"SEQEND")}, 2, true, 0, 0},
      {{record(u"LINE")}, 0, false, 1, 0},
      {{record(u"ATTRIB"), layerGroup()}, 1, false, 1, 69},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attributes);
    QvDbBlockReferencePtr owner = reference<QvDbBlockReference>();
    MarkerDxfFiler filer;
    filer.items = c.items;
    NamedRecordLoader loader;
    loader.target = database_.get();
    // Each record becomes an attribute, a line or a sequence end by its name.
    loader.make = [](const std::string& type) {
      if (type == "ATTRIB") return QvDbObjectPtr(QvDbAttribute::newInstance().get());
      if (type == "LINE") return QvDbObjectPtr(QvDbLine::newInstance().get());
      return QvDbObjectPtr(QvDbSequenceEnd::newInstance().get());
    };
    filer.setController(&loader);
    const QvResultCode thrown = qvCodeThrownBy([&] { owner->readDxf(&filer); });
    EXPECT_EQ(thrown, c.thrown);
    EXPECT_EQ(listed(owner->attributeIterator()).size(), c.attributes);
    EXPECT_EQ(!owner->sequenceEndId().isNull(), c.sequenceEnd);
    for (QvDbObjectId id : listed(owner->attributeIterator()))
      EXPECT_EQ(id.openObject(kQvDbForRead)->ownerId(), owner->objectId());
    if (thrown == 0) {
      EXPECT_EQ(filer.itemsLeft(), c.left);
    }
  }
}

// In place only uniform scaling goes (the attributes move along); a copy takes a non-uniform
// matrix; a mirror gives a negative X scale.
TEST_F(BlockReferenceTest, TransformsMoveTheReferenceAndItsAttributes) {
  struct Case {
    const char* name;
    QvGeTransform3d matrix;
    bool copy;
    QvResultCode code;
    std::array<double, 3> scale;
    QvGePoint3d position;
    QvGePoint3d attributeAt;
  };
  const QvGeTransform3d mirror = QvGeTransform3d::scaling(-1, 1, 1);
  const Case cases[] = {
      {"uniform 2", QvGeTransform3d::uniformScaling(2), false, 0, {2, 2, 2}, {2, 4, 0}, {6, 8, 0}},
      {"non-uniform in place", QvGeTransform3d::scaling(2, 1, 1), false, 137, {1, 1, 1}, {1, 2, 0}, {3, 4, 0}},
      {"non-uniform copy", QvGeTransform3d::scaling(2, 1, 1), true, 0, {2, 1, 1}, {2, 2, 0}, {3, 4, 0}},
      {"mirror in X", mirror, false, 0, {-1, 1, 1}, {-1, 2, 0}, {-3, 4, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QvDbBlockReferencePtr owner = reference<QvDbBlockReference>();
    owner->setPosition({1, 2, 0});
    QvDbAttributePtr value = attribute(u"A");
    value->assignPosition({3, 4, 0});
    const QvDbObjectId valueId = owner->appendAttribute(value.get());
    value.release();
    QvDbBlockReferencePtr result = owner;
    if (c.copy) {
      QvSmartPtr<QvDbEntity> copy;
      EXPECT_EQ(owner->transformedCopy(c.matrix, copy), c.code);
      result = QvDbBlockReferencePtr::cast(copy.get());
      ASSERT_FALSE(result.isNull());
    } else {
      EXPECT_EQ(owner->applyTransform(c.matrix), c.code);
    }
    const std::array<double, 3> scale = result->scaleFactors();
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(scale[i], c.scale[i], 1e-12) << i;
    expectNear(result->position(), c.position);
    if (c.name == std::string("mirror in X")) {
      EXPECT_NEAR(std::abs(result->rotation()), 0.0, 1e-12);
    }
    expectNear(QvDbAttributePtr(valueId.openObject(kQvDbForRead))->position(), c.attributeAt);
  }
  // A copy owns copies of the attributes, moved with it; the source's stay.
  QvDbBlockReferencePtr owner = reference<QvDbBlockReference>();
  QvDbAttributePtr value = attribute(u"A");
  value->assignPosition({3, 4, 0});
  const QvDbObjectId valueId = owner->appendAttribute(value.get());
  value.release();
  QvSmartPtr<QvDbEntity> made;
  ASSERT_EQ(owner->transformedCopy(QvGeTransform3d::uniformScaling(2), made), 0u);
  const QvDbBlockReferencePtr copy = QvDbBlockReferencePtr::cast(made.get());
  ASSERT_FALSE(copy.isNull());
  std::vector<QvGePoint3d> copied;
  for (QvDbObjectIteratorPtr it = copy->attributeIterator(); !it->done(); it->step()) {
    QvDbAttributePtr taken = QvDbAttributePtr::cast(it->entity(kQvDbForRead).get());
    ASSERT_FALSE(taken.isNull());
    EXPECT_NE(taken.get(), QvDbAttributePtr(valueId.openObject(kQvDbForRead)).get());
    copied.push_back(taken->position());
  }
  ASSERT_EQ(copied.size(), 1u);
  expectNear(copied[0], {6, 8, 0});
  expectNear(QvDbAttributePtr(valueId.openObject(kQvDbForRead))->position(), {3, 4, 0});
}

// Scales the block must keep uniform: 137 for unequal factors and matrices, 5 for a zero factor.
TEST_F(BlockReferenceTest, ABlockThatScalesUniformlyRefusesUnequalFactors) {
  QvDbBlockTableRecordPtr(blockId_.openObject(kQvDbForWrite))->blockImpl()->blockScaling = 1;
  QvDbBlockReferencePtr owner = reference<QvDbBlockReference>();
  EXPECT_EQ(owner->setScaleFactors({2, 2, 3}), 137u);
  EXPECT_EQ(owner->setScaleFactors({0, 1, 1}), 5u);
  EXPECT_EQ(owner->setBlockTransform(QvGeTransform3d::scaling(2, 1, 1)), 137u);
  EXPECT_EQ(owner->scaleFactors(), (std::array<double, 3>{1, 1, 1}));
  QvGeTransform3d sheared;
  sheared(0, 1) = 0.5;
  EXPECT_EQ(owner->setBlockTransform(sheared), 136u);
  EXPECT_EQ(owner->setScaleFactors({3, 3, 3}), 0u);
}

// A reference whose block is missing, erased or no block is reported; fixing erases it, so that
// no file holds a reference to nothing.
TEST_F(BlockReferenceTest, TheAuditErasesReferencesToNoBlock) {
  const QvDbObjectId erasedBlock = addBlock(u"GONE");
  const QvDbObjectId layer = database_->layerTableId();
  struct Case {
    const char* name;
    QvDbObjectId block;
    std::string report;
  };
  const Case cases[] = {
      {"sound", blockId_, ""},
      {"erased", erasedBlock, "BlockTableRecord GONE is erased -> Removed"},
      {"missing", QvDbObjectId(), "BlockTableRecord (0) -> Removed"},
      {"a table", layer, "BlockTableRecord " + entityNarrow(qvAuditHandleText(layer.handle())) + " -> Removed"},
  };
  for (const Case& c : cases) {
    for (const bool fix : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (fix ? " fixing" : ""));
      // A reference closed after a change lists itself in its block, which unerases it: the
      // erased block is erased again for each reference.
      if (c.block == erasedBlock) QvDbBlockTableRecordPtr(erasedBlock.openObject(kQvDbForWrite))->erase();
      QvDbBlockReferencePtr owner = make<QvDbBlockReference>();
      owner->referenceImpl()->blockRecordId = c.block;
      EntityAuditLog log(fix);
      const QvDbObjectId ownerId = owner->objectId();
      owner->impl()->audit(owner.get(), &log);
      ASSERT_EQ(log.lines.size(), c.report.empty() ? 0u : 1u);
      if (!c.report.empty()) {
        EXPECT_EQ(log.lines[0], c.report);
      }
      EXPECT_EQ(ownerId.isErased(), fix && !c.report.empty());
    }
  }
}

// The multiple insert: 70 and 71 always, 44 and 45 only when not 0, in DXF and R12; counts of
// 0 from a file are reported and set to 1 when fixing; a huge array is reported and kept.
TEST_F(BlockReferenceTest, TheMultipleInsertFilesItsArrayAndAuditsItsCounts) {
  QvDbMInsertBlockPtr array = reference<QvDbMInsertBlock>();
  array->setRowCount(2);
  array->setColumnCount(3);
  EXPECT_EQ(ownCodes(dxfItems(*array)), (std::vector<int>{2, 10, 70, 71}));
  array->setColumnSpacing(5);
  EXPECT_EQ(ownCodes(dxfItems(*array)), (std::vector<int>{2, 10, 70, 71, 44}));
  EXPECT_EQ(ownCodes(dxfItems(*array, kR12Dxf, true)), (std::vector<int>{5, 8, 2, 10, 20, 30, 70, 71, 44}));
  QvDbMInsertBlockPtr back = dxfRead<QvDbMInsertBlock>(dxfItems(*array));
  EXPECT_EQ(back->rowCount(), 2);
  EXPECT_EQ(back->columnCount(), 3);
  EXPECT_DOUBLE_EQ(back->columnSpacing(), 5);
  // R12 hands the array groups to the record; a plain reference ignores them.
  const std::vector<RecordedItem> r12 = r12Items({{10, 1}, {20, 2}, {38, 5}});
  QvDbBlockReferencePtr plain = dxfRead<QvDbBlockReference>(r12, true);
  expectNear(plain->position(), {1, 2, 5});

  struct Case {
    std::int16_t rows, columns;
    std::vector<std::string> reports;
    std::int16_t fixedRows, fixedColumns;
  };
  const Case cases[] = {
      {1, 1, {}, 1, 1},
      {0, 4, {"Number of rows (0) -> Set to 1"}, 1, 4},
      {-2, 0, {"Number of rows (-2) -> Set to 1", "Number of columns (0) -> Set to 1"}, 1, 1},
      {1000, 1000, {"Number of rows (1000) Number of columns (1000) -> Kept"}, 1000, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    QvDbMInsertBlockPtr audited = reference<QvDbMInsertBlock>();
    audited->setRowCount(c.rows);
    audited->setColumnCount(c.columns);
    EntityAuditLog log(true);
    audited->impl()->audit(audited.get(), &log);
    EXPECT_EQ(log.lines, c.reports);
    EXPECT_EQ(audited->rowCount(), c.fixedRows);
    EXPECT_EQ(audited->columnCount(), c.fixedColumns);
  }
}

}  // namespace
