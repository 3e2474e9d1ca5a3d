// Primitive bodies: the records each one is made of, the sizes and shapes they take, the sizes
// they refuse, and their writing in older versions.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "kit/modeler/acis/acis_record_tokens.h"
#include "kit/modeler/acis/acis_topology.h"
#include "kit/modeler/acis/tests/acis_test_support.h"

namespace {

using namespace ACIS;
using Counts = std::map<std::string, int>;

// Writes the model at the given version and counts the records of that text by name. A name that
// is not in the text has no entry, so comparing the whole map with an expected one also catches a
// kind of record that should not be there.
Counts recordCounts(File& file, std::uint32_t version) {
  QvMemoryStreamPtr out = QvMemoryStream::newStream();
  file.writeToStream(*out, kQvAcisSat | version, true);
  // Writing leaves the stream at its end, so it goes back to the start before the tokens are read.
  out->rewind();
  Counts counts;
  for (const TokenRecord& record : readTokenModel(*out).records) ++counts[record.name];
  return counts;
}

// The positions of the model's vertices, each rounded to 1e-9.
std::set<std::array<double, 3>> corners(File& file) {
  // A set drops order and repeats: the tests needn't know how vertices are numbered, but two
  // vertices at one place count as one corner.
  std::set<std::array<double, 3>> points;
  // Indexes start at 1, and the first one that gives no vertex ends the walk.
  for (std::int32_t n = 1; auto* vertex = dynamic_cast<QvIBrVertex*>(file.entityByIndex(3, n)); ++n) {
    const QvGePoint3d p = vertex->position();
    points.insert({std::round(p.x * 1e9) / 1e9, std::round(p.y * 1e9) / 1e9, std::round(p.z * 1e9) / 1e9});
  }
  return points;
}

// One primitive: the call that builds it and how many records of each name it must give.
struct PrimitiveCase {
  const char* name;
  std::function<bool(File&)> build;
  Counts records;  // of the model written as SAT 700
};

// The counts follow from the shape. A box has 12 edges with a coedge on each side, so 24 coedges,
// and a colour for each of its 6 faces and 12 edges, so 18. The cone's top radius of 1e-7 counts
// as an apex: its second edge has a vertex but no curve, hence 2 edges and 1 ellipse. The apple
// torus likewise has two edges without curves, and neither torus has colours.
const std::vector<PrimitiveCase>& primitiveCases() {
  static const std::vector<PrimitiveCase> cases = {
      {"sphere", [](File& f) { return f.buildSphere(2); },
       {{"body", 1}, {"lump", 1}, {"shell", 1}, {"face", 1}, {"color-adesk-attrib", 1}, {"sphere-surface", 1}}},
      {"box", [](File& f) { return f.buildBox(2, 4, 6); },
       {{"body", 1}, {"lump", 1}, {"shell", 1}, {"face", 6}, {"loop", 6}, {"plane-surface", 6}, {"coedge", 24},
        {"edge", 12}, {"vertex", 8}, {"straight-curve", 12}, {"point", 8}, {"color-adesk-attrib", 18}}},
      {"wedge", [](File& f) { return f.buildWedge(2, 4, 6); },
       {{"body", 1}, {"lump", 1}, {"shell", 1}, {"face", 5}, {"loop", 5}, {"plane-surface", 5}, {"coedge", 18},
        {"edge", 9}, {"vertex", 6}, {"straight-curve", 9}, {"point", 6}, {"color-adesk-attrib", 14}}},
      {"frustum", [](File& f) { return f.buildFrustum(10, 2, 1, 1); },
       {{"body", 1}, {"lump", 1}, {"shell", 1}, {"face", 3}, {"loop", 4}, {"cone-surface", 1}, {"plane-surface", 2},
        {"coedge", 4}, {"edge", 2}, {"vertex", 2}, {"ellipse-curve", 2}, {"point", 2}, {"color-adesk-attrib", 5}}},
      {"cone", [](File& f) { return f.buildFrustum(10, 2, 1, 1e-7); },
       {{"body", 1}, {"lump", 1}, {"shell", 1}, {"face", 2}, {"loop", 3}, {"cone-surface", 1}, {"plane-surface", 1},
        {"coedge", 3}, {"edge", 2}, {"vertex", 2}, {"ellipse-curve", 1}, {"point", 2}, {"color-adesk-attrib", 4}}},
      {"ordinary torus", [](File& f) { return f.buildTorus(2, 1); },
       {{"body", 1}, {"lump", 1}, {"shell", 1}, {"face", 1}, {"torus-surface", 1}}},
      {"apple torus", [](File& f) { return f.buildTorus(1, 2); },
       {{"body", 1}, {"lump", 1}, {"shell", 1}, {"face", 1}, {"loop", 2}, {"torus-surface", 1}, {"coedge", 2},
        {"edge", 2}, {"vertex", 2}, {"point", 2}}},
  };
  return cases;
}

TEST(AcisPrimitivesTest, EachPrimitiveIsItsRecordsAndWritesInEveryVersion) {
  for (const PrimitiveCase& row : primitiveCases()) {
    SCOPED_TRACE(row.name);
    File file;
    // A failed ASSERT leaves the whole test, so the primitives after this one go unchecked; a
    // failed EXPECT lets the loop go on.
    ASSERT_TRUE(row.build(file));
    EXPECT_EQ(file.version(), 700);
    EXPECT_EQ(recordCounts(file, 700), row.records);
    // Read back from its own text, the model writes the same records.
    File again;
    ASSERT_TRUE(readModel(again, written(file, kQvAcisSat | 700)));
    EXPECT_EQ(satRecords(again), satRecords(file));
    // Older versions keep every topology and geometry record (the colours are kept too).
    for (std::uint32_t version : {400u, 106u}) {
      File older;
      ASSERT_TRUE(readModel(older, written(file, kQvAcisSat | version))) << version;
      // The model read from the older text is written again at that same version, and its counts
      // must still be those listed for 700.
      EXPECT_EQ(recordCounts(older, version), row.records) << version;
    }
  }
}

TEST(AcisPrimitivesTest, SizesPlaceTheCornersCurvesAndSurfaces) {
  File box;
  ASSERT_TRUE(box.buildBox(2, 4, 6));
  std::set<std::array<double, 3>> expected;
  // Sizes are full lengths centred on the origin, so 2, 4, 6 gives corners at x = ±1, y = ±2 and z
  // = ±3.
  for (double x : {-1, 1})
    for (double y : {-2, 2})
      for (double z : {-3, 3}) expected.insert({x, y, z});
  EXPECT_EQ(corners(box), expected);
  const std::string boxText = satRecords(box);
  // Edge B1 runs from (1, -2, 3) to (1, 2, 3): rooted at its middle, parameters -2 to 2.
  EXPECT_NE(boxText.find("straight-curve $-1 -1 $-1 1 0 3 0 1 0 I I #"), std::string::npos) << boxText;
  EXPECT_NE(boxText.find(" -2 $"), std::string::npos);

  File wedge;
  ASSERT_TRUE(wedge.buildWedge(2, 4, 6));
  // The slope falls from x = -1 at z = 3 to x = 1 at z = -3, so only the corners at x = -1 have a
  // partner at the top. Its direction (2, 0, -6) gives the normal and the length sqrt(4 + 36) = 2
  // sqrt(10) used below.
  EXPECT_EQ(corners(wedge), (std::set<std::array<double, 3>>{
                                {1, -2, -3}, {1, 2, -3}, {-1, -2, -3}, {-1, 2, -3}, {-1, -2, 3}, {-1, 2, 3}}));
  // The slope's normal is (3, 0, 1)/sqrt(10); its edges are 2 sqrt(10) long.
  const double n3 = 3 / std::sqrt(10.0), n1 = 1 / std::sqrt(10.0);
  const std::string wedgeText = satRecords(wedge);
  // The slope's plane is found by its root point, the corner (1, -2, -3).
  const std::size_t slope = wedgeText.find("plane-surface $-1 -1 $-1 1 -2 -3 ");
  ASSERT_NE(slope, std::string::npos) << wedgeText;
  // 33 is the length of the text searched for, so reading starts at the normal's x; the two must
  // change together.
  std::istringstream normal(wedgeText.substr(slope + 33));
  // ny starts away from its expected 0, so a read that fails at nx cannot pass for a good one.
  double nx = 0, ny = 1, nz = 0;
  normal >> nx >> ny >> nz;
  EXPECT_NEAR(nx, n3, 1e-15);
  EXPECT_EQ(ny, 0);
  EXPECT_NEAR(nz, n1, 1e-15);
  int slopeEdges = 0;
  for (std::int32_t n = 1; auto* edge = dynamic_cast<QvIBrEdge*>(wedge.entityByIndex(2, n)); ++n) {
    const std::unique_ptr<QvGeCurve3d> curve = edge->curve();
    ASSERT_NE(curve, nullptr);
    QvGeInterval range;
    curve->getInterval(range);
    // Adds 1 for each edge of the slope's length. The other edges are 2, 4 or 6 long, well clear
    // of 6.32.
    slopeEdges += std::fabs(range.length() - 2 * std::sqrt(10.0)) < 1e-12;
  }
  EXPECT_EQ(slopeEdges, 2);
}

TEST(AcisPrimitivesTest, FrustaAndToriTakeTheShapeTheirSizesGive) {
  File cone;
  ASSERT_TRUE(cone.buildFrustum(10, 2, 1, 1e-7));
  // The height of 10 is centred on the origin, which puts the apex at z = 5 and the base's single
  // vertex at z = -5, at the end of the radius along x.
  EXPECT_EQ(corners(cone), (std::set<std::array<double, 3>>{{0, 0, 5}, {2, 0, -5}}));
  const std::string coneText = satRecords(cone);
  EXPECT_NE(coneText.find("ellipse-curve $-1 -1 $-1 0 0 -5 0 0 -1 2 0 0 0.5 I I #"), std::string::npos) << coneText;
  File frustum;
  ASSERT_TRUE(frustum.buildFrustum(10, 2, 1, 1));
  // The cone is rooted half way up, where the x radius is (2 + 1) / 2 = 1.5; 0.5 is the ratio of
  // the y radius to the x radius.
  EXPECT_NE(satRecords(frustum).find("cone-surface $-1 -1 $-1 0 0 0 0 0 1 1.5 0 0 0.5 I I"), std::string::npos)
      << satRecords(frustum);

  // 5 records are the body, lump, shell, face and surface alone. 15 add two each of loops,
  // coedges, edges, vertices and points for the apexes, which lie at sqrt(minor² - major²) on the
  // axis, sqrt(3) for radii 1 and 2. A vortex has them at 0.000001 instead.
  struct TorusCase {
    double major, minor;
    std::size_t records;  // 0: nothing built
    double apex;          // the apexes' height
    double writtenMinor;  // the minor radius the surface holds
  };
  const TorusCase tori[] = {
      {2, 1, 5, 0, 1},
      {1, 2, 15, std::sqrt(3.0), 2},        // apple
      {-1, 2, 15, std::sqrt(3.0), 2},       // lemon
      {1, 1, 15, 0.000001, 1},              // vortex
      {1, 1 - 1e-11, 15, 0.000001, 1},      // vortex: both radii written as the major one
      {1, 1 + 1e-11, 15, std::sqrt((1 + 1e-11) * (1 + 1e-11) - 1), 1 + 1e-11},  // apple comes first
      {-2, 1, 0, 0, 0}, {1, -1, 0, 0, 0}, {0, 1, 0, 0, 0}, {-1, 1, 0, 0, 0},
  };
  for (const TorusCase& row : tori) {
    SCOPED_TRACE(testing::Message() << row.major << ", " << row.minor);
    File torus;
    // Starting from a sphere shows both outcomes: a torus that is built replaces it, since the
    // record total leaves no room for it, and a refused one leaves it in place.
    ASSERT_TRUE(torus.buildSphere(3));
    ASSERT_EQ(torus.buildTorus(row.major, row.minor), row.records != 0);
    if (row.records == 0) {  // refused: the model is the sphere it was
      EXPECT_EQ(recordCounts(torus, 700).count("sphere-surface"), 1u);
      continue;
    }
    int records = 0;
    for (const auto& [name, count] : recordCounts(torus, 700)) records += count;
    EXPECT_EQ(std::size_t(records), row.records);
    const std::string text = satRecords(torus);
    // 37 is the length of the text searched for, which puts the stream at the major radius.
    std::istringstream radii(text.substr(text.find("torus-surface $-1 -1 $-1 0 0 0 0 0 1 ") + 37));
    double major = 0, minor = 0;
    radii >> major >> minor;
    EXPECT_EQ(major, row.major);
    // The comparison is exact, so the text must carry enough digits to tell 1 + 1e-11 from 1.
    EXPECT_EQ(minor, row.writtenMinor);
    if (row.records == 15) {
      // The expected heights are rounded just as corners() rounds the positions, or the sets would
      // differ in their last digits.
      EXPECT_EQ(corners(torus), (std::set<std::array<double, 3>>{{0, 0, std::round(row.apex * 1e9) / 1e9},
                                                                  {0, 0, std::round(-row.apex * 1e9) / 1e9}}));
    }
  }
}

TEST(AcisPrimitivesTest, SizesThatMakeNoBodyLeaveTheModelAsItWas) {
  // Zero, negative, NaN and infinite sizes are each refused. A frustum's top radius may be tiny,
  // as the cone's 1e-7 above, but not negative.
  const std::function<bool(File&)> refused[] = {
      [](File& f) { return f.buildSphere(0); },
      [](File& f) { return f.buildSphere(-1); },
      [](File& f) { return f.buildSphere(std::nan("")); },
      [](File& f) { return f.buildBox(0, 1, 1); },
      [](File& f) { return f.buildBox(1, -1, 1); },
      [](File& f) { return f.buildBox(1, 1, HUGE_VAL); },
      [](File& f) { return f.buildWedge(1, 1, 0); },
      [](File& f) { return f.buildFrustum(0, 1, 1, 1); },
      [](File& f) { return f.buildFrustum(1, 0, 1, 1); },
      [](File& f) { return f.buildFrustum(1, 1, -1, 1); },
      [](File& f) { return f.buildFrustum(1, 1, 1, -1); },
  };
  // One box serves all the cases and is compared with the same first text after each, so a change
  // made by any refused call shows up.
  File box;
  ASSERT_TRUE(box.buildBox(1, 2, 3));
  const std::string before = satRecords(box);
  for (std::size_t i = 0; i < std::size(refused); ++i) {
    EXPECT_FALSE(refused[i](box)) << i;
    EXPECT_EQ(satRecords(box), before) << i;
  }
}

}  // namespace
