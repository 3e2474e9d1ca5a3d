/*
 * Tests how fonts are listed and looked up by name, character set and file name, how a catalog
 * survives on disk between runs, and how a cache of already used fonts picks its node. The look-up
 * tests run on a small hand-made catalog, so their expected order does not depend on the machine.
 * The persistence tests list the real fonts through fontconfig, let a catalog write itself to a
 * scratch path, then alter that file or its surroundings and compare what is read back with the
 * first listing. The parser gets text built field by field, which pins down the stored format.
 */
#include "frontend/fonts/font_catalog.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "frontend/fonts/font_cache.h"
#include "frontend/fonts/font_charsets.h"
#include "frontend/fonts/tests/font_test_support.h"
#include "tests/support/test_scratch.h"

namespace {

// Builds a face that always belongs to the same two families, so a look-up by either name reaches
// it. The collection index is left at its default.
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

// The faces are handed over in a different order from the one the enumeration test expects, so a
// catalog that just kept the order given would fail there. Sample Light holds only set 204, which
// makes it the one face whose first set is not 0.
FontCatalog SampleCatalog() {
  // Its file name starts like the Sample files but its family does not, so it turns up in look-ups
  // by file name and stays out of those for the Sample family. The capitals and the drive letter
  // in the path put case folding and folder removal to work on the catalog's side too.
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
  // Names match without regard to case, by any family name or by the full name. With the default
  // set a font is reported once: Sample Condensed holds sets 0 and 204 and comes back only as 0,
  // while Sample Light, lacking set 0, comes back as 204. With a definite set, that set is what
  // each reported font carries.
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
    // The result tells whether the enumeration ran to its end, not whether a font was found: the
    // unknown face makes no calls and still gives true.
    EXPECT_TRUE(catalog.EnumerateFace(c.face, c.charset, [&](const EnumeratedFont& font) {
      reported.emplace_back(font.face->fullName, font.charset);
      return true;
    }));
    EXPECT_EQ(reported, c.expected);
  }
  int calls = 0;
  // Five faces match here, so a count of one shows that the first false ends the walk, and that
  // false is also what the caller gets back.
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
  // The folder part is dropped at either kind of slash, case is ignored, and what is left is
  // matched as a prefix: "sample-o" is enough for "sample-other.ttf". A name that is empty, or
  // empties once its folder is dropped, finds nothing, although an empty prefix would fit every
  // file.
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
    // A null result is turned into an empty string, which no face has as its full name, so "none"
    // can stand in the same table as the names.
    EXPECT_EQ(face != nullptr ? face->fullName : "", c.expected);
  }
}

