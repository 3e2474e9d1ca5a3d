// The geometry simplifier: a conveyor geometry that reduces every primitive to a few simple
// outputs (polylineOut, polygonAsShell, triangleOut and the indexed forms). Curves are sampled
// within the deviation (kind 0 for circles and circular arcs, 1 for elliptical arcs and NURBS
// curves); closed curves are filled or outlined by the render mode and the resolved fill type;
// meshes and shells are split into faces and edges; text and shapes are rendered by the
// drawing context back into the simplifier. A derived class overrides the outputs it takes and
// inherits the breakdown of everything else. Its own outputs draw nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/ge/circ_arc3d.h"
#include "kit/gi/conveyor/conveyor_geometry.h"
#include "kit/gi/conveyor/deviation.h"
#include "kit/gi/conveyor/mesh_modes.h"

class QvGiConveyorContext;

class QvGiSubEntityTraits;

class QvGiGeometrySimplifier : public QvGiConveyorGeometry {
 public:
  QvGiGeometrySimplifier() = default;
  QvGiGeometrySimplifier(const QvGiGeometrySimplifier&) = delete;
  QvGiGeometrySimplifier& operator=(const QvGiGeometrySimplifier&) = delete;

  // Connects the simplifier to the vectorizer that feeds it (null disconnects); the render mode
  // becomes that of the view feeding the vectorizer (0 without one).
  void setDrawContext(QvGiConveyorContext* context);
  QvGiConveyorContext* drawContext() const { return context_; }
  // Render modes 0 to 6 of the view in force; 0 without one.
  void setRenderMode(std::int32_t mode) { renderMode_ = mode; }
  std::int32_t renderMode() const { return renderMode_; }
  // The allowed deviation of kind at point: the attached deviation's, else the table's (five
  // kinds of 0.0 at first; code 28 for a kind outside it).
  double deviation(std::uint32_t kind, const QvGePoint3d& point) const;
  void setDeviation(const QvGiDeviationTable& table) { deviation_.setTable(table); }
  void setDeviation(const QvGiDeviation* deviation) { deviation_.attach(deviation); }
  void setVertexData(std::int32_t count, const QvGePoint3d* vertices,
                     const QvGiVertexAttributes* attributes);
  // Whether faces are filled, and whether edges are drawn.
  bool fillAndEdgeModes(bool& drawEdges);
  bool isFillOn();

  QV_GI_CONVEYOR_GEOMETRY_OVERRIDES;

  // The simple outputs.
  virtual void polylineOut(std::int32_t, const QvGePoint3d*) {}
  // Gathers the indexed vertices (code 28 for an index outside the vertex data).
  virtual void polylineOutIndexed(std::int32_t count, const std::int32_t* indices);
  // Below 3 points a polyline, else a one-face shell.
  virtual void polygonAsShell(std::int32_t count, const QvGePoint3d* points,
                              const QvGeVector3d* normal);
  virtual void triangleOut(const std::int32_t* indices, const QvGeVector3d* normal);
  // face: a loop count, then that many vertex indices.
  virtual void polygonOutIndexed(const std::int32_t* face, const std::int32_t* edgeIndices,
                                 const QvGeVector3d* normal);
  virtual void meshOut(std::int32_t rows, std::int32_t columns, const QvGiFaceAttributes* faces);
  virtual void meshEdgesOut(std::int32_t rows, std::int32_t columns,
                            const QvGiEdgeAttributes* edges, const QvGiFaceAttributes* faces);
  virtual void quadOut(const std::int32_t* indices, const QvGeVector3d* normal);
  virtual void shellFacesOut(std::int32_t faceListLength, const std::int32_t* faceList,
                             const QvGiFaceAttributes* faces);
  // Each well-formed face as one indexed polygon when it has no holes and at most
  // largestCount corners (with its running edge numbers and no normal), else as triangles of
  // its plane (edge numbers -1 and the face normal); a face without a plane is left out. For
  // classes that take whole faces (polygonOutIndexed) instead of triangles.
  virtual void shellFacesAsPolygons(std::int32_t faceListLength, const std::int32_t* faceList,
                                    const QvGiFaceAttributes* faces, std::int32_t largestCount);
  // A well-formed face with holes that shellFacesAsPolygons meets (its record: the outer loop,
  // then the hole loops with negative counts; its plane's normal): as triangles of its plane by
  // default. A class that fills rings itself takes the face whole here.
  virtual void faceWithHolesOut(std::int32_t recordLength, const std::int32_t* record,
                                const QvGeVector3d& normal);
  virtual void shellEdgesOut(std::int32_t faceListLength, const std::int32_t* faceList,
                             const QvGiEdgeAttributes* edges, const QvGiFaceAttributes* faces);
  // One face record: its outer loop and its holes.
  virtual void faceOut(std::int32_t recordLength, const std::int32_t* record,
                       const QvGeVector3d* normal);
  virtual void rasterImageOut(const QvGePoint3d&, const QvGeVector3d&, const QvGeVector3d&,
                              const QvGiRasterImage*, bool, double, double, double) {}
  virtual void rasterImageDone() {}

