#include "frontend/kit_host/kept_font_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "frontend/convert/temp_folder.h"
#include "kit/host/ex_host_app_services.h"
#include "kit/host/kit_entry_points.h"
#include "kit/rx/file_path.h"

namespace {

// Services whose system font folders are the trees below tops.
class TreeServices : public QvKitServices {
 public:
  std::vector<QvString> systemFontFolders() override { return qvFolderTrees(tops); }
  std::vector<std::string> tops;
};

// Answers kept in memory, holding by the folders watched.
class MemoryStore : public FontAnswerStore {
 public:
  std::optional<std::string> KeptAnswer(const std::string& key) override {
    const auto found = answers.find(key);
    if (found == answers.end()) return std::nullopt;
    return found->second;
  }
  void KeepAnswer(const std::string& key, const std::string& answer) override { answers[key] = answer; }
  std::optional<std::vector<std::string>> WatchedFolders() override { return watched; }
  std::map<std::string, std::string> answers;
  std::optional<std::vector<std::string>> watched;
};

// A font tree: top/A.ttf, top/sub/a.ttf (behind top's own in the search), top/sub/b.ttf and
// top/sub/deeper/c.TTF; a started kit to search it with.
class KeptFontFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    temp_ = PrivateTempFolder::Create(error);
    ASSERT_TRUE(temp_) << error;
    top_ = (temp_->path() / "fonts").string();
    for (const char* file : {"A.ttf", "sub/a.ttf", "sub/b.ttf", "sub/deeper/c.TTF"}) {
      const std::filesystem::path path = std::filesystem::path(top_) / file;
      std::filesystem::create_directories(path.parent_path());
      std::ofstream(path) << "font";
    }
    session_.start(Services({top_}));
  }
  void TearDown() override { session_.stop(); }

  static QvKitServicesPtr Services(std::vector<std::string> tops) {
    QvKitServicesPtr services = qvNewKitServicesOf<TreeServices>();
    static_cast<TreeServices*>(services.get())->tops = std::move(tops);
    return services;
  }
  // The kit's own search of the tree, without kept answers.
  std::string Searched(const std::string& name) {
    return qvPathToUtf8(Services({top_})->QvDbHostAppServices::findSystemFontFile(qvPathFromUtf8(name)));
  }
  std::string Kept(const std::vector<std::string>& tops, const std::string& name, MemoryStore& store) {
    return qvPathToUtf8(FindSystemFontFileKept(*Services(tops), qvPathFromUtf8(name), store));
  }
  std::vector<std::string> TreeFolders() {
    std::vector<std::string> folders;
    for (const QvString& folder : qvFolderTrees({top_})) folders.push_back(qvPathToUtf8(folder));
    return folders;
  }

  std::optional<PrivateTempFolder> temp_;
  std::string top_;
  QvKitHostSession session_;
};

// Each name resolves to the same file the search finds, when the answer is kept and when it is
// taken from the store (by services with no folders at all, which find nothing themselves).
TEST_F(KeptFontFiles, EachNameResolvesAsTheSearchResolvesIt) {
  const struct {
    const char* name;
    const char* file;  // below top, "" for none
  } cases[] = {
      {"A.ttf", "A.ttf"},           {"a.TTF", "A.ttf"},  // top's own before the one below it
      {"b.ttf", "sub/b.ttf"},       {"C.ttf", "sub/deeper/c.TTF"},
      {"missing.ttf", ""},
  };
  MemoryStore store;
  store.watched = TreeFolders();
  for (const auto& c : cases) {
    const std::string expected = *c.file == 0 ? "" : top_ + "/" + c.file;
    EXPECT_EQ(Searched(c.name), expected) << c.name;
    EXPECT_EQ(Kept({top_}, c.name, store), expected) << c.name;
    ASSERT_TRUE(store.KeptAnswer(std::string("kit-font-file ") + c.name)) << c.name;
    EXPECT_EQ(Kept({}, c.name, store), expected) << c.name;
  }
}

// Nothing is kept when a folder searched is not watched, or the store watches none.
TEST_F(KeptFontFiles, AnswersAreKeptOnlyWhenEveryFolderSearchedIsWatched) {
  MemoryStore partly;
  partly.watched = std::vector<std::string>{top_, top_ + "/sub"};  // not sub/deeper
  MemoryStore none;
  for (const char* name : {"b.ttf", "missing.ttf"}) {
    EXPECT_EQ(Kept({top_}, name, partly), Searched(name)) << name;
    EXPECT_EQ(Kept({top_}, name, none), Searched(name)) << name;
  }
  EXPECT_TRUE(partly.answers.empty());
  EXPECT_TRUE(none.answers.empty());
}

// A kept file that is gone is searched for anew, and the new answer kept.
TEST_F(KeptFontFiles, AKeptFileThatIsGoneIsSearchedForAnew) {
  MemoryStore store;
  store.watched = TreeFolders();
  ASSERT_EQ(Kept({top_}, "b.ttf", store), top_ + "/sub/b.ttf");
  std::filesystem::rename(top_ + "/sub/b.ttf", top_ + "/sub/deeper/B.ttf");
  EXPECT_EQ(Kept({top_}, "b.ttf", store), top_ + "/sub/deeper/B.ttf");
  EXPECT_EQ(Kept({}, "b.ttf", store), top_ + "/sub/deeper/B.ttf");
}

}  // namespace
