// Paragraph formatting flattened for files before 2004: indents and tabs spelled with blanks,
// lines wrapped at the reference width made explicit, other codes kept; the contents as they
// were ride in the "ACAD_MTEXT_RT" xrecord and come back after a load unless an older program
// changed the flattened text meanwhile.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/entities/object_iterator.h"
#include "kit/db/entities/tests/entity_test_support.h"
#include "kit/db/symtab/xrecord_entries.h"
#include "kit/db/text/mtext.h"
#include "kit/db/text/tests/r2000_copy.h"
#include "kit/gi/context.h"
#include "kit/gi/text_iterator.h"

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
  // The items of text's "ACAD_MTEXT_RT" record as "code:value" lines; "" without one.
  static std::string record(QvDbMText& text) {
    if (text.extensionDictionary().isNull()) return "";
    const QvDbObjectPtr found = text.xrecordInExtensionDictionary(u"ACAD_MTEXT_RT", false);
    std::string out;
    for (QvResBufPtr item = found ? qvXrecordItems(found.get()) : QvResBufPtr(); item; item = item->next()) {
      out += std::to_string(item->typeCode()) + ":";
      out += item->typeCode() == 40 ? std::to_string(item->getDouble()) : entityNarrow(item->getString());
      out += "\n";
    }
    return out;
  }
  static double checksum(const char* narrow) { return qvMTextContentsChecksum(QvAnsiString(narrow)); }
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

// Indents and tab stops of millions of heights: the blanks reach at most the reference width and
// the flattened text stays under the 65,535 units an older file's text holds, its words all
// there; the drawing saves as R2000 and reads back with the contents as they were.
TEST_F(MTextFlatteningTest, HostileIndentsAndTabStopsStayBoundedAndTheDrawingSaves) {
  const struct {
    const char* what;
    const char16_t* contents;
    double width;
    bool continuation;  // the contents of a static column after the first
    std::size_t longest;  // the flattened text's length at most
  } cases[] = {
      {"an indent of a million heights", u"\\pl999999;ab\\Pcd", 0.0, false, 0xFFFE},
      {"an indent of a hundred thousand heights", u"\\pl99999;ab", 0.0, false, 0xFFFE},
      // 5 wide: eight blanks of 0.6 before each word, each on a line of its own.
      {"an indent past the width", u"\\pl999999;ab cd", 5.0, false, 26},
      {"a tab stop at 1e300 in a column continuation", u"\\pxi-5,l9999,t1e300;\tab", 10.0, true, 40},
  };
  QvStaticRxObject<BlankCellContext> mono;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string flattened = entityNarrow(mtext(c.contents, c.width)->flattenParagraphFormatting(mono));
    EXPECT_LE(flattened.size(), c.longest);
    EXPECT_FALSE(qvHasParagraphFormatting(QvString(QvAnsiString(flattened.c_str()))));
    EXPECT_NE(flattened.find("ab"), std::string::npos) << flattened.substr(0, 80);

    auto model = QvSmartPtr<QvDbBlockTableRecord>::cast(
        database_->databaseImpl()->modelSpaceIdCache.openObject(kQvDbForWrite).get());
    QvDbMTextPtr made = QvDbMText::newInstance();
    made->applyDatabaseDefaults(database_.get());
    made->assignContents(c.contents);
    made->assignTextHeight(1.0);
    made->assignReferenceWidth(c.width);
    if (c.continuation) {
      made->assignContents(u"first");
      made->assignColumnType(1);
      made->assignColumnCount(2);
      made->assignColumnWidth(c.width);
      made->assignColumnGutter(1.0);
      QvArray<QvString> texts;
      texts.append(QvString(u"first"));
      texts.append(QvString(c.contents));
      made->assignColumnTexts(texts);
    }
    model->appendEntity(made.get());
    model.release();
    const QvDbObjectId id = made->objectId();
    made.release();
    QvDbDatabasePtr copy;
    ASSERT_NO_THROW(copy = r2000Copy(*database_));
    auto copyModel = modelSpaceOf(*copy);
    std::vector<std::string> read;
    for (QvDbObjectIteratorPtr it = copyModel->newEntityIterator(); !it->done(); it->step()) {
      auto text = QvSmartPtr<QvDbMText>::cast(it->entity(kQvDbForRead).get());
      if (!text) continue;
      read.push_back(entityNarrow(text->contents()));
      for (const QvString& column : text->columnTexts()) read.push_back(entityNarrow(column));
    }
    EXPECT_NE(std::find(read.begin(), read.end(), entityNarrow(QvString(c.contents))), read.end());
    id.safeOpenObject(kQvDbForWrite)->erase();
  }
}

