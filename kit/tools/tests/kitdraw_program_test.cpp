// The kitdraw program: its arguments, the kinds it is narrowed to, and model space of a real
// drawing drawn as the toolkit draws it for the kinds whose drawing needs no chords of its own
// (lines, points, solids, traces): call for call, within a device unit.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

#include <string>

#include "kit/tools/tests/draw_calls.h"
#include "kit/tools/tests/kittool_run.h"
#include "tools/make_shx/shx_writer.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_scratch.h"

namespace {

std::string kitdrawFile(const std::string& name) {
  // A name with its folder (dxf/...) is taken as it is.
  return std::string(testDrawingsDir()) + (name.find('/') == std::string::npos ? "/dwg/" : "/") + name;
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
      {"--shaded FILE", 2},           // a render mode without a picture
      {"A B C", 2},
      {"FILE Layout1", 1},            // no such file
      {"/nonexistent.dwg", 1},
      {"--help", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    EXPECT_EQ(kittoolRun("kitdraw", c.arguments).status, c.status);
  }
}

// A solid whose SAT data has one record written twice on its line (every later record number
// one off): each program that draws or meshes it leaves the solid out with one line naming it
// and goes on, where it ended by an uncaught exception before.
TEST(KittoolKitdraw, ADamagedSolidIsLeftOutWithOneLineNamingIt) {
  const std::string file = testDataDir() + "/damaged-solid-record.dxf";
  const std::string line = "3DSOLID 28: its body was left out of the drawing, its ACIS data is damaged";
  struct Case {
    const char* program;
    std::string arguments;
  } const cases[] = {
      {"kitdraw", file},
      {"kitdraw", "--gs " + file},
      {"kitdraw", file + " --bitmap " + testScratchPath("damaged-solid.bmp")},
      {"kitresave", "--r12 " + file + " " + testScratchPath("damaged-solid-r12.dxf")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const KittoolRun run = kittoolRun(c.program, c.arguments);
    EXPECT_EQ(run.status, 0) << run.out;
    std::size_t told = 0;
    for (std::size_t at = run.out.find(line); at != std::string::npos; at = run.out.find(line, at + 1)) ++told;
    EXPECT_EQ(told, 1u) << run.out;
  }
}

// Damaged and hostile drawings in each of kitdraw's ways of drawing (trace, --gs, --bitmap): a
// record whose check value fails refuses the drawing with the reason, as the other tools do,
// where it was drawn from its damaged bytes without a word; a hatch too dense to draw is told
// once; a text 1e300 high no longer fails the --gs and --bitmap pictures ("Degenerate
// geometry"), and the trace leaves the points it cannot place out with one line, where it
// printed the smallest integer for them; a damaged shape font whose glyph multiplies its scale
// past any finite number leaves that glyph out, where its points took every other line of the
// picture off the page. The two DXF files are made by data/hostile_draws.py.
TEST(KittoolKitdraw, DamagedAndHostileDrawingsAreToldOrRefusedInEveryWayOfDrawing) {
  std::string made = testScratchPath("kitdraw_hostile_XXXXXX");
  ASSERT_NE(::mkdtemp(made.data()), nullptr);
  const std::filesystem::path folder = made;
  std::ifstream source(kitdrawFile("r2000-entities-3d.dwg"), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(source)), {});
  ASSERT_GT(bytes.size(), 0x53f7u);
  bytes[0x53f7] = char(bytes[0x53f7] ^ 1);  // inside a record: its check value fails
  const std::string damaged = (folder / "check-value.dwg").string();
  std::ofstream(damaged, std::ios::binary) << bytes;
  // A vertical text "ABC" of a shape font whose A multiplies its scale by 255 a hundred and
  // forty times before its strokes; B and C draw a stroke each.
  const std::string damagedFont = (folder / "damaged-font.dxf").string();
  std::filesystem::copy_file(testDataDir() + "/vertical-text.dxf", damagedFont);
  std::string overflowing;
  for (int i = 0; i < 140; ++i) overflowing += "4,255,";
  mireval::shx::compileShpFile("*0,5,vtxt\n10,2,2,0,0\n*65,300,A\n" + overflowing +
                                   "1,8,(4,3),8,(0,1),0\n*66,4,B\n1,8,(10,0),0\n*67,4,C\n1,8,(10,0),0\n",
                               (folder / "vtxt.shx").string());
  struct Case {
    std::string file;
    int status;
    const char* line;       // told once on standard error in every way
    const char* traceLine;  // told once by the trace alone
    std::size_t strokes;    // lineTo calls of the trace and --gs at least
  } const cases[] = {
      {damaged, 1, ": CRC does not match", "", 0},
      {testDataDir() + "/dense-hatch.dxf", 0, ": Hatch pattern too dense: ", "", 1},
      {testDataDir() + "/huge-text.dxf", 0, "",
       ": 45 points lie at no finite place on the device and are left out of the trace", 1},
      // The test drawing names a dimension style it does not hold.
      {damagedFont, 0, ": Database header: System Variable \"DIMSTYLE\" \"ISO-25\" - Is not in table", "", 2},
  };
  const std::string bitmap = (folder / "out.bmp").string();
  for (const Case& c : cases) {
    for (const std::string& way : {std::string(), std::string("--gs "), "--bitmap " + bitmap + " "}) {
      SCOPED_TRACE(way + c.file);
      std::filesystem::remove(bitmap);
      const KittoolRun run = kittoolRun("kitdraw", way + c.file, true);
      EXPECT_EQ(run.status, c.status) << run.out.substr(0, 300);
      const char* line = way.empty() && *c.traceLine != '\0' ? c.traceLine : c.line;
      if (*line != '\0') {
        const std::string told = "kitdraw: " + c.file + line;
        const std::size_t at = run.out.find(told);
        EXPECT_NE(at, std::string::npos) << run.out.substr(0, 300);
        EXPECT_EQ(run.out.find(told, at + 1), std::string::npos) << "told once";
      } else {
        EXPECT_EQ(run.out.find("kitdraw:"), std::string::npos) << run.out.substr(0, 300);
      }
      EXPECT_EQ(run.out.find("-9223372036854775808"), std::string::npos) << run.out.substr(0, 300);
      if (!way.starts_with("--bitmap")) {
        const std::vector<std::string> lines = traceLines(run.out);
        EXPECT_GE(std::size_t(std::count_if(lines.begin(), lines.end(),
                                            [](const std::string& l) { return l.starts_with("lineTo "); })),
                  c.strokes)
            << run.out.substr(0, 300);
      }
      if (way.starts_with("--bitmap")) EXPECT_EQ(std::filesystem::exists(bitmap), c.status == 0);
    }
  }
  std::filesystem::remove_all(folder);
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

// A dimension draws its "*D" block: lines, arrowhead solids and its three definition points;
// the toolkit draws the lines and solids the same and leaves the points, on "Defpoints", off
// its page.
TEST(KittoolKitdraw, DimensionsDrawThroughTheirBlocks) {
  const std::string arguments = "--kinds DIMENSION " + kitdrawFile("r2000-entities-2d.dwg");
  const KittoolRun kit = kittoolRun("kitdraw", arguments, false);
  const KittoolRun toolkit = kittoolRun("hctdraw", arguments, false);
  ASSERT_EQ(kit.status, 0);
  ASSERT_EQ(toolkit.status, 0);
  EXPECT_GE(traceLines(kit.out).size(), 10u) << kit.out;
  std::size_t points = 0;
  const std::string plotted = withoutPoints(kit.out, &points);
  EXPECT_EQ(points, 3u) << kit.out;
  expectSameCalls(canonicalPolygons(plotted), canonicalPolygons(toolkit.out));
}

}  // namespace

namespace {

// Through a graphics-system view the same calls come out as through the vectorizer alone:
// circles start where they start in the drawing (the view turns the device's y down), also
// where a clipped block reference cuts them, linetypes are laid at the view's scale, and a
// clip boundary chords its curves as finely on both paths (whole model space of both drawings;
// r2000-sample's dashed lines and circles alone too); the hatches of a 2004 DXF sample too.
TEST(KittoolKitdraw, TheGraphicsSystemPathDrawsAsTheDirectOne) {
  struct Case {
    const char* file;
    const char* kinds;
  } const cases[] = {
      {"r2000-entities-2d.dwg", ""},
      {"r2000-sample.dwg", "LINE,CIRCLE,ARC,ELLIPSE,SPLINE,POLYLINE,LWPOLYLINE,HATCH,TEXT,MTEXT,DIMENSION,LEADER"},
      {"r2000-sample.dwg", ""},
      {"dxf/sample_AC1018_ascii.dxf", ""},
      {"dxf/sample_AC1018_ascii.dxf", "HATCH"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string kinds = *c.kinds != 0 ? std::string("--kinds ") + c.kinds + " " : std::string();
    const std::string arguments = kinds + kitdrawFile(c.file);
    const KittoolRun direct = kittoolRun("kitdraw", arguments, false);
    const KittoolRun viewed = kittoolRun("kitdraw", "--gs " + arguments, false);
    ASSERT_EQ(direct.status, 0);
    ASSERT_EQ(viewed.status, 0);
    EXPECT_GT(traceLines(direct.out).size(), 50u);
    expectSameCalls(viewed.out, direct.out);
  }
}

// Rays and construction lines reach a graphics-system view's picture cut to its field, where
// the toolkit draws them on the device rectangle; the page is fitted to the rest.
TEST(KittoolKitdraw, RaysAndConstructionLinesAreCutToTheView) {
  for (const char* name : {"r13-example.dwg", "r14-example.dwg"}) {
    SCOPED_TRACE(name);
    const std::string arguments = std::string("--kinds XLINE,RAY,LINE ") + kitdrawFile(name);
    const KittoolRun viewed = kittoolRun("kitdraw", "--gs " + arguments, false);
    const KittoolRun toolkit = kittoolRun("hctdraw", arguments, false);
    ASSERT_EQ(viewed.status, 0);
    ASSERT_EQ(toolkit.status, 0);
    expectSameCalls(viewed.out, toolkit.out);
  }
}

// A paper layout is named as hctdraw names it: its name or "LAYOUTi" (i its place after
// model space), without regard to case; "Model" is model space; another name is refused with
// the names there are. The calls lie on the device rectangle, with the lineweights the
// toolkit shows on the same sheet.
TEST(KittoolKitdraw, PaperLayoutsAreNamedAndDrawnAsTheToolkitDrawsThem) {
  const std::string file = kitdrawFile("r2000-sample.dwg");
  const KittoolRun named = kittoolRun("kitdraw", file + " Layout1", false);
  ASSERT_EQ(named.status, 0) << named.out;
  EXPECT_GT(traceLines(named.out).size(), 50u);
  for (const char* other : {"LAYOUT1", "layout1"}) {
    SCOPED_TRACE(other);
    const KittoolRun run = kittoolRun("kitdraw", file + " " + other, false);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, named.out);
  }
  EXPECT_EQ(kittoolRun("kitdraw", file + " Model", false).out, kittoolRun("kitdraw", file, false).out);
  const KittoolRun missing = kittoolRun("kitdraw", file + " NoSuchLayout");
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.out.find("\"Layout1\""), std::string::npos) << missing.out;

