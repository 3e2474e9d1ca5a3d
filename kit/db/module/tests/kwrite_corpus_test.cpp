// The whole-file loop over the corpus: with the raw keeper standing in for every class, each
// record travels unchanged, so the file's structure is the writer's alone; every drawing reads
// and writes again, the toolkit's check passes, and the toolkit's dump of the copy agrees with
// that of the original.
#include "kit/db/module/tests/kwrite_support.h"
#include "kit/rx/file_path.h"

namespace {

// The lines of hctdump's output of path (empty when it fails).
std::string kwriteDump(const std::string& path) {
  std::string out;
  if (kwriteRunHctdump(path, &out) != 0) return "hctdump failed: " + out;
  return out;
}

// The lines of text.
std::vector<std::string> kwriteLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// The differences between the dumps of a copy and its original that are not the legitimate
// ones: the maintenance release an R2000 save writes, and the application name the kit's class
// list gives the classes it registers for R2000 files.
std::string kwriteUnexpectedDifferences(const std::string& copy, const std::string& original) {
  const std::vector<std::string> a = kwriteLines(copy), b = kwriteLines(original);
  if (a.size() != b.size())
    return "line counts differ: " + std::to_string(a.size()) + " against " + std::to_string(b.size()) +
           (a.empty() ? "" : "; copy starts: " + a.front());
  std::string found;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] == b[i]) continue;
    if (a[i] == "$ACADMAINTVER 70 6" && b[i].rfind("$ACADMAINTVER 70 ", 0) == 0) continue;
    if (a[i] == " 3 \"ObjectDBX Classes\"" && b[i] == " 3 \"AutoCAD 2000\"") continue;
    found += "copy: " + a[i] + " | original: " + b[i] + "\n";
  }
  return found;
}

}  // namespace

class KwriteCorpusTest : public KwriteTest {
 protected:
  // Reads the corpus drawing name, writes it as version, expects the toolkit's check of the
  // copy to pass and answers the toolkit's dumps of the copy and of the original (empty when
  // the drawing does not read).
  std::pair<std::string, std::string> kwriteLoopDumps(const char* name, int version = 23) {
    std::vector<std::uint8_t> original = loaderCorpusBytes(name);
    const std::vector<QvString> kept = kwriteKeepFileClasses(original);
    std::pair<std::string, std::string> dumps;
    try {
      QvDbDatabasePtr database = loaderRead(original, false);
      const std::vector<std::uint8_t> copy = kwriteBytes(*database, version);
      std::string out;
      const std::string copyName = std::string("kwrite_copy_") + name;
      EXPECT_EQ(kwriteToolkitCheck(copy, copyName, &out), 0) << out;
      dumps = {kwriteDump(::testing::TempDir() + "/" + copyName),
               kwriteDump(std::string(MIREVAL_DRAWINGS_DIR) + "/dwg/" + name)};
    } catch (const QvError& error) {
      ADD_FAILURE() << qvPathToUtf8(error.description());
    }
    kwriteForgetFileClasses(kept);
    return dumps;
  }
};

TEST_F(KwriteCorpusTest, R2000DrawingsReadAndWriteAsR2000ThroughTheRawKeeper) {
  keeperClasses_ = kwriteInstallRawKeeper(true);
  for (const char* name : {"r2000-ellipse.dwg", "r2000-entities-2d.dwg", "r2000-entities-3d.dwg",
                           "r2000-leader.dwg", "r2000-multiline.dwg", "r2000-polyline.dwg",
                           "r2000-sample.dwg", "r2000-spline.dwg", "r2000-text.dwg"}) {
    SCOPED_TRACE(name);
    const auto [copy, original] = kwriteLoopDumps(name);
    EXPECT_EQ(kwriteUnexpectedDifferences(copy, original), "");
  }
}

// R13 and R14 drawings written in their own version: every record travels unchanged, so
// entity records keep their graphics flag before the size field that versions up to R14
// put there.
TEST_F(KwriteCorpusTest, R13AndR14DrawingsReadAndWriteInTheirOwnVersionThroughTheRawKeeper) {
  keeperClasses_ = kwriteInstallRawKeeper(true);
  for (const auto& [name, version] : {std::pair{"r13-example.dwg", 19}, std::pair{"r14-example.dwg", 21},
                                      std::pair{"r14-sample.dwg", 21}}) {
    SCOPED_TRACE(name);
    const auto [copy, original] = kwriteLoopDumps(name, version);
    std::ofstream(::testing::TempDir() + "/dump_copy_" + name) << copy;
    std::ofstream(::testing::TempDir() + "/dump_orig_" + name) << original;
    EXPECT_EQ(kwriteUnexpectedDifferences(copy, original), "");
  }
}
