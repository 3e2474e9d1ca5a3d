// The geometry recorder and player: every primitive recorded and played back reaches the
// destination with the same arguments; replays stop at the recording's size, and a recording
// cut short delivers what came before the cut and then fails.
#include "kit/gi/conveyor/geometry_recorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "kit/ge/ellip_arc3d.h"
#include "kit/ge/knot_vector.h"
#include "kit/ge/nurb_curve.h"
#include "kit/gi/primitive_attributes.h"
#include "kit/gi/sub_entity_traits.h"
#include "kit/rx/error.h"

namespace {

// Writes every call with all its arguments, one line each.
class Trace : public QvGiConveyorGeometry {
 public:
  // The traces are compared as text. Numbers have the stream's default six significant digits, so
  // a smaller difference does not show.
  std::ostringstream out;

  // Only the name is written, as no test here draws a lightweight polyline.
  void onPline(const QvGiPolyline&, const QvGeTransform3d*, std::uint32_t, std::uint32_t) override { out << "pline\n"; }
  void onPolyline(std::int32_t count, const QvGePoint3d* points, const QvGeVector3d* normal,
                  const QvGeVector3d* extrusion, std::int32_t marker) override {
    out << "polyline" << pts(points, count) << opt(normal) << opt(extrusion) << " " << marker << "\n";
  }
  void onPolygon(std::int32_t count, const QvGePoint3d* points, const QvGeVector3d* normal,
                 const QvGeVector3d* extrusion) override {
    out << "polygon" << pts(points, count) << opt(normal) << opt(extrusion) << "\n";
  }
  void onXline(const QvGePoint3d& a, const QvGePoint3d& b) override { out << "xline" << p(a) << p(b) << "\n"; }
  void onRay(const QvGePoint3d& a, const QvGePoint3d& b) override { out << "ray" << p(a) << p(b) << "\n"; }
  void onMesh(std::int32_t rows, std::int32_t columns, const QvGePoint3d* vertices, const QvGiEdgeAttributes* edges,
              const QvGiFaceAttributes* faces, const QvGiVertexAttributes* data) override {
    // One vertex for each crossing of a row and a column. Edges run along the rows and then along
    // the columns: 3 by 4 gives 3 * 3 + 4 * 2 = 17, and the faces between them are 2 * 3 = 6.
    const int n = rows * columns;
    out << "mesh " << rows << "x" << columns << pts(vertices, n)
        << attributes(edges, rows * (columns - 1) + columns * (rows - 1)) << attributes(faces, (rows - 1) * (columns - 1))
        << attributes(data, n) << "\n";
  }
  void onShell(std::int32_t count, const QvGePoint3d* vertices, std::int32_t length, const std::int32_t* list,
               const QvGiEdgeAttributes* edges, const QvGiFaceAttributes* faces, const QvGiVertexAttributes* data) override {
    // The edge and face counts come from the members, which must be set before the shell is drawn.
    // Left at 0, the attribute arrays would be written as empty and their values not compared.
    out << "shell" << pts(vertices, count) << " list" << ints(list, length) << attributes(edges, edgeCount)
        << attributes(faces, faceCount) << attributes(data, count) << "\n";
  }
  void onCircle3Points(const QvGePoint3d& a, const QvGePoint3d& b, const QvGePoint3d& c, const QvGeVector3d* e) override {
    out << "circle3" << p(a) << p(b) << p(c) << opt(e) << "\n";
  }
  void onCircle(const QvGePoint3d& c, double r, const QvGeVector3d& n, const QvGeVector3d* e) override {
    out << "circle" << p(c) << " " << r << v(n) << opt(e) << "\n";
  }
  void onArc3Points(const QvGePoint3d& a, const QvGePoint3d& b, const QvGePoint3d& c, std::int32_t kind,
                    const QvGeVector3d* e) override {
    out << "arc3" << p(a) << p(b) << p(c) << " " << kind << opt(e) << "\n";
  }
  void onArc(const QvGePoint3d& c, double r, const QvGeVector3d& n, const QvGeVector3d& s, double sweep,
             std::int32_t kind, const QvGeVector3d* e) override {
    out << "arc" << p(c) << " " << r << v(n) << v(s) << " " << sweep << " " << kind << opt(e) << "\n";
  }
  void onEllipArc(const QvGeEllipArc3d& a, const QvGePoint3d* ends, std::int32_t kind, const QvGeVector3d* e) override {
    // Each axis is multiplied by its radius, so that direction and length are compared together.
    // Null end points appear as empty brackets.
    out << "ellipse" << p(a.center()) << v(a.majorAxis() * a.majorRadius()) << v(a.minorAxis() * a.minorRadius())
        << " " << a.startAngle() << " " << a.endAngle() << pts(ends, ends != nullptr ? 2 : 0) << " " << kind << opt(e)
        << "\n";
  }
  void onNurbs(const QvGeNurbCurve3d& curve) override {
    int degree = 0;
    bool rational = false, periodic = false;
    QvGeKnotVector knots;
    QvGePoint3dArray points;
    QvGeDoubleArray weights;
    // The curve is taken apart into its definition, because the player delivers a curve object of
    // its own and only the contents can be compared.
    curve.getDefinition(degree, rational, periodic, knots, points, weights);
    out << "nurbs " << degree;
    for (int i = 0; i < knots.length(); ++i) out << " " << knots.knotAt(i);
    for (const QvGePoint3d& q : points) out << p(q);
    for (double w : weights) out << " w" << w;
    out << "\n";
  }
  void onText(const QvGePoint3d& at, const QvGeVector3d& d, const QvGeVector3d& u, const char16_t* text,
              std::int32_t count, bool raw, const QvGiTextStyle* style, const QvGeVector3d* e) override {
    out << "text" << p(at) << v(d) << v(u) << " ";
    for (std::int32_t i = 0; i < count; ++i) out << char(text[i]);
    // The style is written as an address: the replay must hand back the same pointer, and what it
    // points to is not read.
    out << " " << raw << " " << style << opt(e) << "\n";
  }
  void onShape(const QvGePoint3d& at, const QvGeVector3d& d, const QvGeVector3d& u, std::int32_t number,
               const QvGiTextStyle* style, const QvGeVector3d* e) override {
    out << "shape" << p(at) << v(d) << v(u) << " " << number << " " << style << opt(e) << "\n";
  }
  void onRasterImage(const QvGePoint3d& o, const QvGeVector3d& u, const QvGeVector3d& w, const QvGiRasterImage* image,
                     const QvGePoint2d* boundary, std::uint32_t count, bool transparent, double brightness,
                     double contrast, double fade) override {
    // The flag at the end keeps a null boundary apart from one that has no points.
    out << "raster" << p(o) << v(u) << v(w) << " " << image << " " << (boundary != nullptr);
    for (std::uint32_t i = 0; boundary != nullptr && i < count; ++i) out << " " << boundary[i].x << "," << boundary[i].y;
    out << " " << transparent << " " << brightness << " " << contrast << " " << fade << "\n";
  }
  void onMetafile(const QvGePoint3d& o, const QvGeVector3d& u, const QvGeVector3d& w, const QvRxObject* metafile,
                  bool aligned, bool clipping) override {
    out << "metafile" << p(o) << v(u) << v(w) << " " << metafile << " " << aligned << clipping << "\n";
  }

