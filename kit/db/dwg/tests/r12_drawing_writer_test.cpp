// The R12 writer over small R12 binary DXF files built here: what it writes reads back through
// the R12 reader with every check value tested, the auxiliary header stands in for a damaged
// file header, and a reference to a record the tables lack fails without a file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <cstring>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "kit/db/core/filers/dxf_value_kind.h"
#include "kit/db/dwg/r12/r12_drawing_reader.h"
#include "kit/db/dwg/r12/r12_drawing_writer.h"
#include "kit/db/dwg/r12_check_value_test.h"
#include "kit/db/dwg/tests/r12_dxf_text.h"
#include "kit/rx/error.h"

namespace {

// A binary DXF file of one-byte group codes, its values as wide as their codes' kinds.
class BinaryDxf {
 public:
  BinaryDxf() { bytes_.assign("AutoCAD Binary DXF\r\n\x1a\0", 22); }
  BinaryDxf& text(int code, const std::string& value) {
    put(code);
    bytes_ += value;
    bytes_ += '\0';
    return *this;
  }
  BinaryDxf& real(int code, double value) {
    put(code);
    char raw[8];
    std::memcpy(raw, &value, 8);
    bytes_.append(raw, 8);
    return *this;
  }
  BinaryDxf& integer(int code, std::int32_t value) {
    put(code);
    const int width = qvDxfValueKind(code) == kQvDxfInt32 ? 4 : 2;
    for (int i = 0; i < width; ++i) bytes_ += char(value >> (8 * i) & 0xFF);
    return *this;
  }
  BinaryDxf& point(int code, double x, double y, double z) { return real(code, x).real(code + 10, y).real(code + 20, z); }
  const std::string& bytes() const { return bytes_; }

 private:
  void put(int code) {
    if (code < 255) {
      bytes_ += char(code);
      return;
    }
    bytes_ += char(0xFF);
    bytes_ += char(code & 0xFF);
    bytes_ += char(code >> 8);
  }
  std::string bytes_;
};

// A drawing of layers "0" and "WALLS", linetypes "CONTINUOUS" and "DASHED", text style "STANDARD", the
// application "APP" and block "DOOR" (a line and an attribute definition), with entities; the
// text style's font file is font; variables adds header variables.
std::string drawing(const std::function<void(BinaryDxf&)>& entities, const std::string& font = "txt",
                    const std::function<void(BinaryDxf&)>& variables = {}) {
  BinaryDxf dxf;
  dxf.text(0, "SECTION").text(2, "HEADER");
  dxf.text(9, "$ACADVER").text(1, "AC1009");
  dxf.text(9, "$CLAYER").text(8, "WALLS");
  dxf.text(9, "$CECOLOR").integer(62, 3);
  dxf.text(9, "$LTSCALE").real(40, 2.5);
  dxf.text(9, "$HANDLING").integer(70, 1);
  dxf.text(9, "$HANDSEED").text(5, "2A");
  if (variables) variables(dxf);
  dxf.text(0, "ENDSEC").text(0, "SECTION").text(2, "TABLES");
  dxf.text(0, "TABLE").text(2, "VPORT").integer(70, 1);
  dxf.text(0, "VPORT").text(2, "*ACTIVE").integer(70, 0).real(10, 0.0).real(20, 0.0).real(11, 1.0).real(21, 1.0);
  dxf.real(12, 4.0).real(22, 3.0).real(40, 9.0).real(41, 2.0).real(51, 15.0).integer(72, 100).text(0, "ENDTAB");
  dxf.text(0, "TABLE").text(2, "LTYPE").integer(70, 2);
  dxf.text(0, "LTYPE").text(2, "CONTINUOUS").integer(70, 0).text(3, "Solid").integer(72, 65).integer(73, 0).real(40, 0.0);
  dxf.text(0, "LTYPE").text(2, "DASHED").integer(70, 0).text(3, "- -").integer(72, 65).integer(73, 2).real(40, 0.75);
  dxf.real(49, 0.5).real(49, -0.25).text(0, "ENDTAB");
  dxf.text(0, "TABLE").text(2, "LAYER").integer(70, 2);
  dxf.text(0, "LAYER").text(2, "0").integer(70, 0).integer(62, 7).text(6, "CONTINUOUS");
  dxf.text(0, "LAYER").text(2, "WALLS").integer(70, 0).integer(62, -5).text(6, "DASHED").text(0, "ENDTAB");
  dxf.text(0, "TABLE").text(2, "STYLE").integer(70, 1);
  dxf.text(0, "STYLE").text(2, "STANDARD").integer(70, 0).real(40, 0.0).real(41, 1.0).real(50, 0.0);
  dxf.integer(71, 0).real(42, 0.2).text(3, font).text(4, "").text(0, "ENDTAB");
  dxf.text(0, "TABLE").text(2, "APPID").integer(70, 1);
  dxf.text(0, "APPID").text(2, "APP").integer(70, 0).text(0, "ENDTAB");
  dxf.text(0, "ENDSEC").text(0, "SECTION").text(2, "BLOCKS");
  dxf.text(0, "BLOCK").text(8, "0").text(2, "DOOR").integer(70, 2).point(10, 1.0, 2.0, 0.0).text(3, "DOOR");
  dxf.text(0, "LINE").text(8, "0").point(10, 0.0, 0.0, 0.0).point(11, 1.0, 0.0, 0.0);
  dxf.text(0, "ATTDEF").text(8, "0").point(10, 0.0, 1.0, 0.0).real(40, 0.2).text(1, "X").text(3, "Tag?");
  dxf.text(2, "TAG").integer(70, 0);
  dxf.text(0, "ENDBLK").text(8, "0");
  dxf.text(0, "ENDSEC").text(0, "SECTION").text(2, "ENTITIES");
  entities(dxf);
  dxf.text(0, "ENDSEC").text(0, "EOF");
  return dxf.bytes();
}

// The file written and read back with its check values tested.
std::string readBack(const std::string& dwg) { return qvR12DwgToDxfText(dwg, &qvR12CheckValueTest()); }

std::string written(const std::function<void(BinaryDxf&)>& entities, const std::string& font = "txt") {
  return qvR12DxfToDwg(drawing(entities, font), qvR12CheckValueTest().fold);
}

QvResultCode writerCodeOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const QvError& error) {
    return error.code();
  }
  return 0;
}

}  // namespace

