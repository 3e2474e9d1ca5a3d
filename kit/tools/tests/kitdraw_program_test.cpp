// The kitdraw program: its arguments, the kinds it is narrowed to, and model space of a real
// drawing drawn as the toolkit draws it for the kinds whose drawing needs no chords of its own
// (lines, points, solids, traces): call for call, within a device unit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "kit/tools/tests/kittool_run.h"
#include "tests/support/test_paths.h"

namespace {

std::string kitdrawFile(const std::string& name) {
  return std::string(testDrawingsDir()) + "/dwg/" + name;
}

std::vector<std::string> traceLines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// The calls agree: the same verbs in the same order, every number within one device unit (the
// two sides round device points differently). A polygon of the toolkit may repeat its last
// corner at the end.
void expectSameCalls(const std::string& kit, const std::string& toolkit) {
  const std::vector<std::string> drawn = traceLines(kit), expected = traceLines(toolkit);
  ASSERT_EQ(drawn.size(), expected.size()) << kit << "\n---\n" << toolkit;
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    std::istringstream a(drawn[i]), b(expected[i]);
    std::string verbA, verbB;
    a >> verbA;
    b >> verbB;
    EXPECT_EQ(verbA, verbB) << "call " << i;
    for (long x = 0, y = 0; a >> x;) {
      ASSERT_TRUE(b >> y) << "call " << i << ": " << drawn[i] << " / " << expected[i];
      EXPECT_LE(std::abs(x - y), 1) << "call " << i << ": " << drawn[i] << " / " << expected[i];
    }
  }
}

TEST(KittoolKitdraw, ArgumentsThatCannotBeUsedAreRefused) {
  struct Case {
    const char* arguments;
    int status;
  } const cases[] = {
      {"", 2},
      {"--kinds", 2},
      {"--kinds , FILE", 2},          // no kind named
      {"--frobnicate FILE", 2},
      {"--bitmap", 2},
      {"--bits 8 FILE", 2},           // a depth without a picture
      {"--bitmap out.bmp --bits 12 FILE", 2},
      {"A B C", 2},
      {"FILE Layout1", 1},            // only model space
      {"/nonexistent.dwg", 1},
      {"--help", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    EXPECT_EQ(kittoolRun("kitdraw", c.arguments).status, c.status);
  }
}

TEST(KittoolKitdraw, KindsNarrowWhatIsDrawnOnBothSides) {
  const std::string file = kitdrawFile("r2000-entities-2d.dwg");
  const KittoolRun kit = kittoolRun("kitdraw", "--kinds line " + file, false);
  const KittoolRun toolkit = kittoolRun("hctdraw", "--kinds LINE " + file, false);
  ASSERT_EQ(kit.status, 0);
  ASSERT_EQ(toolkit.status, 0);
  // One line, fitted to itself: from the bottom to the top of the device rectangle.
  EXPECT_EQ(traceLines(kit.out).size(), 4u) << kit.out;
  expectSameCalls(kit.out, toolkit.out);
}

TEST(KittoolKitdraw, StraightKindsMatchTheToolkitCallForCall) {
  for (const char* name : {"r2000-entities-2d.dwg", "r2000-entities-3d.dwg"}) {
    SCOPED_TRACE(name);
    const std::string arguments = std::string("--kinds LINE,POINT,SOLID,TRACE ") + kitdrawFile(name);
    const KittoolRun kit = kittoolRun("kitdraw", arguments, false);
    const KittoolRun toolkit = kittoolRun("hctdraw", arguments, false);
    ASSERT_EQ(kit.status, 0);
    ASSERT_EQ(toolkit.status, 0);
    expectSameCalls(kit.out, toolkit.out);
  }
}

// A trace whose polygons are written from their smallest corner on, in the direction of the
// smaller neighbour, repeated corners dropped: the same polygon walked from another corner or
// the other way round reads the same.
std::string canonicalPolygons(const std::string& trace) {
  std::string out;
  for (const std::string& line : traceLines(trace)) {
    std::istringstream in(line);
    std::string verb;
    in >> verb;
    if (verb != "polygon") {
      out += line + "\n";
      continue;
    }
    std::vector<std::pair<long, long>> corners;
    for (long x = 0, y = 0; in >> x >> y;)
      if (corners.empty() || corners.back() != std::make_pair(x, y)) corners.emplace_back(x, y);
    while (corners.size() > 1 && corners.front() == corners.back()) corners.pop_back();
    const std::size_t n = corners.size();
    std::size_t start = 0;
    for (std::size_t i = 1; i < n; ++i)
      if (corners[i] < corners[start]) start = i;
    const bool backwards = n > 2 && corners[(start + n - 1) % n] < corners[(start + 1) % n];
    out += "polygon";
    for (std::size_t k = 0; k < n; ++k) {
      const auto& c = corners[backwards ? (start + n - k) % n : (start + k) % n];
      out += " " + std::to_string(c.first) + " " + std::to_string(c.second);
    }
    out += "\n";
  }
  return out;
}

// A dimension draws its "*D" block: lines, arrowhead solids and definition points, as the
// toolkit draws them.
TEST(KittoolKitdraw, DimensionsDrawThroughTheirBlocks) {
  const std::string arguments = "--kinds DIMENSION " + kitdrawFile("r2000-entities-2d.dwg");
  const KittoolRun kit = kittoolRun("kitdraw", arguments, false);
  const KittoolRun toolkit = kittoolRun("hctdraw", arguments, false);
  ASSERT_EQ(kit.status, 0);
  ASSERT_EQ(toolkit.status, 0);
  EXPECT_GE(traceLines(kit.out).size(), 10u) << kit.out;
  expectSameCalls(canonicalPolygons(kit.out), canonicalPolygons(toolkit.out));
}

}  // namespace

namespace {

// Through a graphics-system view the same calls come out as through the vectorizer alone.
TEST(KittoolKitdraw, TheGraphicsSystemPathDrawsAsTheDirectOne) {
  struct Case {
    const char* file;
    const char* kinds;
  } const cases[] = {
      {"r2000-entities-2d.dwg", "LINE,ARC,LWPOLYLINE,TEXT,SOLID,POINT,INSERT,DIMENSION"},
      {"r2000-sample.dwg", "ARC,ELLIPSE,SPLINE,POLYLINE,HATCH"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string arguments = std::string("--kinds ") + c.kinds + " " + kitdrawFile(c.file);
    const KittoolRun direct = kittoolRun("kitdraw", arguments, false);
    const KittoolRun viewed = kittoolRun("kitdraw", "--gs " + arguments, false);
    ASSERT_EQ(direct.status, 0);
    ASSERT_EQ(viewed.status, 0);
    EXPECT_GT(traceLines(direct.out).size(), 50u);
    expectSameCalls(viewed.out, direct.out);
  }
}

}  // namespace
