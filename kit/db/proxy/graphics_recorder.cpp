#include "kit/db/proxy/graphics_recorder.h"

#include <bit>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string_view>

#include "kit/db/core/database/database.h"
#include "kit/db/entities/entity.h"
#include "kit/db/entities/explode_sink.h"
#include "kit/db/entities/polyline.h"
#include "kit/db/proxy/database_stream_references.h"
#include "kit/db/proxy/graphics_stream_reader.h"
#include "kit/db/proxy/graphics_stream_pline.h"
#include "kit/db/proxy/stored_graphics.h"
#include "kit/ge/circ_arc3d.h"
#include "kit/ge/ellip_arc3d.h"
#include "kit/ge/nurb_curve.h"
#include "kit/gi/clip_boundary.h"
#include "kit/gi/polyline.h"
#include "kit/gi/primitive_attributes.h"
#include "kit/gi/text_style.h"
#include "kit/rx/color_word.h"
#include "kit/rx/plain_ascii.h"
#include "kit/rx/raise.h"
#include "kit/rx/text_algorithms.h"
#include "kit/rx/wide_string.h"

namespace {

// The room a recording starts with: most entities' records fit, a table's grow it a few times.
constexpr std::size_t kFirstRoom = 1024;

}  // namespace

QvGrRecorder::QvGrRecorder(std::int32_t version, const QvGrStreamReferences& references)
    : version_(version), references_(references) {
  out_.reserve(kFirstRoom);
  out_.resize(8, 0);
}

QvGrRecorder::QvGrRecorder(std::int32_t version, const QvGrStreamReferences& references, const QvGeTransform3d& matrix)
    : version_(version), moving_(true), references_(references), folded_(matrix) {
  out_.reserve(kFirstRoom);
  out_.resize(8, 0);
}

QvArray<std::uint8_t> QvGrRecorder::stream() const {
  // The records copied whole behind the head the constructor left room for: the size, then the
  // count of records.
  const auto size = QvArray<std::uint8_t>::size_type(out_.size());
  QvArray<std::uint8_t> whole(size);
  std::uint8_t* bytes = whole.lengthenUnset(size);
  std::memcpy(bytes, out_.data(), out_.size());
  const auto word = [bytes](std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = std::uint8_t(value >> (8 * i));
  };
  word(0, std::uint32_t(out_.size()));
  word(4, std::uint32_t(records_));
  return whole;
}

// ---- values and records

void QvGrRecorder::open(QvGrRecordType type) {
  recordStart_ = out_.size();
  int32s(0, std::int32_t(type));
}

void QvGrRecorder::close() {
  const auto size = std::uint32_t(out_.size() - recordStart_);
  for (int i = 0; i < 4; ++i) out_[recordStart_ + i] = std::uint8_t(size >> (8 * i));
  ++records_;
}

namespace {

// Appends the low N bytes of value, the lowest first, in one step.
template <std::size_t N>
void appendLittleEndian(std::vector<std::uint8_t>& out, std::uint64_t value) {
  std::uint8_t bytes[N];
  for (std::size_t i = 0; i < N; ++i) bytes[i] = std::uint8_t(value >> (8 * i));
  out.insert(out.end(), bytes, bytes + N);
}

// Writes the bits of value at to, the lowest byte first; the place after them.
std::uint8_t* putDouble(std::uint8_t* to, double value) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(to, &value, 8);
    return to + 8;
  } else {
    std::uint64_t bits;
    std::memcpy(&bits, &value, 8);
    for (int i = 0; i < 8; ++i) *to++ = std::uint8_t(bits >> (8 * i));
    return to;
  }
}

// Writes value at to, the lowest byte first; the place after it.
std::uint8_t* putInt32(std::uint8_t* to, std::int32_t value) {
  for (int i = 0; i < 4; ++i) *to++ = std::uint8_t(std::uint32_t(value) >> (8 * i));
  return to;
}

}  // namespace

template <class... Values>
void QvGrRecorder::int32s(Values... values) {
  std::uint8_t bytes[4 * sizeof...(Values)];
  std::uint8_t* to = bytes;
  ((to = putInt32(to, std::int32_t(values))), ...);
  this->bytes(bytes, sizeof bytes);
}