TEST(R12DrawingWriter, EntitiesReadBackAsTheyWereWritten) {
  const std::string dwg = written([](BinaryDxf& dxf) {
    dxf.text(0, "LINE").text(5, "2B").text(8, "WALLS").integer(62, 1).point(10, 1.0, 2.0, 0.0).point(11, 3.0, 4.0, 0.0);
    dxf.text(0, "LINE").text(8, "0").text(6, "DASHED").point(10, 1.0, 2.0, 5.0).point(11, 3.0, 4.0, 6.0);
    dxf.text(0, "CIRCLE").text(8, "0").point(10, 1.5, 2.5, 7.0).real(40, 2.0).point(210, 0.0, 1.0, 0.0);
    dxf.text(0, "ARC").text(8, "0").real(39, 0.5).point(10, 0.0, 0.0, 0.0).real(40, 1.0).real(50, 90.0).real(51, 180.0);
    dxf.text(0, "TEXT").text(8, "0").point(10, 1.0, 1.0, 0.0).real(40, 0.5).text(1, "Hello").real(50, 30.0);
    dxf.text(7, "STANDARD").integer(72, 1).point(11, 2.0, 1.0, 0.0);
    dxf.text(0, "INSERT").text(8, "0").integer(66, 1).text(2, "DOOR").point(10, 5.0, 5.0, 0.0).real(41, 2.0);
    dxf.text(0, "ATTRIB").text(8, "0").point(10, 5.0, 6.0, 0.0).real(40, 0.2).text(1, "A1").text(2, "TAG");
    dxf.integer(70, 0).text(0, "SEQEND").text(8, "0");
    dxf.text(0, "POLYLINE").text(8, "0").integer(66, 1).point(10, 0.0, 0.0, 1.5).integer(70, 1);
    dxf.text(0, "VERTEX").text(8, "0").point(10, 0.0, 0.0, 1.5).real(42, 0.5);
    dxf.text(0, "VERTEX").text(8, "0").point(10, 4.0, 0.0, 1.5);
    dxf.text(0, "SEQEND").text(8, "0");
    dxf.text(0, "ELLIPSE").text(8, "0");  // no R12 record: left out
  });
  const std::vector<Groups> entities = runsOf(readBack(dwg), "ENTITIES");
  ASSERT_EQ(entities.size(), 12u);
  const struct {
    std::size_t entity;
    int code;
    const char* value;
  } cases[] = {
      {0, 0, "LINE"},      {0, 5, "2B"},         {0, 8, "WALLS"},  {0, 62, "1"},        {0, 31, "0"},
      {0, 21, "4"},        {1, 6, "DASHED"},     {1, 30, "5"},     {1, 31, "6"},        {2, 0, "CIRCLE"},
      {2, 30, "7"},        {2, 220, "1"},        {2, 40, "2"},     {3, 39, "0.5"},      {3, 50, "90"},
      {3, 51, "180"},      {4, 1, "Hello"},      {4, 50, "30"},    {4, 7, "STANDARD"},  {4, 72, "1"},
      {4, 11, "2"},        {5, 0, "INSERT"},     {5, 66, "1"},     {5, 2, "DOOR"},      {5, 41, "2"},
      {6, 0, "ATTRIB"},    {6, 1, "A1"},         {7, 0, "SEQEND"}, {8, 0, "POLYLINE"},  {8, 30, "1.5"},
      {8, 70, "1"},        {9, 42, "0.5"},       {10, 10, "4"},    {11, 0, "SEQEND"},
  };
  for (const auto& c : cases) {
    const std::string value = valueOf(entities[c.entity], c.code);
    char* end = nullptr;
    const double expected = std::strtod(c.value, &end);
    if (*end == '\0' && value != "(none)")  // reals: degrees come back through radians
      EXPECT_NEAR(std::stod(value), expected, 1e-12) << "entity " << c.entity << " group " << c.code;
    else
      EXPECT_EQ(value, c.value) << "entity " << c.entity << " group " << c.code;
  }
}

