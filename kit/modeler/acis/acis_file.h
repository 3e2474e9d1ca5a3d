// One ACIS model: the records in file order, the subtype objects made for it and the header.
// It reads SAT or SAB from a byte stream (the kind told by its first bytes) and writes either
// form in any version. At rest record index = position, with no empty slot, an "asmheader"
// record first and the bodies after it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "kit/ge/curve3d.h"
#include "kit/ge/transform3d.h"
#include "kit/modeler/acis/acis_entity.h"
#include "kit/modeler/acis/acis_sat_converter.h"
#include "kit/modeler/acis/acis_version_word.h"
#include "kit/rx/date_time.h"
#include "kit/rx/memory_stream.h"
#include "kit/rx/stream_buf.h"

class QvGeEllipArc3d;
class QvGeLine3d;
class QvGeNurbCurve3d;

namespace ACIS {

class Body;
class Coedge;
class Face;
class Loop;
class Shell;
class Vertex;

class File : public ISATConverter, public QvIBrFile {
 public:
  File() { clear(); }
  ~File() override;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // Deletes every record and subtype; version 400, the header's defaults.
  void clear();

  template <class T, class... Args>
  T* make(Args&&... args) {
    auto entity = std::make_unique<T>(*this, std::forward<Args>(args)...);
    T* made = entity.get();
    made->setRecordIndex(std::int32_t(entities_.size()));
    entities_.push_back(std::move(entity));
    return made;
  }
  template <class T, class... Args>
  T* makeSubtype(Args&&... args) {
    auto subtype = std::make_unique<T>(*this, std::forward<Args>(args)...);
    T* made = subtype.get();
    subtypes_.push_back(std::move(subtype));
    return made;
  }

  std::size_t size() const { return entities_.size(); }
  // Null for a negative index or one past the end (and for an empty slot while reading).
  Entity* entityAt(std::int64_t index) const {
    if (index < 0 || std::uint64_t(index) >= entities_.size()) return nullptr;
    return entities_[std::size_t(index)].get();
  }
  // Takes the entity out of the list and hands it over; the others are renumbered.
  std::unique_ptr<Entity> removeEntity(Entity* entity);
  void renumber(std::int32_t first = 0);
  // Deletes every record that matches, an attribute first detached from its owner's chain;
  // the others keep their order.
  void removeRecords(const std::function<bool(const Entity&)>& matches);

  // The faces, edges and vertices of the first body numbered from 1 in walk order (every edge
  // record in list order when there is no body); each record also keeps its number. A chain
  // that meets a record again fails with code 6.
  void rebuildIndexTables();
  // kind 1 face, 2 edge, 3 vertex; number from 1. Null past the table or for another kind.
  Entity* indexedEntity(int kind, std::int32_t number) const;
  // 0 no body, 2 several bodies; else for the first body 3 when each lump is one planar face,
  // 2 when each lump is one closed face, 1 otherwise.
  std::int32_t modelKind() const;

  // Colours and materials (acis_file_colours.cpp). Every face and edge takes the colour, the
  // further attributes of a kind it holds removed; true when one was removed.
  bool setColorOfAll(std::int32_t trueColor, std::int16_t index, bool onlyIfNone, unsigned kinds);
  // One entity takes the colour, and for a face the edges round its first loop.
  void setColorOf(Entity& entity, std::int32_t trueColor, std::int16_t index, bool onlyIfNone, unsigned kinds);
  // The face of that number (kind 1 only) replaces its material, respectively its material
  // mapper; false for another kind or a number that names no face.
  bool setFaceMaterial(int kind, std::int32_t faceNumber, std::int32_t material);
  bool setFaceMaterialMapper(int kind, std::int32_t faceNumber, const QvGeTransform3d& matrix,
                             const std::int32_t (&codes)[3]);

