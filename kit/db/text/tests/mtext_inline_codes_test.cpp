// The MText of a drawing file laid out through its inline codes: paragraph alignment, width
// factors, a taller headline, the three kinds of stacked fraction, wrapping at the reference
// width, and codes left open or unknown. data/mtext_inline_codes_r2000.dxf is an R2000 file
// made with ezdxf holding one MText per row below (height 1, top left at the origin).
//
// Every character is measured 0.6 of its height (times its width factor) wide, its ink from the
// baseline to the height, so each position follows by hand from the layout's rules: the first
// line's baseline lies its tallest ink (or stack) below the top; each further line of style 1
// lies h/3 + (the line before's tallest character)/3 + its own tallest ink lower. A stack's parts
// keep the stack's own size: "/" and "^" stand one over the other with a third of the size
// between them, "#" side by side (see the stack row).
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
// when overlined, " \\x0,y0-x1,y1" for an underline (a stack's bar or slash).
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
      // Each part is 0.6 wide and 1 high at the stack's own size. "/" and "^" stand 1 + 1 + 1/3
      // high, so the line's baseline lies 7/3 below the top; their middle height is 7/6 above
      // the baseline, the upper part's baseline a sixth above it (-1), the lower part's a sixth
      // and its own height below it (-7/3). Each takes the wider part's width (0.6); "/" centres
      // the parts over it with a bar from the stack's start at the middle height, "^" starts
      // both at the stack's start without a bar. "#" is 1 + 1 high: the upper part on its
      // middle height (-7/3 + 1), the lower one on the baseline a third of the size after the
      // upper ink (1.8 + 0.6 + 1/3); it takes the two widths (1.2) on the line, so "z" starts
      // inside its lower part. Its slash, 2 long at 0.959931 rad, is centred a sixth of the
      // size after the upper ink: (2.5667 -+ 0.5736, -1.3333 -+ 0.8192). (The file holds the
      // last stack as "1^ 2", a caret followed by a blank standing for the caret.) A stack's
      // lower part adds no depth below the line.
      {"x\\S1/2;y\\S1#2;z\\S1^2;",
       {"x@0,-2.333", "1@0.6,-1 \\0.6,-1.167-1.2,-1.167", "2@0.6,-2.333", "y@1.2,-2.333",
        "1@1.8,-1.333 \\1.993,-2.152-3.14,-0.5142", "2@2.733,-2.333", "z@3,-2.333", "1@3.6,-1", "2@3.6,-2.333"},
       4.2, 7.0 / 3},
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
