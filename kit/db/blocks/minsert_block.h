// The multiple insert: a block reference repeated in a rectangular array of rows and columns,
// the spacings measured in the reference's own coordinates.
#pragma once

#include <cstdint>

#include "kit/db/blocks/block_reference.h"

class QvDbMInsertBlockImpl : public QvDbBlockReferenceImpl {
 public:
  // Copies past this many are reported by the audit (kept as stored).
  static constexpr std::int64_t kLargestCopyCount = 100000;

  bool isArray() const override { return true; }
  // The reference's audit, then counts below 1 (set to 1 when fixing) and a count of copies
  // above the bound (reported only).
  void audit(QvDbObject* object, QvAuditInfo* info) override;
};

class QvDbMInsertBlock : public QvDbBlockReference {
  QV_RX_DECLARE_MEMBERS(QvDbMInsertBlock)

  explicit QvDbMInsertBlock(QvDbMInsertBlockImpl* impl) : QvDbBlockReference(impl) {}
  static QvRxObject* constructInstance();
  QvDbMInsertBlockImpl* arrayImpl() const { return static_cast<QvDbMInsertBlockImpl*>(impl()); }

  std::int16_t rowCount() const;
  std::int16_t columnCount() const;
  double rowSpacing() const;
  double columnSpacing() const;
  void setRowCount(std::int16_t count);
  void setColumnCount(std::int16_t count);
  void setRowSpacing(double spacing);
  void setColumnSpacing(double spacing);

  // The reference's records with the array (column and row count, always; column and row
  // spacing, in DXF unless 0); DXF under "AcDbMInsertBlock", its scale factors left to the
  // audit.
  QvResultCode readDxfFields(QvDbDxfFiler* filer) override;
  QvResultCode writeDxfFields(QvDbDxfFiler* filer) const override;
  // The reference's transform; the spacings scale by the matrix's largest axis scale.
  QvResultCode applyTransform(const QvGeTransform3d& matrix) override;
  // The block once per cell, row by row (counts below 1 taken as 1; no more cells than the
  // audit's bound), then the attributes once per cell; all inside the spatial clip.
  bool drawWorld(QvGiWorldDraw* draw) const override;
};

using QvDbMInsertBlockPtr = QvSmartPtr<QvDbMInsertBlock>;