  // Selections (acis_file_split.cpp). While a selection is collected, every entity a resolved
  // pointer reaches is offered: none when null, never a body, in face mode (1) no shell, face,
  // lump or wire either. Mode 2 is body mode.
  void selectReference(Entity* entity) {
    if (selectionMode_ != 0) offerToSelection(entity);
  }
  // Selects the record indices of every entity reached from entity, pass after pass.
  void collectReachable(Entity* entity);
  // Every body at the front of the list (after an asmheader) copied into a model of its own;
  // false, nothing made, with fewer than two.
  bool splitBodies(std::vector<std::unique_ptr<File>>& models);
  // The face of that number (kind 1 only) copied into a model of its own: one body, lump and
  // shell holding the face and everything it references; null for another kind or number.
  // The model itself is left as it was.
  std::unique_ptr<File> extractIndexedFace(int kind, std::int32_t number);
  // The curves of the wires' edges appended to curves; then one model a face of the face
  // table, or, with no curves and one face only, that face's edge curves instead. True.
  bool explode(std::vector<std::unique_ptr<File>>& models, std::vector<std::unique_ptr<QvGeCurve3d>>& curves);
  // The curves of the face's edges (kit curves bounded by the edges) appended; false when the
  // face has no loop.
  bool collectFaceCurves(Face& face, std::vector<std::unique_ptr<QvGeCurve3d>>& curves);
  // A one-face planar body bounded by the curves (acis_region_builder.cpp), given in order,
  // each ending where the next begins: a vertex at each curve's start, an edge on each curve
  // to the next vertex, one loop in the curves' order on a forward face. False, the model
  // cleared, when the curves lie in no one plane or one has no record form.
  bool buildPlanarRegion(std::span<const QvGeCurve3d* const> curves);
  // Primitive bodies (acis_primitives.cpp), centred on the origin, each replacing what the
  // model held: a sphere; a box of the three lengths; a wedge, the box cut by the plane
  // through its bottom edge at +x and its top edge at -x; an elliptic frustum of the height,
  // base major and minor radii and top major radius (a cone with an apex when the top radius
  // is 0); a torus of the major and minor radius (a negative major radius makes a lemon). All
  // as SAT 700, every face and edge coloured by layer except the torus's. False, the model as
  // it was, for a size not above 0 (the top radius not below 0), a torus without a shape
  // (minor radius not above the major radius's magnitude when that is negative, a major
  // radius of 0), or values that make no finite body.
  bool buildSphere(double radius);
  bool buildBox(double lengthX, double lengthY, double lengthZ);
  bool buildWedge(double lengthX, double lengthY, double lengthZ);
  bool buildFrustum(double height, double baseMajor, double baseMinor, double topMajor);
  bool buildTorus(double major, double minor);
  // The model's planar region swept straight along its face's normal by height into a solid
  // (acis_extrude.cpp): the profile face, turned over, and its copy moved by height cap the
  // solid; each profile edge sweeps a side face, a plane for a line, an elliptic cylinder for
  // an elliptic arc, an exact spline surface for a NURBS curve (a closed one seamed at its
  // corner). The body keeps its transform; height is measured in drawing units. False, the
  // model as it was, for a taper, a height within 1e-10 of 0, a model that is no planar region
  // or edges of other kinds. Each lump of the region becomes a lump of the solid.
  bool extrude(double height, double taper);
  // The model's planar region turned about the axis by the angle (radians, the other way when
  // negative; beyond a full turn a full turn) into a solid (acis_revolve.cpp). The axis is
  // taken into the profile's plane. Each profile edge off the axis sweeps a side face: a
  // plane, cylinder or cone for a line, a torus or sphere for a circular arc, the exact spline
  // surface of its rotation for a NURBS curve or an elliptic arc that is no circle (seamed
  // along the profile edge for a full turn, at its corner for a closed edge). A partial turn
  // keeps the profile as one cap and its turned copy as the other. The body keeps its
  // transform; the axis is in drawing units; each lump of the region becomes a lump of the
  // solid. False, the model as it was, for an angle within 1e-6 of 0, an axis that leaves no
  // direction in the plane, a lump on the axis or on both sides of it, a model that is no
  // planar region, or edges of other kinds.
  bool revolve(const QvGePoint3d& axisPoint, const QvGeVector3d& axisDirection, double angle);
  // The axis projected into the plane of the first body's first profile face (its direction
  // made a unit vector); false when the projection has no direction.
  bool axisInProfilePlane(const QvGePoint3d& point, const QvGeVector3d& direction, QvGePoint3d& outPoint,
                          QvGeVector3d& outDirection);
  // The unit direction from the axis to the profile point farthest from it; false when the
  // profile lies on the axis or reaches both sides of it.
  bool profileRadialDirection(Face& face, const QvGePoint3d& axisPoint, const QvGeVector3d& axisDirection,
                              QvGeVector3d& radial);
  // The face's normal with its sense (zero when not planar), the radial direction and the
  // sweep tangent axis x radial, all unit; false as profileRadialDirection.
  bool profileFrame(Face& face, const QvGePoint3d& axisPoint, const QvGeVector3d& axisDirection, QvGeVector3d& n,
                    QvGeVector3d& r, QvGeVector3d& t);
  // Face copies and reversal (acis_face_copy.cpp), for faces on a plane. A copy is a new face
  // of new records moved by the transform: its plane, and per loop new points (one per point
  // record of the old loop), vertices, curves, edges and coedges (forward, along the old
  // coedges), the loops in the old order; it belongs to no shell. Code 6 for a face not on a
  // plane or a coedge without curve; the rotated and translated copies give code 2 for no
  // face. Reversing turns the plane's normal round and runs every loop the other way.
  Face* transformedFaceCopy(Face& face, const QvGeTransform3d& motion);
  Face* rotatedFaceCopy(Face* face, const QvGePoint3d& axisPoint, const QvGeVector3d& axisDirection, double angle);
  Face* translatedFaceCopy(Face* face, const QvGeVector3d& offset);
  void reverseFace(Face& face);
  // Reads a whole SAT text into the model in place of what it held; false, the model as it
  // was, when the text does not read.
  bool readModelText(const std::string& text);
  // Moves the records and subtypes of the others to the end of this model (an asmheader of
  // theirs dropped; they are left empty), brings the bodies forward and, with rewrite, reads
  // the model again from its own SAB. True.
  bool mergeModels(const std::vector<File*>& others, bool rewrite);

