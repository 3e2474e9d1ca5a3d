/*
 * Lays a Shape out in two steps: ShapeLayout counts the records of each kind and gives each kind
 * its starting number, then shapeText fills one line per record at its number. As the numbers are
 * known beforehand, a record can point at one whose line is made later. The walk over the faces
 * collects the coedges of each edge, which the coedge and edge lines need afterwards.
 */
#include "kit/modeler/acis/acis_shape_text.h"

#include <cstdio>
#include <map>
#include <utility>

namespace ACIS {

namespace {

// A counted string stands after its length: 16 and 17 characters here. The closing 24 is for the
// date that satHeader appends directly, so a date must have exactly 24 characters.
constexpr char kFirstStyle[] = "16 Autodesk AutoCAD 17 ASM 6.0.4.7009 NT 24 ";
constexpr char kTolerances[] = "1 9.9999999999999995e-007 1e-010\n";

}  // namespace

// Seventeen significant digits are enough to read the same double back: 0.5 gives "0.5", 0.1 gives
// "0.10000000000000001".
std::string satNumber(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

std::string satNumbers(const ShapeTriple& values) {
  return satNumber(values[0]) + " " + satNumber(values[1]) + " " + satNumber(values[2]);
}

std::string satHeader(std::size_t records, const char* style, const char* date) {
  return "700 " + std::to_string(records) + " 1 0\n" + style + date + "\n" + kTolerances;
}

namespace {

std::string ref(int index) { return "$" + std::to_string(index); }

// Where each kind of record of a shape starts in the text.
struct ShapeLayout {
  // A box of one lump with 6 faces of one loop each, 24 coedges, 12 edges with curves and 8
  // corners gets faces from 3, their colours from 9, loops from 15, surfaces from 21, coedges from
  // 27, edges from 51, their colours from 63, curves from 75, vertices from 87, points from 95:
  // 103 records.
  explicit ShapeLayout(const Shape& shape) {
    for (const ShapeFace& face : shape.faces) {
      loops += int(face.loops.size());
      for (const auto& loop : face.loops) coedges += int(loop.size());
    }
    for (const ShapeEdge& edge : shape.edges) curves += edge.curve.empty() ? 0 : 1;
    const int faces = int(shape.faces.size()), edges = int(shape.edges.size());
    lumps = int(shape.lumpStarts.size()) + 1;
    int at = 1 + 2 * lumps;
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
  int loops = 0, coedges = 0, curves = 0, lumps = 1;
  int face, faceColour, loop, surface, coedge, edge, edgeColour, curve, vertex, point, total;
};

// Puts the common fields between the type and the rest: "plane-surface 0 0" becomes "plane-surface
// $-1 -1 $-1 0 0 #". The text needs a blank after its type, as substr throws when find meets none.
std::string record(const std::string& typeAndFields) { return typeAndFields.substr(0, typeAndFields.find(' ')) + " $-1 -1 $-1" + typeAndFields.substr(typeAndFields.find(' ')) + " #"; }

std::string colour(int owner) { return "color-adesk-attrib $-1 -1 $-1 $-1 " + ref(owner) + " 256 #"; }

}  // namespace

// The SAT 700 text of the shape's body, every face and edge coloured by layer.
std::string shapeText(const Shape& shape, const char* date) {
  const ShapeLayout at(shape);
  std::vector<std::string> lines(std::size_t(at.total));
  // Lump l is record 1 + 2l, its shell the one after it; the faces from firsts[l] are its own.
  std::vector<std::size_t> firsts{0};
  // Lump starts {6} with 12 faces make firsts {0, 6, 12}; the closing count gives the last lump
  // its end.
  firsts.insert(firsts.end(), shape.lumpStarts.begin(), shape.lumpStarts.end());
  firsts.push_back(shape.faces.size());
  lines[0] = "body $-1 -1 $-1 $1 $-1 $-1 #";
  for (int l = 0; l < at.lumps; ++l) {
    const int lump = 1 + 2 * l;
    lines[std::size_t(lump)] = "lump $-1 -1 $-1 " + ref(l + 1 < at.lumps ? lump + 2 : -1) + " " + ref(lump + 1) + " $0 #";
    lines[std::size_t(lump + 1)] = "shell $-1 -1 $-1 $-1 $-1 " + ref(at.face + int(firsts[std::size_t(l)])) + " $-1 " + ref(lump) + " #";
  }
  std::vector<int> shellOfFace(shape.faces.size(), 2);
  for (int l = 0; l < at.lumps; ++l)
    for (std::size_t f = firsts[std::size_t(l)]; f < firsts[std::size_t(l) + 1]; ++f) shellOfFace[f] = 2 + 2 * l;
  std::map<int, std::vector<int>> coedgesOfEdge;
  std::vector<int> coedgeEdge, coedgeLoop, coedgeNext, coedgePrevious;
  std::vector<bool> coedgeReversed;
  int loop = at.loop;
  for (std::size_t f = 0; f < shape.faces.size(); ++f) {
    const ShapeFace& face = shape.faces[f];
    const int faceAt = at.face + int(f);
    const bool lastOfLump = f + 1 == shape.faces.size() || shellOfFace[f + 1] != shellOfFace[f];
    const int next = lastOfLump ? -1 : faceAt + 1;
    lines[std::size_t(faceAt)] = "face " + ref(at.faceColour + int(f)) + " -1 $-1 " + ref(next) + " " +
                                 ref(face.loops.empty() ? -1 : loop) + " " + ref(shellOfFace[f]) + " $-1 " +
                                 ref(at.surface + int(f)) +
                                 (face.reversed ? " reversed" : " forward") + " single #";
    lines[std::size_t(at.faceColour + int(f))] = colour(faceAt);
    lines[std::size_t(at.surface + int(f))] =
        record(face.surface);
    for (std::size_t l = 0; l < face.loops.size(); ++l, ++loop) {
      const int first = at.coedge + int(coedgeEdge.size()), count = int(face.loops[l].size());
      lines[std::size_t(loop)] = "loop $-1 -1 $-1 " + ref(l + 1 < face.loops.size() ? loop + 1 : -1) + " " +
                                 ref(first) + " " + ref(faceAt) + " #";
      for (int c = 0; c < count; ++c) {
        coedgesOfEdge[face.loops[l][std::size_t(c)].edge].push_back(first + c);
        coedgeEdge.push_back(face.loops[l][std::size_t(c)].edge);
        coedgeReversed.push_back(face.loops[l][std::size_t(c)].reversed);
        coedgeLoop.push_back(loop);
        // The coedges of a loop form a ring: with first 27 and count 4, coedge 30 goes on to 27
        // and 27 goes back to 30. Adding count first keeps the remainder below from being
        // negative.
        coedgeNext.push_back(first + (c + 1) % count);
        coedgePrevious.push_back(first + (c + count - 1) % count);
      }
    }
  }
  // A pass of its own, as the other coedge of an edge may belong to a later face. Two coedges on
  // one edge name each other as partner; one alone keeps $-1.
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
  // A vertex points back at one edge, the first in order that starts or ends there; a corner of no
  // edge keeps -1.
  std::vector<int> edgeOfVertex(shape.points.size(), -1);
  for (std::size_t e = 0; e < shape.edges.size(); ++e) {
    const ShapeEdge& edge = shape.edges[e];
    const int edgeAt = at.edge + int(e);
    for (int end : {edge.start, edge.end})
      if (edgeOfVertex[std::size_t(end)] < 0) edgeOfVertex[std::size_t(end)] = edgeAt;
    const std::vector<int>& users = coedgesOfEdge[int(e)];
    lines[std::size_t(edgeAt)] = "edge " + ref(at.edgeColour + int(e)) + " -1 $-1 " + ref(at.vertex + edge.start) + " " +
                                 satNumber(edge.startParameter) + " " + ref(at.vertex + edge.end) + " " +
                                 satNumber(edge.endParameter) + " " + ref(users.empty() ? -1 : users.front()) + " " +
                                 ref(edge.curve.empty() ? -1 : curve) + " forward @7 unknown #";
    lines[std::size_t(at.edgeColour + int(e))] = colour(edgeAt);
    // The edge line above has already used curve as its pointer, so the counter moves on after it.
    // An edge without a curve uses up no number.
    if (!edge.curve.empty()) lines[std::size_t(curve++)] = record(edge.curve);
  }
  for (std::size_t v = 0; v < shape.points.size(); ++v) {
    lines[std::size_t(at.vertex) + v] = "vertex $-1 -1 $-1 " + ref(edgeOfVertex[v]) + " " + ref(at.point + int(v)) + " #";
    lines[std::size_t(at.point) + v] = "point $-1 -1 $-1 " + satNumbers(shape.points[v]) + " #";
  }
  std::string text = satHeader(lines.size(), kFirstStyle, date);
  for (const std::string& line : lines) text += line + "\n";
  return text;
}


}  // namespace ACIS
