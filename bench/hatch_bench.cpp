// Times hatches against plain lines in one run, each drawing written as a small DXF file,
// opened and its model space drawn into a device that discards every call (median of
// several draws):
//   - one 45-degree pattern family laying 100,000 lines over a 1,000 by 1,000 square
//     against 100,000 LINE entities of the same total length: at most 3 times the time;
//   - a solid hatch of 100,000 edges against one of 50,000 (a round boundary): at most 2.5
//     times the time, so that the sweep is not quadratic;
//   - solid hatches of 1,000, 10,000 and 100,000 island loops: one outer square holding a
//     grid of squares, every fourth of them holding a square of its own (a hole in a
//     hole); the one of 100,000 loops within 2 seconds.
// The exit status is 1 when a ratio or the island limit is exceeded or a drawing cannot be
// drawn.
// Usage: hatch_bench [folder for the drawings, default the temporary folder]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "toolkit/core/drawing.h"
#include "toolkit/core/header.h"
#include "toolkit/render/view_draw.h"
#include "toolkit/render/view_setup.h"
#include "toolkit/session/drawing_session.h"

namespace {

constexpr int kRuns = 5;
constexpr double kSide = 1000.0;
constexpr int kLines = 100000;
constexpr double kMaxPatternRatio = 3.0;
constexpr double kMaxSolidRatio = 2.5;
constexpr int kIslandRuns = 3;
constexpr int kIslandLoops[] = {1000, 10000, 100000};
constexpr double kMaxIslandMilliseconds = 2000.0;

// DXF text: a header naming the version, the entities, the end.
class DxfText {
 public:
  DxfText() { out_ << "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"; }
  template <typename T>
  DxfText& group(int code, T value) {
    out_ << code << "\n" << value << "\n";
    return *this;
  }
  bool save(const std::string& path) {
    out_ << "0\nENDSEC\n0\nEOF\n";
    std::ofstream file(path);
    file << out_.str();
    return static_cast<bool>(file);
  }

