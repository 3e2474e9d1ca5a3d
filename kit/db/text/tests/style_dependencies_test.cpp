// The font files of text styles in the drawing's file dependency list: listed once under
// "Acad:Text", their count following styles added, renamed, given another font and erased, and
// an undo or a redo of a change of font.
#include <gtest/gtest.h>

#include "kit/db/core/database/file_dependencies.h"
#include "kit/db/entities/tests/entity_test_support.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/db/symtab/text_style_table_record.h"

namespace {

class StyleDependenciesTest : public EntityTest {
 protected:
  // Gives 0 when the lookup fails, so a font that is not listed and one listed with a count of 0
  // look the same to the tests.
  std::int32_t countOf(const char16_t* file) {
    QvFileDependencyInfoPtr entry;
    if (database_->fileDependencyManager()->findEntry(kQvTextDependency, QvString(file), entry, true) != 0) return 0;
    return entry->referenceCount;
  }
  // The name and font are set before the record joins the table, so the style already names its
  // font when it is added.
  QvDbObjectId addStyle(const char16_t* name, const char16_t* font) {
    QvSmartPtr<QvDbTextStyleTableRecord> style = QvDbTextStyleTableRecord::newInstance();
    style->setRecordName(QvString(name));
    style->setFileName(QvString(font));
    QvSmartPtr<QvDbSymbolTable> table(database_->textStyleTableId().safeOpenObject(kQvDbForWrite));
    return table->addRecord(style.get());
  }
};

TEST_F(StyleDependenciesTest, AFontIsListedOnceWithACountThatFollowsItsStyles) {
  // The new drawing may already have styles using this font, so later counts are compared with
  // this one. With two styles added the count is before + 2, and moving one to another font leaves
  // before + 1.
  const std::int32_t before = countOf(u"romans.shx");
  const QvDbObjectId first = addStyle(u"One", u"romans.shx");
  const QvDbObjectId second = addStyle(u"Two", u"romans.shx");
  EXPECT_EQ(countOf(u"romans.shx"), before + 2);
  {
    QvSmartPtr<QvDbSymbolTable> table(database_->textStyleTableId().safeOpenObject(kQvDbForWrite));
    QvSmartPtr<QvDbTextStyleTableRecord> style(first.safeOpenObject(kQvDbForWrite));
    style->setRecordName(QvString(u"Renamed"));
  }
  EXPECT_EQ(countOf(u"romans.shx"), before + 2);
  {
    QvSmartPtr<QvDbTextStyleTableRecord> style(second.safeOpenObject(kQvDbForWrite));
    style->setFileName(QvString(u"simplex.shx"));
  }
  EXPECT_EQ(countOf(u"romans.shx"), before + 1);
  // An absolute count: it holds only while no other style of the drawing names simplex.shx.
  EXPECT_EQ(countOf(u"simplex.shx"), 1);
  first.safeOpenObject(kQvDbForWrite)->erase(true);
  EXPECT_EQ(countOf(u"romans.shx"), before);
  // The second argument lets the erased record be opened, so that erase(false) can bring it back
  // and its font is counted again.
  first.safeOpenObject(kQvDbForWrite, true)->erase(false);
  EXPECT_EQ(countOf(u"romans.shx"), before + 1);
}

TEST_F(StyleDependenciesTest, UndoAndRedoOfAChangeOfFontListTheFontTheStyleThenNames) {
  const QvDbObjectId style = addStyle(u"Undone", u"txt.shx");
  // Taken after the style is added, so it includes that style, and the change of font must give
  // before - 1.
  const std::int32_t before = countOf(u"txt.shx");
  // The mark follows the adding of the style, so the undo below takes back the change of font and
  // leaves the style in place.
  database_->startUndoMark();
  {
    QvSmartPtr<QvDbTextStyleTableRecord> opened(style.safeOpenObject(kQvDbForWrite));
    opened->setFileName(QvString(u"isocp.shx"));
  }
  EXPECT_EQ(countOf(u"txt.shx"), before - 1);
  EXPECT_EQ(countOf(u"isocp.shx"), 1);
  database_->undo();
  EXPECT_EQ(countOf(u"txt.shx"), before);
  EXPECT_EQ(countOf(u"isocp.shx"), 0);
  database_->redo();
  EXPECT_EQ(countOf(u"txt.shx"), before - 1);
  EXPECT_EQ(countOf(u"isocp.shx"), 1);
}

}  // namespace
