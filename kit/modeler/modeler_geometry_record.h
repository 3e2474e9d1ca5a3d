// The record every entity whose shape is an ACIS body keeps (3D solids, regions, bodies): the
// body, held by an on-demand holder after a read so that its bytes are kept unparsed, the wires
// and silhouettes files carry beside it, the edges body and the material entries of 2007 and
// later files; and its DWG and DXF filing.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include <cstdint>
#include <vector>

#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/entities/entity.h"
#include "kit/modeler/modeler_geometry.h"
#include "kit/modeler/modeler_wire.h"

struct QvDbModelerMaterialEntry {
  std::int32_t first = 0;
  std::int32_t second = 0;
  QvDbObjectId material;
};

class QvDbDatabase;
class QvGiCommonDraw;
class QvGiViewportDraw;
class QvGiWorldDraw;

class QvDbModelerGeometryImpl : public QvDbEntityImpl {
 public:
  // The body, an on-demand holder bound to its member made first when there is none.
  QvModelerGeometryPtr acquireBody();
  QvModelerGeometryPtr acquireEdgesBody();
  // The body without making one (null when none).
  QvModelerGeometry* peekBody() const { return modelerGeometry.get(); }
  // Replaces the body (null for none) and drops the caches.
  void setBody(QvModelerGeometry* body);
  // Moves the body by m, an evenly scaled turn (137 for other scaling, 147 for a matrix with a
  // zero or two parallel axes); the stored wires and silhouettes follow through their
  // transforms. 0 raises the modification count.
  QvResultCode transformBy(const QvGeTransform3d& m);
  // The body made anew from the profile's body (5 for no profile body): by extrusion (145 for
  // |height| <= 1e-6 or |taper| >= pi/2 - 1e-6), respectively by revolution. The caches go
  // first; 0 raises the modification count, 3 (builders not there) and 5 (a profile the
  // builder cannot sweep, the body as it was) pass on, any other failure of the body is 144.
  QvResultCode extrudeProfile(QvModelerGeometry* profile, double height, double taper);
  QvResultCode revolveProfile(QvModelerGeometry* profile, const QvGePoint3d& axisPoint,
                              const QvGeVector3d& axisDirection, double angle);

  // The body made anew as the primitive: the caches go and the modification count rises; 5
  // (sizes that make no body) and 3 (no modeler) leave the record as it was; any other
  // failure of the body is 144.
  QvResultCode makePrimitive(const QvModelerPrimitive& primitive);

  // The body's parts as new entities appended to pieces, each taking this record's common
  // properties (colour, layer, linetype and the like): 0; 153 when the body cannot be taken
  // apart (pieces left as they were).
  QvResultCode explode(QvArray<QvRxObjectPtr>& pieces);
  // The wireframe back to its constructed state, the edges body released.
  virtual void dropCaches();

