#include "common/paths/path_match.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/test_scratch.h"

namespace {

// A drawing's folder "Site" beside a folder "site" of another case, with names that differ
// only in case and a file named as if it were a folder.
class PathResolveNoCase : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = testScratchPath("resolved");
    std::filesystem::create_directories(root_ + "/Site/sub");
    std::filesystem::create_directories(root_ + "/site");
    for (const char* name : {"Site/Plan.dwg", "Site/image.PNG", "Site/Image.png", "site/other.txt"})
      std::ofstream(root_ + "/" + name) << "x";
  }
  void TearDown() override { std::filesystem::remove_all(root_); }
  std::string root_;
};

TEST_F(PathResolveNoCase, TakesEachPartAsWrittenWhenItExistsElseTheFirstMatchOfItsFolder) {
  struct Case {
    const char* name;
    const char* found;  // under the root; nullptr for none
  };
  const Case cases[] = {
      {"/Site/Plan.dwg", "/Site/Plan.dwg"},
      {"/Site/plan.DWG", "/Site/Plan.dwg"},    // the folder as written, the file by its listing
      {"/Site/IMAGE.PNG", "/Site/Image.png"},  // two entries match: the first in byte order
      {"/SITE/plan.dwg", "/Site/Plan.dwg"},    // the folder by its listing, "Site" before "site"
      {"/site/OTHER.TXT", "/site/other.txt"},  // a folder as written, though "Site" comes first
      {"\\Site\\SUB\\", "/Site/sub/"},
      {"/Site//sub/../PLAN.dwg", "/Site/sub/../Plan.dwg"},  // one "/" between parts
      {"/Site/./image.PNG", "/Site/./image.PNG"},
      {"/Site/nothing.dwg", nullptr},
      {"/Site/missing/plan.dwg", nullptr},
      {"/MISSING/sub/plan.dwg", nullptr},
      {"/Site/Plan.dwg/", nullptr},  // a file is no folder
      {"/Site/plan.dwg/", nullptr},
      {"/Site/Plan.dwg/x", nullptr},
  };
  for (const Case& c : cases) {
    const std::string found = c.found == nullptr ? std::string() : root_ + c.found;
    EXPECT_EQ(pathResolveNoCase(root_ + c.name), found) << c.name;
  }
}

}  // namespace
