// The recorder: a world draw that writes what an entity draws into a graphics stream for a
// file version, to be replayed by readers that do not know the entity's class. Geometry calls
// become their records; a trait becomes a record only when it differs from what was last
// written (the entity's own traits are the proxy's properties and are never written). Which
// records a version may hold decides the form: up to version 21 pushed transforms are folded
// into the coordinates and polylines lose their normal, from 24 a lightweight polyline is one
// record, from 26 texts are written in UTF-16.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

#include "kit/db/core/filers/filer.h"
#include "kit/db/proxy/graphics_record_type.h"
#include "kit/db/proxy/graphics_stream_replay.h"
#include "kit/ge/transform3d.h"
#include "kit/gi/world_draw_impl.h"
#include "kit/rx/shared_array.h"

class QvDbEntity;

class QvGrRecorder : public QvGiWorldDrawImpl, public QvGrRecordTaker {
 public:
  QvGrRecorder(std::int32_t version, const QvGrStreamReferences& references);
  // A recorder that moves everything drawn by matrix (a uniformly scaled turn): transforms are
  // folded into the coordinates whatever the version, and polylines keep their normal where
  // the version has them.
  QvGrRecorder(std::int32_t version, const QvGrStreamReferences& references, const QvGeTransform3d& matrix);

  // The stream: head (whole length, record count) and records.
  QvArray<std::uint8_t> stream() const;
  std::int32_t recordCount() const { return records_; }
  // Takes the traits now set as the ones the stream starts from.
  void startFromCurrentTraits() { written_ = traitsData(); }
  // Unless it folds transforms, takes a selection marker, and a polyline without normal or a
  // polygon whose coordinates a replay keeps as they lie, as it records them.
  bool takeRecord(std::span<const std::uint8_t> record) override;

  std::uint32_t regenerationKind() const override { return kQvGiRegenProxyGraphics; }
  bool isDrawAborted() const override { return false; }
  // Curves are broken down as a simplifier given no deviation breaks them: 0.0 for every kind,
  // which samples a circular or elliptical arc at pi/16 and a NURBS curve within a thousandth
  // of its control box.
  double deviation(std::uint32_t, const QvGePoint3d&) const override { return 0.0; }
  QvGeTransform3d modelToWorldTransform() const override { return folded_; }
  QvGeTransform3d worldToModelTransform() const override { return folded_.inverted(); }

  void setSelectionMarker(std::int32_t marker) override;
  void setExtents(const QvGePoint3d& lower, const QvGePoint3d& upper) override;
  void pushModelTransform(const QvGeTransform3d& matrix) override;
  void pushModelTransformByNormal(const QvGeVector3d& normal) override;
  void popModelTransform() override;
  void drawCircle3Points(const QvGePoint3d& first, const QvGePoint3d& second, const QvGePoint3d& third) override;
  void drawCircle(const QvGePoint3d& center, double radius, const QvGeVector3d& normal) override;
  void drawArc3Points(const QvGePoint3d& start, const QvGePoint3d& middle, const QvGePoint3d& end,
                      std::int32_t arcKind) override;
  void drawArc(const QvGePoint3d& center, double radius, const QvGeVector3d& normal, const QvGeVector3d& startVector,
               double sweep, std::int32_t arcKind) override;
  void drawPolyline(std::int32_t count, const QvGePoint3d* points, const QvGeVector3d* normal,
                    std::int32_t baseMarker) override;
  void drawPolygon(std::int32_t count, const QvGePoint3d* points) override;
  void drawPline(const QvGiPolyline& polyline, std::uint32_t firstSegment, std::uint32_t segmentCount) override;
  void drawMesh(std::int32_t rows, std::int32_t columns, const QvGePoint3d* vertices, const QvGiEdgeAttributes* edges,
                const QvGiFaceAttributes* faces, const QvGiVertexAttributes* vertexData) override;
  void drawShell(std::int32_t vertexCount, const QvGePoint3d* vertices, std::int32_t faceListLength,
                 const std::int32_t* faceList, const QvGiEdgeAttributes* edges, const QvGiFaceAttributes* faces,
                 const QvGiVertexAttributes* vertexData) override;
  void drawTextStyled(const QvGePoint3d& position, const QvGeVector3d& normal, const QvGeVector3d& direction,
                      const char16_t* characters, std::int32_t count, bool raw, const QvGiTextStyle& style) override;
  void drawText(const QvGePoint3d& position, const QvGeVector3d& normal, const QvGeVector3d& direction,
                double height, double widthFactor, double obliquingAngle, const QvString& text) override;
  void drawXline(const QvGePoint3d& first, const QvGePoint3d& second) override;
  void drawRay(const QvGePoint3d& base, const QvGePoint3d& through) override;
  void drawNurbs(const QvGeNurbCurve3d& curve) override;
  void drawEllipArc(const QvGeEllipArc3d& arc, const QvGePoint3d* endPoints, std::int32_t arcKind) override;
  void drawDrawable(const QvGiDrawable* drawable) override;
  void pushClipBoundary(const QvGiClipBoundary& boundary) override;
  void popClipBoundary() override;
  void drawWorldLine(const QvGePoint3d& first, const QvGePoint3d& second) override;

