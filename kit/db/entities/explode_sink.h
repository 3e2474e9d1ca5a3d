// The explode sink: a vectorizer that turns what an entity draws into new entities that belong
// to no database yet. What it does not take at the geometry interface runs down its conveyor
// (pushed model transforms carry it into world coordinates) into its geometry simplifier,
// whose circles, arcs, texts, meshes, shells, polylines and faces it takes again. Lines and
// polylines become lines, 2D polylines (planar) or 3D polylines, polygons of three or four
// points 2D solids and larger ones polyface meshes, texts single-line texts, circles and arcs
// their entities (a sector or chord arc a solid hatch as well), construction lines and rays
// theirs, meshes and shells polygon or polyface meshes with their face and edge data, a
// lightweight polyline drawn whole a copy of it, elliptical arcs and NURBS curves polylines
// sampled within the deviation in force, and a nested entity a transformed copy of itself (the
// pieces it explodes into when it has none). Each new entity takes the traits in force when it
// was drawn; what lies on layers that are off or frozen is kept. A piece that cannot be
// carried (a circle under a non-uniform scale with no copy that takes it) and what the sink
// makes no entity of (meshes of 32767 rows or columns or more, faces naming vertices a shell
// has not, self-painting objects) are left out, counted, and reported once per explode. An
// entity draws through the drawing overrule of its class while overruling is on; what its
// world drawing leaves to its viewport drawing is drawn into a view whose eye and device
// coordinates are world coordinates.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "kit/ge/point2d.h"
#include "kit/ge/transform3d.h"
#include "kit/gi/simplifier/geometry_simplifier.h"
#include "kit/gi/vectorize/base_vectorizer.h"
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

class QvGiDrawObjectForExplode : public QvGiBaseVectorizer {
 public:
  // The vectorizer draws what lies on layers that are off or frozen as well; its output
  // connector feeds the simplifier, which works in the vectorizer's conveyor context.
  QvGiDrawObjectForExplode();
  ~QvGiDrawObjectForExplode() override;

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

  // Asks entity for its world drawing (through the drawing overrule of its class while
  // overruling is on) and, when that is not complete, for its viewport drawing, in a view
  // whose eye and device coordinates are world coordinates.
  virtual void drawEntity(const QvDbEntity& entity);
  // Keeps a finished object as it is (code 63 for a drawable that is no database object).
  virtual void addObject(const QvGiDrawable* object);

  std::uint32_t regenerationKind() const override { return kQvGiRegenExplode; }
  // The deviation curves are sampled within: the one the caller set (0 at first, when
  // curves are sampled within 1e-3).
  double deviation(std::uint32_t, const QvGePoint3d&) const override;
  void setDeviation(double deviation) { deviation_ = deviation; }
  QvGiViewport& viewport() const override;
  QvGiGeometrySimplifier& simplifier();

  // The world and viewport geometry the sink takes itself; the rest runs down the conveyor.
  void drawPolyline(std::int32_t count, const QvGePoint3d* points, const QvGeVector3d* normal,
                    std::int32_t baseMarker) override;
  // Three or four points: a 2D solid; more: down the conveyor (a polyface mesh of one face).
  void drawPolygon(std::int32_t count, const QvGePoint3d* points) override;
  // A whole lightweight polyline is copied; a part of one, one of another source, or a copy
  // the transform in force cannot carry runs down the conveyor (its thin runs polylines, its
  // arcs arcs, its wide segments faces).
  void drawPline(const QvGiPolyline& polyline, std::uint32_t firstSegment, std::uint32_t segmentCount) override;
  void drawTextStyled(const QvGePoint3d& position, const QvGeVector3d& normal, const QvGeVector3d& direction,
                      const char16_t* characters, std::int32_t count, bool raw, const QvGiTextStyle& style) override;
  void drawText(const QvGePoint3d& position, const QvGeVector3d& normal, const QvGeVector3d& direction,
                double height, double widthFactor, double oblique, const QvString& text) override;
  void drawXline(const QvGePoint3d& first, const QvGePoint3d& second) override;
  void drawRay(const QvGePoint3d& base, const QvGePoint3d& through) override;
  // A nested entity: its transformed copy, else the pieces it explodes into, each taken so; a
  // drawable that is no entity draws into the sink.
  void drawDrawable(const QvGiDrawable* drawable) override;
  // Clip boundaries do not act on an explode.
  void pushClipBoundary(const QvGiClipBoundary&) override {}
  void popClipBoundary() override {}
  void drawSelfDrawableDc(const QvGePoint3d&, const QvGeVector3d&, const QvGeVector3d&, const QvGiSelfGdiDrawable*,
                          bool, bool) override {
    drop();
  }