template <class... Values>
void QvGrRecorder::dbls(Values... values) {
  std::uint8_t bytes[8 * sizeof...(Values)];
  std::uint8_t* to = bytes;
  ((to = putDouble(to, double(values))), ...);
  this->bytes(bytes, sizeof bytes);
}

void QvGrRecorder::int32(std::int32_t value) { int32s(value); }

void QvGrRecorder::dbl(double value) { dbls(value); }

void QvGrRecorder::point(const QvGePoint3d& value) { dbls(value.x, value.y, value.z); }

void QvGrRecorder::vector(const QvGeVector3d& value) { dbls(value.x, value.y, value.z); }

void QvGrRecorder::matrix(const QvGeTransform3d& m) {
  dbls(m(0, 0), m(0, 1), m(0, 2), m(0, 3), m(1, 0), m(1, 1), m(1, 2), m(1, 3), m(2, 0), m(2, 1), m(2, 2), m(2, 3),
       m(3, 0), m(3, 1), m(3, 2), m(3, 3));
}

void QvGrRecorder::bytes(const std::uint8_t* data, std::size_t count) { out_.insert(out_.end(), data, data + count); }

namespace {

// A string's units and then zeros up to the next multiple of 4 (at least one zero byte).
template <typename Unit>
void padded(std::vector<std::uint8_t>& out, const Unit* text, std::size_t count) {
  const std::size_t length = count * sizeof(Unit);
  const std::size_t at = out.size();
  out.resize(at + length + 4 - length % 4, 0);
  std::uint8_t* bytes = out.data() + at;
  for (std::size_t i = 0; i < count; ++i)
    for (std::size_t b = 0; b < sizeof(Unit); ++b) *bytes++ = std::uint8_t(std::uint32_t(text[i]) >> (8 * b));
}

// The bytes on the stack a record's short plain text is narrowed into.
constexpr int kNarrowRoom = 256;

// text's narrow form as narrowText gives it: a short plain text narrowed into room (the string
// keeps no narrow form of it), any other the form the string keeps.
std::string_view narrowOf(const QvString& text, std::span<char, kNarrowRoom> room) {
  const std::string_view view = text.narrowView(kQvCodePageThreadAnsi, room.data(), kNarrowRoom);
  if (view.data() != nullptr) return view;
  return {text.narrowText(), std::size_t(text.narrowLength())};
}

// text's narrow form, padded: a short plain text is narrowed on the stack.
void text8(std::vector<std::uint8_t>& out, const QvString& text) {
  char room[kNarrowRoom];
  const std::string_view narrow = narrowOf(text, room);
  padded(out, narrow.data(), narrow.size());
}

// The narrow form of count units at characters, as narrowOf gives that text's: short plain
// units straight into room, any other through a string kept in made.
std::string_view narrowUnits(const char16_t* characters, int count, std::span<char, kNarrowRoom> room,
                             QvString& made) {
  if (count <= kNarrowRoom &&
      qvNarrowPlainUnits(reinterpret_cast<const std::uint8_t*>(characters), std::size_t(count),
                         reinterpret_cast<std::uint8_t*>(room.data())))
    return {room.data(), std::size_t(count)};
  made = QvString(characters, count);
  return narrowOf(made, room);
}

void text16(std::vector<std::uint8_t>& out, const QvString& text) {
  padded(out, text.c_str(), std::size_t(text.length()));
}

}  // namespace

QvGePoint3d QvGrRecorder::placed(const QvGePoint3d& value) const {
  QvGePoint3d moved = value;
  return foldsTransforms() ? moved.applyTransform(folded_) : moved;
}

QvGeVector3d QvGrRecorder::turned(const QvGeVector3d& value) const {
  QvGeVector3d moved = value;
  return foldsTransforms() ? moved.applyTransform(folded_) : moved;
}

// A text's normal and direction stay unit vectors under a folded scale.
QvGeVector3d QvGrRecorder::turnedUnit(const QvGeVector3d& value) const {
  return foldsTransforms() ? turned(value).unitCopy() : value;
}

// ---- traits: written before geometry, each only when it differs from the last written

