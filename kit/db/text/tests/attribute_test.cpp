// Attributes and attribute definitions built through the API: their DXF groups by version, the
// flags as files carry them, the DWG record of every form and the lock-position flag that older
// files keep as "AcDbAttr" extended data.
#include <type_traits>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/ids/id_mapping.h"
#include "kit/db/entities/tests/entity_test_support.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/db/fields/field.h"
#include "kit/db/text/attribute.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

class AttributeTest : public EntityTest {
 protected:
  template <class T>
  QvSmartPtr<T> attribute(std::uint8_t flags, std::int16_t verticalMode) {
    QvSmartPtr<T> made = make<T>();
    made->assignTag(u"NAME");
    made->assignTextString(u"value");
    made->attributeImpl()->flags = flags;
    made->assignVerticalMode(verticalMode);
    return made;
  }
  // The codes after the attribute's own subclass marker.
  static std::vector<int> attributeCodes(const std::vector<RecordedItem>& items) {
    std::vector<int> codes;
    for (const RecordedItem& item : items) {
      if (item.code == 100) codes.clear();
      else codes.push_back(item.code);
    }
    return codes;
  }
};

// Definitions write 74 from version 20 on, attributes always; 280 from version 26; 70 holds
// flag bits 0-3 only; 73 is never written.
TEST_F(AttributeTest, DxfGroupsFollowTheVersion) {
  struct Case {
    int version;
    bool definition;
    std::vector<int> codes;
  };
  const Case cases[] = {
      {19, true, {3, 2, 70}},          {19, false, {2, 70, 74}},
      {kR2000, true, {3, 2, 70, 74}},  {kR2000, false, {2, 70, 74}},
      {kR2004, true, {3, 2, 70, 74}},  {kR2007, true, {3, 2, 70, 74, 280}},
      {kR2007, false, {2, 70, 74, 280}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.version) + (c.definition ? " ATTDEF" : " ATTRIB"));
    const std::vector<RecordedItem> items =
        c.definition ? dxfItems(*attribute<QvDbAttributeDefinition>(0x1F, 2), c.version)
                     : dxfItems(*attribute<QvDbAttribute>(0x1F, 2), c.version);
    EXPECT_EQ(attributeCodes(items), c.codes);
    EXPECT_EQ(itemOf(items, 70)->integer, 0x0F) << "the lock bit travels apart";
    if (c.version >= kR2007) {
      EXPECT_EQ(itemOf(items, 280)->integer, 1);
    }
  }
}

// Reading: 70 sets bits 0-3 and keeps the others, 280 alone sets the lock, 73 is the field
// length (kept in DWG, never written to DXF), 74 the vertical mode.
TEST_F(AttributeTest, DxfFlagsFieldLengthAndVerticalModeAreRead) {
  QvDbAttributePtr source = attribute<QvDbAttribute>(0x0F, 3);
  std::vector<RecordedItem> items = dxfItems(*source, kR2007);
  for (RecordedItem& item : items)
    if (item.code == 280) item.integer = 0;
  RecordedItem length;
  length.code = 73;
  length.integer = 12;
  items.push_back(length);
  QvDbAttributePtr read = dxfRead<QvDbAttribute>(items, false, kR2007);
  EXPECT_TRUE(read->invisibleFlag() && read->constantFlag() && read->verifyFlag() && read->presetFlag());
  EXPECT_FALSE(read->lockPositionFlag());
  EXPECT_EQ(read->verticalMode(), 3);
  EXPECT_EQ(read->fieldLengthValue(), 12);
  EXPECT_EQ(entityNarrow(read->tagString()), "NAME");
  EXPECT_EQ(entityNarrow(read->textString()), "value");
  EXPECT_EQ(itemOf(dxfItems(*read, kR2007), 73), nullptr);
  EXPECT_EQ(dwgCopy(*read, kR2000)->fieldLengthValue(), 12);

  for (RecordedItem& item : items) {
    if (item.code == 70) item.integer = 0;
    if (item.code == 280) item.integer = 1;
  }
  QvDbAttributePtr locked = dxfRead<QvDbAttribute>(items, false, kR2007);
  EXPECT_TRUE(locked->lockPositionFlag());
  EXPECT_FALSE(locked->invisibleFlag());
}

