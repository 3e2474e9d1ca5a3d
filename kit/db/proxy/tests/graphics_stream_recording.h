// What the graphics stream tests share: a stream built record by record and walked for its
// record types, and a world draw that writes every call it receives as one line of text (a
// lightweight polyline as its segments' kinds and end points).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "kit/gi/clip_boundary.h"
#include "kit/gi/polyline.h"
#include "kit/gi/primitive_attributes.h"
#include "kit/gi/text_style.h"
#include "kit/gi/tests/world_draw_stub.h"

// Builds a stream: the 8-byte head, then records appended one by one.
class StreamBuilder {
 public:
  // The head is written as two zero words, so the first record starts at byte 8, which is also
  // where recordTypes begins its walk.
  StreamBuilder() { int32(0).int32(0); }
  StreamBuilder& int32(std::int32_t value) {
    // Lowest byte first, whatever the host's byte order. Going through uint32 keeps the shifts of
    // a negative value well defined: -3 is written as FD FF FF FF.
    for (int i = 0; i < 4; ++i) bytes.push_back(std::uint8_t(std::uint32_t(value) >> (8 * i)));
    return *this;
  }
  StreamBuilder& dbl(double value) {
    std::uint64_t bits;
    // Copies the bit pattern unchanged, so NaN, infinity, negative zero and denormals reach the
    // stream exactly as a test gives them.
    std::memcpy(&bits, &value, 8);
    for (int i = 0; i < 8; ++i) bytes.push_back(std::uint8_t(bits >> (8 * i)));
    return *this;
  }
  StreamBuilder& point(double x, double y, double z) { return dbl(x).dbl(y).dbl(z); }
  StreamBuilder& matrix(double translateX) {
    // Writes 16 doubles row by row: an identity whose row 0, column 3 holds translateX, which
    // makes it the fourth double of the 128 bytes.
    for (int row = 0; row < 4; ++row)
      for (int column = 0; column < 4; ++column)
        dbl(row == column ? 1.0 : (row == 0 && column == 3 ? translateX : 0.0));
    return *this;
  }
  StreamBuilder& text8(const std::string& text) {
    bytes.insert(bytes.end(), text.begin(), text.end());
    // Adds one to four zero bytes, never none, so the string has a terminator even when its length
    // is a multiple of four. "abcd" grows to 8 bytes, "abcde" also to 8, and "" becomes 4 zeros.
    // The count comes from the text's own length, so the stream stays aligned only if it was
    // aligned before.
    bytes.resize(bytes.size() + 4 - text.size() % 4, 0);
    return *this;
  }
  StreamBuilder& text16(const std::u16string& text) {
    // Low byte of each unit first.
    for (char16_t unit : text) bytes.insert(bytes.end(), {std::uint8_t(unit), std::uint8_t(unit >> 8)});
    // The same rule counted in bytes: an odd number of units gets 2 zero bytes and an even number
    // gets 4, so at least one full zero unit follows the text.
    bytes.resize(bytes.size() + 4 - (2 * text.size()) % 4, 0);
    return *this;
  }
  // Opens a record; close() writes its size.
  StreamBuilder& open(std::int32_t type) {
    // Remembers where the size word lies, for close() to fill in later. Only one position is kept,
    // so records cannot be nested: a second open() before close() leaves the first record's size
    // at zero.
    start_ = bytes.size();
    return int32(0).int32(type);
  }
  // The size counts the record's own 8 head bytes, so a record without data, such as
  // open(31).close(), gets size 8.
  StreamBuilder& close() { return closeWithSize(std::int32_t(bytes.size() - start_)); }
  StreamBuilder& closeWithSize(std::int32_t size) {
    // Overwrites the placeholder in place and appends nothing. Calling it directly lets a test
    // claim a size that differs from what was written.
    for (int i = 0; i < 4; ++i) bytes[start_ + i] = std::uint8_t(std::uint32_t(size) >> (8 * i));
    return *this;
  }
  std::vector<std::uint8_t> bytes;

 private:
  std::size_t start_ = 0;
};