void QvGrRecorder::writeTraitChanges() {
  const QvGiSubEntityTraitsData& now = traitsData();
  const auto write = [&](QvGrRecordType type, auto&& values) {
    open(type);
    values();
    close();
  };
  const int index = QvCmColorWord::colorIndexOf(now.color);
  if (index != QvCmColorWord::colorIndexOf(written_.color)) {
    QvCmColorWord::setColorIndexOf(written_.color, index);
    write(QvGrRecordType::Color, [&] { int32(index); });
  }
  if (now.color != written_.color) write(QvGrRecordType::TrueColor, [&] { int32(std::int32_t(now.color)); });
  if (now.layer != written_.layer && now.layer != nullptr)
    write(QvGrRecordType::Layer, [&] { int32(references_.layerIndexOf(now.layer)); });
  if (now.linetype != written_.linetype)
    write(QvGrRecordType::Linetype, [&] { int32(references_.linetypeIndexOf(now.linetype)); });
  if (now.fillType != written_.fillType) write(QvGrRecordType::FillType, [&] { int32(std::int32_t(now.fillType)); });
  if (now.lineweight != written_.lineweight) write(QvGrRecordType::Lineweight, [&] { int32(now.lineweight); });
  if (now.linetypeScale != written_.linetypeScale)
    write(QvGrRecordType::LinetypeScale, [&] { dbl(now.linetypeScale); });
  if (now.thickness != written_.thickness) write(QvGrRecordType::Thickness, [&] { dbl(now.thickness); });
  if (now.plotStyleNameKind != written_.plotStyleNameKind || now.plotStyleNameId != written_.plotStyleNameId) {
    write(QvGrRecordType::PlotStyleName, [&] {
      int32(std::int32_t(now.plotStyleNameKind));
      int32(references_.plotStyleNameIndexOf(now.plotStyleNameId));
    });
  }
  if (now.material != written_.material) {
    write(QvGrRecordType::Material, [&] {
      const std::uint64_t handle = references_.handleOf(now.material);
      appendLittleEndian<8>(out_, handle);
    });
  }
  if (now.mapperPresent != written_.mapperPresent || (now.mapperPresent && !(now.mapper == written_.mapper))) {
    // With no mapper set the record carries the defaults: projection, tiling and automatic
    // transform 1 and the identity matrix. The v tiling has no place in the record.
    const QvGiMappingSettings mapper = now.mapperPresent ? now.mapper : QvGiMappingSettings();
    write(QvGrRecordType::MaterialMapping, [&] {
      int32(0);
      int32(0);
      int32(mapper.projection);
      int32(mapper.tiling);
      int32(mapper.autoTransform);
      int32(0);
      matrix(mapper.transform);
    });
  }
  written_ = now;
}

void QvGrRecorder::setSelectionMarker(std::int32_t marker) {
  open(QvGrRecordType::SelectionMarker);
  int32(marker);
  close();
}

// ---- transforms and clips

void QvGrRecorder::pushModelTransform(const QvGeTransform3d& matrix) {
  if (foldsTransforms()) {
    foldedStack_.push_back(folded_);
    folded_ = folded_ * matrix;
    return;
  }
  open(QvGrRecordType::PushModelTransform);
  this->matrix(matrix);
  close();
}

void QvGrRecorder::pushModelTransformByNormal(const QvGeVector3d& normal) {
  if (foldsTransforms()) {
    pushModelTransform(QvGeTransform3d::planeToWorld(normal));
    return;
  }
  open(QvGrRecordType::PushModelTransformByNormal);
  vector(normal);
  close();
}

void QvGrRecorder::popModelTransform() {
  if (foldsTransforms()) {
    if (!foldedStack_.empty()) {
      folded_ = foldedStack_.back();
      foldedStack_.pop_back();
    }
    return;
  }
  open(QvGrRecordType::PopModelTransform);
  close();
}

void QvGrRecorder::pushClipBoundary(const QvGiClipBoundary& boundary) {
  open(QvGrRecordType::PushClipBoundary);
  vector(boundary.normal);
  point(boundary.origin);
  int32(std::int32_t(boundary.points.size()));
  for (const QvGePoint2d& at : boundary.points) {
    dbl(at.x);
    dbl(at.y);
  }
  matrix(boundary.clipSpaceTransform);
  matrix(boundary.inverseBlockTransform);
  int32(boundary.frontClip);
  int32(boundary.backClip);
  dbl(boundary.frontDistance);
  dbl(boundary.backDistance);
  int32(boundary.drawBoundary);
  close();
}

void QvGrRecorder::popClipBoundary() {
  open(QvGrRecordType::PopClipBoundary);
  close();
}

