#include "common/paths/folder_listings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "common/paths/path_match.h"
#include "tests/support/test_scratch.h"

namespace {

// Folders of fonts whose names differ only in case, links that lead nowhere and a nested
// folder: the listed search must answer every name as the plain one does.
class FolderListingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = testScratchPath("listed");
    std::filesystem::create_directories(root_ + "/Fonts/Sub");
    std::filesystem::create_directories(root_ + "/other");
    std::filesystem::create_directories(root_ + "/Fonts/v.");
    for (const char* name : {"Fonts/Arial.TTF", "Fonts/arial.ttf", "Fonts/romans.shx",
                             "Fonts/Big.SHX", "Fonts/ghost.shx", "Fonts/Sub/txt.shx",
                             "other/romans.shx", "Fonts/v./x.shx"})
      std::ofstream(root_ + "/" + name) << "x";
    std::filesystem::create_symlink(root_ + "/Fonts/none", root_ + "/Fonts/Gone.shx");
    std::filesystem::create_symlink(root_ + "/Fonts/none", root_ + "/Fonts/Ghost.shx");
    std::filesystem::create_symlink("romans.shx", root_ + "/Fonts/link.shx");
  }
  void TearDown() override { std::filesystem::remove_all(root_); }
  // Makes the file at relative (under the root) after its folder was listed: the plain search
  // finds it, listings (which listed the folder before) does not.
  void expectMadeLaterIsNotListed(FolderListings& listings, const std::string& relative) const {
    const std::string path = root_ + relative;
    std::ofstream(path) << "x";
    EXPECT_EQ(pathResolveNoCase(path), path);
    EXPECT_EQ(listings.resolveNoCase(path), "") << relative;
  }
  std::string root_;
};

TEST_F(FolderListingsTest, AnswersEveryNameAsThePlainSearch) {
  const std::vector<std::string> names = {
      "/Fonts/Arial.TTF",   "/Fonts/ARIAL.TTF",  // two entries match: the first in byte order
      "/Fonts/arial.ttf",   "/Fonts/ROMANS.SHX", "/Fonts/romans.shx", "/Fonts/big.shx",
      "/Fonts/missing.shx", "/Fonts/gone.shx",   // a link to nothing
      "/Fonts/ghost.shx",   "/Fonts/GHOST.SHX",  // the first match is the broken link
      "/Fonts/LINK.SHX",    "/fonts/romans.shx", // the folder in another case
      "/FONTS/sub/TXT.SHX", "/Fonts/Sub/",       "/Fonts/Sub/.",      "/Fonts/Sub/..",
      "\\Fonts\\Sub\\txt.shx", "/missing/romans.shx", "/other/ROMANS.shx", "/other/Arial.ttf",
      "/Fonts//romans.shx", "/Fonts/./Big.shx",  "/other/../Fonts/BIG.shx",
      "/Fonts/v./X.SHX",    "/./Fonts/v./x.shx", // a folder ending in "." is no "." part
      // Folders that cannot be listed, answered by the folders holding them where those can be.
      "/missing/sub/x.shx", "/Fonts/nosub/x.shx", "/FONTS/nosub/x.shx", "/FONTS/SUB/txt.shx",
      "/Fonts/romans.shx/x.shx",                  // a file taken for a folder
      "/Fonts/Gone.shx/x.shx",                    // a link to nothing taken for a folder
      "/missing/../Fonts/Big.shx", "/Fonts/nosub/../Big.shx", "/missing//x.shx",
  };
  FolderListings listings;
  for (int pass = 0; pass < 2; ++pass) {  // the second pass answers from the kept listings
    for (const std::string& name : names) {
      const std::string path = root_ + name;
      EXPECT_EQ(listings.resolveNoCase(path), pathResolveNoCase(path)) << path;
    }
  }
  for (const std::string& relative : {std::string(), std::string("."), std::string("nothing.shx")})
    EXPECT_EQ(listings.resolveNoCase(relative), pathResolveNoCase(relative)) << relative;
  EXPECT_EQ(listings.resolveNoCase(root_ + "/Fonts/ROMANS.SHX"), root_ + "/Fonts/romans.shx");
  EXPECT_EQ(listings.resolveNoCase(root_ + "/other/Arial.ttf"), "");
}

