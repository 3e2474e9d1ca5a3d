// Walking primitive bodies through the B-rep handles and traversers: what each walk meets, the
// subentity paths the handles hand back, colours read through them, and what empty handles
// and traversers do.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

#include "kit/ge/brep_traversers.h"
#include "kit/modeler/acis/acis_colour_attrib.h"
#include "kit/modeler/acis/acis_file.h"
#include "kit/modeler/acis/acis_topology.h"
#include "kit/modeler/subentity_path.h"

namespace {

// A handle on the whole model, tied to a path of two (null) objects.
QvBrBrep brepOf(ACIS::File& model) {
  // `file` is bound straight to the model with no owner record; `brep` is then bound through it by
  // a path of default kind, which stands for the whole body, and takes the path's two ids into its
  // own record. Both handles point into `model`, so the model has to outlive whatever is returned
  // here.
  QvBrBrep file, brep;
  file.set(&model, nullptr);
  QvDbSubentityPath path;
  path.objectIds.append(QvDbObjectId());
  path.objectIds.append(QvDbObjectId());
  EXPECT_EQ(qvSetSubentityPath(brep, file, path), 0);
  return brep;
}

// Visits from the traverser's present position to its end and returns the number of visits, 0 if
// it is already finished. The traverser is taken by reference and left finished, so a caller that
// wants to go round again has to restart it or bind it anew.
template <class Traverser, class Visit>
int walk(Traverser& traverser, const Visit& visit) {
  int steps = 0;
  for (; !traverser.isFinished(); traverser.advance(), ++steps) visit(traverser);
  return steps;
}

// Goes down complex, shell, face and loop, counting at each level, then comes back up from the
// edge table. The two directions have to agree: 6 faces with one loop of 4 edges give 24 loop
// edges, and 12 edges with 2 coedges each give 24 again.
TEST(BrepHandlesTest, ABoxIsWalkedFromItsComplexesDownAndAroundItsEdges) {
  ACIS::File box;
  ASSERT_TRUE(box.buildBox(2, 4, 6));
  const QvBrBrep brep = brepOf(box);
  QvBrBrepComplexTraverser complexes;
  ASSERT_EQ(complexes.setBrep(brep), 0);
  int shells = 0, faces = 0, loops = 0, loopVertices = 0, loopEdges = 0;
  // Holds the entities behind the handles, since each step may hand out a new handle on the same
  // face. Six distinct pointers show that the count of 6 is not one face met twice.
  std::set<QvIBrEntity*> facesMet;
  EXPECT_EQ(walk(complexes,
                 [&](QvBrBrepComplexTraverser& complex) {
                   QvBrComplexShellTraverser shell;
                   // A failed ASSERT leaves only the lambda it stands in, so the outer walks carry
                   // on and the totals after them fail as well.
                   ASSERT_EQ(shell.setComplex(complex.complex()), 0);
                   shells += walk(shell, [&](QvBrComplexShellTraverser& s) {
                     QvBrShellFaceTraverser face;
                     ASSERT_EQ(face.setShell(s.shell()), 0);
                     faces += walk(face, [&](QvBrShellFaceTraverser& f) {
                       facesMet.insert(f.face().implementation());
                       // Each side's plane drawn as far as the side reaches, 1 % more each way.
                       const std::unique_ptr<QvGeSurface> plane = f.face().surfaceOfFace();
                       ASSERT_NE(plane, nullptr);
                       QvGeInterval u, v;
                       plane->getEnvelope(u, v);
                       // Both sides of the drawn rectangle are 1.02 times too long, so the product
                       // is divided by 1.02 twice: the 2 by 4 side is drawn with area 8.3232 and
                       // comes back as 8. The three areas allowed are 2*4, 2*6 and 4*6.
                       const double area = u.length() * v.length() / (1.02 * 1.02);
                       EXPECT_TRUE(std::abs(area - 8) < 1e-9 || std::abs(area - 12) < 1e-9 || std::abs(area - 24) < 1e-9)
                           << area;
                       QvBrFaceLoopTraverser loop;
                       ASSERT_EQ(loop.attachToFace(f.face()), 0);
                       loops += walk(loop, [&](QvBrFaceLoopTraverser& l) {
                         // The way up from a loop has to lead to the face the walk came down from,
                         // not merely to an equal one.
                         EXPECT_TRUE(l.currentLoop().owningFace().isSameAs(f.face()));
                         QvBrLoopVertexTraverser vertices;
                         ASSERT_EQ(vertices.setLoop(l.currentLoop()), 0);
                         loopVertices += walk(vertices, [](QvBrLoopVertexTraverser&) {});
                         QvBrLoopEdgeTraverser edges;
                         ASSERT_EQ(edges.attachToLoop(l.currentLoop()), 0);
                         loopEdges += walk(edges, [](QvBrLoopEdgeTraverser& e) {
                           // A box's coedges have no curves in their faces' parameter space.
                           QvGeNurbCurve2d pcurve;
                           EXPECT_EQ(e.currentPcurve(pcurve), 6);
                         });
                       });
                     });
                   });
                 }),
            1);
  EXPECT_EQ(shells, 1);
  EXPECT_EQ(faces, 6);
  EXPECT_EQ(facesMet.size(), 6u);
  EXPECT_EQ(loops, 6);
  EXPECT_EQ(loopVertices, 24);
  EXPECT_EQ(loopEdges, 24);

  // The model's faces and edges in their tables; two coedges around each edge, each of whose
  // loops walks back to the edge.
  QvBrBrepFaceTraverser tableFaces;
  ASSERT_EQ(tableFaces.attachToBrep(brep), 0);
  EXPECT_EQ(walk(tableFaces, [](QvBrBrepFaceTraverser&) {}), 6);
  QvBrBrepEdgeTraverser edges;
  ASSERT_EQ(edges.attachToBrep(brep), 0);
  std::set<QvIBrEntity*> ends;
  int coedges = 0;
  EXPECT_EQ(walk(edges,
                 [&](QvBrBrepEdgeTraverser& edge) {
                   QvBrVertex start, end;
                   ASSERT_TRUE(edge.currentEdge().startVertex(start));
                   ASSERT_TRUE(edge.currentEdge().endVertex(end));
                   // Edges that meet in a corner hand back the same vertex entity, so the 24 ends
                   // put in by 12 edges shrink to the box's 8 corners.
                   ends.insert({start.implementation(), end.implementation()});
                   // The edge's curve runs between its vertices.
                   EXPECT_EQ(edge.currentEdge().curveKind(), kLineSeg3d);
                   const std::unique_ptr<QvGeCurve3d> curve = edge.currentEdge().curveOfEdge();
                   ASSERT_NE(curve, nullptr);
                   QvGeInterval range;
                   curve->getInterval(range);
                   // The interval is as long as the edge itself, so the curve's parameter measures
                   // distance along the segment.
                   EXPECT_NEAR(range.length(), start.point().distance(end.point()), 1e-12);
                   QvBrEdgeLoopTraverser around;
                   ASSERT_EQ(around.attachToEdge(edge.currentEdge()), 0);
                   coedges += walk(around, [&](QvBrEdgeLoopTraverser& a) {
                     QvBrLoopEdgeTraverser back;
                     // Bound from the edge's own traverser, the loop walk starts at the coedge
                     // that traverser stands on; its first edge is therefore the edge we came
                     // from, without any advance.
                     ASSERT_EQ(back.attachToEdgeLoopTraverser(a), 0);
                     EXPECT_TRUE(back.currentEdge().isSameAs(edge.currentEdge()));
                   });
                 }),
            12);
  EXPECT_EQ(ends.size(), 8u);
  EXPECT_EQ(coedges, 24);
}

// Takes a path from a handle and a handle from a path, and checks that both name the same edge.
// The answers differ by cause: 1 for a kind that cannot be bound, 3 when a handle has no path to
// give.
TEST(BrepHandlesTest, HandlesFromAWalkGiveTheirSubentityPath) {
  ACIS::File box;
  ASSERT_TRUE(box.buildBox(1, 1, 1));
  QvBrBrep brep = brepOf(box);
  QvDbSubentityPath path;
  EXPECT_EQ(qvGetSubentityPath(brep, path), 0);
  EXPECT_EQ(path.kind, 0);

  QvBrBrepEdgeTraverser edges;
  ASSERT_EQ(edges.attachToBrep(brep), 0);
  // Two advances from the first edge stand on the third, and the path below says 3: subentity
  // numbers start at 1, not 0.
  edges.advance();
  edges.advance();
  ASSERT_EQ(qvGetSubentityPath(edges.currentEdge(), path), 0);
  EXPECT_EQ(path.kind, 2);
  EXPECT_EQ(path.index, 3);
  // The two ids come from the owner record made in `brepOf`, handed on from the brep to the
  // traverser and to its edge.
  EXPECT_EQ(path.objectIds.length(), 2u);

  // Bound by path: the face, edge or vertex of that number; another kind answers 1.
  QvBrEdge edge;
  path = {};
  path.objectIds.append(QvDbObjectId());
  path.kind = 2;
  path.index = 3;
  ASSERT_EQ(qvSetSubentityPath(edge, brep, path), 0);
  EXPECT_TRUE(edge.isSameAs(edges.currentEdge()));
  path.kind = 4;
  // A refused kind leaves the handle as it was, still on edge 3.
  EXPECT_EQ(qvSetSubentityPath(edge, brep, path), 1);
  EXPECT_TRUE(edge.isSameAs(edges.currentEdge()));
  path.kind = 3;
  path.index = 9;  // beyond the 8 vertices
  // A number out of range is not reported by the answer, which is 0. The handle is emptied
  // instead, so a caller has to ask `isEmpty` before using it.
  ASSERT_EQ(qvSetSubentityPath(edge, brep, path), 0);
  EXPECT_TRUE(edge.isEmpty());
  EXPECT_EQ(qvGetSubentityPath(edge, path), 3);

  // Without objects in its owner record a handle names no subentity.
  QvBrBrep bare;
  // The walk itself needs no owner record, so binding the traverser still succeeds; only the path
  // cannot be made.
  bare.set(&box, nullptr);
  QvBrBrepFaceTraverser faces;
  ASSERT_EQ(faces.attachToBrep(bare), 0);
  EXPECT_EQ(qvGetSubentityPath(faces.currentFace(), path), 3);
}

TEST(BrepHandlesTest, TraversersShareTheirWalkAndAnswerWhenThereIsNothingToWalk) {
  ACIS::File sphere, cone, frustum;
  ASSERT_TRUE(sphere.buildSphere(1));
  // The last argument alone tells the two bodies apart: 0 closes the top to an apex, 0.5 leaves a
  // second circle.
  ASSERT_TRUE(cone.buildFrustum(2, 1, 1, 0));
  ASSERT_TRUE(frustum.buildFrustum(2, 1, 1, 0.5));

  QvBrBrepEdgeTraverser edges;
  // 4 means that there is nothing to walk, which a caller has to tell apart from a body that is at
  // fault.
  EXPECT_EQ(edges.attachToBrep(brepOf(sphere)), 4);  // a sphere has no edge
  QvBrBrepFaceTraverser sphereFaces;
  ASSERT_EQ(sphereFaces.attachToBrep(brepOf(sphere)), 0);
  QvBrFaceLoopTraverser loops;
  EXPECT_EQ(loops.attachToFace(sphereFaces.currentFace()), 4);  // nor a loop

  // The cone's apex loop is a coedge on an edge without curve: 8.
  QvBrBrepFaceTraverser coneFaces;
  ASSERT_EQ(coneFaces.attachToBrep(brepOf(cone)), 0);
  ASSERT_EQ(loops.attachToFace(coneFaces.currentFace()), 0);
  std::vector<std::int32_t> answers;
  walk(loops, [&](QvBrFaceLoopTraverser& l) {
    QvBrLoopEdgeTraverser ring;
    answers.push_back(ring.attachToLoop(l.currentLoop()));
    // Only a ring that was bound may be walked; the apex loop answers 8 and is skipped.
    if (answers.back() == 0) {
      EXPECT_EQ(walk(ring, [](QvBrLoopEdgeTraverser&) {}), 1);  // one coedge, one edge
    }
  });
  // The answers stand in the order of the walk: the base circle's loop first, then the apex.
  EXPECT_EQ(answers, (std::vector<std::int32_t>{0, 8}));

  // A copy walks the same traversal: advancing one advances both.
  QvBrBrepFaceTraverser faces;
  ASSERT_EQ(faces.attachToBrep(brepOf(frustum)), 0);
  QvBrBrepFaceTraverser copy(faces);
  QvBrBrepFaceTraverser other;
  ASSERT_EQ(other.attachToBrep(brepOf(frustum)), 0);
  // Equality is a matter of position in the same body, not of sharing: `other` was bound on its
  // own and still compares equal while both stand on the first face.
  EXPECT_TRUE(faces.isEqualTo(other));
  copy.advance();
  EXPECT_FALSE(faces.isEqualTo(other));
  EXPECT_TRUE(faces.currentFace().isSameAs(copy.currentFace()));
  other.advance();
  EXPECT_TRUE(faces.isEqualTo(other));
  faces.restart();
  // Restarting `faces` takes `copy` back to the first face too, while `other` stays on the second.
  EXPECT_FALSE(copy.isEqualTo(other));

  // Bound again to a shell of another body, a traverser takes that body's owner record; a
  // failed binding keeps the record it had.
  QvBrBrepComplexTraverser lumps;
  ASSERT_EQ(lumps.setBrep(brepOf(frustum)), 0);
  QvBrComplexShellTraverser shells;
  ASSERT_EQ(shells.setComplex(lumps.complex()), 0);
  QvBrShellFaceTraverser shellFaces;
  ASSERT_EQ(shellFaces.setShell(shells.shell()), 0);
  // Kept in a variable because its owner record is compared below; another call of `brepOf` would
  // bind a new handle.
  const QvBrBrep second = brepOf(cone);
  ASSERT_EQ(lumps.setBrep(second), 0);
  ASSERT_EQ(shells.setComplex(lumps.complex()), 0);
  ASSERT_EQ(shellFaces.setShell(shells.shell()), 0);
  EXPECT_EQ(shellFaces.owner(), second.owner());
  // An empty shell answers 4 like a body without edges, and the record from the cone's binding
  // stays.
  EXPECT_EQ(shellFaces.setShell(QvBrShell()), 4);
  EXPECT_EQ(shellFaces.owner(), second.owner());
}

// Handles that hold no entity compare equal whatever their type, and never equal to a bound one.
// Calls that return an answer code give 10 for them, while those that return a value or a found
// flag raise the exception with that number.
TEST(BrepHandlesTest, EmptyHandlesAreAllAlikeAndRaiseBrepError10) {
  ACIS::File box;
  ASSERT_TRUE(box.buildBox(1, 1, 1));
  QvBrBrepFaceTraverser faces;
  ASSERT_EQ(faces.attachToBrep(brepOf(box)), 0);
  EXPECT_TRUE(QvBrFace().isSameAs(QvBrEdge()));
  EXPECT_FALSE(QvBrFace().isSameAs(faces.currentFace()));
  EXPECT_FALSE(faces.currentFace().isSameAs(QvBrFace()));
  QvGeEntityKind kind = kPlane;
  EXPECT_EQ(QvBrFace().surfaceKind(kind), 10);
  EXPECT_EQ(faces.currentFace().surfaceKind(kind), 0);
  EXPECT_EQ(kind, kPlane);

  const std::function<void()> calls[] = {
      [] { QvBrVertex().point(); },
      [] {
        QvCmColorWord word;
        QvBrFace().readColor(word);
      },
      [] { QvBrEdge().curveOfEdge(); },
      [] { QvBrLoop().owningFace(); },
      [] {
        QvGeTransform3d matrix;
        QvBrBrep().bodyTransform(matrix);
      },
  };
  for (const auto& call : calls) {
    try {
      call();
      // Not fatal, so a call that fails to raise does not keep the remaining ones from being
      // tried.
      ADD_FAILURE() << "no exception";
    } catch (const QvBrException& error) {
      EXPECT_EQ(error.number(), 10);
      EXPECT_EQ(error.code(), 5u);
      EXPECT_EQ(error.description(), QvString(u"BREP error 10"));
    }
  }
  QvGeTransform3d matrix;
  EXPECT_FALSE(brepOf(box).bodyTransform(matrix));  // a primitive has no transform
}

// A true colour word (method 194) of that red-green-blue value.
constexpr std::uint32_t kTrue = 0xC2102030u;

// An edge's own index attribute decides first, its own true colour is read when it has one, and an
// edge with neither takes the true colour of its face. The method sits in the word's top byte:
// index 5 reads as 0xC3000005, while 256 and 0 have methods of their own, 0xC0 and 0xC1, with no
// colour bits.
TEST(BrepHandlesTest, ColoursAreReadFromTheFaceOrEdgeOrTheEdgesFace) {
  struct Case {
    const char* name;
    unsigned edgeKinds;  // the edge's colour attributes: 1 index, 2 true colour
    std::int16_t index;
    bool faceTrueColour;
    bool found;
    std::uint32_t word;  // method and colour bits read
  };
  const Case cases[] = {
      {"index by layer", 1, 256, false, true, 0xC0000000u},
      {"index only, face true colour not asked", 1, 5, true, true, 0xC3000005u},
      {"index too large", 1, 300, false, false, 0},
      {"no attribute: the face's true colour", 0, 0, true, true, kTrue},
      {"no attribute, face without true colour", 0, 0, false, false, 0},
      {"true colour of its own", 2, 0, false, true, 0xC2405060u},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    ACIS::File box;
    ASSERT_TRUE(box.buildBox(1, 1, 1));
    if (row.faceTrueColour)
      for (std::int32_t n = 1; auto* face = box.indexedEntity(1, n); ++n)
        ACIS::setColor(*face, std::int32_t(kTrue), 0, true, false, ACIS::kTrueColour);
    // Entities are numbered from 1 and a null pointer ends the loop. All edges are coloured alike,
    // so it does not matter which one the traverser starts on.
    for (std::int32_t n = 1; auto* edge = box.indexedEntity(2, n); ++n) {
      // All three kinds are stripped first, so a row with `edgeKinds` 0 has an edge with no colour
      // attribute at all.
      ACIS::removeColor(*edge, ACIS::kIndexColour | ACIS::kTrueColour | ACIS::kRgbColour);
      // The colour and the index are both passed every time; the last argument chooses which of
      // them becomes an attribute.
      if (row.edgeKinds != 0) ACIS::setColor(*edge, std::int32_t(0xC2405060u), row.index, true, false, row.edgeKinds);
    }
    QvBrBrepEdgeTraverser edges;
    ASSERT_EQ(edges.attachToBrep(brepOf(box)), 0);
    QvCmColorWord word(0);
    EXPECT_EQ(edges.currentEdge().readColor(word), row.found);
    if (row.found) {
      EXPECT_EQ(word.word, row.word) << std::hex << word.word;
    }
  }

  // A face: its true colour, else its index up to 256.
  const std::pair<std::int16_t, std::uint32_t> indices[] = {{256, 0xC0000000u}, {0, 0xC1000000u}, {7, 0xC3000007u}};
  for (const auto& [index, expected] : indices) {
    ACIS::File box;
    ASSERT_TRUE(box.buildBox(1, 1, 1));
    // Face number 1 is also where the traverser below starts, so colouring this one face is
    // enough.
    ACIS::setColor(*box.indexedEntity(1, 1), 0, index, true, false, ACIS::kIndexColour);
    QvBrBrepFaceTraverser faces;
    ASSERT_EQ(faces.attachToBrep(brepOf(box)), 0);
    QvCmColorWord word(0);
    EXPECT_TRUE(faces.currentFace().readColor(word));
    EXPECT_EQ(word.word, expected) << index;
    // The traverser stays bound while the attribute changes under it; each `readColor` looks at
    // the model afresh. 300 lies above the limit of 256 and gives no colour.
    ACIS::setColor(*box.indexedEntity(1, 1), 0, 300, true, false, ACIS::kIndexColour);
    EXPECT_FALSE(faces.currentFace().readColor(word));
    ACIS::setColor(*box.indexedEntity(1, 1), std::int32_t(kTrue), 0, true, false, ACIS::kTrueColour);
    EXPECT_TRUE(faces.currentFace().readColor(word));
    EXPECT_EQ(word.word, kTrue);
  }
}

}  // namespace