void QvGrRecorder::setExtents(const QvGePoint3d& lower, const QvGePoint3d& upper) {
  QvGeExtents3d box;
  box.addPoint(placed(lower));
  box.addPoint(placed(upper));
  open(QvGrRecordType::Extents);
  point(box.minPoint());
  point(box.maxPoint());
  close();
}

// ---- geometry

void QvGrRecorder::openWithPoints(QvGrRecordType type, std::initializer_list<QvGePoint3d> points) {
  open(type);
  for (const QvGePoint3d& at : points) point(placed(at));
}

void QvGrRecorder::writePoints(QvGrRecordType type, std::int32_t count, const QvGePoint3d* points) {
  open(type);
  int32(count);
  for (std::int32_t i = 0; i < count; ++i) point(placed(points[i]));
}

void QvGrRecorder::drawPolyline(std::int32_t count, const QvGePoint3d* points, const QvGeVector3d* normal,
                                std::int32_t) {
  writeTraitChanges();
  const bool withNormal = normal != nullptr && version_ > kQvDwgVersionR14;
  writePoints(withNormal ? QvGrRecordType::PolylineWithNormal : QvGrRecordType::Polyline, count, points);
  if (withNormal) vector(moving_ ? turned(*normal).unitCopy() : *normal);
  close();
}

void QvGrRecorder::drawPolygon(std::int32_t count, const QvGePoint3d* points) {
  writeTraitChanges();
  writePoints(QvGrRecordType::Polygon, count, points);
  close();
}

void QvGrRecorder::drawCircle3Points(const QvGePoint3d& first, const QvGePoint3d& second, const QvGePoint3d& third) {
  writeTraitChanges();
  openWithPoints(QvGrRecordType::CircleThreePoints, {first, second, third});
  close();
}

void QvGrRecorder::drawArc3Points(const QvGePoint3d& start, const QvGePoint3d& middle, const QvGePoint3d& end,
                                  std::int32_t arcKind) {
  writeTraitChanges();
  openWithPoints(QvGrRecordType::ArcThreePoints, {start, middle, end});
  int32(arcKind);
  close();
}

// Under a folded transform a circle or arc is carried as a circular arc (its radius scaled by
// the longest axis); otherwise it is written as given.
void QvGrRecorder::drawCircle(const QvGePoint3d& center, double radius, const QvGeVector3d& normal) {
  writeTraitChanges();
  QvGeCircArc3d circle(center, normal, radius);
  if (foldsTransforms()) circle.applyTransform(folded_);
  open(QvGrRecordType::Circle);
  point(circle.center());
  dbl(circle.radius());
  vector(circle.normal());
  close();
}

void QvGrRecorder::drawArc(const QvGePoint3d& center, double radius, const QvGeVector3d& normal,
                           const QvGeVector3d& startVector, double sweep, std::int32_t arcKind) {
  writeTraitChanges();
  open(QvGrRecordType::CircularArc);
  if (foldsTransforms()) {
    QvGeCircArc3d arc(center, normal, startVector, radius, 0.0, sweep);
    arc.applyTransform(folded_);
    point(arc.center());
    dbl(arc.radius());
    vector(arc.normal());
    vector((arc.startPoint() - arc.center()).unitCopy());
    dbl(arc.endAngle() - arc.startAngle());
  } else {
    point(center);
    dbl(radius);
    vector(normal);
    vector(startVector);
    dbl(sweep);
  }
  int32(arcKind);
  close();
}

void QvGrRecorder::drawXline(const QvGePoint3d& first, const QvGePoint3d& second) {
  writeTraitChanges();
  openWithPoints(QvGrRecordType::Xline, {first, second});
  close();
}

void QvGrRecorder::drawRay(const QvGePoint3d& base, const QvGePoint3d& through) {
  writeTraitChanges();
  openWithPoints(QvGrRecordType::Ray, {base, through});
  close();
}

void QvGrRecorder::drawWorldLine(const QvGePoint3d& first, const QvGePoint3d& second) {
  const QvGePoint3d points[2] = {first, second};
  drawPolyline(2, points, nullptr, -1);
}

std::vector<QvGePoint3d> QvGrRecorder::samplesOf(const QvGeCurve3d& curve, double from, double to, std::uint32_t kind,
                                                  const QvGePoint3d& at) const {
  QvGePoint3dArray samples;
  curve.addSamplePoints(from, to, deviation(kind, at), samples, nullptr);
  return {samples.begin(), samples.end()};
}

