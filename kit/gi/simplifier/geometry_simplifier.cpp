/*
 * Breaks curves, polygons, text, shapes and raster images down into polylines and shells. Curve
 * handlers sample their curve and pass the points through closedCurveOut or arcPointsOut to
 * onPolyline or onPolygon; these are virtual, so an override sees the broken-down curves too.
 * Without an extrusion those two end in polylineOut and polygonAsShell, with one they build a mesh
 * or a prism shell. Text and shapes go to the drawing context, which draws back into this object.
 * setDrawContext supplies the context, traits and render mode that decide between filling and
 * outlining, and setVertexData must come before any of the indexed outputs, which look their
 * points up in it.
 */
#include "kit/gi/simplifier/geometry_simplifier.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "kit/ge/ellip_arc3d.h"
#include "kit/ge/geometry_error.h"
#include "kit/ge/nurb_curve.h"
#include "kit/gi/context.h"
#include "kit/gi/conveyor/style_font.h"
#include "kit/gi/primitive_attributes.h"
#include "kit/gi/raster_image.h"
#include "kit/gi/text_style.h"
#include "kit/gi/vectorize/conveyor_context.h"
#include "kit/rx/color_word.h"

namespace {

// The end of the sampling range for whole circles, and the sweep from which onArc stops treating a
// tiny arc as a chord.
constexpr double kFullTurn = 6.283185307179586;

std::vector<QvGePoint3d> samplesOf(const QvGeCurve3d& curve, double from, double to,
                                   double tolerance) {
  // Sampled into the geometry kit's array and copied to a vector, because the callers go on to
  // overwrite the end points or append a centre or closing point.
  QvGePoint3dArray points;
  curve.addSamplePoints(from, to, tolerance, points, nullptr);
  return {points.begin(), points.end()};
}

// A null extrusion and one of practically zero length both mean none. Callers dereference the
// pointer only after this has answered true.
bool isExtruding(const QvGeVector3d* extrusion) {
  return extrusion != nullptr && !extrusion->isZeroWithin();
}

// The face list of a prism over n points: the moved cap, the given cap reversed, and the n
// side quads.
std::vector<std::int32_t> qvPrismFaceList(std::int32_t n) {
  // For n = 3 the list is 3 0 1 2, then 3 5 4 3, then the sides 4 1 0 3 4, 4 2 1 4 5 and 4 0 2 5
  // 3: 7n + 2 = 23 entries. Indices below n are the moved points and the rest the given ones, so
  // onPolygon must lay out its vertices in that order.
  std::vector<std::int32_t> list{n};
  for (std::int32_t i = 0; i < n; ++i) list.push_back(i);
  list.push_back(n);
  // Running this cap backwards turns it away from the other one. Together with the order of the
  // side quads it makes two faces that share an edge run along it in opposite directions.
  for (std::int32_t i = 2 * n - 1; i >= n; --i) list.push_back(i);
  for (std::int32_t i = 0; i + 1 < n; ++i) list.insert(list.end(), {4, i + 1, i, n + i, n + i + 1});
  // The last side wraps round from point n - 1 to point 0, which the loop's i + 1 cannot express.
  list.insert(list.end(), {4, 0, n - 1, 2 * n - 1, n});
  return list;
}

}  // namespace

// The context and its traits are borrowed, so disconnect with null before they go away. The render
// mode is copied here and does not follow later changes of the view; setRenderMode or another call
// brings it up to date.
void QvGiGeometrySimplifier::setDrawContext(QvGiConveyorContext* context) {
  context_ = context;
  renderMode_ = context != nullptr ? context->viewRenderMode() : 0;
  traits_ = context != nullptr ? &context->subEntityTraits() : nullptr;
}

double QvGiGeometrySimplifier::deviation(std::uint32_t kind, const QvGePoint3d& point) const {
  return deviation_.deviation(kind, point);
}

// Only the pointers are kept. The arrays must outlive every indexed output that follows, and count
// is the bound gathered checks indices against.
void QvGiGeometrySimplifier::setVertexData(std::int32_t count, const QvGePoint3d* vertices,
                                           const QvGiVertexAttributes* attributes) {
  vertexCount_ = count;
  vertices_ = vertices;
  vertexAttributes_ = attributes;
}

