// Texts in an explode: a text entity explodes into a text where it stood, the strings drawn
// into the explode sink become texts in the style of their name or of their fonts (a new
// "EXPLODED" style when none has them), their control codes and decorations kept as codes.
#include <cmath>
#include <string>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/entities/explode_sink.h"
#include "kit/db/entities/line.h"
#include "kit/db/text/mtext.h"
#include "kit/db/entities/tests/entity_test_support.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/db/symtab/text_style_table_record.h"
#include "kit/db/text/text.h"
#include "kit/gi/text_style.h"
#include "kit/rx/rx_messages.h"

namespace {

class ExplodedTextTest : public EntityTest {
 protected:
  // The texts drawn into the sink so far (null for a piece of another class).
  std::vector<QvDbTextPtr> taken(QvResultCode expected = eQvOk) {
    QvArray<QvRxObjectPtr> pieces;
    EXPECT_EQ(sink_.takePieces(pieces), expected);
    std::vector<QvDbTextPtr> out;
    for (const QvRxObjectPtr& piece : pieces) out.push_back(QvDbTextPtr::cast(piece.get()));
    return out;
  }
  QvGiTextStyle styleNamed(const char16_t* name, const char16_t* font) {
    QvGiTextStyle style;
    style.setStyleName(name);
    style.setFileName(font);
    style.setTextSize(2);
    return style;
  }
  std::string styleName(const QvDbText& text) {
    QvSmartPtr<QvDbTextStyleTableRecord> style(text.textStyle().safeOpenObject(kQvDbForRead));
    return entityNarrow(style->recordName());
  }
  void draw(const char16_t* string, const QvGiTextStyle& style, bool raw = false) {
    sink_.drawTextStyled({1, 2, 0}, qvGeZAxis3d, {0, 1, 0}, string, -1, raw, style);
  }

  QvGiDrawObjectForExplode sink_;
};

TEST_F(ExplodedTextTest, ATextExplodesIntoATextWhereItStood) {
  QvDbTextPtr text = make<QvDbText>();
  text->assignTextString(u"PLAN");
  text->assignPosition({5, 6, 0});
  text->assignHeight(2.5);
  text->assignRotation(kPi / 6);
  text->assignWidthFactor(0.8);
  text->assignColorIndex(3);
  QvArray<QvRxObjectPtr> pieces;
  ASSERT_EQ(text->explodeGeometry(pieces), eQvOk);  // a text explodes only through its drawing
  ASSERT_EQ(pieces.length(), 1);
  QvDbTextPtr made = QvDbTextPtr::cast(pieces[0].get());
  ASSERT_TRUE(made);
  EXPECT_EQ(entityNarrow(made->textString()), "PLAN");
  EXPECT_TRUE(made->position().equalsWithin({5, 6, 0}));
  EXPECT_NEAR(made->height(), 2.5, 1e-12);
  EXPECT_NEAR(made->rotation(), kPi / 6, 1e-12);
  EXPECT_NEAR(made->widthFactor(), 0.8, 1e-12);
  EXPECT_EQ(made->colorIndex(), 3);
  EXPECT_EQ(made->textStyle(), text->textStyle());
}

TEST_F(ExplodedTextTest, DrawnStringsKeepTheirCodesAndLoseTrailingSpaces) {
  sink_.setDatabase(database_.get());
  QvGiTextStyle style = styleNamed(u"Standard", u"txt");
  struct Case {
    const char16_t* drawn;
    bool raw;
    bool decorated;
    const char* stored;
  } const cases[] = {
      {u"AB  ", false, false, "AB"},
      {u"50%%", true, false, "50%%%%"},
      {u"50%%", false, false, "50%%"},
      {u"A", false, true, "%%O%%UA"},  // underlined and overlined
  };
  for (const Case& c : cases) {
    QvGiTextStyle decorated = style;
    decorated.setUnderlined(c.decorated);
    decorated.setOverlined(c.decorated);
    draw(c.drawn, decorated, c.raw);
    std::vector<QvDbTextPtr> texts = taken();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(entityNarrow(texts[0]->textString()), c.stored);
    EXPECT_NEAR(texts[0]->rotation(), kPi / 2, 1e-12) << "along its direction";
    EXPECT_EQ(texts[0]->height(), 2.0);
    EXPECT_EQ(styleName(*texts[0]), "Standard");
  }
  draw(u"   ", style);
  EXPECT_TRUE(taken(eQvCannotExplode).empty()) << "spaces only make nothing";
}

TEST_F(ExplodedTextTest, StringsOfAStyleNoRecordHasShareANewExplodedStyle) {
  sink_.setDatabase(database_.get());
  QvSmartPtr<QvDbTextStyleTableRecord> taken0 = QvDbTextStyleTableRecord::newInstance();
  taken0->setRecordName(u"EXPLODED1");
  taken0->setFileName(u"other.shx");
  QvSmartPtr<QvDbSymbolTable> table(database_->textStyleTableId().safeOpenObject(kQvDbForWrite));
  table->addRecord(taken0.get());
  table.release();
  taken0.release();
  const QvGiTextStyle style = styleNamed(u"GONE", u"romans.shx");
  draw(u"one", style);
  draw(u"two", style);
  std::vector<QvDbTextPtr> texts = taken();
  ASSERT_EQ(texts.size(), 2u);
  // One record's name begins with EXPLODED, so the count names the new one.
  EXPECT_EQ(styleName(*texts[0]), "EXPLODED2");
  EXPECT_EQ(texts[1]->textStyle(), texts[0]->textStyle());
}

}  // namespace

namespace {

// An MText explodes into what it draws: a text per fragment, a line per underline.
TEST_F(ExplodedTextTest, AnMTextExplodesIntoATextPerFragmentAndALinePerUnderline) {
  QvDbMTextPtr mtext = make<QvDbMText>();
  mtext->assignContents(u"{\\Lab}\\Pcd");
  mtext->assignTextHeight(2.0);
  mtext->assignInsertionPoint({10, 20, 0});
  QvArray<QvRxObjectPtr> pieces;
  ASSERT_EQ(mtext->explode(pieces), eQvOk);
  std::vector<std::string> made;
  std::vector<double> baselines;
  for (const QvRxObjectPtr& piece : pieces) {
    if (const QvDbTextPtr text = QvDbTextPtr::cast(piece.get())) {
      made.push_back(entityNarrow(text->textString()));
      baselines.push_back(text->position().y);
      EXPECT_NEAR(text->height(), 2.0, 1e-9);
      EXPECT_EQ(text->textStyle(), mtext->textStyleId());
    } else {
      made.push_back(QvSmartPtr<QvDbLine>::cast(piece.get()) ? "line" : "other");
    }
  }
  EXPECT_EQ(made, (std::vector<std::string>{"ab", "line", "cd"}));
  ASSERT_EQ(baselines.size(), 2u);
  EXPECT_LT(baselines[0], 20.0);
  EXPECT_LT(baselines[1], baselines[0]) << "the second line below the first";
}

}  // namespace
