// Primitive bodies: each is written as the SAT 700 text of its records and read into the model
// through the model reader, so a primitive is exactly what its text says. The text of a body
// bounded by faces comes from a shape (its corners, its edges with their curves, its faces
// with their surfaces and loops) laid out in one fixed order: body, lump, shell, the faces,
// their colour attributes, the loops, the surfaces, the coedges, the edges, their colour
// attributes, the curves, the vertices and their points. The tori keep their own fixed texts.
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "kit/modeler/acis/acis_file.h"
#include "kit/rx/memory_stream.h"

namespace ACIS {

namespace {

using Triple = std::array<double, 3>;

constexpr char kFirstStyle[] = "16 Autodesk AutoCAD 17 ASM 6.0.4.7009 NT 24 ";
constexpr char kSecondStyle[] = "@33 Quarvelline Alliance ACIS Builder @12 ACIS 7.00 NT @24 ";
constexpr char kTolerances[] = "1 9.9999999999999995e-007 1e-010\n";
constexpr char kShapeDate[] = "Wed May 05 14:46:44 2004";
constexpr char kWedgeDate[] = "Mon May 17 12:27:31 2004";
constexpr double kFullTurn = 6.2831853071795862;

std::string number(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

std::string numbers(const Triple& values) {
  return number(values[0]) + " " + number(values[1]) + " " + number(values[2]);
}

std::string ref(int index) { return "$" + std::to_string(index); }

std::string header(std::size_t records, const char* style, const char* date) {
  return "700 " + std::to_string(records) + " 1 0\n" + style + date + "\n" + kTolerances;
}

struct ShapeCoedge {
  int edge;  // from 0
  bool reversed;
};

struct ShapeEdge {
  int start, end;  // vertices from 0
  double startParameter, endParameter;
  std::string curve;  // the curve record's type and fields; empty for an edge without curve
};

struct ShapeFace {
  std::string surface;  // the surface record's type and fields
  bool reversed;
  std::vector<std::vector<ShapeCoedge>> loops;
};

struct Shape {
  std::vector<Triple> points;
  std::vector<ShapeEdge> edges;
  std::vector<ShapeFace> faces;

  int vertex(const Triple& point) {
    for (std::size_t i = 0; i < points.size(); ++i)
      if (points[i] == point) return int(i);
    points.push_back(point);
    return int(points.size()) - 1;
  }
  // A straight edge between two corners: rooted at its middle with parameters from minus to
  // plus half its length, or rooted at its start with parameters from 0 to its length.
  void straightEdge(const Triple& from, const Triple& to, bool fromMiddle) {
    const Triple span = {to[0] - from[0], to[1] - from[1], to[2] - from[2]};
    const double length = std::sqrt(span[0] * span[0] + span[1] * span[1] + span[2] * span[2]);
    const Triple direction = {span[0] / length, span[1] / length, span[2] / length};
    const Triple root = fromMiddle ? Triple{(from[0] + to[0]) / 2, (from[1] + to[1]) / 2, (from[2] + to[2]) / 2} : from;
    const double low = fromMiddle ? -length / 2 : 0, high = fromMiddle ? length / 2 : length;
    edges.push_back({vertex(from), vertex(to), low, high, "straight-curve " + numbers(root) + " " + numbers(direction) + " I I"});
  }
  void planeFace(const Triple& root, const Triple& normal, const Triple& u, bool reversed,
                 std::vector<ShapeCoedge> loop) {
    faces.push_back({"plane-surface " + numbers(root) + " " + numbers(normal) + " " + numbers(u) + " forward_v I I I I",
                     reversed, {std::move(loop)}});
  }
};

// Where each kind of record of a shape starts in the text.
struct ShapeLayout {
  explicit ShapeLayout(const Shape& shape) {
    for (const ShapeFace& face : shape.faces) {
      loops += int(face.loops.size());
      for (const auto& loop : face.loops) coedges += int(loop.size());
    }
    for (const ShapeEdge& edge : shape.edges) curves += edge.curve.empty() ? 0 : 1;
    const int faces = int(shape.faces.size()), edges = int(shape.edges.size());
    int at = 3;
    const auto take = [&at](int count) { return std::exchange(at, at + count); };
    face = take(faces);
    faceColour = take(faces);
    loop = take(loops);
    surface = take(faces);
    coedge = take(coedges);
    edge = take(edges);
    edgeColour = take(edges);
    curve = take(curves);
    vertex = take(int(shape.points.size()));
    point = take(int(shape.points.size()));
    total = at;
  }
  int loops = 0, coedges = 0, curves = 0;
  int face, faceColour, loop, surface, coedge, edge, edgeColour, curve, vertex, point, total;
};

std::string record(const std::string& typeAndFields) { return typeAndFields.substr(0, typeAndFields.find(' ')) + " $-1 -1 $-1" + typeAndFields.substr(typeAndFields.find(' ')) + " #"; }

std::string colour(int owner) { return "color-adesk-attrib $-1 -1 $-1 $-1 " + ref(owner) + " 256 #"; }

// The SAT 700 text of the shape's body, every face and edge coloured by layer.
std::string shapeText(const Shape& shape, const char* date) {
  const ShapeLayout at(shape);
  std::vector<std::string> lines(std::size_t(at.total));
  lines[0] = "body $-1 -1 $-1 $1 $-1 $-1 #";
  lines[1] = "lump $-1 -1 $-1 $-1 $2 $0 #";
  lines[2] = "shell $-1 -1 $-1 $-1 $-1 " + ref(at.face) + " $-1 $1 #";
  std::map<int, std::vector<int>> coedgesOfEdge;
  std::vector<int> coedgeEdge, coedgeLoop, coedgeNext, coedgePrevious;
  std::vector<bool> coedgeReversed;
  int loop = at.loop;
  for (std::size_t f = 0; f < shape.faces.size(); ++f) {
    const ShapeFace& face = shape.faces[f];
    const int faceAt = at.face + int(f);
    const int next = f + 1 < shape.faces.size() ? faceAt + 1 : -1;
    lines[std::size_t(faceAt)] = "face " + ref(at.faceColour + int(f)) + " -1 $-1 " + ref(next) + " " +
                                 ref(face.loops.empty() ? -1 : loop) + " $2 $-1 " + ref(at.surface + int(f)) +
                                 (face.reversed ? " reversed" : " forward") + " single #";
    lines[std::size_t(at.faceColour + int(f))] = colour(faceAt);
    lines[std::size_t(at.surface + int(f))] = record(face.surface);
    for (std::size_t l = 0; l < face.loops.size(); ++l, ++loop) {
      const int first = at.coedge + int(coedgeEdge.size()), count = int(face.loops[l].size());
      lines[std::size_t(loop)] = "loop $-1 -1 $-1 " + ref(l + 1 < face.loops.size() ? loop + 1 : -1) + " " +
                                 ref(first) + " " + ref(faceAt) + " #";
      for (int c = 0; c < count; ++c) {
        coedgesOfEdge[face.loops[l][std::size_t(c)].edge].push_back(first + c);
        coedgeEdge.push_back(face.loops[l][std::size_t(c)].edge);
        coedgeReversed.push_back(face.loops[l][std::size_t(c)].reversed);
        coedgeLoop.push_back(loop);
        coedgeNext.push_back(first + (c + 1) % count);
        coedgePrevious.push_back(first + (c + count - 1) % count);
      }
    }
  }
  for (std::size_t c = 0; c < coedgeEdge.size(); ++c) {
    const std::vector<int>& users = coedgesOfEdge[coedgeEdge[c]];
    int partner = -1;
    for (int user : users)
      if (user != at.coedge + int(c) && users.size() > 1) partner = user;
    lines[std::size_t(at.coedge) + c] = "coedge $-1 -1 $-1 " + ref(coedgeNext[c]) + " " + ref(coedgePrevious[c]) +
                                        " " + ref(partner) + " " + ref(at.edge + coedgeEdge[c]) +
                                        (coedgeReversed[c] ? " reversed " : " forward ") + ref(coedgeLoop[c]) + " $-1 #";
  }
  int curve = at.curve;
  std::vector<int> edgeOfVertex(shape.points.size(), -1);
  for (std::size_t e = 0; e < shape.edges.size(); ++e) {
    const ShapeEdge& edge = shape.edges[e];
    const int edgeAt = at.edge + int(e);
    for (int end : {edge.start, edge.end})
      if (edgeOfVertex[std::size_t(end)] < 0) edgeOfVertex[std::size_t(end)] = edgeAt;
    const std::vector<int>& users = coedgesOfEdge[int(e)];
    lines[std::size_t(edgeAt)] = "edge " + ref(at.edgeColour + int(e)) + " -1 $-1 " + ref(at.vertex + edge.start) + " " +
                                 number(edge.startParameter) + " " + ref(at.vertex + edge.end) + " " +
                                 number(edge.endParameter) + " " + ref(users.empty() ? -1 : users.front()) + " " +
                                 ref(edge.curve.empty() ? -1 : curve) + " forward @7 unknown #";
    lines[std::size_t(at.edgeColour + int(e))] = colour(edgeAt);
    if (!edge.curve.empty()) lines[std::size_t(curve++)] = record(edge.curve);
  }
  for (std::size_t v = 0; v < shape.points.size(); ++v) {
    lines[std::size_t(at.vertex) + v] = "vertex $-1 -1 $-1 " + ref(edgeOfVertex[v]) + " " + ref(at.point + int(v)) + " #";
    lines[std::size_t(at.point) + v] = "point $-1 -1 $-1 " + numbers(shape.points[v]) + " #";
  }
  std::string text = header(lines.size(), kFirstStyle, date);
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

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
  int loop[4];
};

constexpr SignedFace kBoxFaces[6] = {
    {{0, 0, 1}, {0, 0, 1}, {1, 0, 0}, false, {1, 3, 8, 4}},
    {{0, 0, -1}, {0, 0, 1}, {1, 0, 0}, true, {2, 6, 12, 7}},
    {{0, -1, 0}, {0, 1, 0}, {0, 0, 1}, true, {5, -6, -9, -4}},
    {{-1, 0, 0}, {1, 0, 0}, {0, 0, -1}, true, {11, -12, -5, -8}},
    {{0, 1, 0}, {0, -1, 0}, {0, 0, -1}, true, {10, -7, -11, -3}},
    {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, true, {9, -2, -10, -1}},
};

std::vector<ShapeCoedge> loopOf(const int (&edges)[4]) {
  std::vector<ShapeCoedge> loop;
  for (int edge : edges)
    if (edge != 0) loop.push_back({std::abs(edge) - 1, edge < 0});
  return loop;
}

Triple scaled(const int (&signs)[3], const Triple& size) {
  return {signs[0] * size[0], signs[1] * size[1], signs[2] * size[2]};
}

Triple signs(const int (&values)[3]) { return {double(values[0]), double(values[1]), double(values[2])}; }

// The wedge's corners by their signs, its edges (start and end corner), its faces.
constexpr int kWedgeEdges[9][2][3] = {
    {{1, 1, -1}, {-1, 1, 1}},   {{-1, 1, 1}, {-1, 1, -1}},   {{-1, -1, 1}, {-1, 1, 1}},
    {{1, -1, -1}, {1, 1, -1}},  {{-1, 1, -1}, {1, 1, -1}},   {{-1, -1, -1}, {-1, 1, -1}},
    {{1, -1, -1}, {-1, -1, 1}}, {{-1, -1, 1}, {-1, -1, -1}}, {{-1, -1, -1}, {1, -1, -1}},
};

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
  File scratch;
  if (!scratch.readFromStream(stream.get(), nullptr, true, true)) return false;
  stream->rewind();
  return readFromStream(stream.get(), nullptr, true, true);
}

bool File::buildSphere(double radius) {
  if (!allPositive({radius})) return false;
  Shape shape;
  shape.faces.push_back({"sphere-surface 0 0 0 " + number(radius) + " 1 0 0 0 0 1 forward_v I I I I", false, {}});
  return readModelText(shapeText(shape, kShapeDate));
}

bool File::buildBox(double lengthX, double lengthY, double lengthZ) {
  if (!allPositive({lengthX, lengthY, lengthZ})) return false;
  const Triple half = {lengthX / 2, lengthY / 2, lengthZ / 2};
  Shape shape;
  for (const auto& edge : kBoxEdges) shape.straightEdge(scaled(edge[0], half), scaled(edge[1], half), true);
  for (const SignedFace& face : kBoxFaces)
    shape.planeFace(scaled(face.root, half), signs(face.normal), signs(face.u), face.reversed, loopOf(face.loop));
  return readModelText(shapeText(shape, kShapeDate));
}

bool File::buildWedge(double lengthX, double lengthY, double lengthZ) {
  if (!allPositive({lengthX, lengthY, lengthZ})) return false;
  const Triple half = {lengthX / 2, lengthY / 2, lengthZ / 2};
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
  const double h = height / 2, ratio = baseMinor / baseMajor, mean = (baseMajor + topMajor) / 2;
  const double angle = std::atan2(topMajor - baseMajor, height);
  const auto circle = [&](double z, double normalZ, double major) {
    return "ellipse-curve 0 0 " + number(z) + " 0 0 " + number(normalZ) + " " + number(major) + " 0 0 " + number(ratio) +
           " I I";
  };
  Shape shape;
  const int base = shape.vertex({baseMajor, 0, -h});
  shape.edges.push_back({base, base, 0, kFullTurn, circle(-h, -1, baseMajor)});
  const bool apex = std::fabs(topMajor) <= 1e-6;
  const int top = shape.vertex({apex ? 0 : topMajor, 0, h});
  shape.edges.push_back({top, top, apex ? 1.0 : 0.0, apex ? 0.0 : kFullTurn, apex ? std::string() : circle(h, 1, topMajor)});
  shape.faces.push_back({"cone-surface 0 0 0 0 0 1 " + number(mean) + " 0 0 " + number(ratio) + " I I " +
                             number(std::sin(angle)) + " " + number(std::cos(angle)) + " " + number(mean) +
                             " forward I I I I",
                         false,
                         {{{0, true}}, {{1, true}}}});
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
  return header(15, kSecondStyle, date) +
         "-0 body $-1 -1 $-1 $1 $-1 $-1 #\n"
         "-1 lump $-1 -1 $-1 $-1 $2 $0 #\n"
         "-2 shell $-1 -1 $-1 $-1 $-1 $3 $-1 $1 #\n"
         "-3 face $-1 -1 $-1 $-1 $4 $2 $-1 $5 forward single #\n"
         "-4 loop $-1 -1 $-1 $6 $7 $3 #\n"
         "-5 torus-surface $-1 -1 $-1 0 0 0 0 0 1 " +
         number(major) + " " + number(minor) +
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
  if (!(minor > 0) || !std::isfinite(minor) || !std::isfinite(major) || major == 0) return "";
  if (major < 0 && std::fabs(major) >= minor) return "";
  const double a = std::fabs(major);
  if (minor > major && major > 0) {  // apple
    const double h = std::sqrt(minor * minor - major * major);
    return apexTorusText(major, minor, "Wed Aug 24 08:54:05 2005", number(h), number(-h));
  }
  if (major < 0 && minor + kTorusTolerance > a) {  // lemon
    const double h = std::sqrt(minor * minor - major * major);
    return apexTorusText(major, minor, "Wed Aug 24 08:53:14 2005", number(h), number(-h));
  }
  if (std::fabs(a - minor) <= kTorusTolerance)  // vortex
    return apexTorusText(major, major, "Wed Aug 24 08:53:00 2005", "0.000001", "-0.000001");
  if (minor + kTorusTolerance < a)  // ordinary
    return header(5, kSecondStyle, "Wed Aug 24 08:53:14 2005") +
           "-0 body $-1 -1 $-1 $1 $-1 $-1 #\n"
           "-1 lump $-1 -1 $-1 $-1 $2 $0 #\n"
           "-2 shell $-1 -1 $-1 $-1 $-1 $3 $-1 $1 #\n"
           "-3 face $-1 -1 $-1 $-1 $-1 $2 $-1 $4 forward single #\n"
           "-4 torus-surface $-1 -1 $-1 0 0 0 0 0 1 " +
           number(major) + " " + number(minor) + " 1 0 0 forward_v I I I I #\n";
  return "";
}

}  // namespace

}  // namespace ACIS
