// The topology records: their fields per version, the links between them and the walks over
// loops and partner rings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>

#include "kit/ge/nurb_surface.h"
#include "kit/ge/circ_arc3d.h"
#include "kit/ge/cone.h"
#include "kit/ge/cylinder.h"
#include "kit/ge/ge_messages.h"
#include "kit/ge/line3d.h"
#include "kit/ge/nurb_curve.h"
#include "kit/ge/polyline3d.h"
#include "kit/ge/tests/ge_test_support.h"
#include "kit/modeler/acis/acis_colour_attrib.h"
#include "kit/modeler/acis/acis_curve_defs.h"
#include "kit/modeler/acis/acis_topology.h"
#include "kit/modeler/acis/tests/acis_test_support.h"

namespace {

using namespace ACIS;

// A model of that version: the records given, then plain records up to index 24 so that every
// pointer of the records names one.
std::string modelText(std::int32_t version, const std::string& records, int given = 1) {
  std::string text = std::to_string(version) + " 0 1 0 \n";
  if (version >= 200) text += "4 seed 12 ACIS 1.00 NT 3 now \n1 1e-06 1e-10 \n";
  text += records;
  for (int i = given; i < 25; ++i) text += version >= 700 ? "x $-1 -1 #\n" : "x $-1 #\n";
  return text + "End-of-ACIS-data\n";
}

TEST(AcisTopologyTest, RecordsReadAndWriteTheFieldsOfEachVersion) {
  struct Row {
    const char* what;
    std::int32_t version;
    const char* record;
    std::uint32_t writtenAt;
    const char* written;
  };
  const Row rows[] = {
      {"a body loses the extra pointer and history below 700", 700, "body $-1 -1 $-1 $1 $-1 $-1 #", 400,
       "body $-1 $1 $-1 $-1 #"},
      {"a shell's wire is left out below 107", 700, "shell $-1 -1 $-1 $-1 $-1 $3 $-1 $1 #", 106,
       "shell $-1 $-1 $-1 $3 $1 #"},
      {"a wire gains shell and containment from 107", 106, "wire $-1 $-1 $2 $-1 #", 400,
       "wire $-1 $-1 $2 $-1 $-1 out #"},
      {"a face keeps every field", 700, "face $4 -1 $-1 $5 $6 $2 $-1 $7 forward single #", 700,
       "face $4 -1 $-1 $5 $6 $2 $-1 $7 forward single #"},
      {"a double-sided face's containment is written out", 400, "face $-1 $-1 $-1 $-1 $-1 $-1 reversed double in #",
       400, "face $-1 $-1 $-1 $-1 $-1 $-1 reversed double out #"},
      // Below 200 logicals are numbers, unless the data spelled them.
      {"an old face spelled stays spelled", 106, "face $-1 $-1 $2 $3 $-1 $5 forward double in #", 106,
       "face $-1 $-1 $2 $3 $-1 $5 forward double out #"},
      {"an old face in numbers stays in numbers", 106, "face $-1 $-1 $2 $3 $-1 $5 0 1 0 #", 106,
       "face $-1 $-1 $2 $3 $-1 $5 0 1 0 #"},
      {"a coedge's sense is a number up to 201", 700, "coedge $-1 -1 $-1 $12 $12 $13 $15 reversed $6 $-1 #", 200,
       "coedge $-1 $12 $12 $13 $15 1 $6 $-1 #"},
      {"a coedge's numbered sense reads", 106, "coedge $-1 $12 $12 $13 $15 1 $6 $-1 #", 400,
       "coedge $-1 $12 $12 $13 $15 reversed $6 $-1 #"},
      {"an edge keeps its parameters and text", 700,
       "edge $17 -1 $-1 $18 0 $18 6.2831853071795862 $13 $19 forward @7 unknown #", 700,
       "edge $17 -1 $-1 $18 0 $18 6.2831853071795862 $13 $19 forward @7 unknown #"},
      {"an edge loses parameters and text below 500", 700,
       "edge $17 -1 $-1 $18 0 $18 6.2831853071795862 $13 $19 forward @7 unknown #", 400,
       "edge $17 $18 $18 $13 $19 forward #"},
      {"an old edge with a curve gets parameters 0 and 1", 400, "edge $-1 $1 $2 $3 $4 reversed #", 700,
       "edge $-1 -1 $-1 $1 0 $2 1 $3 $4 reversed @7 unknown #"},
      {"an old edge without curve gets parameters 0 and 0", 400, "edge $-1 $1 $2 $3 $-1 forward #", 500,
       "edge $-1 $1 0 $2 0 $3 $-1 forward 7 unknown #"},
      {"a vertex's edge end is written from 21200", 700, "vertex $-1 -1 $-1 $1 $2 #", 21500,
       "vertex $-1 -1 $-1 $2 2 $3 #"},
      {"a tolerant coedge's pointer is written from 21200", 700,
       "tcoedge-coedge $-1 -1 $-1 $12 $12 $13 $15 forward $6 $-1 0.5 0.25 #", 21200,
       "tcoedge-coedge $-1 -1 $-1 $13 $13 $14 $16 forward $7 $-1 0.5 0.25 $-1 #"},
      {"a tolerant edge adds a double", 400, "tedge-edge $-1 $1 $2 $3 $4 forward 0.125 #", 400,
       "tedge-edge $-1 $1 $2 $3 $4 forward 0.125 #"},
      {"a tolerant vertex adds a double", 21200, "asmheader $-1 -1 @4 21.0 #\ntvertex-vertex $-1 -1 $-1 $-1 2 $3 0.25 #",
       700, "tvertex-vertex $-1 -1 $-1 $-1 $2 0.25 #"},
  };
  for (const Row& row : rows) {
    const bool withHeader = std::string(row.record).rfind("asmheader", 0) == 0;
    File file;
    ASSERT_TRUE(readModel(file, modelText(row.version, std::string(row.record) + "\n", withHeader ? 2 : 1)))
        << row.what;
    const std::string records = satRecords(file, row.writtenAt);
    const std::string name = std::string(row.written).substr(0, std::string(row.written).find(' '));
    const std::string line = records.substr(records.find(name + " "), std::string(row.written).size() + 4);
    EXPECT_EQ(line.substr(0, line.find("\r\n")), row.written) << row.what;
  }
}

// A face of one loop whose ring is given by each coedge's next.
std::string loopModel(const std::string& nextOfCoedges) {
  std::string records = "face $-1 $-1 $1 $-1 $-1 $-1 forward single #\nloop $-1 $-1 $2 $0 #\n";
  std::istringstream next(nextOfCoedges);
  for (std::string index; next >> index;) records += "coedge $-1 $" + index + " $-1 $-1 $-1 forward $1 $-1 #\n";
  return records;
}

TEST(AcisTopologyTest, LoopsFindWhereTheirRingCloses) {
  struct Row {
    const char* what;
    const char* nexts;  // the next of the coedges at 2, 3, ...
    std::int64_t start;
    std::size_t count;
  };
  const Row rows[] = {
      {"a ring of three", "3 4 2", 2, 3},
      {"a ring of one", "2", 2, 1},
      {"a lasso closes at its second coedge", "3 4 3", 3, 2},
      {"an open chain has no start", "3 4 -1", -1, 0},
      {"a ring of five", "3 4 5 6 2", 2, 5},
      {"a lasso of a tail of three and a ring of four", "3 4 5 6 7 8 5", 5, 4},
      {"a tail of two ending on a coedge of itself", "3 4 4", 4, 1},
      {"a long open chain", "3 4 5 6 7 -1", -1, 0},
      {"a lone coedge without next", "-1", -1, 0},
  };
  for (const Row& row : rows) {
    File file;
    const std::string records = loopModel(row.nexts);
    const int given = int(std::count(records.begin(), records.end(), '\n'));
    ASSERT_TRUE(readModel(file, modelText(400, records, given))) << row.what;
    auto* loop = dynamic_cast<Loop*>(file.entityAt(2));  // the asmheader first
    ASSERT_NE(loop, nullptr) << row.what;
    EXPECT_EQ(loop->face(), file.entityAt(1)) << row.what;
    EXPECT_EQ(loop->startCoedge(), row.start < 0 ? nullptr : file.entityAt(row.start + 1)) << row.what;
    EXPECT_EQ(loop->coedgeCount(), row.count) << row.what;
  }
}

TEST(AcisTopologyTest, LinksNameTheirRecordsAndVerticesFollowTheirEdge) {
  File file;
  // 0 wire, 1 coedge of the wire, 2 edge from vertex 3 to vertex 4, reversed on the coedge.
  ASSERT_TRUE(readModel(file, modelText(21200,
                                        "wire $-1 -1 $-1 $-1 $1 $-1 $-1 out #\n"
                                        "coedge $-1 -1 $-1 $1 $1 $1 $2 reversed $0 $-1 #\n"
                                        "edge $-1 -1 $-1 $3 0 $4 1 $1 $-1 forward @7 unknown #\n"
                                        "vertex $-1 -1 $-1 $2 1 $-1 #\n"
                                        "vertex $-1 -1 $-1 $2 2 $-1 #\n",
                                        5)));
  auto* coedge = dynamic_cast<Coedge*>(file.entityAt(2));
  auto* edge = dynamic_cast<Edge*>(file.entityAt(3));
  ASSERT_NE(coedge, nullptr);
  ASSERT_NE(edge, nullptr);
  EXPECT_EQ(coedge->wire(), file.entityAt(1));
  EXPECT_EQ(coedge->loop(), nullptr);
  EXPECT_EQ(coedge->edge(), edge);
  EXPECT_EQ(coedge->startVertex(), edge->endVertex());
  EXPECT_EQ(edge->coedgeCount(), 1u);
  EXPECT_TRUE(edge->paramsKnown());
  // The first vertex claims to end its edge but starts it: written with the end it has.
  EXPECT_FALSE(dynamic_cast<Vertex*>(file.entityAt(4))->hasConsistentEdgeEnd());
  const std::string records = satRecords(file);
  EXPECT_NE(records.find("vertex $-1 -1 $-1 $3 0 $-1 #"), std::string::npos);
  EXPECT_NE(records.find("vertex $-1 -1 $-1 $3 2 $-1 #"), std::string::npos);
}

TEST(AcisTopologyTest, DamagedTopologyFails) {
  // A record cut short: the next record's name is no pointer.
  File file;
  EXPECT_FALSE(readModel(file, modelText(400, "edge $-1 $1 $2 $3 #\n")));
  EXPECT_FALSE(readModel(file, modelText(400, "face $-1 $-1 $-1 $-1 $-1 $-1 sideways single #\n")));
  // A partner ring that comes back to its second coedge never ends: counting it fails.
  ASSERT_TRUE(readModel(file, modelText(400,
                                        "edge $-1 $-1 $-1 $1 $-1 forward #\n"
                                        "coedge $-1 $-1 $-1 $2 $0 forward $-1 $-1 #\n"
                                        "coedge $-1 $-1 $-1 $3 $0 forward $-1 $-1 #\n"
                                        "coedge $-1 $-1 $-1 $2 $0 forward $-1 $-1 #\n",
                                        4)));
  auto* edge = dynamic_cast<Edge*>(file.entityAt(1));
  ASSERT_NE(edge, nullptr);
  EXPECT_EQ(acisCodeOf([&] { edge->coedgeCount(); }), int(ErrorCode::kBadData));
}

}  // namespace

