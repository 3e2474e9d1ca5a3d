// Every glyph of a generated test font strokes to the same points as ezdxf's shape-file
// renderer, fed the .shp text of the same font, and fed the file make_shx wrote from it.
#include <cstdio>
#include <fstream>
#include <numbers>
#include <sstream>

#include "toolkit/core/tests/command_output.h"
#include "toolkit/text/tests/text_test_support.h"
#include "tests/support/test_paths.h"

namespace {

using text_test::StrokeRecorder;

constexpr const char* kPython = "/usr/bin/python3";
// The shape heading of the font and this value have to agree, since the tolerance is scaled from
// it.
constexpr double kHeight = 21;  // the font's above value
// Relative to the glyph height, so 2.1e-8 drawing units: room for rounding in two independent
// renderers, far too little for a wrong vector.
constexpr double kTolerance = 1e-9 * kHeight;

struct Point {
  double x, y;
};

bool near(const Point& a, const Point& b) { return std::hypot(a.x - b.x, a.y - b.y) <= kTolerance; }

// One path command of ezdxf's rendering.
struct EzCommand {
  std::string kind;  // "line", "curve" or "move"
  Point end;
};
// Commands carry only their end, so a segment's beginning is the end of the command before it, or
// start for the first one.
struct EzShape {
  Point start;
  std::vector<EzCommand> commands;
};

// Read as binary so the text reaches the parser byte for byte; a file that cannot be opened gives
// an empty string.
std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs the oracle; empty when it is not available.
std::map<int, EzShape> ezdxfShapes(const std::string& shp, const std::vector<int>& numbers) {
  // The quotes keep a path with spaces one argument; the numbers that follow name the shapes to
  // print.
  std::string command = std::string(kPython) + " '" + testDataDir() + "/ezdxf_points.py' '" + shp + "'";
  for (const int n : numbers) command += " " + std::to_string(n);
  command += " 2>/dev/null";
  std::map<int, EzShape> shapes;
  std::string output;
  if (!commandOutput(command, &output)) return {};
  std::istringstream lines(output);
  // Coordinates are printed with a decimal point, so parsing must not depend on the global locale.
  lines.imbue(std::locale::classic());
  std::string kind;
  EzShape* current = nullptr;
  while (lines >> kind) {
    if (kind == "shape") {
      int number = 0;
      lines >> number;
      // Indexing creates the entry, so a shape that draws nothing still counts as given. The
      // pointer stays good while later shapes are added because map nodes do not move.
      current = &shapes[number];
      continue;
    }
    Point p{};
    lines >> p.x >> p.y;
    // A point before the first "shape" line means the output is not in the expected form, so all
    // of it is dropped.
    if (current == nullptr) return {};
    if (kind == "start")
      current->start = p;
    else
      current->commands.push_back(EzCommand{kind, p});
  }
  return shapes;
}

// Expects arc.end at or after arc.start, with angles in radians growing counter-clockwise.
bool onArc(const Point& p, const text_test::Arc& arc) {
  const double dx = p.x - arc.centre.x, dy = p.y - arc.centre.y;
  if (std::abs(std::hypot(dx, dy) - arc.radius) > kTolerance) return false;
  double offset = std::atan2(dy, dx) - arc.start;
  // Wraps the angle past the arc's start into one turn. With start 3pi/2 and a point at -pi/4 the
  // difference is -7pi/4, which becomes pi/4 and so lies in a quarter-turn sweep.
  offset -= 2 * std::numbers::pi * std::floor(offset / (2 * std::numbers::pi));
  const double sweep = arc.end - arc.start;
  // The second test takes in a point a rounding error before the start, which the wrap has turned
  // into nearly a full turn.
  return offset <= sweep + 1e-9 || offset >= 2 * std::numbers::pi - 1e-9;
}

Point arcPoint(const text_test::Arc& arc, double angle) {
  return Point{arc.centre.x + arc.radius * std::cos(angle), arc.centre.y + arc.radius * std::sin(angle)};
}

void compareShape(HctFont* font, int number, const EzShape& ez) {
  SCOPED_TRACE("shape " + std::to_string(number));
  // The recorder is not handed to strokeShape, yet it collects what that call draws, so it must be
  // alive before the glyph is stroked.
  StrokeRecorder recorder;
  const HctPoint3d endPen = text_test::strokeShape(font, static_cast<uint16_t>(number));

  // Straight segments: the same, in the same order.
  std::vector<std::pair<Point, Point>> ezLines;
  // Seeded with the start, so the advance check at the end has a last point even for a glyph
  // without commands.
  std::vector<Point> ezPoints{ez.start};
  Point previous = ez.start;
  for (const EzCommand& command : ez.commands) {
    if (command.kind == "line") ezLines.emplace_back(previous, command.end);
    ezPoints.push_back(command.end);
    // Moves and curves advance this too; otherwise a line after a pen-up move would seem to begin
    // where the pen was lifted.
    previous = command.end;
  }
  // An assertion, because the loop indexes both lists together. It leaves only this function, so
  // the caller goes on to the next glyph.
  ASSERT_EQ(recorder.segments.size(), ezLines.size());
  for (size_t i = 0; i < ezLines.size(); ++i) {
    EXPECT_TRUE(near(Point{recorder.segments[i].a.x, recorder.segments[i].a.y}, ezLines[i].first)) << "segment " << i;
    EXPECT_TRUE(near(Point{recorder.segments[i].b.x, recorder.segments[i].b.y}, ezLines[i].second)) << "segment " << i;
  }
  // Arcs: each drawn arc's ends are points of ezdxf's path, and every curve point of the
  // path lies on one of the drawn arcs.
  std::vector<text_test::Arc> drawn;
  for (const auto& arc : recorder.arcs)
    if (arc.penDown != 0) drawn.push_back(arc);
  // Matches against the points of the whole path, whatever their order or the command they belong
  // to.
  auto isEzPoint = [&](const Point& p) {
    for (const Point& q : ezPoints)
      if (near(p, q)) return true;
    return false;
  };
  for (const auto& arc : drawn) {
    EXPECT_TRUE(isEzPoint(arcPoint(arc, arc.start))) << "arc start about " << arc.centre.x << "," << arc.centre.y;
    EXPECT_TRUE(isEzPoint(arcPoint(arc, arc.end))) << "arc end about " << arc.centre.x << "," << arc.centre.y;
  }
  for (const EzCommand& command : ez.commands) {
    if (command.kind != "curve") continue;
    bool found = false;
    for (const auto& arc : drawn) found = found || onArc(command.end, arc);
    EXPECT_TRUE(found) << "curve point " << command.end.x << "," << command.end.y;
  }
  // The advance.
  EXPECT_TRUE(near(Point{endPen.x, endPen.y}, ezPoints.back())) << endPen.x << "," << endPen.y;
}

TEST(EzdxfOracle, EveryGlyphStrokesToTheSamePoints) {
  // A missing interpreter fails the test rather than skipping it.
  if (std::FILE* probe = std::fopen(kPython, "rb"))
    std::fclose(probe);
  else
    FAIL() << "no " << kPython;
  const std::string shp = std::string(testDataDir()) + "/strokes.shp";
  const mireval::shx::ShpFont parsed = mireval::shx::parseShp(readText(shp));
  std::vector<int> numbers;
  for (const auto& shape : parsed.shapes) numbers.push_back(shape.number);
  TempFolder folder;
  const std::string path = folder.path() + "/strokes.shx";
  mireval::shx::compileShpFile(readText(shp), path);
  const std::map<int, EzShape> fromText = ezdxfShapes(shp, numbers);
  const std::map<int, EzShape> fromFile = ezdxfShapes(path, numbers);
  // Either run coming back empty counts as the oracle being absent; a single missing shape is
  // reported by the loop below instead.
  if (fromText.empty() || fromFile.empty()) FAIL() << "ezdxf is not available";

  HctFont* font = text_test::readFontAt(path);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->indexCount, numbers.size() + 1);  // the font info too
  for (const auto* ez : {&fromText, &fromFile}) {
    // The address tells which of the two maps is in use, so a failure names the input that ezdxf
    // was given.
    SCOPED_TRACE(ez == &fromText ? "ezdxf fed the .shp text" : "ezdxf fed the .shx file");
    for (const int number : numbers) {
      if (ez->count(number) != 1) {
        ADD_FAILURE() << "ezdxf gave no shape " << number;
        continue;
      }
      compareShape(font, number, ez->at(number));
    }
  }
  hctFreeFont(font);
}

}  // namespace