std::uint32_t QvGiGeometrySimplifier::fillType() {
  // The curve code fills on the value 1 alone, so the 2 given without a context means outlines.
  return context_ != nullptr ? context_->resolvedTraits().fillType : 2u;
}

bool QvGiGeometrySimplifier::isDrawAborted() const {
  return context_ != nullptr && context_->conveyorDrawAborted();
}

void QvGiGeometrySimplifier::beforeGeometry() {
  if (context_ != nullptr) context_->beforeGeometry();
}

bool QvGiGeometrySimplifier::fillAndEdgeModes(bool& drawEdges) {
  return qvGiFillAndEdgeModes(renderMode_, context_ != nullptr ? &context_->resolvedTraits() : nullptr, drawEdges);
}

bool QvGiGeometrySimplifier::isFillOn() {
  bool edges = false;
  return fillAndEdgeModes(edges);
}

// ---- Curves ------------------------------------------------------------------------------

void QvGiGeometrySimplifier::closedCurveOut(std::vector<QvGePoint3d>& points,
                                            const QvGeVector3d& normal,
                                            const QvGeVector3d* extrusion) {
  // The sample at the full turn can differ from the first by rounding, so it is overwritten to
  // close the ring exactly. The repeated point stays in the count, for the polygon as well as for
  // the polyline.
  if (!points.empty()) points.back() = points.front();
  const auto count = std::int32_t(points.size());
  // Filling needs both render mode 0 and fill type 1. In any other mode a closed curve is drawn as
  // its outline, whatever the fill type says.
  if (renderMode_ == 0 && fillType() == 1)
    onPolygon(count, points.data(), &normal, extrusion);
  else
    onPolyline(count, points.data(), &normal, extrusion, -1);
}

void QvGiGeometrySimplifier::onCircle(const QvGePoint3d& center, double radius,
                                      const QvGeVector3d& normal, const QvGeVector3d* extrusion) {
  const QvGeCircArc3d circle(center, normal, radius);
  std::vector<QvGePoint3d> points = samplesOf(circle, 0.0, kFullTurn, deviation(0, center));
  closedCurveOut(points, normal, extrusion);
}

void QvGiGeometrySimplifier::onCircle3Points(const QvGePoint3d& first, const QvGePoint3d& second,
                                             const QvGePoint3d& third,
                                             const QvGeVector3d* extrusion) {
  QvGeCircArc3d circle;
  int status = 0;
  circle.setThroughPoints(first, second, third, status);
  // Three points that give no circle, such as points on one line, are drawn as the open path
  // through them.
  if (status != 0) {
    const QvGePoint3d points[3] = {first, second, third};
    onPolyline(3, points, extrusion, nullptr, -1);
    return;
  }
  // Setting the circle again from its own centre, normal and radius drops the arc limits left by
  // setThroughPoints, so that the range from 0 to a full turn covers the whole circle.
  // onArc3Points relies on those limits and skips this step.
  circle.setCircle(circle.center(), circle.normal(), circle.radius());
  std::vector<QvGePoint3d> points = samplesOf(circle, 0.0, kFullTurn, deviation(0, second));
  closedCurveOut(points, circle.normal(), extrusion);
}

void QvGiGeometrySimplifier::onArc(const QvGePoint3d& center, double radius,
                                   const QvGeVector3d& normal, const QvGeVector3d& startVector,
                                   double sweep, std::int32_t arcKind,
                                   const QvGeVector3d* extrusion) {
  // Angles are measured from startVector, so the arc runs from 0 to sweep.
  const QvGeCircArc3d arc(center, normal, startVector, radius, 0.0, sweep);
  const double tolerance = deviation(0, center);
  // An arc within the deviation is its chord; a whole turn is a circle, sampled however small
  // (the view's transform stage hands a circle on as such an arc to keep where it starts).
  if (std::abs(radius) <= tolerance && std::abs(sweep) < kFullTurn) {
    // The arc kind no longer matters here: a tiny sector or chord also becomes this one open line.
    // With radius 0.01, deviation 0.05 and half a turn the two ends are joined directly; with the
    // table's initial deviation of 0.0 only a zero radius gets here.
    const QvGePoint3d ends[2] = {arc.startPoint(), arc.endPoint()};
    onPolyline(2, ends, extrusion, nullptr, -1);
    return;
  }
  QvGeInterval interval;
  arc.getInterval(interval);
  std::vector<QvGePoint3d> points =
      samplesOf(arc, interval.lowerBound(), interval.upperBound(), tolerance);
  arcPointsOut(arcKind, center, points, &normal, extrusion);
}