  std::set<std::string> weights;
  for (const std::string& line : traceLines(named.out)) {
    std::istringstream in(line);
    std::string verb;
    in >> verb;
    if (verb == "lineweight") {
      weights.insert(line);
      continue;
    }
    if (verb != "moveTo" && verb != "lineTo" && verb != "polygon") continue;
    for (long x = 0, y = 0; in >> x >> y;) {
      EXPECT_TRUE(x >= -1 && x <= 10001 && y >= -1 && y <= 7072) << line;
    }
  }
  const KittoolRun toolkit = kittoolRun("hctdraw", file + " Layout1", false);
  ASSERT_EQ(toolkit.status, 0);
  for (const std::string& weight : weights)
    EXPECT_NE(toolkit.out.find(weight + "\n"), std::string::npos) << weight << " is not among the toolkit's";
  EXPECT_GE(weights.size(), 2u) << "lineweights are shown on the sheet";
}

// A call of a trace with the colour in force: its verb and its points (a stroke is a moveTo
// and the lineTo calls after it).
struct TracedCall {
  std::string verb;
  int color = -1;
  std::vector<std::pair<long, long>> points;
  bool isStroke() const { return verb == "moveTo"; }
  bool isDot() const { return isStroke() && points.size() == 2 && points[0] == points[1]; }
  // The corners of the box around the points.
  std::pair<std::pair<long, long>, std::pair<long, long>> box() const {
    std::pair<long, long> low = points.front(), high = points.front();
    for (const auto& [x, y] : points) {
      low = {std::min(low.first, x), std::min(low.second, y)};
      high = {std::max(high.first, x), std::max(high.second, y)};
    }
    return {low, high};
  }
  bool sameBox(const TracedCall& other, long near = 2) const {
    const auto [a, b] = box();
    const auto [c, d] = other.box();
    return std::abs(a.first - c.first) <= near && std::abs(a.second - c.second) <= near &&
           std::abs(b.first - d.first) <= near && std::abs(b.second - d.second) <= near;
  }
};

std::vector<TracedCall> tracedCalls(const std::string& trace) {
  std::vector<TracedCall> calls;
  int color = -1;
  for (const std::string& line : traceLines(trace)) {
    std::istringstream in(line);
    std::string verb;
    in >> verb;
    if (verb == "color") {
      in >> color;
      continue;
    }
    if (verb == "lineweight") continue;
    std::vector<long> numbers;
    for (long n = 0; in >> n;) numbers.push_back(n);
    if (verb == "lineTo" && !calls.empty() && calls.back().isStroke()) {
      calls.back().points.emplace_back(numbers[0], numbers[1]);
      continue;
    }
    TracedCall& call = calls.emplace_back();
    call.verb = verb;
    call.color = color;
    // A polyPolygon leads with its ring count and each ring with its point count.
    if (verb == "polyPolygon") {
      for (std::size_t at = 1, ring = 0; ring < std::size_t(numbers[0]); ++ring) {
        const std::size_t count = std::size_t(numbers[at++]);
        for (std::size_t k = 0; k < count; ++k, at += 2) call.points.emplace_back(numbers[at], numbers[at + 1]);
      }
      continue;
    }
    for (std::size_t k = 0; k + 1 < numbers.size(); k += 2) call.points.emplace_back(numbers[k], numbers[k + 1]);
  }
  return calls;
}

// r2000-sample shows its points as PDMODE 34 and PDSIZE 0.1 ask: a circle of half the size
// and a plus of the size, drawn through the view's viewport drawing, in model space as on a
// paper layout's viewport, where the toolkit draws the same plus and circle. The toolkit draws
// a dot in the middle too, where the kit's symbol for a plus has none.
TEST(KittoolKitdraw, PointsShowTheSymbolOfTheDrawingsPointDisplayMode) {
  const std::string file = kitdrawFile("r2000-sample.dwg");
  for (const char* form : {"--kinds POINT FILE", "--gs --kinds POINT FILE", "--kinds POINT FILE Layout1"}) {
    SCOPED_TRACE(form);
    std::string arguments = form;
    arguments.replace(arguments.find("FILE"), 4, file);
    const KittoolRun kit = kittoolRun("kitdraw", arguments, false);
    const KittoolRun toolkit = kittoolRun("hctdraw", std::regex_replace(arguments, std::regex("--gs "), ""), false);
    ASSERT_EQ(kit.status, 0);
    ASSERT_EQ(toolkit.status, 0);
    std::vector<TracedCall> kitCircles, kitStrokes, toolkitCircles, toolkitStrokes;
    int toolkitDots = 0;
    for (const TracedCall& call : tracedCalls(kit.out)) {
      ASSERT_TRUE(call.isStroke() && !call.isDot()) << call.verb;
      (call.points.size() > 2 ? kitCircles : kitStrokes).push_back(call);
    }
    for (const TracedCall& call : tracedCalls(toolkit.out)) {
      // The toolkit's kinds narrow model space alone: on the sheet it draws the viewport's border.
      const bool border = call.points.size() == 5 && call.points.front() == call.points.back();
      if (border) continue;
      if (call.isDot()) ++toolkitDots;
      else (call.points.size() > 2 ? toolkitCircles : toolkitStrokes).push_back(call);
    }
    EXPECT_EQ(kitCircles.size(), 6u);
    EXPECT_EQ(kitStrokes.size(), 12u);
    EXPECT_EQ(toolkitDots, 6);
    ASSERT_EQ(kitCircles.size(), toolkitCircles.size());
    ASSERT_EQ(kitStrokes.size(), toolkitStrokes.size());
    for (std::size_t i = 0; i < kitStrokes.size(); ++i) {
      EXPECT_TRUE(kitStrokes[i].sameBox(toolkitStrokes[i])) << "stroke " << i;
      EXPECT_EQ(kitStrokes[i].color, toolkitStrokes[i].color) << "stroke " << i;
    }
    for (std::size_t i = 0; i < kitCircles.size(); ++i) EXPECT_TRUE(kitCircles[i].sameBox(toolkitCircles[i])) << "circle " << i;
  }
}

// Model space's draw-order table puts each hatch under its boundary polyline: the toolkit and
// the kit, directly and through a view, draw the solid fill first and its boundary right after.
TEST(KittoolKitdraw, TheDrawOrderTableOrdersTheCallsAsTheToolkitOrdersThem) {
  const std::string arguments = "--kinds LWPOLYLINE,HATCH " + kitdrawFile("r2000-sample.dwg");
  const KittoolRun toolkit = kittoolRun("hctdraw", arguments, false);
  const KittoolRun direct = kittoolRun("kitdraw", arguments, false);
  const KittoolRun viewed = kittoolRun("kitdraw", "--gs " + arguments, false);
  for (const KittoolRun* run : {&toolkit, &direct, &viewed}) {
    SCOPED_TRACE(run == &toolkit ? "toolkit" : run == &direct ? "kit" : "kit through a view");
    ASSERT_EQ(run->status, 0);
    const std::vector<TracedCall> calls = tracedCalls(run->out);
    int fills = 0;
    for (std::size_t i = 0; i < calls.size(); ++i) {
      if (calls[i].color != 5 || calls[i].isStroke()) continue;
      // The solid hatch's fill, in one or more calls, then the polyline around it.
      TracedCall fill = calls[i];
      for (; i + 1 < calls.size() && calls[i + 1].color == 5 && !calls[i + 1].isStroke(); ++i)
        fill.points.insert(fill.points.end(), calls[i + 1].points.begin(), calls[i + 1].points.end());
      ++fills;
      ASSERT_LT(i + 1, calls.size());
      EXPECT_TRUE(calls[i + 1].isStroke() && calls[i + 1].sameBox(fill)) << "after fill " << fills;
    }
    EXPECT_EQ(fills, 2);
  }
}

// An R12 DXF of blocks nested levels deep, each holding a line and a reference to the next,
// model space the reference to the first.
std::string nestedBlocksDxf(int levels) {
  std::ostringstream out;
  const auto group = [&](int code, const std::string& value) { out << code << '\n' << value << '\n'; };
  const auto reference = [&](int to) {
    group(0, "INSERT"), group(8, "0"), group(2, "B" + std::to_string(to));
    group(10, "0.0"), group(20, "0.0"), group(30, "0.0");
  };
  group(0, "SECTION"), group(2, "BLOCKS");
  for (int i = 0; i < levels; ++i) {
    group(0, "BLOCK"), group(8, "0"), group(2, "B" + std::to_string(i)), group(70, "0");
    group(10, "0.0"), group(20, "0.0"), group(30, "0.0"), group(3, "B" + std::to_string(i));
    group(0, "LINE"), group(8, "0"), group(10, std::to_string(i)), group(20, "0.0"), group(30, "0.0");
    group(11, std::to_string(i)), group(21, "1.0"), group(31, "0.0");
    if (i + 1 < levels) reference(i + 1);
    group(0, "ENDBLK"), group(8, "0");
  }
  group(0, "ENDSEC"), group(0, "SECTION"), group(2, "ENTITIES");
  reference(0);
  group(0, "ENDSEC"), group(0, "EOF");
  return out.str();
}

// An R12 DXF of blocks that double levels deep: each block two references of the next at the
// same size one unit apart, the last a line; model space the reference to the first.
std::string doublingBlocksDxf(int levels) {
  std::ostringstream out;
  const auto group = [&](int code, const std::string& value) { out << code << '\n' << value << '\n'; };
  const auto reference = [&](int to, const char* y) {
    group(0, "INSERT"), group(8, "0"), group(2, "D" + std::to_string(to));
    group(10, "0.0"), group(20, y), group(30, "0.0");
  };
  group(0, "SECTION"), group(2, "BLOCKS");
  for (int i = 0; i <= levels; ++i) {
    group(0, "BLOCK"), group(8, "0"), group(2, "D" + std::to_string(i)), group(70, "0");
    group(10, "0.0"), group(20, "0.0"), group(30, "0.0"), group(3, "D" + std::to_string(i));
    if (i == levels) {
      group(0, "LINE"), group(8, "0"), group(10, "0.0"), group(20, "0.0"), group(30, "0.0");
      group(11, "1.0"), group(21, "0.0"), group(31, "0.0");
    } else {
      reference(i + 1, "0.0");
      reference(i + 1, "1.0");
    }
    group(0, "ENDBLK"), group(8, "0");
  }
  group(0, "ENDSEC"), group(0, "SECTION"), group(2, "ENTITIES");
  reference(0, "0.0");
  group(0, "ENDSEC"), group(0, "EOF");
  return out.str();
}

// Blocks that double 30 levels deep (2^30 lines; kitdraw ran for hours): the view draws the
// million references and entities in them its bound allows and says in one line how many
// more it left out.
TEST(KittoolKitdraw, BlocksDoublingThirtyLevelsDeepAreBoundedWithOneLine) {
  std::string made = testScratchPath("kitdraw_doubling_XXXXXX");
  ASSERT_NE(::mkdtemp(made.data()), nullptr);
  const std::filesystem::path folder = made;
  const std::string file = (folder / "doubling.dxf").string();
  std::ofstream(file) << doublingBlocksDxf(30);
  const KittoolRun told = kittoolRun("kitdraw", file, true);
  EXPECT_EQ(told.status, 0);
  const std::string said = " entities of block references left out: the view's block references draw more than "
                           "1000000 entities\n";
  const std::size_t at = told.out.find("kitdraw: " + file + ": ");
  ASSERT_NE(at, std::string::npos) << told.out.substr(0, 200);
  EXPECT_NE(told.out.find(said, at), std::string::npos) << told.out.substr(at, 200);
  EXPECT_EQ(told.out.find("kitdraw:", at + 1), std::string::npos) << "one line";
  std::filesystem::remove_all(folder);
}

// Blocks nested past 32 levels: what lies deeper is left out as the toolkit leaves it, with
// one line, on each of kitdraw's paths; thousands of levels end the same way, not by the stack.
TEST(KittoolKitdraw, NestingPastTheBoundIsLeftOutWithOneLineAsTheToolkitLeavesIt) {
  std::string made = testScratchPath("kitdraw_nesting_XXXXXX");
  ASSERT_NE(::mkdtemp(made.data()), nullptr);
  const std::filesystem::path folder = made;
  for (const int levels : {40, 5000}) {
    SCOPED_TRACE(levels);
    const std::string file = (folder / ("nested" + std::to_string(levels) + ".dxf")).string();
    std::ofstream(file) << nestedBlocksDxf(levels);
    const KittoolRun toolkit = kittoolRun("hctdraw", file, false);
    const KittoolRun kit = kittoolRun("kitdraw", file, false);
    ASSERT_EQ(kit.status, 0);
    EXPECT_EQ(std::count(kit.out.begin(), kit.out.end(), '\n'), 2 + 2 * 32) << "32 lines, each a moveTo and a lineTo";
    EXPECT_EQ(kit.out, toolkit.out);
    const std::string warned = "kitdraw: " + file + ": 1 drawables nested deeper than 32 levels left out\n";
    const std::string bitmap = (folder / "out.bmp").string();
    for (const std::string& path : {std::string(), std::string("--gs "), "--bitmap " + bitmap + " "}) {
      SCOPED_TRACE(path);
      const KittoolRun told = kittoolRun("kitdraw", path + file, true);
      EXPECT_EQ(told.status, 0);
      const std::size_t at = told.out.find(warned);
      ASSERT_NE(at, std::string::npos) << told.out.substr(0, 200);
      EXPECT_EQ(told.out.find("kitdraw:", at + 1), std::string::npos) << "one line";
    }
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
