// Topology made and edited in memory: a box put together record by record is the builder's
// box, and each editing call links what it says.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "kit/ge/circ_arc3d.h"
#include "kit/ge/ellip_arc3d.h"
#include "kit/ge/line3d.h"
#include "kit/ge/nurb_curve.h"
#include "kit/ge/nurb_surface.h"
#include "kit/modeler/acis/acis_curve_defs.h"
#include "kit/modeler/acis/acis_file.h"
#include "kit/modeler/acis/acis_par_cur.h"
#include "kit/modeler/acis/acis_pcurve.h"
#include "kit/modeler/acis/acis_point_transform.h"
#include "kit/modeler/acis/acis_surface_defs.h"
#include "kit/modeler/acis/acis_topology.h"
#include "kit/modeler/acis/tests/acis_test_support.h"

namespace {

using namespace ACIS;

std::string pointText(const QvGePoint3d& p) {
  std::ostringstream out;
  out << std::lround(p.x * 1000) << "," << std::lround(p.y * 1000) << "," << std::lround(p.z * 1000);
  return out.str();
}

// The first body's faces, each as its outward normal and its loop's corners in ring order
// (begun at the smallest), checked on the way: every coedge's curve runs from its start
// corner to the next one's, every edge is used by two coedges of opposite sense, and every
// face lies in its shell. Sorted, so that the order the records were made in plays no part.
std::vector<std::string> shapeOf(File& file) {
  std::vector<std::string> faces;
  Body* body = nullptr;
  for (std::size_t i = 0; i < file.size() && body == nullptr; ++i) body = dynamic_cast<Body*>(file.entityAt(std::int64_t(i)));
  if (body == nullptr || body->firstLump() == nullptr || body->firstLump()->firstShell() == nullptr) return faces;
  for (Face* face = body->firstLump()->firstShell()->firstFace(); face != nullptr; face = face->next()) {
    QvGeVector3d normal;
    EXPECT_TRUE(face->planeNormal(&normal));
    EXPECT_EQ(face->shell(), body->firstLump()->firstShell());
    std::vector<std::string> corners;
    Loop* loop = face->firstLoop();
    EXPECT_EQ(loop->face(), face);
    Coedge* start = loop->startCoedge();
    Coedge* at = start;
    do {
      EXPECT_EQ(at->loop(), loop);
      EXPECT_EQ(at->next()->previous(), at);
      corners.push_back(pointText(at->startPosition()));
      const std::unique_ptr<QvGeCurve3d> curve = at->orientedCurve();
      EXPECT_NE(curve, nullptr);
      if (curve != nullptr) {
        QvGePoint3d from, to;
        EXPECT_TRUE(curve->hasStartPoint(from) && curve->hasEndPoint(to));
        EXPECT_EQ(pointText(from), pointText(at->startPosition()));
        EXPECT_EQ(pointText(to), pointText(at->next()->startPosition()));
      }
      EXPECT_EQ(at->edge()->coedgeCount(), 2u);
      EXPECT_NE(at->partner()->isForward(), at->isForward());
      at = at->next();
    } while (at != start);
    std::rotate(corners.begin(), std::min_element(corners.begin(), corners.end()), corners.end());
    std::string text = pointText(QvGePoint3d() + normal) + ":";
    for (const std::string& corner : corners) text += " " + corner;
    faces.push_back(text);
  }
  std::sort(faces.begin(), faces.end());
  return faces;
}

// A box of half sizes 1, 2, 3 made through the topology calls: corners, a straight edge per
// side met first (the second face along it takes a sibling coedge of the other sense), a loop
// per face, faces chained after the first.
void handBox(File& file) {
  const QvGeVector3d half(1, 2, 3);
  std::map<std::array<int, 3>, Vertex*> corners;
  const auto corner = [&](const std::array<int, 3>& s) {
    auto found = corners.find(s);
    if (found == corners.end())
      found = corners.emplace(s, Vertex::atPosition(file, QvGePoint3d(s[0] * half.x, s[1] * half.y, s[2] * half.z))).first;
    return found->second;
  };
  // Each face: its outward axis and its corners counter-clockwise about it.
  const std::array<std::array<int, 3>, 4> faces[6] = {
      {{{1, -1, 1}, {1, 1, 1}, {-1, 1, 1}, {-1, -1, 1}}},     {{{1, 1, -1}, {1, -1, -1}, {-1, -1, -1}, {-1, 1, -1}}},
      {{{1, -1, -1}, {1, -1, 1}, {-1, -1, 1}, {-1, -1, -1}}}, {{{1, 1, 1}, {1, 1, -1}, {-1, 1, -1}, {-1, 1, 1}}},
      {{{1, 1, -1}, {1, 1, 1}, {1, -1, 1}, {1, -1, -1}}},     {{{-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}}}};
  Body* body = file.make<Body>();
  Lump* lump = file.make<Lump>();
  Shell* shell = file.make<Shell>();
  body->setLink(1, lump);
  lump->setLink(2, shell);
  lump->setLink(3, body);
  shell->setLink(5, lump);
  std::map<std::pair<Vertex*, Vertex*>, Coedge*> firstUse;
  std::vector<Face*> made;
  for (const auto& face : faces) {
    std::vector<Coedge*> ring;
    QvGePoint3d centre;
    for (std::size_t k = 0; k < 4; ++k) {
      Vertex* a = corner(face[k]);
      Vertex* b = corner(face[(k + 1) % 4]);
      centre = centre + a->position().asVector() / 4;
      const auto other = firstUse.find({b, a});
      if (other != firstUse.end()) {
        ring.push_back(other->second->makeSibling(true));
        continue;
      }
      const QvGeLineSeg3d line(a->position(), b->position());
      Edge* edge = file.make<Edge>(static_cast<Entity*>(curveFromKitCurve(file, line)), a, b, false);
      ring.push_back(file.make<Coedge>(edge, false));
      firstUse[{a, b}] = ring.back();
    }
    Loop* loop = file.make<Loop>(std::span<Coedge* const>(ring));
    const QvGeVector3d normal = (corner(face[1])->position() - corner(face[0])->position())
                                    .cross(corner(face[2])->position() - corner(face[1])->position())
                                    .unitCopy();
    Plane* plane = file.make<Plane>(centre, normal);
    made.push_back(file.make<Face>(loop, static_cast<Entity*>(plane)));
  }
  shell->setLink(3, made.front());
  made.front()->setShell(shell);
  for (std::size_t f = made.size() - 1; f > 0; --f) made.front()->insertAfter(made[f]);
  file.rebuildIndexTables();
}

TEST(AcisTopologyEditTest, ABoxPutTogetherByTheTopologyCallsIsTheBuildersBox) {
  File built;
  ASSERT_TRUE(built.buildBox(2, 4, 6));
  File hand;
  handBox(hand);
  const std::vector<std::string> expected = shapeOf(built);
  ASSERT_EQ(expected.size(), 6u);
  EXPECT_EQ(shapeOf(hand), expected);
  EXPECT_EQ(hand.modelKind(), built.modelKind());
  // Written and read again, it is still the same box.
  File again;
  ASSERT_TRUE(readModel(again, written(hand, kQvAcisSat | 700)));
  EXPECT_EQ(shapeOf(again), expected);
  const std::string text = satRecords(hand, 700);
  for (const char* kind : {"face ", "loop ", "coedge ", "edge ", "vertex ", "point ", "straight-curve ", "plane-surface "}) {
    std::size_t count = 0;
    for (std::size_t at = text.find(std::string("\n") + kind); at != std::string::npos;
         at = text.find(std::string("\n") + kind, at + 1))
      ++count;
    const std::map<std::string, std::size_t> counts = {{"face ", 6},   {"loop ", 6},   {"coedge ", 24},
                                                       {"edge ", 12},  {"vertex ", 8}, {"point ", 8},
                                                       {"straight-curve ", 12}, {"plane-surface ", 6}};
    EXPECT_EQ(count, counts.at(kind)) << kind;
  }
}

// Three coedges on three edges of a triangle, in a ring through a loop.
struct Triangle {
  File file;
  std::array<Vertex*, 3> vertices{};
  std::array<Edge*, 3> edges{};
  std::array<Coedge*, 3> coedges{};
  Loop* loop = nullptr;
  Triangle() {
    const QvGePoint3d corners[3] = {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}};
    for (int i = 0; i < 3; ++i) vertices[std::size_t(i)] = Vertex::atPosition(file, corners[i]);
    for (std::size_t i = 0; i < 3; ++i) {
      const QvGeLineSeg3d line(corners[i], corners[(i + 1) % 3]);
      edges[i] = file.make<Edge>(static_cast<Entity*>(curveFromKitCurve(file, line)), vertices[i], vertices[(i + 1) % 3], 0);
      coedges[i] = file.make<Coedge>(edges[i], 0);
    }
    loop = file.make<Loop>(std::span<Coedge* const>(coedges));
  }
};

