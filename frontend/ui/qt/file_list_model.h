// The main dialog's list as a Qt table: column 0 the drawing's path, column 1 its state, the
// drawing's reasons (why it failed, what it warned about) as the row's tooltip. It reads the
// presenter's rows.
#pragma once

#include <QAbstractTableModel>

#include "frontend/ui/file_list.h"

class FileListModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit FileListModel(const CFileListView& list, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // The rows were added or removed: the view reads them again (one update).
  void Reload();
  // Row's state changed.
  void RowChanged(std::size_t row);

 private:
  const CFileListView& list_;
};