void QvGiGeometrySimplifier::onArc3Points(const QvGePoint3d& start, const QvGePoint3d& middle,
                                          const QvGePoint3d& end, std::int32_t arcKind,
                                          const QvGeVector3d* extrusion) {
  QvGeCircArc3d arc;
  int status = 0;
  arc.setThroughPoints(start, middle, end, status);
  // Without an arc through the points the result is the straight line from start to end, and the
  // middle point is dropped.
  if (status != 0) {
    const QvGePoint3d ends[2] = {start, end};
    onPolyline(2, ends, extrusion, nullptr, -1);
    return;
  }
  QvGeInterval interval;
  arc.getInterval(interval);
  std::vector<QvGePoint3d> points =
      samplesOf(arc, interval.lowerBound(), interval.upperBound(), deviation(0, arc.center()));
  // The computed ends may be off by rounding. Putting the caller's own points back makes the arc
  // meet its neighbours exactly.
  if (!points.empty()) {
    points.front() = start;
    points.back() = end;
  }
  const QvGeVector3d normal = arc.normal();
  arcPointsOut(arcKind, arc.center(), points, &normal, extrusion);
}

void QvGiGeometrySimplifier::onEllipArc(const QvGeEllipArc3d& arc, const QvGePoint3d* endPoints,
                                        std::int32_t arcKind, const QvGeVector3d* extrusion) {
  std::vector<QvGePoint3d> points =
      samplesOf(arc, arc.startAngle(), arc.endAngle(), deviation(1, arc.center()));
  // A caller that knows the exact ends passes two points, which replace the computed ones; null
  // keeps the samples as they are.
  if (endPoints != nullptr && !points.empty()) {
    points.front() = endPoints[0];
    points.back() = endPoints[1];
  }
  // With a zero radius the ellipse collapses to a line and has no plane. Its normal is then not
  // asked for, and null is passed on instead of a meaningless vector.
  const bool hasPlane = arc.majorRadius() > 0.0 && arc.minorRadius() > 0.0;
  const QvGeVector3d normal = hasPlane ? arc.normal() : QvGeVector3d();
  arcPointsOut(arcKind, arc.center(), points, hasPlane ? &normal : nullptr, extrusion);
}

void QvGiGeometrySimplifier::arcPointsOut(std::int32_t arcKind, const QvGePoint3d& center,
                                          std::vector<QvGePoint3d>& points,
                                          const QvGeVector3d* normal,
                                          const QvGeVector3d* extrusion) {
  if (arcKind < 0 || arcKind > 2) return;
  if (arcKind == 0) {
    onPolyline(std::int32_t(points.size()), points.data(), normal, extrusion, -1);
    return;
  }
  // The centre turns the arc into a sector. Samples a, b, c become a, b, c, centre for kind 1 and
  // stay a, b, c for kind 2. The caller's vector is changed in place.
  if (arcKind == 1) points.push_back(center);
  if (renderMode_ == 0 && fillType() == 1) {
    onPolygon(std::int32_t(points.size()), points.data(), normal, extrusion);
    return;
  }
  // A polygon closes by itself, but an outline needs its first point again: a, b, c, centre, a for
  // a sector and a, b, c, a for a chord.
  if (!points.empty()) points.push_back(points.front());
  onPolyline(std::int32_t(points.size()), points.data(), normal, extrusion, -1);
}

void QvGiGeometrySimplifier::onNurbs(const QvGeNurbCurve3d& curve) {
  // The deviation is taken at control point 0, so a curve without control points has to leave
  // first. A NURBS curve goes out as an open polyline and is not filled, even when its ends meet.
  if (curve.controlPointCount() == 0) return;
  const std::vector<QvGePoint3d> points = samplesOf(
      curve, curve.startParameter(), curve.endParameter(), deviation(1, curve.controlPointAt(0)));
  if (!points.empty()) onPolyline(std::int32_t(points.size()), points.data(), nullptr, nullptr, -1);
}

