// Drawings of releases that store strings as UTF-8: every string group comes out in the
// drawing's own form (code-page bytes, "\U+" escapes for what the page lacks), damaged
// sequences become "?" without reading past the string, and older releases keep their
// bytes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "toolkit/core/codepage.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/load_driver.h"
#include "toolkit/dump/dump.h"
#include "toolkit/dxf/detail/header_section.h"
#include "toolkit/dxf/detail/utf8_text.h"
#include "toolkit/dxf/group_reader.h"
#include "toolkit/dxf/tests/both_readers.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_scratch.h"

namespace {

namespace fs = std::filesystem;

const fs::path kUtf8Fixtures = testDataDir();

class Utf8TextTest : public BothReadersTest {
 protected:
  static int16_t page(const char* name) {
    int16_t index = 0;
    hctCodePageFromName(name, &index);
    return index;
  }
  // The dump of a drawing file; "" when it does not open.
  static std::string dumpOf(const fs::path& path) {
    HctDrawing* drawing = hctOpenDrawing(path.c_str(), 1, 1);
    EXPECT_NE(drawing, nullptr) << path;
    std::ostringstream out;
    if (drawing != nullptr) hctDumpDrawing(drawing, out);
    hctFreeDrawing(drawing);
    return out.str();
  }
};

TEST_F(Utf8TextTest, TextsTakeTheCodePageOrEscapes) {
  struct Case {
    const char* utf8;
    const char* page;
    std::string expected;
  };
  const Case cases[] = {
      {"plain 1.5", "ansi_1252", "plain 1.5"},
      {"15\xC2\xB0 \xC3\x84", "ansi_1252", "15\xB0 \xC4"},
      {"\xCE\xB1\xCE\xB2 \xD0\x96", "ansi_1252", "\\U+03B1\\U+03B2 \\U+0416"},
      {"\xCE\xB1", "ansi_1253", "\xE1"},
      {"\xE4\xB8\xAD", "ansi_936", "\xD6\xD0"},
      {"\xE4\xB8\xAD", "undefined", "\\U+4E2D"},
      {"\xF0\x9F\x98\x80!", "ansi_1252", "\\U+D83D\\U+DE00!"},  // beyond U+FFFF: its surrogates
      {"\xF0\xA0\x80\x80", "ansi_950", "\\U+D840\\U+DC00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    char text[kHctDxfTextCapacity];
    std::snprintf(text, sizeof text, "%s", c.utf8);
    hctDxfUtf8ToDrawingText(text, sizeof text, page(c.page));
    EXPECT_EQ(std::string(text), c.expected);
  }
}

// Each byte that does not start a valid sequence is one "?"; the valid rest is kept, and a
// sequence cut by the end of the string never reads past its NUL.
TEST_F(Utf8TextTest, DamagedSequencesBecomeQuestionMarks) {
  struct Case {
    std::string utf8;
    std::string expected;
  };
  const Case cases[] = {
      {"a\x80" "b", "a?b"},                      // lone continuation byte
      {"\xC3(", "?("},                          // lead byte without its continuation
      {"\xC0\xAF", "??"},                       // overlong form of "/"
      {"\xED\xA0\x80", "???"},                  // a surrogate
      {"\xF5\x80\x80\x80", "????"},             // beyond U+10FFFF
      {"ok\xE4\xB8", "ok??"},                   // cut at the end of the string
      {"\xFF\xC3\x84", "?\xC4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    // The string sits at the end of its buffer: a read past the NUL is an overflow.
    std::string buffer = c.utf8;
    char* text = buffer.data();
    hctDxfUtf8ToDrawingText(text, buffer.size() + 1, page("ansi_1252"));
    EXPECT_EQ(std::string(text), c.expected);
  }
}

// A result longer than the buffer ends after its last whole character: no half escape.
TEST_F(Utf8TextTest, LongResultsEndOnAWholeCharacter) {
  char text[12] = "\xCE\xB1\xCE\xB1\xCE\xB1";  // three alphas: 21 bytes as escapes
  hctDxfUtf8ToDrawingText(text, sizeof text, page("ansi_1252"));
  EXPECT_STREQ(text, "\\U+03B1");
  char pair[12] = "a\xF0\x9F\x98\x80";  // the two escapes of one character go whole or not at all
  hctDxfUtf8ToDrawingText(pair, sizeof pair, page("ansi_1252"));
  EXPECT_STREQ(pair, "a");
}

TEST_F(Utf8TextTest, ReleaseStampsTellUtf8Files) {
  for (const char* stamp : {"AC1021", "AC1024", "AC1027", "AC1032"}) EXPECT_TRUE(hctDxfStampStoresUtf8(stamp)) << stamp;
  for (const char* stamp : {"AC1015", "AC1018", "AC1009", "AC1021x", "", "AC10A1"})
    EXPECT_FALSE(hctDxfStampStoresUtf8(stamp)) << stamp;
  EXPECT_FALSE(hctDxfStampStoresUtf8(nullptr));
}

// ezdxf-written R2007 and R2013 drawings (make_utf8_text.py): the text, the layer name,
// the attribute value and the layout name all come out in code page 1252 with escapes.
TEST_F(Utf8TextTest, EveryStringGroupOfUtf8DrawingsIsDecoded) {
  for (const char* name : {"utf8_text_r2007.dxf", "utf8_text_r2013.dxf"}) {
    SCOPED_TRACE(name);
    const std::string dump = dumpOf(kUtf8Fixtures / name);
    EXPECT_NE(dump.find(R"( 1 "15\xB0 \xC4 \x5CU+03B1\x5CU+03B2 \x5CU+0416 \x5CU+4E2D\x5CU+6587")"), std::string::npos);
    EXPECT_NE(dump.find(R"(LAYER "Ebene-\xC4\xDF")"), std::string::npos);
    EXPECT_NE(dump.find(R"( 8 "Ebene-\xC4\xDF")"), std::string::npos);
    EXPECT_NE(dump.find(R"( 1 "Gr\xF6\xDFe \x5CU+2265 5")"), std::string::npos);
    EXPECT_NE(dump.find(R"( 1 "Blatt-\xC4")"), std::string::npos);
    EXPECT_EQ(dump.find("\\xC3"), std::string::npos);  // no UTF-8 lead byte survives
  }
}

// The same bytes in an R2000 file are code-page bytes and stay as they are.
TEST_F(Utf8TextTest, OlderReleasesKeepTheirBytes) {
  std::ifstream in(kUtf8Fixtures / "utf8_text_r2007.dxf", std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t stamp = text.find("AC1021");
  ASSERT_NE(stamp, std::string::npos);
  text.replace(stamp, 6, "AC1015");
  const fs::path path = fs::path(testScratchDir()) / ("utf8_as_r2000_" + std::to_string(::getpid()) + ".dxf");
  std::ofstream(path, std::ios::binary) << text;
  const std::string dump = dumpOf(path);
  fs::remove(path);
  EXPECT_NE(dump.find(R"( 1 "15\xC2\xB0 \xC3\x84 )"), std::string::npos);
}

}  // namespace