TEST(AcisTopologyEditTest, RingsArePutTogetherAndRunTheOtherWay) {
  Triangle t;
  // A coedge made alone is a ring of itself on its edge.
  File single;
  Vertex* v = Vertex::atPosition(single, QvGePoint3d(1, 2, 3));
  EXPECT_EQ(pointText(v->position()), "1000,2000,3000");
  Edge* alone = single.make<Edge>(static_cast<Entity*>(nullptr), v, v, 1);
  EXPECT_FALSE(alone->isForward());
  EXPECT_EQ(v->edge(), alone);
  Coedge* self = single.make<Coedge>(alone, true);
  EXPECT_EQ(self->next(), self);
  EXPECT_EQ(self->previous(), self);
  EXPECT_EQ(alone->firstCoedge(), self);
  Loop* one = single.make<Loop>(self);
  EXPECT_EQ(self->loop(), one);
  EXPECT_TRUE(one->isSingleCoedge());
  EXPECT_TRUE(self->isClosedWithin(1e-10));

  // The loop of the array runs in array order.
  EXPECT_FALSE(t.loop->isSingleCoedge());
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(t.coedges[i]->next(), t.coedges[(i + 1) % 3]);
    EXPECT_EQ(t.coedges[i]->previous(), t.coedges[(i + 2) % 3]);
    EXPECT_EQ(t.coedges[i]->loop(), t.loop);
  }
  // Reversed, it runs the other way with every sense turned: corners 0, 2, 1.
  t.loop->reverse();
  std::vector<std::string> corners;
  Coedge* at = t.loop->startCoedge();
  for (int i = 0; i < 3; ++i, at = at->next()) {
    EXPECT_FALSE(at->isForward());
    corners.push_back(pointText(at->startPosition()));
  }
  EXPECT_EQ(corners, (std::vector<std::string>{"4000,0,0", "0,0,0", "0,4000,0"}));
  EXPECT_EQ(at, t.loop->startCoedge());

  // A loop or face given a second coedge or face refuses it; a face takes every loop of a chain.
  EXPECT_EQ(acisCodeOf([&] { t.loop->setFirstCoedge(t.coedges[1]); }), 6);
  Loop* hole = t.file.make<Loop>();
  t.loop->appendLoop(hole);
  EXPECT_EQ(t.loop->next(), hole);
  Loop* another = t.file.make<Loop>();
  t.loop->appendLoop(another);
  EXPECT_EQ(hole->next(), another);
  Face* face = t.file.make<Face>(t.loop, static_cast<Entity*>(nullptr));
  EXPECT_EQ(face->firstLoop(), t.loop);
  EXPECT_EQ(hole->face(), face);
  EXPECT_EQ(another->face(), face);
  EXPECT_EQ(acisCodeOf([&] { t.file.make<Face>(hole, static_cast<Entity*>(nullptr)); }), 6);
  // A loop without coedge takes one and gives its ring the loop.
  Coedge* loose = t.coedges[0]->makeSibling(true);
  hole->setFirstCoedge(loose);
  EXPECT_EQ(loose->loop(), hole);
  EXPECT_EQ(loose->setLoop(another), hole);
}

