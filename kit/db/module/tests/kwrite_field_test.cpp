// An MText whose contents come from a text field, saved as R2000: the toolkit reads the file
// and the MText's text, and the kit reads back the field under "TEXT" with its child, its code
// and its text, the drawing's field list naming it.
#include "kit/db/entities/object_iterator.h"
#include "kit/db/fields/field.h"
#include "kit/db/fields/field_list.h"
#include "kit/db/module/tests/kwrite_support.h"
#include "kit/db/text/mtext.h"
#include "tests/support/test_scratch.h"

namespace {

class KwriteFieldTest : public KwriteTest {};

// The MText is given "placeholder", but its field's code takes in a child whose text is "anna", so
// "by anna" in the toolkit's dump and in the kit's reading shows that the field's result, not the
// first contents, was saved.
TEST_F(KwriteFieldTest, AnMTextKeepsItsTextFieldThroughR2000) {
  kwriteBuild();
  QvDbMTextPtr made = QvDbMText::newInstance();
  made->applyDatabaseDefaults(database_.get());
  made->assignContents(u"placeholder");
  {
    // The inner block ends this pointer's hold on the model space, so it isn't still open for
    // writing when the drawing is saved.
    QvDbBlockTableRecordPtr model(database_->databaseImpl()->modelSpaceIdCache.openObject(kQvDbForWrite));
    model->appendEntity(made.get());
  }
  QvDbFieldPtr child = QvDbField::newInstance();
  child->setFieldCode(QvString(u"\\AcVar Login"));
  child->setValueText(QvString(u"anna"));
  QvDbFieldPtr text = QvDbField::newInstance();
  database_->addObject(text.get());
  // The array holds plain pointers that own nothing, so child must stay alive until setFieldCode
  // has used them.
  std::vector<QvDbField*> children = {child.get()};
  // The index 0 in the code picks the first entry of children: "by " followed by that child's
  // "anna" gives "by anna".
  text->setFieldCode(QvString(u"by %<\\_FldIdx 0>%"), kQvFieldCodeTextField, &children);
  made->setField(QvString(u"TEXT"), text.get());
  // The three objects are let go before the save, as it would otherwise meet them still open for
  // writing.
  made.release();
  text.release();
  child.release();

  std::vector<std::uint8_t> bytes = kwriteBytes(*database_, 23);
  std::string check;
  ASSERT_EQ(kwriteToolkitCheck(bytes, "kwrite_field.dwg", &check), 0) << check;
  std::string dump;
  ASSERT_EQ(kwriteRunHctdump(testScratchPath("kwrite_field.dwg"), &dump), 0) << dump;
  const std::size_t mtext = dump.find("ENTITY MTEXT ");
  // Stops here when no MTEXT record is found, since substr at npos in the message below would
  // throw.
  ASSERT_NE(mtext, std::string::npos) << dump;
  EXPECT_NE(dump.find(" 1 \"by anna\"\n", mtext), std::string::npos) << dump.substr(mtext, 600);

  QvDbDatabasePtr back = loaderRead(bytes, false);
  QvDbBlockTableRecordPtr model(back->databaseImpl()->modelSpaceIdCache.openObject(kQvDbForRead));
  int read = 0;
  for (QvDbObjectIteratorPtr it = model->newEntityIterator(); !it->done(); it->step()) {
    QvDbMTextPtr mtext = QvDbMTextPtr::cast(it->entity(kQvDbForRead).get());
    // The cast gives null for an entity of another class, which is passed over without being
    // counted.
    if (mtext.isNull()) continue;
    ++read;
    EXPECT_EQ(std::u16string(mtext->contents().c_str()), u"by anna");
    // The field was set under "TEXT" and is asked for as "text", so this also holds the lookup to
    // ignoring case.
    QvDbFieldPtr field = QvDbFieldPtr::cast(mtext->openField(QvString(u"text"), kQvDbForRead).get());
    ASSERT_TRUE(field);
    EXPECT_TRUE(field->isTextField());
    EXPECT_EQ(std::u16string(field->fieldCode().c_str()), u"by %<\\_FldIdx 0>%");
    EXPECT_EQ(std::u16string(field->fieldCode(kQvFieldCodeEvaluatedText).c_str()), u"by anna");
    // The child was given no evaluator id directly: "AcVar" comes from the start of its code,
    // "\AcVar Login".
    EXPECT_EQ(std::u16string(field->getChild(0, kQvDbForRead)->evaluatorId().c_str()), u"AcVar");
    QvDbFieldListPtr list = qvOpenFieldList(back.get(), kQvDbForRead);
    ASSERT_TRUE(list);
    bool listed = false;
    for (std::int32_t i = 0; i < list->fieldCount(); ++i) listed = listed || list->fieldAt(i) == field->objectId();
    EXPECT_TRUE(listed);
  }
  // Without this count the test would pass when the loop met no MText at all.
  EXPECT_EQ(read, 1);
}

}  // namespace
