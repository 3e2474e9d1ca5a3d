// kitresave's work: every failure names its file and leaves the output as it was, with no
// temporary file beside it.
#include "kit/tools/resave.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "kit/host/kit_entry_points.h"

namespace {

namespace fs = std::filesystem;

class KittoolResave : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string folder = ::testing::TempDir() + "/kittool_resave_XXXXXX";
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    folder_ = folder;
    session_.start();
  }
  void TearDown() override {
    session_.stop();
    fs::remove_all(folder_);
  }
  std::vector<std::string> folderEntries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) names.push_back(entry.path().filename().string());
    return names;
  }

  QvKitHostSession session_;
  fs::path folder_;
};

TEST_F(KittoolResave, FailuresNameTheFileAndLeaveTheOutputAsItWas) {
  const std::string drawing = std::string(MIREVAL_DRAWINGS_DIR) + "/dwg/r2000-sample.dwg";
  const std::string r12 = std::string(MIREVAL_DRAWINGS_DIR) + "/dwg/r11-entities-2d.dwg";
  const std::string output = (folder_ / "out.dwg").string();
  struct Case {
    std::string input;
    std::string output;
    std::string startOfLine;
    std::string mentions;
  };
  const Case cases[] = {
      {(folder_ / "missing.dwg").string(), output, (folder_ / "missing.dwg").string() + ": ", ""},
      // The sample holds objects of classes not built yet: it fails naming the first one met,
      // and leaves no half output.
      {drawing, output, drawing + ": ", "AcDbDictionaryWithDefault"},
      // A stub's text reaches the line: what is missing, not a blanket "cannot read".
      {r12, output, r12 + ": ", "Not implemented yet: the R12 loaders"},
      {drawing, (folder_ / "no-folder" / "out.dwg").string(), (folder_ / "no-folder" / "out.dwg").string() + ": ", ""},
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
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"out.dwg"});
  }
}

}  // namespace