 protected:
  // The sampled arc handed on by arc kind: 0 open, 1 sector, 2 chord; others draw nothing.
  void arcPointsOut(std::int32_t arcKind, const QvGePoint3d& center,
                    std::vector<QvGePoint3d>& points, const QvGeVector3d* normal,
                    const QvGeVector3d* extrusion);
  // The resolved fill type (not filled without a context).
  std::uint32_t fillType();
  bool isDrawAborted() const;
  void beforeGeometry();
  const QvGePoint3d* vertices() const { return vertices_; }
  std::int32_t vertexCount() const { return vertexCount_; }
  const QvGiVertexAttributes* vertexAttributes() const { return vertexAttributes_; }

 private:
  // A closed curve's samples as a polygon or a closed polyline.
  void closedCurveOut(std::vector<QvGePoint3d>& points, const QvGeVector3d& normal,
                      const QvGeVector3d* extrusion);
  const QvGePoint3d* gathered(std::int32_t count, const std::int32_t* indices);
  // The face's triangles, each an indexed polygon with edge numbers -1 and the normal.
  void trianglesOfFace(std::int32_t recordLength, const std::int32_t* record,
                       const QvGeVector3d& normal);
  void quickTextOut(const QvGePoint3d& position, const QvGeVector3d& direction,
                    const QvGeVector3d& up, const char16_t* characters, std::int32_t count,
                    bool raw, const QvGiTextStyle& style, const QvGeVector3d* extrusion);
  // Applies face (edge) number k of the records to the traits and answers whether it shows:
  // not when its visibility is 0 or the traits it resolves to are on a hidden layer. Without
  // traits or records everything shows and nothing is applied.
  bool faceShows(const QvGiFaceAttributes* faces, std::int32_t face);
  bool edgeShows(const QvGiEdgeAttributes* edges, std::int32_t edge);
  void applyFaceAttributes(const QvGiFaceAttributes& faces, std::int32_t face);
  bool traitsHidden();
  void polygonTraitsOf(const QvGiFaceAttributes& faces, std::int32_t face);
  // Each shown face of a mesh as its closed outline.
  void meshFaceOutlinesOut(std::int32_t rows, std::int32_t columns,
                           const QvGiFaceAttributes* faces);
  // The faces of a shell face list that are well formed, each as its offset and record length;
  // a malformed face is reported (code 28 through the geometry error hook) and left out.
  std::vector<std::pair<std::int32_t, std::int32_t>> wellFormedFaces(
      std::int32_t faceListLength, const std::int32_t* faceList);

  QvGiConveyorContext* context_ = nullptr;
  QvGiSubEntityTraits* traits_ = nullptr;
  std::int32_t vertexCount_ = 0;
  const QvGePoint3d* vertices_ = nullptr;
  const QvGiVertexAttributes* vertexAttributes_ = nullptr;
  std::vector<QvGePoint3d> buffer_;
  std::vector<QvGeVector3d> meshNormals_;
  QvGiDeviationImpl deviation_;
  std::int32_t renderMode_ = 0;
  // Shells within shells: a filled face that comes back to onShell (through polygonAsShell) has
  // no class that takes it, and is dropped there instead of recursing.
  int shellDepth_ = 0;
};