// The attribute's own part repeats text groups: the width factor and the justification are
// read from it again, its alignment point and normal passed over. A definition's own part
// passes them all over.
TEST_F(AttributeTest, ItsOwnPartTakesTheRepeatedTextGroupsButNotThePoints) {
  const auto withTextGroups = [](std::vector<RecordedItem> items) {
    const auto append = [&](int code, auto fill) {
      RecordedItem item;
      item.code = code;
      fill(item);
      items.push_back(item);
    };
    append(41, [](RecordedItem& item) { item.real = 0.5; });
    append(72, [](RecordedItem& item) { item.integer = 2; });
    append(11, [](RecordedItem& item) { item.point = {7, 8, 0}; });
    append(210, [](RecordedItem& item) { item.point = {1, 0, 0}; });
    return items;
  };
  const QvDbAttributePtr read =
      dxfRead<QvDbAttribute>(withTextGroups(dxfItems(*attribute<QvDbAttribute>(0x00, 0), kR2007)), false, kR2007);
  EXPECT_DOUBLE_EQ(read->widthFactor(), 0.5);
  EXPECT_EQ(read->horizontalMode(), 2);
  expectNear(read->alignmentPoint(), {0, 0, 0});
  EXPECT_TRUE(read->normal().equalsWithin(QvGeVector3d(0, 0, 1)));

  const QvDbAttributeDefinitionPtr definition = dxfRead<QvDbAttributeDefinition>(
      withTextGroups(dxfItems(*attribute<QvDbAttributeDefinition>(0x00, 0), kR2007)), false, kR2007);
  EXPECT_DOUBLE_EQ(definition->widthFactor(), 1.0);
  EXPECT_EQ(definition->horizontalMode(), 0);
  EXPECT_EQ(entityNarrow(definition->tagString()), "NAME");
}

// The R12 record: tag, flags and, for the vertical mode, 74; the text's 73 is left out, so that
// reading it back does not take the vertical mode for the field length.
TEST_F(AttributeTest, TheR12RecordKeepsTheVerticalModeApartFromTheFieldLength) {
  const auto check = [&](auto source) {
    using Class = std::remove_reference_t<decltype(*source)>;
    const std::vector<RecordedItem> items = dxfItems(*source, kR12Dxf, true);
    EXPECT_EQ(itemOf(items, 73), nullptr);
    const QvSmartPtr<Class> read = dxfRead<Class>(items, true, kR12Dxf);
    EXPECT_EQ(read->verticalMode(), 2);
    EXPECT_EQ(read->fieldLengthValue(), 0);
    EXPECT_EQ(entityNarrow(read->tagString()), "NAME");
    EXPECT_TRUE(read->invisibleFlag() && read->verifyFlag());
  };
  check(attribute<QvDbAttribute>(0x05, 2));
  check(attribute<QvDbAttributeDefinition>(0x05, 2));
}

// The vertical mode of the R12 form from the first version whose record holds it: a text's 73
// from R11, an attribute's 74 from R10, a definition's 74 from R11; the attributes never write
// the text's 73.
TEST_F(AttributeTest, TheR12VerticalModeFollowsTheVersionAndTheKind) {
  enum Kind { kText, kAttribute, kDefinition };
  struct Case {
    Kind kind;
    int version;
    int verticalGroup;  // 0: none
  };
  const Case cases[] = {
      {kText, kQvDwgVersionR10, 0},        {kText, kQvDwgVersionR11Early, 73},
      {kAttribute, kQvDwgVersionR9, 0},    {kAttribute, kQvDwgVersionR10Early, 74},
      {kDefinition, kQvDwgVersionR10, 0},  {kDefinition, kQvDwgVersionR11Early, 74},
      {kDefinition, kR12Dxf, 74},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " at " + std::to_string(c.version));
    std::vector<RecordedItem> items;
    if (c.kind == kText) {
      QvDbTextPtr text = make<QvDbText>();
      text->assignVerticalMode(2);
      items = dxfItems(*text, c.version, true);
    } else {
      items = c.kind == kAttribute ? dxfItems(*attribute<QvDbAttribute>(0, 2), c.version, true)
                                   : dxfItems(*attribute<QvDbAttributeDefinition>(0, 2), c.version, true);
    }
    for (const int group : {73, 74}) {
      const RecordedItem* item = itemOf(items, group);
      if (group != c.verticalGroup) {
        EXPECT_EQ(item, nullptr) << group;
        continue;
      }
      ASSERT_NE(item, nullptr) << group;
      EXPECT_EQ(item->integer, 2);
    }
  }
}