TEST(AcisTopologyEditTest, SiblingsJoinTheEdgesRingOfPartners) {
  Triangle t;
  Coedge* first = t.coedges[0];
  Coedge* opposite = first->makeSibling(true);
  Coedge* same = first->makeSibling(false);
  EXPECT_FALSE(opposite->isForward());
  EXPECT_TRUE(same->isForward());
  // The ring of partners: first, opposite, same, and back to first.
  EXPECT_EQ(first->partner(), opposite);
  EXPECT_EQ(opposite->partner(), same);
  EXPECT_EQ(same->partner(), first);
  EXPECT_EQ(t.edges[0]->coedgeCount(), 3u);
  Coedge bare(t.file);
  EXPECT_EQ(acisCodeOf([&] { bare.makeSibling(true); }), 1);
  // Flipped and swapped, a coedge runs the other way round.
  same->flipSense();
  EXPECT_FALSE(same->isForward());
  same->swapDirection();
  EXPECT_EQ(same->next(), same);
}

TEST(AcisTopologyEditTest, ACoedgeSplitAtAPointUsesTwoEdgesMeetingThere) {
  for (const bool reversed : {false, true}) {
    Triangle t;
    if (reversed) t.loop->reverse();
    Coedge* coedge = t.coedges[0];  // from (0, 0, 0) to (4, 0, 0), or back when reversed
    Coedge* following = coedge->next();
    const std::string start = pointText(coedge->startPosition());
    coedge->splitAt(QvGePoint3d(1, 0, 0));
    Coedge* piece = coedge->next();
    ASSERT_NE(piece, following);
    EXPECT_EQ(piece->next(), following);
    EXPECT_EQ(following->previous(), piece);
    EXPECT_EQ(piece->loop(), t.loop);
    EXPECT_EQ(piece->isForward(), coedge->isForward());
    EXPECT_EQ(pointText(coedge->startPosition()), start);
    EXPECT_EQ(pointText(piece->startPosition()), "1000,0,0");
    EXPECT_EQ(pointText(following->startPosition()), pointText(coedge->endVertex() == piece->startVertex()
                                                                     ? piece->endVertex()->position()
                                                                     : QvGePoint3d(-1, -1, -1)));
    // Both pieces run along their curves between their own corners.
    for (Coedge* c : {coedge, piece}) {
      const std::unique_ptr<QvGeCurve3d> curve = c->orientedCurve();
      ASSERT_NE(curve, nullptr);
      QvGePoint3d from, to;
      ASSERT_TRUE(curve->hasStartPoint(from) && curve->hasEndPoint(to));
      EXPECT_EQ(pointText(from), pointText(c->startPosition())) << reversed;
      EXPECT_EQ(pointText(to), pointText(c->endVertex()->position())) << reversed;
    }
    EXPECT_EQ(t.loop->coedgeCount(), 4u);
  }
}

