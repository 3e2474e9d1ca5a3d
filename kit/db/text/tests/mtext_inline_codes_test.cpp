// The MText of a drawing file laid out through its inline codes: paragraph alignment, width
// factors, a taller headline, the three kinds of stacked fraction, wrapping at the reference
// width, and codes left open or unknown. data/mtext_inline_codes_r2000.dxf is an R2000 file
// made with ezdxf holding one MText per row below (height 1, top left at the origin).
//
// Every character is measured 0.6 of its height (times its width factor) wide, its ink from the
// baseline to the height, so each position follows by hand from the layout's rules: the first
// line's baseline lies its tallest ink (or stack) below the top; each further line of style 1
// lies h/3 + (the line before's tallest character)/3 + its own tallest ink lower; a stack's parts
// are 0.7 of the height, centred over the wider one, their baselines 0.5 and -0.3 of the height
// from the line's.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/entities/object_iterator.h"
#include "kit/db/entities/tests/entity_test_support.h"
#include "kit/db/text/mtext.h"
#include "kit/gi/context.h"
#include "kit/rx/flat_mem_stream.h"
#include "tests/support/test_paths.h"

namespace {

class InlineCodesContext : public QvGiContext {
 public:
  void textExtents(const QvGiTextStyle& style, const char16_t* characters, std::int32_t count, bool,
                   QvGePoint3d& low, QvGePoint3d& high, QvGePoint3d* end) const override {
    const double h = style.textSize(), w = 0.6 * h * style.xScale();
    int first = -1, last = -1;
    for (int i = 0; i < count; ++i)
      if (characters[i] != u' ') (first < 0 ? first : last) = i, last = i;
    low = first < 0 ? QvGePoint3d() : QvGePoint3d(first * w, 0, 0);
    high = first < 0 ? QvGePoint3d() : QvGePoint3d((last + 1) * w, h, 0);
    if (end != nullptr) *end = QvGePoint3d(count * w, 0, 0);
  }
};

// "text@x,y" per fragment with "|" when it ends its line, " h=" for a size other than 1, " /"
// under a fraction bar, " \\x0,y0-x1,y1" for an underline (a diagonal stack's slash).
std::vector<std::string> placedFragments(const QvMTextFragments& fragments) {
  std::vector<std::string> out;
  for (const QvMTextFragmentData& f : fragments) {
    std::string line = entityNarrow(f.text);
    char at[80];
    const auto snap = [](double v) { return std::abs(v) < 1e-9 ? 0.0 : v; };
    std::snprintf(at, sizeof at, "@%.4g,%.4g", snap(f.position.x), snap(f.position.y));
    line += at;
    if (f.endsLine) line += "|";
    if (std::abs(f.style.textSize() - 1.0) > 1e-9) {
      std::snprintf(at, sizeof at, " h=%g", f.style.textSize());
      line += at;
    }
    if (f.overlined) line += " /";
    if (f.underlined) {
      std::snprintf(at, sizeof at, " \\%.4g,%.4g-%.4g,%.4g", snap(f.underlinePoints[0].x), snap(f.underlinePoints[0].y),
                    snap(f.underlinePoints[1].x), snap(f.underlinePoints[1].y));
      line += at;
    }
    out.push_back(line);
  }
  return out;
}

class MTextInlineCodes : public EntityTest {};

TEST_F(MTextInlineCodes, EachMTextOfTheFileLaysOutAsItsCodesSay) {
  const struct {
    const char* contents;
    std::vector<std::string> fragments;
    double width, height;
  } rows[] = {
      // Right: the line ends at the reference width 10; centred about 5; "q*" back to the
      // attachment's left. The text is as wide as its widest line.
      {"\\pxqr;ab\\P\\pxqc;abcd\\P\\pq*;ab", {"ab@8.8,-1|", "abcd@3.8,-2.667|", "ab@0,-4.333"}, 2.4, 1 + 2 * 5.0 / 3},
      // Twice as wide: "bc" takes 2.4.
      {"a{\\W2;bc}d", {"a@0,-1", "bc@0.6,-1", "d@3,-1"}, 3.6, 1.0},
      // The headline 1.4 high; the next line 1/3 + 1.4/3 + 1 lower.
      {"{\\C1;\\H1.4x;HEAD}\\Pab", {"HEAD@0,-1.4| h=1.4", "ab@0,-3.2"}, 3.36, 3.2},
      // Stacks reach 1.2 above the baseline, upper and lower text each 0.42 wide; only "/"
      // draws a bar. "#" sets its upper and lower text side by side a third of the height
      // apart (0.42 + 1/3 + 0.42 wide), with a slash 2 long at 0.959931 rad through
      // (1.62 + 0.42 + 1/6, -1.2 + 0.45): from
      // (2.2067 - 0.5736, -0.75 - 0.8192) to (2.2067 + 0.5736, -0.75 + 0.8192). (The file holds
      // the last one as "1^ 2", a caret followed by a blank standing for the caret.) A stack's
      // lower part adds no depth below the line.
      {"x\\S1/2;y\\S1#2;z\\S1^2;",
       {"x@0,-1.2", "1@0.6,-0.7 h=0.7", "2@0.6,-1.5 h=0.7 /", "y@1.02,-1.2", "1@1.62,-0.7 h=0.7 \\1.633,-1.569-2.78,0.06915",
        "2@2.373,-1.5 h=0.7", "z@2.793,-1.2", "1@3.393,-0.7 h=0.7", "2@3.393,-1.5 h=0.7"},
       3.06 + 1.0 / 3 + 0.42, 1.2},
      // "ccc" would end at 6.6, past the width 5.
      {"aaa bbb ccc", {"aaa bbb @0,-1|", "ccc@0,-2.667"}, 4.2, 1 + 5.0 / 3},
      // An unknown code stays text; a brace left open closes at the end.
      {"{\\Q15;ab}{\\T1.5;cd\\Xef", {"ab@0,-1", "cd\\Xef@1.2,-1"}, 4.8, 1.0},
  };
  std::ifstream in(testDataDir() + "/mtext_inline_codes_r2000.dxf", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(bytes.empty());
  QvDbDatabasePtr drawing = qvCreateDatabase(nullptr, false, 0);
  drawing->readFile(QvFlatMemStream::newStream(bytes.data(), bytes.size()).get(), false);
  auto model = QvSmartPtr<QvDbBlockTableRecord>::cast(
      drawing->databaseImpl()->modelSpaceIdCache.openObject(kQvDbForRead).get());
  QvStaticRxObject<InlineCodesContext> mono;
  std::size_t row = 0;
  for (QvDbObjectIteratorPtr it = model->newEntityIterator(); !it->done(); it->step()) {
    auto mtext = QvSmartPtr<QvDbMText>::cast(it->entity(kQvDbForRead).get());
    if (!mtext) continue;
    ASSERT_LT(row, std::size(rows));
    SCOPED_TRACE(rows[row].contents);
    EXPECT_EQ(entityNarrow(mtext->contents()), rows[row].contents);
    QvMTextFragments fragments;
    ASSERT_EQ(mtext->layOut(mono, fragments), 0u);
    EXPECT_EQ(placedFragments(fragments), rows[row].fragments);
    EXPECT_NEAR(mtext->mtextImpl()->actualWidth, rows[row].width, 1e-9);
    EXPECT_NEAR(mtext->mtextImpl()->actualHeight, rows[row].height, 1e-9);
    ++row;
  }
  EXPECT_EQ(row, std::size(rows));
}

}  // namespace
