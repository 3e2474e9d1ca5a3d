// Multiline attributes cut into single-line pieces for older files and put together again
// after a load: the pieces and their "ACAD_MLATT" xrecord by version and kind, the underline
// and overline codes between fragments, and xrecords a file may hold damaged.
#include "kit/db/text/multiline_attribute_split.h"

#include <string>
#include <vector>

#include "kit/db/blocks/block_reference.h"
#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/tests/recording_services.h"
#include "kit/db/entities/line.h"
#include "kit/db/entities/tests/entity_test_support.h"
#include "kit/db/entities/xdata_items.h"
#include "kit/db/fields/field.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/db/symtab/xrecord.h"
#include "kit/rx/result_codes.h"

namespace {

// One xrecord item in a short spelling: "70 2", "340", "40 1", "2 NAME", "10".
std::string spelled(const QvResBufPtr& item) {
  const int code = item->typeCode();
  std::string out = std::to_string(code);
  if (code == 70) out += " " + std::to_string(item->getInt16());
  if (code == 40) out += " " + std::to_string(int(item->getDouble()));
  if (code == 1 || code == 2) out += " " + entityNarrow(item->getString());
  return out;
}

class AttributePiecesTest : public EntityTest {
 protected:
  void SetUp() override {
    EntityTest::SetUp();
    database_->setAppServices(&services_);
    QvDbBlockTableRecordPtr block = QvDbBlockTableRecord::newInstance();
    block->setRecordName(u"TITLE");
    QvSmartPtr<QvDbBlockTable> table(database_->blockTableId().openObject(kQvDbForWrite));
    blockId_ = table->addRecord(block.get());
  }
  void TearDown() override {
    database_->setAppServices(nullptr);
    EntityTest::TearDown();
  }

  static QvDbMTextPtr mtextOf(const char16_t* contents) {
    QvDbMTextPtr mtext = QvDbMText::newInstance();
    mtext->assignContents(contents);
    mtext->assignTextHeight(2.0);
    mtext->assignInsertionPoint({10.0, 22.0, 0.0});
    return mtext;
  }

  // A multiline attribute tagged NAME of a new reference, its baseline at (10, 20).
  QvDbAttributePtr multilineAttribute(const char16_t* contents = u"first\\Psecond\\Pthird") {
    reference_ = make<QvDbBlockReference>();
    reference_->setBlockTableRecord(blockId_);
    QvDbAttributePtr attribute = QvDbAttribute::newInstance();
    attribute->assignTag(u"NAME");
    attribute->assignPosition({10.0, 20.0, 0.0});
    attribute->assignHeight(2.0);
    reference_->appendAttribute(attribute.get());
    attribute->attachEmbeddedMText(mtextOf(contents).get());
    return attribute;
  }
  // The same as a definition of the block.
  QvDbAttributeDefinitionPtr multilineDefinition() {
    QvDbAttributeDefinitionPtr definition = QvDbAttributeDefinition::newInstance();
    definition->assignTag(u"NAME");
    definition->assignPosition({10.0, 20.0, 0.0});
    QvDbBlockTableRecordPtr block(blockId_.openObject(kQvDbForWrite));
    block->appendEntity(definition.get());
    definition->attachEmbeddedMText(mtextOf(u"first\\Psecond\\Pthird").get());
    return definition;
  }

  static void save(QvDbAttributeBase& object, int version) { object.impl()->prepareForSave(&object, 0, version); }
  static void load(QvDbAttributeBase& object) { object.impl()->convertForVersion(&object, 0, kR2000); }

  // The live entities of the reference's attribute list, or of the block.
  std::vector<QvSmartPtr<QvDbAttributeBase>> listed(bool inBlock) {
    std::vector<QvSmartPtr<QvDbAttributeBase>> out;
    QvDbObjectIteratorPtr it;
    if (inBlock) {
      QvDbBlockTableRecordPtr block(blockId_.openObject(kQvDbForRead));
      it = block->newEntityIterator();
    } else {
      it = reference_->attributeIterator();
    }
    for (; !it->done(); it->step())
      out.push_back(QvSmartPtr<QvDbAttributeBase>::cast(it->objectId().openObject(kQvDbForRead).get()));
    return out;
  }

  static QvDbXrecordPtr xrecordOf(QvDbAttributeBase& object) {
    if (object.extensionDictionary().isNull()) return {};
    return QvDbXrecordPtr::cast(object.xrecordInExtensionDictionary(u"ACAD_MLATT", false).get());
  }
  static std::vector<std::string> spelledItems(QvDbAttributeBase& object) {
    std::vector<std::string> out;
    QvDbXrecordPtr xrecord = xrecordOf(object);
    if (!xrecord) return out;
    for (const QvResBufPtr& item : qvXDataItemsOf(xrecord->dataAsResBufChain().get())) out.push_back(spelled(item));
    return out;
  }