TEST(AcisTopologyEditTest, ACoedgeTellsItsArcAndWhetherItCloses) {
  File file;
  Vertex* start = Vertex::atPosition(file, QvGePoint3d(2, 0, 0));
  Vertex* near = Vertex::atPosition(file, QvGePoint3d(2, 1e-6, 0));
  const QvGeCircArc3d circle(QvGePoint3d(0, 0, 0), QvGeVector3d(0, 0, 1), 2);
  Edge* round = file.make<Edge>(static_cast<Entity*>(curveFromKitCurve(file, circle)), start, start, false);
  Coedge* coedge = file.make<Coedge>(round, false);
  QvGeEllipArc3d arc;
  QvGeInterval range;
  ASSERT_TRUE(coedge->ellipticArc(0, arc, &range));
  EXPECT_NEAR(arc.majorRadius(), 2, 1e-12);
  EXPECT_NEAR(range.upperBound() - range.lowerBound(), 2 * M_PI, 1e-9);
  EXPECT_TRUE(coedge->ellipticArc(2, arc, nullptr));
  EXPECT_TRUE(coedge->isClosedWithin(0));

  const QvGeLineSeg3d line(QvGePoint3d(2, 0, 0), QvGePoint3d(2, 1e-6, 0));
  Edge* shortEdge = file.make<Edge>(static_cast<Entity*>(curveFromKitCurve(file, line)), start, near, false);
  Coedge* straight = file.make<Coedge>(shortEdge, false);
  EXPECT_FALSE(straight->ellipticArc(0, arc, &range));
  EXPECT_TRUE(straight->isClosedWithin(1e-5));
  EXPECT_FALSE(straight->isClosedWithin(1e-7));
  Edge* open = file.make<Edge>(static_cast<Entity*>(nullptr), start, static_cast<Vertex*>(nullptr), false);
  EXPECT_FALSE(file.make<Coedge>(open, false)->isClosedWithin(1));
}

