// make_shx: compiles a .shp text into a shape file ("1.0" or "1.1"), a unifont or a big font.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "tools/make_shx/shx_writer.h"

namespace {

constexpr const char* kUsage =
    "usage: make_shx [--shapes-1.1] INPUT.shp OUTPUT.shx\n"
    "Compiles the .shp text form into a shape file (\"1.0\", or \"1.1\" with --shapes-1.1),\n"
    "a unifont (*UNIFONT record) or a big font (*BIGFONT record).\n";

}  // namespace

int main(int argc, char** argv) {
  mireval::shx::ShxVersion version = mireval::shx::ShxVersion::V10;
  std::string paths[2];
  int pathCount = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--help" || argument == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (argument == "--shapes-1.1") {
      version = mireval::shx::ShxVersion::V11;
    } else if (pathCount < 2 && !argument.starts_with("--")) {
      paths[pathCount++] = argv[i];
    } else {
      std::fputs(kUsage, stderr);
      return 2;
    }
  }
  if (pathCount != 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::ifstream input(paths[0], std::ios::binary);
  if (!input) {
    std::fprintf(stderr, "make_shx: %s: cannot be read\n", paths[0].c_str());
    return 1;
  }
  std::ostringstream text;
  text << input.rdbuf();
  try {
    mireval::shx::compileShpFile(text.str(), paths[1], version);
  } catch (const std::exception& error) {
    std::remove(paths[1].c_str());
    std::fprintf(stderr, "make_shx: %s: %s\n", paths[0].c_str(), error.what());
    return 1;
  }
  return 0;
}
