// The B-rep renderer on the bodies of a drawing (by default 3dsolids.dxf): every body drawn as
// its edges, as isolines of the drawing context's count and as isolines of counts given, each
// many times over; the program prints the time per pass of each and what one pass drew.
//   brep_render_bench [DRAWING] [PASSES]      (default 3dsolids.dxf, 50 passes)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/bench_drawings.h"
#include "kit/db/core/database/database.h"
#include "kit/gi/world_draw_impl.h"
#include "kit/host/kit_entry_points.h"
#include "kit/modeler/render/brep_renderer.h"
#include "kit/rx/error.h"
#include "kit/rx/file_path.h"
#include "kit/tools/acis_report.h"

namespace {

using Clock = std::chrono::steady_clock;

// Counts what the renderer sends and draws nothing.
class CountingDraw : public QvGiDrawsNothing<QvGiWorldDrawImpl> {
 public:
  // A polyline adds one primitive and its vertex count to points, while circles, arcs, elliptical
  // arcs and NURBS curves add to primitives only.
  std::int64_t primitives = 0, points = 0;
  std::uint32_t regenerationKind() const override { return kQvGiRegenStandard; }
  bool isDrawAborted() const override { return false; }
  double deviation(std::uint32_t, const QvGePoint3d&) const override { return 0.0; }
  QvGeTransform3d modelToWorldTransform() const override { return {}; }
  QvGeTransform3d worldToModelTransform() const override { return {}; }
  void drawPolyline(std::int32_t count, const QvGePoint3d*, const QvGeVector3d*, std::int32_t) override {
    ++primitives, points += count;
  }
  void drawCircle(const QvGePoint3d&, double, const QvGeVector3d&) override { ++primitives; }
  void drawCircle3Points(const QvGePoint3d&, const QvGePoint3d&, const QvGePoint3d&) override { ++primitives; }
  void drawArc3Points(const QvGePoint3d&, const QvGePoint3d&, const QvGePoint3d&, std::int32_t) override { ++primitives; }
  void drawEllipArc(const QvGeEllipArc3d&, const QvGePoint3d*, std::int32_t) override { ++primitives; }
  void drawNurbs(const QvGeNurbCurve3d&) override { ++primitives; }
};

// Draws all the models passes times with one set of flags and prints the average. passes must be
// at least 1, since the total is divided by it; main sees to that. With 0.5 seconds over 50 passes
// the line shows 1000 * 0.5 / 50 = 10 ms.
void measure(const char* what, const std::vector<QvAcisDrawingModel>& models, std::uint32_t flags, int passes) {
  const std::int32_t counts[2] = {4, 4};
  CountingDraw once;
  double seconds = 0;
  for (int pass = 0; pass < passes; ++pass) {
    // A new counter for each pass keeps the totals to one pass; it is made before the clock
    // starts.
    CountingDraw draw;
    const Clock::time_point start = Clock::now();
    for (const QvAcisDrawingModel& body : models) {
      // The brep and the renderer are built anew for each body inside the timed stretch, so their
      // set-up counts towards the figure.
      QvBrBrep brep;
      brep.set(body.model.get(), nullptr);
      QvBrepRendererImpl renderer;
      renderer.setBrepSource(&brep);
      renderer.draw(&draw, flags, counts);
    }
    seconds += std::chrono::duration<double>(Clock::now() - start).count();
    // Overwritten, not added up, so the figures printed are those of the last pass.
    once.primitives = draw.primitives, once.points = draw.points;
  }
  std::printf("%-22s %9.3f ms per pass, %lld primitives, %lld polyline points\n", what, 1000 * seconds / passes,
              static_cast<long long>(once.primitives), static_cast<long long>(once.points));
}

}  // namespace

int main(int argc, char** argv) {
  // The range stops after argv[1], so PASSES is not taken for a drawing; without arguments argc is
  // 1, the range is empty and the default is used.
  const std::vector<std::string> paths =
      BenchDrawings("brep_render_bench", {argv + 1, argv + std::min(argc, 2)}, {"dxf/3dsolids.dxf"});
  if (paths.empty()) return kBenchNoDrawings;
  // atoi gives 0 for text that does not start with a number, and max lifts that and negative
  // values to 1 pass.
  const int passes = argc > 2 ? std::max(1, std::atoi(argv[2])) : 50;
  try {
    QvKitHostSession session;
    session.start();
    QvDbDatabasePtr database = session.readAndAudit(qvPathFromUtf8(paths.front().c_str()));
    const std::vector<QvAcisDrawingModel> models = qvAcisModelsOfDatabase(*database);
    std::printf("%s: %zu bodies, %d passes\n", paths.front().c_str(), models.size(), passes);
    measure("edges", models, kQvBrepDrawAllEdges, passes);
    measure("loop edges", models, kQvBrepDrawLoopEdges, passes);
    measure("isolines (count 4)", models, kQvBrepDrawIsolines, passes);
    measure("isolines (4 and 4)", models, kQvBrepDrawIsolinesGiven, passes);
    // Released by hand because the pointer would otherwise hold the database until the end of the
    // block, after the session has stopped.
    database.release();
    session.stop();
  } catch (const QvError& error) {
    std::fprintf(stderr, "brep_render_bench: %s\n", qvPathToUtf8(error.description()).c_str());
    return 1;
  }
  return 0;
}