  // The body operations known by their number, passed to the body with their words (this
  // program's modeler answers 3 to every one). Those that change the shape drop the caches
  // first and raise the modification count when the body answers 0; 42 answers 5 for a null
  // region or a count of 0, 43 for a null pointer, 36 and 37 for a mode outside 0 to 2 or a
  // null entity or body.
  QvResultCode numberedOperation(std::int32_t number, std::span<const std::intptr_t> words);
  QvResultCode operation36(std::int32_t mode, QvDbEntity* entity, std::intptr_t w) {
    return numberedOperation(36, std::array<std::intptr_t, 3>{mode, std::intptr_t(entity), w});
  }
  QvResultCode operation37(std::int32_t mode, QvModelerGeometry* other) {
    return numberedOperation(37, std::array<std::intptr_t, 2>{mode, std::intptr_t(other)});
  }
  QvResultCode operation42(QvModelerGeometry* region, std::int32_t count, std::intptr_t a, std::intptr_t b) {
    return numberedOperation(42, std::array<std::intptr_t, 4>{std::intptr_t(region), count, a, b});
  }
  QvResultCode operation43(void* pointer) { return numberedOperation(43, std::array<std::intptr_t, 1>{std::intptr_t(pointer)}); }
  template <class... Words>
  QvResultCode operation(std::int32_t number, Words... words) {
    return numberedOperation(number, std::array<std::intptr_t, sizeof...(Words)>{std::intptr_t(words)...});
  }
  // The record's numbered operations by their own names, each passing its words on.
  using Word = std::intptr_t;
  QvResultCode operation52(Word a, Word b, Word c) { return operation(52, a, b, c); }
  QvResultCode operation53(Word a, Word b, Word c, Word d) { return operation(53, a, b, c, d); }
  QvResultCode operation55(Word a, Word b, Word c, Word d, Word e, Word f, Word g, Word h) {
    return operation(55, a, b, c, d, e, f, g, h);
  }
  QvResultCode operation56(Word a, Word b, Word c) { return operation(56, a, b, c); }
  QvResultCode operation63(Word a) { return operation(63, a); }
  QvResultCode operation69(Word a, Word b, Word c, Word d, Word e) { return operation(69, a, b, c, d, e); }
  QvResultCode operation70(Word a) { return operation(70, a); }
  QvResultCode operation71(Word a, Word b, Word c) { return operation(71, a, b, c); }
  QvResultCode operation72(Word a, Word b, Word c) { return operation(72, a, b, c); }
  QvResultCode operation73(Word a, Word b) { return operation(73, a, b); }
  QvResultCode subentityOperation74(Word a, Word b, Word c, Word d, Word e, Word f) {
    return operation(74, a, b, c, d, e, f);
  }
  QvResultCode operation87(Word a, Word b, Word c, Word d, Word e, Word f) { return operation(87, a, b, c, d, e, f); }
  QvResultCode operation88(Word a, Word b, Word c, Word d) { return operation(88, a, b, c, d); }
  QvResultCode operation89(Word a, Word b) { return operation(89, a, b); }
  QvResultCode operation90(Word a, const QvRxObjectPtr& pointer, Word b) {
    const QvRxObjectPtr copy = pointer;
    return operation(90, a, copy.get(), b);
  }
  // The body written to the stream in the version (the body's writeToStream with the flag
  // true), respectively read from it after the caches are dropped.
  QvResultCode writeBodyToStream(QvStreamBuf* stream, std::uint32_t version);
  QvResultCode readBodyFromStream(QvStreamBuf* stream, std::uint32_t version);
  // The numbered flag of a subentity (77): false in this program's modeler.
  bool subentityFlag77(std::intptr_t word) { return acquireBody()->numberedFlag(77, word); }
  std::int32_t modificationCountOf() const { return modificationCount; }
  // The entity's colour stored (a bad index raises 5 with nothing changed), then shown over the
  // whole body: the body's face and edge colour attributes are taken away, and the stored wires
  // and silhouettes take the colour (from an index, a true colour word of it; else the record's
  // colour word as stored) and replay without the colour check. The modification count rises.
  void storeColorIndex(int index, bool passOn) override;
  // The same answering the entity part's failure as its code (nothing changed) and 0 after.
  QvResultCode storePackedColor(int index, bool passOn);
  void storeColor(const QvCmColor& color, bool passOn) override;
  void storeColorObjectId(QvDbObjectId id, bool passOn) override;
  // The record's own material store (the entity's material setters store the id directly and
  // do not come here): the entity part stores the id and its kind bits, the body's faces lose
  // their material attributes, the modification count goes up.
  void storeMaterialId(QvDbObjectId id, bool passOn);
  // The record's own mapper store, beside it (the entity's assignMaterialMapper does not come
  // here): entity, the record's own (5 for another, nothing changed), keeps mapper (none
  // removes it; the entity's write access is required), the body's faces lose their mapper
  // attributes, the modification count goes up.
  void storeMaterialMapper(QvDbEntity& entity, const QvDbMaterialMapper* mapper);
  // The colour of a face or an edge (kind 1 or 2) given to the body; when the body took it, the
  // stored wires of that subentity (selection marker -index) take its true colour and the
  // modification count rises. The body's answer.
  QvResultCode assignSubentityColor(std::int32_t kind, std::int32_t index, const QvCmColor& color);
  // The curves of the edges body (when there is one) into curveStore while it is empty; the
  // store is emptied again when the walk fails.
  void fillCurveStore();
  // R12 files know no solids, regions or bodies: what the entity draws takes its place.
  void prepareForSave(QvDbObject* object, int fileKind, int version) override;

  // The ACIS data, the wireframe and, from 2007, the material entries; a damaged wireframe
  // (83) drops the caches and keeps what was read of the body. Filers of id kinds file the
  // material entries only. Always 0.
  QvResultCode dwgInFields(QvDbDwgFiler* filer);
  // The same; a body whose data the file's version cannot take is written without (empty
  // flag, no wireframe) and the host warned once naming entity.
  void dwgOutFields(QvDbDwgFiler* filer, const QvDbEntity& entity) const;
  // "AcDbModelerGeometry", group 70 and the SAT lines; the edges body's lines only outside
  // files.
  QvResultCode dxfInFields(QvDbDxfFiler* filer);
  void dxfOutFields(QvDbDxfFiler* filer) const;