TEST(R12DrawingWriter, ExtendedDataAndTablesReadBack) {
  const std::string text = readBack(written([](BinaryDxf& dxf) {
    dxf.text(0, "3DFACE").text(8, "0").point(10, 0, 0, 1).point(11, 1, 0, 1).point(12, 1, 1, 1).point(13, 0, 1, 1);
    dxf.integer(70, 5).text(1001, "APP").text(1000, "note").integer(1070, 12).real(1040, 0.5);
    dxf.point(1010, 1.0, 2.0, 3.0).text(1002, "{").text(1003, "WALLS").text(1002, "}");
  }));
  const Groups face = runsOf(text, "ENTITIES").at(0);
  const Groups expected = {{0, "3DFACE"}, {8, "0"},        {10, "0"},     {20, "0"},    {30, "1"},    {11, "1"},
                           {21, "0"},     {31, "1"},       {12, "1"},     {22, "1"},    {32, "1"},    {13, "0"},
                           {23, "1"},     {33, "1"},       {70, "5"},     {1001, "APP"}, {1000, "note"}, {1070, "12"},
                           {1040, "0.5"}, {1010, "1"},     {1020, "2"},   {1030, "3"},  {1002, "{"},  {1003, "WALLS"},
                           {1002, "}"}};
  EXPECT_EQ(face, expected);
  const Groups all = groupsOf(text);
  const auto follows = [&](const Groups& run) { return std::search(all.begin(), all.end(), run.begin(), run.end()) != all.end(); };
  EXPECT_TRUE(follows({{0, "LAYER"}, {2, "WALLS"}, {70, "0"}, {62, "-5"}, {6, "DASHED"}}));
  EXPECT_TRUE(follows({{0, "LTYPE"}, {2, "DASHED"}, {70, "0"}, {3, "- -"}, {72, "65"}, {73, "2"}, {40, "0.75"},
                       {49, "0.5"}, {49, "-0.25"}}));
  EXPECT_TRUE(follows({{0, "VPORT"}, {2, "*ACTIVE"}, {70, "0"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "1"}}));
  EXPECT_TRUE(follows({{12, "4"}, {22, "3"}, {41, "2"}, {42, "0"}, {43, "0"}, {44, "0"}, {71, "0"}, {72, "100"}}));
  EXPECT_TRUE(follows({{9, "$CLAYER"}, {8, "WALLS"}}));
  EXPECT_TRUE(follows({{9, "$CECOLOR"}, {70, "3"}}));
  EXPECT_TRUE(follows({{9, "$LTSCALE"}, {40, "2.5"}}));
  EXPECT_TRUE(follows({{9, "$HANDSEED"}, {5, "2A"}}));
  EXPECT_TRUE(follows({{0, "BLOCK"}, {8, "0"}, {2, "DOOR"}, {70, "2"}, {10, "1"}, {20, "2"}, {30, "0"}, {3, "DOOR"},
                       {0, "LINE"}}));
}