// ---- Polylines and polygons --------------------------------------------------------------

void QvGiGeometrySimplifier::onPolyline(std::int32_t count, const QvGePoint3d* points,
                                        const QvGeVector3d*, const QvGeVector3d* extrusion,
                                        std::int32_t) {
  if (!isExtruding(extrusion)) {
    polylineOut(count, points);
    return;
  }
  // Each point becomes a mesh row of two vertices, itself and its moved copy. Points p0, p1, p2
  // with extrusion e give p0, p0+e, p1, p1+e, p2, p2+e: 3 rows by 2 columns, which is one face per
  // segment.
  std::vector<QvGePoint3d> rows;
  for (std::int32_t i = 0; i < count; ++i) rows.insert(rows.end(), {points[i], points[i] + *extrusion});
  onMesh(count, 2, rows.data(), nullptr, nullptr, nullptr);
}

void QvGiGeometrySimplifier::onPolygon(std::int32_t count, const QvGePoint3d* points,
                                       const QvGeVector3d* normal, const QvGeVector3d* extrusion) {
  if (!isExtruding(extrusion)) {
    polygonAsShell(count, points, normal);
    return;
  }
  // Moved points first, given points second, as qvPrismFaceList numbers them. Swapping the two
  // halves would turn every face of the prism inside out.
  std::vector<QvGePoint3d> prism;
  for (std::int32_t i = 0; i < count; ++i) prism.push_back(points[i] + *extrusion);
  prism.insert(prism.end(), points, points + count);
  const std::vector<std::int32_t> faces = qvPrismFaceList(count);
  onShell(2 * count, prism.data(), std::int32_t(faces.size()), faces.data(), nullptr, nullptr,
          nullptr);
}

// The one face carries the given normal as its face data, and nothing else.
void QvGiGeometrySimplifier::polygonAsShell(std::int32_t count, const QvGePoint3d* points,
                                            const QvGeVector3d* normal) {
  if (count < 3) {
    polylineOut(count, points);
    return;
  }
  // The face list is the corner count followed by 0, 1, 2 and so on, for instance 4 0 1 2 3, hence
  // the length of count + 1.
  std::vector<std::int32_t> face{count};
  for (std::int32_t i = 0; i < count; ++i) face.push_back(i);
  // This record and the face list live on the stack, so they are valid only until onShell returns.
  QvGiFaceAttributes faces;
  faces.normals = normal;
  onShell(count, points, count + 1, face.data(), nullptr, normal != nullptr ? &faces : nullptr, nullptr);
}

const QvGePoint3d* QvGiGeometrySimplifier::gathered(std::int32_t count,
                                                    const std::int32_t* indices) {
  // One buffer serves all calls, so the returned pointer holds only until the next gathering. Each
  // index is checked before its vertex is read.
  buffer_.clear();
  for (std::int32_t i = 0; i < count; ++i) {
    if (indices[i] < 0 || indices[i] >= vertexCount_) qvRaiseInvalidIndex();
    buffer_.push_back(vertices_[indices[i]]);
  }
  return buffer_.data();
}

void QvGiGeometrySimplifier::polylineOutIndexed(std::int32_t count, const std::int32_t* indices) {
  // The points handed over lie in the shared buffer; an override of polylineOut that calls an
  // indexed output again must copy them first.
  polylineOut(count, gathered(count, indices));
}

void QvGiGeometrySimplifier::triangleOut(const std::int32_t* indices, const QvGeVector3d* normal) {
  // Copied out first: polygonAsShell comes back here through onShell with other vertex data.
  const QvGePoint3d* gather = gathered(3, indices);
  const std::vector<QvGePoint3d> corners(gather, gather + 3);
  polygonAsShell(3, corners.data(), normal);
}

