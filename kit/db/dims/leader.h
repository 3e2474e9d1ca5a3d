// The leader: a path of vertices in one plane with an optional arrowhead at its first vertex,
// drawn straight or as a fitted spline, optionally ending at a linked annotation (a multi-line
// text, a tolerance frame or a block reference). Its arrow, gap and colour come from its
// dimension style with the leader's own overrides. An annotative leader draws the geometry of
// its data for the annotation scale the drawing is made at (its arrowhead in the ratio of the
// scales); its vertex, direction and offset accessors, its curve, its plane move and its link
// work on its data of the drawing's current annotation scale (QvLeaderActiveData); filing works
// on its own geometry, and a transform moves every scale's. A linked annotation lists the
// leader among its persistent reactors: its changes move the leader's last vertex after it
// (leader_annotation.cpp).
#pragma once

#include <cstdint>
#include <vector>

#include "kit/db/core/object/color.h"
#include "kit/db/core/rows/row_filing_overrides.h"
#include "kit/db/dims/leader_frame_scale_data.h"
#include "kit/db/entities/curve.h"
#include "kit/db/symtab/style_refs.h"
#include "kit/ge/point3d.h"
#include "kit/ge/vector3d.h"

class QvGeNurbCurve3d;
class QvGePlane;

// The kind of a leader's annotation.
enum QvDbLeaderAnnotationType : std::uint8_t {
  kQvLeaderMText = 0,
  kQvLeaderFcf = 1,
  kQvLeaderBlockReference = 2,
  kQvLeaderNoAnnotation = 3,
};

class QvDbLeaderImpl : public QvDimStyleRef<QvDbCurveImpl> {
 public:
  // An annotative kind: it keeps context data.
  QvDbLeaderImpl() { newContextDataManager(); }
  static constexpr std::uint8_t kTextAnnotation = kQvLeaderMText;
  static constexpr std::uint8_t kFrameAnnotation = kQvLeaderFcf;
  static constexpr std::uint8_t kBlockAnnotation = kQvLeaderBlockReference;
  static constexpr std::uint8_t kNoAnnotation = kQvLeaderNoAnnotation;
  // The entity's step; for files before R13 (which have no leader) the pieces the leader
  // explodes into for R12 take its place; for R13 and R14 (which have no DIMLDRBLK) the name of
  // its arrowhead block goes into its DIMBLK override (DIMBLK1 with DIMSAH on), the leader
  // not marked changed by it (leader_older_versions.cpp).
  void prepareForSave(QvDbObject* object, int fileKind, int version) override;
  // Read from an R13 or R14 file, a leader without a DIMLDRBLK override takes the arrowhead its
  // DIMBLK (DIMBLK1) override names, found or built in its drawing; a name item that holds no
  // text is left as read and the host warned (68).
  void convertForVersion(QvDbObject* object, int context, int version) override;
  // Its style and overrides; an annotation type without an id (the type cleared), an id
  // without a type (the leader out of the annotation's reactors, the id cleared), an id that
  // does not open (both cleared); an arrowhead block that is no block record (overridden with
  // none).
  void audit(QvDbObject* object, QvAuditInfo* info) override;
  // The leader's own geometry becomes that of contextData (its vertices, offsets, annotation
  // direction and hook-line side); 63 for data that is no leader's.
  void takeContextData(QvDbObject* object, const QvDbObject* contextData, int flag) override;

  // The hook line is present on a straight path of two vertices or more to a text or a frame
  // whose last segment meets the annotation's direction between 15 and 165 degrees: of the
  // leader's own geometry, or of the per-scale values given.
  void updateHookLineFlag();
  void updateHookLineFlag(const QvLeaderFrameScaleValues& geometry);

  double textHeight = 0.0;
  double textWidth = 0.0;
  std::int16_t byBlockColorIndex = -1;
  QvDbObjectId annotationId;
  QvGePoint3d planeOrigin;
  QvGeVector3d normal{0.0, 0.0, 1.0};
  std::uint8_t annotationType = kNoAnnotation;
  bool isSplinePath = false;
  bool hasArrowhead = true;
  bool hookLinePresent = false;

  std::vector<QvGePoint3d> vertices;
  QvGeVector3d offsetFromAnnotation;
  QvGeVector3d blockOffset;
  QvGeVector3d horizontalDirection{1.0, 0.0, 0.0};
  bool hookLineOnXDir = true;
};

class QvDbLeader;

