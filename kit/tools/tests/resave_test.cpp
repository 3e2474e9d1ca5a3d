// kitresave's work: every failure names its file and leaves the output as it was, with no
// temporary file beside it; hostile nesting is re-saved, the audit dropping what loops.
#include "kit/tools/resave.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "kit/db/blocks/block_explode.h"
#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/database/symbol_lookup_ops.h"
#include "kit/db/core/ids/handle_text.h"
#include "kit/db/entities/version_explode.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/layer_table_record.h"
#include "kit/db/symtab/text_style_table_record.h"
#include "kit/db/text/shape.h"
#include "kit/rx/memory_stream.h"
#include "kit/rx/rx_class.h"
#include "kit/host/fuzz/road_drawings.h"
#include "kit/host/kit_entry_points.h"
#include "kit/rx/file_buf.h"
#include "kit/rx/file_path.h"
#include "kit/rx/runtime.h"
#include "kit/tools/tests/kittool_run.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_scratch.h"
#include "tools/make_shx/shp_parser.h"
#include "tools/make_shx/shx_writer.h"

namespace {

namespace fs = std::filesystem;

class KittoolResave : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string folder = testScratchPath("kittool_resave_XXXXXX");
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    folder_ = folder;
    session_.start();
  }
  void TearDown() override {
    session_.stop();
    fs::remove_all(folder_);
  }
  // The drawing of shape saved in the folder as name; by default one the kit reads whole, a
  // new drawing's tables and dictionaries.
  std::string drawing(QvRoadShape shape = QvRoadShape::kBaseTables, int depth = 0, const std::string& name = "in.dwg") {
    const std::vector<std::uint8_t> bytes = qvRoadDrawingBytes(session_.hostServices(), shape, depth);
    const std::string path = (folder_ / name).string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
  }
  std::vector<std::string> folderEntries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  QvKitHostSession session_;
  fs::path folder_;
};

