// Paragraph formatting flattened for files before 2004: indents and tabs spelled with blanks,
// lines wrapped at the reference width made explicit, other codes kept; the contents as they
// were ride in the "ACAD_MTEXT_RT" xrecord and come back after a load unless an older program
// changed the flattened text meanwhile.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/entities/object_iterator.h"
#include "kit/db/entities/tests/entity_test_support.h"
#include "kit/db/symtab/xrecord_entries.h"
#include "kit/db/text/mtext.h"
#include "kit/gi/context.h"
#include "kit/rx/flat_mem_stream.h"
#include "kit/rx/memory_stream.h"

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
  static QvResBufPtr record(const QvDbMText& text) {
    if (text.extensionDictionary().isNull()) return {};
    const QvDbObjectPtr found = const_cast<QvDbMText&>(text).xrecordInExtensionDictionary(u"ACAD_MTEXT_RT", false);
    return found ? qvXrecordItems(found.get()) : QvResBufPtr();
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

TEST_F(MTextFlatteningTest, TheContentsComeBackAfterAnOlderFileUnlessChangedThere) {
  const char16_t original[] = u"\\pxi-3,l4,t4;\tfirst\\Psecond";
  for (const bool editedMeanwhile : {false, true}) {
    SCOPED_TRACE(editedMeanwhile);
    QvDbMTextPtr made = mtext(original);
    made->mtextImpl()->prepareForSave(made.get(), 0, kR2000);
    EXPECT_FALSE(qvHasParagraphFormatting(made->contents())) << entityNarrow(made->contents());
    const QvResBufPtr kept = record(*made);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->typeCode(), 40);
    ASSERT_TRUE(kept->next());
    EXPECT_EQ(entityNarrow(kept->next()->getString()), entityNarrow(QvString(original)));
    if (editedMeanwhile) made->assignContents(u"changed");
    const QvString shown = made->contents();
    made->mtextImpl()->convertForVersion(made.get(), 0, kR2000);
    EXPECT_EQ(entityNarrow(made->contents()), editedMeanwhile ? entityNarrow(shown) : entityNarrow(QvString(original)));
    EXPECT_FALSE(record(*made)) << "the record is emptied";
  }

  QvDbMTextPtr plain = mtext(u"a\\Pb");
  plain->mtextImpl()->prepareForSave(plain.get(), 0, kR2000);
  EXPECT_EQ(entityNarrow(plain->contents()), "a\\Pb");
  EXPECT_TRUE(plain->extensionDictionary().isNull()) << "no record without paragraph formatting";
  QvDbMTextPtr newer = mtext(original);
  newer->mtextImpl()->prepareForSave(newer.get(), 0, kR2004);
  EXPECT_EQ(entityNarrow(newer->contents()), entityNarrow(QvString(original)));
}

// Through a written R2000 file and its reading: the contents are as they were.
TEST_F(MTextFlatteningTest, AnR2000FileKeepsTheParagraphFormatting) {
  const char16_t original[] = u"\\pxqc;centred\\P\\pxqr;right\tend";
  auto model = QvSmartPtr<QvDbBlockTableRecord>::cast(
      database_->databaseImpl()->modelSpaceIdCache.openObject(kQvDbForWrite).get());
  QvDbMTextPtr made = QvDbMText::newInstance();
  made->applyDatabaseDefaults(database_.get());
  made->assignContents(original);
  model->appendEntity(made.get());
  model.release();
  made.release();

  QvSmartPtr<QvMemoryStream> stream = QvMemoryStream::newStream();
  database_->writeFile(stream.get(), 0, QvDbFileVersion(kR2000), false);
  std::vector<std::uint8_t> bytes(stream->length());
  stream->seek(0, kQvSeekFromStart);
  stream->getBytes(bytes.data(), std::uint32_t(bytes.size()));
  QvDbDatabasePtr copy = qvCreateDatabase(nullptr, false, 0);
  copy->readFile(QvFlatMemStream::newStream(bytes.data(), bytes.size()).get(), false);
  auto copyModel = QvSmartPtr<QvDbBlockTableRecord>::cast(
      copy->databaseImpl()->modelSpaceIdCache.openObject(kQvDbForRead).get());
  std::vector<std::string> contents;
  for (QvDbObjectIteratorPtr it = copyModel->newEntityIterator(); !it->done(); it->step())
    if (auto read = QvSmartPtr<QvDbMText>::cast(it->entity(kQvDbForRead).get())) contents.push_back(entityNarrow(read->contents()));
  EXPECT_EQ(contents, std::vector<std::string>{entityNarrow(QvString(original))});
}

}  // namespace