void QvGrRecorder::drawNurbs(const QvGeNurbCurve3d& curve) {
  if (curve.controlPointCount() == 0) return;
  const std::vector<QvGePoint3d> samples =
      samplesOf(curve, curve.startParameter(), curve.endParameter(), 1, curve.controlPointAt(0));
  if (!samples.empty()) drawPolyline(std::int32_t(samples.size()), samples.data(), nullptr, -1);
}

// The arc's samples, its given end points in place of the first and last; a sector closes over
// the centre, a sector or chord is a polygon when filled, else a closed polyline.
void QvGrRecorder::drawEllipArc(const QvGeEllipArc3d& arc, const QvGePoint3d* endPoints, std::int32_t arcKind) {
  std::vector<QvGePoint3d> samples = samplesOf(arc, arc.startAngle(), arc.endAngle(), 1, arc.center());
  if (endPoints != nullptr && !samples.empty()) {
    samples.front() = endPoints[0];
    samples.back() = endPoints[1];
  }
  if (arcKind < 0 || arcKind > 2) return;
  if (arcKind == 1) samples.push_back(arc.center());
  if (arcKind != 0 && traitsData().fillType == kQvGiFillAlways) {
    drawPolygon(std::int32_t(samples.size()), samples.data());
    return;
  }
  if (arcKind != 0 && !samples.empty()) samples.push_back(samples.front());
  drawPolyline(std::int32_t(samples.size()), samples.data(), nullptr, -1);
}

// One record of the whole polyline from version 24 when a lightweight polyline stands behind
// it; else its segments as polylines (arcs sampled), widths left out.
void QvGrRecorder::drawPline(const QvGiPolyline& pline, std::uint32_t, std::uint32_t) {
  const auto* source = dynamic_cast<const QvDbPolyline*>(pline.sourceEntity());
  if (version_ >= kQvDwgVersionR2004Early && source != nullptr && !moving_) {
    writeTraitChanges();
    const QvArray<std::uint8_t> data = qvLwPolylineRecordData(*source);
    open(QvGrRecordType::LwPolyline);
    int32(std::int32_t(data.length()));
    bytes(data.begin(), data.length());
    out_.insert(out_.end(), {0, 0, 0});
    close();
    return;
  }
  std::vector<QvGePoint3d> run;
  const auto flush = [&] {
    if (run.size() > 1) drawPolyline(std::int32_t(run.size()), run.data(), nullptr, -1);
    run.clear();
  };
  for (std::uint32_t i = 0; i < pline.vertexCount(); ++i) {
    if (pline.segmentKindAt(i) == QvGiPolyline::kLine) {
      QvGeLineSeg3d line;
      pline.lineSegment3dAt(i, line);
      if (run.empty()) run.push_back(line.startPoint());
      run.push_back(line.endPoint());
    } else if (pline.segmentKindAt(i) == QvGiPolyline::kArc) {
      QvGeCircArc3d arc;
      pline.arcSegment3dAt(i, arc);
      QvGeInterval range;
      arc.getInterval(range);
      std::vector<QvGePoint3d> samples = samplesOf(arc, range.lowerBound(), range.upperBound(), 0, arc.center());
      if (!samples.empty()) {
        samples.front() = arc.startPoint();
        samples.back() = arc.endPoint();
      }
      for (const QvGePoint3d& at : samples)
        if (run.empty() || !(run.back() == at)) run.push_back(at);
    } else {
      flush();
    }
  }
  flush();
}

void QvGrRecorder::int16s(const std::vector<std::int16_t>& values) {
  for (const std::int16_t value : values)
    out_.insert(out_.end(), {std::uint8_t(std::uint16_t(value)), std::uint8_t(std::uint16_t(value) >> 8)});
  if (values.size() % 2 != 0) out_.insert(out_.end(), {0, 0});
}

namespace {

template <typename T, typename F>
std::vector<std::int16_t> indexes(const T* values, std::int32_t count, F&& of) {
  std::vector<std::int16_t> out;
  for (std::int32_t i = 0; i < count; ++i) out.push_back(std::int16_t(of(values[i])));
  return out;
}

}  // namespace

