// The 3D face: four corners in world coordinates (a triangle repeats its third corner) and a
// flag per edge that hides it. Edge 0 runs from corner 0 to 1, edge 1 from 1 to 2, edge 2 from
// 2 to 3 and edge 3 from 3 to 0.
#pragma once

#include <array>
#include <cstdint>

#include "kit/db/core/rows/row_filing_overrides.h"
#include "kit/db/entities/entity.h"

class QvDbFaceImpl : public QvDbEntityImpl {
 public:
  // 28 (thrown) for an edge above 3.
  bool isEdgeVisibleAt(unsigned index) const;

  std::array<QvGePoint3d, 4> corners{};
  std::uint8_t invisibleEdges = 0;
};

// The face's rows.
template <class Impl>
class QvFieldRows;
const QvFieldRows<QvDbFaceImpl>& qvFaceFields();

class QvDbFace : public QvDbEntity {
  QV_RX_DECLARE_MEMBERS(QvDbFace)

  explicit QvDbFace(QvDbFaceImpl* impl) : QvDbEntity(impl) {}
  static QvRxObject* constructInstance();
  QvDbFaceImpl* faceImpl() const { return static_cast<QvDbFaceImpl*>(impl()); }

  // Indexes 0 to 3 (28, thrown, otherwise); 5 for a point that is not finite.
  QvGePoint3d vertexAt(unsigned index) const;
  void setVertexAt(unsigned index, const QvGePoint3d& point);
  bool isEdgeVisibleAt(unsigned index) const;
  void makeEdgeVisibleAt(unsigned index);
  void makeEdgeInvisibleAt(unsigned index);

  // DWG: from R2000 in files the compact form (flags and corner 0's z behind bits, corners
  // coded against the one before), else four points and the flags. DXF: "AcDbFace" with 10-13
  // and 70 (left out at 0); R12 up to AC1004 2D corners and no flags.
  QV_ROW_FILING_OVERRIDES;
  QV_ROW_FILING_R12_OVERRIDES;

  // Any matrix moves the four corners.
  QvResultCode applyTransform(const QvGeTransform3d& matrix) override;
  QvResultCode computeExtents(QvGeExtents3d& extents) const override;
  // A 2 x 2 mesh in the continuous linetype whose hidden edges stay hidden unless SPLFRAME is
  // on; measuring takes the box of the corners without drawing.
  bool drawWorld(QvGiWorldDraw* draw) const override;
};

using QvDbFacePtr = QvSmartPtr<QvDbFace>;