// The geometry an operation of a leader works on: an annotative leader's data of the drawing's
// current annotation scale when it keeps data for that scale other than its default entry, else
// the leader's own (its vertices, offsets, annotation direction and hook-line side). Read when
// made; store() puts changed values back where they came from.
class QvLeaderActiveData {
 public:
  explicit QvLeaderActiveData(const QvDbLeader& leader);
  QvLeaderFrameScaleValues values;
  bool isOwn() const { return !data_; }
  void store(QvDbLeader& leader) const;

 private:
  QvDbObjectContextDataPtr data_;
};

class QvDbLeader : public QvDbCurve {
  QV_RX_DECLARE_MEMBERS(QvDbLeader)

  explicit QvDbLeader(QvDbLeaderImpl* impl) : QvDbCurve(impl) {}
  static QvRxObject* constructInstance();
  QvDbLeaderImpl* leaderImpl() const { return static_cast<QvDbLeaderImpl*>(impl()); }

  // Getters require read access (61), setters write access (62).
  QvGeVector3d normal() const;
  int vertexCount() const;
  // Projects point onto the leader's plane; false (nothing added) when it equals the last
  // vertex.
  bool addVertex(const QvGePoint3d& point);
  // Removes the last vertex (nothing without one).
  void dropLastVertex();
  // QvError_InvalidIndex without a vertex or for an index past the vertices.
  QvGePoint3d headVertex() const;
  QvGePoint3d tailVertex() const;
  QvGePoint3d vertexAtIndex(int index) const;
  // Projects point onto the plane; false (nothing changed) when it equals a neighbour of
  // vertex index; QvError_InvalidIndex for an index past the vertices.
  bool replaceVertex(int index, const QvGePoint3d& point);
  // Whether the arrowhead is on and its size (DIMASZ x DIMSCALE) is at most half the first
  // segment.
  bool arrowheadFits() const;
  bool hasArrowHead() const;
  void turnArrowheadOn();
  void turnArrowheadOff();
  bool splinePathFlag() const;
  void useSplinePath();
  void useStraightPath();
  bool hookLineFlag() const;
  bool hookLineOnXDirFlag() const;
  QvDbObjectId styleId() const;
  void setStyleId(QvDbObjectId id);
  QvGeVector3d annotationDirection() const;
  QvGeVector3d offsetToAnnotation() const;
  void setOffsetToAnnotation(const QvGeVector3d& offset);

  // The leader's dimension variables: its override, else its style's value, else the default.
  double effectiveDIMASZ() const;
  QvCmColor effectiveDIMCLRD() const;
  double effectiveDIMGAP() const;
  std::int32_t effectiveDIMLWD() const;
  QvDbObjectId effectiveDIMLDRBLK() const;
  std::uint8_t effectiveDIMSAH() const;
  double effectiveDIMSCALE() const;
  std::int16_t effectiveDIMTAD() const;
  QvDbObjectId effectiveDIMTXSTY() const;
  double effectiveDIMTXT() const;
  // Stores the value as the leader's override; the style stays. By name: the arrowhead block
  // of that name, found or built in the leader's database.
  void overrideDIMASZ(double value);
  void overrideDIMCLRD(const QvCmColor& value);
  void overrideDIMGAP(double value);
  void overrideDIMLDRBLKByName(const QvString& arrowName);
  void overrideDIMLDRBLK(QvDbObjectId value);
  void overrideDIMLWD(std::int32_t value);
  void overrideDIMSAH(std::uint8_t value);
  void overrideDIMSCALE(double value);
  void overrideDIMTAD(std::int16_t value);
  void overrideDIMTXSTY(QvDbObjectId value);
  void overrideDIMTXT(double value);

  // The link to an annotation (a multi-line text, a tolerance frame or a block reference; write
  // access): the old link is dropped first (the leader out of its reactors), a null id only
  // unlinks; an id that does not open, or opens as another class, throws 5. A block
  // reference keeps the last vertex's offset from its position.
  void linkAnnotation(QvDbObjectId id);
  // Links, then takes the annotation's direction, width, height and hook-line side as given.
  void linkAnnotationWithFrame(QvDbObjectId id, const QvGeVector3d& direction, double width, double height,
                               bool hookLineOnXDir);
  // Drops the link (an erased annotation too); nothing without one.
  QvResultCode unlinkAnnotation();
  QvDbObjectId linkedAnnotationId() const;
  // Moves the last vertex to the annotation (write access; 4 without one, for an annotation of
  // another class or plane, or a text of no size, the leader then unchanged). At a text (its
  // place, direction, width and attachment at its current annotation scale): beside it by the
  // gap, the text's attachment turned to the side the leader comes from (at that scale), below
  // it with DIMTAD; at a frame: at its left or right end; at a block reference: its position and
  // the offset kept. The hook-line flag follows.
  QvResultCode followAnnotation();
  // The annotation's notices: a change of its geometry reaches the leader's watcher (which
  // follows it); erasing it drops the link (the leader stays in its reactors), unerasing an
  // annotation that still lists the leader links it again. Nothing while the database reads a
  // file or during undo; a change while a save prepares the drawing for an older version is not
  // followed either.
  void geometryNotice(const QvDbObject* object) override;
  void eraseNotice(const QvDbObject* object, bool erasing) override;