// The auxiliary header behind the block section repeats the layout: a recovering read of a file
// whose header lost its section addresses still finds every entity.
TEST(R12DrawingWriter, TheAuxiliaryHeaderStandsInForALostLayout) {
  class Count : public QvR12Findings {
   public:
    void fileHeaderDamaged() override { ++count; }
    void secondHeaderDamaged() override { ++count; }
    void tableDamaged(const char*) override { ++count; }
    void recordDamaged(const char*, std::size_t, const QvError&) override { ++count; }
    void entityDamaged(const char*, std::size_t) override { ++count; }
    void handleRepeated(const std::string&) override { ++count; }
    void indexInvalid(int) override { ++count; }
    void checkValueWrong(bool) override { ++count; }
    void addressBad(const char*, std::size_t) override { ++count; }
    int count = 0;
  };
  std::string dwg = written([](BinaryDxf& dxf) {
    dxf.text(0, "LINE").text(8, "WALLS").point(10, 1.0, 2.0, 0.0).point(11, 3.0, 4.0, 0.0);
    dxf.text(0, "INSERT").text(8, "0").text(2, "DOOR").point(10, 5.0, 5.0, 0.0);
  });
  Count sound;
  const std::string plain = qvR12DwgToDxfText(dwg, &qvR12CheckValueTest(), &sound);
  EXPECT_EQ(sound.count, 0);
  std::memset(dwg.data() + 0x14, 0, 12);  // entity start and end, block start
  dwg[0x36] = dwg[0x37] = '\0';           // the layer table's record size
  Count damaged;
  EXPECT_EQ(qvR12DwgToDxfText(dwg, nullptr, &damaged), plain);
  EXPECT_EQ(damaged.count, 1) << "the damaged header alone";
  EXPECT_NE(writerCodeOf([&] { readBack(dwg); }), 0);
}

// An entity or record naming what the tables lack fails with 28, and no file is made.
TEST(R12DrawingWriter, AReferenceTheTablesLackGives28) {
  const std::function<void(BinaryDxf&)> cases[] = {
      [](BinaryDxf& dxf) { dxf.text(0, "LINE").text(8, "NOSUCH").point(10, 0, 0, 0).point(11, 1, 0, 0); },
      [](BinaryDxf& dxf) { dxf.text(0, "LINE").text(8, "0").text(6, "NOSUCH").point(10, 0, 0, 0).point(11, 1, 0, 0); },
      [](BinaryDxf& dxf) { dxf.text(0, "INSERT").text(8, "0").text(2, "NOSUCH").point(10, 0, 0, 0); },
      [](BinaryDxf& dxf) { dxf.text(0, "TEXT").text(8, "0").point(10, 0, 0, 0).real(40, 1).text(1, "a").text(7, "NOSUCH"); },
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    std::string file;
    EXPECT_EQ(writerCodeOf([&] { file = written(cases[i]); }), eQvInvalidIndex) << i;
    EXPECT_TRUE(file.empty());
  }
}

// A style's font file path too long for the record's field keeps its file name, which the font
// search finds; a path that fits stays whole.
TEST(R12DrawingWriter, AFontPathTooLongForItsFieldKeepsItsFileName) {
  const std::string fits(64, 'f');
  const std::string deep = "/home/drafter/projects/2026/site-plans/shared/fonts/shapes/";
  const struct {
    std::string font;
    std::string read;
  } cases[] = {
      {"txt", "txt"},
      {fits, fits},
      {deep + "romans.shx", "romans.shx"},
      {"C:\\Program Files\\Drafting Programs\\Release 12\\Support Files\\Fonts\\gothice.shx", "gothice.shx"},
  };
  for (const auto& c : cases) {
    const Groups all = groupsOf(readBack(written([](BinaryDxf&) {}, c.font)));
    const Groups style = {{0, "STYLE"}, {2, "STANDARD"}};
    const auto at = std::search(all.begin(), all.end(), style.begin(), style.end());
    ASSERT_NE(at, all.end()) << c.font;
    const auto file = std::find_if(at, all.end(), [](const auto& group) { return group.first == 3; });
    ASSERT_NE(file, all.end()) << c.font;
    EXPECT_EQ(file->second, c.read) << c.font;
  }
}

