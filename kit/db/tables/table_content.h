// Table content ("TABLECONTENT"): formatted table data that knows its table style, whose cell
// styles end every format lookup. It lives on its own in a drawing or inside a table entity,
// which files it in its own record.
#pragma once

#include "kit/db/tables/formatted_table_data.h"

class QvDbTableContentImpl : public QvDbFormattedTableDataImpl {
 public:
  // The embedded DWG form a table entity files: with the flag, the formatted part and the
  // whole table data record; with or without it, the table style.
  void writeDwgEmbedded(QvDbDwgFiler* filer, bool withData);
  void readDwgEmbedded(QvDbDwgFiler* filer, bool withData);
};

class QvDbTableContent : public QvDbFormattedTableData {
  QV_RX_DECLARE_MEMBERS(QvDbTableContent)

  explicit QvDbTableContent(QvDbTableContentImpl* impl) : QvDbFormattedTableData(impl) {}
  static QvRxObject* constructInstance();
  QvDbTableContentImpl* contentImpl() const { return static_cast<QvDbTableContentImpl*>(impl()); }

  QvDbObjectId tableStyleId() const;
  void assignTableStyleId(const QvDbObjectId& id);
  // The name of the table style's cell style of a cell, a row (column -1) or a column (row -1);
  // empty when it names none. Setting a name the table style does not know, or on a cell that
  // is not there: 5.
  QvString cellStyleNameAt(std::int32_t row, std::int32_t column) const;
  void assignCellStyleName(std::int32_t row, std::int32_t column, const QvString& name);
  // A row or column that is not there: 5.
  double rowHeight(std::int32_t row) const;
  void assignRowHeight(std::int32_t row, double height);
  double columnWidth(std::int32_t column) const;
  void assignColumnWidth(std::int32_t column, double width);

  QvResultCode readDwgFields(QvDbDwgFiler* filer) override;
  QvResultCode writeDwgFields(QvDbDwgFiler* filer) const override;
  QvResultCode readDxfFields(QvDbDxfFiler* filer) override;
  QvResultCode writeDxfFields(QvDbDxfFiler* filer) const override;
};
using QvDbTableContentPtr = QvSmartPtr<QvDbTableContent>;