  std::int32_t nextSubtypeNumber() { return subtypeCounter_++; }
  SubtypeObject* findSubtype(std::int32_t number) const;
  // Where the subtypes stand, and going back there: the subtypes made since are deleted and
  // the numbers they took given out again.
  struct SubtypeMark {
    std::size_t count;
    std::int32_t counter;
  };
  SubtypeMark subtypeMark() const { return {subtypes_.size(), subtypeCounter_}; }
  void returnToSubtypeMark(const SubtypeMark& mark);
  void resetSubtypeNumbers();

  // The universal time the header's date names when the model is written; a zero time (the
  // default) names the moment of writing. Kept across reads.
  void setSaveTime(const QvDateTime& time) { saveTime_ = time; }

  FileHeader& header() { return header_; }
  const FileHeader& header() const { return header_; }
  std::int32_t version() const { return header_.version; }
  bool standardForm() const { return standardForm_; }
  Entity* firstBody() const;
  // A record not known at all, one other than an attribute with a part not known, or a
  // subtype holding data no class reads: data that can only be written back in the form and
  // version it was read in.
  bool keepsUnreadRecords() const;
  bool hasSeveralBodies() const;

  // Reads SAT or SAB; the word gets the version and form read (with no stream: the model's
  // version and the form it was read in, SAT for a model made here, no form when it holds no
  // record; nothing read). A stream of 14 bytes or fewer is an empty model. Any failure
  // answers false with the model cleared. With singleBody a second body fails the read.
  bool readFromStream(QvStreamBuf* stream, std::uint32_t* versionWord, bool standardForm, bool singleBody);
  // Writes the form and version of the word (version 0: the model's); throws on failure.
  void writeToStream(QvStreamBuf& stream, std::uint32_t versionWord, bool standardForm);
  bool importSat(QvStreamBuf* stream, std::uint32_t* versionWord, bool standardForm) override {
    return readFromStream(stream, versionWord, standardForm, false);
  }
  // Reads data that may hold several bodies into new models appended to models, one a body
  // when the data's leading records are two bodies or more; false, nothing appended, when the
  // read fails.
  static bool createFromStream(QvStreamBuf* stream, std::uint32_t* versionWord, bool standardForm,
                               std::vector<std::unique_ptr<File>>& models);
  // writeToStream answering false on any failure.
  bool exportSat(QvStreamBuf& stream, std::uint32_t versionWord, bool standardForm) override;
  QvIBrFile* brepFile() override { return this; }