// A text longer than its fixed field is cut to its first whole characters (of the drawing's
// code page) and told with the field it was filed for: a header variable by its name, a table
// record's field with the record, an entity's extended-data text with the entity; one that
// fits is told of nothing.
TEST(R12DrawingWriter, ATextCutToItsFieldIsTold) {
  const std::string wide = std::string(15, 's') + "\x82\xA0";  // a two-byte character across byte 16
  const struct {
    const char* name;
    std::string font;
    std::string suffix;  // DIMPOST, a field of 16 bytes
    std::string layer;   // in place of WALLS, a field of 32 bytes
    std::string codePage;
    std::string note;                // an extended-data text of a line, a field of 255 bytes
    std::vector<std::string> told;  // "field table record entity handle: length > width = kept"
    std::size_t suffixKept;
    std::string layerRead = {};  // the layer's name as written, when not the layer's own
  } cases[] = {
      {"all fit", "txt", "<> mm", "WALLS", "ANSI_1252", "n", {}, 5},
      {"all fill their fields", std::string(64, 'f'), std::string(16, 's'), std::string(32, 'w'), "ANSI_1252",
       std::string(255, 'n'), {}, 16},
      {"font file", std::string(65, 'f'), "<> mm", "WALLS", "ANSI_1252", "n",
       {"font file STYLE STANDARD  : 65 > 64 = 64"}, 5},
      {"header variable", "txt", std::string(17, 's'), "WALLS", "ANSI_1252", "n", {"$DIMPOST    : 17 > 16 = 16"}, 16},
      {"layer name (renamed, not cut)", "txt", "<> mm", std::string(40, 'w'), "ANSI_1252", "n", {}, 5,
       std::string(30, 'w') + "~1"},
      {"extended data", "txt", "<> mm", "WALLS", "ANSI_1252", std::string(300, 'n'),
       {"extended data (1000)   LINE 2B: 300 > 255 = 255"}, 5},
      {"whole characters", "txt", wide, "WALLS", "ANSI_932", "n", {"$DIMPOST    : 17 > 16 = 15"}, 15},
      {"one-byte code page", "txt", wide, "WALLS", "ANSI_1252", "n", {"$DIMPOST    : 17 > 16 = 16"}, 16},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> told;
    const auto line = [&](BinaryDxf& dxf) {
      dxf.text(0, "LINE").text(5, "2B").text(8, "0").point(10, 0, 0, 0).point(11, 1, 0, 0);
      dxf.text(1001, "APP").text(1000, c.note);
    };
    std::string dxf = drawing(line, c.font, [&](BinaryDxf& header) {
      header.text(9, "$DIMPOST").text(1, c.suffix).text(9, "$DWGCODEPAGE").text(3, c.codePage);
    });
    const std::string walls("WALLS", 6);  // with its closing zero
    for (std::size_t at = 0; (at = dxf.find(walls, at)) != std::string::npos; at += c.layer.size() + 1)
      dxf.replace(at, walls.size(), c.layer + '\0');
    const std::string dwg = qvR12DxfToDwg(dxf, qvR12CheckValueTest().fold, {}, [&](const QvR12CutText& cut) {
      told.push_back(cut.field + " " + cut.table + " " + cut.record + " " + cut.entity + " " + cut.handle + ": " +
                     std::to_string(cut.text.size()) + " > " + std::to_string(cut.width) + " = " +
                     std::to_string(cut.kept));
    });
    EXPECT_EQ(told, c.told);
    const Groups all = groupsOf(readBack(dwg));
    const Groups suffix = {{9, "$DIMPOST"}, {1, c.suffix.substr(0, c.suffixKept)}};
    EXPECT_NE(std::search(all.begin(), all.end(), suffix.begin(), suffix.end()), all.end());
    const Groups layer = {{0, "LAYER"}, {2, c.layerRead.empty() ? c.layer : c.layerRead}};
    EXPECT_NE(std::search(all.begin(), all.end(), layer.begin(), layer.end()), all.end());
    const Groups note = {{1001, "APP"}, {1000, c.note.substr(0, 255)}};
    EXPECT_NE(std::search(all.begin(), all.end(), note.begin(), note.end()), all.end());
  }
}

