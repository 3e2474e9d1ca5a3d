// The multiline: a polyline of vertices along which the parallel elements of its multiline
// style run. The multiline keeps what its vertices need to place the elements (a direction and
// a miter per vertex, and per vertex and element the distances that place the element and its
// breaks); the style gives colours, linetypes, offsets, fill and caps.
#pragma once

#include <cfloat>
#include <cstdint>
#include <vector>

#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/rows/row_filing_overrides.h"
#include "kit/db/entities/entity.h"
#include "kit/db/entities/mline_style_view.h"
#include "kit/ge/point3d.h"
#include "kit/ge/vector3d.h"

// The parameters of one element at one vertex. Segment parameters: the distance along the
// miter to the element's point, then distances along the direction taken in pairs as the start
// and end of drawn stretches. Area fill parameters travel with the multiline but draw nothing.
struct QvDbMlineElementParameters {
  std::vector<double> segments;
  std::vector<double> areaFill;
};

struct QvDbMlineVertex {
  QvGePoint3d position;
  QvGeVector3d direction;  // of the segment starting here
  QvGeVector3d miter;      // along which the elements' points at this vertex lie
  std::vector<QvDbMlineElementParameters> elements;
};

// The flags: 1 has vertices (computed when written), 2 closed, 4 and 8 start and end caps
// suppressed.
enum QvMlineFlags : std::uint16_t {
  kQvMlineHasVertices = 0x1,
  kQvMlineClosed = 0x2,
  kQvMlineNoStartCaps = 0x4,
  kQvMlineNoEndCaps = 0x8,
};

// The justification: which element runs through the vertices.
enum QvMlineJustification : std::uint8_t { kQvMlineTop = 0, kQvMlineZero = 1, kQvMlineBottom = 2 };

class QvDbMlineImpl : public QvDbEntityImpl {
 public:
  static constexpr double kNotComputed = DBL_MAX;

  // The entity's step; for R12 and older the pieces it explodes into there take its place.
  void prepareForSave(QvDbObject* object, int fileKind, int version) override;

  // The style becomes the database's "Standard" multiline style, or when there is none the
  // first entry of the multiline style dictionary (2 for an empty dictionary).
  void assignDefaultStyle();
  // The element count becomes the style's; the cached justification offset is forgotten.
  void takeElementCount(const QvDbMlineStyleView& style);
  void forgetJustificationOffset() { justificationOffset = kNotComputed; }
  // Justification above 2, a style that does not open (the default style assigned) and an
  // element count other than the style's.
  void audit(QvDbObject* object, QvAuditInfo* info) override;
  // The flags as files hold them: 1 set when there are vertices, bits above 8 dropped.
  std::uint16_t filedFlags() const;

  // The geometry (mline_drawing.cpp). The offset of the line through the vertices in style
  // units: 0 for zero justification, else the largest (top) or smallest (bottom) element
  // offset; cached.
  double offsetOfJustification(const QvDbMlineStyleLook& look);
  // Every vertex's unit direction (zero ones from a neighbour) and miter (joints by
  // qvMlineJointMiter, open ends turned by the style's angles); false without vertices.
  bool recomputeDirectionsAndMiters(const QvDbMlineStyleLook& look);
  // Vertices without element parameters get, per style element, the distance along the miter
  // of its offset from the justification, times the scale.
  void fillDefaultElementParameters(const QvDbMlineStyleLook& look);
  // Both of the above through the style (the default style given first when there is none).
  void recompute();

  double justificationOffset = kNotComputed;
  double scale = 1.0;
  QvGePoint3d start;
  QvGeVector3d normal{0.0, 0.0, 1.0};
  std::uint16_t flags = 0;
  std::uint8_t justification = kQvMlineTop;
  std::uint8_t elementCount = 0;
  std::vector<QvDbMlineVertex> vertices;
  QvDbObjectId style;
};

class QvDbMline : public QvDbEntity {
  QV_RX_DECLARE_MEMBERS(QvDbMline)

  explicit QvDbMline(QvDbMlineImpl* impl) : QvDbEntity(impl) {}
  static QvRxObject* constructInstance();
  QvDbMlineImpl* mlineImpl() const { return static_cast<QvDbMlineImpl*>(impl()); }

  // Stores id and takes the style's element count (the open's error when it does not open, 63
  // for an object that is no multiline style).
  void assignStyleId(QvDbObjectId id);
  QvDbObjectId styleId() const;
  bool isClosed() const;
  bool suppressesStartCaps() const;
  bool suppressesEndCaps() const;
  void assignFlags(std::uint16_t flags);
  std::uint16_t flags() const;
  void assignJustification(std::uint8_t justification);
  std::uint8_t justification() const;
  void assignScale(double scale);
  double scale() const;
  void assignNormal(const QvGeVector3d& normal);
  QvGeVector3d normal() const;
  // The start point follows the first vertex.
  void assignVertices(const std::vector<QvDbMlineVertex>& vertices);
  std::vector<QvDbMlineVertex> vertices() const;
  int elementCount() const;
  QvGePoint3d startPoint() const;

  // DWG: scale, justification, start point, normal, flags, element count, the vertices with
  // their element parameters, the style. DXF: "AcDbMline" with 2 the style's name, 340, 40,
  // 70-73, 10, 210, then per vertex 11-13 and per element 74 and 41s, 75 and 42s; nothing at
  // all for R12 and older (168 without a style). A missing (or null) style reference is
  // reported and given the default style (DXF: once the load completes).
  QV_ROW_FILING_OVERRIDES;

  // 137 for a matrix that is not uniformly scaled and orthogonal (nothing changed); the
  // geometry is made again, then the scale and every element parameter scale with the matrix.
  QvResultCode applyTransform(const QvGeTransform3d& matrix) override;
  // The fill (quadrilaterals per segment and half discs at open ends), the cap arcs of an open
  // multiline, then per element the polylines of its stretches with the joint lines, each piece
  // in its style element's colour and linetype. No vertex or a style that does not open: nothing.
  bool drawWorld(QvGiWorldDraw* draw) const override;
};
using QvDbMlinePtr = QvSmartPtr<QvDbMline>;

// The unit miter at a joint of the incoming and the outgoing unit directions: to the left of
// the outgoing one (seen along normal), straight joints included.
QvGeVector3d qvMlineJointMiter(const QvGeVector3d& incoming, const QvGeVector3d& outgoing, const QvGeVector3d& normal);

// The multiline's fields as rows (kitdump prints their groups).
const QvFieldRows<QvDbMlineImpl>& qvMlineFields();
