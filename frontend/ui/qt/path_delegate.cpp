#include "frontend/ui/qt/path_delegate.h"

#include <QStyle>
#include <QStyleOptionViewItem>

namespace {

const QString kEllipsis = QStringLiteral("\u2026");

// Moves a cut at position in text back off the middle of a surrogate pair.
qsizetype WholeCharacters(const QString& text, qsizetype position) {
  if (position > 0 && position < text.size() && text[position - 1].isHighSurrogate()) --position;
  return position;
}

// folder with kept of its characters left around the ellipsis: a third from its start, the
// rest from its end.
QString KeepOfFolder(const QString& folder, qsizetype kept) {
  const qsizetype head = WholeCharacters(folder, kept / 3);
  qsizetype tailStart = folder.size() - (kept - kept / 3);
  if (tailStart > 0 && tailStart < folder.size() && folder[tailStart].isLowSurrogate()) ++tailStart;
  return folder.left(head) + kEllipsis + folder.mid(tailStart);
}

}  // namespace

QString ShortenPath(const QString& path, const QFontMetrics& metrics, int width) {
  if (metrics.horizontalAdvance(path) <= width) return path;
  const qsizetype slash = path.lastIndexOf('/');
  if (slash <= 0) return metrics.elidedText(path, Qt::ElideMiddle, width);
  const QString folder = path.left(slash), name = path.mid(slash);
  const auto fits = [&](qsizetype kept) {
    return metrics.horizontalAdvance(KeepOfFolder(folder, kept) + name) <= width;
  };
  if (!fits(0)) return metrics.elidedText(name.mid(1), Qt::ElideMiddle, width);
  // The most characters of the folder that fit (fits(0) holds, fits(folder.size()) does not).
  qsizetype low = 0, high = folder.size();
  while (high - low > 1) {
    const qsizetype middle = (low + high) / 2;
    (fits(middle) ? low : high) = middle;
  }
  return KeepOfFolder(folder, low) + name;
}

void PathDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  if (index.column() != 0 || option->rect.width() <= 0) return;
  const QStyle* style = option->widget ? option->widget->style() : nullptr;
  const int margin =
      style ? style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option->widget) + 1 : 0;
  option->text = ShortenPath(option->text, option->fontMetrics, option->rect.width() - 2 * margin);
  option->textElideMode = Qt::ElideNone;
}
