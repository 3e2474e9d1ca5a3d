#include "frontend/convert/kit_resave.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "fake_engines.h"
#include "frontend/convert/temp_folder.h"
#include "tests/support/test_scratch.h"

namespace {

using converttest::FakeKit;
using converttest::FileText;

TEST(KitResave, VersionNamesAndKinds) {
  struct Case {
    const char* version;
    const char* kind;
    int32_t expectVersion;
    KitOutputKind expectKind;
  };
  const Case cases[] = {
      {"ACAD2000", "DWG", 23, KitOutputKind::Dwg}, {"acad2000", "dxf", 23, KitOutputKind::Dxf},
      {"ACAD2004", "DWG", 25, KitOutputKind::Dwg}, {"ACAD2007", "DXB", 27, KitOutputKind::Dxb},
      {"ACAD14", "DWG", 21, KitOutputKind::Dwg},   {"ACAD12", "DWG", 16, KitOutputKind::Dwg},
      {"ACAD25", "DWG", 16, KitOutputKind::Dwg},   // DWG files are at least R12
      {"ACAD9", "DXF", 11, KitOutputKind::Dxf},    {"ACAD10", "abc", 16, KitOutputKind::Dwg},
      {"ACAD3000", "DWG", 25, KitOutputKind::Dwg}, {"", "", 25, KitOutputKind::Dwg},
  };
  for (const Case& c : cases) {
    const KitOutputKind kind = KitOutputKindForName(c.kind);
    EXPECT_EQ(kind, c.expectKind) << c.kind;
    EXPECT_EQ(KitWrittenVersion(kind, KitVersionForName(c.version)), c.expectVersion)
        << c.version << " " << c.kind;
  }
}

class KitResaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    work_ = PrivateTempFolder::Create(error);
    temp_ = PrivateTempFolder::Create(error);
    ASSERT_TRUE(work_ && temp_) << error;
    input_ = work_->path() / "plan.dxf";
    std::ofstream(input_) << "drawing";
    output_ = work_->path() / "out.dxf";
  }
  ResaveResult Resave(KitOperations& kit) {
    return ResaveAsOlderDwg(kit, input_, output_, "ACAD2000", "DXF", temp_->path());
  }
  // The temporary folder holds no copy: nothing but the owner file it has from the start.
  bool TempFolderEmpty() const {
    for (const auto& entry : std::filesystem::directory_iterator(temp_->path()))
      if (entry.path().filename() != "owner") return false;
    return true;
  }

  std::optional<PrivateTempFolder> work_, temp_;
  std::filesystem::path input_, output_;
};

TEST_F(KitResaveTest, FirstAttemptWritesTheOutputDirectly) {
  FakeKit kit;
  const ResaveResult result = Resave(kit);
  EXPECT_TRUE(result.written);
  EXPECT_EQ(FileText(output_), converttest::kResavedContent);
  ASSERT_EQ(kit.inputs.size(), 1u);
  EXPECT_EQ(kit.inputs[0], input_);
  EXPECT_EQ(kit.kinds[0], KitOutputKind::Dxf);
  EXPECT_EQ(kit.versions[0], 23);
  EXPECT_EQ(kit.starts, 1);
  EXPECT_EQ(kit.stops, 1);
}

TEST_F(KitResaveTest, SecondAttemptReadsACopyThatIsRemovedAfterwards) {
  FakeKit kit;
  kit.failures = 1;
  std::ofstream(temp_->path() / "plan_qvv_.dxf") << "someone else's";
  const ResaveResult result = Resave(kit);
  EXPECT_TRUE(result.written);
  EXPECT_TRUE(result.reason.empty());
  ASSERT_EQ(kit.inputs.size(), 2u);
  EXPECT_EQ(kit.inputs[1], temp_->path() / "plan_qvv_2.dxf");
  EXPECT_TRUE(kit.inputExisted);
  EXPECT_FALSE(std::filesystem::exists(kit.inputs[1]));
  EXPECT_TRUE(std::filesystem::exists(temp_->path() / "plan_qvv_.dxf"));
  EXPECT_EQ(FileText(output_), converttest::kResavedContent);
  EXPECT_EQ(kit.stops, 1);
}

