// A conveyor geometry for tests that keeps what it receives: the kind of each primitive with
// its points (polyline points, centres, arc end points) and the curve it carried.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "kit/ge/circ_arc3d.h"
#include "kit/ge/ellip_arc3d.h"
#include "kit/gi/conveyor/conveyor_geometry.h"

// One record serves every kind of primitive, so a handler fills the fields its primitive carries
// and the others keep their defaults. A radius of 0 on a polyline record, for example, only means
// that nothing set it.
struct QvGiRecordedPrimitive {
  std::string kind;
  std::vector<QvGePoint3d> points;
  std::vector<std::int32_t> faceList;
  double radius = 0.0;
  double sweep = 0.0;
  QvGeVector3d normal;
  // Set by withVectors alone, so for polylines and polygons. Circles and arcs store their normal
  // but leave this false.
  bool hasNormal = false;
  QvGeVector3d extrusion;
  bool hasExtrusion = false;
  QvGeEllipArc3d ellipse;
};

// Each handler goes through add(), which appends a record, and then fills in what is special to
// its primitive. Primitives with no override here are left to the base class.
class QvGiRecorder : public QvGiEmptyGeometry {
 public:
  // In order of arrival. Tests clear it to count from a fresh start. A reference into it holds
  // only until the next primitive arrives, as growing the vector may move its elements.
  std::vector<QvGiRecordedPrimitive> received;

  void onPolyline(std::int32_t count, const QvGePoint3d* points, const QvGeVector3d* normal,
                  const QvGeVector3d* extrusion, std::int32_t) override {
    withVectors(add("polyline", points, count), normal, extrusion);
  }
  void onPolygon(std::int32_t count, const QvGePoint3d* points, const QvGeVector3d* normal,
                 const QvGeVector3d* extrusion) override {
    withVectors(add("polygon", points, count), normal, extrusion);
  }
  void onXline(const QvGePoint3d& first, const QvGePoint3d& second) override {
    const QvGePoint3d both[2] = {first, second};
    add("xline", both, 2);
  }
  void onRay(const QvGePoint3d& base, const QvGePoint3d& through) override {
    const QvGePoint3d both[2] = {base, through};
    add("ray", both, 2);
  }
  void onText(const QvGePoint3d& position, const QvGeVector3d&, const QvGeVector3d&,
              const char16_t*, std::int32_t, bool, const QvGiTextStyle*,
              const QvGeVector3d*) override {
    add("text", &position, 1);
  }
  void onShape(const QvGePoint3d& position, const QvGeVector3d&, const QvGeVector3d&,
               std::int32_t, const QvGiTextStyle*, const QvGeVector3d*) override {
    add("shape", &position, 1);
  }
  // The image's boundary points, at z 0.
  void onRasterImage(const QvGePoint3d&, const QvGeVector3d&, const QvGeVector3d&,
                     const QvGiRasterImage*, const QvGePoint2d* boundary, std::uint32_t count,
                     bool, double, double, double) override {
    // The boundary is 2D and add() takes 3D points, so the record starts without points and they
    // are appended one by one. A null boundary is fine only with a count of 0.
    QvGiRecordedPrimitive& r = add("raster", nullptr, 0);
    for (std::uint32_t i = 0; i < count; ++i) r.points.emplace_back(boundary[i].x, boundary[i].y, 0);
  }
  void onMetafile(const QvGePoint3d& origin, const QvGeVector3d&, const QvGeVector3d&,
                  const QvRxObject*, bool, bool) override {
    add("metafile", &origin, 1);
  }
  void onMesh(std::int32_t rows, std::int32_t columns, const QvGePoint3d* vertices,
              const QvGiEdgeAttributes*, const QvGiFaceAttributes*,
              const QvGiVertexAttributes*) override {
    // Both sizes are tested before multiplying, because -2 by -3 would otherwise pass as 6
    // vertices. A mesh of 3 by 4 copies 12.
    add("mesh", vertices, rows > 0 && columns > 0 ? rows * columns : 0);
  }
  void onShell(std::int32_t vertexCount, const QvGePoint3d* vertices, std::int32_t faceListLength,
               const std::int32_t* faceList, const QvGiEdgeAttributes*,
               const QvGiFaceAttributes*, const QvGiVertexAttributes*) override {
    // The list is kept raw, with vertex counts and indices mixed as they came; its length counts
    // entries, not faces.
    add("shell", vertices, vertexCount).faceList.assign(faceList, faceList + faceListLength);
  }
  void onCircle(const QvGePoint3d& center, double radius, const QvGeVector3d& normal,
                const QvGeVector3d*) override {
    QvGiRecordedPrimitive& r = add("circle", &center, 1);
    r.radius = radius;
    r.normal = normal;
  }
  void onArc(const QvGePoint3d& center, double radius, const QvGeVector3d& normal,
             const QvGeVector3d& startVector, double sweep, std::int32_t,
             const QvGeVector3d*) override {
    QvGiRecordedPrimitive& r = add("arc", &center, 1);
    r.radius = radius;
    r.normal = normal;
    r.sweep = sweep;
    // The end point of the arc, turned about its normal from the start vector.
    QvGeVector3d end = startVector.unitCopy() * radius;
    // With radius 2, start vector (1, 0, 0), normal (0, 0, 1) and a sweep of pi / 2, the end
    // vector becomes (0, 2, 0). The record then holds the centre followed by the centre plus that
    // vector; the start point is not kept.
    end.rotateAboutAxis(sweep, normal.unitCopy());
    r.points.push_back(center + end);
  }
  void onEllipArc(const QvGeEllipArc3d& arc, const QvGePoint3d* endPoints, std::int32_t,
                  const QvGeVector3d*) override {
    QvGiRecordedPrimitive& r = add("ellipse", endPoints, endPoints != nullptr ? 2 : 0);
    r.ellipse = arc;
  }

 private:
  static void withVectors(QvGiRecordedPrimitive& r, const QvGeVector3d* normal,
                          const QvGeVector3d* extrusion) {
    // The flag tells a missing vector from a zero one, since both leave the same value in the
    // record.
    r.hasNormal = normal != nullptr;
    if (normal != nullptr) r.normal = *normal;
    r.hasExtrusion = extrusion != nullptr;
    if (extrusion != nullptr) r.extrusion = *extrusion;
  }
  QvGiRecordedPrimitive& add(const char* kind, const QvGePoint3d* points, std::int32_t count) {
    // The values follow the order of the struct's fields, so a field inserted in the middle of the
    // struct needs its place here too.
    received.push_back({kind, {}, {}, 0.0, 0.0, {}, false, {}, false, {}});
    if (points != nullptr) received.back().points.assign(points, points + count);
    return received.back();
  }
};

// The area a polygon encloses, seen from above.
inline double qvGiAreaFromAbove(const std::vector<QvGePoint3d>& polygon) {
  double sum = 0;
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    // The modulo joins the last point back to the first. The unit square (0,0), (1,0), (1,1),
    // (0,1) sums 0 + 1 + 1 + 0 = 2, so the area is 1. Without points the loop is skipped and the
    // answer is 0.
    const QvGePoint3d &p = polygon[i], &q = polygon[(i + 1) % polygon.size()];
    sum += p.x * q.y - q.x * p.y;
  }
  // The sum is negative for clockwise polygons; the absolute value makes the direction irrelevant.
  return std::fabs(sum) / 2;
}
