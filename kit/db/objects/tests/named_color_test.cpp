// Named colours: the DXF groups by version, and the "DBColXD" block an R2000 save puts in front
// of the "ACAD" extended data and a load takes back out.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kit/db/core/xdata/res_buf.h"
#include "kit/db/objects/named_color.h"
#include "kit/db/objects/tests/object_test_support.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

// A named colour is written and read back through DXF, DWG and the extended data of "ACAD", with
// checks on what each version can carry. The fixture makes a colour with book and colour names,
// and it turns the extended-data chain into text lines so whole chains can be compared at once.
// For R2000, prepareForSave moves the colour into a block in that chain, and convertForVersion
// later restores the colour from it and removes the block. From R2004 the record itself carries
// the colour.
class NamedColorTest : public ObjectTest {
 protected:
  QvDbColorPtr bookColor() {
    QvDbColorPtr made = add<QvDbColor>();
    QvCmColor color;
    color.setRGB(200, 10, 30);
    // The colour name comes first here and the book second; the saved block joins them the other
    // way round, with the book before the "$".
    color.setNames(u"RED 12", u"PANTONE");
    made->setColor(color);
    return made;
  }
  // "code value" per extended-data item of "ACAD".
  static std::vector<std::string> acadData(const QvDbObject& object) {
    std::vector<std::string> lines;
    for (QvResBufPtr item = object.xData(u"ACAD"); item; item = item->next()) {
      const int code = item->typeCode();
      std::string value;
      if (code == 1070) value = std::to_string(item->getInt16());
      else if (code == 1071) value = std::to_string(std::uint32_t(item->getInt32()));
      else value = entityNarrow(item->getString());
      lines.push_back(std::to_string(code) + " " + value);
    }
    return lines;
  }
  static void setAcadData(QvDbObject& object, std::vector<std::pair<int, const char16_t*>> items) {
    // The vector keeps every item alive while the links are made. The list must not be empty, as
    // front() is called on it, and each item must have a string code because only setString is
    // used.
    std::vector<QvResBufPtr> chain;
    for (const auto& [code, text] : items) {
      chain.push_back(QvResBuf::create(code));
      chain.back()->setString(text);
      if (chain.size() > 1) chain[chain.size() - 2]->setNext(chain.back().get());
    }
    object.setXData(chain.front().get());
  }
};

TEST_F(NamedColorTest, DxfCarriesTheColourFromVersion24) {
  QvDbColorPtr made = bookColor();
  EXPECT_TRUE(ownCodes(dxfItems(*made, kR2000)).empty());
  EXPECT_EQ(ownCodes(dxfItems(*made, kR2004)), (std::vector<int>{62, 420, 430}));
  QvDbColorPtr read = dxfObject<QvDbColor>(dxfItems(*made, kR2004), kR2004);
  EXPECT_EQ(read->colorValue().entityColor(), made->colorValue().entityColor());
  // R2000 items contain no colour group, so the new object stays ByLayer.
  EXPECT_TRUE(dxfObject<QvDbColor>(dxfItems(*made, kR2000))->colorValue().isByLayer());
}

// A DWG copy carries the index alone up to 2000, the whole colour with its names after; a DXF
// reading passes over a group of another code among the colour's and reads the rest.
TEST_F(NamedColorTest, CopiesAndReadingsKeepTheColour) {
  QvDbColorPtr made = bookColor();
  const QvCmColor& sent = made->colorValue();
  EXPECT_EQ(dwgRecordCopy(*made, kR2000)->colorValue().colorIndex(), sent.colorIndex());
  const QvCmColor copied = dwgRecordCopy(*made, kR2004)->colorValue();
  EXPECT_EQ(copied.entityColor(), sent.entityColor());
  EXPECT_EQ(copied.colorName(), sent.colorName());
  EXPECT_EQ(copied.bookName(), sent.bookName());

  std::vector<RecordedItem> items = dxfItems(*made, kR2004);
  const auto trueColour = std::find_if(items.begin(), items.end(), [](const RecordedItem& item) { return item.code == 420; });
  ASSERT_NE(trueColour, items.end());
  // The stray group stands before 420, so both the true colour and the names after it must still
  // be read.
  items.insert(trueColour, RecordedItem{.code = 70, .integer = 3});
  const QvCmColor read = dxfObject<QvDbColor>(items, kR2004)->colorValue();
  EXPECT_EQ(read.entityColor(), sent.entityColor());
  EXPECT_EQ(read.bookName(), sent.bookName());
}

