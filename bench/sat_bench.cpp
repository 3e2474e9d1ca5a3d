// SAT parsing and drawing: the median time to parse each solid text of a drawing (by default
// the R2000 sample's three texts) over 51 runs, and to parse and draw it through
// hctDrawSatSolid (vertices counted, nothing kept); then the median time of the program
// converting the curved-solids drawing that make_curved_solid_drawing.py writes (a cylinder, a
// sphere, a torus and the five solids of 3dsolids.dxf) into a PDF, over 5 runs. Exits 1 when a
// text does not parse or draws nothing, a median is 1 ms or more, or the conversion fails.
// With --draw and
// SAT files, the median time to draw the first body of each file instead (parsed afresh for
// each run, untimed; drawn 51 times into a device that only counts vertices).
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_drawings.h"
#include "toolkit/core/context.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/load_driver.h"
#include "toolkit/session/toolkit_open.h"
#include "toolkit/solids/draw/sat_draw.h"
#include "toolkit/solids/draw/gl_device.h"
#include "toolkit/solids/draw/gl_renderer.h"
#include "toolkit/solids/draw/nurbs_sampler.h"
#include "toolkit/solids/geometry/glent_records.h"
#include "toolkit/solids/geometry/solid_tolerances.h"
#include "toolkit/solids/sat/drawing_sat_texts.h"
#include "toolkit/solids/sat/sat_parser.h"

