#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "toolkit/core/table_access.h"
#include "toolkit/core/tests/drawing_builder.h"
#include "toolkit/core/tests/temp_folder.h"
#include "toolkit/text/shape_search.h"
#include "toolkit/text/tests/text_test_support.h"

namespace {

struct Shape {
  uint16_t number;
  std::vector<uint8_t> bytes;  // name, NUL, definition bytes
  uint16_t statedLength;       // 0: the real length
};

Shape named(uint16_t number, const std::string& name) {
  Shape shape{number, std::vector<uint8_t>(name.begin(), name.end()), 0};
  shape.bytes.push_back(0);
  shape.bytes.insert(shape.bytes.end(), {1, 2, 0});
  return shape;
}

// A shape file: its signature, the first and last numbers (unused here), the count, the
// index, the definitions; heading replaces the signature when given.
std::vector<uint8_t> shapeFile(const std::vector<Shape>& shapes, int32_t statedCount = -1,
                               const std::string& heading = "AutoCAD-86 shapes 1.0\r\n\x1a") {
  std::vector<uint8_t> file(heading.begin(), heading.end());
  file.insert(file.end(), 4, 0);
  const uint16_t count = statedCount < 0 ? static_cast<uint16_t>(shapes.size()) : static_cast<uint16_t>(statedCount);
  file.push_back(count & 0xFF);
  file.push_back(count >> 8);
  for (const Shape& s : shapes) {
    const uint16_t length = s.statedLength ? s.statedLength : static_cast<uint16_t>(s.bytes.size());
    file.insert(file.end(), {static_cast<uint8_t>(s.number & 0xFF), static_cast<uint8_t>(s.number >> 8),
                             static_cast<uint8_t>(length & 0xFF), static_cast<uint8_t>(length >> 8)});
  }
  for (const Shape& s : shapes) file.insert(file.end(), s.bytes.begin(), s.bytes.end());
  return file;
}

// Adds a text style named S<number> naming the file (without its extension when bare).
HctHandle addShapeStyle(BuiltDrawing& drawing, const std::string& fontFile, bool shapeFileFlag, int number) {
  HctTextStyleRecord style;
  hctInitRecordDefaults(&style);
  std::snprintf(style.name, sizeof style.name, "S%d", number);
  std::strncpy(style.fontFile, fontFile.c_str(), sizeof style.fontFile - 1);
  style.flags = shapeFileFlag ? kHctStyleShapeFile : 0;
  style.handle = drawing.newHandle();
  EXPECT_EQ(hctAddTextStyle(drawing.get(), &style), 1);
  return style.handle;
}

class ShapeSearch : public ::testing::Test {
 protected:
  HctHandle addStyle(const std::string& fontFile, bool shapeFileFlag = true) {
    return addShapeStyle(d, fontFile, shapeFileFlag, ++styles);
  }
  TempFolder folder;
  BuiltDrawing d{false};
  int styles = 0;
};

class ShapeSearchTelling : public text_test::ToolkitTest {};

TEST_F(ShapeSearch, FindsNamesExactlyInShapeFileStylesAndCachesShortNames) {
  const std::string longName(40, 'L');
  std::string bare = folder.write("ltypeshp.shx", shapeFile({named(1, "TRACK1"), named(2, longName), named(3, "BOX")}));
  bare.resize(bare.size() - 4);
  addStyle(folder.write("other.shx", shapeFile({named(3, "BOX")})), false);  // not a shape file style
  const HctHandle style = addStyle(bare);
  struct Case {
    std::string name;
    int found;
    int16_t number;
  };
  const Case cases[] = {{"TRACK1", 1, 1}, {"BOX", 1, 3}, {longName, 1, 2}, {"box", 0, 0}, {"TRACK", 0, 0}, {"", 0, 0}};
  for (const Case& c : cases) {
    HctHandle handle = hctHandleFromU32(0xFFFF);
    int16_t number = -1;
    EXPECT_EQ(hctFindShapeByName(d.get(), c.name.c_str(), &handle, &number), c.found) << c.name;
    EXPECT_EQ(number, c.number) << c.name;
    EXPECT_EQ(handle, c.found ? style : kHctNullHandle) << c.name;
  }
  // The two short names are cached, the long one is not: with the file gone only they are found.
  std::filesystem::remove(bare + ".shx");
  HctHandle handle;
  int16_t number = 0;
  EXPECT_EQ(hctFindShapeByName(d.get(), "BOX", &handle, &number), 1);
  EXPECT_EQ(number, 3);
  EXPECT_EQ(hctFindShapeByName(d.get(), "TRACK1", &handle, &number), 1);
  EXPECT_EQ(hctFindShapeByName(d.get(), longName.c_str(), &handle, &number), 0);
  EXPECT_EQ(d->shapeCacheUsed, 2);
}

TEST_F(ShapeSearch, DamagedFilesArePassedOver) {
  Shape unterminated{1, std::vector<uint8_t>(600, 'A'), 0};
  Shape overlong = named(2, "PAST");
  overlong.statedLength = 5000;
  Shape target = named(7, "TARGET");
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int found;
  };
  std::vector<uint8_t> truncated = shapeFile({named(4, "A"), target});
  truncated.resize(truncated.size() - 3);
  const Case cases[] = {
      {"name without terminator, then the target", shapeFile({unterminated, target}), 1},
      {"definition longer than the file", shapeFile({overlong, target}), 0},
      {"count past the file", shapeFile({target}, 300), 0},
      {"count of 32768 or more", shapeFile({target}, 40000), 0},
      {"truncated last definition", truncated, 0},
      {"shorter than its heading", std::vector<uint8_t>(20, 0), 0},
      {"no shape-file signature", shapeFile({target}, -1, std::string(24, 'h')), 0},
      {"a 1.1 shape file", shapeFile({target}, -1, "AutoCAD-86 shapes 1.1\r\n\x1a"), 1},
  };
  int index = 0;
  for (const Case& c : cases) {
    BuiltDrawing drawing(false);
    HctTextStyleRecord style;
    hctInitRecordDefaults(&style);
    std::strcpy(style.name, "SHAPES");
    const std::string path = folder.write("case" + std::to_string(index++) + ".shx", c.bytes);
    std::strncpy(style.fontFile, path.c_str(), sizeof style.fontFile - 1);
    style.flags = kHctStyleShapeFile;
    style.handle = drawing.newHandle();
    ASSERT_EQ(hctAddTextStyle(drawing.get(), &style), 1);
    HctHandle handle;
    int16_t number = -1;
    EXPECT_EQ(hctFindShapeByName(drawing.get(), "TARGET", &handle, &number), c.found) << c.what;
    EXPECT_EQ(number, c.found ? 7 : 0) << c.what;
  }
}