// The DWG record of every form: tag, field length, flags, prompt; the lock flag from 2007 on,
// before it only through the extended data.
TEST_F(AttributeTest, TheDwgRecordTravelsInEveryVersion) {
  for (const int version : {kR14, kR2000, kR2004, kR2007, kR2010}) {
    SCOPED_TRACE(version);
    QvDbAttributeDefinitionPtr source = attribute<QvDbAttributeDefinition>(0x19, 1);
    source->assignPrompt(u"Your name?");
    source->assignFieldLength(7);
    QvDbAttributeDefinitionPtr copy = dwgCopy(*source, version);
    EXPECT_EQ(entityNarrow(copy->tagString()), "NAME");
    EXPECT_EQ(entityNarrow(copy->prompt()), "Your name?");
    EXPECT_EQ(copy->fieldLengthValue(), 7);
    EXPECT_TRUE(copy->invisibleFlag() && copy->presetFlag());
    EXPECT_FALSE(copy->constantFlag() || copy->verifyFlag());
    EXPECT_EQ(copy->lockPositionFlag(), version >= 26);
  }
}

// Up to version 25 a locked attribute saves "AcDbAttr" data (0, 1); later versions and
// unlocked attributes none. After a load the data turns back into the flag and goes; data with
// fewer than three items is 68.
TEST_F(AttributeTest, TheLockFlagTravelsAsExtendedDataInOlderFiles) {
  struct Case {
    int version;
    bool locked;
    bool data;
  };
  const Case cases[] = {{kR2000, true, true}, {kR2004, true, true}, {kR2004, false, false}, {kR2007, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.version) + (c.locked ? " locked" : ""));
    QvDbAttributePtr value = attribute<QvDbAttribute>(c.locked ? 0x10 : 0, 0);
    value->impl()->prepareForSave(value.get(), 0, c.version);
    const QvResBufPtr data = value->xData(u"AcDbAttr");
    ASSERT_EQ(static_cast<bool>(data), c.data);
    if (!c.data) continue;
    std::vector<std::int16_t> items;
    for (QvResBufPtr item = data->next(); item; item = item->next()) items.push_back(item->getInt16());
    EXPECT_EQ(items, (std::vector<std::int16_t>{0, 1}));

    QvDbAttributePtr loaded = dwgCopy(*value, c.version);
    loaded->attributeImpl()->flags = 0;
    loaded->setXData(data.get());
    loaded->impl()->convertForVersion(loaded.get(), 0, c.version);
    EXPECT_TRUE(loaded->lockPositionFlag());
    EXPECT_FALSE(loaded->xData(u"AcDbAttr"));
  }
  QvDbAttributePtr damaged = attribute<QvDbAttribute>(0, 0);
  database_->registerApplication(u"AcDbAttr");
  QvResBufPtr name = QvResBuf::create(1001);
  name->setString(u"AcDbAttr");
  QvResBufPtr zero = QvResBuf::create(1070);
  zero->setInt16(0);
  name->setNext(zero.get());
  damaged->setXData(name.get());
  EXPECT_EQ(qvCodeThrownBy([&] { damaged->impl()->convertForVersion(damaged.get(), 0, kR2000); }), eQvInvalidResBuf);
}

// An attribute made from a definition takes its text, tag and flags, then the transform.
TEST_F(AttributeTest, AnAttributeIsMadeFromItsDefinition) {
  QvDbAttributeDefinitionPtr definition = attribute<QvDbAttributeDefinition>(0x1A, 2);
  definition->assignPosition({1, 2, 0});
  definition->assignHeight(2.5);
  QvDbAttributePtr value = make<QvDbAttribute>();
  value->assignFromDefinition(*definition, QvGeTransform3d::translation({10, 0, 0}));
  EXPECT_EQ(entityNarrow(value->tagString()), "NAME");
  EXPECT_EQ(entityNarrow(value->textString()), "value");
  EXPECT_TRUE(value->constantFlag() && value->presetFlag() && value->lockPositionFlag());
  EXPECT_FALSE(value->invisibleFlag());
  EXPECT_EQ(value->verticalMode(), 2);
  EXPECT_DOUBLE_EQ(value->height(), 2.5);
  expectNear(value->position(), {11, 2, 0});
}