namespace {

// One body of one face on the surface record named, bounded by one loop of two coedges on two
// edges between two vertices (each edge used once); without loop when the face has none.
// Surface records of version 400: the plane z = 0 and the unit sphere.
const std::string kPlaneRecord = "plane-surface $-1 0 0 0 0 0 1 1 0 0 forward_v I I I I";
const std::string kSphereRecord = "sphere-surface $-1 0 0 0 1 1 0 0 0 0 1 forward_v I I I I";

std::string oneFaceBody(const std::string& surface, bool withLoop = true) {
  return modelText(400,
                   "body $-1 $1 $-1 $-1 #\nlump $-1 $-1 $2 $0 #\nshell $-1 $-1 $-1 $3 $-1 $1 #\n"
                   "face $-1 $-1 $" + std::string(withLoop ? "4" : "-1") + " $2 $-1 $10 forward single #\n"
                   "loop $-1 $-1 $5 $3 #\n"
                   "coedge $-1 $6 $6 $-1 $7 forward $4 $-1 #\ncoedge $-1 $5 $5 $-1 $8 forward $4 $-1 #\n"
                   "edge $-1 $9 $11 $5 $-1 forward #\nedge $-1 $11 $9 $6 $-1 forward #\n"
                   "vertex $-1 $7 $-1 #\n" + surface + " #\nvertex $-1 $8 $-1 #\n",
                   12);
}

TEST(AcisTopologyTest, TablesNumberTheFirstBodysFacesEdgesAndVertices) {
  File file;
  ASSERT_TRUE(readModel(file, oneFaceBody(kPlaneRecord)));
  // Everything one further on: the asmheader comes first.
  EXPECT_EQ(file.indexedEntity(1, 1), file.entityAt(4));
  EXPECT_EQ(file.indexedEntity(1, 2), nullptr);
  EXPECT_EQ(file.indexedEntity(2, 1), file.entityAt(8));
  EXPECT_EQ(file.indexedEntity(2, 2), file.entityAt(9));
  EXPECT_EQ(file.indexedEntity(3, 1), file.entityAt(10));
  EXPECT_EQ(file.indexedEntity(3, 2), file.entityAt(12));
  EXPECT_EQ(file.indexedEntity(3, 3), nullptr);
  EXPECT_EQ(file.indexedEntity(4, 1), nullptr);
  EXPECT_EQ(dynamic_cast<Edge*>(file.entityAt(9))->subentityIndex(), 2);
  EXPECT_EQ(dynamic_cast<Vertex*>(file.entityAt(12))->subentityIndex(), 2);
}

// The elements a walk of the model's B-rep side meets: the first, then each next until the
// iterator comes back to the first.
std::vector<QvIBrEntity*> brepWalk(File& file, void (File::*next)(QvIBrEntity*, QvIBrEntity*&)) {
  std::vector<QvIBrEntity*> met;
  QvIBrEntity* first = nullptr;
  (file.*next)(nullptr, first);
  if (first == nullptr) return met;
  met.push_back(first);
  QvIBrEntity* iterator = nullptr;
  for (int guard = 0; guard < 50; ++guard) {
    (file.*next)(first, iterator);
    if (iterator == first) break;
    met.push_back(iterator);
  }
  return met;
}

TEST(AcisTopologyTest, TheBrepSideStepsThroughTheModelsElements) {
  File file;
  ASSERT_TRUE(readModel(file, oneFaceBody(kPlaneRecord)));
  ASSERT_EQ(file.brepFile(), &file);
  const auto at = [&](std::int64_t index) -> QvIBrEntity* { return file.entityAt(index); };
  struct Row {
    const char* what;
    void (File::*next)(QvIBrEntity*, QvIBrEntity*&);
    std::vector<QvIBrEntity*> met;
  };
  const Row rows[] = {
      {"faces by the table", &File::nextFace, {at(4)}},
      {"edges by the table", &File::nextEdge, {at(8), at(9)}},
      {"vertices in list order", &File::nextVertex, {at(10), at(12)}},
      {"a lone lump follows itself", &File::nextComplex, {at(2)}},
      {"shells", &File::nextShell, {at(3)}},
      {"bodies", &File::nextBrep, {at(1)}},
  };
  for (const Row& row : rows) EXPECT_EQ(brepWalk(file, row.next), row.met) << row.what;

  // Vertices wrap round at the list's end; the last edge of the table gives start back.
  QvIBrEntity* iterator = at(12);
  file.nextVertex(at(12), iterator);
  EXPECT_EQ(iterator, at(10));
  iterator = at(9);
  file.nextEdge(at(8), iterator);
  EXPECT_EQ(iterator, at(8));

  struct Number {
    QvIBrEntity* element;
    std::int32_t result, kind, index;
  };
  Face* unnumbered = file.make<Face>();
  const Number numbers[] = {{at(4), 0, 1, 1}, {at(9), 0, 2, 2}, {at(12), 0, 3, 2},
                            {&file, 0, 0, 0}, {at(2), 15, 0, 0}, {unnumbered, 3, 1, 0}};
  for (const Number& number : numbers) {
    std::int32_t kind = -1, index = -1;
    EXPECT_EQ(number.element->subentityId(kind, index), number.result);
    EXPECT_EQ(kind, number.kind);
    EXPECT_EQ(index, number.index);
    EXPECT_EQ(number.element->owningBrepFile(), &file);
  }
  // A face not in the table ends a face walk at once.
  iterator = nullptr;
  file.nextFace(unnumbered, iterator);
  EXPECT_EQ(iterator, unnumbered);
  EXPECT_EQ(file.entityByIndex(1, 1), at(4));
  EXPECT_EQ(file.entityByIndex(3, 2), at(12));
  EXPECT_EQ(file.entityByIndex(2, 3), nullptr);
  EXPECT_EQ(file.entityByIndex(1, 0), nullptr);
  EXPECT_EQ(file.entityByIndex(4, 1), nullptr);
}

TEST(AcisTopologyTest, TheModelsKindFollowsItsBodies) {
  struct Row {
    const char* what;
    std::string text;
    std::int32_t kind;
  };
  const Row rows[] = {
      {"one planar face", oneFaceBody(kPlaneRecord), 3},
      // Each edge of the loop has one coedge: the face is not closed.
      {"one cylinder face", oneFaceBody("cone-surface $-1 0 0 0 0 0 1 1 0 0 1 I I 0 1 1 forward I I I I"), 1},
      {"one face on a cone flat enough to be a plane",
       oneFaceBody("cone-surface $-1 0 0 0 0 0 1 1 0 0 1 I I 1 0 1 forward I I I I"), 3},
      {"one face without loops or surface", oneFaceBody(kSphereRecord, false), 2},
      {"no body", modelText(400, "edge $-1 $-1 $-1 $-1 $-1 forward #\n"), 0},
      {"two bodies", modelText(400, "body $-1 $-1 $-1 $-1 #\nbody $-1 $-1 $-1 $-1 #\n", 2), 2},
  };
  for (const Row& row : rows) {
    File file;
    ASSERT_TRUE(readModel(file, row.text)) << row.what;
    EXPECT_EQ(file.modelKind(), row.kind) << row.what;
  }
  // Without a body every edge is numbered in list order.
  File file;
  ASSERT_TRUE(readModel(file, modelText(400, "edge $-1 $-1 $-1 $-1 $-1 forward #\n")));
  EXPECT_EQ(file.indexedEntity(2, 1), file.entityAt(1));
}

// A body of one face on the surface given (record 5), bounded by one loop of the coedges
// given (records 6 on), whose edges, vertices, curves and points follow them.
std::string boundedFaceBody(const std::string& surface, const std::string& boundary, bool withLoop = true) {
  return modelText(400,
                   "body $-1 $1 $-1 $-1 #\nlump $-1 $-1 $2 $0 #\nshell $-1 $-1 $-1 $3 $-1 $1 #\n"
                   "face $-1 $-1 $" + std::string(withLoop ? "4" : "-1") + " $2 $-1 $5 forward single #\n"
                   "loop $-1 $-1 $6 $3 #\n" + surface + " #\n" + boundary,
                   25);
}

// The first face of the model read from the text; null when it does not read.
Face* firstFaceOf(File& file, const std::string& text) {
  return readModel(file, text) ? dynamic_cast<Face*>(file.indexedEntity(1, 1)) : nullptr;
}

// The rectangle (0, 0) to (4, 2) at z = 5: coedges 6-9, edges 10-13, vertices 14-17, lines
// 18-21, points 22-25; the corners given.
std::string rectangle(const char* const (&corners)[4]) {
  std::string text;
  for (int i = 0; i < 4; ++i) {
    text += "coedge $-1 $" + std::to_string(6 + (i + 1) % 4) + " $" + std::to_string(6 + (i + 3) % 4) + " $-1 $" +
            std::to_string(10 + i) + " forward $4 $-1 #\n";
  }
  for (int i = 0; i < 4; ++i) {
    text += "edge $-1 $" + std::to_string(14 + i) + " $" + std::to_string(14 + (i + 1) % 4) + " $" +
            std::to_string(6 + i) + " $" + std::to_string(18 + i) + " forward #\n";
  }
  for (int i = 0; i < 4; ++i) text += "vertex $-1 $" + std::to_string(10 + i) + " $" + std::to_string(22 + i) + " #\n";
  // Each line from its corner towards the next (along x when they meet).
  for (int i = 0; i < 4; ++i) {
    double from[3], to[3];
    std::istringstream(corners[i]) >> from[0] >> from[1] >> from[2];
    std::istringstream(corners[(i + 1) % 4]) >> to[0] >> to[1] >> to[2];
    const double dx = to[0] - from[0], dy = to[1] - from[1];
    const double length = std::hypot(dx, dy);
    std::ostringstream line;
    line << "straight-curve $-1 " << from[0] << ' ' << from[1] << ' ' << from[2] << ' '
         << (length > 0 ? dx / length : 1.0) << ' ' << (length > 0 ? dy / length : 0.0) << " 0 I I #\n";
    text += line.str();
  }
  for (const char* corner : corners) text += std::string("point $-1 ") + corner + " #\n";
  return text;
}

// A plane draws as far as its face's boundary reaches, 1 % of the span further at each end;
// what bounds nothing leaves the plane unbounded with 147.
TEST(AcisTopologyTest, AFaceBoundsItsPlaneByItsBoundary) {
  const std::string plane = "plane-surface $-1 0 0 5 0 0 1 1 0 0 forward_v I I I I";
  // A circle of radius 1 round the plane's origin: one coedge on one closed edge.
  const std::string circle = "coedge $-1 $6 $6 $-1 $7 forward $4 $-1 #\nedge $-1 $8 $8 $6 $9 forward #\n"
                             "vertex $-1 $7 $10 #\nellipse-curve $-1 0 0 5 0 0 1 1 0 0 1 I I #\npoint $-1 1 0 5 #\n";
  const char* const corners[4] = {"0 0 5", "4 0 5", "4 2 5", "0 2 5"};
  const char* const inLine[4] = {"0 0 5", "4 0 5", "1 0 5", "3 0 5"};
  struct Row {
    const char* what;
    std::string text;
    QvResultCode code;
    double u[2], v[2];
  };
  const Row rows[] = {
      {"a rectangle", boundedFaceBody(plane, rectangle(corners)), eQvOk, {-0.04, 4.04}, {-0.02, 2.02}},
      {"a circle", boundedFaceBody(plane, circle), eQvOk, {-1.02, 1.02}, {-1.02, 1.02}},
      {"a plane's own u axis turned", boundedFaceBody("plane-surface $-1 0 0 5 0 0 1 0 1 0 forward_v I I I I",
                                                      rectangle(corners)), eQvOk, {-0.02, 2.02}, {-4.04, 0.04}},
      {"no loops", boundedFaceBody(plane, rectangle(corners), false), eQvGeDegenerateGeometry, {}, {}},
      {"a boundary along a line", boundedFaceBody(plane, rectangle(inLine)), eQvGeDegenerateGeometry, {}, {}},
      {"a sphere", boundedFaceBody("sphere-surface $-1 0 0 0 1 1 0 0 0 0 1 forward_v I I I I", circle),
       eQvGeDegenerateGeometry, {}, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    File file;
    Face* face = firstFaceOf(file, row.text);
    ASSERT_NE(face, nullptr);
    QvGeInterval u, v;
    EXPECT_EQ(face->boundedPlaneRanges(u, v), row.code);
    QvGeInterval cachedU, cachedV;
    face->getRanges(&cachedU, &cachedV);
    EXPECT_EQ(cachedU.isBounded() && cachedV.isBounded(), row.code == eQvOk);
    if (row.code != eQvOk) continue;
    EXPECT_NEAR(u.lowerBound(), row.u[0], 1e-9);
    EXPECT_NEAR(u.upperBound(), row.u[1], 1e-9);
    EXPECT_NEAR(v.lowerBound(), row.v[0], 1e-9);
    EXPECT_NEAR(v.upperBound(), row.v[1], 1e-9);
    // Kept once worked out: ranges given to the face are answered as they are.
    const QvGeInterval given(-7.0, 7.0);
    face->setRanges(&given, nullptr);
    EXPECT_EQ(face->boundedPlaneRanges(u, v), eQvOk);
    EXPECT_EQ(u.upperBound(), 7.0);
    EXPECT_NEAR(v.upperBound(), row.v[1], 1e-9);
  }
}

// A loop of two coedges (6 and 11): the circle of radius 1 round the z axis at z = 0 (edge 7,
// vertex 8 at (1, 0, 0)) and a second edge 12, from vertex 13 to the end vertex given.
std::string circleAndEdge(const std::string& secondCurve, const std::string& secondStart, int secondEnd) {
  return "coedge $-1 $11 $11 $-1 $7 forward $4 $-1 #\nedge $-1 $8 $8 $6 $9 forward #\nvertex $-1 $7 $10 #\n"
         "ellipse-curve $-1 0 0 0 0 0 1 1 0 0 1 I I #\npoint $-1 1 0 0 #\n"
         "coedge $-1 $6 $6 $-1 $12 forward $4 $-1 #\nedge $-1 $13 $" + std::to_string(secondEnd) +
         " $11 $14 forward #\nvertex $-1 $12 $15 #\n" + secondCurve + " #\npoint $-1 " + secondStart + " #\n";
}

// A cylinder or cone draws as far along its axis as its face's boundary reaches, 1 % of the
// span further at each end but no further than the apex; the renderer gets the surface so
// bounded, and what bounds nothing is reported with 147 instead of drawn without end.
TEST(AcisTopologyTest, AFaceBoundsItsCylinderOrConeByItsBoundary) {
  const std::string cylinder = "cone-surface $-1 0 0 0 0 0 1 1 0 0 1 I I 0 1 1 forward I I I I";
  // Half angle with sine 0.6: the apex at z = -4/3, u = -1 / 0.6.
  const std::string cone = "cone-surface $-1 0 0 0 0 0 1 1 0 0 1 I I 0.6 0.8 1 forward I I I I";
  const std::string twoCircles = circleAndEdge("ellipse-curve $-1 0 0 2 0 0 1 1 0 0 1 I I", "1 0 2", 13);
  const std::string toTheApex =
      circleAndEdge("straight-curve $-1 0 0 -1.3333333333333333 0.6 0 0.8 I I", "0 0 -1.3333333333333333", 8);
  struct Row {
    const char* what;
    std::string text;
    QvResultCode code;
    double u[2];        // the face's range
    double heights[2];  // the kit surface's
  };
  const Row rows[] = {
      {"a cylinder between two circles", boundedFaceBody(cylinder, twoCircles), eQvOk, {-0.02, 2.02}, {-0.02, 2.02}},
      {"a cone up to its apex", boundedFaceBody(cone, toTheApex), eQvOk, {-1.0 / 0.6, 0.01 / 0.6},
       {-0.8 / 0.6, 0.008 / 0.6}},
      {"a cylinder without loops", boundedFaceBody(cylinder, twoCircles, false), eQvGeDegenerateGeometry, {}, {}},
      {"a cylinder bounded at one height",
       boundedFaceBody(cylinder, circleAndEdge("ellipse-curve $-1 0 0 0 0 0 1 1 0 0 0.5 I I", "0.5 0 0", 13)),
       eQvGeDegenerateGeometry, {}, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    File file;
    Face* face = firstFaceOf(file, row.text);
    ASSERT_NE(face, nullptr);
    QvGeInterval u;
    ASSERT_EQ(face->boundedConeRange(u), row.code);
    QvGeRecordingHook errors;
    const std::unique_ptr<QvGeSurface> surface = face->createBoundedSurface();
    if (row.code != eQvOk) {
      EXPECT_EQ(surface, nullptr);
      EXPECT_EQ(errors.codes(), std::vector<QvResultCode>{eQvGeDegenerateGeometry});
      continue;
    }
    EXPECT_TRUE(errors.codes().empty());
    EXPECT_NEAR(u.lowerBound(), row.u[0], 1e-9);
    EXPECT_NEAR(u.upperBound(), row.u[1], 1e-9);
    ASSERT_NE(surface, nullptr);
    QvGeInterval heights;
    if (const auto* kitCone = dynamic_cast<const QvGeCone*>(surface.get())) kitCone->heightRange(heights);
    if (const auto* kitCylinder = dynamic_cast<const QvGeCylinder*>(surface.get())) kitCylinder->heightRange(heights);
    ASSERT_TRUE(heights.isBounded());
    EXPECT_NEAR(heights.lowerBound(), row.heights[0], 1e-9);
    EXPECT_NEAR(heights.upperBound(), row.heights[1], 1e-9);
    // The same range, as a NURBS surface: two rows of sections, the lower one at the apex.
    QvGeNurbSurface nurbs;
    ASSERT_TRUE(face->fillNurbSurface(nurbs));
    QvGeInterval nu, nv;
    nurbs.getEnvelope(nu, nv);
    const QvGePoint3d low = nurbs.evaluatePoint(QvGePoint2d(nu.lowerBound(), 0.3));
    const QvGePoint3d high = nurbs.evaluatePoint(QvGePoint2d(nu.upperBound(), 0.3));
    EXPECT_NEAR(std::min(low.z, high.z), row.heights[0], 1e-9);
    EXPECT_NEAR(std::max(low.z, high.z), row.heights[1], 1e-9);
  }
  // A plane face's surface is the plane limited to its ranges; a face without a surface has none.
  File plane;
  Face* face = firstFaceOf(plane, boundedFaceBody("plane-surface $-1 0 0 0 0 0 1 1 0 0 forward_v I I I I",
                                                  circleAndEdge("ellipse-curve $-1 0 0 0 0 0 1 1 0 0 1 I I", "1 0 0", 13)));
  ASSERT_NE(face, nullptr);
  const std::unique_ptr<QvGeSurface> bounded = face->createBoundedSurface();
  ASSERT_NE(bounded, nullptr);
  QvGeInterval pu, pv;
  bounded->getEnvelope(pu, pv);
  EXPECT_NEAR(pu.upperBound(), 1.02, 1e-9);
  EXPECT_NEAR(pv.lowerBound(), -1.02, 1e-9);
  QvGeVector3d normal;
  EXPECT_TRUE(face->planeNormal(&normal));
  EXPECT_NEAR(normal.z, 1.0, 1e-12);
  // A vertex's parameters on the face of a loop; none without a loop.
  auto* vertex = dynamic_cast<Vertex*>(plane.indexedEntity(3, 1));
  ASSERT_NE(vertex, nullptr);
  QvGePoint2d at;
  ASSERT_TRUE(vertex->parameterOnLoopFace(at, face->firstLoop()));
  EXPECT_NEAR(at.x, vertex->position().x, 1e-12);
  EXPECT_NEAR(at.y, vertex->position().y, 1e-12);
  EXPECT_FALSE(vertex->parameterOnLoopFace(at, nullptr));
}

// Two faces of one shell sharing one closed edge (the face after the asmheader: A at 4, B at
// 5; the edge at 10 names A's coedge).
const std::string kTwoFaces = modelText(400,
                                        "body $-1 $1 $-1 $-1 #\nlump $-1 $-1 $2 $0 #\nshell $-1 $-1 $-1 $3 $-1 $1 #\n"
                                        "face $-1 $4 $5 $2 $-1 $11 forward single #\n"
                                        "face $-1 $-1 $6 $2 $-1 $11 reversed single #\n"
                                        "loop $-1 $-1 $7 $3 #\nloop $-1 $-1 $8 $4 #\n"
                                        "coedge $-1 $7 $7 $8 $9 forward $5 $-1 #\n"
                                        "coedge $-1 $8 $8 $7 $9 reversed $6 $-1 #\n"
                                        "edge $-1 $10 $10 $7 $12 forward #\nvertex $-1 $9 $13 #\n"
                                        "plane-surface $-1 0 0 0 0 0 1 1 0 0 forward_v I I I I #\n"
                                        "ellipse-curve $-1 0 0 0 0 0 1 1 0 0 1 I I #\npoint $-1 1 0 0 #\n",
                                        14);

// A face copied into a model of its own is its body's only face, with what it references;
// the shared edge names the face's own coedge there, and the model copied from is unchanged.
TEST(AcisTopologyTest, AFaceIsCopiedIntoAModelOfItsOwn) {
  File file;
  ASSERT_TRUE(readModel(file, kTwoFaces));
  const std::string before = satRecords(file);
  std::unique_ptr<File> copy = file.extractIndexedFace(1, 2);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(satRecords(file), before);
  auto* body = dynamic_cast<Body*>(copy->firstBody());
  ASSERT_NE(body, nullptr);
  Face* face = body->firstLump()->firstShell()->firstFace();
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(face->next(), nullptr);
  EXPECT_FALSE(face->isForward()) << "face B";
  Coedge* coedge = face->firstLoop()->firstCoedge();
  EXPECT_EQ(coedge->partner(), nullptr);
  EXPECT_EQ(coedge->edge()->firstCoedge(), coedge);
  EXPECT_EQ(copy->indexedEntity(1, 2), nullptr);
  EXPECT_NE(copy->indexedEntity(3, 1), nullptr);

  EXPECT_EQ(file.extractIndexedFace(2, 1), nullptr);
  EXPECT_EQ(file.extractIndexedFace(1, 3), nullptr);
}

// A body of two faces explodes into two one-face models and no curves; one face alone gives
// its edges' curves and no model.
TEST(AcisTopologyTest, ExplodingGivesAModelAFaceOrTheCurvesOfALoneFace) {
  File file;
  ASSERT_TRUE(readModel(file, kTwoFaces));
  std::vector<std::unique_ptr<File>> models;
  std::vector<std::unique_ptr<QvGeCurve3d>> curves;
  EXPECT_TRUE(file.explode(models, curves));
  EXPECT_EQ(models.size(), 2u);
  EXPECT_TRUE(curves.empty());

  const char* const corners[4] = {"0 0 5", "4 0 5", "4 2 5", "0 2 5"};
  File lone;
  ASSERT_TRUE(readModel(lone, boundedFaceBody("plane-surface $-1 0 0 5 0 0 1 1 0 0 forward_v I I I I",
                                              rectangle(corners))));
  models.clear();
  EXPECT_TRUE(lone.explode(models, curves));
  EXPECT_TRUE(models.empty());
  ASSERT_EQ(curves.size(), 4u);
  // Each bounded by its edge: the second runs from (4, 0) to (4, 2).
  EXPECT_EQ(curves[1]->kind(), kLineSeg3d);
  QvGeInterval along;
  QvGePoint3d start, end;
  curves[1]->getIntervalAndEnds(along, start, end);
  EXPECT_NEAR(start.distance(QvGePoint3d(4, 0, 5)), 0.0, 1e-12);
  EXPECT_NEAR(end.distance(QvGePoint3d(4, 2, 5)), 0.0, 1e-12);
}

// Merged, the second model's records follow the first's, its asmheader dropped and its body
// brought up among the bodies; it is left empty.
TEST(AcisTopologyTest, ModelsMergeIntoOneWithTheirBodiesFirst) {
  File file;
  ASSERT_TRUE(readModel(file, kTwoFaces));
  std::unique_ptr<File> first = file.extractIndexedFace(1, 1);
  std::unique_ptr<File> second = file.extractIndexedFace(1, 2);
  const std::size_t records = first->size() + second->size() - 1;
  for (const bool rewrite : {false, true}) {
    File merged;
    ASSERT_TRUE(readModel(merged, written(*first, kQvAcisSat)));
    File other;
    ASSERT_TRUE(readModel(other, written(*second, kQvAcisSat)));
    EXPECT_TRUE(merged.mergeModels({&other}, rewrite)) << rewrite;
    EXPECT_EQ(other.size(), 0u);
    EXPECT_EQ(merged.size(), records) << rewrite;
    EXPECT_NE(dynamic_cast<Attrib_Unknown_AsmHeader*>(merged.entityAt(0)), nullptr);
    EXPECT_TRUE(merged.entityAt(1)->isBody());
    EXPECT_TRUE(merged.entityAt(2)->isBody());
    EXPECT_EQ(merged.modelKind(), 2);
  }
}

// Damaged topology that still reads: a partner ring of one, a loop without coedges, a vertex
// without edge, a sphere of no radius. The model writes back what it read, and exploding it or
// bounding its faces either works or fails with a code, leaving the model as it was.
TEST(AcisTopologyTest, DamagedTopologyExplodesOrFailsWithoutChangingTheModel) {
  const auto damaged = [](const std::string& from, const std::string& to) {
    std::string text = kTwoFaces;
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
  };
  const std::pair<const char*, std::string> rows[] = {
      {"a partner ring of one", damaged("coedge $-1 $7 $7 $8", "coedge $-1 $7 $7 $7")},
      {"a loop without coedges", damaged("loop $-1 $-1 $7 $3", "loop $-1 $-1 $-1 $3")},
      {"a vertex without edge", damaged("vertex $-1 $9 $13", "vertex $-1 $-1 $13")},
      {"a sphere of no radius", damaged("plane-surface $-1 0 0 0 0 0 1 1 0 0 forward_v",
                                        "sphere-surface $-1 0 0 0 0 1 0 0 0 0 1 forward_v")},
  };
  for (const auto& [what, text] : rows) {
    SCOPED_TRACE(what);
    File file;
    ASSERT_TRUE(readModel(file, text));
    const std::string before = satRecords(file);
    std::vector<std::unique_ptr<File>> models;
    std::vector<std::unique_ptr<QvGeCurve3d>> curves;
    const int code = acisCodeOf([&] { file.explode(models, curves); });
    EXPECT_TRUE(code == 0 || code == 6) << code;
    for (std::int32_t number = 1; number <= 2; ++number) {
      if (auto* face = dynamic_cast<Face*>(file.indexedEntity(1, number))) {
        QvGeInterval u, v;
        face->boundedPlaneRanges(u, v);
      }
    }
    EXPECT_EQ(satRecords(file), before);
  }
}

// A body's wire on a chain of count coedges (records 2 on) whose last names record closeTo
// as its next.
std::string wireChain(int count, int closeTo) {
  std::string records = "body $-1 $-1 $1 $-1 #\nwire $-1 $-1 $2 $0 $-1 out #\n";
  for (int i = 0; i < count; ++i) {
    const int next = i + 1 < count ? i + 3 : closeTo;
    records += "coedge $-1 $" + std::to_string(next) + " $-1 $-1 $-1 forward $1 $-1 #\n";
  }
  return records;
}

TEST(AcisTopologyTest, LongRingsReadWhereTheyClose) {
  for (const int count : {15, 16, 17, 40}) {
    File file;
    EXPECT_TRUE(readModel(file, modelText(400, wireChain(count, 2), count + 2))) << count;
  }
}

TEST(AcisTopologyTest, ChainsThatComeBackFailTheRead) {
  struct Row {
    const char* what;
    std::string records;
  };
  const Row rows[] = {
      {"a face that is its own next", "body $-1 $1 $-1 $-1 #\nlump $-1 $-1 $2 $0 #\nshell $-1 $-1 $-1 $3 $-1 $1 #\n"
                                      "face $-1 $3 $-1 $2 $-1 $-1 forward single #\n"},
      {"two lumps each the other's next", "body $-1 $1 $-1 $-1 #\nlump $-1 $2 $-1 $0 #\nlump $-1 $1 $-1 $0 #\n"},
      {"a wire ring closing on its second coedge",
       "body $-1 $-1 $1 $-1 #\nwire $-1 $-1 $2 $0 $-1 out #\ncoedge $-1 $3 $-1 $-1 $-1 forward $1 $-1 #\n"
       "coedge $-1 $4 $-1 $-1 $-1 forward $1 $-1 #\ncoedge $-1 $3 $-1 $-1 $-1 forward $1 $-1 #\n"},
      {"a wire ring of sixteen closing on its second coedge", wireChain(16, 3)},
      {"a wire ring of twenty closing on its fifth coedge", wireChain(20, 6)},
      {"a wire ring of forty closing on its thirtieth coedge", wireChain(40, 31)},
  };
  for (const Row& row : rows) {
    File file;
    const int given = int(std::count(row.records.begin(), row.records.end(), '\n'));
    EXPECT_FALSE(readModel(file, modelText(400, row.records, given))) << row.what;
    EXPECT_EQ(file.size(), 0u) << row.what;
  }
}

}  // namespace

namespace {

TEST(AcisTopologyTest, AFacesColourAndMaterialAreChangedThroughTheModelAndWritten) {
  File file;
  ASSERT_TRUE(readModel(file, oneFaceBody(kPlaneRecord)));
  Entity* face = file.entityAt(4);
  ASSERT_NE(dynamic_cast<Face*>(face), nullptr);
  EXPECT_FALSE(file.setFaceMaterial(2, 1, 40));
  EXPECT_FALSE(file.setFaceMaterial(1, 2, 40));
  EXPECT_FALSE(file.setFaceMaterial(1, 0, 40));
  ASSERT_TRUE(file.setFaceMaterial(1, 1, 40));
  ASSERT_TRUE(file.setFaceMaterial(1, 1, 41));  // replaces the first
  const std::int32_t codes[3] = {1, 2, 3};
  ASSERT_TRUE(file.setFaceMaterialMapper(1, 1, QvGeTransform3d(), codes));
  // The face and the edges round its loop take the colour; with only-if-none a coloured
  // record keeps its own while the others take the new one.
  file.setColorOf(*face, 0x102030, 5, false, kIndexColour);
  EXPECT_FALSE(file.setColorOfAll(0x405060, 7, true, kIndexColour | kTrueColour));
  // The tables still name the same records after records were added.
  EXPECT_EQ(file.indexedEntity(1, 1), face);

  File again;
  ASSERT_TRUE(readModel(again, written(file, kQvAcisSat | 700)));
  Entity* faceAgain = again.indexedEntity(1, 1);
  Entity* edgeAgain = again.indexedEntity(2, 1);
  ASSERT_NE(faceAgain, nullptr);
  ASSERT_NE(edgeAgain, nullptr);
  std::int32_t material = 0, colour = 0;
  std::int16_t index = 0;
  EXPECT_TRUE(materialOf(*faceAgain, material));
  EXPECT_EQ(material, 41);
  EXPECT_TRUE(colorIndexOf(*faceAgain, index));
  EXPECT_EQ(index, 5);
  EXPECT_TRUE(colorIndexOf(*edgeAgain, index));
  EXPECT_EQ(index, 5);
  EXPECT_FALSE(trueColorOf(*edgeAgain, colour));
  // One material and one mapper: the replaced material is gone.
  const std::string records = satRecords(again);
  EXPECT_NE(records.find("materialmapper-adesk-attrib"), std::string::npos);
  EXPECT_EQ(records.find("\nmaterial-adesk-attrib"), records.rfind("\nmaterial-adesk-attrib"));
}

}  // namespace

namespace {

TEST(AcisTopologyTest, DataOfTwoBodiesReadsIntoOneModelABodyWithWhatEachReaches) {
  const std::string text = modelText(400,
                                     "body $-1 $2 $-1 $-1 #\nbody $-1 $3 $-1 $-1 #\n"
                                     "lump $-1 $-1 $4 $0 #\nlump $-1 $-1 $5 $1 #\n"
                                     "shell $-1 $-1 $-1 $6 $-1 $2 #\nshell $-1 $-1 $-1 $7 $-1 $3 #\n"
                                     "face $8 $-1 $-1 $4 $-1 $9 forward single #\n"
                                     "face $-1 $-1 $-1 $5 $-1 $10 reversed single #\n"
                                     "color-adesk-attrib $-1 $-1 $-1 $6 3 #\n" +
                                         kPlaneRecord + " #\nblob-surface $-1 b $9 #\n",
                                     11);
  std::vector<std::unique_ptr<File>> models;
  QvMemoryStreamPtr stream = streamOf(text);
  ASSERT_TRUE(File::createFromStream(stream.get(), nullptr, true, models));
  ASSERT_EQ(models.size(), 2u);
  EXPECT_EQ(satRecords(*models[0]),
            "body $-1 $1 $-1 $-1 #\r\nlump $-1 $-1 $2 $0 #\r\nshell $-1 $-1 $-1 $3 $-1 $1 #\r\n"
            "face $4 $-1 $-1 $2 $-1 $5 forward single #\r\ncolor-adesk-attrib $-1 $-1 $-1 $3 3 #\r\n" +
                kPlaneRecord + " #\r\nEnd-of-ACIS-data \r\n");
  // The unknown record's pointer reaches the plane: it comes along.
  EXPECT_EQ(satRecords(*models[1]),
            "body $-1 $1 $-1 $-1 #\r\nlump $-1 $-1 $2 $0 #\r\nshell $-1 $-1 $-1 $3 $-1 $1 #\r\n"
            "face $-1 $-1 $-1 $2 $-1 $5 reversed single #\r\n" + kPlaneRecord + " #\r\nblob-surface $-1 b $4 #\r\n"
            "End-of-ACIS-data \r\n");
  // The model split keeps its records: written again it is what was read.
  File whole;
  ASSERT_TRUE(readModel(whole, text));
  std::vector<std::unique_ptr<File>> again;
  ASSERT_TRUE(whole.splitBodies(again));
  EXPECT_NE(satRecords(whole).find("blob-surface $-1 b $9 #"), std::string::npos);
  // One body: nothing split.
  File single;
  ASSERT_TRUE(readModel(single, oneFaceBody(kPlaneRecord)));
  EXPECT_FALSE(single.splitBodies(again));
  EXPECT_EQ(again.size(), 2u);
}

}  // namespace

namespace {

// Two faces of one shell: a triangle (three straight edges, the third used reversed) and a
// face of one coedge, the partner of the triangle's first.
const char* const kFacesSharingAnEdge =
    "body $-1 $1 $-1 $-1 #\nlump $-1 $-1 $2 $0 #\nshell $-1 $-1 $-1 $3 $-1 $1 #\n"
    "face $-1 $4 $5 $2 $-1 $20 forward single #\nface $-1 $-1 $6 $2 $-1 $20 reversed single #\n"
    "loop $-1 $-1 $7 $3 #\nloop $-1 $-1 $10 $4 #\n"
    "coedge $-1 $8 $9 $10 $11 forward $5 $-1 #\ncoedge $-1 $9 $7 $-1 $12 forward $5 $-1 #\n"
    "coedge $-1 $7 $8 $-1 $13 reversed $5 $-1 #\ncoedge $-1 $10 $10 $7 $11 reversed $6 $-1 #\n"
    "edge $-1 $14 $15 $7 $17 forward #\nedge $-1 $15 $16 $8 $18 forward #\nedge $-1 $14 $16 $9 $19 forward #\n"
    "vertex $-1 $11 $21 #\nvertex $-1 $12 $22 #\nvertex $-1 $13 $23 #\n"
    "straight-curve $-1 0 0 0 1 0 0 I I #\nstraight-curve $-1 1 0 0 -1 1 0 I I #\n"
    "straight-curve $-1 0 0 0 0 1 0 I I #\nplane-surface $-1 0 0 0 0 0 1 1 0 0 forward_v I I I I #\n"
    "point $-1 0 0 0 #\npoint $-1 1 0 0 #\npoint $-1 0 1 0 #\n";

// The elements a "next" operation gives from no start on, until it comes back to the first.
std::vector<const QvIBrEntity*> walkOf(const std::function<void(QvIBrEntity*, QvIBrEntity*&)>& next) {
  std::vector<const QvIBrEntity*> met;
  QvIBrEntity* first = nullptr;
  next(nullptr, first);
  if (first == nullptr) return met;
  met.push_back(first);
  QvIBrEntity* iterator = nullptr;
  for (int guard = 0; guard < 20; ++guard) {
    next(first, iterator);
    if (iterator == first) break;
    met.push_back(iterator);
  }
  return met;
}

class AcisBrepSidesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(readModel(file_, std::string("400 0 1 0 \n4 seed 12 ACIS 1.00 NT 3 now \n1 1e-06 1e-10 \n") +
                                     kFacesSharingAnEdge + "End-of-ACIS-data\n"));
  }
  // The record written at that index (the asmheader comes first in the model).
  template <class T = Entity>
  T* at(std::int64_t index) {
    return dynamic_cast<T*>(file_.entityAt(index + 1));
  }
  std::vector<const QvIBrEntity*> records(std::initializer_list<std::int64_t> indices) {
    std::vector<const QvIBrEntity*> list;
    for (std::int64_t index : indices) list.push_back(at(index));
    return list;
  }

  File file_;
};

TEST_F(AcisBrepSidesTest, EachSideWalksItsChainOrRingAndEndsWhereItBegan) {
  using std::placeholders::_1;
  using std::placeholders::_2;
  struct Row {
    const char* what;
    std::function<void(QvIBrEntity*, QvIBrEntity*&)> next;
    std::vector<const QvIBrEntity*> met;
  };
  const Row rows[] = {
      {"a lump's shells", std::bind(&Lump::nextShell, at<Lump>(1), _1, _2), records({2})},
      {"a shell's faces", std::bind(&Shell::nextFace, at<Shell>(2), _1, _2), records({3, 4})},
      {"a face's loops", std::bind(&Face::nextLoop, at<Face>(3), _1, _2), records({5})},
      {"a loop's ring", std::bind(&Loop::nextCoedge, at<Loop>(5), _1, _2), records({7, 8, 9})},
      {"a loop's vertices along the coedges", std::bind(&Loop::nextVertex, at<Loop>(5), _1, _2), records({14, 15, 16})},
      {"a loop of one coedge", std::bind(&Loop::nextVertex, at<Loop>(6), _1, _2), records({15})},
      {"an edge's partner ring", std::bind(&Edge::nextCoedge, at<Edge>(11), _1, _2), records({7, 10})},
      {"a coedge's partners", std::bind(&Coedge::nextCoedgeOfEdge, at<Coedge>(10), _1, _2), records({10, 7})},
      {"the edges at a vertex", std::bind(&Vertex::nextEdge, at<Vertex>(14), _1, _2), records({11, 13})},
      {"the loops at a vertex", std::bind(&Vertex::nextLoop, at<Vertex>(16), _1, _2), records({5})},
      {"the loops at a shared vertex", std::bind(&Vertex::nextLoop, at<Vertex>(15), _1, _2), records({5, 6})},
  };
  for (const Row& row : rows) EXPECT_EQ(walkOf(row.next), row.met) << row.what;
}

TEST_F(AcisBrepSidesTest, SidesAnswerTheirOwnersCurvesColoursAndMaterials) {
  Face& face = *at<Face>(3);
  QvGeEntityKind kind = kEntity2d;
  EXPECT_TRUE(face.surfaceKind(kind));
  EXPECT_EQ(kind, kPlane);
  EXPECT_FALSE(at<Face>(4)->isForward());
  EXPECT_EQ(face.owningShell(), at<Shell>(2));
  EXPECT_EQ(at<Shell>(2)->owningComplex(), at<Lump>(1));
  Loop& loop = *at<Loop>(5);
  EXPECT_EQ(loop.owningFace(), &face);
  EXPECT_EQ(loop.coedgeOfEdge(at<Edge>(12)), at<Coedge>(8));
  EXPECT_EQ(at<Loop>(6)->coedgeOfEdge(at<Edge>(12)), nullptr);
  EXPECT_FALSE(loop.isCoedgeForward(at<Coedge>(9)));
  EXPECT_EQ(at<Coedge>(9)->owningLoop(), &loop);
  EXPECT_EQ(at<Coedge>(9)->edge(), at<Edge>(13));
  QvGeTransform3d matrix;
  EXPECT_FALSE(at<Body>(0)->transform(matrix));

  // The edge's curve runs along the curve between its vertices; the reversed coedge's runs
  // the other way.
  Edge& edge = *at<Edge>(13);
  EXPECT_EQ(edge.curveKind(), kLineSeg3d);
  QvGeInterval interval;
  QvGePoint3d start, end;
  edge.curve()->getIntervalAndEnds(interval, start, end);
  EXPECT_EQ(start, QvGePoint3d(0, 0, 0));
  EXPECT_EQ(end, QvGePoint3d(0, 1, 0));
  loop.orientedCurveOfEdge(&edge)->getIntervalAndEnds(interval, start, end);
  EXPECT_EQ(start, QvGePoint3d(0, 1, 0));
  EXPECT_EQ(end, QvGePoint3d(0, 0, 0));
  EXPECT_EQ(at<Loop>(6)->orientedCurveOfEdge(&edge), nullptr);

  // An edge without colour of its own shows the true colour of its first coedge's face; its
  // own index and true colour come first.
  Edge& first = *at<Edge>(11);
  std::int32_t colour = 0;
  std::int16_t index = 0;
  EXPECT_FALSE(first.trueColor(colour));
  face.attachAttribute(file_.make<Adesk_attached_truecolor>(0x112233));
  EXPECT_TRUE(face.trueColor(colour));
  EXPECT_TRUE(first.trueColor(colour));
  EXPECT_EQ(colour, 0x112233);
  EXPECT_FALSE(first.hasColorAttribute(kIndexColour | kTrueColour));
  first.attachAttribute(file_.make<Adesk_attached_color>(std::int16_t(9)));
  EXPECT_TRUE(first.hasColorAttribute(kIndexColour));
  EXPECT_TRUE(first.colorIndex(index));
  EXPECT_EQ(index, 9);
  EXPECT_FALSE(face.colorIndex(index));

  std::int32_t material = 0;
  std::uint8_t projection = 0, tiling = 0, autoTransform = 0;
  EXPECT_FALSE(face.material(material));
  EXPECT_FALSE(face.materialMapper(matrix, projection, tiling, autoTransform));
  ASSERT_TRUE(file_.setFaceMaterial(1, 1, 40));
  const std::int32_t codes[3] = {1, 2, 3};
  const QvGeTransform3d scaled = QvGeTransform3d::uniformScaling(2.0);
  ASSERT_TRUE(file_.setFaceMaterialMapper(1, 1, scaled, codes));
  EXPECT_TRUE(face.material(material));
  EXPECT_EQ(material, 40);
  ASSERT_TRUE(face.materialMapper(matrix, projection, tiling, autoTransform));
  EXPECT_EQ(matrix, scaled);
  EXPECT_EQ(projection, 1);
  EXPECT_EQ(tiling, 2);
  EXPECT_EQ(autoTransform, 3);
}

}  // namespace

