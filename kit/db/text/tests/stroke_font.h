// Fonts for text tests that measure without any font file: font services handing one font out
// for every style, and a font whose every character is a stroke 6 units wide from 2 units
// below the baseline to 10 above it, advancing by 6.
#pragma once

#include "kit/gi/conveyor/conveyor_geometry.h"
#include "kit/gi/font.h"
#include "kit/gi/font_services.h"
#include "kit/rx/runtime.h"

template <class Font>
class SingleFontServices : public QvDbFontServices {
 public:
  void loadStyleFonts(QvGiTextStyle& style, QvDbDatabase*) override { style.setLoadedFont(QvSmartPtr<QvRxObject>(&font_)); }
  QvString fontFilePath(const QvGiTextStyle&, QvDbDatabase*) override { return QvString(); }
  QvString bigFontFilePath(const QvGiTextStyle&, QvDbDatabase*) override { return QvString(); }
  QvSmartPtr<QvFont> defaultFont() override { return QvSmartPtr<QvFont>(&font_); }

 private:
  QvStaticRxObject<Font> font_;
};

class StrokeFont : public QvFont {
 public:
  std::uint32_t kindFlags() const override { return kShapesVersion11; }
  bool hasShape(std::uint32_t) const override { return true; }
  double ascent() const override { return 10.0; }
  double descent() const override { return 2.0; }
  QvResultCode drawCharacter(std::uint32_t, QvGePoint2d& advance, QvGiConveyorGeometry* sink,
                             const QvFontDrawOptions&) override {
    advance = QvGePoint2d(6.0, 0.0);
    if (sink != nullptr) {
      const QvGePoint3d stroke[] = {{0, -2, 0}, {6, 10, 0}};
      sink->onPolyline(2, stroke, nullptr, nullptr, -1);
    }
    return eQvOk;
  }
};

using StrokeFontServices = SingleFontServices<StrokeFont>;
