// The body of a solid, region or body entity, as the entities reach it: its ACIS data read and
// written as SAT text or SAB binary, and the queries and changes the entities hand on to it.
// The real bodies come from the modeler module through the creator; without that module the
// kit keeps the bytes only (modeler_geometry_keeper.h).
#pragma once

class QvRxClass;

#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "kit/db/core/ids/handle.h"
#include "kit/ge/curve3d.h"
#include "kit/ge/plane.h"
#include "kit/ge/transform3d.h"
#include "kit/modeler/acis/acis_version_word.h"
#include "kit/modeler/subentity_path.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/rx_members.h"
#include "kit/rx/rx_object.h"
#include "kit/rx/date_time.h"
#include "kit/rx/shared_array.h"
#include "kit/rx/stream_buf.h"

class QvCmColor;
class QvDbEntity;
class QvGiCommonDraw;

// A primitive body centred on the origin: box and wedge take the lengths along x, y and z;
// frustum the height, the base's major and minor radius and the top's major radius (0: a cone
// with an apex); sphere the radius; torus the major and minor radius.
struct QvModelerPrimitive {
  enum Kind { kBox, kFrustum, kSphere, kTorus, kWedge } kind;
  double sizes[4];
};

class QvModelerGeometry : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvModelerGeometry)

  // Reads SAT or SAB from stream into the body; with no stream only reports the form and
  // version the body holds in formVersion (when given). flag is the record's stream flag.
  virtual QvResultCode readFromStream(QvStreamBuf* stream, std::uint32_t* formVersion, bool flag) = 0;
  // Writes the body as the form and version asked (0 parts: as held).
  virtual QvResultCode writeToStream(QvStreamBuf* stream, std::uint32_t formVersion, bool flag) = 0;
  // The universal time data made anew by writeToStream names as its date (a zero time: the
  // moment of writing); a save hands the drawing's update time, so copies repeat.
  virtual void setSaveTime(const QvDateTime& time) = 0;

  virtual bool getBodyTransform(QvGeTransform3d& transform) = 0;
  virtual void applyTransform(const QvGeTransform3d& transform) = 0;
  // True when a face or an edge carries a true colour.
  virtual bool hasTrueColorParts() = 0;
  virtual QvResultCode planeOfRegion(QvGePlane& plane) = 0;
  // 0 no body, 1 a body, 2 a solid (or several bodies), 3 a region.
  virtual int bodyKind() = 0;
  virtual QvResultCode getEdgeLengthSum(double& length) = 0;
  // A boolean combination with another body (mode 0 union, 1 intersection, 2 subtraction).
  virtual QvResultCode combine(int mode, QvModelerGeometry* other) = 0;
  virtual QvResultCode clearBody() = 0;
  // The body made anew from a planar profile body: swept along the profile's normal by height
  // with the taper angle, respectively turned by angle about the axis: 0; 5, the body as it
  // was, for a profile that cannot be swept so.
  virtual QvResultCode extrudeProfile(QvModelerGeometry* profile, double height, double taper) = 0;
  virtual QvResultCode revolveProfile(QvModelerGeometry* profile, const QvGePoint3d& axisPoint,
                                      const QvGeVector3d& axisDirection, double angle) = 0;
  // The body's parts as new entities appended to pieces: each face a region (a planar face)
  // or a solid holding that face, each curve of a free wire a line, an ellipse or a spline; a
  // body of one face and no wires gives the curves of its edges instead. The pieces are placed
  // by the body's transform. False when there is no body or it cannot be taken apart (one
  // face without loops, say; pieces made so far stay).
  virtual bool explodeToEntities(QvArray<QvRxObjectPtr>& pieces) = 0;
  // The face (kind 1) or edge (kind 2) of that number as a new entity placed by the body's
  // transform: a face as a region or a solid of that face, an edge as a line, an ellipse or
  // a spline. 0; 28 for an edge number the body does not have; 5 without a body, for another
  // kind, a face the body does not have or an element that makes no entity.
  virtual QvResultCode subentityAsEntity(std::int32_t kind, std::int32_t index, QvSmartPtr<QvDbEntity>& out) = 0;
  // The colour of a face (with the edges round it) or an edge, as a colour index and as a
  // true colour: 0; 5 without a body, for another kind or an element it does not have.
  virtual QvResultCode assignSubentityColor(std::int32_t kind, std::int32_t index, const QvCmColor& color) = 0;
  // The true colour a face or an edge carries, else its colour index (up to 256): 0; 4 when it
  // carries neither; 5 as for the assignment.
  virtual QvResultCode readSubentityColor(std::int32_t kind, std::int32_t index, QvCmColor& out) = 0;
  // The handle bound to the body's model, or to nothing without a model: true; false when
  // that fails.
  virtual bool brepOfBody(QvBrBrep& out) = 0;
  // The subentities a GS marker (kind + 4 x number) names, appended to paths with the object
  // ids taken in reverse (innermost first); pick and view are the caller's and not read. A
  // face asked for an edge's marker gives the faces meeting at that edge, numbered by their
  // place in the body's face walk. 0; 5 for a marker below 5 or a multiple of 4, and for no
  // ids; 28 for an edge the body does not have; 189 for a marker of another kind or a kind
  // other than face, edge and vertex, and for a loop of no face.
  virtual QvResultCode subentityPathsAtMarker(std::int32_t kind, std::int32_t marker, const QvGePoint3d& pick,
                                              const QvGeTransform3d& view, QvArray<QvDbSubentityPath>& paths,
                                              const QvArray<QvDbObjectId>& ids) = 0;
  // The GS markers of a face with those of the edges round its loops, or of an edge,
  // appended to markers: 0; 189 for another kind; 28 for an element the body does not have.
  virtual QvResultCode subentityWithEdges(const QvDbSubentityPath& path, QvArray<std::int32_t>& markers) = 0;
  // The curve of every edge (an empty pointer for an edge without one) appended to curves:
  // true (with nothing added without a body); false when the walk fails.
  virtual bool collectEdges(std::vector<std::shared_ptr<QvGeCurve3d>>& curves) = 0;
  // A face's material (the material object's handle) and its mapping (matrix, projection,
  // tiling, automatic transform): 0; 5 without a body, for another kind or a number below 1;
  // 33 for a face the body does not have, and when reading one that carries none.
  virtual QvResultCode assignSubentityMaterial(std::int32_t kind, std::int32_t index, QvDbHandle material) = 0;
  virtual QvResultCode readSubentityMaterial(std::int32_t kind, std::int32_t index, QvDbHandle& material) = 0;
  virtual QvResultCode assignSubentityMapping(std::int32_t kind, std::int32_t index, const QvGeTransform3d& matrix,
                                              std::uint8_t projection, std::uint8_t tiling,
                                              std::uint8_t autoTransform) = 0;
  virtual QvResultCode readSubentityMapping(std::int32_t kind, std::int32_t index, QvGeTransform3d& matrix,
                                            std::uint8_t& projection, std::uint8_t& tiling,
                                            std::uint8_t& autoTransform) = 0;
  // The body made anew as the primitive: 0; 5, the body as it was, for sizes that make none
  // (see ACIS::File's builders); 3 without the modeler.
  virtual QvResultCode makePrimitive(const QvModelerPrimitive& primitive) = 0;

  // Drawing through a renderer the body keeps, whose mesh cache lives until the body changes.
  // A body without one draws nothing: drawBody answers true, drawFromRenderCache and
  // updateViewDeviation false. drawBody draws in mode (kQvBrepDraw…) with the isoline counts
  // (may be null); false when the draw fails. drawFromRenderCache draws the cached mesh's
  // silhouettes into a viewport draw. updateViewDeviation takes the normal tolerance FACETRES
  // stands for into the process's settings when they follow FACETRES: false for a FACETRES
  // outside 0.01 to 10 or settings that do not follow it.
  virtual bool drawBody(QvGiCommonDraw* context, std::uint32_t mode, const std::int32_t* isolines) {
    static_cast<void>(context);
    static_cast<void>(mode);
    static_cast<void>(isolines);
    return true;
  }
  virtual bool drawFromRenderCache(QvGiCommonDraw* context) {
    static_cast<void>(context);
    return false;
  }
  virtual bool updateViewDeviation(double facetRes) {
    static_cast<void>(facetRes);
    return false;
  }
  // The model's units scale (millimetres per model unit, as its header keeps it): set for a
  // scale above 0 or exactly -1, true; false without a model or for any other scale.
  virtual bool setUnitsScale(double scale) {
    static_cast<void>(scale);
    return false;
  }
  virtual bool unitsScale(double* scale) {
    static_cast<void>(scale);
    return false;
  }
  // The body operations known by their number only, each given its arguments as words (a
  // pointer argument as its address): this modeler does none of them and answers 3 ("Not
  // implemented yet"); flag operations answer false.
  virtual QvResultCode numberedOperation(std::int32_t number, std::span<const std::intptr_t> words) {
    static_cast<void>(number);
    static_cast<void>(words);
    return eQvNotImplementedYet;
  }
  virtual bool numberedFlag(std::int32_t number, std::intptr_t word) {
    static_cast<void>(number);
    static_cast<void>(word);
    return false;
  }
  // The colour, material or material mapper attributes of every record taken away.
  virtual void removeColorAttributes() {}
  virtual void removeMaterialAttributes() {}
  virtual void removeMaterialMapperAttributes() {}
  // Binds handle to the subentity of path within the body of the entity the path's last id
  // names: 0; 5 for an empty path, an id that does not open, an entity without a body or a
  // handle of another kind than the subentity. A body that cannot bind: 3.
  virtual QvResultCode brepEntityForPath(QvBrEntity& handle, const QvDbSubentityPath& path) {
    static_cast<void>(handle);
    static_cast<void>(path);
    return eQvNotImplementedYet;
  }
  // The empty subentity pair (0, 0), written into pair and answered.
  std::pair<std::int32_t, std::int32_t>& emptySubentityPair(std::pair<std::int32_t, std::int32_t>& pair) {
    pair = {0, 0};
    return pair;
  }
  QvResultCode makeBox(double x, double y, double z) { return makePrimitive({QvModelerPrimitive::kBox, {x, y, z, 0}}); }
  QvResultCode makeFrustum(double height, double baseMajor, double baseMinor, double topMajor) {
    return makePrimitive({QvModelerPrimitive::kFrustum, {height, baseMajor, baseMinor, topMajor}});
  }
  QvResultCode makeSphere(double radius) { return makePrimitive({QvModelerPrimitive::kSphere, {radius, 0, 0, 0}}); }
  QvResultCode makeTorus(double major, double minor) {
    return makePrimitive({QvModelerPrimitive::kTorus, {major, minor, 0, 0}});
  }
  QvResultCode makeWedge(double x, double y, double z) { return makePrimitive({QvModelerPrimitive::kWedge, {x, y, z, 0}}); }
};