TEST_F(KitResaveTest, BothAttemptsFailingLeaveNoOutputAndNoCopy) {
  FakeKit kit;
  kit.failures = 2;
  const ResaveResult result = Resave(kit);
  EXPECT_FALSE(result.written);
  EXPECT_EQ(result.reason, "cannot read plan_qvv_.dxf");
  EXPECT_EQ(kit.inputs.size(), 2u);
  EXPECT_FALSE(std::filesystem::exists(output_));
  EXPECT_TRUE(TempFolderEmpty());
  EXPECT_EQ(kit.stops, 1);
}

TEST_F(KitResaveTest, AKitThatCannotStartIsNotAttempted) {
  FakeKit kit;
  kit.startFails = true;
  const ResaveResult result = Resave(kit);
  EXPECT_FALSE(result.written);
  EXPECT_EQ(result.reason, "no kit here");
  EXPECT_TRUE(kit.inputs.empty());
  EXPECT_EQ(kit.stops, 0);

  const auto nullKit = MakeNullKit();
  const ResaveResult none = Resave(*nullKit);
  EXPECT_FALSE(none.written);
  EXPECT_EQ(none.reason, "the drawing kit is not available in this build");
  EXPECT_FALSE(std::filesystem::exists(output_));
}

// The user's lasting folder in TMPDIR.
std::filesystem::path LastingFolder() {
  return std::filesystem::path(testScratchDir()) / ("mireval-" + std::to_string(::getuid()) + "-copies");
}

// The first run takes the user's lasting folder and a run beside it makes one of its own; both
// are private. Once they are done the run's own folder is gone and the lasting one holds
// nothing.
TEST(PrivateTempFolder, IsPrivateAndRemovedWithItsFiles) {
  std::string error;
  std::filesystem::path lastingPath, ownPath;
  {
    auto lasting = PrivateTempFolder::Create(error);
    auto own = PrivateTempFolder::Create(error);
    ASSERT_TRUE(lasting && own) << error;
    lastingPath = lasting->path();
    ownPath = own->path();
    EXPECT_EQ(lastingPath, LastingFolder());
    EXPECT_NE(ownPath, lastingPath);
    for (const std::filesystem::path& where : {lastingPath, ownPath}) {
      struct stat info {};
      ASSERT_EQ(stat(where.c_str(), &info), 0);
      EXPECT_EQ(info.st_mode & 0777, 0700u) << where;
      const auto first = CreateUniqueFile(where, "a", "", ".dwg");
      const auto second = CreateUniqueFile(where, "a", "", ".dwg");
      ASSERT_TRUE(first && second) << where;
      EXPECT_EQ(first->filename(), "a.dwg");
      EXPECT_EQ(second->filename(), "a_2.dwg");
      ASSERT_EQ(stat(second->c_str(), &info), 0);
      EXPECT_EQ(info.st_mode & 0777, 0600u);
    }
    std::filesystem::create_directory(lastingPath / "more");
    std::ofstream(lastingPath / "more" / "b.dwg") << "a copy";
    PrivateTempFolder moved = std::move(*own);
    PrivateTempFolder movedLasting = std::move(*lasting);
    EXPECT_TRUE(std::filesystem::exists(ownPath));
    EXPECT_TRUE(std::filesystem::exists(lastingPath / "a.dwg"));
  }
  EXPECT_FALSE(std::filesystem::exists(ownPath));
  EXPECT_FALSE(CreateUniqueFile(ownPath, "a", "", ".dwg"));
  ASSERT_TRUE(std::filesystem::is_directory(lastingPath));
  EXPECT_TRUE(std::filesystem::is_empty(lastingPath));
  {
    auto lasting = PrivateTempFolder::Create(error);
    auto empty = PrivateTempFolder::Create(error);  // holds its owner file alone
    ASSERT_TRUE(lasting && empty) << error;
    ownPath = empty->path();
  }
  EXPECT_FALSE(std::filesystem::exists(ownPath));
}

