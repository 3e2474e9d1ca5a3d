// The reactive text: its contents in DXF pieces and through DWG, the file it shows (or the error
// text for a missing or too large one), its transform, and its drawing as MText.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "kit/db/entities/tests/entity_test_support.h"
#include "kit/db/text/rtext.h"
#include "tests/support/test_scratch.h"

namespace {

QvString repeatedLetter(char16_t c, int count) {
  QvString text;
  for (int i = 0; i < count; ++i) text.appendChar(c);
  return text;
}

QvString wide(const std::string& narrow) { return QvString(narrow.c_str(), QvCodePageId(0)); }

class RTextTest : public EntityTest {};

TEST_F(RTextTest, ContentsGoOutInPiecesAndComeBackWhole) {
  struct Case {
    int length;
    std::vector<int> groups;
  };
  for (const Case& c : {Case{249, {1}}, Case{600, {3, 3, 1}}}) {
    SCOPED_TRACE(c.length);
    QvDbRTextPtr made = make<QvDbRText>();
    made->assignContents(repeatedLetter(u'r', c.length));
    made->assignFlags(kQvRTextExpression);
    made->assignHeight(1.5);
    made->assignRotation(0.25);
    made->assignPosition({1.0, 2.0, 3.0});
    const std::vector<RecordedItem> items = dxfItems(*made);
    std::vector<int> groups;
    for (const RecordedItem& item : items)
      if (item.code == 1 || item.code == 3) groups.push_back(item.code);
    EXPECT_EQ(groups, c.groups);
    MarkerDxfFiler reader;
    reader.items = items;
    QvDbRTextPtr fromDxf = make<QvDbRText>();
    ASSERT_EQ(fromDxf->readDxfFields(&reader), 0u);
    for (const QvDbRTextPtr& copy : {fromDxf, dwgCopy(*made, kR2000), dwgCopy(*made, kR2010)}) {
      EXPECT_EQ(copy->contents(), made->contents());
      EXPECT_EQ(copy->flags(), kQvRTextExpression);
      EXPECT_DOUBLE_EQ(copy->height(), 1.5);
      EXPECT_NEAR(copy->rotation(), 0.25, 1e-12);
      EXPECT_EQ(copy->position(), QvGePoint3d(1.0, 2.0, 3.0));
      EXPECT_EQ(copy->textStyleId(), made->textStyleId());
    }
  }
}

// A file shows its text up to its first zero byte; a missing file and one beyond the limit show
// the error text (the large one is never read).
TEST_F(RTextTest, AFileShowsItsTextOrTheErrorText) {
  const std::string small = testScratchPath("rtext_small.txt");
  std::ofstream(small, std::ios::binary) << std::string("shown text") << '\0' << "after";
  const std::string large = testScratchPath("rtext_large.txt");
  std::ofstream(large, std::ios::binary) << std::string(std::size_t(kQvRTextMaxFileBytes) + 1, 'x');
  struct Case {
    std::string path;
    const char16_t* shown;
  };
  for (const Case& c : {Case{small, u"shown text"}, Case{large, kQvRTextFileError},
                        Case{testScratchPath("rtext_missing.txt"), kQvRTextFileError}}) {
    SCOPED_TRACE(c.path);
    QvDbRTextPtr made = make<QvDbRText>();
    made->assignContents(wide(c.path));
    EXPECT_EQ(made->shownText(), QvString(c.shown));
  }
  // An expression shows its value, evaluated against the drawing.
  QvDbRTextPtr expression = make<QvDbRText>();
  expression->assignContents(u"scale $(getvar, dimscale) of $(+,1,2)");
  expression->assignFlags(kQvRTextExpression);
  EXPECT_EQ(expression->shownText(), QvString(u"scale 1.0000 of 3"));
}

TEST_F(RTextTest, ATransformMovesAndScalesButKeepsTheRotation) {
  QvDbRTextPtr made = make<QvDbRText>();
  made->assignPosition({1.0, 0.0, 0.0});
  made->assignRotation(0.5);
  made->assignHeight(2.0);
  made->applyTransform(QvGeTransform3d::rotation(kPi / 2, QvGeVector3d(0.0, 0.0, 1.0)) * QvGeTransform3d::uniformScaling(3.0));
  EXPECT_NEAR(made->position().x, 0.0, 1e-12);
  EXPECT_NEAR(made->position().y, 3.0, 1e-12);
  EXPECT_DOUBLE_EQ(made->height(), 6.0);
  EXPECT_DOUBLE_EQ(made->rotation(), 0.5);
}

}  // namespace