// Coordinates rounded to 1e-9, so that values computed on the way print the same anywhere.
// The record types of a stream, each once, in ascending order (records walked by their sizes).
template <class Bytes>
std::vector<std::int32_t> recordTypes(const Bytes& stream, std::size_t size) {
  // The reverse of StreamBuilder::int32. The elements must be unsigned bytes, since a signed one
  // above 127 would widen to ones in the upper bits and spoil the word.
  const auto word = [&](std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= std::uint32_t(stream[at + i]) << (8 * i);
    return std::int32_t(value);
  };
  std::vector<std::int32_t> types;
  // The first test makes sure that both the size and the type word can be read. The second ends
  // the walk at a size below 8: zero would loop forever and a negative one would step out of the
  // data. A last record that claims more than is left still has its type counted.
  for (std::size_t at = 8; at + 8 <= size && word(at) >= 8; at += std::size_t(word(at))) {
    const std::int32_t type = word(at + 4);
    if (std::find(types.begin(), types.end(), type) == types.end()) types.push_back(type);
  }
  std::sort(types.begin(), types.end());
  return types;
}

inline double rounded(double value) {
  const double r = std::round(value * 1e9) / 1e9;
  // Negative zero compares equal to 0.0 and is replaced by plain zero; otherwise a stream would
  // print it as "-0" and the expected lines would not match.
  return r == 0.0 ? 0.0 : r;
}
inline std::string text(const QvGePoint3d& p) {
  std::ostringstream out;
  // The stream's default precision shows six significant digits, so 0.1234567 prints as 0.123457,
  // and a difference beyond those digits does not show in a recorded line.
  out << rounded(p.x) << ',' << rounded(p.y) << ',' << rounded(p.z);
  return out.str();
}
inline std::string text(const QvGeVector3d& v) { return text(QvGePoint3d(v.x, v.y, v.z)); }