// A listed folder answers from its listing: a name near one of its entries (of that length, a
// part of it, or longer) made after the first look is not found, where the plain search finds it.
TEST_F(FolderListingsTest, AnswersNamesNearAnEntryFromTheListing) {
  FolderListings listings;
  ASSERT_EQ(listings.resolveNoCase(root_ + "/Fonts/ROMANS.SHX"), root_ + "/Fonts/romans.shx");
  for (const char* name : {"romanz.shx", "ROMANS.SH", "Romans.shxx", "r", "Arial.TT"})
    expectMadeLaterIsNotListed(listings, "/Fonts/" + std::string(name));
}

// A folder named with "." parts is the folder named without them: listed once, under either
// name it answers from that listing.
TEST_F(FolderListingsTest, AFolderNamedWithDotPartsAnswersFromItsListing) {
  FolderListings listings;
  ASSERT_EQ(listings.resolveNoCase(root_ + "/Fonts/./ROMANS.SHX"), root_ + "/Fonts/./romans.shx");
  for (const char* name : {"/Fonts/late.shx", "/Fonts/./later.shx"}) expectMadeLaterIsNotListed(listings, name);
}

// A folder that cannot be listed is looked for in the folders holding it: a name below one
// that the nearest listed folder did not hold at the first look stays unfound when the folders
// are made afterwards, however deep it lies.
TEST_F(FolderListingsTest, AFolderMissingFromItsListedFolderIsNotLookedInAgain) {
  FolderListings listings;
  for (const std::string folder : {"/other/new", "/other/New2/deep"}) {
    const std::string name = folder + "/x.shx";
    ASSERT_EQ(listings.resolveNoCase(root_ + name), "");
    std::filesystem::create_directories(root_ + folder);
    expectMadeLaterIsNotListed(listings, name);
  }
}

// Names kept for a folder answer for it as its listing would: an entry on disk they lack is
// not found, one they hold is found in the case it has on disk. A folder listed before keeps
// its own listing.
TEST_F(FolderListingsTest, KeptNamesAnswerForTheirFolderUnlessItWasListed) {
  FolderListings listings;
  ASSERT_EQ(listings.resolveNoCase(root_ + "/other/ROMANS.SHX"), root_ + "/other/romans.shx");
  FolderListings::Names fonts, other;
  for (const char* name : {".", "..", "ROMANS.shx", "Sub"}) fonts.add(name);
  listings.keep(root_ + "/Fonts/", std::move(fonts));
  listings.keep(root_ + "/other/", std::move(other));
  EXPECT_EQ(listings.resolveNoCase(root_ + "/Fonts/Romans.SHX"), root_ + "/Fonts/romans.shx");
  EXPECT_EQ(listings.resolveNoCase(root_ + "/Fonts/Sub/TXT.shx"), root_ + "/Fonts/Sub/txt.shx");
  EXPECT_EQ(pathResolveNoCase(root_ + "/Fonts/big.shx"), root_ + "/Fonts/Big.SHX");
  EXPECT_EQ(listings.resolveNoCase(root_ + "/Fonts/big.shx"), "");
  EXPECT_EQ(listings.resolveNoCase(root_ + "/other/romans.shx"), root_ + "/other/romans.shx");
}

TEST_F(FolderListingsTest, SeededRandomNamesAnswerAsThePlainSearch) {
  const std::string parts[] = {"fonts", "sub", "other", "arial", "romans", "big", "ghost",
                               "txt", ".shx", ".ttf", "/", "\\", ".", "x"};
  std::mt19937 random(20261231);
  FolderListings listings;
  for (int round = 0; round < 400; ++round) {
    std::string name;
    const int count = 1 + int(random() % 6);
    for (int i = 0; i < count; ++i) name += parts[random() % std::size(parts)];
    for (char& c : name)
      if (random() % 2 != 0) c = char(std::toupper(static_cast<unsigned char>(c)));
    const std::string path = root_ + "/" + name;
    EXPECT_EQ(listings.resolveNoCase(path), pathResolveNoCase(path)) << path;
  }
}

}  // namespace
