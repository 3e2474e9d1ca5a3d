// Primitive bodies: each is written as the SAT 700 text of its records and read into the model
// through the model reader, so a primitive is exactly what its text says. A body bounded by
// faces is written from its shape (acis_shape_text.h); the tori keep their own fixed texts.
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "kit/modeler/acis/acis_file.h"
#include "kit/modeler/acis/acis_shape_text.h"
#include "kit/rx/memory_stream.h"

namespace ACIS {

namespace {

using Triple = ShapeTriple;

// Each @ number counts the characters of the string after it, so a changed text needs a new count.
// The closing @24 fits the length of the date strings used here.
constexpr char kSecondStyle[] = "@33 Quarvelline Alliance ACIS Builder @12 ACIS 7.00 NT @24 ";
constexpr char kShapeDate[] = "Wed May 05 14:46:44 2004";
constexpr char kWedgeDate[] = "Mon May 17 12:27:31 2004";
constexpr double kFullTurn = 6.2831853071795862;

// Written as !(size > 0) rather than size <= 0 so that NaN fails too; infinity is caught by
// isfinite.
bool allPositive(std::initializer_list<double> sizes) {
  for (double size : sizes)
    if (!(size > 0) || !std::isfinite(size)) return false;
  return true;
}

// The box's edges by their corners' signs, start then end.
constexpr int kBoxEdges[12][2][3] = {
    {{1, -1, 1}, {1, 1, 1}},     {{1, 1, -1}, {1, -1, -1}},  {{1, 1, 1}, {-1, 1, 1}},     {{-1, -1, 1}, {1, -1, 1}},
    {{-1, -1, 1}, {-1, -1, -1}}, {{1, -1, -1}, {-1, -1, -1}}, {{-1, 1, -1}, {1, 1, -1}},  {{-1, 1, 1}, {-1, -1, 1}},
    {{1, -1, 1}, {1, -1, -1}},   {{1, 1, 1}, {1, 1, -1}},     {{-1, 1, 1}, {-1, 1, -1}},  {{-1, -1, -1}, {-1, 1, -1}},
};

// A face of the box or wedge: plane root, normal and u direction by the signs of their
// parts, the face's sense and its loop of edges numbered from 1, negative for a reversed
// coedge.
struct SignedFace {
  int root[3], normal[3], u[3];
  bool reversed;
  // A triangle fills the last place with 0, which loopOf skips. Numbering starts at 1 because 0
  // could carry no sign.
  int loop[4];
};

// Each edge appears twice over the six loops, once forward and once reversed, as a closed solid
// needs: edge 1 stands in the first loop and as -1 in the last. A face marked reversed has a
// normal pointing into the box, such as the second one, which lies at -z with normal +z.
constexpr SignedFace kBoxFaces[6] = {
    {{0, 0, 1}, {0, 0, 1}, {1, 0, 0}, false, {1, 3, 8, 4}},
    {{0, 0, -1}, {0, 0, 1}, {1, 0, 0}, true, {2, 6, 12, 7}},
    {{0, -1, 0}, {0, 1, 0}, {0, 0, 1}, true, {5, -6, -9, -4}},
    {{-1, 0, 0}, {1, 0, 0}, {0, 0, -1}, true, {11, -12, -5, -8}},
    {{0, 1, 0}, {0, -1, 0}, {0, 0, -1}, true, {10, -7, -11, -3}},
    {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, true, {9, -2, -10, -1}},
};

// Entry 3 becomes edge index 2 run forward, -3 the same edge reversed. The indices follow the
// order in which the edges were added to the shape, so reordering an edge table means renumbering
// the loops.
std::vector<ShapeCoedge> loopOf(const int (&edges)[4]) {
  std::vector<ShapeCoedge> loop;
  for (int edge : edges)
    if (edge != 0) loop.push_back({std::abs(edge) - 1, edge < 0});
  return loop;
}

Triple scaled(const int (&signs)[3], const Triple& size) {
  return {signs[0] * size[0], signs[1] * size[1], signs[2] * size[2]};
}

// Directions are not multiplied by the half lengths as roots are: with one part of 1 or -1 and the
// rest 0 they are of unit length for a solid of any size.
Triple signs(const int (&values)[3]) { return {double(values[0]), double(values[1]), double(values[2])}; }

// The wedge's corners by their signs, its edges (start and end corner), its faces.
constexpr int kWedgeEdges[9][2][3] = {
    {{1, 1, -1}, {-1, 1, 1}},   {{-1, 1, 1}, {-1, 1, -1}},   {{-1, -1, 1}, {-1, 1, 1}},
    {{1, -1, -1}, {1, 1, -1}},  {{-1, 1, -1}, {1, 1, -1}},   {{-1, -1, -1}, {-1, 1, -1}},
    {{1, -1, -1}, {-1, -1, 1}}, {{-1, -1, 1}, {-1, -1, -1}}, {{-1, -1, -1}, {1, -1, -1}},
};

// Only the four sides along the axes are listed; the slanted face depends on the lengths and is
// added by buildWedge. Together the five loops use each edge once in each direction.
constexpr SignedFace kWedgeSides[4] = {
    {{-1, -1, 1}, {-1, 0, 0}, {0, 0, 1}, false, {2, -6, -8, 3}},
    {{-1, -1, -1}, {0, 0, -1}, {-1, 0, 0}, false, {5, -4, -9, 6}},
    {{0, 1, 0}, {0, -1, 0}, {0, 0, -1}, true, {-1, -5, -2, 0}},
    {{0, -1, 0}, {0, -1, 0}, {0, 0, -1}, false, {9, 7, 8, 0}},
};

// The text of a torus of the shape chosen by its radii; empty when they make none.
std::string torusText(double major, double minor);

}  // namespace

bool File::readModelText(const std::string& text) {
  QvMemoryStreamPtr stream = QvMemoryStream::newStream(2048);
  stream->putBytes(text.data(), std::uint32_t(text.size()));
  stream->rewind();
  // A trial reading into a scratch file comes first, so that text which cannot be read returns
  // false before this file is touched. The stream then has to be rewound for the real reading.
  File scratch;
  if (!scratch.readFromStream(stream.get(), nullptr, true, true)) return false;
  stream->rewind();
  return readFromStream(stream.get(), nullptr, true, true);
}

bool File::buildSphere(double radius) {
  if (!allPositive({radius})) return false;
  Shape shape;
  // A full sphere has no boundary, so its one face carries an empty list of loops.
  shape.faces.push_back({"sphere-surface 0 0 0 " + satNumber(radius) + " 1 0 0 0 0 1 forward_v I I I I", false, {}});
  return readModelText(shapeText(shape, kShapeDate));
}

bool File::buildBox(double lengthX, double lengthY, double lengthZ) {
  if (!allPositive({lengthX, lengthY, lengthZ})) return false;
  // Half lengths centre the box on the origin: a lengthX of 4 puts its corners at x = -2 and x =
  // 2.
  const Triple half = {lengthX / 2, lengthY / 2, lengthZ / 2};
  // The builders write the shape's text and read it in.
  Shape shape;
  for (const auto& edge : kBoxEdges) shape.straightEdge(scaled(edge[0], half), scaled(edge[1], half), true);
  for (const SignedFace& face : kBoxFaces)
    shape.planeFace(scaled(face.root, half), signs(face.normal), signs(face.u), face.reversed, loopOf(face.loop));
  return readModelText(shapeText(shape, kShapeDate));
}

bool File::buildWedge(double lengthX, double lengthY, double lengthZ) {
  if (!allPositive({lengthX, lengthY, lengthZ})) return false;
  const Triple half = {lengthX / 2, lengthY / 2, lengthZ / 2};
  // The slanted face falls from the top edge at -x to the bottom edge at +x, so its unit normal
  // has the half lengths swapped. Lengths of 6 in x and 8 in z give halves 3 and 4, slope 5 and
  // normal (0.8, 0, 0.6); the u direction (0.6, 0, -0.8) runs down the slant.
  const double slope = std::sqrt(half[0] * half[0] + half[2] * half[2]);
  const double nx = half[2] / slope, nz = half[0] / slope;
  Shape shape;
  for (const auto& edge : kWedgeEdges) shape.straightEdge(scaled(edge[0], half), scaled(edge[1], half), false);
  shape.planeFace({half[0], -half[1], -half[2]}, {nx, 0, nz}, {nz, 0, -nx}, false, loopOf({1, -3, -7, 4}));
  for (const SignedFace& face : kWedgeSides)
    shape.planeFace(scaled(face.root, half), signs(face.normal), signs(face.u), face.reversed, loopOf(face.loop));
  return readModelText(shapeText(shape, kWedgeDate));
}

bool File::buildFrustum(double height, double baseMajor, double baseMinor, double topMajor) {
  if (!allPositive({height, baseMajor, baseMinor}) || !(topMajor >= 0) || !std::isfinite(topMajor)) return false;
  // The solid is centred on the origin, so the cone's root lies at half height, where the major
  // radius is the mean of base and top. One ratio serves both ends, hence no minor radius for the
  // top.
  const double h = height / 2, ratio = baseMinor / baseMajor, mean = (baseMajor + topMajor) / 2;
  // The angle between side and axis: 0 for a cylinder, negative when the solid narrows upwards.
  // Height 10, base 5 and top 0 give atan2(-5, 10), a sine of about -0.447 and a cosine of about
  // 0.894.
  const double angle = std::atan2(topMajor - baseMajor, height);
  const auto circle = [&](double z, double normalZ, double major) {
    return "ellipse-curve 0 0 " + satNumber(z) + " 0 0 " + satNumber(normalZ) + " " + satNumber(major) + " 0 0 " + satNumber(ratio) +
           " I I";
  };
  Shape shape;
  const int base = shape.vertex({baseMajor, 0, -h});
  // A closed edge starts and ends at the same vertex, on the major axis. The base must be added
  // first, as the loops below name it edge 0 and the top edge 1.
  shape.edges.push_back({base, base, 0, kFullTurn, circle(-h, -1, baseMajor)});
  // A top this small is taken as a point: its vertex moves onto the axis, its edge has no curve
  // and runs from 1 to 0, and no top face is made.
  const bool apex = std::fabs(topMajor) <= 1e-6;
  const int top = shape.vertex({apex ? 0 : topMajor, 0, h});
  shape.edges.push_back({top, top, apex ? 1.0 : 0.0, apex ? 0.0 : kFullTurn, apex ? std::string() : circle(h, 1, topMajor)});
  shape.faces.push_back({"cone-surface 0 0 0 0 0 1 " + satNumber(mean) + " 0 0 " + satNumber(ratio) + " I I " +
                             satNumber(std::sin(angle)) + " " + satNumber(std::cos(angle)) + " " + satNumber(mean) +
                             " forward I I I I",
                         false,
                         {{{0, true}}, {{1, true}}}});
  // The caps run their circles forward while the cone runs both reversed, so the two uses of each
  // edge oppose. The base circle is written about -z to turn the right way for a face looking
  // down.
  shape.planeFace({0, 0, -h}, {0, 0, -1}, {-1, 0, 0}, false, {{0, false}});
  if (!apex) shape.planeFace({0, 0, h}, {0, 0, 1}, {1, 0, 0}, false, {{1, false}});
  return readModelText(shapeText(shape, kShapeDate));
}

bool File::buildTorus(double major, double minor) {
  const std::string text = torusText(major, minor);
  return !text.empty() && readModelText(text);
}

namespace {

constexpr double kTorusTolerance = 1e-10;

// The records of the tori with apexes after the face: two loops, each one reversed coedge on
// a curveless edge at an apex vertex; the apexes' heights complete it.
std::string apexTorusText(double major, double minor, const char* date, const std::string& top,
                          const std::string& bottom) {
  // The count 15 and the $ numbers depend on the order of the records, so adding or moving one
  // means renumbering both. Each coedge names itself as next and previous, a ring of one.
  return satHeader(15, kSecondStyle, date) +
         "-0 body $-1 -1 $-1 $1 $-1 $-1 #\n"
         "-1 lump $-1 -1 $-1 $-1 $2 $0 #\n"
         "-2 shell $-1 -1 $-1 $-1 $-1 $3 $-1 $1 #\n"
         "-3 face $-1 -1 $-1 $-1 $4 $2 $-1 $5 forward single #\n"
         "-4 loop $-1 -1 $-1 $6 $7 $3 #\n"
         "-5 torus-surface $-1 -1 $-1 0 0 0 0 0 1 " +
         satNumber(major) + " " + satNumber(minor) +
         " 1 0 0 forward_v I I I I #\n"
         "-6 loop $-1 -1 $-1 $-1 $8 $3 #\n"
         "-7 coedge $-1 -1 $-1 $7 $7 $-1 $9 reversed $4 $-1 #\n"
         "-8 coedge $-1 -1 $-1 $8 $8 $-1 $10 reversed $6 $-1 #\n"
         "-9 edge $-1 -1 $-1 $11 1 $11 0 $7 $-1 forward @7 unknown #\n"
         "-10 edge $-1 -1 $-1 $12 1 $12 0 $8 $-1 forward @7 unknown #\n"
         "-11 vertex $-1 -1 $-1 $9 $13 #\n"
         "-12 vertex $-1 -1 $-1 $10 $14 #\n"
         "-13 point $-1 -1 $-1 0 0 " +
         top + " #\n-14 point $-1 -1 $-1 0 0 " + bottom + " #\nEnd-of-ACIS-data\n";
}

std::string torusText(double major, double minor) {
  // The order of the cases matters: this test also drops NaN, and the next one drops negative
  // major radii that reach the minor one, so both square roots below are taken of positive
  // differences.
  if (!(minor > 0) || !std::isfinite(minor) || !std::isfinite(major) || major == 0) return "";
  if (major < 0 && std::fabs(major) >= minor) return "";
  const double a = std::fabs(major);
  if (minor > major && major > 0) {  // apple
    // The circle of the tube meets the axis at this height: radii 3 and 5 give apexes at z = 4 and
    // z = -4. The lemon with major -3 has the same apexes and is told apart by the sign written.
    const double h = std::sqrt(minor * minor - major * major);
    return apexTorusText(major, minor, "Wed Aug 24 08:54:05 2005", satNumber(h), satNumber(-h));
  }
  if (major < 0 && minor + kTorusTolerance > a) {  // lemon
    const double h = std::sqrt(minor * minor - major * major);
    return apexTorusText(major, minor, "Wed Aug 24 08:53:14 2005", satNumber(h), satNumber(-h));
  }
  // Only a positive major radius not below the minor one gets here. Both radii are then written as
  // major, and the apexes are set just off the centre instead of being computed.
  if (std::fabs(a - minor) <= kTorusTolerance)  // vortex
    return apexTorusText(major, major, "Wed Aug 24 08:53:00 2005", "0.000001", "-0.000001");
  // The tube stays clear of the axis, so the face closes on itself and needs no loops, edges or
  // vertices: five records are enough.
  if (minor + kTorusTolerance < a)  // ordinary
    return satHeader(5, kSecondStyle, "Wed Aug 24 08:53:14 2005") +
           "-0 body $-1 -1 $-1 $1 $-1 $-1 #\n"
           "-1 lump $-1 -1 $-1 $-1 $2 $0 #\n"
           "-2 shell $-1 -1 $-1 $-1 $-1 $3 $-1 $1 #\n"
           "-3 face $-1 -1 $-1 $-1 $-1 $2 $-1 $4 forward single #\n"
           "-4 torus-surface $-1 -1 $-1 0 0 0 0 0 1 " +
           satNumber(major) + " " + satNumber(minor) + " 1 0 0 forward_v I I I I #\n";
  return "";
}

}  // namespace

}  // namespace ACIS
