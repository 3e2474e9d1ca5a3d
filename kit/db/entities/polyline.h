// The lightweight polyline: a chain of 2D vertices in the plane of its normal, at one
// elevation, kept in the entity itself. Each vertex may carry the bulge and the widths of the
// segment it starts, and an identifier; one constant width may stand for every width. The
// bulge, identifier and width lists are lazy: empty, or as long as needed, an index beyond one
// reading as 0.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/db/core/rows/row_filing_overrides.h"
#include "kit/db/entities/curve.h"
#include "kit/db/core/xdata/res_buf.h"
#include "kit/db/entities/entity_2d.h"
#include "kit/ge/circ_arc2d.h"
#include "kit/ge/circ_arc3d.h"
#include "kit/ge/line2d.h"
#include "kit/ge/line3d.h"
#include "kit/ge/point2d.h"
#include "kit/gi/polyline.h"

struct QvDbPolylineWidths {
  double start = 0.0;
  double end = 0.0;
};

class QvDb2dPolyline;

class QvDbPolylineImpl : public QvDbCurveImpl, public QvDb2dEntityImpl {
 public:
  double thickness() const override { return thicknessValue; }
  void storeThickness(double value) override { thicknessValue = value; }
  // The entity audit, then fewer than two vertices and lists longer than the point list:
  // reported, and mended when fixing.
  void audit(QvDbObject* object, QvAuditInfo* info) override;
  // Before a save as R2000 to 2007 (SAVEROUNDTRIP on), an identifier list goes into the
  // round-trip xrecord; after a load it comes back from there (the xrecord taken out).
  void prepareForSave(QvDbObject* object, int fileKind, int version) override;
  void convertForVersion(QvDbObject* object, int context, int version) override;

  // Inserts a vertex at index (28, thrown, beyond the count): each list gets its entry only
  // when it already reaches the index or the value is not its zero; a width that is not 0 or
  // above is stored as 0, and negative widths both leave the width list alone.
  void insertVertex(std::size_t index, const QvGePoint2d& point, double bulge, double startWidth, double endWidth,
                    std::int32_t identifier);
  // A file's polyline with fewer than two vertices gets (0, 0) and a copy of its first.
  void completeToTwoVertices();
  bool hasAnyBulge() const;
  bool hasAnyWidth() const;
  bool hasAnyIdentifier() const;

  std::vector<QvGePoint2d> points;
  std::vector<double> bulges;
  std::vector<std::int32_t> identifiers;
  std::vector<QvDbPolylineWidths> widths;
  double elevation = 0.0;
  double constantWidth = 0.0;
  bool closed = false;
  bool plinegen = false;
};

const QvFieldRows<QvDbPolylineImpl>& qvPolylineFields();

class QvDbPolyline : public QvDbCurve {
  QV_RX_DECLARE_MEMBERS(QvDbPolyline)

  explicit QvDbPolyline(QvDbPolylineImpl* impl) : QvDbCurve(impl) {}
  static QvRxObject* constructInstance();
  QvDbPolylineImpl* polylineImpl() const { return static_cast<QvDbPolylineImpl*>(impl()); }

  // Vertex queries and changes take an index below the count (28, thrown, otherwise).
  unsigned vertexCount() const;
  void pointOfVertex(unsigned index, QvGePoint2d& point) const;
  // The vertex at the elevation, in world coordinates.
  void worldPointOfVertex(unsigned index, QvGePoint3d& point) const;
  double bulgeOfVertex(unsigned index) const;
  void assignBulgeOfVertex(unsigned index, double bulge);
  // The constant width for both while it is not 0.
  void widthsOfVertex(unsigned index, double& startWidth, double& endWidth) const;
  void assignWidthsOfVertex(unsigned index, double startWidth, double endWidth);
  std::int32_t vertexIdentifierOf(unsigned index) const;
  // Index up to the count; 5 for a point that is not finite.
  void insertVertex(unsigned index, const QvGePoint2d& point, double bulge = 0.0, double startWidth = -1.0,
                    double endWidth = -1.0, std::int32_t identifier = 0);
  bool isClosedCurve() const override;
  bool isPeriodicCurve() const override { return isClosedCurve(); }
  void assignClosed(bool closed);
  bool plinegen() const;
  void assignPlinegen(bool plinegen);
  double elevation() const;
  void assignElevation(double elevation);
  double constantWidth() const;
  // 5 for a width that is not 0 or above; empties the width list.
  void assignConstantWidth(double width);
  double thickness() const;
  void assignThickness(double thickness);
  QvGeVector3d normal() const;
  void assignNormal(const QvGeVector3d& normal);
  bool hasAnyBulge() const;
  bool hasAnyWidth() const;

