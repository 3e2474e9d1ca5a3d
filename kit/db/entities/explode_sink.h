// The explode sink: a world draw that turns what an entity draws into new entities that belong
// to no database yet. Lines and polylines become lines, 2D polylines (planar) or 3D polylines,
// polygons of three or four points 2D solids and larger ones polyface meshes, texts
// single-line texts, circles and arcs their entities (a sector or chord arc a solid hatch as
// well), construction lines and rays theirs, meshes and shells polygon or polyface meshes with
// their face and edge data, a lightweight polyline drawn whole a copy of it, elliptical arcs
// and NURBS curves polylines sampled within the deviation in force, and a nested entity a
// transformed copy of itself. Each new entity takes the traits in force when it was drawn.
// Pushed model transforms carry what is drawn into world coordinates; a nested entity that
// cannot be copied so draws into the sink in its own traits; a piece that cannot be carried (a
// circle under a non-uniform scale with no copy that takes it) and what the sink makes no
// entity of (meshes of 32767 rows or columns or more, faces naming vertices a shell has not)
// are left out, counted, and reported once per explode. An entity draws through the drawing
// overrule of its class while overruling is on; what its world drawing leaves to its viewport
// drawing is drawn into a view whose eye and device coordinates are world coordinates (the
// pictures, metafiles and self-painting objects it draws there are left out, counted).
#pragma once

#include <cstdint>
#include <vector>

#include "kit/ge/point2d.h"
#include "kit/ge/transform3d.h"
#include "kit/gi/world_draw_impl.h"
#include "kit/rx/shared_array.h"
#include "kit/rx/rx_object.h"

#include "kit/db/entities/entity.h"

class QvDbArc;
class QvDbPolyFaceMesh;
class QvDbPolyline;
class QvGeCurve3d;
class QvGiTextStyle;

// A string drawn into the explode sink, in model coordinates: its baseline start, plane and
// direction, its size (height, width factor, obliquing angle) and the drawing style when it
// was drawn with one, the thickness in force, and whether it is raw (its control codes are
// not to be read).
struct QvDrawnText {
  QvGePoint3d position;
  QvGeVector3d normal;
  QvGeVector3d direction;
  QvString text;
  bool raw = false;
  double height = 1.0;
  double widthFactor = 1.0;
  double oblique = 0.0;
  double thickness = 0.0;
  const QvGiTextStyle* style = nullptr;
};

// One corner of a face record the sink makes: its vertex and the edge of the shell that starts
// there (-1 for an edge a cut of the face made).
struct QvExplodeFaceCorner {
  std::int32_t vertex = 0;
  std::int32_t edge = -1;
};

// Makes the text entity of a drawn string in database (texts live above the entities; the
// database module puts the maker in place): null for a string of spaces only.
using QvExplodeTextMaker = QvDbEntityPtr (*)(QvDbDatabase* database, const QvDrawnText& drawn);
QvExplodeTextMaker& qvExplodeTextMaker();

// The region of a sector or chord arc the sink fills: the arc's normal and, in the plane
// through the origin perpendicular to it (x and y after the world-to-plane matrix), the arc's
// start, middle and end points and its centre. A sector closes through the centre, a chord
// straight from the end to the start.
struct QvExplodedArcRegion {
  QvGeVector3d normal;
  QvGePoint2d start, middle, end, center;
  bool sector = true;
};

// Makes the solid hatch of such a region (hatches live above the entities; the database module
// puts the maker in place).
using QvExplodeSolidHatchMaker = QvDbEntityPtr (*)(const QvExplodedArcRegion& region);
QvExplodeSolidHatchMaker& qvExplodeSolidHatchMaker();

// A drawing context of the database, which measures text in its styles' fonts (a multiline
// text breaks its lines by those widths); null without a database or its extension.
QvSmartPtr<QvGiContext> qvDrawingContextOf(QvDbDatabase* database);

// While it lives, a world draw that has no context attached (its context is the dummy one)
// draws through the drawing context of database, when the database gives one; the dummy
// context comes back after.
class QvDrawingContextScope {
 public:
  QvDrawingContextScope(QvGiWorldDrawImpl& draw, QvDbDatabase* database);
  ~QvDrawingContextScope();
  QvDrawingContextScope(const QvDrawingContextScope&) = delete;
  QvDrawingContextScope& operator=(const QvDrawingContextScope&) = delete;

 private:
  QvGiWorldDrawImpl& draw_;
  QvSmartPtr<QvGiContext> context_;
};

class QvDbExplodeSink : public QvGiWorldDrawImpl {
 public:
  QvDbExplodeSink() = default;

  // Draws entity into the sink and appends the new entities to pieces in drawing order: eQvOk
  // when at least one was appended, else 153 (pieces left as they were). Pieces left out are
  // reported to the host services of the entity's database.
  QvResultCode explodeEntity(const QvDbEntity& entity, QvArray<QvRxObjectPtr>& pieces);
  // Appends the pieces drawn since the last take to pieces and starts afresh: eQvOk when there
  // were any, else 153. Pieces left out meanwhile are reported for entity (when given) to the
  // host services of its database.
  QvResultCode takePieces(QvArray<QvRxObjectPtr>& pieces, const QvDbEntity* entity = nullptr);
  // The database the pieces are made for (set by explodeEntity from the entity's).
  void setDatabase(QvDbDatabase* database) { database_ = database; }
  // How many pieces were left out since the last take.
  std::int32_t droppedCount() const { return dropped_; }