// Both kinds answer whether a field is attached, as every object does.
TEST_F(AttributeTest, AnAttributeWithAFieldHasFields) {
  QvDbAttributePtr value = attribute<QvDbAttribute>(0, 0);
  QvDbAttributeDefinitionPtr definition = attribute<QvDbAttributeDefinition>(0, 0);
  EXPECT_FALSE(value->hasFields());
  value->setField(QvString(u"TEXT"), QvDbField::newInstance().get());
  definition->setField(QvString(u"TEXT"), QvDbField::newInstance().get());
  EXPECT_TRUE(value->hasFields());
  EXPECT_TRUE(definition->hasFields());
}

// A style a file names that the drawing lacks is reported to the audit record, the attribute
// keeping its style (one without a style takes the drawing's first); without an audit record
// the name is passed over.
TEST_F(AttributeTest, AStyleNameTheDrawingLacksIsReportedAndTheStyleKept) {
  std::vector<RecordedItem> items = dxfItems(*attribute<QvDbAttribute>(0, 0), kR2007);
  RecordedItem style;
  style.code = 7;
  style.text = QvString(u"NOSUCH");
  items.push_back(style);
  for (const bool audited : {false, true}) {
    EntityAuditLog log;
    TestController controller;
    controller.setAuditRecord(audited ? &log : nullptr);
    MarkerDxfFiler filer;
    filer.version = kR2007;
    filer.items = items;
    filer.setController(&controller);
    QvDbAttributePtr read = make<QvDbAttribute>();
    read->textImpl()->textStyleId = QvDbObjectId();
    EXPECT_EQ(read->readDxfFields(&filer), 0u);
    EXPECT_EQ(log.lines.size(), audited ? 1u : 0u);
    EXPECT_EQ(read->textImpl()->textStyleId.isNull(), !audited) << "the drawing's first style taken when reported";
  }
}

// A definition aligns by its tag and keeps its default value; setting an attribute's string
// sets its multiline form's contents too.
TEST_F(AttributeTest, DefinitionsAlignByTheirTagAndMultilineFormsFollowTheString) {
  QvDbAttributeDefinitionPtr definition = attribute<QvDbAttributeDefinition>(0, 0);
  QvDbTextPtr tagAsText = make<QvDbText>();
  for (QvDbText* text : {static_cast<QvDbText*>(definition.get()), tagAsText.get()}) {
    text->assignHorizontalMode(2);
    text->assignAlignmentPoint({10, 0, 0});
  }
  tagAsText->assignTextString(u"NAME");
  definition->adjustAlignment();
  tagAsText->adjustAlignment();
  expectNear(definition->position(), tagAsText->position());
  EXPECT_EQ(entityNarrow(definition->textString()), "value");

  QvDbAttributePtr value = attribute<QvDbAttribute>(0, 0);
  value->assignHeight(2.0);
  value->assignPosition({1, 1, 0});
  value->attributeImpl()->syncEmbeddedMText(value.get());
  ASSERT_TRUE(value->hasEmbeddedMText());
  const QvDbMTextPtr mtext = value->embeddedMText();
  expectNear(mtext->insertionPoint(), {1, 3, 0});  // one height above the baseline point
  EXPECT_EQ(mtext->attachment(), 1);
  EXPECT_DOUBLE_EQ(mtext->textHeight(), 2.0);
  EXPECT_EQ(entityNarrow(mtext->contents()), "value");
  value->assignTextString(u"changed");
  EXPECT_EQ(entityNarrow(mtext->contents()), "changed");
}

// A definition cloned into a block marks the block as holding definitions; into a layout's
// block it does not.
TEST_F(AttributeTest, ADefinitionClonedIntoABlockMarksIt) {
  QvSmartPtr<QvDbBlockTable> blocks(database_->blockTableId().openObject(kQvDbForWrite));
  QvDbBlockTableRecordPtr block = QvDbBlockTableRecord::newInstance();
  block->setRecordName(u"PART");
  blocks->addRecord(block.get());
  QvDbBlockTableRecordPtr model(blocks->lookupRecordId(QvString(u"*Model_Space")).openObject(kQvDbForWrite));
  const QvSmartPtr<QvDbIdMapping> mapping = QvDbIdMapping::create();
  for (QvDbBlockTableRecord* owner : {block.get(), model.get()}) {
    QvDbAttributeDefinitionPtr definition = make<QvDbAttributeDefinition>();
    QvDbIdMappingPair pair;
    definition->addCloneToOwner(pair, owner, *mapping);
  }
  EXPECT_TRUE(block->hasAttributeDefinitions());
  EXPECT_FALSE(model->hasAttributeDefinitions());
}

}  // namespace
