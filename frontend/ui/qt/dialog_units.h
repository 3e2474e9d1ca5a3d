// Dialog units: control positions given in quarters of the font's average character width
// and eighths of its height, so a window scales with its font.
#pragma once

#include <QFont>
#include <QRect>

class DialogUnits {
 public:
  explicit DialogUnits(const QFont& font);
  // The pixel rectangle of x, y, w, h in dialog units.
  QRect ToPixels(int x, int y, int w, int h) const;
  int Width(int units) const;
  int Height(int units) const;

 private:
  int baseX_;  // average character width in pixels
  int baseY_;  // character height in pixels
};
