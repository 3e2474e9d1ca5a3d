// Multiline attributes end to end: an attribute and a definition with three-line MTexts built
// through the API and saved as R2000 reach the toolkit as single-line pieces with their
// "ACAD_MLATT" xrecords, and read back by the kit they are one multiline attribute again.
#include "kit/db/blocks/block_reference.h"
#include "kit/db/module/tests/kwrite_support.h"
#include "kit/db/symtab/xrecord.h"
#include "kit/db/text/attribute.h"
#include "tests/support/test_scratch.h"

namespace {

const char16_t kContents[] = u"first line\\Psecond line\\Pthird line";

QvDbMTextPtr threeLines() {
  QvDbMTextPtr mtext = QvDbMText::newInstance();
  mtext->assignContents(kContents);
  mtext->assignTextHeight(2.5);
  mtext->assignInsertionPoint({100.0, 52.5, 0.0});
  return mtext;
}

std::string narrowText(const QvString& text) {
  std::string out;
  for (int i = 0; i < text.length(); ++i) out += char(text.charAt(i));
  return out;
}

// The records with their head lines cut before the handle.
std::vector<std::string> withoutHandles(std::vector<std::string> records) {
  for (std::string& record : records) record.erase(record.find(' ', record.find(' ') + 1), record.find('\n') - record.find(' ', record.find(' ') + 1));
  return records;
}

}  // namespace

class KwriteMultilineAttributeTest : public KwriteTest {
 protected:
  // Block "TITLE" holding a multiline definition, and a reference to it in model space holding
  // a multiline attribute; both tagged NAME.
  void buildTitleBlock() {
    kwriteBuild();
    QvDbDatabaseImpl& impl = *database_->databaseImpl();
    const QvDbObjectId blockId = kwriteRecord(impl.blockTableId, QvDbBlockTableRecord::newInstance().get(), u"TITLE");
    QvDbAttributeDefinitionPtr definition = QvDbAttributeDefinition::newInstance();
    definition->assignTag(u"NAME");
    definition->assignPrompt(u"Name?");
    definition->assignHeight(2.5);
    QvDbBlockTableRecordPtr(blockId.openObject(kQvDbForWrite))->appendEntity(definition.get());
    definition->attachEmbeddedMText(threeLines().get());
    definition.release();

    QvSmartPtr<QvDbBlockReference> reference = QvDbBlockReference::newInstance();
    referenceId_ = QvDbBlockTableRecordPtr(impl.modelSpaceIdCache.openObject(kQvDbForWrite))->appendEntity(reference.get());
    reference->setBlockTableRecord(blockId);
    reference->setPosition({100.0, 50.0, 0.0});
    QvDbAttributePtr attribute = QvDbAttribute::newInstance();
    attribute->assignTag(u"NAME");
    attribute->assignPosition({100.0, 50.0, 0.0});
    attribute->assignHeight(2.5);
    reference->appendAttribute(attribute.get());
    attribute->attachEmbeddedMText(threeLines().get());
  }

  // The copy holds one multiline attribute and one multiline definition, their contents whole.
  void readBack(QvDbDatabase& copy);

  QvDbObjectId referenceId_;
};

TEST_F(KwriteMultilineAttributeTest, AThreeLineAttributeTravelsThroughR2000AsPieces) {
  buildTitleBlock();
  std::vector<std::uint8_t> bytes = kwriteBytes(*database_, 23);
  std::string check;
  ASSERT_EQ(kwriteToolkitCheck(bytes, "kwrite_mlatt.dwg", &check), 0) << check;
  std::string dump;
  ASSERT_EQ(kwriteRunHctdump(testScratchPath("kwrite_mlatt.dwg"), &dump), 0) << dump;

  // The toolkit sees three single-line attributes and three definitions, one line each.
  for (const char* head : {"ENTITY ATTRIB ", "ENTITY ATTDEF "}) {
    SCOPED_TRACE(head);
    const std::vector<std::string> records = kwriteRecords(dump, head);
    ASSERT_EQ(records.size(), 3u) << dump;
    const char* lines[] = {"first line", "second line", "third line"};
    for (int i = 0; i < 3; ++i) {
      EXPECT_NE(records[i].find(" 2 \"NAME_00" + std::to_string(i + 1) + "\""), std::string::npos) << records[i];
      EXPECT_NE(records[i].find(std::string(" 1 \"") + lines[i] + "\""), std::string::npos) << records[i];
      // The pieces after the first are locked: R2000 keeps the flag as "AcDbAttr" data.
      EXPECT_EQ(records[i].find("1001 \"AcDbAttr\"") != std::string::npos, i > 0) << records[i];
    }
  }
  EXPECT_EQ(kwriteRecords(dump, "OBJECT XRECORD ").size(), 2u) << dump;
  EXPECT_NE(dump.find("\"ACAD_MLATT\""), std::string::npos);
  EXPECT_NE(dump.find("\"Embedded Object\""), std::string::npos);

  // Read back: one multiline attribute and one multiline definition, their contents whole.
  QvDbDatabasePtr copy = loaderRead(bytes, false);
  readBack(*copy);

  // Saved again, the copy gives the toolkit the same pieces (under new handles).
  const std::vector<std::uint8_t> again = kwriteBytes(*copy, 23);
  ASSERT_EQ(kwriteToolkitCheck(again, "kwrite_mlatt_again.dwg", &check), 0) << check;
  std::string againDump;
  ASSERT_EQ(kwriteRunHctdump(testScratchPath("kwrite_mlatt_again.dwg"), &againDump), 0);
  EXPECT_EQ(withoutHandles(kwriteRecords(againDump, "ENTITY ATTRIB ")), withoutHandles(kwriteRecords(dump, "ENTITY ATTRIB ")));
}

