#include "kit/rx/font_map.h"

#include <gtest/gtest.h>

#include <string>

#include "kit/rx/flat_mem_stream.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

void read(QvFontMapper& mapper, std::string bytes) {
  mapper.readMapFile(QvFlatMemStream::newStream(bytes.data(), bytes.size()).get());
}

void load(std::string bytes) {
  qvLoadFontMap(QvFlatMemStream::newStream(bytes.data(), bytes.size()).get());
}

std::u16string mappedName(const char16_t* name, bool asFile) {
  QvString mapped(u"stale");
  qvMapFontName(mapped, name, asFile);
  return qvText(mapped);
}

// The process-wide mapper: each test starts and ends without one.
class FontMap : public ::testing::Test {
 protected:
  void SetUp() override { qvReleaseFontMapper(); }
  void TearDown() override { qvReleaseFontMapper(); }
};

TEST_F(FontMap, LinesEndAtEitherLineEndAndTheFirstValueOfAKeyStaysThroughASecondMap) {
  EXPECT_FALSE(qvFontMapLoaded());
  EXPECT_EQ(mappedName(u"txt", false), u"");  // no mapper: every mapping is empty
  load("txt;simplex.shx\rROMANS;first\nromans;second\r\n\r\nno separator\nA;b;c\n;keyless\n"
       "blank;\n"
       "latin\xE4;\xE9t\xE9");  // the last line needs no line end; bytes are taken one to one
  EXPECT_TRUE(qvFontMapLoaded());
  load("romans;third\nblank;filled\nextra;added.shx\nunended;");
  const struct {
    const char16_t* name;
    std::u16string expected;
  } cases[] = {
      {u"TXT", u"simplex.shx"},               // a carriage return alone ends a line
      {u"Romans", u"first"},                  // a later line, and a later map, keep the first
      {u"A", u"bc"},                          // a further ';' is dropped
      {u"", u"keyless"},                      // an empty key is entered
      {u"blank", u""},                        // so is an empty value, and it stays
      {u"LATIN\u00C4", u"\u00E9t\u00E9"},     // upper-cased; each byte its own character
      {u"no separator", u""},
      {u"extra", u"added.shx"},               // the second map adds
      {u"unended", u""},
  };
  for (const auto& c : cases) EXPECT_EQ(mappedName(c.name, false), c.expected) << c.expected.size();
  load("unended;at last");  // the unended line with an empty value was not entered
  EXPECT_EQ(mappedName(u"unended", false), u"at last");
  qvReleaseFontMapper();
  EXPECT_FALSE(qvFontMapLoaded());
  EXPECT_EQ(mappedName(u"TXT", false), u"");
}

// Font files follow further lines: a value without an extension with ".SHX", a ".SHX" value as
// it is, a name not found by its file name and by its base name without its trailing
// underscores; a chain that comes back to a name it tried ends with what it found.
TEST_F(FontMap, FontFilesFollowChainsThatEnd) {
  load("TXT;SIMPLEX\nSIMPLEX;ROMANS.SHX\nROMANS__.SHX;direct.shx\nMONO;x\nISO;isocp\n"
       "ISOCP.SHX;isocp2.shx\nface;DejaVuSans.ttf\nDejaVuSans.ttf;never.shx\nloopa;loopb\n"
       "loopb;loopa\nself.shx;self.shx\ngothic;gothic.shx\n");
  const struct {
    const char16_t* name;
    std::u16string expected;
  } cases[] = {
      {u"txt.shx", u"ROMANS.SHX"},             // base name TXT, then SIMPLEX as a file
      {u"c:\\fonts\\txt.shx", u"ROMANS.SHX"},  // reduced to its file name
      {u"fonts/txt.shx", u"ROMANS.SHX"},
      {u"romans__.shx", u"direct.shx"},        // a key as it is
      {u"mono__.shx", u"x"},                   // base MONO: the underscores dropped
      {u"romans_.shx", u""},                   // base ROMANS is no key
      {u"iso", u"isocp2.shx"},                 // a value without extension is tried with .SHX
      {u"face", u"DejaVuSans.ttf"},            // .TTF is kept as it is
      {u"loopa", u"loopa"},                    // two lines naming each other
      {u"self.shx", u"self.shx"},
      {u"gothic", u"gothic.shx"},
      {u"unknown", u""},
  };
  for (const auto& c : cases) EXPECT_EQ(mappedName(c.name, true), c.expected) << c.expected.size();
  EXPECT_EQ(mappedName(u"txt.shx", false), u"");  // a name as it is: no key
}

TEST(FontMapper, AnswersNothingUntilAMapIsReadAndRefusesAnOverlongOne) {
  QvSmartPtr<QvFontMapper> mapper = qvNewFontMapper();
  EXPECT_FALSE(mapper->isLoaded());
  EXPECT_EQ(qvText(mapper->mapFontFile(u"txt")), u"");
  std::string overlong = "txt;simplex\n" + std::string(kQvFontMapMaxBytes, 'x');
  EXPECT_EQ(qvCodeThrownBy([&] { read(*mapper, overlong); }), eQvOutOfRange);
  EXPECT_FALSE(mapper->isLoaded());
  read(*mapper, "");
  EXPECT_TRUE(mapper->isLoaded());
  EXPECT_EQ(qvText(mapper->mapName(u"txt")), u"");
  read(*mapper, "txt;simplex\n");
  EXPECT_EQ(qvText(mapper->mapFontFile(u"TXT.shx")), u"simplex");
}

}  // namespace