  // The edge and face counts of the next shell (the trace does not work them out itself).
  int edgeCount = 0, faceCount = 0;

 private:
  static std::string p(const QvGePoint3d& q) {
    std::ostringstream s;
    s << " (" << q.x << "," << q.y << "," << q.z << ")";
    return s.str();
  }
  static std::string v(const QvGeVector3d& q) { return p(QvGePoint3d(q.x, q.y, q.z)); }
  // A null vector reads "none" and a zero one "(0,0,0)". ZeroVectorsComeBackAsNone relies on that
  // difference.
  static std::string opt(const QvGeVector3d* q) { return q != nullptr ? v(*q) : " none"; }
  static std::string pts(const QvGePoint3d* q, int n) {
    std::string s = " [";
    for (int i = 0; q != nullptr && i < n; ++i) s += p(q[i]);
    return s + " ]";
  }
  template <class T>
  static std::string ints(const T* values, int n) {
    // The dash marks an array that is absent, whereas a present array of length 0 gives an empty
    // string.
    if (values == nullptr) return " -";
    std::ostringstream s;
    // The unary plus turns 8-bit values into int; without it the stream would write them as
    // characters.
    for (int i = 0; i < n; ++i) s << " " << +values[i];
    return s.str();
  }
  static std::string attributes(const QvGiEdgeAttributes* e, int n) {
    if (e == nullptr) return " edges:none";
    // For layer ids only their presence is noted, not their values.
    return " edges:" + ints(e->colors, n) + ints(e->trueColors, n) + ints(e->selectionMarkers, n) +
           ints(e->visibility, n) + (e->layerIds != nullptr ? " layers" : "");
  }
  static std::string attributes(const QvGiFaceAttributes* f, int n) {
    if (f == nullptr) return " faces:none";
    std::string s = " faces:" + ints(f->colors, n) + ints(f->transparencies, n) + ints(f->visibility, n);
    for (int i = 0; f->normals != nullptr && i < n; ++i) s += v(f->normals[i]);
    // Of a mapper only the tiling is written, so a difference in its other settings does not show
    // in the trace.
    for (int i = 0; f->mappers != nullptr && i < n; ++i) s += " map" + std::to_string(f->mappers[i].tiling);
    return s;
  }
  static std::string attributes(const QvGiVertexAttributes* d, int n) {
    if (d == nullptr) return " vertices:none";
    std::string s = " vertices: " + std::to_string(d->orientation) + ints(d->trueColors, n);
    for (int i = 0; d->normals != nullptr && i < n; ++i) s += v(d->normals[i]);
    return s;
  }
};

// Records the drawing, replays it and answers both traces: drawn straight and replayed.
std::pair<std::string, std::string> roundTrip(const std::function<void(QvGiConveyorGeometry&)>& draw,
                                              int shellEdges = 0, int shellFaces = 0) {
  // The drawing runs twice, once into the trace and once into the recorder, so it must make the
  // same calls with the same pointers each time.
  Trace straight, replayed;
  straight.edgeCount = replayed.edgeCount = shellEdges;
  straight.faceCount = replayed.faceCount = shellFaces;
  draw(straight);
  QvGiGeometryRecorder recorder;
  // Writing starts at position 0, so the position after drawing is also the size of the recording.
  recorder.stream().seek(0, 0);
  draw(recorder);
  // Has to be read before the rewind, which moves the position back to the start.
  const std::uint64_t size = recorder.stream().position();
  recorder.stream().rewind();
  QvGiGeometryPlayer(recorder.stream(), replayed).play(size);
  return {straight.out.str(), replayed.out.str()};
}

const QvGePoint3d kUnitSquare[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
const QvGeVector3d kUp{0, 0, 1};
const QvGeVector3d kRaise{0, 0, 2};

TEST(GeometryRecorder, EveryPrimitivePlaysBackWithItsArguments) {
  // The addresses of three ints stand for a style, an image and a metafile. They are distinct, so
  // a mix-up would show in the trace, but there are no such objects behind them and nothing may
  // read through them.
  int tags[3] = {};
  const auto* style = reinterpret_cast<const QvGiTextStyle*>(&tags[0]);
  const auto* image = reinterpret_cast<const QvGiRasterImage*>(&tags[1]);
  const auto* metafile = reinterpret_cast<const QvRxObject*>(&tags[2]);
  const QvGePoint2d boundary[3] = {{0, 0}, {4, 0}, {0, 3}};
  // Neither point lies on the ellipse below, so a player that worked the end points out from the
  // curve would be noticed.
  const QvGePoint3d ends[2] = {{2, 0, 0}, {0, 1, 0}};
  // Degree 2 with 3 control points needs 3 + 2 + 1 = 6 knots. The middle weight of 0.5 differs
  // from the others, so the weights matter to the curve.
  const double knots[] = {0, 0, 0, 1, 1, 1};
  const QvGePoint3d controls[3] = {{0, 0, 0}, {1, 2, 0}, {2, 0, 0}};
  const double weights[3] = {1, 0.5, 1};
  const QvGeNurbCurve3d nurbs(2, QvGeKnotVector(6, knots), controls, 3, weights, 3);
  const QvGeEllipArc3d ellipse({1, 1, 0}, {1, 0, 0}, {0, 1, 0}, 2, 1, 0.25, 2.5);
  struct Case {
    const char* name;
    std::function<void(QvGiConveyorGeometry&)> draw;
  } cases[] = {
      {"polyline bare", [](QvGiConveyorGeometry& g) { g.onPolyline(4, kUnitSquare, nullptr, nullptr, -1); }},
      {"polyline with all", [](QvGiConveyorGeometry& g) { g.onPolyline(2, kUnitSquare, &kUp, &kRaise, 7); }},
      {"polygon", [](QvGiConveyorGeometry& g) { g.onPolygon(4, kUnitSquare, &kUp, nullptr); }},
      {"polygon extruded", [](QvGiConveyorGeometry& g) { g.onPolygon(3, kUnitSquare, &kUp, &kRaise); }},
      {"lines", [](QvGiConveyorGeometry& g) { g.onXline(kUnitSquare[0], kUnitSquare[1]), g.onRay(kUnitSquare[2], kUnitSquare[3]); }},
      {"circles", [](QvGiConveyorGeometry& g) {
         g.onCircle({1, 2, 3}, 4, kUp, &kRaise);
         g.onCircle3Points(kUnitSquare[0], kUnitSquare[1], kUnitSquare[2], nullptr);
       }},
      {"arcs", [](QvGiConveyorGeometry& g) {
         g.onArc({1, 2, 3}, 4, kUp, {1, 0, 0}, 1.5, 1, nullptr);
         g.onArc3Points(kUnitSquare[0], kUnitSquare[1], kUnitSquare[2], 2, &kRaise);
       }},
      {"ellipse", [&](QvGiConveyorGeometry& g) {
         g.onEllipArc(ellipse, ends, 1, &kRaise);
         // The same ellipse without end points or extrusion: both must come back as absent.
         // Following the fuller record, it also shows that the first one was read to its exact
         // end.
         g.onEllipArc(ellipse, nullptr, 0, nullptr);
       }},
      {"nurbs", [&](QvGiConveyorGeometry& g) { g.onNurbs(nurbs); }},
      {"text and shape", [&](QvGiConveyorGeometry& g) {
         g.onText({1, 2, 0}, {1, 0, 0}, {0, 1, 0}, u"HELLO", 5, true, style, &kRaise);
         g.onShape({1, 2, 0}, {1, 0, 0}, {0, 1, 0}, 132, style, nullptr);
       }},
      {"raster and metafile", [&](QvGiConveyorGeometry& g) {
         g.onRasterImage({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, image, boundary, 3, true, 50, 60, 10);
         // Here the boundary is null with a count of 0, the other form a raster image can take.
         g.onRasterImage({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, image, nullptr, 0, false, 0, 0, 0);
         g.onMetafile({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, metafile, true, false);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has a recorder of its own, so a failure in one leaves the next unaffected.
    const auto [straight, replayed] = roundTrip(c.draw);
    EXPECT_EQ(replayed, straight);
  }
}

// A mesh of 3 by 4 has 17 edges and 6 faces; a shell's face list (4, 0, 1, 2, 3, -3, 4, 5, 6)
// 7 edges and 1 face: their attribute arrays come back with those counts.
TEST(GeometryRecorder, MeshesAndShellsKeepTheirAttributes) {
  // Row by row, with vertex (r, c) at index r * 4 + c. The shell below uses the first seven of the
  // twelve points.
  std::vector<QvGePoint3d> grid;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) grid.emplace_back(c, r, 0);
  std::vector<std::uint16_t> edgeColors(17);
  std::vector<std::uint8_t> visibility(17);
  // The colours run from 1 to 17 without repeats, so a lost or shifted entry changes the trace;
  // the visibility alternates between 0 and 1.
  for (int i = 0; i < 17; ++i) edgeColors[i] = std::uint16_t(i + 1), visibility[i] = std::uint8_t(i % 2);
  std::vector<std::uint32_t> transparencies(6, 0x020000FF);
  std::vector<QvGeVector3d> faceNormals(6, kUp);
  std::vector<QvGiMappingSettings> mappers(6);
  // Only the last mapper is marked, so its tiling comes back in the right place only if the array
  // is carried to its end.
  mappers[5].tiling = 3;
  std::vector<std::uint32_t> vertexColors(12, 0xC2123456);
  QvGiEdgeAttributes edges;
  edges.colors = edgeColors.data();
  edges.visibility = visibility.data();
  QvGiFaceAttributes faces;
  faces.transparencies = transparencies.data();
  faces.normals = faceNormals.data();
  faces.mappers = mappers.data();
  QvGiVertexAttributes vertices;
  vertices.orientation = 1;
  vertices.trueColors = vertexColors.data();
  // The second mesh has no attributes at all. It also follows directly on the first, so reading
  // too much or too little of the first one's arrays would spoil it.
  auto [straight, replayed] = roundTrip([&](QvGiConveyorGeometry& g) {
    g.onMesh(3, 4, grid.data(), &edges, &faces, &vertices);
    g.onMesh(3, 4, grid.data(), nullptr, nullptr, nullptr);
  });
  EXPECT_EQ(replayed, straight);
  // A face of 4 vertices, then -3 for a hole of 3 vertices in that face. The loops have 4 + 3 = 7
  // edges, and the negative count starts no new face.
  const std::int32_t list[] = {4, 0, 1, 2, 3, -3, 4, 5, 6};
  // The shell reuses the mesh's longer arrays, and only the first 7 edge entries, 1 face entry and
  // 7 vertex entries take part. The trailing 7 and 1 give the traces the counts they cannot find
  // themselves.
  std::tie(straight, replayed) = roundTrip(
      [&](QvGiConveyorGeometry& g) { g.onShell(7, grid.data(), 9, list, &edges, &faces, &vertices); }, 7, 1);
  EXPECT_EQ(replayed, straight);
}

// What a replay gives back that differs from what was recorded: no extrusion for a zero one,
// and a lightweight polyline, which is not recorded, at all.
TEST(GeometryRecorder, ZeroVectorsComeBackAsNone) {
  const QvGeVector3d zero;
  const auto [straight, replayed] = roundTrip([&](QvGiConveyorGeometry& g) {
    g.onCircle({0, 0, 0}, 1, kUp, &zero);
    g.onPolygon(3, kUnitSquare, &zero, &zero);
  });
  // The straight trace shows the zero vectors as (0,0,0), so the two texts must differ. The exact
  // replay is spelled out next: a zero normal is dropped from the polygon just like a zero
  // extrusion, while the circle keeps its non-zero normal.
  EXPECT_NE(replayed, straight);
  EXPECT_EQ(replayed,
            "circle (0,0,0) 1 (0,0,1) none\n"
            "polygon [ (0,0,0) (1,0,0) (1,1,0) ] none none\n");
}

// A replay reads up to the recording's size only: nothing for size 0, only its own records for
// a recording shorter than one made before in the same stream, and the records before a cut
// (then code 46) for one cut short; an unknown kind gives code 5.
TEST(GeometryRecorder, ReplaysStopAtTheSizeAndFailAtACut) {
  // All the size cases share this one stream. It first gets three lines; the ray then overwrites
  // the first of them, and the other two stay behind it.
  QvGiGeometryRecorder recorder;
  QvMemoryStream& stream = recorder.stream();
  for (int i = 0; i < 3; ++i) recorder.onXline(kUnitSquare[i], kUnitSquare[i + 1]);
  const std::uint64_t three = stream.position();
  stream.seek(0, 0);
  recorder.onRay(kUnitSquare[0], kUnitSquare[1]);
  // The end of the ray's record. Older data follows it in the stream, so only the size given to
  // play() can stop the replay here.
  const std::uint64_t one = stream.position();
  const struct {
    const char* name;
    std::uint64_t size;
    std::size_t delivered;
    int code;
  } cases[] = {
      {"empty", 0, 0, 0},
      {"shorter over longer", one, 1, 0},
      {"cut inside the third record", three - 1, 3 - 1, eQvUnexpectedEof},
      {"cut inside the kind", one + 2, 1, eQvUnexpectedEof},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Trace trace;
    // Each replay moves the position, so every case has to start again from the beginning.
    stream.rewind();
    // Stays 0 when play() returns normally, which is what the cases without an error expect.
    int code = 0;
    try {
      QvGiGeometryPlayer(stream, trace).play(c.size);
    } catch (const QvError& error) {
      code = error.code();
    }
    EXPECT_EQ(code, c.code);
    const std::string lines = trace.out.str();
    // The trace writes one line for each call, so the line breaks count the primitives delivered,
    // including those that came before an exception.
    EXPECT_EQ(std::size_t(std::count(lines.begin(), lines.end(), '\n')), c.delivered);
  }
  stream.seek(0, 0);
  // The length is given because the text contains zero bytes. The size of 4 passed to play()
  // covers just the kind, so the failure comes from its value and not from missing data.
  stream.putBytes("\x06\0\0\0", 4);  // kind 6 is none
  stream.rewind();
  Trace trace;
  try {
    QvGiGeometryPlayer(stream, trace).play(4);
    // Reached only if play() returns normally; without it, a missing exception would let the test
    // pass unnoticed.
    ADD_FAILURE() << "an unknown kind was played";
  } catch (const QvError& error) {
    EXPECT_EQ(error.code(), eQvInvalidInput);
  }
  // A count that the recording cannot hold ends it before anything is grown.
  stream.seek(0, 0);
  // The kind, 5, then a count of 2147483647, the largest 32-bit signed value, with no points after
  // it. The recording is 8 bytes long, so the count can be refused by comparing it with what is
  // left.
  const std::int32_t polyline[2] = {5, 0x7FFFFFFF};
  stream.putBytes(polyline, 8);
  const std::uint64_t size = stream.position();
  stream.rewind();
  try {
    QvGiGeometryPlayer(stream, trace).play(size);
    ADD_FAILURE() << "a polyline of two billion points was played";
  } catch (const QvError& error) {
    EXPECT_EQ(error.code(), eQvUnexpectedEof);
  }
}

}  // namespace