  // What reaches the simplifier, in world coordinates.
  virtual void onCircle(const QvGePoint3d& center, double radius, const QvGeVector3d& normal,
                        const QvGeVector3d* extrusion);
  virtual void onCircle3Points(const QvGePoint3d& first, const QvGePoint3d& second, const QvGePoint3d& third,
                               const QvGeVector3d* extrusion);
  // An arc; a sector (kind 1) or chord (kind 2) arc a solid hatch of its region as well. An
  // extrusion other than the thickness in force breaks it down in the simplifier.
  virtual void onArc(const QvGePoint3d& center, double radius, const QvGeVector3d& normal,
                     const QvGeVector3d& startVector, double sweep, std::int32_t arcKind,
                     const QvGeVector3d* extrusion);
  virtual void onArc3Points(const QvGePoint3d& start, const QvGePoint3d& middle, const QvGePoint3d& end,
                            std::int32_t arcKind, const QvGeVector3d* extrusion);
  // A single-line text of the direction and up vectors (left out, counted, while no text
  // maker is in place).
  virtual void onText(const QvGePoint3d& position, const QvGeVector3d& direction, const QvGeVector3d& up,
                      const char16_t* characters, std::int32_t count, bool raw, const QvGiTextStyle* style,
                      const QvGeVector3d* extrusion);
  // A polygon mesh of rows x columns vertices; with face data a polyface mesh of its quads,
  // each face record with its face's data (a visibility other than 1 hides it).
  virtual void onMesh(std::int32_t rows, std::int32_t columns, const QvGePoint3d* vertices,
                      const QvGiEdgeAttributes* edges, const QvGiFaceAttributes* faces,
                      const QvGiVertexAttributes* vertexData);
  // A polyface mesh of the shell's faces (see explode_sink_faces.cpp), each face record with
  // its face's data and its edges' visibility; faces naming vertices the shell has not are
  // left out, counted.
  virtual void onShell(std::int32_t vertexCount, const QvGePoint3d* vertices, std::int32_t faceListLength,
                       const std::int32_t* faceList, const QvGiEdgeAttributes* edges,
                       const QvGiFaceAttributes* faces, const QvGiVertexAttributes* vertexData);
  // Elliptical arcs and NURBS curves: sampled by the simplifier within the deviation.
  virtual void onEllipArc(const QvGeEllipArc3d& arc, const QvGePoint3d* endPoints, std::int32_t arcKind,
                          const QvGeVector3d* extrusion);
  virtual void onNurbs(const QvGeNurbCurve3d& curve);
  // The simplifier's outputs: a line or polyline; one face record of the polyface mesh being
  // built (face: a count of at most four corners, then their vertices; an edge index per
  // corner, negative for an edge a cut made, which is invisible).
  virtual void polylineOut(std::int32_t count, const QvGePoint3d* points);
  virtual void polygonOutIndexed(const std::int32_t* face, const std::int32_t* edgeIndices,
                                 const QvGeVector3d* normal);

 protected:
  // The common end of every piece: carried to world coordinates when toWorld (in place, else
  // as a copy), given the traits in force, and kept; left out and counted when it cannot be
  // carried.
  void addEntity(QvDbEntity* made, bool toWorld);
  // Counts a piece left out.
  void drop() { ++dropped_; }
  QvDbDatabase* database() const { return database_; }
  // The entity of a line or polyline of points (model coordinates when toWorld).
  void makePolyline(std::int32_t count, const QvGePoint3d* points, bool toWorld);
  void makeSolid(std::int32_t count, const QvGePoint3d* points);
  void makeCircle(const QvGePoint3d& center, double radius, const QvGeVector3d& normal);
  // Gives a new entity the traits in force.
  void applyTraits(QvDbEntity& piece) const;
  // The simplifier's breakdown of an arc's samples by arc kind (0 open, 1 sector, 2 chord).
  void arcOut(std::int32_t arcKind, const QvGePoint3d& center, std::vector<QvGePoint3d>& points,
              const QvGeVector3d* normal, const QvGeVector3d* extrusion);

 private:
  class View;
  class Simplifier;

  struct FaceData {
    const QvGiFaceAttributes* faces = nullptr;
    std::int32_t face = 0;
  };
  // A text drawn at the geometry interface, while it runs down the conveyor: its style as
  // drawn (the conveyor carries a copy with size and mirroring taken into its vectors).
  struct DrawnText {
    const QvGiTextStyle* style = nullptr;
    bool plain = false;
    double oblique = 0.0;
  };
  // A face's own data on its record; visibleValue is the visibility byte that shows it.
  void faceTraits(QvDbEntity& record, const QvGiFaceAttributes* faces, std::int32_t face, bool withLayer,
                  std::uint8_t visibleValue) const;
  void addFaceRecords(const std::vector<QvExplodeFaceCorner>& corners);
  bool addShellFace(std::int32_t vertexCount, const QvGePoint3d* vertices, const std::int32_t* record,
                    std::int32_t length, std::int32_t firstEdge);
  void drawFacedMesh(std::int32_t rows, std::int32_t columns, const QvGePoint3d* vertices,
                     const QvGiFaceAttributes& faces);
  void addText(const QvDrawnText& drawn);
  void addArcRegion(const QvDbArc& arc, bool sector);
  // The pieces in the order they were made, appended to pieces.
  void appendResults(QvArray<QvRxObjectPtr>& pieces) const;
  void report(const QvDbEntity& entity) const;

  QvDbDatabase* database_ = nullptr;
  std::vector<QvRxObjectPtr> results_;
  std::int32_t dropped_ = 0;
  double deviation_ = 0.0;
  std::int32_t nestedDepth_ = 0;
  DrawnText drawnText_;
  // While a shell becomes a polyface mesh: the mesh, the shell's edge data, and its face data.
  QvDbPolyFaceMesh* currentMesh_ = nullptr;
  const QvGiEdgeAttributes* currentEdges_ = nullptr;
  FaceData currentFace_;
  std::unique_ptr<View> view_;
  std::unique_ptr<Simplifier> simplifier_;
};
