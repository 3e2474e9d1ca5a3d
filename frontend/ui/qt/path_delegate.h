// The file list's paths as a person reads them in a narrow column: a path too long for its
// cell is shortened in its folder part, so the file name stays whole.
#pragma once

#include <QFontMetrics>
#include <QString>
#include <QStyledItemDelegate>

// path as it fits width pixels in metrics: whole when it fits, else with the middle of its
// folder part replaced by "…" (more of the folder's end than of its start kept); a file name
// that does not fit alone loses its middle.
QString ShortenPath(const QString& path, const QFontMetrics& metrics, int width);

// Shows column 0 of a list with ShortenPath; other columns as the plain delegate does.
class PathDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