// An entity's counted text longer than R12 readers take (a longer one makes them refuse the
// whole record) is cut to whole characters of the drawing's code page and told; one that fits
// is written whole.
TEST(R12DrawingWriter, AnEntityTextLongerThanReadersTakeIsCutAndTold) {
  const struct {
    const char* name;
    std::function<void(BinaryDxf&, const std::string&)> entity;  // an entity of handle 2B holding text
    int code;
    const char* kind;
    std::size_t width;
    const char* field;
  } cases[] = {
      {"text", [](BinaryDxf& d, const std::string& t) { d.text(0, "TEXT").text(5, "2B").text(8, "0").point(10, 0, 0, 0).real(40, 1).text(1, t); },
       1, "TEXT", 2047, "text"},
      {"attribute value",
       [](BinaryDxf& d, const std::string& t) {
         d.text(0, "INSERT").text(5, "2C").text(8, "0").integer(66, 1).text(2, "DOOR").point(10, 0, 0, 0);
         d.text(0, "ATTRIB").text(5, "2B").text(8, "0").point(10, 0, 0, 0).real(40, 1).text(1, t).text(2, "TAG").integer(70, 0);
         d.text(0, "SEQEND").text(5, "2D").text(8, "0");
       },
       1, "ATTRIB", 2048, "value"},
      {"attribute tag",
       [](BinaryDxf& d, const std::string& t) {
         d.text(0, "INSERT").text(5, "2C").text(8, "0").integer(66, 1).text(2, "DOOR").point(10, 0, 0, 0);
         d.text(0, "ATTRIB").text(5, "2B").text(8, "0").point(10, 0, 0, 0).real(40, 1).text(1, "v").text(2, t).integer(70, 0);
         d.text(0, "SEQEND").text(5, "2D").text(8, "0");
       },
       2, "ATTRIB", 512, "tag"},
      {"definition prompt",
       [](BinaryDxf& d, const std::string& t) {
         d.text(0, "ATTDEF").text(5, "2B").text(8, "0").point(10, 0, 0, 0).real(40, 1).text(1, "v").text(3, t);
         d.text(2, "TAG").integer(70, 0);
       },
       3, "ATTDEF", 1023, "prompt"},
      {"dimension text",
       [](BinaryDxf& d, const std::string& t) {
         d.text(0, "DIMENSION").text(5, "2B").text(8, "0").text(2, "DOOR").point(10, 0, 0, 0).point(11, 0, 0, 0);
         d.integer(70, 0).text(1, t).point(13, 0, 0, 0).point(14, 1, 0, 0);
       },
       1, "DIMENSION", 1023, "dimension text"},
  };
  for (const auto& c : cases) {
    for (const std::size_t length : {c.width, c.width + 1, c.width + 500}) {
      SCOPED_TRACE(std::string(c.name) + " of " + std::to_string(length));
      const std::string text(length, 't');
      std::vector<std::string> told;
      const std::string dwg = qvR12DxfToDwg(drawing([&](BinaryDxf& d) { c.entity(d, text); }),
                                            qvR12CheckValueTest().fold, {}, [&](const QvR12CutText& cut) {
                                              told.push_back(cut.field + " " + cut.entity + " " + cut.handle + ": " +
                                                             std::to_string(cut.text.size()) + " > " +
                                                             std::to_string(cut.width) + " = " +
                                                             std::to_string(cut.kept));
                                            });
      const std::vector<std::string> expected =
          length <= c.width ? std::vector<std::string>{}
                            : std::vector<std::string>{std::string(c.field) + " " + c.kind + " 2B: " +
                                                       std::to_string(length) + " > " + std::to_string(c.width) +
                                                       " = " + std::to_string(c.width)};
      EXPECT_EQ(told, expected);
      const Groups all = groupsOf(readBack(dwg));
      const Groups kept = {{c.code, text.substr(0, c.width)}};
      EXPECT_NE(std::search(all.begin(), all.end(), kept.begin(), kept.end()), all.end());
    }
  }
}

