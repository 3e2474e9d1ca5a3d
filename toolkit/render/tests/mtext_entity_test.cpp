// MTEXT and RTEXT routing: the text frame matrix, the contents a newer program kept of an
// MTEXT it flattened, RTEXT files found through the host's procedure and read only when
// regular and small enough.
#include <cmath>
#include <fstream>
#include <memory>
#include <numbers>
#include <utility>
#include <vector>

#include "toolkit/core/blob.h"
#include "toolkit/core/classes.h"
#include "toolkit/core/dictionary.h"
#include "toolkit/core/font_file.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/core/group_item.h"
#include "toolkit/core/object_access.h"
#include "toolkit/core/stream.h"
#include "toolkit/render/tests/mtext_fixture.h"

namespace {

constexpr double kFrameNear = 2.0 / text_render::kDeviceScale;

TEST(TextFrameMatrix, PlacesTurnsMirrorsAndScales) {
  HctMatrix identity;
  hctMatrixSetIdentity(&identity);
  struct Case {
    HctPoint3d xDirection, extrusion;
    double scale;
    HctPoint3d in, want;
  };
  const double r = std::sqrt(0.5);
  const Case cases[] = {
      {{1, 0, 0}, {0, 0, 1}, 1.0, {2, 1, 0}, {12, 21, 0}},
      {{0, 1, 0}, {0, 0, 1}, 1.0, {2, 1, 0}, {9, 22, 0}},
      {{r, r, 0}, {0, 0, 1}, 2.0, {1, 0, 0}, {10 + 2 * r, 20 + 2 * r, 0}},
      // A mirrored text (extrusion -z): its x direction -x in world is +x in its own system.
      {{-1, 0, 0}, {0, 0, -1}, 1.0, {2, 1, 0}, {8, 21, 0}},
  };
  for (const Case& c : cases) {
    const HctMatrix m = hctTextFrameMatrix(HctPoint3d{10, 20, 0}, c.xDirection, c.extrusion, identity, c.scale);
    HctPoint3d out;
    hctTransformPoint3d(c.in, m, &out);
    EXPECT_NEAR(out.x, c.want.x, 1e-12);
    EXPECT_NEAR(out.y, c.want.y, 1e-12);
    EXPECT_NEAR(out.z, c.want.z, 1e-12);
  }
}

// An MTEXT with an extension dictionary of xrecords, each a list of group items: 40 a
// checksum, 1 a text.
class KeptContents : public mtext_test::MTextFixture {
 protected:
  struct Item {
    int16_t code;
    double real;
    const char* text;
  };
  struct Record {
    const char* name;
    std::vector<Item> items;
  };

  void SetUp() override {
    mtext_test::MTextFixture::SetUp();
    ASSERT_EQ(hctSetClassNumber(drawing, "XRECORD", 500), 1);
  }

  HctHandle add(HctObjectRecord* record) {
    record->handle = hctHandleFromU32(nextHandle++);
    EXPECT_EQ(hctAddObject(drawing, record), 1);
    return record->handle;
  }

  HctHandle xrecord(const std::vector<Item>& items) {
    HctObjectRecord record{};
    hctInitNewObject(drawing, static_cast<int16_t>(hctClassXrecord(drawing)), &record);
    record.data.xrecord.data = hctBlobNew(kHctDefaultChunkSize);
    HctStream* out = hctStreamOpenWrite(record.data.xrecord.data);
    for (const Item& i : items) {
      auto item = std::make_unique<HctGroupItem>();
      item->code = i.code;
      if (i.text != nullptr) {
        std::strncpy(item->value.text, i.text, sizeof item->value.text - 1);
      } else {
        item->value.real = i.real;
      }
      EXPECT_EQ(hctWriteGroupItem(out, item.get()), 1);
    }
    hctStreamClose(out);
    return add(&record);
  }

  HctHandle dictionary(const std::vector<Record>& records) {
    HctObjectRecord dict{};
    hctInitNewObject(drawing, kHctObjDictionary, &dict);
    for (const Record& r : records) {
      const HctHandle entry = r.items.empty() ? emptyDictionary() : xrecord(r.items);
      EXPECT_EQ(hctDictionaryAdd(drawing, &dict, &dict.data.dictionary, r.name, entry), 1);
    }
    return add(&dict);
  }

  // An entry that is no xrecord.
  HctHandle emptyDictionary() {
    HctObjectRecord dict{};
    hctInitNewObject(drawing, kHctObjDictionary, &dict);
    return add(&dict);
  }

