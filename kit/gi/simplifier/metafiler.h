// The metafiler and the geometry metafile. The metafiler is a stage that records every
// primitive it receives into the metafile it holds instead of passing it on; what its
// simplifier reduces (lightweight polylines, NURBS curves, text, shapes) is recorded in the
// reduced form, and infinite lines are not recorded. A geometry metafile keeps each primitive as
// one record with copies of all its arguments, and the images and metafiles the records name
// as references of its own, so a recording outlives whatever it was recorded from and can be
// played into any conveyor geometry, in recording order, as often as wanted.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/gi/conveyor/conveyor_node.h"
#include "kit/gi/conveyor/geometry_recorder.h"
#include "kit/gi/metafile.h"
#include "kit/gi/simplifier/geometry_simplifier.h"

class QvGiGeometryMetafile : public QvGiMetafile {
  QV_RX_DECLARE_MEMBERS(QvGiGeometryMetafile)

  QvGiGeometryMetafile();

  // Re-issues every record, in order, to geometry. A record whose sizes run past the recorded
  // data raises code 46 and ends the replay; the primitives before it stay delivered.
  void play(QvGiConveyorGeometry& geometry) const;
  bool isEmpty() const { return data().length() == 0; }
  // The records' bytes (the recording's length is the stream's).
  QvMemoryStream& data() const { return recorder_.stream(); }

  // Copies the other metafile's records and shares its references.
  void assignFrom(const QvRxObject* other) override;
  // The metafiler's access: appends one record through the returned geometry, which keeps
  // object's reference for as long as the metafile lives (none for no object).
  QvGiConveyorGeometry& append(const QvRxObject* object = nullptr);

 private:
  mutable QvGiGeometryRecorder recorder_;
  std::vector<QvRxObjectPtr> held_;
};

class QvGiMetafiler : public QvGiConveyorNodeImpl, public QvGiGeometrySimplifier {
  QV_RX_DECLARE_MEMBERS(QvGiMetafiler)

  ~QvGiMetafiler() override;

  // Releases the metafile held and holds this one (none allowed).
  void setMetafile(QvGiGeometryMetafile* metafile);
  QvGiGeometryMetafile* metafile() const { return metafile_; }
  void attachDeviation(const QvGiDeviation* deviation) { setDeviation(deviation); }
  void setDeviationTable(const QvGiDeviationTable& table) { setDeviation(table); }

  void onPolyline(std::int32_t count, const QvGePoint3d* points, const QvGeVector3d* normal,
                  const QvGeVector3d* extrusion, std::int32_t baseMarker) override;
  void onPolygon(std::int32_t count, const QvGePoint3d* points, const QvGeVector3d* normal,
                 const QvGeVector3d* extrusion) override;
  void onXline(const QvGePoint3d&, const QvGePoint3d&) override {}
  void onRay(const QvGePoint3d&, const QvGePoint3d&) override {}
  void onMesh(std::int32_t rows, std::int32_t columns, const QvGePoint3d* vertices,
              const QvGiEdgeAttributes* edges, const QvGiFaceAttributes* faces,
              const QvGiVertexAttributes* vertexData) override;
  void onShell(std::int32_t vertexCount, const QvGePoint3d* vertices, std::int32_t faceListLength,
               const std::int32_t* faceList, const QvGiEdgeAttributes* edges,
               const QvGiFaceAttributes* faces, const QvGiVertexAttributes* vertexData) override;
  void onCircle3Points(const QvGePoint3d& first, const QvGePoint3d& second,
                       const QvGePoint3d& third, const QvGeVector3d* extrusion) override;
  void onCircle(const QvGePoint3d& center, double radius, const QvGeVector3d& normal,
                const QvGeVector3d* extrusion) override;
  void onArc3Points(const QvGePoint3d& start, const QvGePoint3d& middle, const QvGePoint3d& end,
                    std::int32_t arcKind, const QvGeVector3d* extrusion) override;
  void onArc(const QvGePoint3d& center, double radius, const QvGeVector3d& normal,
             const QvGeVector3d& startVector, double sweep, std::int32_t arcKind,
             const QvGeVector3d* extrusion) override;
  void onEllipArc(const QvGeEllipArc3d& arc, const QvGePoint3d* endPoints, std::int32_t arcKind,
                  const QvGeVector3d* extrusion) override;
  // The record keeps a copy of the image, converted first when brightness, contrast or fade
  // are not neutral (the replay then passes neutral values), and a boundary of at least four
  // points: the pixel rectangle without one, the rectangle of two corners. A conversion the
  // image's class cannot make raises QvError_NotThatKindOfClass after a record without image.
  void onRasterImage(const QvGePoint3d& origin, const QvGeVector3d& u, const QvGeVector3d& v,
                     const QvGiRasterImage* image, const QvGePoint2d* boundary,
                     std::uint32_t boundaryCount, bool transparency, double brightness,
                     double contrast, double fade) override;
  // The record keeps a duplicate of the metafile; one that is not a QvGiMetafile raises
  // QvError_NotThatKindOfClass after a record without metafile.
  void onMetafile(const QvGePoint3d& origin, const QvGeVector3d& u, const QvGeVector3d& v,
                  const QvRxObject* metafile, bool deviceAligned, bool clippingAllowed) override;

  void polylineOut(std::int32_t, const QvGePoint3d*) override {}

 protected:
  QvGiConveyorGeometry* intakeGeometry() override { return this; }

 private:
  // Where the next record goes: the held metafile's end, or nowhere without one.
  QvGiConveyorGeometry& record(const QvRxObject* object = nullptr);

  QvGiGeometryMetafile* metafile_ = nullptr;
};