// A record whose name is longer than the name field holds (32 bytes) is renamed: its name cut
// to whole characters of the drawing's code page with "~N" after it, N the first number that
// names no other record, so that two names cut alike stay two records, each entity on its own;
// a renamed block is named alike by its insert, the dimension style's arrow and the header's.
// Each table's renames are told once, with their count.
TEST(R12DrawingWriter, RecordNamesCutToTheirFieldStayApart) {
  const std::string kanji = "\x8A\xBF";  // one character of two bytes in ANSI_932
  std::string sixteen, fourteen;
  for (int i = 0; i < 16; ++i) sixteen += kanji;
  for (int i = 0; i < 14; ++i) fourteen += kanji;
  const struct {
    const char* name;
    std::string codePage;
    std::string layers[2];
    std::string block;
    std::string layersWritten[2];
    std::string blockWritten;
    std::vector<std::string> told;  // "table count"
  } cases[] = {
      {"all fit", "ANSI_1252", {std::string(32, 'w'), "B"}, "DOOR", {std::string(32, 'w'), "B"}, "DOOR", {}},
      {"two cut alike", "ANSI_932", {"A" + sixteen + "X", "A" + sixteen + "Y"}, "DOOR",
       {"A" + fourteen + "~1", "A" + fourteen + "~2"}, "DOOR", {"LAYER 2"}},
      {"a cut meets a name kept", "ANSI_1252", {std::string(40, 'w'), std::string(30, 'W') + "~1"}, "DOOR",
       {std::string(30, 'w') + "~2", std::string(30, 'W') + "~1"}, "DOOR", {"LAYER 1"}},
      {"a block named by reference", "ANSI_1252", {"A", "B"}, std::string(40, 'D'), {"A", "B"},
       std::string(30, 'D') + "~1", {"BLOCK 1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BinaryDxf dxf;
    dxf.text(0, "SECTION").text(2, "HEADER").text(9, "$ACADVER").text(1, "AC1009");
    dxf.text(9, "$DWGCODEPAGE").text(3, c.codePage).text(9, "$DIMBLK1").text(1, c.block);
    dxf.text(0, "ENDSEC").text(0, "SECTION").text(2, "TABLES");
    dxf.text(0, "TABLE").text(2, "LTYPE").integer(70, 1);
    dxf.text(0, "LTYPE").text(2, "CONTINUOUS").integer(70, 0).text(3, "Solid").integer(72, 65).integer(73, 0).real(40, 0.0);
    dxf.text(0, "ENDTAB").text(0, "TABLE").text(2, "LAYER").integer(70, 3);
    for (const std::string& layer : {std::string("0"), c.layers[0], c.layers[1]})
      dxf.text(0, "LAYER").text(2, layer).integer(70, 0).integer(62, 7).text(6, "CONTINUOUS");
    dxf.text(0, "ENDTAB").text(0, "TABLE").text(2, "DIMSTYLE").integer(70, 1);
    dxf.text(0, "DIMSTYLE").text(2, "STANDARD").integer(70, 0).text(5, c.block).text(0, "ENDTAB");
    dxf.text(0, "ENDSEC").text(0, "SECTION").text(2, "BLOCKS");
    dxf.text(0, "BLOCK").text(8, "0").text(2, c.block).integer(70, 0).point(10, 0.0, 0.0, 0.0).text(3, c.block);
    dxf.text(0, "LINE").text(8, "0").point(10, 0.0, 0.0, 0.0).point(11, 1.0, 0.0, 0.0);
    dxf.text(0, "ENDBLK").text(8, "0").text(0, "ENDSEC").text(0, "SECTION").text(2, "ENTITIES");
    for (const std::string& layer : c.layers)
      dxf.text(0, "LINE").text(8, layer).point(10, 0.0, 0.0, 0.0).point(11, 1.0, 0.0, 0.0);
    dxf.text(0, "INSERT").text(8, "0").text(2, c.block).point(10, 0.0, 0.0, 0.0);
    dxf.text(0, "ENDSEC").text(0, "EOF");
    std::vector<std::string> told, cuts;
    const std::string dwg = qvR12DxfToDwg(
        dxf.bytes(), qvR12CheckValueTest().fold, {}, [&](const QvR12CutText& cut) { cuts.push_back(cut.field); },
        [&](const std::string& table, int count) { told.push_back(table + " " + std::to_string(count)); });
    EXPECT_EQ(told, c.told);
    EXPECT_EQ(cuts, std::vector<std::string>{});
    const std::string text = readBack(dwg);
    const Groups all = groupsOf(text);
    const auto follows = [&](const Groups& run) { return std::search(all.begin(), all.end(), run.begin(), run.end()) != all.end(); };
    for (const std::string& layer : c.layersWritten) EXPECT_TRUE(follows({{0, "LAYER"}, {2, layer}})) << layer;
    const std::vector<Groups> entities = entitiesOf(text);
    ASSERT_EQ(entities.size(), 3U);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(valueOf(entities[std::size_t(i)], 8), c.layersWritten[i]);
    EXPECT_EQ(valueOf(entities[2], 2), c.blockWritten);
    EXPECT_TRUE(follows({{0, "BLOCK"}, {8, "0"}, {2, c.blockWritten}}));
    EXPECT_TRUE(follows({{0, "DIMSTYLE"}, {2, "STANDARD"}})) << text;
    EXPECT_TRUE(follows({{5, c.blockWritten}}));
    EXPECT_TRUE(follows({{9, "$DIMBLK1"}, {1, c.blockWritten}}));
  }
}

// A file whose viewport table lost its records gets its "*Active" record from what the header
// keeps of the active view: centre, height and twist, and the target, lens, clip planes and UCS
// icon the header holds from R11 on.
TEST(R12DrawingWriter, TheHeaderGivesTheActiveViewportAFileLacks) {
  std::string dwg = written([](BinaryDxf& dxf) { dxf.text(0, "LINE").text(8, "0").point(10, 0, 0, 0).point(11, 1, 0, 0); });
  const auto putReal = [&](std::size_t at, double value) { std::memcpy(dwg.data() + at, &value, 8); };
  putReal(0x443, 1.0);
  putReal(0x44B, 2.0);
  putReal(0x453, 3.0);
  putReal(0x45B, 35.0);
  putReal(0x46B, 0.5);
  putReal(0x473, -0.5);
  dwg[0x50E] = 1;
  dwg[0x50F] = 0;
  std::memset(dwg.data() + 0x502, 0, 4);  // the viewport table's record count
  const Groups all = groupsOf(qvR12DwgToDxfText(dwg));
  const Groups head = {{0, "VPORT"}, {2, "*ACTIVE"}, {70, "0"}};
  const auto at = std::search(all.begin(), all.end(), head.begin(), head.end());
  ASSERT_NE(at, all.end());
  const Groups record(at, std::find_if(at + 1, all.end(), [](const auto& group) { return group.first == 0; }));
  const struct {
    int code;
    double value;
  } cases[] = {{17, 1.0}, {27, 2.0}, {37, 3.0}, {42, 35.0}, {43, 0.5}, {44, -0.5}, {74, 1.0},
               {51, 15.0}, {12, 4.0}, {22, 3.0}, {40, 9.0}, {11, 1.0}, {21, 1.0}};
  for (const auto& c : cases) {
    const std::string value = valueOf(record, c.code);
    ASSERT_NE(value, "(none)") << c.code;
    EXPECT_NEAR(std::stod(value), c.value, 1e-9) << c.code;
  }
  EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const auto& group) { return group == std::pair<int, std::string>{2, "*ACTIVE"}; }), 1);
}