namespace {

constexpr int kRuns = 51;
constexpr double kTargetMilliseconds = 1.0;

using Clock = std::chrono::steady_clock;

// Median milliseconds of one parse of the text; result receives the parse result.
double medianParse(const std::string& text, int* result) {
  std::vector<double> times;
  for (int run = 0; run < kRuns; ++run) {
    const auto start = Clock::now();
    satParser parser(satTextReader(text));
    *result = parser.parse();
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// What a drawing run reads and counts.
struct DrawCount {
  const std::string* text;
  size_t position;
  long vertices;
};

int32_t readText(char* buffer, int32_t capacity, void* data) {
  auto* d = static_cast<DrawCount*>(data);
  const size_t n = d->text->copy(buffer, static_cast<size_t>(capacity), d->position);
  d->position += n;
  return static_cast<int32_t>(n);
}

void countVertex(double, double, double, void* data) { ++static_cast<DrawCount*>(data)->vertices; }

// Median milliseconds of one parse and drawing of the text; vertices receives the count drawn.
double medianDraw(const std::string& text, long* vertices) {
  std::vector<double> times;
  for (int run = 0; run < kRuns; ++run) {
    DrawCount count{&text, 0, 0};
    const HctSatDrawRequest request{readText, [](int32_t, void*) {}, [](void*) {}, countVertex, &count,
                                    0,        4,                      0,            0,           nullptr};
    const auto start = Clock::now();
    hctDrawSatSolid(&request);
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    *vertices = count.vertices;
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// A device that only counts the vertices it is given, curves sampled as the PDF device does.
class CountingDevice : public GL_Device {
 public:
  void drawCurve(const c_Ellipse& ellipse, double start, double end, GL_Renderer&) override {
    glDrawEllipseArc(*this, ellipse, start, end);
  }
  bool drawNURBSCurve(const c_NURBSCurve& curve, GL_Renderer&) override {
    glDrawNURBSCurve(*this, curve);
    return true;
  }
  void vertex(double, double, double) override { ++vertices; }
  long vertices = 0;
};

// Median milliseconds of drawing the file's first body; vertices receives the count of one
// drawing, or -1 when the file does not parse into a body. Each run parses the text afresh
// (untimed): releasing the glent pools after a drawing frees what the model's records hold.
double medianDrawFile(const std::string& path, long* vertices) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream read;
  read << in.rdbuf();
  const std::string text = read.str();  // the reader reads it in place
  *vertices = -1;
  std::vector<double> times;
  for (int run = 0; run < kRuns; ++run) {
    resetSolidTolerances();  // the renderer sets them from the model; each run starts afresh
    satParser parser(satTextReader(text));
    acis_Body* body = parser.parse() == kSatParsed ? parser.firstBody() : nullptr;
    if (body == nullptr) return 0;
    CountingDevice device;
    const auto start = Clock::now();
    GL_Renderer renderer(body, GlRenderOptions{}, device);
    renderer.drawBody(0);
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    releaseGlentPools();
    *vertices = device.vertices;
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

int drawFiles(int count, char** paths) {
  int status = count == 0 ? 1 : 0;
  for (int i = 0; i < count; ++i) {
    long vertices = 0;
    const double ms = medianDrawFile(paths[i], &vertices);
    std::printf("draw %s: %ld vertices, median %.3f ms\n", paths[i], vertices, ms);
    if (vertices <= 0) status = 1;
  }
  return status;
}

constexpr int kConvertRuns = 5;

// The median milliseconds of the program converting the curved-solids drawing, written into a
// private temporary folder with default settings; -1 when the script or a conversion fails.
double medianCurvedSolidsConversion() {
  std::string folder = (std::filesystem::temp_directory_path() / "sat_bench.XXXXXX").string();
  if (mkdtemp(folder.data()) == nullptr) return -1;
  const std::string dxf = folder + "/curved_solids.dxf", pdf = folder + "/curved_solids.pdf";
  const std::string quoted = "'" + folder + "'";
  std::vector<double> times;
  const std::string drawings = BenchDrawingsFolder().value_or("").string();
  if (std::system(("/usr/bin/python3 '" MIREVAL_CURVED_SOLIDS_SCRIPT "' '" + drawings + "' '" + dxf +
                   "' > /dev/null")
                      .c_str()) == 0) {
    const std::string convert = "XDG_CONFIG_HOME=" + quoted + " '" MIREVAL_PROGRAM "' /InFile '" + dxf +
                                "' /OutFile '" + pdf + "' /Hide > /dev/null";
    for (int run = 0; run < kConvertRuns; ++run) {
      const auto start = Clock::now();
      if (std::system(convert.c_str()) != 0) break;
      times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
  }
  std::filesystem::remove_all(folder);
  if (times.size() != kConvertRuns) return -1;
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--draw") return drawFiles(argc - 2, argv + 2);
  const std::vector<std::string> paths =
      BenchDrawings("sat_bench", {argv + 1, argv + std::min(argc, 2)}, {"dwg/r2000-sample.dwg"});
  if (paths.empty()) return kBenchNoDrawings;
  const std::string& path = paths.front();
  int16_t error = 0;
  if (!hctStartWithReaders(&error)) {
    std::fprintf(stderr, "sat_bench: cannot start the toolkit (%d)\n", error);
    return 1;
  }
  HctDrawing* drawing = hctOpenDrawing(path.c_str(), 1, 1);
  if (drawing == nullptr) {
    std::fprintf(stderr, "sat_bench: %s: %s\n", path.c_str(), hctErrorText(hctGetLastError()).c_str());
    hctTerm();
    return 1;
  }
  const std::vector<HctSatText> texts = hctCollectSatTexts(drawing);
  hctFreeDrawing(drawing);
  hctTerm();
  int status = texts.empty() ? 1 : 0;
  for (const HctSatText& t : texts) {
    int result = 0;
    const double ms = medianParse(t.text, &result);
    std::printf("%s %s: %zu bytes, result %d, median %.3f ms (target under %.0f ms)\n", hctSolidTypeName(t.type),
                t.handle.c_str(), t.text.size(), result, ms, kTargetMilliseconds);
    long vertices = 0;
    const double drawMs = medianDraw(t.text, &vertices);
    std::printf("%s %s: parsed and drawn, %ld vertices, median %.3f ms (target under %.0f ms)\n",
                hctSolidTypeName(t.type), t.handle.c_str(), vertices, drawMs, kTargetMilliseconds);
    if (result != kSatParsed || ms >= kTargetMilliseconds || vertices == 0 || drawMs >= kTargetMilliseconds)
      status = 1;
  }
  const double convertMs = medianCurvedSolidsConversion();
  std::printf("curved solids drawing converted by the program: median %.1f ms\n", convertMs);
  if (convertMs < 0) status = 1;
  return status;
}