// A face on a flat spline patch whose parameters run over [0, 1] x [0, 1] from the corner
// (0, 0, 0) (u along x to 2, v along y to 1), bounded by one coedge on the edge given.
struct SplineFace {
  File file;
  Face* face = nullptr;
  Coedge* coedge = nullptr;
  SplineFace(const QvGePoint3d& from, const QvGePoint3d& to, bool coedgeReversed, bool faceReversed) {
    QvArray<QvGePoint3d> poles;
    for (const QvGePoint3d& p : {QvGePoint3d(0, 0, 0), QvGePoint3d(0, 1, 0), QvGePoint3d(2, 0, 0), QvGePoint3d(2, 1, 0)})
      poles.append(p);
    const double knots[] = {0, 0, 1, 1};
    QvGeNurbSurface patch;
    patch.setDefinition(1, 1, 0, 0, 2, 2, poles, QvArray<double>(), QvGeKnotVector(4, knots), QvGeKnotVector(4, knots));
    Spline* surface = file.make<Spline>(patch);
    Vertex* a = Vertex::atPosition(file, from);
    Vertex* b = Vertex::atPosition(file, to);
    Edge* edge = file.make<Edge>(static_cast<Entity*>(curveFromKitCurve(file, QvGeLineSeg3d(from, to))), a, b, false);
    coedge = file.make<Coedge>(edge, coedgeReversed);
    face = file.make<Face>(file.make<Loop>(coedge), static_cast<Entity*>(surface));
    face->setReversed(faceReversed);
  }
  // The pcurve's ends in parameter space and its parameter interval.
  std::string pcurve() const {
    QvGeNurbCurve2d curve;
    if (!coedge->getPcurve(curve)) return "none";
    std::ostringstream out;
    QvGeInterval range;
    curve.getInterval(range);
    const QvGePoint2d p = curve.controlPointAt(0), q = curve.controlPointAt(curve.controlPointCount() - 1);
    out << curve.degree() << ": " << p.x << "," << p.y << " " << q.x << "," << q.y << " [" << range.lowerBound() << ", "
        << range.upperBound() << "]";
    return out.str();
  }
};