using QvModelerGeometryPtr = QvSmartPtr<QvModelerGeometry>;

// The modeler module's service making bodies from streams.
class QvModelerGeometryCreator : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvModelerGeometryCreator)

  // Reads the SAT or SAB data of stream into new bodies appended to bodies: 0, 5 for invalid
  // data, 9 out of memory, 144 on a failure of the modeler.
  virtual QvResultCode createFromStream(std::vector<QvModelerGeometryPtr>& bodies, QvStreamBuf* stream,
                                        bool flag) = 0;
  // The bodies written into one stream as one model in the form and version of the word: 5
  // for no stream, a body's own failure as it is, 312 when a body's data cannot be read back.
  virtual QvResultCode writeModels(const std::vector<QvModelerGeometryPtr>& bodies, QvStreamBuf* stream,
                                   std::uint32_t formVersion, bool flag) = 0;
  // The bodies of the 3D solids, bodies and regions among the entities (others, and those
  // whose body gives no data, are passed over) written as one model, each part coloured as
  // its entity where it has no colour of its own, in the units of the first entity's drawing
  // (MEASUREMENT 1: 1, else 25.4 per drawing unit). Codes as writeModels.
  virtual QvResultCode writeEntities(const std::vector<QvDbEntity*>& entities, QvStreamBuf* stream,
                                     std::uint32_t formVersion, bool flag) = 0;
  // One planar region body a closed loop of the curve entities, appended to regions: 0; 5 when
  // the curves close no chain, a closed chain is not planar or a loop makes no region, 9 out
  // of memory, 144 on a failure of the modeler.
  virtual QvResultCode regionsFromCurves(const std::vector<QvDbEntity*>& curves,
                                         std::vector<QvModelerGeometryPtr>& regions) = 0;
  // A new body without a model, holding one reference; null from a creator that makes none.
  virtual QvModelerGeometryPtr newModelerGeometry() { return QvModelerGeometryPtr(); }
};

using QvModelerGeometryCreatorPtr = QvSmartPtr<QvModelerGeometryCreator>;

// A creator: from the interface's own class when a creation function was given it, else from
// the class the modeler module publishes in the service dictionary under
// "QvModelerGeometryCreator" (the module loaded by name when the key is absent); null when no
// modeler is there.
QvModelerGeometryCreatorPtr qvModelerGeometryCreator();
// The class the modeler module publishes in the service dictionary under
// "QvModelerGeometryCreator", the module "ModelerGeometry" loaded (silently) first when it is
// absent; null when still absent; code 63 for an entry that is no class descriptor.
QvRxClass* qvModelerGeometryCreatorClass();