void QvGiGeometrySimplifier::polygonOutIndexed(const std::int32_t* face, const std::int32_t*,
                                               const QvGeVector3d* normal) {
  // Only the first loop is read: 4 7 8 9 10 means four corners, vertices 7 to 10. The edge numbers
  // are ignored. The copy below is needed for the same reason as in triangleOut.
  const QvGePoint3d* gather = gathered(face[0], face + 1);
  const std::vector<QvGePoint3d> corners(gather, gather + face[0]);
  polygonAsShell(face[0], corners.data(), normal);
}

// ---- Text, shapes and what is ignored ----------------------------------------------------

void QvGiGeometrySimplifier::onText(const QvGePoint3d& position, const QvGeVector3d& direction,
                                    const QvGeVector3d& up, const char16_t* characters,
                                    std::int32_t count, bool raw, const QvGiTextStyle* style,
                                    const QvGeVector3d* extrusion) {
  if (context_ == nullptr || style == nullptr) return;
  QvGiContext& drawing = *context_->giContext();
  // Quick text replaces the characters by a box only in render mode 0; the other modes draw the
  // real text.
  if (drawing.quickTextMode() && renderMode_ == 0) {
    quickTextOut(position, direction, up, characters, count, raw, *style, extrusion);
    return;
  }
  // Shape fonts draw strokes, never filled; the font itself says which kind it is.
  if (qvGiHasShapeFont(*style) || traits_ == nullptr) {
    drawing.drawText(*this, position, direction, up, characters, count, raw, *style, extrusion);
    return;
  }
  const std::uint32_t saved = traits_->fillType();
  // Outlines drawn by the context come back to this object as polygons and closed curves, which
  // consult the fill type. Setting it here is what makes the letters filled or hollow.
  traits_->setFillType(drawing.isTextFilled() ? 1 : 2);
  beforeGeometry();
  // Restoring in a destructor puts the fill type back even when drawText leaves by an exception.
  // As a local class of a member function it may use the private traits_.
  struct RestoreFill {
    QvGiGeometrySimplifier& self;
    std::uint32_t fill;
    ~RestoreFill() {
      self.traits_->setFillType(fill);
      self.beforeGeometry();
    }
  } restore{*this, saved};
  drawing.drawText(*this, position, direction, up, characters, count, raw, *style, extrusion);
}

// The text's box as an outlined polygon: its corners from the context's measure (fonts give no
// underline and overline positions yet, so every font is boxed by its measured height).
void QvGiGeometrySimplifier::quickTextOut(const QvGePoint3d& position,
                                          const QvGeVector3d& direction, const QvGeVector3d& up,
                                          const char16_t* characters, std::int32_t count,
                                          bool raw, const QvGiTextStyle& style,
                                          const QvGeVector3d* extrusion) {
  QvGePoint3d low, high, end;
  context_->giContext()->textExtents(style, characters, count, raw, low, high, &end);
  const double w = high.x - low.x, h = high.y - low.y;
  // The extents are in the text's own axes, so low gives the offset of the lower left corner. With
  // low (0, -2) and high (10, 5) the box starts 2 below the position and measures 10 along
  // direction by 7 along up.
  const QvGePoint3d p0 = position + direction * low.x + up * low.y;
  const QvGePoint3d box[4] = {p0, p0 + up * h, p0 + up * h + direction * w, p0 + direction * w};
  const std::uint32_t saved = traits_ != nullptr ? traits_->fillType() : 2u;
  // Traits are touched only when the fill type is not 2 already, which spares two needless
  // beforeGeometry calls.
  const bool change = traits_ != nullptr && saved != 2;
  if (change) {
    traits_->setFillType(2);
    beforeGeometry();
  }
  onPolygon(4, box, nullptr, extrusion);
  if (change) {
    traits_->setFillType(saved);
    beforeGeometry();
  }
}

void QvGiGeometrySimplifier::onShape(const QvGePoint3d& position, const QvGeVector3d& direction,
                                     const QvGeVector3d& up, std::int32_t shapeNumber,
                                     const QvGiTextStyle* style, const QvGeVector3d* extrusion) {
  if (context_ == nullptr || style == nullptr) return;
  // The shape number is passed as a single character of the style's font, so only its low 16 bits
  // count.
  context_->giContext()->drawTextRaw(*this, position, direction, up, char16_t(shapeNumber), *style,
                                     extrusion);
}

