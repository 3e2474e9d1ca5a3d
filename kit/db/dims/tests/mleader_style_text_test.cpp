// The default text of a multileader style: taken from a text and given back as a new one.
#include <gtest/gtest.h>

#include "kit/db/core/database/database.h"
#include "kit/db/dims/mleader_style_text.h"
#include "kit/db/entities/tests/entity_test_support.h"
#include "kit/db/objects/mleader_style.h"

namespace {

class MLeaderStyleTextTest : public EntityTest {};

TEST_F(MLeaderStyleTextTest, TheDefaultTextGoesInAndComesBack) {
  // The text style is the one property left unassigned here, so the checks on it compare against
  // whatever id the source text already has.
  QvSmartPtr<QvDbMText> source = make<QvDbMText>();
  source->assignAttachment(5);
  source->assignTextHeight(2.5);
  source->assignContents(QvString(u"Note"));
  QvCmColor red;
  red.setColorIndex(1);
  source->assignColor(red);

  QvDbMLeaderStylePtr style = QvDbMLeaderStyle::newInstance();
  style->postToDatabase(database_.get(), QvString(u"Notes"));
  // The colour is not checked on the style itself; it is checked further down, on the text made
  // from the style.
  qvSetMLeaderStyleDefaultMText(*style, *source);
  EXPECT_EQ(style->textLeftAttachment(), 5);
  EXPECT_DOUBLE_EQ(style->textHeight(), 2.5);
  EXPECT_EQ(style->defaultMTextContents(), QvString(u"Note"));
  EXPECT_EQ(style->textStyleId(), source->textStyleId());

  // The second half reads only from the style, so a property that was not stored on the way in
  // shows up here as a mismatch.
  const QvSmartPtr<QvDbMText> made = qvMLeaderStyleDefaultMText(*style);
  EXPECT_EQ(made->attachment(), 5);
  EXPECT_DOUBLE_EQ(made->textHeight(), 2.5);
  EXPECT_EQ(made->contents(), QvString(u"Note"));
  EXPECT_EQ(made->color().colorIndex(), 1);
  EXPECT_EQ(made->textStyleId(), source->textStyleId());
}

}  // namespace