  // Draws the MTEXT of the text (top left at the origin, height 10) whose extension
  // dictionary holds the records; with unreadable, its text a long text that cannot be read.
  std::vector<mtext_test::MTextBox> drawWith(const std::vector<Record>& records, const char* text, bool unreadable) {
    HctEntityHeader header{};
    header.type = kHctEntMText;
    header.extrusion = HctPoint3d{0, 0, 1};
    header.extensionDictionary = dictionary(records);
    HctMTextData data = mtext(text, 10, 0);
    std::unique_ptr<HctBlob, decltype(&hctBlobFree)> longText(unreadable ? hctBlobNew(kHctDefaultChunkSize) : nullptr,
                                                              hctBlobFree);
    data.longText = longText.get();
    HctMatrix identity;
    hctMatrixSetIdentity(&identity);
    device.clear();
    EXPECT_EQ(hctDrawMTextEntity(drawing, header, &data, identity, 1, 7, 5), 1);
    return boxes();
  }

  uint32_t nextHandle = 0x100;
};

// The checksum of "w" is 1 x 119, that of an empty text 0.
TEST_F(KeptContents, AreDrawnWhereTheirChecksumIsThatOfTheText) {
  struct Case {
    const char* name;
    std::vector<Record> records;
    std::vector<std::pair<double, double>> boxes;
    const char* text = "w";
    bool unreadable = false;  // the MText's text a long text that cannot be read
  };
  const std::vector<std::pair<double, double>> own = {{0, -10}};
  const Case cases[] = {
      {"the kept text", {{"ACAD_MTEXT_RT", {{40, 119, nullptr}, {1, 0, "ww"}}}}, {{0, -10}, {10, -10}}},
      {"its pieces joined", {{"ACAD_MTEXT_RT", {{40, 119, nullptr}, {1, 0, "w"}, {1, 0, "ww"}}}},
       {{0, -10}, {10, -10}, {20, -10}}},
      {"edited since", {{"ACAD_MTEXT_RT", {{40, 120, nullptr}, {1, 0, "ww"}}}}, own},
      {"no checksum", {{"ACAD_MTEXT_RT", {{1, 0, "ww"}}}}, own},
      {"no text", {{"ACAD_MTEXT_RT", {{40, 119, nullptr}}}}, own},
      {"another name", {{"ACAD_MTEXT", {{40, 119, nullptr}, {1, 0, "ww"}}}}, own},
      {"no xrecord", {{"ACAD_MTEXT_RT", {}}}, own},
      {"the later record first",
       {{"ACAD_MTEXT_RT", {{40, 119, nullptr}, {1, 0, "ww"}}}, {"ACAD_MTEXT_2008_RT", {{40, 119, nullptr}, {1, 0, "www"}}}},
       {{0, -10}, {10, -10}, {20, -10}}},
      {"the later record alone",
       {{"ACAD_MTEXT_RT", {{40, 119, nullptr}, {1, 0, "ww"}}}, {"ACAD_MTEXT_2008_RT", {{40, 1, nullptr}, {1, 0, "www"}}}},
       own},
      {"a checksum that is not a number", {{"ACAD_MTEXT_RT", {{40, std::nan(""), nullptr}, {1, 0, "ww"}}}}, own},
      {"no checksum for an empty text", {{"ACAD_MTEXT_RT", {{1, 0, "ww"}}}}, {}, ""},
      {"the checksum of an empty text", {{"ACAD_MTEXT_RT", {{40, 0, nullptr}, {1, 0, "ww"}}}}, {}, ""},
      {"a text that cannot be read", {{"ACAD_MTEXT_RT", {{40, 0, nullptr}, {1, 0, "ww"}}}}, {}, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expectBoxes(drawWith(c.records, c.text, c.unreadable), c.boxes);
  }
}

class RTextFiles : public mtext_test::MTextFixture {
 protected:
  void SetUp() override {
    mtext_test::MTextFixture::SetUp();
    rtextClass = 500;
    ASSERT_EQ(hctSetClassNumber(drawing, "RTEXT", rtextClass), 1);
  }
  void TearDown() override {
    hctSetRTextFileProc(hctDefaultFindFontFile);
    mtext_test::MTextFixture::TearDown();
  }

  std::string writeFile(const std::string& name, const std::string& text) const {
    const std::string path = folder.path() + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  int32_t drawRText(const std::string& contents, int16_t flags) {
    HctEntityHeader header{};
    header.type = rtextClass;
    header.extrusion = HctPoint3d{0, 0, 1};
    HctRTextData rtext{};
    rtext.insertion = HctPoint3d{5, 5, 0};
    rtext.rotation = std::numbers::pi / 2;
    rtext.height = 10;
    rtext.style = style;
    rtext.flags = flags;
    std::strncpy(rtext.contents, contents.c_str(), sizeof rtext.contents - 1);
    HctMatrix identity;
    hctMatrixSetIdentity(&identity);
    return hctDrawMTextEntity(drawing, header, &rtext, identity, 1, 7, 5);
  }

  uint16_t rtextClass = 0;
};

TEST_F(RTextFiles, AFileNamedByTheContentsIsDrawnTurnedByTheRotation) {
  const std::string path = writeFile("note.txt", "ww");
  ASSERT_EQ(drawRText(path, 0), 1);
  const std::vector<text_render::Stroke> drawn = strokes();
  ASSERT_EQ(drawn.size(), 8u);  // two boxes
  double maxX = -1e300, minY = 1e300, maxY = -1e300;
  for (const text_render::Stroke& s : drawn) {
    maxX = std::max({maxX, s.x0, s.x1});
    minY = std::min({minY, s.y0, s.y1});
    maxY = std::max({maxY, s.y0, s.y1});
  }
  // Turned a quarter: the line runs up from the insertion point, the glyphs hang right of it
  // (the first baseline lies one height below the top, i.e. right of x = 5).
  EXPECT_NEAR(minY, 5, kFrameNear);
  EXPECT_NEAR(maxY, 25, kFrameNear);
  EXPECT_NEAR(maxX, 15, kFrameNear);
}

TEST_F(RTextFiles, TheHostsProcedureResolvesTheName) {
  const std::string path = writeFile("found.txt", "w");
  static std::string resolved;
  resolved = path;
  hctSetRTextFileProc([](char*, char* out, void*) { std::strcpy(out, resolved.c_str()); });
  ASSERT_EQ(drawRText("C:\\notes\\found.txt", 0), 1);
  EXPECT_EQ(strokes().size(), 4u);
}

TEST_F(RTextFiles, FormatCodesOnlyWithFlagBitOne) {
  // Turned a quarter, a second line lies further right; read as plain text the backslash
  // and the P (not in the font) only move the pen up.
  const std::string path = writeFile("codes.txt", "w\\Pw");
  auto rightmost = [&] {
    double maxX = -1e300;
    for (const text_render::Stroke& s : strokes()) maxX = std::max({maxX, s.x0, s.x1});
    return maxX;
  };
  ASSERT_EQ(drawRText(path, 2), 1);
  EXPECT_EQ(strokes().size(), 8u);
  EXPECT_NEAR(rightmost(), 15 + 10.0 / 3 + 10.0 / 3 + 10, kFrameNear);
  device.clear();
  ASSERT_EQ(drawRText(path, 0), 1);
  EXPECT_EQ(strokes().size(), 8u);
  EXPECT_NEAR(rightmost(), 15, kFrameNear);
}

TEST_F(RTextFiles, ExpressionsFoldersSpecialAndLargeFilesDrawNothing) {
  const std::string path = writeFile("big.txt", std::string(kHctMaxTextFileSize + 1, 'w'));
  EXPECT_EQ(hctReadTextFile(path.c_str()), nullptr);
  EXPECT_EQ(hctReadTextFile(folder.path().c_str()), nullptr);
  EXPECT_EQ(hctReadTextFile("/dev/zero"), nullptr);
  EXPECT_EQ(hctReadTextFile((folder.path() + "/missing.txt").c_str()), nullptr);
  HctBlob* exact = hctReadTextFile(writeFile("max.txt", std::string(kHctMaxTextFileSize, 'w')).c_str());
  ASSERT_NE(exact, nullptr);
  EXPECT_EQ(hctBlobSize(exact), kHctMaxTextFileSize);
  hctBlobFree(exact);

  EXPECT_EQ(drawRText(path, 0), 1);
  EXPECT_EQ(drawRText("/dev/zero", 0), 1);
  EXPECT_EQ(drawRText(writeFile("expr.txt", "w"), 1), 1);  // flag bit 0: an expression
  EXPECT_TRUE(strokes().empty());
}

}  // namespace
