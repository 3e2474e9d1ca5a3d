/*
 * Builds small folder trees, runs the scan or the pairing on them and compares whole path lists,
 * so the order of the results is tested along with their content. The fixture's tree mixes names
 * that must be found with ones that must be passed over, and the trash setting points inside it.
 * The pairing tests also look at the folders left below the output, and the last one checks a
 * shared drawing folder against an independent count.
 */
#include "frontend/files/drawing_scan.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "frontend/platform/ascii_case.h"
#include "frontend/platform/tests/test_folders.h"
#include "tests/support/test_paths.h"

namespace fs = std::filesystem;

namespace {

// The order of relatives is kept and the lists are compared exactly, so an expected list also
// states the scan order.
std::vector<fs::path> Under(const fs::path& root, std::initializer_list<const char*> relatives) {
  std::vector<fs::path> paths;
  for (const char* relative : relatives) paths.push_back(root / relative);
  return paths;
}

class DrawingScanTest : public ::testing::Test {
 protected:
  // XDG_DATA_HOME is set to root/data, which makes root/data/Trash the user's trash folder
  // whatever the account running the tests has set.
  DrawingScanTest() : data_("XDG_DATA_HOME", (folder_ / "root" / "data").string()) {
    // The folder x.dwg is named like a drawing but must only be entered, and a.dwgx contains the
    // extension without ending in it.
    for (const char* name : {"plan.DWG", "a.dwgx", "a.b.dwg", "notes.txt", "x.dwg/inner.dwg",
                             "Sub/B.dwg", "Sub/deeper/c.Dwg", "RECYCLER/gone.dwg",
                             ".Trash-1000/gone.dwg", "data/Trash/files/gone.dwg"}) {
      WriteTextFile(root() / name, "");
    }
    ::mkfifo((root() / "pipe.dwg").c_str(), 0600);
    // Leads back to the root, whose device and inode the walk has already recorded, so a recursive
    // scan does not descend again.
    fs::create_directory_symlink(root(), root() / "loop");
    // Found beside its target, since files, unlike folders, are not checked for being met twice.
    fs::create_symlink(root() / "plan.DWG", root() / "link.dwg");
    fs::create_symlink(root() / "nowhere.dwg", root() / "dangling.dwg");
  }

  fs::path root() const { return folder_ / "root"; }