  // The B-rep side (acis_file_brep.cpp). Lumps, shells, vertices and bodies follow in list
  // order, wrapping round at the end (a lone record follows itself); faces and edges follow
  // the model's tables and end there. The model answers kind 0, number 0.
  QvIBrFile* owningBrepFile() const override { return const_cast<File*>(this); }
  std::int32_t subentityId(std::int32_t& kind, std::int32_t& index) const override;
  bool mayBeSubentity() const override { return false; }
  void nextComplex(QvIBrEntity* start, QvIBrEntity*& iterator) override;
  void nextEdge(QvIBrEntity* start, QvIBrEntity*& iterator) override;
  void nextFace(QvIBrEntity* start, QvIBrEntity*& iterator) override;
  void nextShell(QvIBrEntity* start, QvIBrEntity*& iterator) override;
  void nextVertex(QvIBrEntity* start, QvIBrEntity*& iterator) override;
  void nextBrep(QvIBrEntity* start, QvIBrEntity*& iterator) override;
  QvIBrEntity* entityByIndex(int kind, std::int32_t number) override;

 private:
  void readRecords(StreamIn& in, bool singleBody);
  void placeNumberedRecords(std::uint64_t streamLength);
  void resolveAll();
  void removeEmptySlots();
  void moveBodiesFirst();
  void ensureAsmHeader();
  void writeRecords(StreamOut& out, bool recordNumbers);
  void writeHeader(StreamOut& out);
  // The entity a resolved pointer reached, offered while a selection is collected.
  void offerToSelection(Entity* entity);
  void numberSelection();
  QvMemoryStreamPtr writeSelection();
  std::unique_ptr<File> extractBody(Entity& body);
  std::unique_ptr<File> extractFace(Face& face);
  void selectFaceWithOwners(Face& face);
  void collectWireCurves(std::vector<std::unique_ptr<QvGeCurve3d>>& curves);
  bool explodeFaces(std::vector<std::unique_ptr<File>>& models, std::vector<std::unique_ptr<QvGeCurve3d>>& curves);
  // The selected records as a model of their own: numbered (prepare runs then), written as
  // SAT text and read back; the model's own numbers are given back whatever happens.
  std::unique_ptr<File> modelFromSelection(const std::function<void()>& prepare);
  void repairVertexEdges();