  QvStaticRxObject<RecordingServices> services_;
  QvDbObjectId blockId_;
  QvSmartPtr<QvDbBlockReference> reference_;
};

// Versions up to 2007 get the pieces: NAME_001… one line each, the further ones locked and
// listed with their owner, the xrecord naming them; from 2010 on the attribute stays whole.
TEST_F(AttributePiecesTest, AMultilineAttributeIsCutIntoOnePiecePerLine) {
  const std::vector<std::string> head = {"70 2", "70 0", "70 2", "340", "340", "40 1", "2 NAME", "1 Embedded Object", "10"};
  for (const int version : {kR2000, kR2004, kR2007}) {
    SCOPED_TRACE(version);
    QvDbAttributePtr attribute = multilineAttribute();
    save(*attribute, version);
    const auto pieces = listed(false);
    ASSERT_EQ(pieces.size(), 3u);
    const char* texts[] = {"first", "second", "third"};
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(entityNarrow(pieces[i]->tagString()), "NAME_00" + std::to_string(i + 1));
      EXPECT_EQ(entityNarrow(pieces[i]->textString()), texts[i]);
      EXPECT_FALSE(pieces[i]->isMultiline());
      EXPECT_EQ(pieces[i]->lockPositionFlag(), i > 0);
      // One line advance (5/3 of the height) below the one before.
      EXPECT_NEAR(pieces[i]->position().y, 20.0 - double(i) * 10.0 / 3.0, 1e-9);
      EXPECT_NEAR(pieces[i]->position().x, 10.0, 1e-9);
    }
    EXPECT_EQ(pieces[0]->objectId(), attribute->objectId());
    const std::vector<std::string> items = spelledItems(*attribute);
    ASSERT_GE(items.size(), head.size());
    EXPECT_EQ(std::vector<std::string>(items.begin(), items.begin() + std::ptrdiff_t(head.size())), head);
    // The lock of the further pieces travels as "AcDbAttr" data where the record has no room.
    EXPECT_EQ(qvXDataItemsOf(pieces[1]->xData(u"AcDbAttr").get()).size(), version <= kR2004 ? 3u : 0u);
  }

  QvDbAttributePtr attribute = multilineAttribute();
  save(*attribute, kR2010);
  EXPECT_TRUE(attribute->isMultiline());
  EXPECT_EQ(listed(false).size(), 1u);
  EXPECT_FALSE(xrecordOf(*attribute));
}

// A definition writes 4 first and adds its pieces to the block.
TEST_F(AttributePiecesTest, ADefinitionAddsItsPiecesToTheBlock) {
  QvDbAttributeDefinitionPtr definition = multilineDefinition();
  save(*definition, kR2000);
  const auto pieces = listed(true);
  ASSERT_EQ(pieces.size(), 3u);
  EXPECT_EQ(entityNarrow(pieces[2]->tagString()), "NAME_003");
  EXPECT_EQ(spelledItems(*definition).front(), "70 4");

  load(*definition);
  EXPECT_TRUE(definition->isMultiline());
  EXPECT_EQ(listed(true).size(), 1u);
}

// Read back, the pieces become the one multiline attribute they were cut from: its tag, its
// contents, its place; the further pieces erased, the xrecord emptied and filled again under
// its handle by the next cut.
TEST_F(AttributePiecesTest, ThePiecesArePutTogetherAgainAfterALoad) {
  QvDbAttributePtr attribute = multilineAttribute(u"first\\P{\\Lsecond}\\Pthird");
  save(*attribute, kR2000);
  const QvDbObjectId xrecordId = xrecordOf(*attribute)->objectId();
  load(*attribute);
  ASSERT_TRUE(attribute->isMultiline());
  EXPECT_EQ(entityNarrow(attribute->tagString()), "NAME");
  EXPECT_EQ(entityNarrow(attribute->embeddedMText()->contents()), "first\\P{\\Lsecond}\\Pthird");
  EXPECT_EQ(entityNarrow(attribute->textString()), "first\\P{\\Lsecond}\\Pthird");
  EXPECT_NEAR(attribute->embeddedMText()->insertionPoint().y, 22.0, 1e-9);
  EXPECT_NEAR(attribute->embeddedMText()->textHeight(), 2.0, 1e-12);
  EXPECT_EQ(listed(false).size(), 1u);
  EXPECT_TRUE(spelledItems(*attribute).empty());
  EXPECT_TRUE(services_.warnings.empty());
  load(*attribute);
  EXPECT_TRUE(services_.warnings.empty()) << "an emptied record is passed over";
  save(*attribute, kR2000);
  EXPECT_EQ(xrecordOf(*attribute)->objectId(), xrecordId);
  EXPECT_EQ(spelledItems(*attribute).front(), "70 2");
}

