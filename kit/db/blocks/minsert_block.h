// The multiple insert: a block reference repeated in a rectangular array of rows and columns,
// the spacings measured in the reference's own coordinates.
#pragma once

#include <cstdint>

#include "kit/db/blocks/block_reference.h"

class QvDbMInsertBlockImpl : public QvDbBlockReferenceImpl {
 public:
  // Copies past this many are reported by the audit (kept as stored).
  static constexpr std::int64_t kLargestCopyCount = 100000;

  void setRowCount(std::int16_t count) override { rowCount = count; }
  void setColumnCount(std::int16_t count) override { columnCount = count; }
  void setRowSpacing(double spacing) override { rowSpacing = spacing; }
  void setColumnSpacing(double spacing) override { columnSpacing = spacing; }
  // The reference's audit, then counts below 1 (set to 1 when fixing) and a count of copies
  // above the bound (reported only).
  void audit(QvDbObject* object, QvAuditInfo* info) override;

  double rowSpacing = 0.0;
  double columnSpacing = 0.0;
  std::int16_t rowCount = 0;
  std::int16_t columnCount = 0;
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

  // DWG: the reference's record, then column and row count, column and row spacing. DXF:
  // "AcDbMInsertBlock" with the reference's groups, 70, 71 always, 44, 45 unless 0.
  QvResultCode readDwgFields(QvDbDwgFiler* filer) override;
  QvResultCode writeDwgFields(QvDbDwgFiler* filer) const override;
  QvResultCode readDxfFields(QvDbDxfFiler* filer) override;
  QvResultCode writeDxfFields(QvDbDxfFiler* filer) const override;
  // The reference's transform; the spacings scale by the matrix's largest axis scale.
  QvResultCode applyTransform(const QvGeTransform3d& matrix) override;

 protected:
  void writeDxfR12ArrayGroups(QvDbDxfFiler* filer) const override;
};

using QvDbMInsertBlockPtr = QvSmartPtr<QvDbMInsertBlock>;
