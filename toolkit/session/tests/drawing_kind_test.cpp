// What a file's head says it is: the stamp a DXF head's $ACADVER gives, in ASCII and binary
// files, and none where the head gives no stamp.
#include "toolkit/session/drawing_kind.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/test_paths.h"

namespace {

std::vector<uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

std::vector<uint8_t> headOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  bytes.resize(std::min(bytes.size(), kHctHeadSize));
  return bytes;
}

TEST(DrawingKind, TheDxfStampIsTheOneItsAcadverGives) {
  const std::string dxf = std::string(testDrawingsDir()) + "/dxf/";
  const struct {
    std::vector<uint8_t> head;
    const char* stamp;
  } cases[] = {
      {headOf(dxf + "sample_AC1018_ascii.dxf"), "AC1018"},
      {headOf(dxf + "sample_AC1024_binary.dxf"), "AC1024"},
      {headOf(dxf + "bin_dxf_r12.dxf"), "AC1009"},
      {bytesOf("0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC10\n9\n$X\n1\nAC1032\n"), ""},  // no stamp of its own
      {bytesOf("0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1032"), "AC1032"},
      {bytesOf("0\nSECTION\n2\nENTITIES\n0\nTEXT\n1\nAC1032\n"), ""},
      {bytesOf("AC1032"), ""},  // a DWG's stamp
  };
  for (const auto& c : cases) EXPECT_EQ(hctDrawingKindOf(c.head).dxfStamp, c.stamp) << c.stamp;
}

}  // namespace