void QvGrRecorder::writeEdgeData(const QvGiEdgeAttributes* edges, std::int32_t count) {
  if (edges == nullptr) return int32(0);
  int32((edges->colors ? 0x01 : 0) | (edges->layerIds ? 0x02 : 0) | (edges->linetypeIds ? 0x04 : 0) |
        (edges->selectionMarkers ? 0x20 : 0) | (edges->visibility ? 0x40 : 0));
  if (edges->colors) int16s(indexes(edges->colors, count, [](std::uint16_t c) { return c; }));
  if (edges->layerIds)
    int16s(indexes(edges->layerIds, count, [&](QvDbStub* layer) { return references_.layerIndexOf(layer); }));
  if (edges->linetypeIds)
    int16s(indexes(edges->linetypeIds, count, [&](QvDbStub* type) { return references_.linetypeIndexOf(type); }));
  for (std::int32_t i = 0; edges->selectionMarkers && i < count; ++i) int32(edges->selectionMarkers[i]);
  for (std::int32_t i = 0; edges->visibility && i < count; ++i) int32(edges->visibility[i]);
}

void QvGrRecorder::writeFaceData(const QvGiFaceAttributes* faces, std::int32_t count) {
  if (faces == nullptr) return int32(0);
  int32((faces->colors ? 0x01 : 0) | (faces->layerIds ? 0x02 : 0) | (faces->selectionMarkers ? 0x20 : 0) |
        (faces->normals ? 0x80 : 0) | (faces->visibility ? 0x40 : 0));
  if (faces->colors) int16s(indexes(faces->colors, count, [](std::uint16_t c) { return c; }));
  if (faces->layerIds)
    int16s(indexes(faces->layerIds, count, [&](QvDbStub* layer) { return references_.layerIndexOf(layer); }));
  for (std::int32_t i = 0; faces->selectionMarkers && i < count; ++i) int32(faces->selectionMarkers[i]);
  for (std::int32_t i = 0; faces->normals && i < count; ++i) vector(turned(faces->normals[i]));
  for (std::int32_t i = 0; faces->visibility && i < count; ++i) int32(faces->visibility[i]);
}

void QvGrRecorder::writeVertexData(const QvGiVertexAttributes* vertices, std::int32_t count) {
  if (vertices == nullptr) return int32(0);
  int32((vertices->normals ? 0x80 : 0) | (vertices->orientation != 0 ? 0x400 : 0));
  for (std::int32_t i = 0; vertices->normals && i < count; ++i) vector(turned(vertices->normals[i]));
  if (vertices->orientation != 0) int32(vertices->orientation);
}

void QvGrRecorder::drawMesh(std::int32_t rows, std::int32_t columns, const QvGePoint3d* vertices,
                            const QvGiEdgeAttributes* edges, const QvGiFaceAttributes* faces,
                            const QvGiVertexAttributes* vertexData) {
  if (rows < 1 || columns < 1) return;
  writeTraitChanges();
  open(QvGrRecordType::Mesh);
  int32(rows);
  int32(columns);
  for (std::int32_t i = 0; i < rows * columns; ++i) point(placed(vertices[i]));
  writeEdgeData(edges, rows * (columns - 1) + columns * (rows - 1));
  writeFaceData(faces, (rows - 1) * (columns - 1));
  writeVertexData(vertexData, rows * columns);
  close();
}

// The edges are the vertex indexes of every loop, the faces the loops that are no holes.
void QvGrRecorder::drawShell(std::int32_t vertexCount, const QvGePoint3d* vertices, std::int32_t faceListLength,
                             const std::int32_t* faceList, const QvGiEdgeAttributes* edges,
                             const QvGiFaceAttributes* faces, const QvGiVertexAttributes* vertexData) {
  std::int32_t edgeCount = 0;
  std::int32_t faceCount = 0;
  for (std::int32_t at = 0; at < faceListLength; at += std::abs(faceList[at]) + 1) {
    edgeCount += std::abs(faceList[at]);
    faceCount += faceList[at] > 0 ? 1 : 0;
  }
  writeTraitChanges();
  writePoints(QvGrRecordType::Shell, vertexCount, vertices);
  int32(faceListLength);
  for (std::int32_t i = 0; i < faceListLength; ++i) int32(faceList[i]);
  writeEdgeData(edges, edgeCount);
  writeFaceData(faces, faceCount);
  writeVertexData(vertexData, vertexCount);
  close();
}