// The tests' own catalogue holds the fonts install-deps.sh installs and nothing another package
// brings, so that look-ups answer alike on every machine.
TEST(FontCatalog, TestsSeeOnlyTheProjectsFonts) {
  ASSERT_NE(std::getenv("FONTCONFIG_FILE"), nullptr) << "the tests' font catalogue is not set";
  // An empty catalog would let the loop below pass without checking a single path.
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
    // The face is picked out by its file, so the checks below apply to the bold oblique only and
    // not to its relatives in the same family.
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

// --- The catalog kept between runs ----------------------------------------------------------

std::string FileText(const std::filesystem::path& file) {
  // Binary mode matters because the stored lengths count bytes. A file that cannot be opened reads
  // as an empty string.
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteText(const std::filesystem::path& file, const std::string& text) {
  // The stream is a temporary, so it is flushed and closed when the statement ends and the next
  // reader sees the whole text.
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// Faces are compared position by position, so a different order counts as a difference too. A
// failed size check leaves only this helper, not the calling test, but it does keep the indexing
// below in range.
void ExpectSameFaces(const FontCatalog& got, const FontCatalog& expected) {
  ASSERT_EQ(got.faces().size(), expected.faces().size());
  for (size_t i = 0; i < got.faces().size(); ++i) {
    const FontFace& a = got.faces()[i];
    const FontFace& b = expected.faces()[i];
    EXPECT_EQ(a.families, b.families);
    EXPECT_EQ(a.fullName, b.fullName);
    EXPECT_EQ(a.file, b.file);
    EXPECT_EQ(a.index, b.index);
    EXPECT_EQ(a.italic, b.italic);
    EXPECT_EQ(a.weight, b.weight);
    EXPECT_EQ(a.condensed, b.condensed);
    EXPECT_EQ(a.coverage, b.coverage);
  }
}

// Sets an environment variable for the scope.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::string& value) : name_(name) {
    // The value is copied because the pointer getenv gives may no longer hold once setenv changes
    // the environment.
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedVariable() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; string literals do.
  const char* name_;
  // Empty when the variable was not set before, which is different from set to an empty text: the
  // first is unset again at the end, the second is put back.
  std::optional<std::string> old_;
};

// The kept catalog answers as the one fontconfig lists: a run writes it, the next reads it
// back (a font file renamed in the kept file shows it was read); a change of the environment or of a
// folder it was made from, and a damaged file, make it afresh.
TEST(FontCatalog, AKeptCatalogIsReadBackUntilWhatItWasMadeFromChanges) {
  const std::filesystem::path folder = testScratchPath("kept");
  const std::filesystem::path file = folder / "cache" / "font-catalog";
  // Only the configuration folder is made here. The cache folder is left for the catalog to create
  // when it first writes its file.
  std::filesystem::create_directories(folder / "config");
  // Set before the first listing, so that every catalog below is made under the same environment,
  // and so that the test can later change the user configuration without touching the real one.
  ScopedVariable config("XDG_CONFIG_HOME", (folder / "config").string());
  const FontCatalog listed = FontCatalog::FromFontconfig();
  ASSERT_FALSE(listed.faces().empty());
  ExpectSameFaces(FontCatalog::Kept(file), listed);
  ASSERT_TRUE(std::filesystem::exists(file));
  ExpectSameFaces(FontCatalog::Kept(file), listed);  // read back
  {
    // Each watched path is kept with its device, node, size and change times as stat gives
    // them (a stamp that leaves one out misses the changes it tells).
    const std::optional<KeptCatalog> written = ParseKeptCatalog(FileText(file));
    ASSERT_TRUE(written.has_value());
    ASSERT_FALSE(written->stamps.empty());
    for (const auto& [path, stamp] : written->stamps) {
      struct stat info {};
      std::ostringstream expected;
      if (::stat(path.c_str(), &info) != 0) {
        // A path that does not exist is still recorded, as a dash, so its later appearance changes
        // the stamp.
        expected << '-';
      } else {
        // Seconds and nanoseconds are joined as plain text without padding: 5 seconds and 7
        // nanoseconds give "5.7". That is enough, since stamps are compared for equality and not
        // read as decimal numbers.
        expected << info.st_dev << ' ' << info.st_ino << ' ' << info.st_size << ' ' << info.st_mtim.tv_sec << '.'
                 << info.st_mtim.tv_nsec << ' ' << info.st_ctim.tv_sec << '.' << info.st_ctim.tv_nsec;
      }
      EXPECT_EQ(stamp, expected.str()) << path;
    }
  }
  // Rankings fontconfig gives are kept as they are asked for and answered alike from the file.
  const auto files = [](const std::vector<const FontFace*>& faces) {
    // Each catalog has its own face objects, so rankings are compared by file path rather than by
    // pointer.
    std::vector<std::string> out;
    for (const FontFace* face : faces) out.push_back(face->file);
    return out;
  };
  const struct {
    const char* family;
    char32_t character;
  } asked[] = {{"DejaVu Sans", U'A'}, {"Sans", 0x4E2D}, {"Arial", U'\u00B0'}, {"", U'x'}, {"No Such Family", 0x10FFFF}};
  {
    const FontCatalog first = FontCatalog::Kept(file);
    for (const auto& a : asked) EXPECT_EQ(files(first.FontsHolding(a.family, a.character)), files(listed.FontsHolding(a.family, a.character)));
    EXPECT_EQ(first.Substitute("Arial")->file, listed.Substitute("Arial")->file);
  }
  const std::optional<KeptCatalog> parsed = ParseKeptCatalog(FileText(file));
  ASSERT_TRUE(parsed.has_value());
  // The five questions differ in family or character and make one ranking each. The sixth comes
  // from Substitute, whose entry for "Arial" is separate from the one asked with U+00B0.
  EXPECT_EQ(parsed->rankings.size(), std::size(asked) + 1);
  const FontCatalog again = FontCatalog::Kept(file);
  ASSERT_FALSE(listed.FontsHolding("DejaVu Sans", U'A').empty());
  for (const auto& a : asked) {
    SCOPED_TRACE(a.family);
    EXPECT_EQ(files(again.FontsHolding(a.family, a.character)), files(listed.FontsHolding(a.family, a.character)));
  }
  EXPECT_EQ(again.Substitute("Arial")->file, listed.Substitute("Arial")->file);
  // fontconfig's font folders and the answers other parts keep come back from the file too.
  ASSERT_FALSE(listed.FontFolders().empty());
  EXPECT_EQ(again.FontFolders(), listed.FontFolders());
  EXPECT_FALSE(again.KeptAnswer("face Sans").has_value());
  again.KeepAnswer("face Sans", "/f/Sans.ttf");
  again.KeepAnswer("face None", "");
  // The catalog that kept the answer is still alive here, so a fresh one can see it only if
  // KeepAnswer writes to the file at once. The empty answer must come back as a value, not as
  // "never kept".
  EXPECT_EQ(FontCatalog::Kept(file).KeptAnswer("face Sans"), std::optional<std::string>("/f/Sans.ttf"));
  EXPECT_EQ(FontCatalog::Kept(file).KeptAnswer("face None"), std::optional<std::string>(""));

  const std::string kept = FileText(file);
  const std::string name = listed.faces().front().file;
  // Stored fields read as length, colon, bytes, so the leading colon finds the path at the start
  // of a field.
  const size_t at = kept.find(":" + name);
  ASSERT_NE(at, std::string::npos);
  std::string renamed = kept;
  // One byte is swapped for another, so the length in front stays true and the file still parses.
  // The choice between two letters makes sure the byte really changes.
  renamed[at + 1] = renamed[at + 1] == 'Q' ? 'R' : 'Q';
  const auto readsRenamed = [&] { return FontCatalog::Kept(file).faces().front().file != name; };
  WriteText(file, renamed);
  EXPECT_TRUE(readsRenamed()) << "the kept file was not read";
  WriteText(file, renamed);
  {
    ScopedVariable other("XDG_DATA_HOME", (folder / "data").string());
    EXPECT_FALSE(readsRenamed()) << "another environment took the kept catalog";
  }
  // The altered text is put back because the look-up above may have replaced it with a fresh
  // catalog. The other variable has its old value again by now, so the new folder is the only
  // difference left.
  WriteText(file, renamed);
  std::filesystem::create_directories(folder / "config" / "fontconfig");
  EXPECT_FALSE(readsRenamed()) << "a new user configuration folder took the kept catalog";
  ExpectSameFaces(FontCatalog::Kept(file), listed);

  // Damaged files: cut short, a field longer than the file, an unknown first line, empty.
  const std::string whole = FileText(file);
  for (const std::string& damaged : {whole.substr(0, whole.size() / 2), whole.substr(0, whole.size() - 1),
                                     std::string("mireval font catalog 2\n99999:x"),
                                     "other" + whole, std::string()}) {
    WriteText(file, damaged);
    ExpectSameFaces(FontCatalog::Kept(file), listed);
    EXPECT_EQ(FileText(file).size(), whole.size()) << "the kept file was not made afresh";
  }
  // A file that cannot be written costs only the build.
  std::filesystem::remove_all(folder / "cache");
  WriteText(folder / "cache", "a file where the folder should be");
  ExpectSameFaces(FontCatalog::Kept(file), listed);
}

// A kept file's fields: length, colon, bytes; the parse takes every one and refuses a file
// with a count, a number, a length or a face position that does not hold, or a ranking kept
// twice.
TEST(FontCatalog, AKeptFileIsParsedWholeOrNotAtAll) {
  // Writes one field the way the catalog stores it: "/f" becomes "2:/f".
  const auto f = [](std::string_view x) { return std::to_string(x.size()) + ":" + std::string(x); };
  std::string head = "mireval font catalog 2\n";
  for (const char* name : {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT", "HOME", "XDG_CONFIG_HOME",
                           "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
    head += f(name) + f("unset");
  }
  // One stamp: the count, then the path and its stamp text.
  head += f("1") + f("/f") + f("-");
  // A face in stored order: number of families, the families, full name, file, index, italic,
  // weight, condensed, coverage. The coverage is the largest 32-bit value, which a signed 32-bit
  // read would not hold.
  const std::string face = f("2") + f("Sample") + f("Sample Alt") + f("Sample Bold") + f("/f/SampleBd.ttc") + f("3") +
                           f("1") + f("700") + f("0") + f("4294967295");
  // One ranking: its family and character (65), then the number of positions and the positions
  // themselves, which point into the list of faces.
  const std::string ranking = f("1") + f("Sans") + f("65") + f("1") + f("0");
  const std::string folders = f("2") + f("/f") + f("/f/sub");
  const std::string answers = f("1") + f("face Sans") + f("/f/Sans.ttf");
  const std::optional<KeptCatalog> kept = ParseKeptCatalog(head + f("1") + face + ranking + folders + answers);
  ASSERT_TRUE(kept.has_value());
  EXPECT_EQ(kept->environment.size(), 7u);
  ASSERT_EQ(kept->stamps.size(), 1u);
  EXPECT_EQ(kept->stamps[0], (std::pair<std::string, std::string>{"/f", "-"}));
  ASSERT_EQ(kept->faces.size(), 1u);
  const FontFace& got = kept->faces[0];
  EXPECT_EQ(got.families, (std::vector<std::string>{"Sample", "Sample Alt"}));
  EXPECT_EQ(got.fullName, "Sample Bold");
  EXPECT_EQ(got.file, "/f/SampleBd.ttc");
  EXPECT_EQ(got.index, 3);
  EXPECT_TRUE(got.italic);
  EXPECT_EQ(got.weight, 700);
  EXPECT_FALSE(got.condensed);
  EXPECT_EQ(got.coverage, 4294967295u);
  EXPECT_EQ(kept->rankings, (std::map<std::pair<std::string, int64_t>, std::vector<size_t>>{{{"Sans", 65}, {0}}}));
  EXPECT_EQ(kept->fontFolders, (std::vector<std::string>{"/f", "/f/sub"}));
  EXPECT_EQ(kept->answers, (std::map<std::string, std::string>{{"face Sans", "/f/Sans.ttf"}}));
  const std::string body = f("1") + face;
  const std::string none = f("0") + f("0");  // no folders, no answers
  // The same header and face with empty lists after them are accepted, so the refusals below come
  // from what each text changes and not from this shared part.
  EXPECT_TRUE(ParseKeptCatalog(head + body + f("0") + none).has_value());
  // Each text breaks one rule. Counts must match what follows: two faces announced and one given,
  // or no answer count at all. Nothing may trail the last field. With the family count set to 0
  // the fields shift, "Sample" becomes the full name, "Sample Alt" the file, and "Sample Bold"
  // lands where the index number belongs. A ranking may not point at position 1 when there is one
  // face, and neither a ranking nor an answer key may appear twice.
  for (const std::string& bad :
       {head + f("2") + face + f("0") + none, head + body + f("0") + none + "x", head + f("1") + face.substr(1) + f("0") + none,
        head + f("1") + f("0") + face.substr(3) + f("0") + none, head + f("-1"), head + f("1") + face.substr(0, 40),
        head + body, head + body + f("1") + f("Sans") + f("65") + f("1") + f("1") + none,
        head + body + f("2") + f("Sans") + f("65") + f("0") + f("Sans") + f("65") + f("0") + none,
        head + body + f("0") + f("0"), head + body + f("0") + f("2") + f("/f"),
        head + body + f("0") + f("0") + f("2") + f("k") + f("a") + f("k") + f("b")}) {
    EXPECT_FALSE(ParseKeptCatalog(bad).has_value()) << bad.substr(head.size());
  }
  // A field's length: one to nine digits and its colon, nothing else; the file's last field
  // ("1:0") written other ways.
  const std::string allButLast = head + body + f("0") + f("0");
  const struct {
    const char* last;
    bool read;
  } lengths[] = {{"1:0", true},   {"01:0", true},  {"000000001:0", true}, {"0000000001:0", false}, {":0", false},
                 {"+1:0", false}, {" 1:0", false}, {"1;0", false},        {"2:0", false},          {"1", false}};
  for (const auto& c : lengths) EXPECT_EQ(ParseKeptCatalog(allButLast + c.last).has_value(), c.read) << c.last;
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
  // A style of -1 accepts any set; otherwise the set sits in the second lowest byte. 204 << 8 is
  // 0xCC00, and adding 0x2000000 leaves that byte alone, so the look-up still finds set 204. A set
  // no node carries gives null even though the name is known.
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
  // If the repeated node stayed in its old place, the look-up would still give "/c.ttf", the
  // newest of set 0 until now.
  EXPECT_EQ(cache.FindCachedFont("Face", 0)->file, "/a.ttf");
}

}  // namespace