// $WORLDVIEW sits at 0x51C of an R12 file, where readers of the file look for it, and reads back
// as written; the two values after it stay as native files carry them.
TEST(R12DrawingWriter, TheWorldViewFlagIsWrittenWhereItIsRead) {
  const auto line = [](BinaryDxf& dxf) { dxf.text(0, "LINE").text(8, "0").point(10, 0, 0, 0).point(11, 1, 0, 0); };
  for (const int worldView : {0, 1}) {
    const std::string source = drawing(line, "txt", [&](BinaryDxf& dxf) { dxf.text(9, "$WORLDVIEW").integer(70, worldView); });
    const std::string dwg = qvR12DxfToDwg(source, qvR12CheckValueTest().fold);
    ASSERT_GT(dwg.size(), 0x522u);
    EXPECT_EQ(dwg.substr(0x51C, 6), std::string({char(worldView), 0, 5, 0, 1, 0})) << worldView;
    const std::vector<Groups> header = runsOf(readBack(dwg), "HEADER");
    const auto read = std::find_if(header.begin(), header.end(), [](const Groups& run) { return run.front().second == "$WORLDVIEW"; });
    ASSERT_NE(read, header.end()) << worldView;
    EXPECT_EQ(valueOf(*read, 70), std::to_string(worldView));
  }
}
