// Every body of the corpus drawings and of the toolkit's SAT files drawn as its edges: one
// polyline per edge from vertex to vertex, lying on the polyline the toolkit's renderer draws
// for the same edge.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "kit/ge/brep_traversers.h"
#include "kit/modeler/render/brep_renderer.h"
#include "kit/modeler/render/brep_walks.h"
#include "kit/modeler/render/edge_table.h"
#include "kit/modeler/render/face_table.h"
#include "kit/modeler/render/tests/body_tables.h"
#include "kit/modeler/render/tests/capture_draw.h"
#include "kit/modeler/render/tests/corpus_bodies.h"
#include "tests/support/test_paths.h"

namespace {

double distanceToSegment(const QvGePoint3d& p, const QvGePoint3d& a, const QvGePoint3d& b) {
  const QvGeVector3d ab = b - a;
  const double length = ab.lengthSqrd();
  const double t = length > 0 ? std::clamp((p - a).dot(ab) / length, 0.0, 1.0) : 0.0;
  return p.distance(a + ab * t);
}

double distanceToPolyline(const QvGePoint3d& p, const OraclePolyline& line) {
  double best = line.empty() ? 1e300 : p.distance(line.front());
  for (std::size_t i = 0; i + 1 < line.size(); ++i) best = std::min(best, distanceToSegment(p, line[i], line[i + 1]));
  return best;
}

// The most a chord of the polyline may bulge from the curve it stands for: a chord of length L
// on an arc turning by the angle a between neighbouring chords lies within L a / 8 of it; the
// chords of a straight polyline not at all.
double chordSag(const OraclePolyline& line) {
  double longest = 0, turn = 0;
  for (std::size_t i = 0; i + 1 < line.size(); ++i) {
    longest = std::max(longest, line[i].distance(line[i + 1]));
    if (i + 2 < line.size()) {
      const QvGeVector3d a = line[i + 1] - line[i], b = line[i + 2] - line[i + 1];
      const double lengths = a.length() * b.length();
      if (lengths > 0) turn = std::max(turn, std::acos(std::clamp(a.dot(b) / lengths, -1.0, 1.0)));
    }
  }
  return longest * turn / 8;
}

// How far our polyline and the toolkit's with the same ends (either way round) lie apart: the
// farthest toolkit vertex from ours (both lie on the curve, ours sampled finely) and the
// farthest point of ours from the toolkit's, less the chord sag its segments allow. Negative
// vertices when the toolkit drew no polyline with those ends.
struct Apart {
  double vertices = -1, points = -1;
};

Apart apartFromOracle(const std::vector<QvGePoint3d>& ours, const OracleBody& oracle, double endTolerance) {
  Apart best;
  for (const OraclePolyline& line : oracle.polylines) {
    if (line.size() < 2) continue;
    const bool same = ours.front().distance(line.front()) <= endTolerance && ours.back().distance(line.back()) <= endTolerance;
    const bool turned = ours.front().distance(line.back()) <= endTolerance && ours.back().distance(line.front()) <= endTolerance;
    // A closed edge is the same closed curve wherever either polyline starts on it (ours at
    // the edge's vertex, the toolkit's where the curve's parameters start).
    const bool closed = ours.front().distance(ours.back()) <= endTolerance && line.front().distance(line.back()) <= endTolerance &&
                        distanceToPolyline(ours.front(), line) <= endTolerance;
    if (!same && !turned && !closed) continue;
    Apart here{0, -1e300};
    for (const QvGePoint3d& p : line) here.vertices = std::max(here.vertices, distanceToPolyline(p, ours));
    const double sag = chordSag(line);
    for (const QvGePoint3d& p : ours) here.points = std::max(here.points, distanceToPolyline(p, line) - sag);
    if (best.vertices < 0 || here.vertices < best.vertices) best = here;
  }
  return best;
}

struct TableFigures {
  int modelCurveFaces = 0;  // faces whose loops are read off the model's parameter curves
  int curveUses = 0;        // coedge polylines mapped through a parameter curve
  int compared = 0;         // edges of those compared with the toolkit's polyline
  double worstOff = 0, worstApart = -1e300;  // relative to the body's size
};

struct Figures {
  int bodies = 0, edges = 0, compared = 0, unmatched = 0;
  int rewritten = 0;   // bodies the toolkit drew from the kit's SAT text of version 400
  int pointEdges = 0;  // edges of no length, which the toolkit does not draw
  double worstVertex = 0, worstPoint = -1e300;  // relative to the body's size
};

// Draws the body in wire mode and checks each edge's polyline; compares with the oracle when
// it drew the body.
void checkBody(const CorpusBody& body, const OracleBody* oracle, const std::string& where, Figures& figures) {
  QvBrBrep brep;
  brep.set(body.model.get(), nullptr);
  QvBrepRendererImpl renderer;
  renderer.setBrepSource(&brep);
  CaptureDraw first(0.0);
  ASSERT_TRUE(renderer.draw(&first, kQvBrepDrawAllEdges, nullptr));
  QvGeTransform3d placement;
  brep.bodyTransform(placement);
  std::vector<std::pair<QvGePoint3d, QvGePoint3d>> ends;
  qvBrepEachEdge(brep, [&](const QvBrEdge& edge, int) {
    QvBrVertex a, b;
    if (edge.startVertex(a) && edge.endVertex(b)) {
      QvGePoint3d p = a.point(), q = b.point();
      ends.emplace_back(p.applyTransform(placement), q.applyTransform(placement));
    }
  });
  ASSERT_EQ(first.primitives.size(), ends.size()) << where;
  double low[3] = {1e300, 1e300, 1e300}, high[3] = {-1e300, -1e300, -1e300};
  for (const CapturedPrimitive& p : first.primitives)
    for (const QvGePoint3d& q : p.points) {
      const double c[3] = {q.x, q.y, q.z};
      for (int k = 0; k < 3; ++k) low[k] = std::min(low[k], c[k]), high[k] = std::max(high[k], c[k]);
    }
  const double size = std::max(std::hypot(high[0] - low[0], high[1] - low[1], high[2] - low[2]), 1e-9);
  // Drawn again with curves sampled to a millionth of the body's size.
  CaptureDraw draw(1e-6 * size);
  ASSERT_TRUE(renderer.draw(&draw, kQvBrepDrawAllEdges, nullptr));
  // The toolkit draws within its distance tolerance, at most 0.0004 of the body's radius.
  const double drawing = 0.0004 * std::max(size / 2, 0.1) + 1e-9 * size;
  ++figures.bodies;
  for (std::size_t i = 0; i < ends.size(); ++i) {
    const CapturedPrimitive& p = draw.primitives[i];
    ++figures.edges;
    EXPECT_EQ(p.marker, std::int32_t(4 * i + 6)) << where;
    ASSERT_GE(p.points.size(), 2u) << where << " edge " << i;
    // An edge running against its curve draws the curve from its end vertex.
    const bool along = p.points.front().distance(ends[i].first) <= p.points.front().distance(ends[i].second);
    const QvGePoint3d& start = along ? ends[i].first : ends[i].second;
    const QvGePoint3d& end = along ? ends[i].second : ends[i].first;
    EXPECT_LE(p.points.front().distance(start), 1e-9 * size) << where << " edge " << i << " (" << p.kind << ")";
    EXPECT_LE(p.points.back().distance(end), 1e-9 * size) << where << " edge " << i << " (" << p.kind << ")";
    if (oracle == nullptr || oracle->warned) continue;
    const Apart apart = apartFromOracle(p.points, *oracle, drawing);
    if (apart.vertices < 0) {
      // An edge of no length (a curveless edge at a cone's apex) the toolkit leaves out.
      const bool point = std::all_of(p.points.begin(), p.points.end(),
                                     [&](const QvGePoint3d& q) { return q.distance(p.points.front()) <= 1e-9 * size; });
      ++(point ? figures.pointEdges : figures.unmatched);
      continue;
    }
    ++figures.compared;
    figures.worstVertex = std::max(figures.worstVertex, apart.vertices / size);
    figures.worstPoint = std::max(figures.worstPoint, apart.points / size);
    EXPECT_LE(apart.vertices, drawing) << where << " edge " << i << " (" << p.kind << ")";
    EXPECT_LE(apart.points, drawing) << where << " edge " << i << " (" << p.kind << ")";
  }
}


// The body's edge table: every coedge polyline mapped through its parameter curve lies on the
// surface at the edge's samples, and the samples of such an edge lie on the toolkit's polyline
// for it (within its chord sag).
void checkTable(const CorpusBody& body, const OracleBody* oracle, const std::string& where, TableFigures& figures) {
  BodyTables tables(*body.model);
  ASSERT_TRUE(tables.built) << where;
  QvBrepFaceTable& faces = tables.faces;
  const QvBrepEdgeTable& table = tables.table;
  const std::vector<QvGePoint3d>& mesh = tables.meshPoints;
  for (std::size_t i = 0; i < faces.size(); ++i) figures.modelCurveFaces += faces.entryAt(i).usesModelCurves;
  if (mesh.empty()) return;
  QvGePoint3d low = mesh.front(), high = mesh.front();
  for (const QvGePoint3d& p : mesh) {
    low = QvGePoint3d(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
    high = QvGePoint3d(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
  }
  const double size = std::max(low.distance(high), 1e-9);
  const double drawing = 0.0004 * std::max(size / 2, 0.1) + 1e-9 * size;
  QvGeTransform3d placement;
  tables.brep.bodyTransform(placement);
  for (std::size_t e = 0; e < table.edgeCount(); ++e) {
    const QvBrepEdgeRecord& record = table.edgeAt(e);
    bool mapped = false;
    for (const QvBrepEdgeUse& use : record.uses) {
      if (use.paramCurve == nullptr || use.points.size() != record.pointIndices.size()) continue;
      ++figures.curveUses;
      mapped = true;
      for (std::size_t i = 0; i < use.points.size(); ++i) {
        const double off = use.face->surface().evaluatePoint(use.points[i]).distance(mesh[std::size_t(record.pointIndices[i])]);
        figures.worstOff = std::max(figures.worstOff, off / size);
        EXPECT_LE(off, 1e-6 * size) << where << " edge " << e << " sample " << i;
      }
    }
    if (!mapped || oracle == nullptr || oracle->warned || record.pointIndices.size() < 2) continue;
    std::vector<QvGePoint3d> samples;
    for (const std::int32_t index : record.pointIndices) {
      QvGePoint3d p = mesh[std::size_t(index)];
      samples.push_back(p.applyTransform(placement));
    }
    const Apart apart = apartFromOracle(samples, *oracle, drawing);
    if (apart.vertices < 0) continue;  // the toolkit leaves out an edge of no length
    ++figures.compared;
    figures.worstApart = std::max(figures.worstApart, apart.points / size);
    EXPECT_LE(apart.points, drawing) << where << " edge " << e;
  }
}

void checkDrawing(const std::string& path, Figures& figures) {
  const std::map<std::string, OracleBody> oracle = oracleDrawing(path);
  const bool sat = path.size() > 4 && path.substr(path.size() - 4) == ".sat";
  const std::vector<CorpusBody> bodies = sat ? corpusBodiesOfSatFile(path) : corpusBodiesOfDrawing(path);
  EXPECT_FALSE(bodies.empty()) << path;
  for (const CorpusBody& body : bodies) {
    const auto found = oracle.find(body.handle);
    if (found != oracle.end() && !found->second.warned) {
      checkBody(body, &found->second, path + " " + body.handle, figures);
      continue;
    }
    // The toolkit cannot read the drawing or the body's version: it draws the body written
    // out as a SAT file it reads.
    std::string name = path.substr(path.find_last_of('/') + 1) + "-" + body.handle;
    const OracleBody written = oracleOfModel(*body.model, name);
    ++figures.rewritten;
    checkBody(body, written.polylines.empty() ? nullptr : &written, path + " " + body.handle + " (written as SAT 400)", figures);
  }
}

void print(const char* what, const Figures& f) {
  std::printf("%s: %d bodies, %d edges, %d compared with the toolkit (its vertices at most %.3g of the size from ours, "
              "ours at most %.3g of the size beyond its chord sag), %d without a toolkit polyline, %d of no length the toolkit "
              "leaves out; %d bodies drawn by the toolkit from their SAT text written at version 400\n",
              what, f.bodies, f.edges, f.compared, f.worstVertex, f.worstPoint, f.unmatched, f.pointEdges, f.rewritten);
}

TEST(CorpusEdgesTest, EveryBodyOfTheSampleDrawingsDrawsItsEdgesAsTheToolkitDoes) {
  Figures figures;
  const std::string drawings = testDrawingsDir();
  for (const char* name : {"dwg/r2000-sample.dwg", "dwg/r14-sample.dwg", "dwg/r13-example.dwg", "dwg/r14-example.dwg",
                           "dwg/r2004-sample.dwg", "dwg/r2007-sample.dwg", "dwg/r2010-sample.dwg", "dxf/3dsolids.dxf"})
    checkDrawing(drawings + "/" + name, figures);
  print("drawings", figures);
  EXPECT_GT(figures.compared, 0);
  EXPECT_EQ(figures.unmatched, 0);
}

TEST(CorpusEdgesTest, TheToolkitsSatFilesDrawTheirEdgesAsTheToolkitDoes) {
  Figures figures;
  for (const char* name : {"box_400", "box_600", "cylinder_400", "rotsur_400", "rotsur_band_400", "sphere_400",
                           "spline_400", "square_106", "square_400", "torus_400", "wire_400"})
    checkDrawing(std::string(testSourceDir()) + "/toolkit/solids/tests/data/" + name + ".sat", figures);
  print("SAT files", figures);
  EXPECT_GT(figures.compared, 0);
  EXPECT_EQ(figures.unmatched, 0);
}

// No body of the corpus carries parameter curves on its coedges; the hemisphere whose equator
// does stands in for one, drawn by the toolkit from its SAT text.
TEST(CorpusEdgesTest, AFaceOnTheModelsParameterCurvesSamplesItsEdgesOnTheToolkitsPolyline) {
  CorpusBody body{"FILE", std::make_unique<ACIS::File>()};
  ASSERT_TRUE(body.model->readModelText(hemisphereWithParamCurve("nubs 1 open 2 0 1 6.283185307179586 1 0 0 0 6.283185307179586")));
  const OracleBody oracle = oracleOfModel(*body.model, "hemisphere-on-parameter-curve");
  ASSERT_FALSE(oracle.polylines.empty());
  ASSERT_FALSE(oracle.warned);
  Figures figures;
  checkBody(body, &oracle, "hemisphere", figures);
  EXPECT_EQ(figures.compared, 1);
  TableFigures table;
  checkTable(body, &oracle, "hemisphere", table);
  EXPECT_EQ(table.modelCurveFaces, 1);  // the sphere's face; the disc's coedge has no curve
  EXPECT_EQ(table.curveUses, 1);
  EXPECT_EQ(table.compared, 1);
  std::printf("hemisphere edge table: %d coedge polyline on its parameter curve, at most %.3g of the size off the "
              "surface and %.3g beyond the toolkit's chord sag\n",
              table.curveUses, table.worstOff, table.worstApart);
}

}  // namespace