  // Conversions with heavy 2D polylines, answering codes instead of throwing.
  // This polyline made from source, a heavy 2D polyline, and, with handOver, given source's
  // id, extended data and extension dictionary: 31 when handOver and this polyline is
  // resident, 25 for a source of another class (a 3D polyline, a mesh, a class derived from
  // the 2D polyline), 4 for a spline-fit source, else the fill's code.
  QvResultCode makeFrom2dPolyline(QvDbEntity* source, bool handOver);
  // The copy itself: the common properties, closed, plinegen, elevation, thickness and normal,
  // then every vertex but the control points of a spline frame with its bulge, identifier and
  // widths (one constant width when they all agree); 4 for a vertex carrying extended data
  // unless skipXDataCheck. Completed to two vertices.
  QvResultCode fillFrom2dPolyline(QvDb2dPolyline* source, bool skipXDataCheck);
  // Fills target, a new 2D polyline, with this polyline's properties and one new vertex per
  // vertex and, with handOver, gives it this polyline's identity: 44 when handOver and this
  // polyline has no id, 41 after the hand-over (the caller drops this object), else 0.
  QvResultCode makeInto2dPolyline(QvDb2dPolyline* target, bool handOver);

  // DWG: flags, the values they announce, the counts, the points (from R2000 in file streams
  // each coded against the one before), bulges, identifiers (after 2007) and widths; counts
  // are checked against what the record has left, and a list announced but absent is dropped.
  // DXF: "AcDbPolyline" with 90, 70, 43, 38, 39, per vertex 10, 40, 41, 42, 91, then 210; the
  // R12 reader takes the same groups.
  QV_ROW_FILING_OVERRIDES;
  QvResultCode readDxfR12Fields(QvDbDxfFiler* filer) override;

  // Segment i runs from vertex i to vertex i + 1, the last one of a closed polyline back to
  // vertex 0. Its kind: past the end (index beyond the last vertex), no segment (the last
  // vertex of an open polyline, or the only vertex), coincident ends, an arc (a finite bulge
  // above 1e-10 in size) or a line (a bulge that is not finite draws straight).
  QvGiPolyline::SegmentKind segmentKind(unsigned index) const;
  // The segment in the polyline's plane and in world coordinates: 28 (thrown) for an index
  // that has no segment, 5 for a segment of the other kind.
  void lineSegment2d(unsigned index, QvGeLineSeg2d& segment) const;
  void lineSegment3d(unsigned index, QvGeLineSeg3d& segment) const;
  void arcSegment2d(unsigned index, QvGeCircArc2d& arc) const;
  void arcSegment3d(unsigned index, QvGeCircArc3d& arc) const;
  // Lines and arcs, one per segment (a polyline of one vertex: a line of no length), with the
  // polyline's common properties, thickness and normal; widths are dropped. Arcs run
  // counter-clockwise about the normal. 147 for a polyline without vertices.
  QvResultCode explode(QvArray<QvRxObjectPtr>& pieces) const override;
  // Filled in its plane while FILLMODE is on, drawn whole through the geometry's polyline
  // primitive.
  bool drawWorld(QvGiWorldDraw* draw) const override;

  bool liesInPlane() const override { return true; }
  // The normal and thickness by the 2D part's rule; the vertices, elevation and widths moved
  // into the new plane (bulges flip when the plane's handedness flips); a non-uniform scale
  // answers eQvCannotScaleNonUniformly.
  QvResultCode applyTransform(const QvGeTransform3d& matrix) override;
  // The box of the centre line (vertices and bulged arcs; widths are not counted) and of the
  // centre line moved along the thickness; 35 for a polyline without vertices.
  QvResultCode computeExtents(QvGeExtents3d& extents) const override;
};

using QvDbPolylinePtr = QvSmartPtr<QvDbPolyline>;

// The round-trip items of a lightweight polyline's identifiers: 102 "VERTEXIDENTIFIER", then
// 310 chunks (127 bytes each and one with the rest) of the little-endian words n+1 and the n
// identifiers.
QvResBufPtr qvVertexIdentifierChunks(const std::vector<std::int32_t>& identifiers);
// Reads such items into identifiers, sized to the vertex count: all of them when the counts
// agree, else zeros and as many as both have. False (identifiers untouched) for items without
// the marker or whose first word is not their word count; 68, thrown, for a marker that holds
// no text.
bool qvReadVertexIdentifierChunks(const QvResBuf* chain, std::vector<std::int32_t>& identifiers);