void QvGrRecorder::drawText(const QvGePoint3d& position, const QvGeVector3d& normal, const QvGeVector3d& direction,
                            double height, double widthFactor, double obliquingAngle, const QvString& text) {
  writeTraitChanges();
  const bool wide = version_ >= kQvDwgVersionR2007Early;
  const double scale = foldsTransforms() ? folded_.largestAxisScale() : 1.0;
  open(wide ? QvGrRecordType::UnicodeText : QvGrRecordType::Text);
  point(placed(position));
  vector(turnedUnit(normal));
  vector(turnedUnit(direction));
  dbl(height * scale);
  dbl(widthFactor);
  dbl(obliquingAngle);
  wide ? text16(out_, text) : text8(out_, text);
  close();
}

void QvGrRecorder::drawTextStyled(const QvGePoint3d& position, const QvGeVector3d& normal,
                                  const QvGeVector3d& direction, const char16_t* characters, std::int32_t count,
                                  bool raw, const QvGiTextStyle& style) {
  writeTraitChanges();
  const bool wide = version_ >= kQvDwgVersionR2007Early;
  const int whole = qvTextLength(characters);
  const int units = count < 0 || count > whole ? whole : count;
  open(wide ? QvGrRecordType::UnicodeTextWithStyle : QvGrRecordType::TextWithStyle);
  point(placed(position));
  vector(turnedUnit(normal));
  vector(turnedUnit(direction));
  char room[kNarrowRoom];
  QvString made;
  const std::string_view narrow = wide ? std::string_view() : narrowUnits(characters, units, room, made);
  wide ? padded(out_, characters, std::size_t(units)) : padded(out_, narrow.data(), narrow.size());
  int32s(wide ? units : std::int32_t(narrow.size()), raw);
  const double size = style.textSize() * (foldsTransforms() ? folded_.largestAxisScale() : 1.0);
  dbls(size, style.xScale(), style.obliquingAngle(), style.trackingFactor());
  const auto has = [&style](std::uint16_t flag) { return std::int32_t((style.flags() & flag) != 0); };
  int32s(has(QvGiTextStyle::kBackward), has(QvGiTextStyle::kUpsideDown), has(QvGiTextStyle::kVertical),
         has(QvGiTextStyle::kUnderlined), has(QvGiTextStyle::kOverlined));
  if (wide) {
    const std::uint32_t descriptor = style.fontDescriptor();
    int32s((descriptor >> 25) & 1, (descriptor >> 24) & 1, (descriptor >> 8) & 0xFF, descriptor & 0xFF);
    text16(out_, style.typeface());
    text16(out_, style.fileName());
    text16(out_, style.bigFontFileName());
  } else {
    // The typeface names a font chosen by description; a style that names no typeface keeps
    // its font file's name there, so that the record still says which font it draws in.
    const bool byFile = (style.flags() & QvGiTextStyle::kByFileName) != 0 || style.typeface().isEmpty();
    text8(out_, byFile ? style.fileName() : style.typeface());
    text8(out_, style.bigFontFileName());
  }
  close();
}

// A nested drawable's records go into the same stream, drawn in its own traits (an entity of a
// block draws in its colour, layer and linetype, which become trait records); the traits in
// force come back after it.
void QvGrRecorder::drawDrawable(const QvGiDrawable* drawable) {
  if (drawable == nullptr) return;
  const QvGiSubEntityTraitsData saved = traitsData();
  struct Restore {
    QvGrRecorder& recorder;
    const QvGiSubEntityTraitsData& saved;
    ~Restore() { recorder.traitsData() = saved; }
  } restore{*this, saved};
  drawable->setDrawTraits(this);
  drawable->drawWorld(this);
}

namespace {

// What a recording draws: the entity's world drawing or the graphics it keeps, at a save (where
// a drawing whose PROXYGRAPHICS is 0 keeps only each entity's box and class name), or the
// world drawing of a move (in full).
enum class Drawn { kAtSave, kStoredAtSave, kMoved };

bool recordsBoxOnly(const QvDbEntity& entity) {
  const QvDbDatabase* database = entity.database();
  return database != nullptr && database->valuePROXYGRAPHICS() == 0;
}

// The entity draws as on a display of its drawing, through that drawing's context: texts are
// laid out in their styles' fonts, as the drawing shows them (the dummy context measures none).
QvArray<std::uint8_t> recordInto(QvGrRecorder& recorder, const QvDbEntity& entity, Drawn drawn) {
  const QvDrawingContextScope drawing(recorder, entity.database());
  entity.setDrawTraits(&recorder);
  recorder.startFromCurrentTraits();
  if (drawn != Drawn::kMoved && recordsBoxOnly(entity))
    qvDrawExtentsBox(entity, recorder, qvDrawnClassName(entity));
  else if (drawn == Drawn::kStoredAtSave)
    qvDrawStoredGraphics(entity, recorder, &recorder);
  else
    entity.drawWorld(&recorder);
  return recorder.stream();
}

}  // namespace