 private:
  std::ostringstream out_;
};

using Loop = std::vector<std::pair<double, double>>;

// A hatch of polyline loops through the points; solid, or the one family given.
void hatch(DxfText* dxf, const std::vector<Loop>& loops, bool solid, double spacing) {
  dxf->group(0, "HATCH").group(8, "0").group(10, 0).group(20, 0).group(30, 0);
  dxf->group(2, solid ? "SOLID" : "BENCH").group(70, solid ? 1 : 0).group(71, 0).group(91, loops.size());
  for (const Loop& points : loops) {
    dxf->group(92, 3).group(72, 0).group(73, 1).group(93, points.size());
    for (const auto& [x, y] : points) dxf->group(10, x).group(20, y);
    dxf->group(97, 0);
  }
  dxf->group(75, 0).group(76, 1);
  if (!solid) {
    const double step = spacing / std::sqrt(2.0);  // the offset across 45-degree lines
    dxf->group(52, 0).group(41, 1).group(77, 0).group(78, 1);
    dxf->group(53, 45).group(43, 0).group(44, 0).group(45, -step).group(46, step).group(79, 0);
  }
  dxf->group(98, 0);
}

// Median milliseconds of model-space draws of the drawing at path; negative on failure.
double drawMilliseconds(HctSession& session, const std::string& path, int runs = kRuns) {
  std::string reason;
  if (!session.Open(path, reason)) {
    std::fprintf(stderr, "hatch_bench: %s: %s\n", path.c_str(), reason.c_str());
    return -1;
  }
  HctDrawing* drawing = session.drawing();
  if (HctHeader* header = hctHeaderOf(drawing)) header->tilemode = 1;
  HctRect rect{0, 0, 10000, 7071};
  HctDeviceExtents active{}, zoom{};
  std::vector<double> times;
  if (hctBeginView(drawing, &active, &rect, nullptr, nullptr)) {
    hctGetDeviceExtents(drawing, &zoom);
    hctPrepareView(drawing, &zoom, &rect, nullptr);
    for (int run = 0; run < runs; ++run) {
      const auto start = std::chrono::steady_clock::now();
      if (!hctDrawView(drawing)) break;
      times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    hctEndView(drawing);
  }
  session.Close();
  if (times.size() != static_cast<size_t>(runs)) return -1;
  std::sort(times.begin(), times.end());
  return times[runs / 2];
}

Loop square(double x0, double y0, double side) {
  return {{x0, y0}, {x0 + side, y0}, {x0 + side, y0 + side}, {x0, y0 + side}};
}

Loop round(int edges) {
  Loop points;
  for (int i = 0; i < edges; ++i) {
    const double a = 2 * std::numbers::pi * i / edges;
    points.push_back({kSide / 2 * (1 + std::cos(a)), kSide / 2 * (1 + std::sin(a))});
  }
  return points;
}

bool writeDrawings(const std::string& folder) {
  // Lines 45 degrees apart across the square's diagonal: the spacing that lays kLines.
  const double spacing = kSide * std::sqrt(2.0) / kLines;
  DxfText pattern;
  hatch(&pattern, {square(0, 0, kSide)}, false, spacing);
  // The same total length (the square's area over the spacing) as kLines LINE entities.
  const double length = kSide * kSide / spacing / kLines;
  DxfText lines;
  for (int i = 0; i < kLines; ++i) {
    const double y = kSide * i / kLines;
    lines.group(0, "LINE").group(8, "0").group(10, 0).group(20, y).group(30, 0);
    lines.group(11, length).group(21, y).group(31, 0);
  }
  DxfText solid, twice;
  hatch(&solid, {round(50000)}, true, 0);
  hatch(&twice, {round(100000)}, true, 0);
  return pattern.save(folder + "/pattern.dxf") && lines.save(folder + "/lines.dxf") &&
         solid.save(folder + "/solid.dxf") && twice.save(folder + "/solid_twice.dxf");
}

// One outer square and a grid of squares inside, every fourth holding a smaller one: the
// given count of loops in all.
bool writeIslands(const std::string& path, int loops) {
  std::vector<Loop> all = {square(0, 0, kSide)};
  const int perRow = static_cast<int>(std::ceil(std::sqrt(loops)));
  const double cell = kSide / (perRow + 1);
  for (int i = 0; static_cast<int>(all.size()) < loops; ++i) {
    const double x = cell * (i % perRow + 0.75), y = cell * (i / perRow + 0.75);
    all.push_back(square(x, y, cell / 2));
    if (i % 4 == 0 && static_cast<int>(all.size()) < loops) all.push_back(square(x + cell / 8, y + cell / 8, cell / 4));
  }
  DxfText dxf;
  hatch(&dxf, all, true, 0);
  return dxf.save(path);
}

// Times the island hatches; false when one cannot be written or drawn or the largest takes
// longer than the limit.
bool timeIslands(HctSession& session, const std::string& folder) {
  bool ok = true;
  for (int loops : kIslandLoops) {
    const std::string path = folder + "/islands.dxf";
    const double ms = writeIslands(path, loops) ? drawMilliseconds(session, path, kIslandRuns) : -1;
    std::filesystem::remove(path);
    if (ms < 0) {
      std::fprintf(stderr, "hatch_bench: the hatch of %d islands cannot be drawn\n", loops);
      return false;
    }
    std::printf("solid hatch of %d island loops: %.1f ms\n", loops, ms);
    ok = ok && (loops != kIslandLoops[std::size(kIslandLoops) - 1] || ms <= kMaxIslandMilliseconds);
  }
  if (!ok) std::printf("the largest island hatch took more than %.0f ms\n", kMaxIslandMilliseconds);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : std::filesystem::temp_directory_path().string();
  if (!writeDrawings(folder)) {
    std::fprintf(stderr, "hatch_bench: cannot write the drawings into %s\n", folder.c_str());
    return 1;
  }
  HctStartFailure failure;
  if (!HctSession::Start(nullptr, &failure)) {
    std::fprintf(stderr, "hatch_bench: %s\n", failure.text.c_str());
    return 1;
  }
  HctSession session;
  const double lines = drawMilliseconds(session, folder + "/lines.dxf");
  const double pattern = drawMilliseconds(session, folder + "/pattern.dxf");
  const double solid = drawMilliseconds(session, folder + "/solid.dxf");
  const double twice = drawMilliseconds(session, folder + "/solid_twice.dxf");
  const bool islands = timeIslands(session, folder);
  HctSession::Stop();
  for (const char* name : {"pattern.dxf", "lines.dxf", "solid.dxf", "solid_twice.dxf"})
    std::filesystem::remove(folder + "/" + name);
  if (lines <= 0 || pattern < 0 || solid <= 0 || twice < 0) {
    std::fprintf(stderr, "hatch_bench: a drawing cannot be drawn\n");
    return 1;
  }
  std::printf("100,000 LINE entities: %.1f ms; 100,000 pattern lines: %.1f ms (%.2f times, at most %.1f)\n", lines,
              pattern, pattern / lines, kMaxPatternRatio);
  std::printf("solid hatch of 50,000 edges: %.1f ms; of 100,000 edges: %.1f ms (%.2f times, at most %.1f)\n", solid,
              twice, twice / solid, kMaxSolidRatio);
  return pattern / lines <= kMaxPatternRatio && twice / solid <= kMaxSolidRatio && islands ? 0 : 1;
}