TEST_F(NamedColorTest, R2000SavesPutTheColourInFrontOfTheAcadDataAndLoadsTakeItBack) {
  QvDbColorPtr made = bookColor();
  const std::uint32_t word = made->colorValue().entityColor();
  setAcadData(*made, {{1001, u"ACAD"}, {1000, u"kept"}});
  // The block goes right after the application name, and the item already there moves behind it.
  made->colorImpl()->prepareForSave(made.get(), 0, kR2000);
  // 242 is the palette colour (204, 0, 51), the nearest to (200, 10, 30).
  const std::vector<std::string> saved = {"1001 ACAD", "1000 DBColXD", "1070 242", "1071 " + std::to_string(word),
                                          "1000 PANTONE$RED 12", "1000 kept"};
  EXPECT_EQ(acadData(*made), saved);
  // The second save has to replace the block from the first and not stack another in front.
  made->colorImpl()->prepareForSave(made.get(), 0, kR2000);
  EXPECT_EQ(acadData(*made), saved) << "a second save leaves one block";

  // With the colour cleared, the values checked next can only have come from the block.
  made->colorImpl()->color = QvCmColor();
  made->colorImpl()->convertForVersion(made.get(), 0, kR2000);
  EXPECT_EQ(made->colorValue().entityColor(), word);
  EXPECT_EQ(made->colorValue().bookName(), QvString(u"PANTONE"));
  EXPECT_EQ(made->colorValue().colorName(), QvString(u"RED 12"));
  EXPECT_EQ(acadData(*made), (std::vector<std::string>{"1001 ACAD", "1000 kept"}));

  QvDbColorPtr later = bookColor();
  later->colorImpl()->prepareForSave(later.get(), 0, kR2004);
  EXPECT_TRUE(acadData(*later).empty());
  QvDbColorPtr alone = bookColor();
  // Here the application name is in the chain only for the block's sake, so it is removed together
  // with it.
  alone->colorImpl()->prepareForSave(alone.get(), 0, kR2000);
  alone->colorImpl()->convertForVersion(alone.get(), 0, kR2000);
  EXPECT_TRUE(acadData(*alone).empty()) << "nothing but the block: the application's data goes";
}

TEST_F(NamedColorTest, ABlockWithNamesWithoutBookOrCutShortLeavesTheNames) {
  QvDbColorPtr made = bookColor();
  // The marker has no values after it, so nothing is taken: the chain and the colour both stay as
  // they were.
  setAcadData(*made, {{1001, u"ACAD"}, {1000, u"DBColXD"}});
  made->colorImpl()->convertForVersion(made.get(), 0, kR2000);
  EXPECT_EQ(acadData(*made), (std::vector<std::string>{"1001 ACAD", "1000 DBColXD"}));
  EXPECT_EQ(made->colorValue().bookName(), QvString(u"PANTONE"));

  std::vector<QvResBufPtr> chain = {QvResBuf::create(1001), QvResBuf::create(1000), QvResBuf::create(1070),
                                    QvResBuf::create(1071), QvResBuf::create(1000)};
  chain[0]->setString(u"ACAD");
  chain[1]->setString(u"DBColXD");
  // The index item says 1 while the low byte of the colour word says 5. The result of 5 shows that
  // the word decides.
  chain[2]->setInt16(1);
  chain[3]->setInt32(std::int32_t(0xC3000005));
  // The value exceeds the signed 32-bit range, hence the cast.
  chain[4]->setString(u"no book here");
  for (std::size_t i = 1; i < chain.size(); ++i) chain[i - 1]->setNext(chain[i].get());
  made->setXData(chain[0].get());
  made->colorImpl()->convertForVersion(made.get(), 0, kR2000);
  EXPECT_EQ(made->colorValue().colorIndex(), 5);
  // The last string has no "$" to divide book from colour, so the earlier names remain, although
  // the block is used for the colour and then removed.
  EXPECT_EQ(made->colorValue().bookName(), QvString(u"PANTONE"));
  EXPECT_TRUE(acadData(*made).empty());
}

}  // namespace