  // The curve of the path: the parameter runs from 0 at the first vertex by 1 per segment on a
  // straight path, along the fitted spline on a spline path (147 when none fits); 147 for a
  // leader of fewer than two vertices, 5 outside the curve, 28 (thrown) for a parameter past the
  // last vertex by less than 1; no second derivative (4).
  QvResultCode endParameter(double& parameter) const override;
  QvResultCode startPoint(QvGePoint3d& point) const override;
  QvResultCode endPoint(QvGePoint3d& point) const override;
  QvResultCode pointAtParameter(double parameter, QvGePoint3d& point) const override;
  QvResultCode parameterAtPoint(const QvGePoint3d& point, double& parameter) const override;
  QvResultCode distanceAtParameter(double parameter, double& distance) const override;
  QvResultCode parameterAtDistance(double distance, double& parameter) const override;
  QvResultCode firstDerivativeAtParameter(double parameter, QvGeVector3d& derivative) const override;
  QvResultCode secondDerivativeAtParameter(double parameter, QvGeVector3d& derivative) const override;

  // The entity's traits; what it draws nested (its arrowhead block) takes its by-block traits.
  std::uint32_t setDrawTraits(QvGiDrawableTraits* traits) const override;
  // The path, its arrowhead and hook line (only the vertices' box for the extents); an annotative
  // leader declines the world draw (but for explodes and recorded graphics) and draws in each
  // viewport's draw at that viewport's scale.
  bool drawWorld(QvGiWorldDraw* draw) const override;
  void drawViewport(QvGiViewportDraw* draw) const override;
  // What it draws, a spline path as a spline (its control frame never).
  QvResultCode explode(QvArray<QvRxObjectPtr>& pieces) const override;

  // Moves the path into plane: each vertex taken from the leader's plane frame (its origin, some
  // axis perpendicular to the normal) onto the plane's frame; the plane's origin and normal
  // become the leader's. Directions and offsets stay.
  void moveToPlane(const QvGePlane& plane);
  // A close after a change (not by undo, of a leader not erased, outside a file's read)
  // recomputes the hook-line flag.
  void onClose() override;
  // The drawing's current dimension style becomes the leader's.
  void applySubclassDefaults(QvDbDatabase* database, bool passOn) override;

  // Vertices, plane and offsets move with matrix, those of every annotation scale's data too;
  // the text width and height scale with the annotation's direction and the one across it.
  QvResultCode applyTransform(const QvGeTransform3d& matrix) override;

  // DWG: the own items of the file's version (R13 and R14 add the arrow and gap the toolkit
  // draws with; 2010 keeps no text size, which a file's leader takes from its linked
  // multi-line text); the vertex count is checked against what is left. DXF: "AcDbLeader" with a
  // hook point written before the last vertex when there is a hook line, and taken out again
  // on reading; the 76 count only reserves room, the vertices are the 10 groups read.
  QV_ROW_FILING_OVERRIDES;
};

// The spline through the path's points, from the first segment's direction to the annotation's
// direction (against it when the hook runs on X; the last segment's without an annotation),
// repeated points passed over; false for fewer than two distinct points.
bool qvFitLeaderSpline(const QvDbLeaderImpl& impl, const QvGeVector3d& direction, bool hookLineOnXDir,
                       std::vector<QvGePoint3d> points, QvGeNurbCurve3d& curve);

// The text size a leader lends text, its linked multi-line text, for a 2010 DWG record (whose
// leader record keeps none): that of the first of text's persistent reactors that is a leader
// with text as its annotation and a height or width; false when none is. Registered with the
// database services (leaderTextSize).
bool qvLeaderTextSizeFor(const QvDbObject& text, double& height, double& width);

// Attach and detach the leader's evaluation watcher, through which a leader follows its
// annotation's changes (at the database module's start and stop).
void qvAttachLeaderWatcher();
void qvDetachLeaderWatcher();

// The leader's DXF rows.
template <class Impl>
class QvFieldRows;
const QvFieldRows<QvDbLeaderImpl>& qvLeaderFields();
