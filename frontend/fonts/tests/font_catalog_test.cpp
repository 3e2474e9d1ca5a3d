#include "frontend/fonts/font_catalog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "frontend/fonts/font_cache.h"
#include "frontend/fonts/font_charsets.h"
#include "frontend/fonts/tests/font_test_support.h"

namespace {

FontFace Face(const char* fullName, const char* file, int32_t weight, bool italic, bool condensed,
              uint32_t coverage) {
  FontFace face;
  face.families = {"Sample", "Sample Alt"};
  face.fullName = fullName;
  face.file = file;
  face.weight = weight;
  face.italic = italic;
  face.condensed = condensed;
  face.coverage = coverage;
  return face;
}

const uint32_t kAnsi = CharsetCoverageBit(0);
const uint32_t kCyrillic = CharsetCoverageBit(204);

FontCatalog SampleCatalog() {
  FontFace other = Face("Other", "C:/Fonts/SAMPLE-Other.TTF", 400, false, false, kAnsi);
  other.families = {"Other"};
  return FontCatalog({
      Face("Sample Bold", "/f/SampleBd.ttf", 700, false, false, kAnsi),
      Face("Sample Condensed", "/f/SampleCn.ttf", 400, false, true, kAnsi | kCyrillic),
      Face("Sample Italic", "/f/SampleIt.ttf", 400, true, false, kAnsi),
      Face("Sample", "/f/Sample.ttf", 400, false, false, kAnsi | kCyrillic),
      Face("Sample Light", "/f/SampleLt.ttf", 300, false, false, kCyrillic),
      other,
  });
}

TEST(FontCatalog, EnumeratesAFaceInOrderForTheCharacterSet) {
  struct Case {
    const char* what;
    const char* face;
    uint8_t charset;
    std::vector<std::pair<std::string, int>> expected;  // full name, character set reported
  };
  const Case cases[] = {
      {"default set: every font once, for its first set", "sample", kCharsetDefault,
       {{"Sample", 0}, {"Sample Italic", 0}, {"Sample Light", 204}, {"Sample Bold", 0},
        {"Sample Condensed", 0}}},
      {"a set of the table: only the fonts holding its sample", "Sample Alt", 204,
       {{"Sample", 204}, {"Sample Light", 204}, {"Sample Condensed", 204}}},
      {"a set without a sample: every font", "Sample", kCharsetSymbol,
       {{"Sample", 2}, {"Sample Italic", 2}, {"Sample Light", 2}, {"Sample Bold", 2},
        {"Sample Condensed", 2}}},
      {"a full name names one font", "SAMPLE BOLD", 0, {{"Sample Bold", 0}}},
      {"unknown face", "Nothing", kCharsetDefault, {}},
  };
  const FontCatalog catalog = SampleCatalog();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::pair<std::string, int>> reported;
    EXPECT_TRUE(catalog.EnumerateFace(c.face, c.charset, [&](const EnumeratedFont& font) {
      reported.emplace_back(font.face->fullName, font.charset);
      return true;
    }));
    EXPECT_EQ(reported, c.expected);
  }
  int calls = 0;
  EXPECT_FALSE(catalog.EnumerateFace("Sample", kCharsetDefault, [&](const EnumeratedFont&) {
    ++calls;
    return false;
  }));
  EXPECT_EQ(calls, 1);  // the procedure stops the enumeration
}

TEST(FontCatalog, FindsAFontByTheStartOfItsFileName) {
  struct Case {
    const char* fileName;
    const char* expected;  // full name; "" = none
  };
  const Case cases[] = {
      {"sample.ttf", "Sample"},
      {"C:\\WINDOWS\\FONTS\\SAMPLEBD.TTF", "Sample Bold"},
      {"/somewhere/SampleIt.ttf", "Sample Italic"},
      {"sample-o", "Other"},
      {"SAMPLE", "Other"},  // "sample-other.ttf" sorts first: '-' before '.'
      {"missing.ttf", ""},
      {"", ""},
      {"C:\\Fonts\\", ""},
  };
  const FontCatalog catalog = SampleCatalog();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fileName);
    const FontFace* face = catalog.FindByFileName(c.fileName);
    EXPECT_EQ(face != nullptr ? face->fullName : "", c.expected);
  }
}

// The tests' own catalogue holds the fonts install-deps.sh installs and nothing another package
// brings, so that look-ups answer alike on every machine.
TEST(FontCatalog, TestsSeeOnlyTheProjectsFonts) {
  ASSERT_NE(std::getenv("FONTCONFIG_FILE"), nullptr) << "the tests' font catalogue is not set";
  ASSERT_FALSE(InstalledFonts().faces().empty());
  for (const FontFace& face : InstalledFonts().faces()) {
    EXPECT_TRUE(face.file.starts_with("/usr/share/fonts/truetype/dejavu/") ||
                face.file.starts_with("/usr/share/fonts/truetype/wqy/"))
        << face.file;
  }
}

TEST(FontCatalog, InstalledFontsCarryNamesFilesAndStyles) {
  const std::string file = InstalledFontFile("DejaVu Sans Bold Oblique");
  if (file.empty()) FAIL() << "fonts-dejavu-core is not installed";
  for (const FontFace& face : InstalledFonts().faces()) {
    if (face.file != file) continue;
    EXPECT_EQ(face.families.front(), "DejaVu Sans");
    EXPECT_TRUE(face.italic);
    EXPECT_EQ(face.weight, 700);
    EXPECT_FALSE(face.condensed);
    EXPECT_NE(face.coverage & CharsetCoverageBit(0), 0u);
    EXPECT_NE(face.coverage & CharsetCoverageBit(204), 0u);
    EXPECT_EQ(face.coverage & CharsetCoverageBit(134), 0u);
  }
}

TEST(FontCache, FindsTheNewestNodeOfNameAndCharacterSet) {
  FontCache cache;
  cache.AddCachedFont({"Face", "/a.ttf", 0, 0, 1.0});
  cache.AddCachedFont({"Face", "/b.ttf", 0, 204, 2.0});
  cache.AddCachedFont({"Face", "/c.ttf", 0, 0, 3.0});
  struct Case {
    const char* name;
    int32_t style;
    const char* expectedFile;  // "" = none
  };
  const Case cases[] = {
      {"Face", -1, "/c.ttf"},               // newest first, any set
      {"Face", 0, "/c.ttf"},
      {"Face", 204 << 8 | 0x2000000, "/b.ttf"},  // style bits besides the set do not count
      {"Face", 134 << 8, ""},
      {"face", -1, ""},                     // names compare exactly
  };
  for (const Case& c : cases) {
    const CachedFont* node = cache.FindCachedFont(c.name, c.style);
    EXPECT_EQ(node != nullptr ? node->file : "", c.expectedFile) << c.name << " " << c.style;
  }
  // Adding an equal node again moves it to the head instead of keeping a copy.
  cache.AddCachedFont({"Face", "/a.ttf", 0, 0, 1.0});
  EXPECT_EQ(cache.FindCachedFont("Face", 0)->file, "/a.ttf");
}

}  // namespace