 private:
  bool foldsTransforms() const { return version_ <= kQvDwgVersionR14 || moving_; }
  void open(QvGrRecordType type);
  void close();
  void int32(std::int32_t value);
  void dbl(double value);
  // Values written one after the other in one step.
  template <class... Values>
  void int32s(Values... values);
  template <class... Values>
  void dbls(Values... values);
  void point(const QvGePoint3d& value);
  void vector(const QvGeVector3d& value);
  void matrix(const QvGeTransform3d& value);
  void bytes(const std::uint8_t* data, std::size_t count);
  // The world form of what is drawn under the folded transforms (identity from version 22).
  QvGePoint3d placed(const QvGePoint3d& value) const;
  QvGeVector3d turned(const QvGeVector3d& value) const;
  QvGeVector3d turnedUnit(const QvGeVector3d& value) const;
  void writeTraitChanges();
  // The edge, face and vertex data blocks of a mesh or shell: a flags word, then each array
  // present (int16 arrays padded to 4 bytes).
  void writeEdgeData(const QvGiEdgeAttributes* edges, std::int32_t count);
  void writeFaceData(const QvGiFaceAttributes* faces, std::int32_t count);
  void writeVertexData(const QvGiVertexAttributes* vertices, std::int32_t count);
  void int16s(const std::vector<std::int16_t>& values);
  // Opens a record of type and writes the points (placed); the caller closes it.
  void openWithPoints(QvGrRecordType type, std::initializer_list<QvGePoint3d> points);
  // Opens a record of type with the count and the points (placed); the caller closes it.
  void writePoints(QvGrRecordType type, std::int32_t count, const QvGePoint3d* points);
  // The points a curve the stream has no record for is sampled into from from to to, within
  // this draw's deviation of kind (0 circular arcs, 1 elliptical arcs and NURBS curves) at at.
  std::vector<QvGePoint3d> samplesOf(const class QvGeCurve3d& curve, double from, double to, std::uint32_t kind,
                                     const QvGePoint3d& at) const;

  std::int32_t version_;
  bool moving_ = false;
  const QvGrStreamReferences& references_;
  std::vector<std::uint8_t> out_;
  std::size_t recordStart_ = 0;
  std::int32_t records_ = 0;
  QvGiSubEntityTraitsData written_;
  QvGeTransform3d folded_;
  std::vector<QvGeTransform3d> foldedStack_;
};

// The entity's graphics recorded for a file of version (its database's references); what it
// draws with its own traits writes no trait record. Errors of the entity's drawing reach the
// caller.
QvArray<std::uint8_t> qvRecordGraphics(const QvDbEntity& entity, std::int32_t version);
// The graphics the entity keeps from its file, replayed into a recording for a file of version
// (kept bytes the recording would write back byte for byte are handed back as they are).
// Where the entity's drawing has PROXYGRAPHICS 0, these two record only the entity's box and
// class name.
QvArray<std::uint8_t> qvRecordStoredGraphics(const QvDbEntity& entity, std::int32_t version);
// What the entity draws recorded moved by matrix (a uniformly scaled turn), for a file of
// version; a proxy's stored graphics are replayed in full into the recording.
QvArray<std::uint8_t> qvRecordGraphicsMoved(const QvDbEntity& entity, std::int32_t version, const QvGeTransform3d& matrix);
