#include "frontend/ui/qt/file_list_model.h"

FileListModel::FileListModel(const CFileListView& list, QObject* parent)
    : QAbstractTableModel(parent), list_(list) {}

int FileListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(list_.RowCount());
}

int FileListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

QVariant FileListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || static_cast<std::size_t>(index.row()) >= list_.RowCount()) return {};
  const FileListRow& row = list_.Row(static_cast<std::size_t>(index.row()));
  switch (role) {
    case Qt::DisplayRole: {
      const std::string_view text = index.column() == 0 ? std::string_view(row.path) : row.status();
      return QString::fromUtf8(text.data(), qsizetype(text.size()));
    }
    case Qt::ToolTipRole: {
      if (row.reasons.empty()) return {};
      QStringList reasons;
      for (const std::string& reason : row.reasons) reasons << QString::fromStdString(reason);
      return reasons.join('\n');
    }
    case Qt::TextAlignmentRole:
      return index.column() == 1 ? QVariant(Qt::AlignCenter) : QVariant();
    default:
      return {};
  }
}

QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) return {};
  if (role == Qt::DisplayRole) return section == 0 ? QStringLiteral("File List") : QStringLiteral("Status");
  if (role == Qt::TextAlignmentRole) return QVariant(Qt::AlignCenter);
  return {};
}

void FileListModel::Reload() {
  beginResetModel();
  endResetModel();
}

void FileListModel::RowChanged(std::size_t row) {
  const int r = static_cast<int>(row);
  Q_EMIT dataChanged(index(r, 0), index(r, 1));
}
