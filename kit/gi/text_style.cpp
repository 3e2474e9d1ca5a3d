#include "kit/gi/text_style.h"

#include <cmath>
#include <numbers>

#include "kit/gi/font_services.h"

void QvGiTextStyle::loadFonts(QvDbDatabase* database) {
  if (isFontLoaded()) return;
  if (const QvSmartPtr<QvDbFontServices> services = qvFontServices())
    services->loadStyleFonts(*this, database);
  setFontLoaded(true);
}

QvString QvGiTextStyle::fontFilePath(QvDbDatabase* database) {
  if (!isFontLoaded()) {
    if (const QvSmartPtr<QvDbFontServices> services = qvFontServices())
      fontPath_ = services->fontFilePath(*this, database);
  }
  return fontPath_;
}

void QvGiTextStyle::setFileName(const QvString& name) {
  fileName_ = name;
  typeface_ = QvString();
  flags_ = (flags_ | kByFileName) & ~kFontsLoaded;
}

void QvGiTextStyle::setBigFontFileName(const QvString& name) {
  bigFontFileName_ = name;
  flags_ = (flags_ | kByFileName) & ~kFontsLoaded;
}

void QvGiTextStyle::setFont(const QvString& typeface, std::uint32_t descriptor) {
  fileName_ = QvString();
  typeface_ = typeface;
  descriptor_ = descriptor;
  flags_ &= ~(kByFileName | kFontsLoaded);
}

void QvGiTextStyle::setObliquingAngle(double radians) {
  constexpr double kFullTurn = 2.0 * std::numbers::pi;
  double angle = std::isfinite(radians) ? std::fmod(radians, kFullTurn) : 0.0;
  if (angle < 0.0) angle += kFullTurn;
  if (angle >= kFullTurn) angle = 0.0;
  obliquingAngle_ = angle > kObliqueLow && angle < kObliqueHigh ? 0.0 : angle;
}

bool QvGiTextStyle::sameValues(const QvGiTextStyle& other) const {
  return descriptor_ == other.descriptor_ && fileName_ == other.fileName_ &&
         typeface_ == other.typeface_ && bigFontFileName_ == other.bigFontFileName_ &&
         textSize_ == other.textSize_ && xScale_ == other.xScale_ &&
         obliquingAngle_ == other.obliquingAngle_ && trackingFactor_ == other.trackingFactor_ &&
         flags_ == other.flags_;
}
