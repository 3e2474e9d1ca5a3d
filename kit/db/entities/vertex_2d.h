// The vertex of a heavy 2D polyline: a position in the polyline's plane, the widths and the
// bulge of the segment it starts, a curve-fit tangent and an identifier. Flags: 1 a vertex
// made by curve fitting, 2 the tangent is defined, 8 a vertex made by spline fitting, 16 a
// control point of the spline frame.
#pragma once

#include <cstdint>

#include "kit/db/core/rows/row_filing_overrides.h"
#include "kit/db/entities/vertex.h"
#include "kit/ge/point3d.h"

class QvDb2dVertexImpl : public QvDbVertexImpl {
 public:
  static constexpr std::uint8_t kCurveFitVertex = 1;
  static constexpr std::uint8_t kTangentDefined = 2;
  static constexpr std::uint8_t kSplineFitVertex = 8;
  static constexpr std::uint8_t kControlPoint = 16;

  // 10, 40, 41, 42, 91, 70, 50 (the widths left out at the owner's defaults); read with both
  // widths preset to -1, which the polyline resolves to its defaults.
  QvResultCode readVertexData(QvDbVertex* vertex, QvDbDxfFiler* filer) override;
  void writeVertexData(const QvDbVertex* vertex, QvDbDxfFiler* filer) const override;
  // 1 control point, 2 spline-fit vertex, 3 curve-fit vertex, 0 a plain vertex.
  int vertexKind() const;
  // The position, widths, bulge and tangent by a uniformly scaling matrix of largest axis
  // scale, mirroring when its determinant is negative.
  void transformBy(const QvGeTransform3d& matrix, double scale, bool mirror);
  // Before a save as R14 to 2007 (SAVEROUNDTRIP on), an identifier other than 0 goes into the
  // round-trip xrecord; after a load it comes back from there (the xrecord taken out).
  void prepareForSave(QvDbObject* object, int fileKind, int version) override;
  void convertForVersion(QvDbObject* object, int context, int version) override;

  std::uint8_t flags = 0;
  QvGePoint3d position;
  double startWidth = 0.0;
  double endWidth = 0.0;
  double bulge = 0.0;
  double tangent = 0.0;
  std::int32_t identifier = 0;
};

const QvFieldRows<QvDb2dVertexImpl>& qv2dVertexFields();

class QvDb2dVertex : public QvDbVertex {
  QV_RX_DECLARE_MEMBERS(QvDb2dVertex)

  explicit QvDb2dVertex(QvDb2dVertexImpl* impl) : QvDbVertex(impl) {}
  static QvRxObject* constructInstance();
  QvDb2dVertexImpl* vertexRecord() const { return static_cast<QvDb2dVertexImpl*>(impl()); }

  // Setters take finite values only (5 otherwise).
  QvGePoint3d position() const;
  void assignPosition(const QvGePoint3d& position);
  double startWidth() const;
  double endWidth() const;
  void assignWidths(double startWidth, double endWidth);
  double bulge() const;
  void assignBulge(double bulge);
  double tangent() const;
  // Sets the tangent and flag 2.
  void assignTangent(double tangent);
  void dropTangent();
  std::uint8_t flags() const;
  void assignFlags(std::uint8_t flags);
  int vertexKind() const;
  std::int32_t identifier() const;
  void assignIdentifier(std::int32_t identifier);

  // DWG: flags as a raw byte, the position, the widths (one negative real standing for equal
  // widths in file records), the bulge, the identifier (after 2007) and the tangent. R12: 10
  // (without z up to AC1004), 40, 41, 42, 70, 50.
  QvResultCode readDwgFields(QvDbDwgFiler* filer) override;
  QvResultCode writeDwgFields(QvDbDwgFiler* filer) const override;
  QV_ROW_FILING_R12_OVERRIDES;

  // 137 for a matrix that does not scale uniformly and keep right angles (nothing changes).
  QvResultCode applyTransform(const QvGeTransform3d& matrix) override;
  // 35: a vertex has no extents of its own.
  QvResultCode computeExtents(QvGeExtents3d& extents) const override;
};

using QvDb2dVertexPtr = QvSmartPtr<QvDb2dVertex>;