  // The renderer mode the isolines are drawn in (1: the draw's isoline count; 0x10: the two
  // counts of isolineCounts) and those counts (u, v), false when there are none.
  virtual std::uint32_t isolineDrawMode() const { return 1; }
  virtual bool isolineCounts(std::int32_t (&counts)[2]) const {
    static_cast<void>(counts);
    return false;
  }
  // The world drawing by the kind of regeneration: in plain display the isolines (replayed
  // from the stored wires while they were made for the same isoline key, else recorded
  // anew) and the edges; otherwise the faces' shaded mesh, for explode and recorded graphics
  // the edges and isolines instead when the host's AcisSaveAsMode is 1. Always false: what
  // follows is the viewport drawing.
  // What the renderer leaves out is reported naming owner (the entity drawing; may be null).
  bool drawWorld(QvGiWorldDraw* draw, const QvDbEntity* owner = nullptr);
  // The isolines (stored ones replayed or recorded when useStoredWires) and the renderer's
  // mode drawn afresh.
  void drawWires(QvGiWorldDraw* draw, std::uint32_t mode, bool useStoredWires, const QvDbEntity* owner = nullptr);
  // The edges of the body only, nothing stored.
  void drawEdges(QvGiWorldDraw* draw, const QvDbEntity* owner = nullptr);
  // The body drawn by the renderer in mode (kQvBrepDraw…) with the counts (may be null); faces
  // it leaves out are reported once, naming owner when there is one. False when the walk met
  // damage in the body's ACIS data: the host is warned once for the record (naming owner) and
  // the rest of the body is left out.
  bool drawBody(QvGiCommonDraw* draw, std::uint32_t mode, const std::int32_t* counts,
                const QvDbEntity* owner = nullptr);
  // The number stored wires are kept for: ISOLINES of the database, or u + v of the counts
  // when the record draws in mode 0x10 with counts.
  std::int32_t isolineKey(const QvDbDatabase* database) const;

  // The silhouettes for the viewport being drawn, in plain display with the drawing's DISPSILH
  // on: replayed while they were made for the viewport's camera, else made anew for it (a
  // viewport draw without a viewport object makes none).
  void drawSilhouettes(QvGiViewportDraw* draw, const QvDbEntity* owner = nullptr);
  // The silhouettes' viewport ids looked up from their places among the viewports of the
  // current space, once; and before a save, the places renumbered for the viewports there now,
  // those of viewports gone dropped (only when a drawing made silhouettes since the read).
  void resolveSilhouetteViewportIds(QvDbDatabase* database);
  void assignSilhouetteViewportIndices(QvDbDatabase* database);

  // Whether the stored wires cannot be drawn as they are (the entity or a face or edge of the
  // body carries a true colour).
  bool storedWiresUnusable(std::uint32_t entityColor);

  QvModelerGeometryPtr modelerGeometry;
  bool hasWireframePoint = false;
  QvGePoint3d wireframePoint;
  std::vector<QvDbModelerSilhouette> silhouettes;
  bool silhouetteIndicesCurrent = true;  // no silhouette made since the read
  bool silhouetteIdsPending = true;      // viewport ids not yet looked up
  QvGeTransform3d wireTransform;
  std::int32_t isolineCount = -1;
  std::vector<QvDbModelerWire> wires;
  bool wiresChecked = false;
  QvModelerGeometryPtr edgesBody;
  std::vector<std::shared_ptr<QvGeCurve3d>> curveStore;  // the edges body's curves, for wires of type 4
  std::vector<QvDbModelerMaterialEntry> materialEntries;
  bool acisStreamFlag = true;
  bool damagedBodyWarned = false;  // the host was told the body's data is damaged
  std::int32_t modificationCount = 0;

 private:
  // One warning for the record that its body's damaged data left the body out.
  void warnDamagedBody(const QvDbEntity* owner, const QvDbDatabase* database);
  QvResultCode afterProfileOperation(QvResultCode code);
  // The body's colour attributes taken away and every stored curve given word.
  void showColorOverBody(std::uint32_t word);
  void readWireframe(QvDbDwgFiler* filer);
  void writeWireframe(QvDbDwgFiler* filer, bool bodyWritten) const;
  void readMaterials(QvDbDwgFiler* filer);
  void writeMaterials(QvDbDwgFiler* filer) const;
};