QvArray<std::uint8_t> qvRecordGraphics(const QvDbEntity& entity, std::int32_t version) {
  const QvGrDatabaseReferences references(entity.database());
  QvGrRecorder recorder(version, references);
  return recordInto(recorder, entity, Drawn::kAtSave);
}

namespace {

std::uint32_t wordAt(std::span<const std::uint8_t> stream, std::size_t at) {
  return std::uint32_t(qvGrLittleEndian(stream.data() + at, 4));
}

// A double the replay leaves as it lies: one it can draw, or +0.0 (what it zeroes others to).
bool keptByReplay(std::span<const std::uint8_t> bytes) {
  const std::uint64_t bits = qvGrLittleEndian(bytes.data(), 8);
  return bits == 0 || qvGrUsableDouble(bits);
}

// Whether the record (as long as its head says) is one a recorder that folds nothing writes
// back as it lies: a selection marker, or a polyline without normal or a polygon whose
// coordinates the replay keeps.
bool writtenBackAsItLies(std::span<const std::uint8_t> record) {
  const std::size_t size = record.size();
  if (size < 12) return false;
  const auto type = QvGrRecordType(wordAt(record, 4));
  if (type == QvGrRecordType::SelectionMarker) return size == 12;
  if (type != QvGrRecordType::Polyline && type != QvGrRecordType::Polygon) return false;
  const std::uint64_t count = wordAt(record, 8);
  if (count > 0x7FFFFFFF || size != 12 + 24 * count) return false;
  for (std::size_t value = 12; value < size; value += 8)
    if (!keptByReplay(record.subspan(value, 8))) return false;
  return true;
}

// Whether replaying the stream into a recorder writes the same bytes: its head holds its
// length and its count of records, and its records, which fill the rest exactly, are all
// written back as they are (they push no transform and draw with the entity's own traits, so
// nothing is folded and no trait record comes in between).
bool writtenBackAsStored(std::span<const std::uint8_t> stream) {
  if (stream.size() < 8 || wordAt(stream, 0) != stream.size()) return false;
  std::size_t at = 8;
  std::uint32_t records = 0;
  while (at < stream.size()) {
    if (stream.size() - at < 8) return false;
    const std::size_t size = wordAt(stream, at);
    if (size > stream.size() - at || !writtenBackAsItLies(stream.subspan(at, size))) return false;
    at += size;
    ++records;
  }
  return records == wordAt(stream, 4);
}

}  // namespace

// A geometry record goes out after the trait changes its drawing writes first.
bool QvGrRecorder::takeRecord(std::span<const std::uint8_t> record) {
  if (foldsTransforms() || !writtenBackAsItLies(record)) return false;
  if (QvGrRecordType(wordAt(record, 4)) != QvGrRecordType::SelectionMarker) writeTraitChanges();
  bytes(record.data(), record.size());
  ++records_;
  return true;
}

QvArray<std::uint8_t> qvRecordStoredGraphics(const QvDbEntity& entity, std::int32_t version) {
  const QvArray<std::uint8_t>* stored = entity.impl()->graphicsBytes();
  if (stored != nullptr && !recordsBoxOnly(entity) &&
      writtenBackAsStored(std::span<const std::uint8_t>(stored->begin(), stored->length())))
    return *stored;
  const QvGrDatabaseReferences references(entity.database());
  QvGrRecorder recorder(version, references);
  return recordInto(recorder, entity, Drawn::kStoredAtSave);
}

QvArray<std::uint8_t> qvRecordGraphicsMoved(const QvDbEntity& entity, std::int32_t version, const QvGeTransform3d& matrix) {
  const QvGrDatabaseReferences references(entity.database());
  QvGrRecorder recorder(version, references, matrix);
  return recordInto(recorder, entity, Drawn::kMoved);
}