// A free name is found without making a file: anything at a name (a file, a folder, a link
// that leads nowhere) takes it; a folder that is not there gives none.
TEST(PrivateTempFolder, AFreeNameIsTheFirstThatNothingHas) {
  std::string error;
  auto folder = PrivateTempFolder::Create(error);
  ASSERT_TRUE(folder) << error;
  const std::filesystem::path where = folder->path();
  const auto free = [&] { return FreeFileName(where, "a", ".dwg").value_or("none").filename().string(); };
  EXPECT_EQ(free(), "a.dwg");
  EXPECT_EQ(free(), "a.dwg") << "the name was not taken by looking";
  std::ofstream(where / "a.dwg") << "a copy";
  std::filesystem::create_directory(where / "a_2.dwg");
  std::filesystem::create_symlink(where / "nowhere", where / "a_3.dwg");
  EXPECT_EQ(free(), "a_4.dwg");
  EXPECT_EQ(FreeFileName(where, "b_", ".dwg").value_or("none").filename(), "b_.dwg");
  std::ofstream(where / "b_.dwg") << "a copy";
  EXPECT_EQ(FreeFileName(where, "b_", ".dwg").value_or("none").filename(), "b_2.dwg");
  errno = 0;
  EXPECT_FALSE(FreeFileName(where / "gone", "a", ".dwg"));
  EXPECT_EQ(errno, ENOENT);
}