TEST_F(KittoolResave, FailuresNameTheFileAndLeaveTheOutputAsItWas) {
  const std::string output = (folder_ / "out.dwg").string();
  struct Case {
    std::string input;
    std::string output;
    std::string startOfLine;
    std::string mentions;
  };
  const std::string empty = (folder_ / "empty.dwg").string();
  std::ofstream{empty};
  const std::string folder = (folder_ / "folder.dwg").string();
  fs::create_directory(folder);
  const std::string noModelSpace = testDataDir() + "/no-model-space-block.dwg";
  const std::string cutR12 = (folder_ / "cut-r12.dwg").string();
  std::ofstream(cutR12, std::ios::binary) << "AC1009" << std::string(100, '\0');
  const Case cases[] = {
      {(folder_ / "missing.dwg").string(), output, (folder_ / "missing.dwg").string() + ": ",
       "(No such file or directory)"},
      {empty, output, empty + ": ", "the file is empty"},
      // Made by an earlier writer: its header names no model space block the reader finds.
      {noModelSpace, output, noModelSpace + ": ", "Null object Id: the model space block (*Model_Space)"},
      {folder, output, folder + ": ", "Can't open file: \"" + folder + "\" (not a regular file)"},
      // The reader's own text reaches the line, not a blanket "cannot read".
      {cutR12, output, cutR12 + ": ", "Dwg object improperly read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input + " -> " + c.output);
    std::ofstream(output) << "previous";
    const std::string line = qvResaveDrawing(session_, c.input, c.output);
    EXPECT_EQ(line.rfind(c.startOfLine, 0), 0u) << line;
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    EXPECT_NE(line.find(c.mentions), std::string::npos) << line;
    std::ifstream kept(output);
    std::stringstream bytes;
    bytes << kept.rdbuf();
    EXPECT_EQ(bytes.str(), "previous");
    EXPECT_EQ(folderEntries(), (std::vector<std::string>{"cut-r12.dwg", "empty.dwg", "folder.dwg", "out.dwg"}));
  }
}

// The output side: the drawing is read and audited before anything is made beside the
// output; a link at the output is written through; the new file has the mode new files get;
// an output that cannot take a drawing fails naming it, leaving nothing behind.
TEST_F(KittoolResave, TheOutputIsReplacedWholeOrNotAtAll) {
  const std::string input = drawing();
  fs::create_directory(folder_ / "folder.dwg");
  std::ofstream(folder_ / "target.dwg") << "previous";
  fs::permissions(folder_ / "target.dwg", fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink(folder_ / "target.dwg", folder_ / "link.dwg");
  struct Case {
    std::string output;
    bool written;
    std::string replaced;  // the file that holds the drawing afterwards, or the reason it is not
  };
  const Case cases[] = {
      {(folder_ / "folder.dwg").string(), false, "(Is a directory)"},
      {(folder_ / "no-folder" / "out.dwg").string(), false, "(No such file or directory)"},
      {(folder_ / "link.dwg").string(), true, (folder_ / "target.dwg").string()},
      {(folder_ / "new.dwg").string(), true, (folder_ / "new.dwg").string()},
  };
  const std::vector<std::string> before = {"folder.dwg", "in.dwg", "link.dwg", "target.dwg"};
  const mode_t mask = ::umask(027);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    const std::string line = qvResaveDrawing(session_, input, c.output);
    if (!c.written) {
      EXPECT_EQ(line.rfind(c.output + ": ", 0), 0u) << line;
      EXPECT_NE(line.find(c.replaced), std::string::npos) << line;
      EXPECT_EQ(folderEntries(), before);
      continue;
    }
    EXPECT_EQ(line, "");
    EXPECT_TRUE(fs::is_symlink(folder_ / "link.dwg"));
    struct stat status {};
    ASSERT_EQ(::stat(c.replaced.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u);
    std::ifstream written(c.replaced, std::ios::binary);
    std::string head(6, ' ');
    written.read(head.data(), 6);
    EXPECT_EQ(head, "AC1015");
  }
  ::umask(mask);
  std::vector<std::string> after = before;
  after.push_back("new.dwg");
  std::sort(after.begin(), after.end());
  EXPECT_EQ(folderEntries(), after);
}

// An output that is the input, named as it is, through a symbolic or a hard link or by another
// path: kitresave refuses it in the converter's words and leaves the input's bytes as they were.
std::string fileBytes(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

TEST_F(KittoolResave, AnOutputThatIsTheInputIsRefusedAndTheInputKept) {
  const std::string input = drawing();
  const std::string original = fileBytes(input);
  fs::create_symlink(input, folder_ / "link.dwg");
  fs::create_hard_link(input, folder_ / "hard.dwg");
  fs::create_directory(folder_ / "sub");
  const std::vector<std::string> before = folderEntries();
  const std::string outputs[] = {
      input,
      (folder_ / "link.dwg").string(),
      (folder_ / "hard.dwg").string(),
      (folder_ / "sub" / ".." / "in.dwg").string(),
  };
  for (const std::string& output : outputs) {
    SCOPED_TRACE(output);
    const KittoolRun run = kittoolRun("kitresave", input + " " + output);
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_EQ(run.out, "kitresave: The output file " + output + " is the input file; it is left as it is.\n");
    EXPECT_EQ(fileBytes(input), original);
    EXPECT_TRUE(fs::is_symlink(folder_ / "link.dwg"));
    EXPECT_EQ(folderEntries(), before);
  }
}

// A copy beyond the file size limit (ulimit -f): kitresave is not ended by the signal but
// fails naming the output, leaving nothing beside the input.
TEST_F(KittoolResave, AWriteBeyondTheFileSizeLimitFailsCleanly) {
  const std::string input = drawing();
  const std::string output = (folder_ / "out.dwg").string();
  const KittoolRun run = kittoolRun("kitresave", input + " " + output, true, "ulimit -f 8 && ");
  EXPECT_EQ(run.status, 1) << run.out;
  EXPECT_EQ(run.out.rfind("kitresave: " + output + ": ", 0), 0u) << run.out;
  EXPECT_EQ(folderEntries(), std::vector<std::string>{"in.dwg"});
}

// The tools' outputs: never written over the input (also through a link), and replaced whole
// or not at all; a write beyond the file size limit fails with the output's name and the
// system's reason, the old output kept as it was and nothing left beside it.
TEST_F(KittoolResave, ToolOutputsAreWholeOrAbsentAndNeverTheInput) {
  const std::string input = drawing();
  fs::create_symlink(input, folder_ / "link.dwg");
  const std::string oldBitmap = (folder_ / "old.bmp").string();
  const std::string output = (folder_ / "out.dwg").string();
  const struct {
    const char* what;
    std::string arguments;
    const char* shellPrefix;
    std::string line;  // what the line starts with
    const char* reason;  // what it holds after that
  } cases[] = {
      {"kitdraw's bitmap over the drawing", input + " --bitmap " + input, "",
       "kitdraw: The output file " + input + " is the input file; it is left as it is.", ""},
      {"kitdraw's bitmap over a link to the drawing", input + " --bitmap " + (folder_ / "link.dwg").string(), "",
       "kitdraw: The output file " + (folder_ / "link.dwg").string() + " is the input file; it is left as it is.", ""},
      {"kitdraw's bitmap past the file size limit", input + " --bitmap " + oldBitmap, "ulimit -f 8 && ",
       "kitdraw: " + input + ": File write error: \"" + oldBitmap + "\"", "(File too large)"},
      {"kitresave's copy past the file size limit", input + " " + output, "ulimit -f 8 && ",
       "kitresave: " + output + ": ", "(File too large)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(oldBitmap) << "old";
    const std::string original = fileBytes(input);
    const std::vector<std::string> before = folderEntries();
    const std::string program = c.arguments.find("--bitmap") != std::string::npos ? "kitdraw" : "kitresave";
    const KittoolRun run = kittoolRun(program, c.arguments, true, c.shellPrefix);
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_EQ(run.out.rfind(c.line, 0), 0u) << run.out;
    EXPECT_NE(run.out.find(c.reason, c.line.size()), std::string::npos) << run.out;
    EXPECT_EQ(fileBytes(input), original);
    EXPECT_EQ(fileBytes(oldBitmap), "old");
    EXPECT_TRUE(fs::is_symlink(folder_ / "link.dwg"));
    EXPECT_EQ(folderEntries(), before);
  }
}

// A standard output that loses what is written to it (a full disk): each tool that prints the
// drawing fails with one line saying so.
TEST_F(KittoolResave, ToolsWhoseStandardOutputFailsSaySo) {
  const std::string drawn = std::string(testDrawingsDir()) + "/dwg/r2000-entities-2d.dwg";
  const std::string solids = std::string(testDrawingsDir()) + "/dxf/3dsolids.dxf";
  for (const std::string& run : {"kitdump " + drawn, "kitdraw " + drawn, "kitdraw --gs " + drawn, "kitsat " + solids,
                                 "hctdump " + drawn}) {
    SCOPED_TRACE(run);
    const std::string program = run.substr(0, run.find(' '));
    // Standard error goes to the test's pipe (3), standard output to the full device; the
    // runner's own redirection is commented out.
    const KittoolRun told =
        kittoolRun(program, run.substr(program.size() + 1) + " 2>&3 >/dev/full #", true, "exec 3>&1; ");
    EXPECT_EQ(told.status, 1) << told.out;
    EXPECT_EQ(told.out.rfind(program + ": standard output: ", 0), 0u) << told.out;
  }
}

// Names beginning with '-' are taken as names after "--", and refused as usage before it.
TEST_F(KittoolResave, NamesBeginningWithADashComeAfterTwoDashes) {
  drawing(QvRoadShape::kBaseTables, 0, "-in.dwg");
  const std::string here = "cd '" + folder_.string() + "' && ";
  EXPECT_EQ(kittoolRun("kitresave", "-in.dwg -out.dwg", true, here).status, 2);
  const KittoolRun run = kittoolRun("kitresave", "-- -in.dwg -out.dwg", true, here);
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(folderEntries(), (std::vector<std::string>{"-in.dwg", "-out.dwg"}));
}

// --dwg-version writes the DWG of the release it names (its version stamp first), which reads
// again; a release it does not name, and one asked for with --r12, are usage faults.
TEST_F(KittoolResave, DwgVersionWritesTheNamedRelease) {
  const std::string input = drawing();
  const std::pair<const char*, const char*> releases[] = {
      {"R2000", "AC1015"}, {"R2004", "AC1018"}, {"R2007", "AC1021"}, {"R2010", "AC1024"}};
  for (const auto& [release, stamp] : releases) {
    const std::string output = (folder_ / (std::string(release) + ".dwg")).string();
    const KittoolRun run = kittoolRun("kitresave", std::string("--dwg-version ") + release + " " + input + " " + output);
    ASSERT_EQ(run.status, 0) << release << ": " << run.out;
    char head[6] = {};
    std::ifstream(output, std::ios::binary).read(head, sizeof head);
    EXPECT_EQ(std::string(head, sizeof head), stamp) << release;
    EXPECT_EQ(kittoolRun("kitresave", output + " " + (folder_ / "again.dwg").string()).status, 0) << release;
  }
  const std::string out = (folder_ / "out.dwg").string();
  for (const char* options : {"--dwg-version R14", "--dwg-version", "--r12 --dwg-version R2004", "--dwg-version R2004 --r12"})
    EXPECT_EQ(kittoolRun("kitresave", std::string(options) + " " + input + " " + out).status, 2) << options;
}

// The whole road's committed seeds are the generator's drawings, each of which reads and
// re-saves: a seed the reader refuses would stop the fuzz target's replay before the audit and
// the writer it is there to reach. After a change to the writer, make_road_seeds writes them anew.
TEST_F(KittoolResave, EveryCommittedRoadSeedReadsAndReSaves) {
  const fs::path seeds = fs::path(testSourceDir()) / "kit/host/fuzz/road_seeds";
  std::vector<std::string> committed;
  for (const auto& entry : fs::directory_iterator(seeds)) committed.push_back(entry.path().filename().string());
  std::sort(committed.begin(), committed.end());
  std::vector<std::string> generated;
  for (const QvRoadSeed& seed : qvRoadSeeds()) generated.emplace_back(seed.name);
  std::sort(generated.begin(), generated.end());
  EXPECT_EQ(committed, generated);
  const std::string output = (folder_ / "out.dwg").string();
  for (const std::string& name : committed) {
    SCOPED_TRACE(name);
    EXPECT_EQ(qvResaveDrawing(session_, (seeds / name).string(), output), "");
    EXPECT_EQ(qvResaveDrawing(session_, output, (folder_ / "again.dwg").string()), "");
  }
}

// Drawings whose dictionaries hold themselves or their owners, or nest very deep: kitresave
// re-saves them leaving only its output, and the audit reports and drops each entry that would
// make the ownership a loop.
// The entries of the dictionary reached from the named-object dictionary by names.
std::vector<std::u16string> entriesAt(QvDbDatabase& database, const std::vector<const char16_t*>& names) {
  QvDbObjectId id = database.namedObjectsDictionaryId();
  for (const char16_t* name : names) id = QvDbDictionaryPtr(id.openObject(kQvDbForRead))->lookupId(name);
  std::vector<std::u16string> entries;
  QvDbDictionaryPtr dictionary(id.openObject(kQvDbForRead));
  for (QvDbDictionaryIteratorPtr it = dictionary->createIterator(kQvDictionaryNameOrder); !it->done(); it->next())
    entries.emplace_back(it->name().c_str());
  return entries;
}

TEST_F(KittoolResave, KitresaveLeavesOnlyItsSoundOutputAndTellsWhatTheAuditDropped) {
  struct Case {
    QvRoadShape shape;
    int depth;
    int dropped;  // entries the audit reports and drops
  };
  const Case cases[] = {
      {QvRoadShape::kSelfHoldingDictionary, 0, 1},
      {QvRoadShape::kDictionaryPair, 0, 1},
      {QvRoadShape::kExtensionDictionaryLoop, 0, 2},  // itself, and the layer table above it
      {QvRoadShape::kDeepDictionary, 20000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.shape));
    const std::string input = drawing(c.shape, c.depth);
    const std::string output = (folder_ / "out.dwg").string();
    const KittoolRun resave = kittoolRun("kitresave", input + " " + output);
    EXPECT_EQ(resave.status, 0) << resave.out;
    std::size_t reported = 0;
    for (std::size_t at = 0; (at = resave.out.find("Duplicate ownership of reference", at)) != std::string::npos; ++at)
      ++reported;
    EXPECT_EQ(reported, std::size_t(c.dropped)) << resave.out;
    EXPECT_EQ(folderEntries(), (std::vector<std::string>{"in.dwg", "out.dwg"}));
    // The check reads the file's structure; the plain dump reads the drawing itself.
    const KittoolRun check = kittoolRun("hctdump", "--check " + output);
    EXPECT_EQ(check.status, 0) << check.out;
    const KittoolRun opened = kittoolRun("hctdump", output);
    EXPECT_EQ(opened.status, 0) << opened.out.substr(0, 400);
    fs::remove(input);
    fs::remove(output);
  }
}

// The audit reports the looping entry against the dictionary holding it and drops it there:
// read back, the re-saved drawing holds the outer dictionary of a pair and no loop.
TEST_F(KittoolResave, TheAuditDropsTheEntryThatClosesTheLoop) {
  struct Recorder : QvDbAuditInfo {
    void printError(const QvString& name, const QvString& value, const QvString&, const QvString& repair) override {
      lines.push_back(qvPathToUtf8(name) + " | " + qvPathToUtf8(value) + " | " + qvPathToUtf8(repair));
    }
    std::vector<std::string> lines;
  };
  const std::string input = drawing(QvRoadShape::kDictionaryPair, 0, "pair.dwg");
  Recorder audit;
  QvDbDatabasePtr database = session_.readAndAudit(qvPathFromUtf8(input), &audit);
  std::vector<std::string> loops;
  for (const std::string& line : audit.lines)
    if (line.find("| Duplicate ownership of reference (") != std::string::npos) loops.push_back(line);
  ASSERT_EQ(loops.size(), 1u);
  EXPECT_EQ(loops[0].rfind("AcDbDictionary(", 0), 0u) << loops[0];
  EXPECT_NE(loops[0].find("| Removed"), std::string::npos) << loops[0];
  EXPECT_EQ(audit.errorsFixedCount(), audit.errorsFoundCount());
  const std::string output = (folder_ / "pair-out.dwg").string();
  session_.writeReplacing(*database, qvPathFromUtf8(output), 23);
  QvDbDatabasePtr back = session_.readAndAudit(qvPathFromUtf8(output));
  EXPECT_EQ(entriesAt(*back, {u"MIREVAL_FIRST"}), std::vector<std::u16string>{u"SECOND"});
  EXPECT_TRUE(entriesAt(*back, {u"MIREVAL_FIRST", u"SECOND"}).empty());
}

// A recovering read of a 2004, 2007 or 2010 drawing takes that version's own loader, and the
// database it gives is audited whole with the caller's record: kitresave --recover of a sound
// drawing reports nothing and writes the copy kitresave writes.
TEST_F(KittoolResave, ARecoveringReadOfANewerDrawingIsItsNormalReadAudited) {
  for (const char* name : {"r2004-line.dwg", "r2007-arc.dwg", "r2010-text.dwg"}) {
    SCOPED_TRACE(name);
    const std::string input = std::string(testDrawingsDir()) + "/dwg/" + name;
    QvDbAuditInfo audit;
    QvDbDatabasePtr database = session_.recover(qvPathFromUtf8(input), &audit);
    EXPECT_TRUE(audit.shouldFixErrors());
    EXPECT_GT(audit.auditedObjectCount(), 0);
    EXPECT_EQ(audit.errorsFoundCount(), 0);
    EXPECT_EQ(database->fileController(), nullptr);  // every object read at once
    const std::string plain = (folder_ / "plain.dwg").string(), recovered = (folder_ / "recovered.dwg").string();
    ASSERT_EQ(qvResaveDrawing(session_, input, plain), "");
    std::vector<std::string> findings;
    ASSERT_EQ(qvResaveDrawing(session_, input, recovered, &findings, 0, false, true), "");
    EXPECT_TRUE(findings.empty());
    std::ifstream a(plain, std::ios::binary), b(recovered, std::ios::binary);
    const std::string plainBytes{std::istreambuf_iterator<char>(a), {}}, recoveredBytes{std::istreambuf_iterator<char>(b), {}};
    EXPECT_FALSE(plainBytes.empty());
    EXPECT_TRUE(plainBytes == recoveredBytes);
  }
  // The host services' own road: without a record of the caller's, the read makes its own.
  const std::string input = std::string(testDrawingsDir()) + "/dwg/r2004-line.dwg";
  QvStreamBufPtr stream = qvSystemServices()->openFileStream(qvPathFromUtf8(input), kQvAccessRead, kQvShareDenyNone,
                                                             kQvOpenExisting);
  QvDbDatabasePtr database(session_.hostServices()->recoverDrawing(stream.get(), nullptr).get());
  ASSERT_TRUE(database);
  EXPECT_FALSE(database->modelSpaceId().isNull());
  EXPECT_EQ(database->fileController(), nullptr);
}

// What a recovering read tells its audit record: "NAME | VALUE | ACTION" for each finding,
// "INFO | TEXT" for each information line.
struct RecoverRecorder : QvDbAuditInfo {
  void printError(const QvString& name, const QvString& value, const QvString&, const QvString& action) override {
    lines.push_back(qvPathToUtf8(name) + " | " + qvPathToUtf8(value) + " | " + qvPathToUtf8(action));
  }
  void printInfo(const QvString& text) override { lines.push_back("INFO | " + qvPathToUtf8(text)); }
  bool holds(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
  int findings() const {
    return int(std::count_if(lines.begin(), lines.end(), [](const std::string& line) { return line.rfind("Dwg file | ", 0) == 0; }));
  }
  std::vector<std::string> lines;
};

std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// A damaged copy read through the recovering reader: its audit holds lines and none of absent,
// and the copy kitresave --recover makes of it reads back through the normal reader.
void expectRecovered(QvKitHostSession& session, const fs::path& folder, const std::string& file,
                     const std::vector<std::string>& lines, const std::vector<std::string>& absent = {}) {
  const std::string input = (folder / "damaged.dwg").string(), output = (folder / "copy.dwg").string();
  writeBytes(input, file);
  RecoverRecorder audit;
  QvDbDatabasePtr database = session.recover(qvPathFromUtf8(input), &audit);
  for (const std::string& line : lines) EXPECT_TRUE(audit.holds(line)) << line;
  for (const std::string& line : absent) EXPECT_FALSE(audit.holds(line)) << line;
  // No id is left dangling: every handle the drawing knows leads to an object or is erased.
  for (QvDbHandle handle = 1; handle < database->handseed(); ++handle) {
    const QvDbObjectId id = database->idFromHandle(handle);
    QvDbObjectPtr object;
    if (!id.isNull() && !id.isErased()) EXPECT_EQ(id.openObjectWithResult(object, kQvDbForRead), eQvOk) << std::hex << handle;
  }
  ASSERT_EQ(qvResaveDrawing(session, input, output, nullptr, 0, false, true), "");
  EXPECT_EQ(qvResaveDrawing(session, output, (folder / "again.dwg").string()), "");
}

// The entry of name in the dictionary of id; null when it does not open or has none.
QvDbObjectId entryOf(QvDbObjectId dictionary, const char16_t* name) {
  const QvDbDictionaryPtr opened = QvDbDictionaryPtr::cast(dictionary.openObject(kQvDbForRead).get());
  return opened ? opened->lookupId(QvString(name)) : QvDbObjectId();
}

// kitdump --all of a file without its $FINGERPRINTGUID line.
std::string dumpWithoutFingerprint(const std::string& file) {
  const KittoolRun dump = kittoolRun("kitdump", "--all " + file, false);
  EXPECT_EQ(dump.status, 0) << file;
  std::istringstream lines(dump.out);
  std::string kept, line;
  while (std::getline(lines, line))
    if (line.rfind("$FINGERPRINTGUID ", 0) != 0) kept += line + "\n";
  return kept;
}

// A sound drawing read through the recovering reader (R12 and older, R13-R2000): no finding, the summary with
// 0 errors, the audit's opening line, and the copy kitresave writes.
TEST_F(KittoolResave, ARecoveringReadOfASoundR13ToR2000DrawingFindsNothing) {
  const struct {
    const char* name;
    bool keepsFingerprint;  // R12 and older keep none: each read makes a new one
  } drawings[] = {{"r14-sample.dwg", true},       {"r2000-sample.dwg", true}, {"r2000-entities-2d.dwg", true},
                  {"r11-entities-2d.dwg", false}, {"r10-entities.dwg", false}, {"r2.6-entities.dwg", false}};
  for (const auto& [name, keepsFingerprint] : drawings) {
    SCOPED_TRACE(name);
    const std::string input = std::string(testDrawingsDir()) + "/dwg/" + name;
    RecoverRecorder audit;
    QvDbDatabasePtr database = session_.recover(qvPathFromUtf8(input), &audit);
    EXPECT_EQ(audit.findings(), 0) << audit.lines.front();
    for (const char* line : {"INFO | Recover dwg file.", "INFO | Total errors found during recover: 0.",
                             "INFO | Audit recovered database."})
      EXPECT_TRUE(audit.holds(line)) << line;
    const std::string plain = (folder_ / "plain.dwg").string(), recovered = (folder_ / "recovered.dwg").string();
    std::vector<std::string> plainFindings, recoveredFindings;
    ASSERT_EQ(qvResaveDrawing(session_, input, plain, &plainFindings), "");
    ASSERT_EQ(qvResaveDrawing(session_, input, recovered, &recoveredFindings, 0, false, true), "");
    EXPECT_EQ(recoveredFindings, plainFindings);  // the audit's own, the same for both reads
    if (keepsFingerprint)
      EXPECT_TRUE(fileBytes(plain) == fileBytes(recovered));
    else
      EXPECT_EQ(dumpWithoutFingerprint(plain), dumpWithoutFingerprint(recovered));
  }
}

// Damaged copies of an R2000 drawing: each is read with its finding reported, gives a copy the
// normal reader reads back, and keeps the sound drawing's model space; a copy of no bytes gives up.
TEST_F(KittoolResave, DamagedR2000CopiesRecoverWithTheirFindings) {
  const std::string sound = fileBytes(std::string(testDrawingsDir()) + "/dwg/r2000-sample.dwg");
  ASSERT_GT(sound.size(), 0x100u);
  const auto little32 = [&](std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | std::uint8_t(sound[at + std::size_t(i)]);
    return value;
  };
  constexpr std::size_t kClassesAddress = 25 + 9 + 1, kObjectMapAddress = 25 + 2 * 9 + 1;
  std::string noClassesAddress = sound;
  std::fill_n(noClassesAddress.begin() + kClassesAddress, 4, '\0');
  std::string badMapPiece = sound;
  badMapPiece[little32(kObjectMapAddress)] = char(0xFF);
  std::string badHeaderValue = sound;
  badHeaderValue[17] = char(badHeaderValue[17] ^ 0x01);  // a byte no reader uses
  const struct {
    const char* what;
    std::string file;
    std::vector<std::string> lines;
  } cases[] = {
      {"cut at two thirds", sound.substr(0, sound.size() * 2 / 3),
       {"Dwg file | ObjectMap has errors | Reconstruct", "INFO | Handle table (ObjectMap) was reconstructed from objects."}},
      {"an object map piece too large", badMapPiece, {"Dwg file | ObjectMap has errors | Reconstruct"}},
      {"no classes address", noClassesAddress, {"Dwg file | Classes section-locator | Skip"}},
      {"a file header that fails its check value", badHeaderValue, {"Dwg file | CRC does not match in Sections | "}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    expectRecovered(session_, folder_, c.file, c.lines, {"INFO | Total errors found during recover: 0."});
  }
  // A stamp and nothing else: no section, no record to rebuild the map from.
  const std::string stampOnly = (folder_ / "stamp.dwg").string();
  writeBytes(stampOnly, std::string("AC1015") + std::string(26, '\0'));
  RecoverRecorder audit;
  try {
    session_.recover(qvPathFromUtf8(stampOnly), &audit);
    ADD_FAILURE() << "a stamp alone recovered";
  } catch (const QvError& error) {
    EXPECT_EQ(int(error.code()), 170);
  }
  EXPECT_TRUE(audit.holds("INFO | Recovery failed."));
  EXPECT_TRUE(audit.holds("Dwg file | Header section-locator | Skip"));
  EXPECT_TRUE(audit.holds("Dwg file | Unable to recover address of section Classes | Failed"));
}

// A classes section damaged from its first class on: the classes are lost, but every object of
// a class the file does not number keeps (the tables' records come through whole), and the
// further paper-space blocks, whose layouts were of a numbered class, get new layouts.
TEST_F(KittoolResave, ADamagedClassesSectionKeepsTheKnownClassesAndGivesPaperSpacesLayouts) {
  const std::string sound = fileBytes(std::string(testDrawingsDir()) + "/dwg/r2000-sample.dwg");
  ASSERT_GT(sound.size(), 0x100u);
  std::uint32_t classes = 0;
  for (int i = 3; i >= 0; --i) classes = classes << 8 | std::uint8_t(sound[25 + 9 + 1 + std::size_t(i)]);
  ASSERT_LT(classes + 108, sound.size());
  std::string damaged = sound;
  std::fill_n(damaged.begin() + std::ptrdiff_t(classes + 28), 80, char(0xFF));  // behind sentinel, size and 8 bytes
  expectRecovered(session_, folder_, damaged, {"Dwg file | Classes list | Skip"});
  const std::string copy = dumpWithoutFingerprint((folder_ / "copy.dwg").string());
  const std::string original = dumpWithoutFingerprint(std::string(testDrawingsDir()) + "/dwg/r2000-sample.dwg");
  const auto count = [](const std::string& dump, const std::string& lead) {
    std::size_t n = 0;
    for (std::size_t at = dump.find("\n" + lead); at != std::string::npos; at = dump.find("\n" + lead, at + 1)) ++n;
    return n;
  };
  for (const char* records : {"LAYER \"", "LTYPE \"", "STYLE \"", "DIMSTYLE \""}) {
    EXPECT_GT(count(original, records), 0u) << records;
    EXPECT_EQ(count(copy, records), count(original, records)) << records;
  }
  EXPECT_EQ(count(copy, "CLASS \"ACAD_TABLE\""), 0u);
  for (const char* block : {"*Paper_Space0", "*Paper_Space1"}) {
    const std::size_t record = copy.find(std::string("\nBLOCK_RECORD \"") + block + "\"\n");
    ASSERT_NE(record, std::string::npos) << block;
    const std::size_t layout = copy.find("\n 340 ", record);
    ASSERT_NE(layout, std::string::npos) << block;
    EXPECT_NE(copy.substr(layout, 8), "\n 340 0\n") << block << " has no layout";
  }
}

// The second header, found behind the ObjFreeSpace record or by its sentinel, gives the
// addresses the file header lost; an ObjFreeSpace record that does not end where its locator
// says is reported.
TEST_F(KittoolResave, TheSecondHeaderStandsInForLostAddresses) {
  const std::string r2000 = fileBytes(std::string(testDrawingsDir()) + "/dwg/r2000-sample.dwg");
  const std::string r13 = fileBytes(std::string(testDrawingsDir()) + "/dwg/r13-example.dwg");
  ASSERT_GT(r2000.size(), 0x100u);
  ASSERT_GT(r13.size(), 0x100u);
  const auto little32 = [](const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | std::uint8_t(bytes[at + std::size_t(i)]);
    return value;
  };
  const auto locator = [](int record) { return std::size_t(25 + 9 * record + 1); };
  std::string noClasses = r2000;  // no address, and no sentinel to find the section by
  std::fill_n(noClasses.begin() + std::ptrdiff_t(little32(r2000, locator(1))), 16, '\0');
  std::fill_n(noClasses.begin() + std::ptrdiff_t(locator(1)), 4, '\0');
  std::string noObjectMap = r2000;
  std::fill_n(noObjectMap.begin() + std::ptrdiff_t(locator(2)), 4, '\0');
  std::string freeSpaceSizeWrong = r13;
  freeSpaceSizeWrong[locator(3) + 4] = char(freeSpaceSizeWrong[locator(3) + 4] + 8);
  std::string freeSpaceBeyondFile = r13;
  freeSpaceBeyondFile.replace(locator(3), 4, std::string("\x00\x00\x00\x70", 4));
  const struct {
    const char* what;
    std::string file;
    std::vector<std::string> lines, absent;
  } cases[] = {
      {"classes without address or sentinel", noClasses, {"Dwg file | Classes section-locator | Skip"},
       {"Dwg file | Classes list | Skip", "Dwg file | Unable to recover address of section Classes | Failed"}},
      {"an object map without address", noObjectMap, {"Dwg file | ObjectMap section-locator | Skip"},
       {"Dwg file | ObjectMap has errors | Reconstruct"}},
      {"an ObjFreeSpace record of the wrong size", freeSpaceSizeWrong,
       {"Dwg file | ObjFreeSpace data does not match section-locator ObjFreeSpace size | Skip"},
       {"Dwg file | Second header after ObjFreeSpace data | Skip"}},
      {"an ObjFreeSpace record beyond the file", freeSpaceBeyondFile,
       {"Dwg file | ObjFreeSpace section address 70000000 | Skip",
        "Dwg file | Second header by address from file header (ObjFreeSpace end) | Skip"},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    expectRecovered(session_, folder_, c.file, c.lines, c.absent);
  }
}

// The file offset of handle's record in the object map of an R13-R2000 drawing (0 when the map
// lists no such handle). Each piece: its big-endian size (counting its own two bytes), pairs of
// handle and offset steps from 0, a check value.
std::uint64_t recordOffsetOf(const std::string& file, std::uint64_t handle) {
  std::size_t at = 0;
  for (int i = 3; i >= 0; --i) at = at << 8 | std::uint8_t(file[25 + 2 * 9 + 1 + std::size_t(i)]);
  const auto modular = [&](std::size_t& p, bool isSigned) {
    std::int64_t value = 0;
    for (int shift = 0;; shift += 7) {
      const std::uint8_t byte = std::uint8_t(file.at(p++));
      if ((byte & 0x80) != 0) {
        value |= std::int64_t(byte & 0x7F) << shift;
        continue;
      }
      if (!isSigned) return value | std::int64_t(byte) << shift;
      value |= std::int64_t(byte & 0x3F) << shift;
      return (byte & 0x40) != 0 ? -value : value;
    }
  };
  for (;;) {
    const std::size_t size = std::size_t(std::uint8_t(file.at(at))) << 8 | std::uint8_t(file.at(at + 1));
    if (size <= 2) return 0;
    std::uint64_t current = 0;
    std::int64_t offset = 0;
    for (std::size_t p = at + 2; p < at + size;) {
      current += std::uint64_t(modular(p, false));
      offset += modular(p, true);
      if (current == handle) return std::uint64_t(offset);
    }
    at += size + 2;
  }
}

// A root table whose record cannot be read: the drawing gets a new table of its class, every
// record of that class read from the file joins it, and the copy holds the records a copy of
// the sound drawing holds, with every entity and layout (a lost block table still gives the
// space blocks the header names to the objects that name their space through it).
TEST_F(KittoolResave, ALostRootTableIsMadeAgainWithItsRecords) {
  const struct {
    const char* drawing;
    QvDbObjectId (QvDbDatabase::*table)() const;
    std::vector<std::string> lines;
    std::string records;  // how the dump's lines of the table's records begin
  } cases[] = {
      {"r2000-sample.dwg", &QvDbDatabase::layerTableId,
       {"Dwg file | Root object AcDbLayerTable | Created", "Dwg file | Record AcDbLayerTableRecord(10) is skipped | Add"},
       "LAYER \""},
      {"r2000-entities-2d.dwg", &QvDbDatabase::blockTableId,
       {"Dwg file | Root object AcDbBlockTable | Created", "Dwg file | Record AcDbBlockTableRecord(23) is skipped | Add"},
       "BLOCK_RECORD \""},
      {"r2000-sample.dwg", &QvDbDatabase::blockTableId, {"Dwg file | Root object AcDbBlockTable | Created"}, "BLOCK_RECORD \""},
  };
  const auto recordLines = [](const std::string& dump, const std::string& lead) {
    std::vector<std::string> found;
    std::istringstream lines(dump);
    for (std::string line; std::getline(lines, line);)
      if (line.rfind(lead, 0) == 0) found.push_back(line);
    return found;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.drawing);
    const std::string path = std::string(testDrawingsDir()) + "/dwg/" + c.drawing;
    const std::string sound = fileBytes(path);
    const QvDbHandle handle = (session_.readAndAudit(qvPathFromUtf8(path)).get()->*c.table)().handle();
    const std::uint64_t at = recordOffsetOf(sound, handle);
    ASSERT_GT(at, 0u);
    ASSERT_LT(at + 12, sound.size());
    std::string damaged = sound;
    std::fill_n(damaged.begin() + std::ptrdiff_t(at + 2), 8, char(0xFF));  // behind the record's size
    expectRecovered(session_, folder_, damaged, c.lines, {"Dwg file | Unable to recover root tables | Failed"});
    {
      // The new table takes the id the header names, so that what names the table finds it.
      RecoverRecorder audit;
      const QvDbDatabasePtr recovered = session_.recover(qvPathFromUtf8((folder_ / "damaged.dwg").string()), &audit);
      EXPECT_EQ((recovered.get()->*c.table)().handle(), handle);
    }
    const std::string plain = (folder_ / "plain.dwg").string();
    ASSERT_EQ(qvResaveDrawing(session_, path, plain), "");
    const std::string plainDump = dumpWithoutFingerprint(plain), copyDump = dumpWithoutFingerprint((folder_ / "copy.dwg").string());
    const std::vector<std::string> original = recordLines(plainDump, c.records);
    EXPECT_GT(original.size(), 1u);
    EXPECT_EQ(recordLines(copyDump, c.records), original);
    for (const char* lead : {"ENTITY ", "OBJECT LAYOUT "}) {
      EXPECT_GT(recordLines(plainDump, lead).size(), 1u) << lead;
      EXPECT_EQ(recordLines(copyDump, lead), recordLines(plainDump, lead)) << lead;
    }
  }
}

// A standard record or dictionary entry whose record cannot be read is reported as made and
// made again: the drawing read holds it, and the copy reads back.
TEST_F(KittoolResave, LostStandardRecordsAreMadeAgain) {
  const std::string path = std::string(testDrawingsDir()) + "/dwg/r2000-entities-2d.dwg";
  const std::string sound = fileBytes(path);
  using Find = QvDbObjectId (*)(QvDbDatabase&);
  const struct {
    const char* line;
    Find find;
  } cases[] = {
      {"Dwg file | RegApp ACAD | Created", [](QvDbDatabase& db) { return db.acadRegAppId(); }},
      {"Dwg file | LinetypeByBlock | Created", [](QvDbDatabase& db) { return db.byBlockLinetypeId(); }},
      {"Dwg file | LinetypeByLayer | Created", [](QvDbDatabase& db) { return db.byLayerLinetypeId(); }},
      {"Dwg file | LinetypeContinuous | Created", [](QvDbDatabase& db) { return db.continuousLinetypeId(); }},
      {"Dwg file | LayerZero | Created", [](QvDbDatabase& db) { return db.layerZeroId(); }},
  };
  const auto damagedCopy = [&](QvDbObjectId lost) {
    const std::uint64_t at = recordOffsetOf(sound, lost.handle());
    EXPECT_GT(at, 0u);
    EXPECT_LT(at + 12, sound.size());
    std::string damaged = sound;
    if (at > 0 && at + 12 < sound.size()) std::fill_n(damaged.begin() + std::ptrdiff_t(at + 2), 8, char(0xFF));
    return damaged;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    QvDbDatabasePtr original = session_.readAndAudit(qvPathFromUtf8(path));
    const std::string damaged = damagedCopy(c.find(*original));
    original = QvDbDatabasePtr();
    writeBytes((folder_ / "lost.dwg").string(), damaged);
    RecoverRecorder audit;
    QvDbDatabasePtr database = session_.recover(qvPathFromUtf8((folder_ / "lost.dwg").string()), &audit);
    EXPECT_TRUE(audit.holds(c.line));
    const QvDbObjectId made = c.find(*database);
    EXPECT_TRUE(made.openObject(kQvDbForRead)) << "not made";
    expectRecovered(session_, folder_, damaged, {c.line});
  }
  // The dictionary entries: the multiline style "Standard" and the plot style "Normal".
  const struct {
    const char* line;
    QvDbObjectId (QvDbDatabase::*dictionary)(bool);
    const char16_t* entry;
  } entries[] = {{"Dwg file | MlineStyle Standard | Created", &QvDbDatabase::mlineStyleDictionaryId, u"Standard"},
                 {"Dwg file | PlotStyle Normal | Created", &QvDbDatabase::plotStyleNameDictionaryId, u"Normal"}};
  for (const auto& c : entries) {
    SCOPED_TRACE(c.line);
    QvDbDatabasePtr original = session_.readAndAudit(qvPathFromUtf8(path));
    const std::string damaged = damagedCopy(entryOf((original.get()->*c.dictionary)(false), c.entry));
    original = QvDbDatabasePtr();
    writeBytes((folder_ / "lost.dwg").string(), damaged);
    RecoverRecorder audit;
    QvDbDatabasePtr database = session_.recover(qvPathFromUtf8((folder_ / "lost.dwg").string()), &audit);
    EXPECT_TRUE(audit.holds(c.line));
    EXPECT_TRUE(entryOf((database.get()->*c.dictionary)(false), c.entry).openObject(kQvDbForRead)) << "not made";
    expectRecovered(session_, folder_, damaged, {c.line});
  }
}

// A standard dictionary whose record cannot be read is reported by its class and key and made
// again in the named objects dictionary, with its standard entry where it has one.
TEST_F(KittoolResave, LostStandardDictionariesAreMadeAgain) {
  const std::string path = std::string(testDrawingsDir()) + "/dwg/r2000-entities-2d.dwg";
  const std::string sound = fileBytes(path);
  const struct {
    const char16_t* key;
    std::vector<std::string> lines;
  } cases[] = {
      {u"ACAD_GROUP", {"Dwg file | AcDbDictionary (ACAD_GROUP) | Created"}},
      {u"ACAD_MLINESTYLE",
       {"Dwg file | AcDbDictionary (ACAD_MLINESTYLE) | Created", "Dwg file | MlineStyle Standard | Created"}},
      {u"ACAD_PLOTSTYLENAME",
       {"Dwg file | AcDbDictionaryWithDefault (ACAD_PLOTSTYLENAME) | Created", "Dwg file | PlotStyle Normal | Created"}},
      {u"ACAD_PLOTSETTINGS", {"Dwg file | AcDbDictionary (ACAD_PLOTSETTINGS) | Created"}},
      {u"ACAD_LAYOUT", {"Dwg file | AcDbDictionary (ACAD_LAYOUT) | Created"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines.front());
    QvDbDatabasePtr original = session_.readAndAudit(qvPathFromUtf8(path));
    const std::uint64_t at = recordOffsetOf(sound, entryOf(original->namedObjectsDictionaryId(), c.key).handle());
    original = QvDbDatabasePtr();
    ASSERT_GT(at, 0u);
    ASSERT_LT(at + 12, sound.size());
    std::string damaged = sound;
    std::fill_n(damaged.begin() + std::ptrdiff_t(at + 2), 8, char(0xFF));  // behind the record's size
    writeBytes((folder_ / "lost.dwg").string(), damaged);
    RecoverRecorder audit;
    QvDbDatabasePtr database = session_.recover(qvPathFromUtf8((folder_ / "lost.dwg").string()), &audit);
    for (const std::string& line : c.lines) EXPECT_TRUE(audit.holds(line)) << line;
    EXPECT_TRUE(entryOf(database->namedObjectsDictionaryId(), c.key).openObject(kQvDbForRead)) << "not made";
    database = QvDbDatabasePtr();
    expectRecovered(session_, folder_, damaged, c.lines);
  }
}

// kitresave --recover tells each finding as a line whose parts are all said: a record that
// cannot be read names the read's reason, and a finding without a reason has no empty "()".
TEST_F(KittoolResave, RecoverLinesGiveTheReasonOrNoEmptyPart) {
  const std::string path = std::string(testDrawingsDir()) + "/dwg/r2000-entities-2d.dwg";
  std::string damaged = fileBytes(path);
  const QvDbHandle handle = session_.readAndAudit(qvPathFromUtf8(path))->viewTableId().handle();
  const std::uint64_t at = recordOffsetOf(damaged, handle);
  ASSERT_GT(at, 0u);
  ASSERT_LT(at + 12, damaged.size());
  std::fill_n(damaged.begin() + std::ptrdiff_t(at + 2), 8, char(0xFF));  // behind the record's size
  const std::string input = (folder_ / "damaged.dwg").string();
  writeBytes(input, damaged);
  const KittoolRun run = kittoolRun("kitresave", "--recover " + input + " " + (folder_ / "copy.dwg").string());
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out.find("()"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("): \n"), std::string::npos) << run.out;
  std::ostringstream skipped;
  skipped << "Dwg file: Object (" << std::hex << std::uppercase << handle << ") (";
  const std::size_t line = run.out.find(skipped.str());
  ASSERT_NE(line, std::string::npos) << run.out;
  EXPECT_NE(run.out.compare(line + skipped.str().size(), 1, ")"), 0) << run.out;
  EXPECT_NE(run.out.find("Dwg file: Root object AcDbViewTable: Created"), std::string::npos) << run.out;
}

// A copy cut short loses records that the records it keeps refer to: once the object map is
// rebuilt, each such reference leads to an id of its own that is erased, never to an object
// of another handle or to nothing the drawing can tell from "no reference".
TEST_F(KittoolResave, ReferencesToRecordsACutCopyLostAreErased) {
  const std::string sound = fileBytes(std::string(testDrawingsDir()) + "/dwg/r2000-sample.dwg");
  writeBytes((folder_ / "cut.dwg").string(), sound.substr(0, sound.size() * 2 / 3));
  RecoverRecorder audit;
  QvDbDatabasePtr database = session_.recover(qvPathFromUtf8((folder_ / "cut.dwg").string()), &audit);
  ASSERT_TRUE(audit.holds("INFO | Handle table (ObjectMap) was reconstructed from objects."));
  int dangling = 0;
  for (QvDbHandle handle = 1; handle < database->handseed(); ++handle) {
    const QvDbObjectId id = database->idFromHandle(handle);
    if (id.isNull() || id.openObject(kQvDbForRead, true)) continue;
    EXPECT_TRUE(id.isErased()) << std::hex << handle;
    ++dangling;
  }
  EXPECT_GT(dangling, 0);
}

// A model or paper space block whose record cannot be read is made again under the block
// table's own id for it with the entities the file gives it, and the copy holds the block and
// draws as the drawing does.
TEST_F(KittoolResave, ALostSpaceBlockIsMadeAgain) {
  const std::string path = std::string(testDrawingsDir()) + "/dwg/r2000-entities-2d.dwg";
  const std::string sound = fileBytes(path);
  QvDbDatabasePtr original = session_.readAndAudit(qvPathFromUtf8(path));
  const struct {
    const char* block;
    QvDbObjectId id;
    const char* line;
  } cases[] = {{"*Model_Space", original->modelSpaceId(), "Dwg file | ModelSpace | Created"},
               {"*Paper_Space", original->paperSpaceId(), "Dwg file | PaperSpace | Created"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.block);
    const std::uint64_t at = recordOffsetOf(sound, c.id.handle());
    ASSERT_GT(at, 0u);
    ASSERT_LT(at + 12, sound.size());
    std::string damaged = sound;
    std::fill_n(damaged.begin() + std::ptrdiff_t(at + 2), 8, char(0xFF));  // behind the record's size
    expectRecovered(session_, folder_, damaged, {c.line}, {"INFO | Recovery failed."});
    const std::string copy = dumpWithoutFingerprint((folder_ / "copy.dwg").string());
    EXPECT_NE(copy.find(std::string("\nBLOCK_RECORD \"") + c.block + "\"\n"), std::string::npos);
    const KittoolRun drawn = kittoolRun("hctdraw", (folder_ / "copy.dwg").string(), false);
    EXPECT_EQ(drawn.status, 0);
    EXPECT_EQ(drawn.out, kittoolRun("hctdraw", path, false).out);
  }
}

// Table records the file puts in the wrong place: one filed in a table of another record class
// gives way to a record of the table's class with its name, under its id; one that names
// another owner than the table listing it takes the table as its owner.
TEST_F(KittoolResave, MisplacedTableRecordsAreSetRight) {
  const std::string path = std::string(testDrawingsDir()) + "/dwg/r2000-entities-2d.dwg";
  const auto handleText = [](QvDbObjectId id) { return qvPathToUtf8(qvHandleHexText(id.handle())); };
  const struct {
    const char* what;
    QvDbObjectId (QvDbDatabase::*table)() const;  // where the layer record "STRAY" is listed
    QvDbObjectId (QvDbDatabase::*owner)() const;  // the owner it names
    std::string line;                             // with @ for the record's handle
    const char* kept;                             // the copy's line of the record, or null when it is no layer
  } cases[] = {
      {"a layer in the dimension style table", &QvDbDatabase::dimStyleTableId, &QvDbDatabase::dimStyleTableId,
       "Dwg file | Invalid class type of AcDbLayerTableRecord(@) | AcDbDimStyleTableRecord", "\nDIMSTYLE \"STRAY\"\n"},
      {"a layer owned by the named objects dictionary", &QvDbDatabase::layerTableId,
       &QvDbDatabase::namedObjectsDictionaryId, "AcDbLayerTableRecord(@) | Owner Id ", "\nLAYER \"STRAY\"\n"},
      // The VX table is checked last, in a drawing with no other finding, and its record joins
      // no other table before.
      {"a layer in the VX table", &QvDbDatabase::vxTableId, &QvDbDatabase::vxTableId,
       "Dwg file | Invalid class type of AcDbLayerTableRecord(@) | AcDbVXTableRecord", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QvDbDatabasePtr database = session_.readAndAudit(qvPathFromUtf8(path));
    QvSmartPtr<QvDbLayerTableRecord> stray = QvDbLayerTableRecord::newInstance();
    stray->setRecordName(QvString(u"STRAY"));
    const QvDbObjectId strayId = database->addObject(stray.get(), (database.get()->*c.table)());
    stray = QvSmartPtr<QvDbLayerTableRecord>();
    qvSymbolLookupOps()->adoptRecord((database.get()->*c.table)(), strayId);
    strayId.safeOpenObject(kQvDbForWrite)->setOwnerId((database.get()->*c.owner)());
    QvSmartPtr<QvMemoryStream> stream = QvMemoryStream::newStream();
    database->writeFile(stream.get(), 0, QvDbFileVersion(23), false);
    std::string bytes(stream->length(), '\0');
    stream->seek(0, kQvSeekFromStart);
    stream->getBytes(bytes.data(), std::uint32_t(bytes.size()));
    std::string line = c.line;
    line.replace(line.find('@'), 1, handleText(strayId));
    writeBytes((folder_ / "misplaced.dwg").string(), bytes);
    RecoverRecorder audit;
    session_.recover(qvPathFromUtf8((folder_ / "misplaced.dwg").string()), &audit);
    std::string held;
    for (const std::string& one : audit.lines) held += one + "\n";
    EXPECT_NE(("\n" + held).find("\n" + line), std::string::npos) << line << " in\n" << held;
    if (c.kept == nullptr) {
      EXPECT_EQ(audit.findings(), 1) << held;
      QvDbDatabasePtr recovered = session_.recover(qvPathFromUtf8((folder_ / "misplaced.dwg").string()), &audit);
      QvDbObjectPtr record = strayId.isNull() ? QvDbObjectPtr() : recovered->idFromHandle(strayId.handle()).openObject(kQvDbForRead);
      ASSERT_TRUE(record);
      EXPECT_EQ(qvPathToUtf8(record->runtimeClass()->className()), "AcDbVXTableRecord");
    }
    expectRecovered(session_, folder_, bytes, {});
    const std::string copy = dumpWithoutFingerprint((folder_ / "copy.dwg").string());
    if (c.kept != nullptr)
      EXPECT_NE(copy.find(c.kept), std::string::npos);
    else
      EXPECT_EQ(copy.find("\nLAYER \"STRAY\"\n"), std::string::npos);
  }
}

// What the explode for older files is asked for while a drawing is saved.
std::vector<std::pair<std::string, int>>& explodesAsked() {
  static std::vector<std::pair<std::string, int>> asked;
  return asked;
}
QvDbEntityPtr recordedExplode(QvDbEntity& entity, int version, bool replace) {
  explodesAsked().emplace_back(qvPathToUtf8(entity.runtimeClass()->className()), version);
  return qvExplodeEntity(entity, version, replace);
}

// R12 files know no solids, regions or bodies: an R12 save asks the explode for older files for
// each (what it draws takes its place), the drawing is as it was after the save, and an R2000
// save keeps them.
TEST_F(KittoolResave, SolidsAndRegionsGiveWayToWhatTheyDrawInAnR12Save) {
  QvDbDatabasePtr database = session_.readAndAudit(qvPathFromUtf8(std::string(testDrawingsDir()) + "/dwg/r2000-sample.dwg"));
  const auto isModelerKind = [](const std::string& name) {
    return name == "AcDb3dSolid" || name == "AcDbRegion" || name == "AcDbBody";
  };
  // The model space's solids, regions and bodies, sorted by kind.
  const auto modelKinds = [&] {
    std::vector<std::string> kinds;
    QvDbBlockTableRecordPtr model(database->modelSpaceId().safeOpenObject(kQvDbForRead));
    for (QvDbObjectIteratorPtr it = model->newEntityIterator(); !it->done(); it->step()) {
      const std::string name = qvPathToUtf8(it->objectId().safeOpenObject(kQvDbForRead)->runtimeClass()->className());
      if (isModelerKind(name)) kinds.push_back(name);
    }
    std::sort(kinds.begin(), kinds.end());
    return kinds;
  };
  const std::vector<std::string> kept = modelKinds();
  ASSERT_EQ(kept, (std::vector<std::string>{"AcDb3dSolid", "AcDb3dSolid", "AcDbRegion"}));
  const QvEntityVersionExplode installed = qvEntityVersionExplode();
  ASSERT_NE(installed, nullptr);
  qvEntityVersionExplode() = &recordedExplode;
  for (const int version : {kQvDwgVersionR12, kQvDwgVersionR2000}) {
    SCOPED_TRACE(version);
    explodesAsked().clear();
    QvSmartPtr<QvMemoryStream> stream = QvMemoryStream::newStream();
    database->writeFile(stream.get(), 0, QvDbFileVersion(version), false);
    EXPECT_GT(stream->length(), 0u);
    std::vector<std::pair<std::string, int>> expected;
    if (version == kQvDwgVersionR12)
      for (const std::string& kind : kept) expected.emplace_back(kind, version);
    // (the other kinds R12 lacks ask it too)
    std::vector<std::pair<std::string, int>> asked;
    for (const auto& one : explodesAsked())
      if (isModelerKind(one.first)) asked.push_back(one);
    std::sort(asked.begin(), asked.end());
    EXPECT_EQ(asked, expected);
    EXPECT_EQ(modelKinds(), kept);
  }
  qvEntityVersionExplode() = installed;
}

// An R12-and-older drawing's shape names its shape by number and its shape file by the style
// record: read without the shape file's font it keeps both, so the audit keeps the shape and
// the R2000 copy holds it.
TEST_F(KittoolResave, ShapesOfR12DrawingsKeepTheirNumberAndStyle) {
  for (const char* name : {"r9-entities.dwg", "r10-entities.dwg", "r11-entities-2d.dwg", "r11-entities-3d.dwg", "r2.6-entities.dwg"}) {
    SCOPED_TRACE(name);
    const std::string input = std::string(testDrawingsDir()) + "/dwg/" + name;
    QvDbDatabasePtr database = session_.readAndAudit(qvPathFromUtf8(input));
    int shapes = 0;
    QvDbBlockTableRecordPtr model(database->modelSpaceId().safeOpenObject(kQvDbForRead));
    for (QvDbObjectIteratorPtr it = model->newEntityIterator(); !it->done(); it->step()) {
      const QvSmartPtr<QvDbShape> shape = QvSmartPtr<QvDbShape>::cast(it->objectId().safeOpenObject(kQvDbForRead).get());
      if (!shape) continue;
      ++shapes;
      EXPECT_GT(shape->shapeNumber(), 0);
      const QvSmartPtr<QvDbTextStyleTableRecord> style =
          QvSmartPtr<QvDbTextStyleTableRecord>::cast(shape->shapeStyleId().openObject(kQvDbForRead).get());
      ASSERT_TRUE(style);
      EXPECT_TRUE(style->isShapeFile());
    }
    EXPECT_EQ(shapes, 1);
    const std::string copy = (folder_ / "copy.dwg").string();
    ASSERT_EQ(qvResaveDrawing(session_, input, copy), "");
    EXPECT_NE(kittoolRun("hctdump", copy, false).out.find("\nENTITY SHAPE "), std::string::npos);
  }
}

// A shape whose shape file is loaded is filed for R12 by its name: the R12 copy still holds its
// number and its shape-file style (it held shape 0 of the first style, which the copy's audit
// removed); a shape whose name no shape file gives a number, or whose number is beyond the
// record's byte (it came back as another shape), is left out with a warning.
TEST_F(KittoolResave, ShapesKeepTheirNumbersInAnR12CopyWithTheirShapeFileLoaded) {
  const std::vector<std::uint8_t> font = mireval::shx::writeShx(mireval::shx::parseShp("*131,3,BOX\n1,8,(1,0),0\n*300,3,WIDE\n1,8,(2,0),0\n"));
  const std::string fontPath = (folder_ / "boxes.shx").string();
  writeBytes(fontPath, std::string(font.begin(), font.end()));
  QvDbDatabasePtr database =
      session_.readAndAudit(qvPathFromUtf8(std::string(testDrawingsDir()) + "/dwg/r11-entities-2d.dwg"));
  // The model space's shapes: number and name each.
  const auto shapesOf = [](QvDbDatabase& drawing) {
    std::vector<std::pair<int, std::string>> shapes;
    QvDbBlockTableRecordPtr model(drawing.modelSpaceId().safeOpenObject(kQvDbForRead));
    for (QvDbObjectIteratorPtr it = model->newEntityIterator(); !it->done(); it->step())
      if (const QvDbShapePtr shape = QvDbShapePtr::cast(it->objectId().safeOpenObject(kQvDbForRead).get()))
        shapes.emplace_back(shape->shapeNumber(), qvPathToUtf8(shape->shapeName()));
    return shapes;
  };
  QvDbObjectId styleId;
  {
    QvDbBlockTableRecordPtr model(database->modelSpaceId().safeOpenObject(kQvDbForWrite));
    for (QvDbObjectIteratorPtr it = model->newEntityIterator(); !it->done(); it->step())
      if (const QvDbShapePtr shape = QvDbShapePtr::cast(it->objectId().safeOpenObject(kQvDbForRead).get()))
        styleId = shape->shapeStyleId();
    ASSERT_FALSE(styleId.isNull());
    QvSmartPtr<QvDbTextStyleTableRecord>::cast(styleId.safeOpenObject(kQvDbForWrite).get())
        ->setFileName(qvPathFromUtf8(fontPath));
    // One the shape file does not name, one whose number an R12 record cannot hold.
    for (const char16_t* name : {u"NOSUCH", u"WIDE"}) {
      QvDbShapePtr added = QvDbShape::newInstance();
      added->applyDatabaseDefaults(database.get());
      added->assignShapeStyleId(styleId);
      added->assignSize(1.0);
      added->assignShapeName(QvString(name));
      model->appendEntity(added.get());
    }
  }
  ASSERT_EQ(shapesOf(*database),
            (std::vector<std::pair<int, std::string>>{{131, "BOX"}, {0, "NOSUCH"}, {300, "WIDE"}}));
  QvSmartPtr<QvMemoryStream> stream = QvMemoryStream::newStream();
  database->writeFile(stream.get(), 0, QvDbFileVersion(kQvDwgVersionR12), false);
  std::string bytes(stream->length(), '\0');
  stream->seek(0, kQvSeekFromStart);
  stream->getBytes(bytes.data(), std::uint32_t(bytes.size()));
  const std::string copy = (folder_ / "shapes-r12.dwg").string();
  writeBytes(copy, bytes);
  QvDbDatabasePtr read = session_.readAndAudit(qvPathFromUtf8(copy));
  // Its name is the shape file's again once the file is found; the R12 copy keeps the number.
  std::vector<std::pair<int, bool>> kept;
  QvDbBlockTableRecordPtr model(read->modelSpaceId().safeOpenObject(kQvDbForRead));
  for (QvDbObjectIteratorPtr it = model->newEntityIterator(); !it->done(); it->step())
    if (const QvDbShapePtr shape = QvDbShapePtr::cast(it->objectId().safeOpenObject(kQvDbForRead).get())) {
      const auto style = QvSmartPtr<QvDbTextStyleTableRecord>::cast(shape->shapeStyleId().openObject(kQvDbForRead).get());
      kept.emplace_back(shape->shapeNumber(), style && style->isShapeFile());
    }
  EXPECT_EQ(kept, (std::vector<std::pair<int, bool>>{{131, true}}));
}

// Damaged copies of an R11 drawing: each finding is reported, the read goes on and gives a copy
// the normal reader reads back.
TEST_F(KittoolResave, DamagedR12CopiesRecoverWithTheirFindings) {
  const std::string sound = fileBytes(std::string(testDrawingsDir()) + "/dwg/r11-entities-2d.dwg");
  ASSERT_GT(sound.size(), 0x6BFu);
  std::string blocksBeyondFile = sound;
  blocksBeyondFile.replace(0x1C, 4, std::string("\xF0\xFF\xFF\x7F", 4));
  std::string headerValueWrong = sound;
  headerValueWrong[0x100] = char(headerValueWrong[0x100] ^ 0x10);
  const struct {
    const char* what;
    std::string file;
    std::vector<std::string> lines;
  } cases[] = {
      {"a block section beyond the file", blocksBeyondFile,
       {"Dwg file | CRC does not match in Header | ", "Dwg file | File header has errors | Skip",
        "Dwg file | BlockSection address 7FFFFFF0 | Skip", "INFO | Total errors found during recover: 3."}},
      {"a header check value that does not hold", headerValueWrong,
       {"Dwg file | CRC does not match in Header | ", "INFO | Total errors found during recover: 1."}},
      {"cut behind its header", sound.substr(0, 0x700),
       {"Dwg file | File header has errors | Skip", "Dwg file | Second file header has errors | Skip"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> lines = c.lines;
    lines.push_back("INFO | Recover dwg file.");
    expectRecovered(session_, folder_, c.file, lines);
  }
}

// The lines of text holding part, in order.
std::vector<std::string> linesHolding(const std::string& text, const std::string& part) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.find(part) != std::string::npos) lines.push_back(line);
  return lines;
}

// The 2004, 2007 and 2010 saves of the sample keep their solids' and region's models in a form
// the R2000 copy cannot take: kitresave names each one on standard error, a line each, the same
// entities the R2000 save of the sample holds with their models.
// The 2004 and later samples hold the solids and the region of r2000-sample as SAB: their
// R2000 copies hold them as SAT 400 with the records of r2000-sample's, and no model is lost.
TEST_F(KittoolResave, KitresaveWritesTheSabSolidsOfNewerDrawingsAsTheSatOfR2000) {
  // The toolkit's record dump; a zero's sign is left out (SAB data holds 0 where SAT has -0).
  const auto records = [](const std::string& drawing) {
    const KittoolRun run = kittoolRun("hctsat", drawing, false);
    std::string text = run.out;
    for (std::size_t at = 0; (at = text.find("-0", at)) != std::string::npos;) {
      const char next = at + 2 < text.size() ? text[at + 2] : ' ';
      const bool alone = (at == 0 || text[at - 1] == ' ' || text[at - 1] == '(' || text[at - 1] == ',') &&
                         (next == ',' || next == ')' || next == ' ' || next == '\n');
      if (alone) text.erase(at, 1); else at += 2;
    }
    return text;
  };
  const std::string twin = records(std::string(testDrawingsDir()) + "/dwg/r2000-sample.dwg");
  ASSERT_EQ(linesHolding(twin, "version 400 result 4").size(), 3u);  // two solids and a region
  for (const char* drawing : {"r2004-sample.dwg", "r2007-sample.dwg", "r2010-sample.dwg"}) {
    SCOPED_TRACE(drawing);
    const std::string input = std::string(testDrawingsDir()) + "/dwg/" + drawing;
    const std::string output = (folder_ / "out.dwg").string();
    const KittoolRun resave = kittoolRun("kitresave", input + " " + output);
    EXPECT_EQ(resave.status, 0) << resave.out;
    EXPECT_TRUE(linesHolding(resave.out, "its solid model").empty()) << resave.out;
    EXPECT_EQ(records(output), twin);
    fs::remove(output);
  }
}

// The SAT 700 solids of 3dsolids.dxf carry refinement records: they reach the R2000 copy as
// SAT 400, every one parsed by the toolkit.
TEST_F(KittoolResave, KitresaveWritesTheSat700SolidsOfADxfFileAsSat400) {
  const std::string input = std::string(testDrawingsDir()) + "/dxf/3dsolids.dxf";
  const std::string output = (folder_ / "solids.dwg").string();
  const KittoolRun resave = kittoolRun("kitresave", input + " " + output);
  EXPECT_EQ(resave.status, 0) << resave.out;
  EXPECT_TRUE(linesHolding(resave.out, "its solid model").empty()) << resave.out;
  EXPECT_EQ(linesHolding(kittoolRun("hctsat", output, false).out, "version 400 result 4").size(), 5u);
  fs::remove(output);
}

}  // namespace