namespace {

TEST(AcisRegionBuilderTest, AChainOfCurvesBecomesAOneFacePlanarBody) {
  const QvGePoint3d corners[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  std::vector<QvGeLineSeg3d> sides;
  for (int i = 0; i < 4; ++i) sides.emplace_back(corners[i], corners[(i + 1) % 4]);
  std::vector<const QvGeCurve3d*> square;
  for (const QvGeLineSeg3d& side : sides) square.push_back(&side);
  File file;
  ASSERT_TRUE(file.buildPlanarRegion(square));
  EXPECT_EQ(file.modelKind(), 3);
  auto* face = dynamic_cast<Face*>(file.indexedEntity(1, 1));
  ASSERT_NE(face, nullptr);
  EXPECT_TRUE(face->isForward());
  Loop* loop = face->firstLoop();
  ASSERT_NE(loop, nullptr);
  EXPECT_EQ(loop->coedgeCount(), 4u);
  // The loop runs through the corners in the curves' order, each edge from one to the next.
  Coedge* coedge = loop->startCoedge();
  for (const QvGePoint3d& corner : corners) {
    EXPECT_EQ(coedge->startVertex()->position(), corner);
    EXPECT_EQ(coedge->edge()->curveKind(), kLineSeg3d);
    coedge = coedge->next();
  }
  EXPECT_EQ(file.indexedEntity(3, 5), nullptr);
  // Written as SAT 400 the body reads back with the same records.
  File again;
  ASSERT_TRUE(readModel(again, written(file, kQvAcisSat | 400)));
  EXPECT_EQ(satRecords(again), satRecords(file, 400));

  // A circle is one vertex and one edge closing on it.
  const QvGeCircArc3d circle(QvGePoint3d(2, 0, 0), qvGeZAxis3d, 1.0);
  const QvGeCurve3d* const round[] = {&circle};
  ASSERT_TRUE(file.buildPlanarRegion(round));
  auto* edge = dynamic_cast<Edge*>(file.indexedEntity(2, 1));
  ASSERT_NE(edge, nullptr);
  EXPECT_EQ(edge->startVertex(), edge->endVertex());
  EXPECT_EQ(edge->curveKind(), kEllipArc3d);
  EXPECT_EQ(dynamic_cast<Face*>(file.indexedEntity(1, 1))->firstLoop()->coedgeCount(), 1u);
  EXPECT_EQ(file.indexedEntity(2, 2), nullptr);

  // A NURBS side is an exact intersection curve, written and read back in both forms.
  QvGePoint3dArray arch;
  for (const QvGePoint3d& p : {QvGePoint3d(2, 0, 0), QvGePoint3d(1, 2, 0), QvGePoint3d(0, 0, 0)}) arch.append(p);
  const double archKnots[] = {0, 0, 0, 1, 1, 1};
  const QvGeNurbCurve3d bow(2, QvGeKnotVector(6, archKnots), arch, QvGeDoubleArray());
  const QvGeLineSeg3d chord(QvGePoint3d(0, 0, 0), QvGePoint3d(2, 0, 0));
  const QvGeCurve3d* const dome[] = {&chord, &bow};
  ASSERT_TRUE(file.buildPlanarRegion(dome));
  auto* bowEdge = dynamic_cast<Edge*>(file.indexedEntity(2, 2));
  ASSERT_NE(bowEdge, nullptr);
  EXPECT_EQ(bowEdge->curveKind(), kNurbCurve3d);
  const auto& bowCurve = dynamic_cast<const ACIS::IntcurveDef&>(dynamic_cast<const ACIS::Curve&>(*bowEdge->curveRecord()).definition());
  EXPECT_TRUE(bowCurve.nurbCurve()->evaluatePoint(0.5).equalsWithin(bow.evaluatePoint(0.5)));
  for (const std::int32_t version : {400, 700}) {
    File domeAgain;
    ASSERT_TRUE(readModel(domeAgain, written(file, kQvAcisSat | std::uint32_t(version)))) << version;
    EXPECT_EQ(satRecords(domeAgain), satRecords(file, version)) << version;
  }

  // Curves in two planes, and a kind without record form: no region, the model empty.
  const QvGeLineSeg3d up(QvGePoint3d(0, 1, 0), QvGePoint3d(0, 1, 5));
  std::vector<const QvGeCurve3d*> bent = square;
  bent[2] = &up;
  EXPECT_FALSE(file.buildPlanarRegion(bent));
  EXPECT_EQ(file.size(), 0u);
  EXPECT_FALSE(file.buildPlanarRegion({}));
  QvGePoint3dArray points;
  points.append(QvGePoint3d(0, 0, 0));
  points.append(QvGePoint3d(1, 0, 0));
  const QvGePolyline3d polyline(points);
  const QvGeCurve3d* const other[] = {&polyline};
  EXPECT_FALSE(file.buildPlanarRegion(other));
  EXPECT_EQ(file.size(), 0u);
}

}  // namespace