// The search for a drawing's SHAPE entities answers as hctFindShapeByName does (the first
// style in table order holding the name), from the names of every shape file read on its first
// call: with the files gone, every name is still found. A name no file holds gets the style of
// the first shape file that could not be read.
TEST_F(ShapeSearch, EntitySearchReadsEveryShapeFileOnceAndAnswersAsTheSearch) {
  const std::string first = folder.write("first.shx", shapeFile({named(1, "TRACK1"), named(3, "BOX")}));
  const std::string second = folder.write("second.shx", shapeFile({named(3, "BOX"), named(9, "LAST")}));
  addStyle(folder.write("plain.shx", shapeFile({named(5, "PLAIN")})), false);  // not a shape file style
  const HctHandle firstStyle = addStyle(first);
  addStyle(first);  // the same file again
  const HctHandle secondStyle = addStyle(second);
  const HctHandle missingStyle = addStyle(folder.path() + "/missing.shx");
  struct Case {
    std::string name;
    int found;
    HctHandle style;
    int16_t number;
  };
  const Case cases[] = {{"TRACK1", 1, firstStyle, 1}, {"BOX", 1, firstStyle, 3}, {"LAST", 1, secondStyle, 9},
                        {"PLAIN", 0, missingStyle, 0}, {"box", 0, missingStyle, 0}};
  for (const bool filesGone : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name + (filesGone ? ", files gone" : ""));
      HctHandle handle = hctHandleFromU32(0xFFFF);
      int16_t number = -1;
      EXPECT_EQ(hctFindShapeOfEntity(d.get(), c.name.c_str(), &handle, &number), c.found);
      EXPECT_EQ(handle, c.style);
      EXPECT_EQ(number, c.number);
      if (!filesGone) EXPECT_EQ(hctFindShapeByName(d.get(), c.name.c_str(), &handle, &number), c.found);
    }
    std::filesystem::remove(first);
    std::filesystem::remove(second);
  }
}

// A name no read shape file holds may lie in any file that could not be read: after such a
// name the search of the unread files tells each of them missing, once for the drawing; after
// a name a read file holds it tells none.
TEST_F(ShapeSearchTelling, AnUnfoundNameTellsEveryUnreadShapeFileMissingOnce) {
  static std::vector<std::string> told;
  told.clear();
  hctContext()->missingFontReport = [](const char* name, bool) {
    told.emplace_back(std::filesystem::path(name).filename().string());
  };
  const std::string held = addFile("held.shx", shapeFile({named(4, "HELD")}));
  const std::string missingFolder = held.substr(0, held.rfind('/'));
  struct Case {
    const char* what;
    bool secondPresent;  // the second style's file is held.shx, else missing
    const char* name;
    int found;
    std::vector<std::string> told;
  };
  const Case cases[] = {
      {"two files missing, a name in neither", false, "ELSEWHERE", 0, {"first.shx", "second.shx"}},
      {"one file missing, a name the other holds", true, "HELD", 1, {}},
      {"one file missing, a name the other lacks", true, "ELSEWHERE", 0, {"first.shx"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    told.clear();
    BuiltDrawing drawing(false);
    addShapeStyle(drawing, missingFolder + "/first.shx", true, 1);
    addShapeStyle(drawing, c.secondPresent ? held : missingFolder + "/second.shx", true, 2);
    for (int repeat = 0; repeat < 2; ++repeat) {
      HctHandle handle;
      int16_t number = -1;
      EXPECT_EQ(hctFindShapeOfEntity(drawing.get(), c.name, &handle, &number), c.found);
      EXPECT_EQ(number, c.found ? 4 : 0);
      hctSearchUnreadShapeFonts(drawing.get());
    }
    EXPECT_EQ(told, c.told);
  }
  hctContext()->missingFontReport = nullptr;
}

}  // namespace