// The text field goes with the lines: each piece gets the slice of the code its line shows,
// with the children that slice embeds numbered from 0; the whole field waits under its own
// name and is the text field again after a load.
TEST_F(AttributePiecesTest, TheTextFieldIsSharedOutAmongThePiecesAndComesBack) {
  QvDbAttributePtr attribute = multilineAttribute(u"by anna\\Pline two bob\\Pthird");
  auto childOf = [](const char16_t* code) {
    QvDbFieldPtr child = QvDbField::newInstance();
    child->setFieldCode(QvString(code));
    return child;
  };
  QvDbFieldPtr login = childOf(u"\\AcVar Login"), author = childOf(u"\\AcVar Author");
  QvDbFieldPtr text = QvDbField::newInstance();
  const QvDbObjectId textId = attribute->setField(QvString(u"TEXT"), text.get());
  std::vector<QvDbField*> children = {login.get(), author.get()};
  text->setFieldCode(QvString(u"by %<\\_FldIdx 0>%\\Pline two %<\\_FldIdx 1>%\\Pthird"), kQvFieldCodeTextField, &children);
  text.release();

  save(*attribute, kR2000);
  const auto pieces = listed(false);
  ASSERT_EQ(pieces.size(), 3u);
  const char* codes[] = {"by %<\\_FldIdx 0>%", "line two %<\\_FldIdx 0>%", "third"};
  const char* childCodes[] = {"\\AcVar Login", "\\AcVar Author", nullptr};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    QvDbFieldPtr piece = QvDbFieldPtr::cast(pieces[i]->openField(QvString(u"TEXT"), kQvDbForRead).get());
    ASSERT_TRUE(piece);
    EXPECT_NE(piece->objectId(), textId);
    EXPECT_EQ(entityNarrow(piece->fieldCode()), codes[i]);
    EXPECT_EQ(piece->childCount(), childCodes[i] != nullptr ? 1 : 0);
    if (childCodes[i] != nullptr) EXPECT_EQ(entityNarrow(piece->getChild(0, kQvDbForRead)->fieldCode()), childCodes[i]);
  }
  EXPECT_EQ(attribute->fieldId(QvString(u"MATT_ATTR_FIELDS")), textId);

  load(*attribute);
  EXPECT_EQ(attribute->fieldId(QvString(u"TEXT")), textId);
  EXPECT_TRUE(attribute->fieldId(QvString(u"MATT_ATTR_FIELDS")).isNull());
}

// An MText without text is not cut: the object keeps its tag and the xrecord counts no
// further piece (as the corpus's empty multiline definition is filed).
TEST_F(AttributePiecesTest, AnEmptyMultilineFormIsFiledWithoutPieces) {
  QvDbAttributePtr attribute = multilineAttribute(u"");
  save(*attribute, kR2000);
  EXPECT_EQ(entityNarrow(attribute->tagString()), "NAME");
  EXPECT_FALSE(attribute->isMultiline());
  const std::vector<std::string> items = spelledItems(*attribute);
  ASSERT_GE(items.size(), 6u);
  EXPECT_EQ(items[2], "70 0");
  EXPECT_EQ(items[3], "40 1");
  load(*attribute);
  EXPECT_TRUE(attribute->isMultiline());
}

// The codes between the fragments of a line: off before on, none for a state that stays.
TEST(AttributeFragmentText, UnderlineAndOverlineChangesAreCoded) {
  struct Case {
    bool beforeUnder, beforeOver;
    bool hasBefore;
    bool under, over;
    const char* expected;
  };
  const Case cases[] = {
      {false, false, true, true, false, "a%%Ub"},  // plain, then underlined
      {false, false, false, true, false, "a%%Ub"},  // a line start counts as plain
      {true, false, true, true, false, "ab"},       // the state stays
      {true, false, true, false, true, "a%%u%%Ob"}, // underlined to overlined
      {false, false, true, true, true, "a%%U%%Ob"}, // both on together
      {true, true, true, false, false, "a%%u%%ob"}, // both off
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    QvAttributeFragment before, fragment;
    before.underline = c.beforeUnder;
    before.overline = c.beforeOver;
    fragment.underline = c.under;
    fragment.overline = c.over;
    fragment.text = u"b";
    EXPECT_EQ(entityNarrow(qvAppendFragmentText(u"a", c.hasBefore ? &before : nullptr, fragment)), c.expected);
  }
}