// The folder of a run that was killed: a child process makes it and ends without removing it.
std::filesystem::path FolderOfAKilledRun() {
  int channel[2];
  if (::pipe(channel) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    std::string error;
    auto folder = PrivateTempFolder::Create(error);
    const std::string path = folder ? folder->path().string() : std::string();
    (void)!::write(channel[1], path.data(), path.size());
    ::_exit(0);  // as a killed run: the folder is not removed
  }
  ::close(channel[1]);
  std::string path;
  char buffer[512];
  for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;) path.append(buffer, size_t(got));
  ::close(channel[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return path;
}

// The next run removes the folder a killed run left in TMPDIR, and only that: a folder in use
// by a running conversion, one without owner file (made by hand, or by an older version), a
// link named like a folder (and the folder it names), a longer name and another user's folder
// (where this user may give one away) stay.
TEST(PrivateTempFolder, TheNextRunRemovesTheFoldersOfKilledRuns) {
  const std::filesystem::path base = testScratchDir();
  std::string error;
  // A run holds the lasting folder all along, so every other run makes a folder of its own.
  auto lasting = PrivateTempFolder::Create(error);
  ASSERT_TRUE(lasting) << error;
  ASSERT_EQ(lasting->path(), LastingFolder());
  const std::filesystem::path moved = base / "kept-target";
  std::filesystem::rename(FolderOfAKilledRun(), moved);
  auto running = PrivateTempFolder::Create(error);
  ASSERT_TRUE(running) << error;
  const std::filesystem::path killed = FolderOfAKilledRun();
  ASSERT_EQ(killed.parent_path(), base) << "TMPDIR is the scratch folder";
  ASSERT_TRUE(std::filesystem::exists(killed / "owner"));
  std::ofstream(killed / "copy.dwg") << "the re-saved copy";
  std::filesystem::create_directory(base / "mireval-byhand");
  std::filesystem::create_directory_symlink(moved, base / "mireval-link01");
  std::filesystem::create_directory(base / "mireval-longer1");
  std::filesystem::copy_file(moved / "owner", base / "mireval-longer1" / "owner");
  ASSERT_TRUE(std::filesystem::exists(killed));
  const std::filesystem::path others = FolderOfAKilledRun();
  const bool givenAway = ::chown(others.c_str(), ::getuid() + 1, ::getgid()) == 0;

  auto next = PrivateTempFolder::Create(error);
  ASSERT_TRUE(next) << error;
  EXPECT_FALSE(std::filesystem::exists(killed));
  for (const std::filesystem::path& kept : {running->path(), base / "mireval-byhand", base / "mireval-link01",
                                            moved / "owner", base / "mireval-longer1" / "owner", next->path()})
    EXPECT_TRUE(std::filesystem::exists(kept)) << kept;
  EXPECT_EQ(std::filesystem::exists(others), givenAway) << others;
}

// The lasting folder serves one run at a time: a run beside it makes a folder of its own, and
// what a killed run left in it (a copy, a folder, a link, never what the link names) goes when
// the next run takes it.
TEST(PrivateTempFolder, TheLastingFolderServesOneRunAtATime) {
  const std::filesystem::path base = testScratchDir();
  const std::filesystem::path lasting = FolderOfAKilledRun();
  ASSERT_EQ(lasting, LastingFolder());
  std::ofstream(lasting / "plan.dwg") << "the re-saved copy";
  std::filesystem::create_directory(lasting / "more");
  std::ofstream(lasting / "more" / "plan.dxf") << "another copy";
  std::filesystem::create_directory(base / "outside");
  std::ofstream(base / "outside" / "kept.dwg") << "not the run's";
  std::filesystem::create_directory_symlink(base / "outside", lasting / "link");

  std::string error;
  auto next = PrivateTempFolder::Create(error);
  ASSERT_TRUE(next) << error;
  EXPECT_EQ(next->path(), lasting);
  EXPECT_TRUE(std::filesystem::is_empty(lasting));
  EXPECT_TRUE(std::filesystem::exists(base / "outside" / "kept.dwg"));

  auto beside = PrivateTempFolder::Create(error);
  ASSERT_TRUE(beside) << error;
  EXPECT_NE(beside->path(), lasting);
  EXPECT_TRUE(std::filesystem::exists(beside->path() / "owner"));
  next.reset();
  auto again = PrivateTempFolder::Create(error);
  ASSERT_TRUE(again) << error;
  EXPECT_EQ(again->path(), lasting);
}

// Something at the lasting folder's name that cannot be the user's own private folder (a link,
// even to one; a folder others may enter; another user's folder; a file) is not used and
// left as it was: the run makes a folder of its own.
TEST(PrivateTempFolder, ALastingFolderNameNotPrivateIsLeftAlone) {
  const std::filesystem::path base = testScratchDir();
  const std::filesystem::path lasting = LastingFolder();
  std::filesystem::remove_all(lasting);  // an earlier run's, kept for the next
  const std::filesystem::path target = base / "private-target";
  std::filesystem::create_directory(target);
  std::filesystem::permissions(target, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
  struct Case {
    const char* what;
    bool (*make)(const std::filesystem::path& lasting, const std::filesystem::path& target);
  };
  const Case cases[] = {
      {"a link to a private folder",
       [](const std::filesystem::path& at, const std::filesystem::path& to) {
         std::filesystem::create_directory_symlink(to, at);
         return true;
       }},
      {"a folder others may enter",
       [](const std::filesystem::path& at, const std::filesystem::path&) {
         return ::mkdir(at.c_str(), 0700) == 0 && ::chmod(at.c_str(), 0755) == 0;
       }},
      {"another user's folder",  // made only where this user may give a folder away (root)
       [](const std::filesystem::path& at, const std::filesystem::path&) {
         return ::mkdir(at.c_str(), 0700) == 0 && ::chown(at.c_str(), ::getuid() + 1, ::getgid()) == 0;
       }},
      {"a file",
       [](const std::filesystem::path& at, const std::filesystem::path&) {
         std::ofstream(at) << "a file";
         return true;
       }},
  };
  for (const Case& c : cases) {
    if (c.make(lasting, target)) {
      if (std::filesystem::is_directory(lasting)) std::ofstream(lasting / "theirs") << "kept";
      std::string error;
      auto folder = PrivateTempFolder::Create(error);
      ASSERT_TRUE(folder) << c.what << ": " << error;
      EXPECT_NE(folder->path(), lasting) << c.what;
      folder.reset();
      EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(lasting))) << c.what;
      if (std::filesystem::is_directory(lasting)) {
        EXPECT_TRUE(std::filesystem::exists(lasting / "theirs")) << c.what;
      }
    }
    std::error_code ignored;
    std::filesystem::remove_all(lasting, ignored);
  }
}

}  // namespace
