// hctdraw shows what the converter draws: for every layout of a drawing, the device calls
// hctdraw prints for "LAYOUT i" are the calls the converter's drawing source makes for
// entry i of its layout list on the same device rectangle (same start-up, renderer
// settings, layout order, measuring and line weights).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "frontend/convert/toolkit_source.h"
#include "frontend/convert/toolkit_device.h"
#include "toolkit/render/trace_device.h"
#include "toolkit/session/device_host.h"
#include "tools/hctdraw/tests/tool_paths.h"

namespace {

using hctdraw_test::kDrawings;
using hctdraw_test::kProgram;
// hctdraw's device rectangle.
constexpr HctDeviceRect kHctdrawRect{0, 0, 10000, 7071};

// What the command prints on standard output; empty when it fails.
std::string CommandOutput(const std::string& command) {
  std::string output;
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return output;
  char buffer[65536];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
  return ::pclose(pipe) == 0 ? output : std::string();
}

// The line where two texts first differ, for a short failure message.
std::string FirstDifference(const std::string& a, const std::string& b) {
  std::size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  const std::size_t start = a.rfind('\n', at) == std::string::npos ? 0 : a.rfind('\n', at) + 1;
  return "hctdraw: \"" + a.substr(start, a.find('\n', at) - start) + "\", converter: \"" +
         b.substr(start, b.find('\n', at) - start) + "\"";
}

TEST(ConverterParity, HctdrawPrintsTheConvertersCallsForEveryLayout) {
  ToolkitDrawingSource source;
  for (const char* file : {"dwg/r2000-sample.dwg", "dxf/sample_AC1015_ascii.dxf"}) {
    SCOPED_TRACE(file);
    const std::string path = kDrawings + "/" + file;
    std::string reason;
    ASSERT_TRUE(source.Open(path, reason)) << reason;
    const std::size_t layouts = source.Layouts().size();
    EXPECT_GT(layouts, 1u) << "the drawing should have paper layouts";
    for (std::size_t i = 0; i < layouts; ++i) {
      SCOPED_TRACE(source.Layouts()[i]);
      HctTraceText converter;
      ConverterHost services;
      HctDeviceHost host(converter, &services);
      ASSERT_TRUE(source.DrawLayoutInto(i, kHctdrawRect, host));
      const std::string printed =
          CommandOutput("'" + kProgram + "' '" + path + "' 'LAYOUT " + std::to_string(i) + "'");
      ASSERT_FALSE(printed.empty()) << "hctdraw failed or drew nothing";
      EXPECT_NE(printed.find("lineTo "), std::string::npos);
      EXPECT_TRUE(printed == converter.text()) << FirstDifference(printed, converter.text());
    }
  }
}

}  // namespace