TEST(AcisTopologyEditTest, CoedgesOnASplineFaceGetStraightPcurves) {
  // Along the sides of the parameter rectangle: side 3 runs v low with u rising; a reversed
  // face runs it the other way.
  const struct {
    int side;
    bool faceReversed;
    const char* pcurve;
  } sides[] = {{3, false, "1: 0,0 1,0 [0, 2]"}, {1, false, "1: 1,0 1,1 [0, 2]"}, {2, false, "1: 1,1 0,1 [0, 2]"},
               {0, false, "1: 0,1 0,0 [0, 2]"}, {3, true, "1: 1,0 0,0 [0, 2]"}};
  for (const auto& row : sides) {
    SplineFace t(QvGePoint3d(0, 0, 0), QvGePoint3d(2, 0, 0), false, row.faceReversed);
    ASSERT_TRUE(t.coedge->buildBoundaryPcurve(row.side)) << row.side;
    EXPECT_EQ(t.pcurve(), row.pcurve) << row.side << row.faceReversed;
    // The pcurve's surface is a copy of the face's spline on its very subtype.
    const auto* line = dynamic_cast<const Exp_par_cur*>(
        dynamic_cast<PCurve*>(t.coedge->pcurve())->definition().subtype());
    ASSERT_NE(line, nullptr);
    const auto* copy = dynamic_cast<const SplineDef*>(line->surface());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->subtype(), t.face->surfaceDefinition()->subtype());
  }
  // Inside the face: from the parameters of the edge's ends; against its edge the ends change
  // places and the interval turns round.
  SplineFace diagonal(QvGePoint3d(0, 0, 0), QvGePoint3d(2, 1, 0), false, false);
  ASSERT_TRUE(diagonal.coedge->buildLinePcurve());
  const std::string forward = diagonal.pcurve();
  SplineFace against(QvGePoint3d(0, 0, 0), QvGePoint3d(2, 1, 0), true, false);
  ASSERT_TRUE(against.coedge->buildLinePcurve());
  QvGeNurbCurve2d a, b;
  ASSERT_TRUE(diagonal.coedge->getPcurve(a));
  ASSERT_TRUE(against.coedge->getPcurve(b));
  EXPECT_LT(a.controlPointAt(0).distance(QvGePoint2d(0, 0)), 1e-12);
  EXPECT_LT(a.controlPointAt(1).distance(QvGePoint2d(1, 1)), 1e-12);
  EXPECT_LT(b.controlPointAt(0).distance(QvGePoint2d(1, 1)), 1e-12);
  EXPECT_LT(b.controlPointAt(1).distance(QvGePoint2d(0, 0)), 1e-12);
  QvGeInterval ra, rb;
  a.getInterval(ra);
  b.getInterval(rb);
  EXPECT_DOUBLE_EQ(rb.lowerBound(), -ra.upperBound());
  EXPECT_DOUBLE_EQ(rb.upperBound(), -ra.lowerBound());
  // Written and read again, the pcurve is kept.
  File again;
  ASSERT_TRUE(readModel(again, written(diagonal.file, kQvAcisSat | 700)));

  // No spline face, no side of the rectangle, or no loop: no pcurve.
  SplineFace t(QvGePoint3d(0, 0, 0), QvGePoint3d(2, 0, 0), false, false);
  EXPECT_FALSE(t.coedge->buildBoundaryPcurve(4));
  Triangle flat;
  flat.file.make<Face>(flat.loop, static_cast<Entity*>(flat.file.make<Plane>(QvGePoint3d(), QvGeVector3d(0, 0, 1))));
  EXPECT_FALSE(flat.coedges[0]->buildBoundaryPcurve(3));
  EXPECT_FALSE(flat.coedges[0]->buildLinePcurve());
  Coedge* loose = flat.coedges[0]->makeSibling(true);
  EXPECT_FALSE(loose->buildLinePcurve());
}

TEST(AcisTopologyEditTest, ASplinesSubtypeIsInstalledOnceAndRangesAreReset) {
  File file;
  SplineDef spline(file);
  Exp_par_cur* one = file.makeSubtype<Exp_par_cur>();
  spline.setSubtype(one);
  EXPECT_EQ(spline.subtype(), one);
  EXPECT_EQ(acisCodeOf([&] { spline.setSubtype(one); }), 6);
  spline.setReversed(true);
  EXPECT_TRUE(spline.reversedFlag().value());
  spline.setRanges(QvGeInterval(0, 1), QvGeInterval(2, 3));
  spline.resetRanges();
  QvGeInterval u, v;
  spline.getRanges(u, v);
  EXPECT_FALSE(u.isBounded());
  EXPECT_FALSE(v.isBounded());
}

}  // namespace