  std::vector<std::unique_ptr<Entity>> entities_;
  std::vector<std::unique_ptr<SubtypeObject>> subtypes_;
  std::vector<std::int32_t> faceTable_;
  std::vector<std::int32_t> edgeTable_;
  std::vector<std::int32_t> vertexTable_;
  std::int32_t subtypeCounter_ = 0;
  FileHeader header_;
  QvDateTime saveTime_;
  bool standardForm_ = true;
  bool readAsSab_ = false;
  bool numbered_ = false;
  std::int32_t selectionMode_ = 0;
  std::vector<std::int32_t> selection_;
};

// The header a model writes: the version's first line with the record count and the body's
// number, then (from version 200) the kit's product, the version's text, the save time as
// date and the units and tolerances of header (whose texts it sets).
void writeModelHeader(StreamOut& out, FileHeader& header, std::int32_t recordCount, std::int32_t bodyNumber,
                      const QvDateTime& saveTime);

// The side faces between two caps whose loops correspond coedge by coedge, the bottom cap
// turned over, for a sweep along the unit direction: each inserted after the top cap.
void qvAcisExtrudeSideFaces(File& model, Face& bottom, Face& top, const QvGeVector3d& direction);

// The revolve's steps (acis_revolve.cpp).
// The foot of q on the line through p0 along the unit direction d.
QvGePoint3d qvAcisProjectOntoLine(const QvGePoint3d& p0, const QvGeVector3d& d, const QvGePoint3d& q);
// The points where the planar NURBS curve meets the line in its plane; false for none.
bool qvAcisIntersectSplineLine(const QvGeNurbCurve3d& curve, const QvGeLine3d& line, std::vector<QvGePoint3d>& points);
// Every arc (of a loop of more than one coedge) and NURBS edge of the body cut where it meets
// the axis between its ends.
void qvAcisSplitProfileAtAxis(Body& body, const QvGePoint3d& axisPoint, const QvGeVector3d& axisDirection);
// The faces a full turn of the profile's loops sweeps, added to the shell.
void qvAcisRevolveFullFaces(Shell& shell, Face& profile, const QvGePoint3d& axisPoint, const QvGeVector3d& axis,
                            const QvGeVector3d& r, const QvGeVector3d& t, double angle);
// A reversed coedge on a curveless edge whose two ends are one new vertex at the position.
Coedge* qvAcisPointCoedge(File& model, const QvGePoint3d& position);
// A loop on a (on b without a), a second on b chained after it when both are given; code 1
// for neither.
Loop* qvAcisMakeLoops(File& model, Coedge* a, Coedge* b);
// The cone a profile line from p to q sweeps between the circles (either may be missing: the
// line's end there is the apex); code 1 for neither.
Entity* qvAcisConeBetweenCircles(File& model, const QvGeEllipArc3d* a, const QvGeEllipArc3d* b, const QvGePoint3d& p,
                                 const QvGePoint3d& q, const QvGeVector3d& axis);
// The same between the circles of the two coedges' edges (as they run).
Entity* qvAcisRevolvedCircleSurface(File& model, Coedge* a, Coedge* b, const QvGePoint3d& p, const QvGePoint3d& q,
                                    const QvGeVector3d& axis);
// The kit curve of the coedge's edge; null for no coedge.
std::unique_ptr<QvGeCurve3d> qvAcisCoedgeKitCurve(Coedge* coedge);
// The second cap's vertices and edges joined to the first cap's where the profile lies on the
// axis; false when a spline edge cannot be converted.
bool qvAcisMergeAxisTopology(Face& first, Face& second);
// At the ends of the coedge's edge the old vertex replaced by the new one.
void qvAcisReplaceEdgeVertex(Coedge& coedge, Vertex* replacement, Vertex* old);
// The side faces of a partial turn between the start cap and the end cap, each after the end cap.
void qvAcisRevolveSideFaces(File& model, Face& startCap, Face& endCap, const QvGePoint3d& axisPoint,
                            const QvGeVector3d& a, const QvGeVector3d& r, const QvGeVector3d& t, double sweep);
// The torus the full circle of the coedge's edge sweeps about the axis.
Entity* qvAcisRevolveCircleTorus(Coedge& coedge, File& model, const QvGeVector3d& t, const QvGePoint3d& axisPoint,
                                 const QvGeVector3d& a);
// A forward coedge on a new edge from u to w on the arc u's point turns along about the axis.
Coedge* qvAcisSweepArcCoedge(Vertex* u, Vertex* w, const QvGePoint3d& axisPoint, const QvGeVector3d& a, double sweep);

}  // namespace ACIS