// Underline codes of the MText reach the pieces: a line whose fragments are all underlined
// starts with one "%%U".
TEST_F(AttributePiecesTest, UnderlinedRunsGiveTheirCodesToThePieces) {
  QvDbAttributePtr attribute = multilineAttribute(u"plain{\\Lunder}\\P\\Lall\\lplain");
  save(*attribute, kR2000);
  const auto pieces = listed(false);
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(entityNarrow(pieces[0]->textString()), "plain%%Uunder");
  EXPECT_EQ(entityNarrow(pieces[1]->textString()), "%%Uall%%uplain");
}

// Damaged xrecords: counts that do not match their pieces, pieces that are no attributes of
// the same reference, the object itself, an item of the wrong kind, a record cut short. Each
// is warned of and leaves every piece as it is.
TEST_F(AttributePiecesTest, ADamagedXrecordLeavesThePiecesAsTheyAre) {
  using Items = QvXDataItems;
  const auto setCount = [](Items& items, int at, std::int16_t value) { items[at]->setInt16(value); };
  struct Case {
    const char* name;
    std::function<void(Items&, QvDbAttributeBase& self, QvDbObjectId foreign)> damage;
  };
  const Case cases[] = {
      {"count above the pieces", [&](Items& items, auto&, auto) { setCount(items, 2, 3); }},
      {"count below the pieces", [&](Items& items, auto&, auto) { setCount(items, 2, 1); }},
      {"negative count", [&](Items& items, auto&, auto) { setCount(items, 2, -1); }},
      {"a line among the pieces", [](Items& items, auto&, QvDbObjectId line) { items[3]->setObjectId(line); }},
      {"the object itself", [](Items& items, QvDbAttributeBase& self, auto) { items[4]->setObjectId(self.objectId()); }},
      {"a piece named twice", [](Items& items, QvDbAttributeBase& self, auto) { items[4]->setObjectId(items[3]->getObjectId(self.database())); }},
      {"a real for the count", [](Items& items, auto&, auto) { items[2] = QvResBuf::create(40); }},
      {"cut after the count", [](Items& items, auto&, auto) { items.resize(3); }},
      {"cut before the marker", [](Items& items, auto&, auto) { items.resize(7); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    services_.warnings.clear();
    QvDbAttributePtr attribute = multilineAttribute();
    save(*attribute, kR2000);
    QvSmartPtr<QvDbLine> line = make<QvDbLine>();
    {
      QvDbXrecordPtr xrecord = xrecordOf(*attribute);
      Items items = qvXDataItemsOf(xrecord->dataAsResBufChain().get());
      c.damage(items, *attribute, line->objectId());
      xrecord->assignData(qvXDataChainOf(items).get());
    }
    load(*attribute);
    EXPECT_FALSE(attribute->isMultiline());
    EXPECT_EQ(entityNarrow(attribute->tagString()), "NAME_001");
    EXPECT_EQ(listed(false).size(), 3u);
    EXPECT_FALSE(line->isErasedState());
    EXPECT_TRUE(xrecordOf(*attribute));
    EXPECT_EQ(services_.warnings.size(), 1u);
  }
}

// A record whose items do not read raises their error at the load: nothing is merged.
TEST_F(AttributePiecesTest, ARecordWhoseItemsDoNotReadRaises) {
  QvDbAttributePtr attribute = multilineAttribute();
  save(*attribute, kR2000);
  xrecordOf(*attribute)->xrecordImpl()->changeItems().push_back(1);  // half a group code
  services_.warnings.clear();
  try {
    load(*attribute);
    FAIL() << "loaded";
  } catch (const QvError& error) {
    EXPECT_NE(error.code(), 0u);
  }
  EXPECT_FALSE(attribute->isMultiline());
  EXPECT_EQ(listed(false).size(), 3u);
  EXPECT_TRUE(services_.warnings.empty());
}

// A piece of another reference is foreign too.
TEST_F(AttributePiecesTest, APieceOfAnotherReferenceIsNotMerged) {
  QvDbAttributePtr other = multilineAttribute();
  save(*other, kR2000);
  const QvDbObjectId foreign = listed(false)[1]->objectId();
  QvDbAttributePtr attribute = multilineAttribute();
  save(*attribute, kR2000);
  {
    QvDbXrecordPtr xrecord = xrecordOf(*attribute);
    QvXDataItems items = qvXDataItemsOf(xrecord->dataAsResBufChain().get());
    items[3]->setObjectId(foreign);
    xrecord->assignData(qvXDataChainOf(items).get());
  }
  load(*attribute);
  EXPECT_FALSE(attribute->isMultiline());
  EXPECT_FALSE(foreign.isErased());
  EXPECT_EQ(services_.warnings.size(), 1u);
}

}  // namespace