TEST_F(MTextFlatteningTest, TheContentsComeBackAfterAnOlderFileUnlessChangedThere) {
  const char16_t original[] = u"\\pxi-3,l4,t4;\tfirst\\Psecond";
  for (const bool editedMeanwhile : {false, true}) {
    SCOPED_TRACE(editedMeanwhile);
    QvDbMTextPtr made = mtext(original);
    made->mtextImpl()->prepareForSave(made.get(), 0, kR2000);
    const std::string flattened = entityNarrow(made->contents());
    EXPECT_FALSE(qvHasParagraphFormatting(made->contents())) << flattened;
    const std::string kept = record(*made);
    EXPECT_EQ(kept, "40:" + std::to_string(checksum(flattened.c_str())) + "\n1:" + entityNarrow(QvString(original)) + "\n");
    if (editedMeanwhile) made->assignContents(u"changed");
    const QvString shown = made->contents();
    made->mtextImpl()->convertForVersion(made.get(), 0, kR2000);
    EXPECT_EQ(entityNarrow(made->contents()), editedMeanwhile ? entityNarrow(shown) : entityNarrow(QvString(original)));
    EXPECT_EQ(record(*made), kept) << "the record stays as the file held it";
  }

  QvDbMTextPtr plain = mtext(u"a\\Pb");
  plain->mtextImpl()->prepareForSave(plain.get(), 0, kR2000);
  EXPECT_EQ(entityNarrow(plain->contents()), "a\\Pb");
  EXPECT_TRUE(plain->extensionDictionary().isNull()) << "no record without paragraph formatting";
  QvDbMTextPtr newer = mtext(original);
  newer->mtextImpl()->prepareForSave(newer.get(), 0, kR2004);
  EXPECT_EQ(entityNarrow(newer->contents()), entityNarrow(QvString(original)));
  EXPECT_TRUE(newer->extensionDictionary().isNull());
}

// Records as older files hold them: the newer contents with line feeds and newer stacks, behind
// the checksum of the older contents. While the contents stay as the record gave them back, a
// save for an older file writes the file's own contents and leaves its record; contents changed
// since are saved as any others.
TEST_F(MTextFlatteningTest, AFilesOwnRecordIsWrittenBackWhileTheContentsAreUnchanged) {
  const char fileContents[] = "4'-0\\S1/4;\\Pnext";
  const char16_t newerContents[] = u"4'-0{\\H1x;\\S1#4;}\nnext";
  const struct {
    const char* what;
    double checksum;
    const char16_t* edited;  // nullptr: unchanged after the read
    const char* read;
    const char* saved;
    bool recordRewritten;
  } cases[] = {
      {"unchanged", checksum(fileContents), nullptr, "4'-0{\\H1x;\\S1#4;}\nnext", fileContents, false},
      {"changed to plain text", checksum(fileContents), u"plain", "4'-0{\\H1x;\\S1#4;}\nnext", "plain", false},
      {"changed to paragraph codes", checksum(fileContents), u"\\pxqc;ab", "4'-0{\\H1x;\\S1#4;}\nnext", "ab", true},
      {"edited by an older program", checksum(fileContents) + 1.0, nullptr, fileContents, fileContents, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QvDbMTextPtr made = mtext(QvString(QvAnsiString(fileContents)).c_str());
    QvResBufPtr chain = QvResBuf::create(40);
    chain->setDouble(c.checksum);
    QvResBufPtr piece = QvResBuf::create(1);
    piece->setString(newerContents);
    chain->setNext(piece.get());
    qvAssignXrecordItems(made->openOrCreateXrecord(u"ACAD_MTEXT_RT", -1).get(), chain.get());
    const std::string fileRecord = record(*made);

    made->mtextImpl()->convertForVersion(made.get(), 0, kR2000);
    EXPECT_EQ(entityNarrow(made->contents()), c.read);
    EXPECT_EQ(record(*made), fileRecord);
    if (c.edited != nullptr) made->assignContents(c.edited);
    made->mtextImpl()->prepareForSave(made.get(), 0, kR2000);
    EXPECT_EQ(entityNarrow(made->contents()), c.saved);
    if (c.recordRewritten) {
      EXPECT_EQ(record(*made), "40:" + std::to_string(checksum(c.saved)) + "\n1:" + entityNarrow(QvString(c.edited)) + "\n");
    } else {
      EXPECT_EQ(record(*made), fileRecord);
    }
  }
}

}  // namespace
