// Bodies written as SAT 700 text: a shape lists its corners, its edges with their curves and
// its faces with their surfaces and loops, and is laid out in one fixed order: body, each lump
// with its shell, the faces, their colour attributes, the loops, the surfaces, the coedges, the edges,
// their colour attributes, the curves, the vertices and their points. Every face and edge is
// coloured by layer. The model reader makes the body of the text.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kit/ge/curve3d.h"
#include "kit/ge/nurb_surface.h"

namespace ACIS {

using ShapeTriple = std::array<double, 3>;

// A real as SAT text writes it (17 digits), and three of them.
std::string satNumber(double value);
std::string satNumbers(const ShapeTriple& values);
// The SAT 700 header of a model of that many records, with the product line and date.
std::string satHeader(std::size_t records, const char* style, const char* date);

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
  std::vector<ShapeTriple> points;
  std::vector<ShapeEdge> edges;
  std::vector<ShapeFace> faces;
  // The faces of each lump after the first, counted from the start of faces (none: one lump).
  std::vector<std::size_t> lumpStarts;

  // The other shape's corners, edges and faces added as a lump of their own.
  void appendLump(const Shape& other) {
    const int pointBase = int(points.size()), edgeBase = int(edges.size());
    if (!faces.empty()) lumpStarts.push_back(faces.size());
    points.insert(points.end(), other.points.begin(), other.points.end());
    for (ShapeEdge edge : other.edges) {
      edge.start += pointBase;
      edge.end += pointBase;
      edges.push_back(std::move(edge));
    }
    for (ShapeFace face : other.faces) {
      for (auto& loop : face.loops)
        for (ShapeCoedge& coedge : loop) coedge.edge += edgeBase;
      faces.push_back(std::move(face));
    }
  }

  int vertex(const ShapeTriple& point) {
    for (std::size_t i = 0; i < points.size(); ++i)
      if (points[i] == point) return int(i);
    points.push_back(point);
    return int(points.size()) - 1;
  }
  // A straight edge between two corners: rooted at its middle with parameters from minus to
  // plus half its length, or rooted at its start with parameters from 0 to its length.
  void straightEdge(const ShapeTriple& from, const ShapeTriple& to, bool fromMiddle) {
    const ShapeTriple span = {to[0] - from[0], to[1] - from[1], to[2] - from[2]};
    const double length = std::sqrt(span[0] * span[0] + span[1] * span[1] + span[2] * span[2]);
    const ShapeTriple direction = {span[0] / length, span[1] / length, span[2] / length};
    const ShapeTriple root = fromMiddle ? ShapeTriple{(from[0] + to[0]) / 2, (from[1] + to[1]) / 2, (from[2] + to[2]) / 2} : from;
    const double low = fromMiddle ? -length / 2 : 0, high = fromMiddle ? length / 2 : length;
    edges.push_back({vertex(from), vertex(to), low, high, "straight-curve " + satNumbers(root) + " " + satNumbers(direction) + " I I"});
  }
  static std::string planeSurface(const ShapeTriple& root, const ShapeTriple& normal, const ShapeTriple& u) {
    return "plane-surface " + satNumbers(root) + " " + satNumbers(normal) + " " + satNumbers(u) + " forward_v I I I I";
  }
  void planeFace(const ShapeTriple& root, const ShapeTriple& normal, const ShapeTriple& u, bool reversed,
                 std::vector<ShapeCoedge> loop) {
    faces.push_back({planeSurface(root, normal, u), reversed, {std::move(loop)}});
  }
};

// The SAT 700 text of the shape's body.
std::string shapeText(const Shape& shape, const char* date);

}  // namespace ACIS