void KwriteMultilineAttributeTest::readBack(QvDbDatabase& copy) {
  QvSmartPtr<QvDbBlockReference> reference(copy.idFromHandle(referenceId_.handle()).safeOpenObject(kQvDbForRead));
  QvDbBlockTableRecordPtr block(reference->blockTableRecord().safeOpenObject(kQvDbForRead));
  QvDbObjectIteratorPtr lists[] = {reference->attributeIterator(), block->newEntityIterator()};
  for (QvDbObjectIteratorPtr& it : lists) {
    int listed = 0;
    for (; !it->done(); it->step()) {
      QvSmartPtr<QvDbAttributeBase> attribute(it->objectId().safeOpenObject(kQvDbForRead));
      ++listed;
      EXPECT_EQ(narrowText(attribute->tagString()), "NAME");
      ASSERT_TRUE(attribute->isMultiline());
      EXPECT_EQ(attribute->embeddedMText()->contents(), QvString(kContents));
      EXPECT_FALSE(attribute->lockPositionFlag());
    }
    EXPECT_EQ(listed, 1);
  }
}

namespace {

// The corpus drawing's multiline attribute (an attribute of one piece, locked) and its empty
// multiline definition, read by the kit: merged into their multiline forms, their xrecords emptied.
void expectCorpusMultilineForms(QvDbDatabase& database) {
  QvDbAttributePtr attribute(database.idFromHandle(0x79D).safeOpenObject(kQvDbForRead));
  ASSERT_TRUE(attribute->isMultiline());
  EXPECT_EQ(narrowText(attribute->tagString()), "MULTI_LINE_ATT");
  EXPECT_EQ(narrowText(attribute->embeddedMText()->contents()), "my multi line text for the attrrib");
  EXPECT_TRUE(attribute->lockPositionFlag());
  QvDbAttributeDefinitionPtr definition(database.idFromHandle(0x796).safeOpenObject(kQvDbForRead));
  ASSERT_TRUE(definition->isMultiline());
  EXPECT_EQ(narrowText(definition->tagString()), "MULTI_LINE_ATT");
  EXPECT_EQ(narrowText(definition->embeddedMText()->contents()), "");
  for (QvDbAttributeBase* object : {static_cast<QvDbAttributeBase*>(attribute.get()), static_cast<QvDbAttributeBase*>(definition.get())}) {
    const QvDbObjectId dictionary = object->extensionDictionary();
    if (dictionary.isNull()) continue;
    QvDbDictionaryPtr entries(dictionary.safeOpenObject(kQvDbForRead));
    if (const QvDbObjectId xrecord = entries->lookupId(u"ACAD_MLATT"); !xrecord.isNull())
      EXPECT_FALSE(QvDbXrecordPtr(xrecord.safeOpenObject(kQvDbForRead))->dataAsResBufChain());
  }
}

}  // namespace

// r2000-sample.dwg holds a multiline attribute filed as one piece and an empty multiline
// definition: the kit merges both when it reads the drawing, and again when it reads its R2000
// copy, which files them as the original did (KwriteCorpusTest compares the toolkit's view).
TEST_F(KwriteMultilineAttributeTest, TheCorpusMultilineAttributesMergeInTheDrawingAndItsCopy) {
  keeperClasses_ = kwriteInstallRawKeeper();
  std::vector<std::uint8_t> original = loaderCorpusBytes("r2000-sample.dwg");
  const std::vector<QvString> kept = kwriteKeepFileClasses(original);
  QvDbDatabasePtr database = loaderRead(original, false);
  expectCorpusMultilineForms(*database);
  std::vector<std::uint8_t> copy = kwriteBytes(*database, 23);
  database.release();
  QvDbDatabasePtr again = loaderRead(copy, false);
  expectCorpusMultilineForms(*again);
  again.release();
  kwriteForgetFileClasses(kept);
}
