#include "frontend/ui/qt/dialog_units.h"

#include <QFontMetrics>

DialogUnits::DialogUnits(const QFont& font) {
  const QFontMetrics metrics(font);
  // The average width of the 52 Latin letters, rounded.
  const int letters =
      metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  baseX_ = (letters / 26 + 1) / 2;
  baseY_ = metrics.height();
}

int DialogUnits::Width(int units) const { return (units * baseX_ + 2) / 4; }
int DialogUnits::Height(int units) const { return (units * baseY_ + 4) / 8; }

QRect DialogUnits::ToPixels(int x, int y, int w, int h) const {
  return QRect(Width(x), Height(y), Width(w), Height(h));
}