  // Must stand before data_: members are initialized in declaration order, and data_ is built from
  // this folder's path.
  TempFolder folder_;
  ScopedEnvironment data_;
};

TEST_F(DrawingScanTest, FindsDrawingFilesOnly) {
  for (const char* extension : {"DWG", "dwg", ".dwg"}) {
    // The entry already in the list must survive, as the scan appends.
    std::vector<fs::path> found{"kept"};
    ScanFolderForDrawings(root(), extension, false, found);
    EXPECT_EQ(found, (std::vector<fs::path>{"kept", root() / "a.b.dwg", root() / "link.dwg",
                                            root() / "plan.DWG"}))
        << extension;
  }
  std::vector<fs::path> found;
  ScanFolderForDrawings(root(), "dwg", true, found);
  // Plain byte order would put Sub before a.b.dwg; without case it follows plan.DWG.
  EXPECT_EQ(found, Under(root(), {"a.b.dwg", "link.dwg", "plan.DWG", "Sub/B.dwg",
                                  "Sub/deeper/c.Dwg", "x.dwg/inner.dwg"}));
}

TEST_F(DrawingScanTest, SkipsTrashAndMissingFolders) {
  // Here the skipped folder is the starting point itself, so the walk ends at its first check.
  // data/Trash/files is caught because the whole trash path is a prefix of it.
  const char* skipped[] = {"RECYCLER", ".Trash-1000", "data/Trash", "data/Trash/files", "missing"};
  for (const char* relative : skipped) {
    std::vector<fs::path> found;
    ScanFolderForDrawings(root() / relative, "dwg", true, found);
    EXPECT_TRUE(found.empty()) << relative;
  }
  // Decided from the components of the path alone, so these folders need not exist.
  EXPECT_TRUE(IsTrashFolder("/media/usb/$Recycle.Bin/S-1-5"));
  EXPECT_TRUE(IsTrashFolder("/media/usb/Recycled"));
  EXPECT_FALSE(IsTrashFolder("/home/user/recycling"));
  // The parent of the trash folder is not trash: "Trash" is left unmatched when the components are
  // compared.
  EXPECT_FALSE(IsTrashFolder(root() / "data"));
}

TEST(CollectDrawings, MirrorsATwoLevelTree) {
  TempFolder folder;
  const fs::path in = folder / "in";
  const fs::path out = folder / "out";
  for (const char* name : {"top.dwg", "drawing.DXF", "readme.txt", "L1/one.dwg", "L1/L2/two.dxf",
                           "L1/L2/three.dwg", "L1/empty/.keep"}) {
    WriteTextFile(in / name, "");
  }
  fs::create_directory(out);

  std::vector<fs::path> inputs, outputs;
  // Starting from 5 shows that count is added to: the five drawings found give 10.
  EXPECT_EQ(CollectDrawings(in, out, {".dwg", ".dxf"}, ".pdf", true, inputs, outputs, true, 5),
            10u);
  // Files and folders are sorted together at each level, so L2 comes before one.dwg within L1.
  EXPECT_EQ(inputs, Under(in, {"drawing.DXF", "L1/L2/three.dwg", "L1/L2/two.dxf", "L1/one.dwg",
                               "top.dwg"}));
  EXPECT_EQ(outputs, Under(out, {"drawing.pdf", "L1/L2/three.pdf", "L1/L2/two.pdf", "L1/one.pdf",
                                 "top.pdf"}));
  for (const char* made : {"L1", "L1/L2"}) EXPECT_TRUE(fs::is_directory(out / made)) << made;
  EXPECT_FALSE(fs::exists(out / "L1" / "empty"));  // holds no drawing

  const fs::path flat = folder / "flat";
  fs::create_directory(flat);
  inputs.clear();
  outputs.clear();
  // With one extension and no subfolders, only top.dwg remains of the five drawings.
  EXPECT_EQ(CollectDrawings(in, flat, {".DWG"}, ".pdf", false, inputs, outputs, false, 0), 1u);
  EXPECT_EQ(inputs, Under(in, {"top.dwg"}));
  EXPECT_EQ(outputs, Under(flat, {"top.pdf"}));
  EXPECT_TRUE(fs::is_empty(flat));

  EXPECT_EQ(
      CollectDrawings(folder / "missing", out, {".dwg"}, ".pdf", true, inputs, outputs, true, 3),
      3u);
}

// The output folder inside the input folder is neither scanned nor mirrored into itself, and
// the folders of an earlier run's output (PDFs only) are not mirrored by a later run.
TEST(CollectDrawings, LeavesTheOutputFolderOutOfTheScan) {
  TempFolder folder;
  const fs::path in = folder / "in";
  for (const char* name : {"top.dwg", "sub/one.dxf", "pdf/stray.dwg", "old/top.pdf",
                           "old/sub/one.pdf", "old/pdf/.keep"}) {
    WriteTextFile(in / name, "");
  }
  // Gives in/pdf a second path; the walk must recognize it by device and inode.
  fs::create_directory_symlink(in / "pdf", in / "sub" / "to-output");
  struct Case {
    const char* output;  // relative to the temporary folder
    std::vector<const char*> inputs, outputs;  // inputs relative to in, outputs to output
    std::vector<const char*> absent;           // relative to output
  };
  // The last case needs its own list: with in as the output, in/old is there from the start.
  const std::vector<const char*> noMirror = {"pdf/pdf", "sub/pdf", "old", "pdf/sub/to-output"};
  // The cases share one tree and run in order, so empty folders mirrored by an earlier case, such
  // as in/pdf/sub from the first, are scanned by the third and must add nothing.
  const Case cases[] = {
      {"in/pdf", {"sub/one.dxf", "top.dwg"}, {"sub/one.pdf", "top.pdf"}, noMirror},
      {"in/sub/to-output", {"sub/one.dxf", "top.dwg"}, {"sub/one.pdf", "top.pdf"}, noMirror},
      {"in/new",
       {"pdf/stray.dwg", "sub/one.dxf", "top.dwg"},
       {"pdf/stray.pdf", "sub/one.pdf", "top.pdf"},
       noMirror},
      {"in",  // PDFs beside the drawings
       {"pdf/stray.dwg", "sub/one.dxf", "top.dwg"},
       {"pdf/stray.pdf", "sub/one.pdf", "top.pdf"},
       {"pdf/pdf", "sub/pdf", "new/pdf/pdf"}},
  };
  for (const Case& c : cases) {
    const fs::path out = folder / c.output;
    // Made before the scan, as the walk can leave out only an output folder whose identity it can
    // look up at its start.
    fs::create_directories(out);
    std::vector<fs::path> inputs, outputs;
    std::vector<std::string> problems;
    EXPECT_EQ(CollectDrawings(in, out, {".dwg", ".dxf"}, ".pdf", true, inputs, outputs, true, 0,
                              &problems),
              c.inputs.size())
        << c.output;
    std::vector<fs::path> expectedInputs, expectedOutputs;
    for (const char* name : c.inputs) expectedInputs.push_back(in / name);
    for (const char* name : c.outputs) expectedOutputs.push_back(out / name);
    EXPECT_EQ(inputs, expectedInputs) << c.output;
    EXPECT_EQ(outputs, expectedOutputs) << c.output;
    EXPECT_TRUE(problems.empty()) << c.output;
    for (const char* absent : c.absent)
      EXPECT_FALSE(fs::exists(out / absent)) << c.output << " " << absent;
    EXPECT_TRUE(fs::is_directory(out / "sub")) << c.output;
  }
}

// A folder whose path is longer than the system takes cannot be entered: it is reported as a
// folder that cannot be read, naming the reason, never skipped without a word; the drawings
// above it are collected.
TEST(CollectDrawings, AFolderPastTheLongestPathIsReported) {
  TempFolder folder;
  const fs::path in = folder / "in";
  WriteTextFile(in / "top.dwg", "");
  // Short enough for a single name, so that only the length of the whole path is refused.
  const std::string part(200, 'd');
  // Made one level at a time from inside the last, as no path to the deepest one may be given.
  int at = ::open(in.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(at, 0);
  fs::path deepest = in;
  // Each level adds 201 characters. With a PATH_MAX of 4096 and 40 characters for in, 20 levels
  // give 4060 and the 21st gives 4261, which ends the loop.
  while (deepest.string().size() <= PATH_MAX) {
    ASSERT_EQ(::mkdirat(at, part.c_str(), 0700), 0);
    const int next = ::openat(at, part.c_str(), O_RDONLY | O_DIRECTORY);
    ::close(at);
    ASSERT_GE(next, 0);
    at = next;
    deepest /= part;
  }
  const int file = ::openat(at, "deep.dwg", O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(file, 0);
  ::close(file);
  ::close(at);
  std::vector<fs::path> inputs, outputs;
  std::vector<std::string> problems;
  CollectDrawings(in, folder / "out", {".dwg"}, ".pdf", true, inputs, outputs, false, 0, &problems);
  EXPECT_EQ(inputs, std::vector<fs::path>{in / "top.dwg"});
  // One line only: a folder whose identity cannot be looked up is reported then and not listed, so
  // no second report follows.
  ASSERT_EQ(problems.size(), 1u);
  // The "/" after in shows that a folder below it is named, not in itself.
  EXPECT_EQ(problems[0].rfind("Cannot read the folder " + in.string() + "/", 0), 0u) << problems[0];
  EXPECT_NE(problems[0].find(std::strerror(ENAMETOOLONG)), std::string::npos) << problems[0];
  // The tree goes from its top down, one level at a time.
  std::string command = "rm -rf " + in.string();
  EXPECT_EQ(std::system(command.c_str()), 0);
}

TEST(CollectDrawings, PairsTheSharedDrawings) {
  const fs::path drawings = testDrawingsDir();
  TempFolder folder;
  std::vector<fs::path> inputs, outputs;
  const std::size_t count = CollectDrawings(drawings, folder.path(), {".dwg", ".dxf"}, ".pdf", true,
                                            inputs, outputs, true, 0);

  std::size_t expected = 0;
  // This iterator knows nothing of the scan's rules for trash and linked folders, so the counts
  // agree only while the shared tree holds no drawings those rules would treat differently.
  for (const auto& entry : fs::recursive_directory_iterator(drawings)) {
    const std::string name = entry.path().filename().string();
    expected +=
        entry.is_regular_file() && (EndsWithNoCase(name, ".dwg") || EndsWithNoCase(name, ".dxf"));
  }
  // Keeps the test from passing on an empty folder, where both counts would be 0.
  EXPECT_GT(count, 20u);
  EXPECT_EQ(count, expected);
  ASSERT_EQ(inputs.size(), outputs.size());
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    // Expects drawings to lie in subfolders: for one directly in the shared folder the relative
    // path is ".", and folder/. does not compare equal to folder.
    EXPECT_EQ(outputs[i].parent_path(),
              folder / inputs[i].parent_path().lexically_relative(drawings));
    EXPECT_EQ(outputs[i].stem(), inputs[i].stem());
  }
  EXPECT_NE(std::find(inputs.begin(), inputs.end(), drawings / "dwg" / "r2000-sample.dwg"),
            inputs.end());
  EXPECT_NE(std::find(outputs.begin(), outputs.end(), folder / "dxf" / "sample_AC1015_ascii.pdf"),
            outputs.end());
}

}  // namespace
