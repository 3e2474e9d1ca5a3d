#include "common/paths/same_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/test_scratch.h"

namespace {

// Paths to one file by other names (a hard link, a symbolic link, a roundabout folder) are
// the same file; another file, or a name not there yet beside it, is not; two names not there
// yet are the same when their folders resolve to one place.
TEST(PathsNameSameFile, FollowsLinksAndTellsFilesApart) {
  namespace fs = std::filesystem;
  const std::string root = testScratchPath("same");
  fs::create_directories(root + "/sub");
  std::ofstream(root + "/a.dwg") << "drawing";
  std::ofstream(root + "/b.dwg") << "drawing";  // the same bytes, another file
  fs::create_hard_link(root + "/a.dwg", root + "/hard.dwg");
  fs::create_symlink(root + "/a.dwg", root + "/soft.dwg");
  fs::create_directory_symlink(root + "/sub", root + "/linked");
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  for (const Case& c : {Case{"/a.dwg", "/a.dwg", true}, Case{"/a.dwg", "/sub/../a.dwg", true},
                        Case{"/a.dwg", "/hard.dwg", true}, Case{"/soft.dwg", "/a.dwg", true},
                        Case{"/sub", "/linked", true}, Case{"/a.dwg", "/b.dwg", false},
                        Case{"/a.dwg", "/sub", false}, Case{"/a.dwg", "/a.pdf", false},
                        Case{"/sub/new.pdf", "/linked/new.pdf", true},
                        Case{"/sub/new.pdf", "/sub/other.pdf", false}}) {
    SCOPED_TRACE(std::string(c.a) + " " + c.b);
    EXPECT_EQ(pathsNameSameFile(root + c.a, root + c.b), c.same);
    EXPECT_EQ(pathsNameSameFile(root + c.b, root + c.a), c.same);
    EXPECT_EQ(pathsNameSameFile(root + c.a, root + c.b, pathStatusOf(root + c.b)), c.same);
  }
}

}  // namespace