  std::uint32_t regenerationKind() const override { return kQvGiRegenExplode; }
  bool isDrawAborted() const override { return false; }
  // The deviation curves are sampled within: the one the caller set (0 at first, when
  // curves are sampled within 1e-3).
  double deviation(std::uint32_t, const QvGePoint3d&) const override { return deviation_; }
  void setDeviation(double deviation) { deviation_ = deviation; }
  QvGeTransform3d modelToWorldTransform() const override { return current_; }
  QvGeTransform3d worldToModelTransform() const override { return current_.inverted(); }

  void setExtents(const QvGePoint3d&, const QvGePoint3d&) override {}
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
  // Three or four points: a 2D solid; more: a polyface mesh of its one face.
  void drawPolygon(std::int32_t count, const QvGePoint3d* points) override;
  void drawPline(const QvGiPolyline& polyline, std::uint32_t firstSegment, std::uint32_t segmentCount) override;
  // A polygon mesh of rows x columns vertices; with face data a polyface mesh of its quads,
  // each face record with its face's data (a visibility other than 1 hides it).
  void drawMesh(std::int32_t rows, std::int32_t columns, const QvGePoint3d* vertices, const QvGiEdgeAttributes*,
                const QvGiFaceAttributes*, const QvGiVertexAttributes*) override;
  // A polyface mesh of the shell's faces (see explode_sink_faces.cpp), each face record with
  // its face's data and its edges' visibility; faces naming vertices the shell has not are
  // left out, counted.
  void drawShell(std::int32_t vertexCount, const QvGePoint3d* vertices, std::int32_t faceListLength,
                 const std::int32_t* faceList, const QvGiEdgeAttributes*, const QvGiFaceAttributes*,
                 const QvGiVertexAttributes*) override;
  // A single-line text (left out, counted, while no text maker is in place).
  void drawTextStyled(const QvGePoint3d& position, const QvGeVector3d& normal, const QvGeVector3d& direction,
                      const char16_t* characters, std::int32_t count, bool raw, const QvGiTextStyle& style) override;
  void drawText(const QvGePoint3d& position, const QvGeVector3d& normal, const QvGeVector3d& direction,
                double height, double widthFactor, double oblique, const QvString& text) override;
  void drawXline(const QvGePoint3d& first, const QvGePoint3d& second) override;
  void drawRay(const QvGePoint3d& base, const QvGePoint3d& through) override;
  void drawNurbs(const QvGeNurbCurve3d& curve) override;
  void drawEllipArc(const QvGeEllipArc3d& arc, const QvGePoint3d* endPoints, std::int32_t arcKind) override;
  // A nested entity: its transformed copy, else what it draws; another drawable draws.
  void drawDrawable(const QvGiDrawable* drawable) override;
  // Clip boundaries do not act on an explode.
  void pushClipBoundary(const QvGiClipBoundary&) override {}
  void popClipBoundary() override {}
  void drawWorldLine(const QvGePoint3d& first, const QvGePoint3d& second) override;

 protected:
  // The common end of every piece: carried to world coordinates (in place, else as a copy),
  // given the traits in force, and kept; left out and counted when it cannot be carried.
  void add(QvDbEntity* made);
  // The lines and arcs of segmentCount segments of source from firstSegment (0: all of them).
  void addSegments(const QvDbPolyline* source, std::uint32_t firstSegment, std::uint32_t segmentCount);
  // Counts a piece left out.
  void drop() { ++dropped_; }
  QvDbDatabase* database() const { return database_; }
  // Keeps a finished piece as it is (the copies of nested entities, the pieces made of
  // primitives once carried and given the traits).
  virtual void keep(QvDbEntity& piece);
  // Draws a nested entity into the sink in its own traits (those in force come back after).
  void drawNested(const QvDbEntity& entity);

 private:
  // The viewport draw an entity whose world drawing is not complete draws the rest into: a
  // view along -Z whose eye and device coordinates are world coordinates.
  class ViewportDraw;

  struct FaceData {
    const QvGiFaceAttributes* faces = nullptr;
    std::int32_t face = 0;
  };
  void applyTraits(QvDbEntity& piece) const;
  // A face's own data on its record; visibleValue is the visibility byte that shows it.
  void faceTraits(QvDbEntity& record, const QvGiFaceAttributes* faces, std::int32_t face, bool withLayer,
                  std::uint8_t visibleValue) const;
  void addFaceRecords(QvDbPolyFaceMesh& mesh, const std::vector<QvExplodeFaceCorner>& corners,
                      const QvGiEdgeAttributes* edges, const FaceData& data);
  bool addShellFace(QvDbPolyFaceMesh& mesh, std::int32_t vertexCount, const QvGePoint3d* vertices,
                    const std::int32_t* record, std::int32_t length, std::int32_t firstEdge,
                    const QvGiEdgeAttributes* edges, const FaceData& data);
  void drawFacedMesh(std::int32_t rows, std::int32_t columns, const QvGePoint3d* vertices,
                     const QvGiFaceAttributes& faces);
  void drawCurveSamples(const QvGeCurve3d& curve);
  void addText(const QvDrawnText& drawn);
  void addArcRegion(const QvDbArc& arc, bool sector);
  void report(const QvDbEntity& entity) const;

  QvDbDatabase* database_ = nullptr;
  QvGeTransform3d current_;
  std::vector<QvGeTransform3d> stack_;
  std::vector<QvRxObjectPtr> results_;
  std::int32_t dropped_ = 0;
  double deviation_ = 0.0;
};