// Writes every call it receives as one line.
class RecordingDraw : public QvGiWorldDrawStub {
 public:
  void setExtents(const QvGePoint3d& a, const QvGePoint3d& b) override {
    log("extents " + text(a) + " " + text(b));
  }
  void pushModelTransform(const QvGeTransform3d& m) override {
    // Of the whole matrix only the x translation is recorded, cut to an integer; a change in
    // another element would not show.
    log("push " + std::to_string(int(m(0, 3))));
  }
  void pushModelTransformByNormal(const QvGeVector3d& n) override { log("push by " + text(n)); }
  void popModelTransform() override { log("pop"); }
  void drawCircle3Points(const QvGePoint3d& a, const QvGePoint3d& b,
                         const QvGePoint3d& c) override {
    log("circle3 " + text(a) + " " + text(b) + " " + text(c));
  }
  void drawCircle(const QvGePoint3d& c, double r, const QvGeVector3d& n) override {
    // The cast truncates, so radii of 5 and 5.9 both print as r5. Tests should use whole numbers
    // here and for the other values cast to int.
    log("circle " + text(c) + " r" + std::to_string(int(r)) + " " + text(n));
  }
  void drawArc3Points(const QvGePoint3d& a, const QvGePoint3d& b, const QvGePoint3d& c,
                      std::int32_t kind) override {
    log("arc3 " + text(a) + " " + text(b) + " " + text(c) + " k" + std::to_string(kind));
  }
  void drawArc(const QvGePoint3d& c, double r, const QvGeVector3d& n, const QvGeVector3d& s,
               double sweep, std::int32_t kind) override {
    log("arc " + text(c) + " r" + std::to_string(int(r)) + " " + text(n) + " " + text(s) +
        " s" + std::to_string(int(sweep)) + " k" + std::to_string(kind));
  }
  void drawPolyline(std::int32_t count, const QvGePoint3d* points, const QvGeVector3d* normal,
                    std::int32_t) override {
    // list() puts a space before each point, so no separator is needed after the word. A null
    // normal leaves out the " n" part, which tells a plain polyline from one with a normal. The
    // last argument is not recorded.
    log("polyline" + list(count, points) + (normal ? " n" + text(*normal) : ""));
  }
  void drawPolygon(std::int32_t count, const QvGePoint3d* points) override {
    log("polygon" + list(count, points));
  }
  void drawXline(const QvGePoint3d& a, const QvGePoint3d& b) override {
    log("xline " + text(a) + " " + text(b));
  }
  void drawRay(const QvGePoint3d& a, const QvGePoint3d& b) override {
    log("ray " + text(a) + " " + text(b));
  }
  void pushClipBoundary(const QvGiClipBoundary& b) override {
    // The three switches are printed side by side, so f101 reads as front clip on, back clip off,
    // boundary drawn. Of the points only their number is recorded, and t is the x translation of
    // the inverse block transform.
    log("clip " + text(b.origin) + " " + std::to_string(b.points.size()) + " f" +
        std::to_string(b.frontClip) + std::to_string(b.backClip) +
        std::to_string(b.drawBoundary) + " d" + std::to_string(int(b.frontDistance)) + "," +
        std::to_string(int(b.backDistance)) + " t" +
        std::to_string(int(b.inverseBlockTransform(0, 3))));
  }
  void popClipBoundary() override { log("unclip"); }
  void drawPline(const QvGiPolyline& pline, std::uint32_t, std::uint32_t) override {
    std::string line = "pline" + std::string(pline.closed() ? " closed" : "");
    // Asks once per vertex, including the last vertex of an open polyline, so the line has as many
    // marks as there are vertices.
    for (std::uint32_t i = 0; i < pline.vertexCount(); ++i) line += " " + segment(pline, i);
    log(line);
  }
  static std::string segment(const QvGiPolyline& pline, std::uint32_t index) {
    switch (pline.segmentKindAt(index)) {
      case QvGiPolyline::kLine: {
        QvGeLineSeg3d line;
        pline.lineSegment3dAt(index, line);
        return "L" + text(line.startPoint()) + ">" + text(line.endPoint());
      }
      case QvGiPolyline::kArc: {
        QvGeCircArc3d arc;
        pline.arcSegment3dAt(index, arc);
        // Unlike the radii cast to int above, this one goes through to_string as a double and
        // prints six decimals: a radius of 2 gives r2.000000.
        return "A" + text(arc.startPoint()) + ">" + text(arc.endPoint()) + " r" + std::to_string(rounded(arc.radius()));
      }
      // Vertices that coincide give "." and any kind not handled here gives "|"; neither has end
      // points to print.
      case QvGiPolyline::kCoincidentVertices: return ".";
      default: return "|";
    }
  }
  void drawMesh(std::int32_t rows, std::int32_t columns, const QvGePoint3d* points,
                const QvGiEdgeAttributes* edges, const QvGiFaceAttributes* faces,
                const QvGiVertexAttributes* vertices) override {
    // Edges along the rows plus edges along the columns: a 2 by 3 mesh has 2 * 2 + 3 * 1 = 7, and
    // (2 - 1) * (3 - 1) = 2 faces. These counts decide how far the attribute arrays are read, so
    // the arrays must be at least that long.
    const std::int32_t edgeCount = rows * (columns - 1) + columns * (rows - 1);
    log("mesh " + std::to_string(rows) + "x" + std::to_string(columns) +
        list(rows * columns, points) + attributes(edges, edgeCount) +
        attributes(faces, (rows - 1) * (columns - 1)) + attributes(vertices, rows * columns));
  }
  void drawShell(std::int32_t count, const QvGePoint3d* points, std::int32_t listLength,
                 const std::int32_t* faceList, const QvGiEdgeAttributes* edges,
                 const QvGiFaceAttributes* faces, const QvGiVertexAttributes* vertices) override {
    std::string line = "shell" + list(count, points) + " |";
    for (std::int32_t i = 0; i < listLength; ++i) line += " " + std::to_string(faceList[i]);
    // The call does not pass its edge and face counts, so they come from shellEdges and
    // shellFaces, which a test sets before the replay. Left at zero, an array that is present
    // prints its label without values.
    log(line + attributes(edges, shellEdges) + attributes(faces, shellFaces) +
        attributes(vertices, count));
  }
  void drawTextStyled(const QvGePoint3d& p, const QvGeVector3d& n, const QvGeVector3d& d,
                      const char16_t* characters, std::int32_t count, bool raw,
                      const QvGiTextStyle& style) override {
    log("styled " + text(p) + " " + text(n) + " " + text(d) + " '" +
        narrow(std::u16string(characters, std::size_t(count))) + "' raw" + std::to_string(raw) +
        " size" + std::to_string(int(style.textSize())) + " x" +
        std::to_string(int(style.xScale())) + " flags" + std::to_string(style.flags()) +
        " font'" + narrow(style.fileName().c_str()) + "' big'" +
        narrow(style.bigFontFileName().c_str()) + "' face'" +
        narrow(style.typeface().c_str()) + "' d" + std::to_string(style.fontDescriptor()));
  }
  void drawText(const QvGePoint3d& p, const QvGeVector3d& n, const QvGeVector3d& d, double h,
                double w, double o, const QvString& t) override {
    log("text " + text(p) + " " + text(n) + " " + text(d) + " h" + std::to_string(int(h)) +
        " w" + std::to_string(int(w)) + " o" + std::to_string(int(o)) + " '" +
        narrow(t.c_str()) + "'");
  }
  // Keeps just the low byte of each unit on common platforms, which is exact for the ASCII texts
  // used in the tests.
  static std::string narrow(const std::u16string& wide) { return std::string(wide.begin(), wide.end()); }
  // These four calls leave no line, so a test cannot see from the recorded lines that one of them
  // was reached.
  void drawNurbs(const QvGeNurbCurve3d&) override {}
  void drawEllipArc(const QvGeEllipArc3d&, const QvGePoint3d*, std::int32_t) override {}
  void drawDrawable(const QvGiDrawable*) override {}
  void drawWorldLine(const QvGePoint3d&, const QvGePoint3d&) override {}

