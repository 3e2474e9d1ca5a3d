// Isolines of every body of the corpus drawings and of the toolkit's SAT files: each face's
// pieces end on its boundary, no face is left out and no body reaches the vertex budget.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "kit/modeler/render/brep_renderer.h"
#include "kit/modeler/render/tests/capture_draw.h"
#include "kit/modeler/render/tests/corpus_bodies.h"
#include "kit/modeler/render/tests/isoline_checks.h"
#include "tests/support/test_paths.h"

namespace {

// Draws each body's isolines twice, with the counts passed in and with the drawing context's, and
// checks that no piece ends off the body's boundary. The test reads the bodies, the drawing helper
// scales its tolerances by the size measured from the boundary, and one set of figures gathers the
// totals of them all for the line printed at the end. Open pieces are counted and printed but fail
// nothing.
struct IsolineFigures {
  int bodies = 0;
  std::size_t pieces = 0, open = 0, off = 0;
  int skipped = 0;
};

// The body's size: the diagonal of its boundary's box (1 for a body without edges).
double sizeOf(const QvBrBrep& brep) {
  std::vector<QvGePoint3d> points;
  for (const std::vector<QvGePoint3d>& line : boundaryPolylines(brep)) points.insert(points.end(), line.begin(), line.end());
  if (points.empty()) return 1;
  QvGePoint3d low = points.front(), high = points.front();
  for (const QvGePoint3d& p : points) {
    low = QvGePoint3d(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
    high = QvGePoint3d(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
  }
  // The floor keeps the tolerances above zero when the whole boundary is one point. A box of 3 by
  // 4 by 12 gives 13, so curves are sampled to 1.3e-5 and ends may lie 1.3e-3 off.
  return std::max(low.distance(high), 1e-9);
}

void drawBodyIsolines(const CorpusBody& body, const std::string& where, IsolineFigures& figures) {
  QvBrBrep brep;
  // The model stays owned by the body, which must outlive the brep and the renderers here.
  brep.set(body.model.get(), nullptr);
  const double size = sizeOf(brep);
  const std::int32_t counts[2] = {4, 4};
  for (const std::uint32_t flags : {kQvBrepDrawIsolinesGiven, kQvBrepDrawIsolines}) {
    QvBrepRendererImpl renderer;
    renderer.setBrepSource(&brep);
    CaptureDraw draw(1e-6 * size);
    // A failed draw leaves only this function: the body goes uncounted and the caller carries on
    // with the next.
    ASSERT_TRUE(renderer.draw(&draw, flags, counts)) << where;
    // A hundred times the sampling deviation, so the chords' own error does not count as an end
    // off the boundary.
    const IsolineEnds ends = isolineEnds(brep, draw, 1e-4 * size);
    EXPECT_EQ(ends.off, 0u) << where << " flags " << flags;
    EXPECT_EQ(renderer.lastReport().skippedFaces, 0) << where;
    EXPECT_FALSE(renderer.lastReport().budgetReached) << where;
    figures.pieces += draw.primitives.size();
    figures.open += ends.open;
    figures.off += ends.off;
    figures.skipped += renderer.lastReport().skippedFaces;
  }
  ++figures.bodies;
}

void printIsolines(const char* what, const IsolineFigures& f) {
  std::printf("%s: %d bodies, %zu isoline pieces at counts 4 given and the context's 4 (%zu open, %zu ending off "
              "the boundary), %d faces left out\n",
              what, f.bodies, f.pieces, f.open, f.off, f.skipped);
}

TEST(CorpusIsolinesTest, EveryBodyOfTheCorpusDrawsIsolinesEndingOnItsFaces) {
  IsolineFigures figures;
  const std::string drawings = testDrawingsDir();
  for (const char* name : {"dwg/r2000-sample.dwg", "dwg/r14-sample.dwg", "dwg/r13-example.dwg", "dwg/r14-example.dwg",
                           "dwg/r2004-sample.dwg", "dwg/r2007-sample.dwg", "dwg/r2010-sample.dwg", "dxf/3dsolids.dxf"})
    for (const CorpusBody& body : corpusBodiesOfDrawing(drawings + "/" + name))
      drawBodyIsolines(body, std::string(name) + " " + body.handle, figures);
  for (const char* name : {"box_400", "box_600", "cylinder_400", "rotsur_band_400", "sphere_400", "spline_400",
                           "square_106", "square_400", "torus_400", "wire_400"})
    for (const CorpusBody& body : corpusBodiesOfSatFile(std::string(testSourceDir()) + "/toolkit/solids/tests/data/" + name + ".sat"))
      drawBodyIsolines(body, name, figures);
  printIsolines("corpus", figures);
  // The checks per body pass trivially when nothing is drawn; this one fails then.
  EXPECT_GT(figures.pieces, 0u);
}

}  // namespace
