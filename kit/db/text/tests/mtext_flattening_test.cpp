// Paragraph formatting flattened for files before 2004: indents and tabs spelled with blanks,
// lines wrapped at the reference width made explicit, other codes kept.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/db/entities/tests/entity_test_support.h"
#include "kit/db/text/mtext.h"
#include "kit/gi/context.h"

namespace {

// Every character, a blank too, 0.6 of the height wide.
class BlankCellContext : public QvGiContext {
 public:
  void textExtents(const QvGiTextStyle& style, const char16_t*, std::int32_t count, bool, QvGePoint3d& low,
                   QvGePoint3d& high, QvGePoint3d* end) const override {
    const double w = 0.6 * style.textSize() * style.xScale();
    low = QvGePoint3d();
    high = QvGePoint3d(count * w, style.textSize(), 0);
    if (end != nullptr) *end = QvGePoint3d(count * w, 0, 0);
  }
};

class MTextFlatteningTest : public EntityTest {
 protected:
  QvDbMTextPtr mtext(const char16_t* contents, double width = 0.0) {
    QvDbMTextPtr made = make<QvDbMText>();
    made->assignContents(contents);
    made->assignTextHeight(1.0);
    made->assignReferenceWidth(width);
    return made;
  }
};

TEST_F(MTextFlatteningTest, IndentsTabsAndWrappedLinesBecomeBlanksAndBreaks) {
  const struct {
    const char* what;
    const char16_t* contents;
    double width;
    const char* flattened;
  } cases[] = {
      // Indent 1 (-3 + 4): two blanks (1.2 reaches 1 less half a blank); the tab from 1.2 to
      // the stop at 4: five blanks. The next paragraph keeps the settings.
      {"indents and a tab stop", u"\\pxi-3,l4,t4;\tfirst\\Psecond", 0.0, "       first\\P  second"},
      // "bbb " would end at 6.0, past 5: the line breaks, its trailing blank dropped.
      {"a wrapped line", u"\\pi1;aaa bbb ccc", 5.0, "  aaa\\Pbbb ccc"},
      {"other codes stay", u"\\pi1;{\\C1;ab}\\H2x;c", 0.0, "  {\\C1;ab}\\H2x;c"},
      // A tab without stops goes to the next multiple of four heights.
      {"the default tab interval", u"ab\tc", 0.0, "ab     c"},
  };
  QvStaticRxObject<BlankCellContext> mono;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(qvHasParagraphFormatting(QvString(c.contents)));
    EXPECT_EQ(entityNarrow(mtext(c.contents, c.width)->flattenParagraphFormatting(mono)), c.flattened);
  }
  EXPECT_FALSE(qvHasParagraphFormatting(QvString(u"a\\Pb{\\H2x;c}\\p;")));
}

}  // namespace