  void log(const std::string& line) { lines.push_back(line); }
  template <typename T>
  static std::string values(const char* name, const T* array, std::int32_t count) {
    // A null array prints nothing at all, while an array with a count of zero still prints its
    // label, so absent and empty can be told apart.
    if (array == nullptr) return "";
    std::string out = std::string(" ") + name;
    for (std::int32_t i = 0; i < count; ++i) out += (i ? "," : "") + std::to_string(array[i]);
    return out;
  }
  static std::string stubs(const char* name, QvDbStub* const* array, std::int32_t count) {
    if (array == nullptr) return "";
    std::string out = std::string(" ") + name;
    // Prints the pointer's own value and never follows it, so tests can pass small made-up numbers
    // as stubs.
    for (std::int32_t i = 0; i < count; ++i)
      out += (i ? "," : "") + std::to_string(reinterpret_cast<std::intptr_t>(array[i]));
    return out;
  }
  static std::string attributes(const QvGiEdgeAttributes* a, std::int32_t count) {
    // "e-" stands for no attributes at all, and "e:" for a struct whose arrays may each be
    // missing.
    if (a == nullptr) return " e-";
    return " e:" + values("c", a->colors, count) + stubs("l", a->layerIds, count) +
           stubs("t", a->linetypeIds, count) + values("m", a->selectionMarkers, count) +
           values("v", a->visibility, count);
  }
  static std::string attributes(const QvGiFaceAttributes* a, std::int32_t count) {
    if (a == nullptr) return " f-";
    std::string normals;
    // The null test sits in the loop condition, so missing normals simply give an empty text.
    for (std::int32_t i = 0; a->normals && i < count; ++i) normals += " n" + text(a->normals[i]);
    return " f:" + values("c", a->colors, count) + stubs("l", a->layerIds, count) +
           values("m", a->selectionMarkers, count) + normals + values("v", a->visibility, count);
  }
  static std::string attributes(const QvGiVertexAttributes* a, std::int32_t count) {
    if (a == nullptr) return " v-";
    std::string normals;
    for (std::int32_t i = 0; a->normals && i < count; ++i) normals += " n" + text(a->normals[i]);
    // Only normals and orientation are recorded for vertices.
    return " v:" + normals + " o" + std::to_string(a->orientation);
  }
  // The edge and face counts of the shell being drawn, which the test knows.
  std::int32_t shellEdges = 0;
  std::int32_t shellFaces = 0;
  static std::string list(std::int32_t count, const QvGePoint3d* points) {
    std::string out;
    for (std::int32_t i = 0; i < count; ++i) out += " " + text(points[i]);
    return out;
  }
  // One entry per recorded call, in call order. Nothing here empties it, so a test that replays
  // several streams clears it in between.
  std::vector<std::string> lines;
};

