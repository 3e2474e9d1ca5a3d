// The layers a paper viewport freezes: files of later releases list them in group 331,
// older ones in 341; either way the viewport keeps the handles and the dump names them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "toolkit/core/drawing.h"
#include "toolkit/core/load_driver.h"
#include "toolkit/dump/dump.h"
#include "toolkit/dxf/tests/both_readers.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_scratch.h"

namespace {

namespace fs = std::filesystem;

class ViewportFrozenListTest : public BothReadersTest {};

TEST_F(ViewportFrozenListTest, FrozenLayersAreReadFromEitherGroup) {
  const fs::path source = fs::path(testDrawingsDir()) / "dxf" / "viewport_frozen_layers.dxf";
  std::ifstream in(source, std::ios::binary);
  const std::string original((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t viewport = original.find("AcDbViewport");
  ASSERT_NE(viewport, std::string::npos);
  for (const char* code : {"331", "341"}) {
    SCOPED_TRACE(code);
    std::string text = original;
    // Every frozen-layer group of the viewports (they hold the file's first two 331 groups).
    for (size_t at = viewport, n = 0; n < 2; ++n) {
      at = text.find("\n331\n", at);
      ASSERT_NE(at, std::string::npos);
      text.replace(at + 1, 3, code);
      at += 4;
    }
    const fs::path path = fs::path(testScratchDir()) / ("frozen_list_" + std::to_string(::getpid()) + ".dxf");
    std::ofstream(path, std::ios::binary) << text;
    HctDrawing* drawing = hctOpenDrawing(path.c_str(), 1, 1);
    fs::remove(path);
    ASSERT_NE(drawing, nullptr);
    std::ostringstream dump;
    hctDumpDrawing(drawing, dump);
    hctFreeDrawing(drawing);
    const std::string lines = dump.str();
    EXPECT_NE(lines.find(" 69 4\n 331 \"Layer1\"\n"), std::string::npos);
    EXPECT_NE(lines.find(" 69 5\n 331 \"Layer2\"\n"), std::string::npos);
    EXPECT_EQ(lines.find(" 331 \"Layer3\""), std::string::npos);
  }
}

}  // namespace