// The image goes to rasterImageOut first; then its frame (the boundary, else the pixel
// rectangle, in pixel coordinates whose rows run down from the top edge) is drawn as a filled
// white one-face shell, flat shaded; rasterImageDone closes.
void QvGiGeometrySimplifier::onRasterImage(const QvGePoint3d& origin, const QvGeVector3d& u,
                                           const QvGeVector3d& v, const QvGiRasterImage* image,
                                           const QvGePoint2d* boundary, std::uint32_t count,
                                           bool transparent, double brightness, double contrast,
                                           double fade) {
  // Leaving here skips both rasterImageOut and rasterImageDone, so a derived class sees the two as
  // a pair or not at all.
  if (image == nullptr || image->bytesPerLine() == 0) return;
  rasterImageOut(origin, u, v, image, transparent, brightness, contrast, fade);
  const double h = double(image->heightInPixels());
  std::vector<QvGePoint2d> corners;
  if (boundary == nullptr) {
    const double w = double(image->widthInPixels());
    // Whole numbers are pixel centres, so the image's edges lie half a pixel outside the first and
    // last ones.
    corners = {{-0.5, -0.5}, {-0.5, h - 0.5}, {w - 0.5, h - 0.5}, {w - 0.5, -0.5}};
  } else if (count <= 2) {
    corners.assign(4, QvGePoint2d());
    if (count == 2) {
      // Two points are opposite corners of a rectangle: (10, 20) and (50, 80) give (10, 20), (10,
      // 80), (50, 80), (50, 20).
      const QvGePoint2d a = boundary[0], b = boundary[1];
      corners = {{a.x, a.y}, {a.x, b.y}, {b.x, b.y}, {b.x, a.y}};
    } else if (count == 1) {
      corners[0] = boundary[0];
    }
  } else {
    corners.assign(boundary, boundary + count);
  }
  std::vector<QvGePoint3d> frame;
  for (const QvGePoint2d& p : corners) {
    // Adding the half pixel makes the edges whole again. For 200 by 100 pixels (-0.5, -0.5)
    // becomes (0, 0), placed at origin + 100v, the top left; (199.5, 99.5) becomes (200, 100),
    // placed at origin + 200u, the bottom right. u and v are therefore the steps of one pixel.
    const double x = p.x + 0.5, y = p.y + 0.5;
    frame.push_back(origin + v * h + u * x - v * y);
  }
  const auto n = std::int32_t(frame.size());
  std::vector<std::int32_t> face{n};
  for (std::int32_t k = 0; k < n; ++k) face.push_back(k);
  // The fallback values are never written back, since the restoring below is under the same test
  // for traits.
  const std::uint32_t savedColor = traits_ != nullptr ? traits_->trueColor() : 0u;
  const std::uint32_t savedFill = traits_ != nullptr ? traits_->fillType() : 1u;
  if (traits_ != nullptr) {
    traits_->setTrueColor(std::uint32_t(kQvColorByColor) << 24 | 0xFFFFFFu);
    traits_->setFillType(1);
  }
  beforeGeometry();
  const QvGeVector3d normal = u.cross(v);
  QvGiFaceAttributes faceData;
  faceData.normals = &normal;
  // The render mode feeds fillAndEdgeModes, so the view's own mode is set aside for this one
  // shell.
  const std::int32_t savedMode = renderMode_;
  renderMode_ = 0;
  onShell(n, frame.data(), n + 1, face.data(), nullptr, &faceData, nullptr);
  renderMode_ = savedMode;
  if (traits_ != nullptr) {
    traits_->setTrueColor(savedColor);
    traits_->setFillType(savedFill);
  }
  beforeGeometry();
  rasterImageDone();
}

// An endless line has no finite points to give to polylineOut, so by default it draws nothing. A
// class that can use it overrides these handlers, as QvGiPerspectivePreprocessor does.
void QvGiGeometrySimplifier::onXline(const QvGePoint3d&, const QvGePoint3d&) {}
void QvGiGeometrySimplifier::onRay(const QvGePoint3d&, const QvGePoint3d&) {}
void QvGiGeometrySimplifier::onMetafile(const QvGePoint3d&, const QvGeVector3d&,
                                        const QvGeVector3d&, const QvRxObject*, bool, bool) {}
