// The whole-file loop over the corpus: with the raw keeper standing in for every class, each
// record travels unchanged, so the file's structure is the writer's alone; every drawing reads
// and writes again in its own version (R2000 also from R13/R14 once the entity classes read
// their records), the toolkit's check passes, and the toolkit's dump of the copy agrees with
// that of the original.
#include "kit/db/module/tests/kwrite_support.h"

#include <algorithm>
#include <cctype>
#include <functional>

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

// A line of a copy's dump that may stand for the original's line.
using KwriteAllowedDifference = std::function<bool(const std::string& copy, const std::string& original)>;

// Both lines start with start (they differ in the value only).
KwriteAllowedDifference kwriteValueOf(std::string start) {
  return [start](const std::string& copy, const std::string& original) {
    return copy.rfind(start, 0) == 0 && original.rfind(start, 0) == 0;
  };
}

// The copy's line is copyLine where the original's is originalLine.
KwriteAllowedDifference kwriteSpelling(std::string copyLine, std::string originalLine) {
  return [copyLine, originalLine](const std::string& copy, const std::string& original) {
    return copy == copyLine && original == originalLine;
  };
}

// Both lines start with start and a quoted name, the copy's the start of the original's in
// upper case (the name as an R13/R14 save shortens it).
KwriteAllowedDifference kwriteShortenedName(std::string start) {
  return [start](const std::string& copy, const std::string& original) {
    if (copy.rfind(start + "\"", 0) != 0 || original.rfind(start + "\"", 0) != 0 || copy.back() != '"') return false;
    std::string upper = original;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return upper.rfind(copy.substr(0, copy.size() - 1), 0) == 0;
  };
}

// Differences of every re-save: the maintenance release the save writes, and the application
// name the kit's class list gives the classes the save preparation registers (R2000 files name
// them "AutoCAD 2000", R13/R14 files from newer programs "ObjectDBX Classes").
const std::vector<KwriteAllowedDifference> kwriteEveryResave = {
    kwriteValueOf("$ACADMAINTVER 70 "),
    kwriteSpelling(" 3 \"ObjectDBX Classes\"", " 3 \"AutoCAD 2000\""),
    kwriteSpelling(" 3 \"AutoCAD 2000\"", " 3 \"ObjectDBX Classes\""),
};

// The differences between the dumps of a copy and its original that are not allowed.
std::string kwriteUnexpectedDifferences(const std::string& copy, const std::string& original,
                                        const std::vector<KwriteAllowedDifference>& allowed = kwriteEveryResave) {
  const std::vector<std::string> a = kwriteLines(copy), b = kwriteLines(original);
  if (a.size() != b.size())
    return "line counts differ: " + std::to_string(a.size()) + " against " + std::to_string(b.size()) +
           (a.empty() ? "" : "; copy starts: " + a.front());
  const auto isAllowed = [&](const std::string& mine, const std::string& theirs) {
    return std::any_of(allowed.begin(), allowed.end(),
                       [&](const KwriteAllowedDifference& difference) { return difference(mine, theirs); });
  };
  std::string found;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i] && !isAllowed(a[i], b[i])) found += "copy: " + a[i] + " | original: " + b[i] + "\n";
  return found;
}

// The original's dump without what an R13/R14 re-save legitimately leaves out:
// - dictionary entries without name and object (the kit drops them when it reads a
//   dictionary);
// - empty dictionaries the copy does not have (the load drops layer 0's empty extension
//   dictionary);
// - the application data in which a newer program kept the 2007 dimension variables (the load
//   takes them into the style; writing them back to R13/R14 waits for round-trip xrecords).
std::string kwriteWithoutLeftOut(const std::string& original, const std::string& copy) {
  static const std::vector<std::string> kTakenApps = {
      " 1001 \"ACAD_DSTYLE_DIMTEXT_FILL\"", " 1001 \"ACAD_DSTYLE_DIM_LINETYPE\"",
      " 1001 \"ACAD_DSTYLE_DIM_EXT1_LINETYPE\"", " 1001 \"ACAD_DSTYLE_DIM_EXT2_LINETYPE\""};
  const std::vector<std::string> lines = kwriteLines(original);
  std::string kept;
  for (std::size_t at = 0; at < lines.size();) {
    const std::string& line = lines[at];
    if (line == " 3 \"\"" && at + 1 < lines.size() && lines[at + 1] == " 350 0") {
      at += 2;
      continue;
    }
    const bool emptyDictionary = line.rfind("OBJECT DICTIONARY ", 0) == 0 && at + 3 < lines.size() &&
                                 lines[at + 2] == " 360 0" && lines[at + 3][0] != ' ';
    if (emptyDictionary && copy.find(line + "\n") == std::string::npos) {
      at += 3;
      continue;
    }
    if (std::find(kTakenApps.begin(), kTakenApps.end(), line) != kTakenApps.end()) {
      // The application's items: groups 1000 to 1071 up to the next application.
      const auto isItem = [](const std::string& item) {
        return item.size() > 6 && item.compare(0, 3, " 10") == 0 && std::isdigit(item[3]) &&
               std::isdigit(item[4]) && item[5] == ' ' && item.compare(0, 6, " 1001 ") != 0;
      };
      for (++at; at < lines.size() && isItem(lines[at]);) ++at;
      continue;
    }
    kept += line + "\n";
    ++at;
  }
  return kept;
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

// R13 and R14 drawings written in their own version: entity records keep their graphics flag
// before the size field, which versions up to R14 put there; the classes built file their
// records in the version's form. Besides the differences of every re-save:
// - ATTDIA and OSMODE, which R13/R14 files hold for the host program, are not kept (the copy
//   has the defaults);
// - the DIMBLK arrowhead block, which these versions name, is not found while block records
//   are not built (the copy names none);
// - application and dictionary entry names that R13/R14 do not allow (lower case, long) are
//   shortened by the save; the originals come from a newer program that kept them;
// - what kwriteWithoutLeftOut leaves out of the original.
TEST_F(KwriteCorpusTest, R13AndR14DrawingsReadAndWriteInTheirOwnVersion) {
  std::vector<KwriteAllowedDifference> allowed = kwriteEveryResave;
  for (const char* start : {"$ATTDIA 70 ", "$OSMODE 70 ", "$DIMBLK 1 ", "dimblkHandle "})
    allowed.push_back(kwriteValueOf(start));
  for (const char* start : {"APPID ", " 1001 ", " 3 "}) allowed.push_back(kwriteShortenedName(start));
  keeperClasses_ = kwriteInstallRawKeeper();
  for (const auto& [name, version] : {std::pair{"r13-example.dwg", 19}, std::pair{"r14-example.dwg", 21},
                                      std::pair{"r14-sample.dwg", 21}}) {
    SCOPED_TRACE(name);
    const auto [copy, original] = kwriteLoopDumps(name, version);
    EXPECT_EQ(kwriteUnexpectedDifferences(copy, kwriteWithoutLeftOut(original, copy), allowed), "");
  }
}
