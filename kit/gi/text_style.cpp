/*
 * Keeps the settings of a text style and tracks whether its fonts match them. Changing a file name
 * or the typeface clears the loaded flag, and loadFonts then goes to the font services once and
 * sets it again. The font objects themselves stay in place when the flag is cleared, so the flag
 * and not a non-null font tells whether they fit the current names.
 */
#include "kit/gi/text_style.h"

#include <cmath>
#include <numbers>

#include "kit/gi/font.h"
#include "kit/gi/font_services.h"

// The style is marked loaded even when no font came back, so a failed load is not repeated until a
// setter clears the flag. The shape-font flag changes only when there is a font to ask; otherwise
// the value left by the setters stands.
void QvGiTextStyle::loadFonts(QvDbDatabase* database) {
  if (isFontLoaded()) return;
  if (const QvSmartPtr<QvDbFontServices> services = qvFontServices())
    services->loadStyleFonts(*this, database);
  if (const QvFont* loaded = font_.font) setShxFont(loaded->isShapeFont());
  setFontLoaded(true);
}

// The raw font pointer stays valid because object holds a reference to the same object. An object
// that is no font is kept, with font null.
void QvGiTextStyle::LoadedFont::set(const QvSmartPtr<QvRxObject>& loaded) {
  object = loaded;
  font = dynamic_cast<const QvFont*>(loaded.get());
}

void QvGiTextStyle::LoadedFont::setFont(const QvSmartPtr<QvFont>& loaded) {
  object = QvSmartPtr<QvRxObject>(loaded.get());
  font = loaded.get();
}

// Asks the services again on each call while the fonts are not loaded, since the names may still
// change. It neither loads the fonts nor sets the loaded flag.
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
  bigFontFileName_ = QvString();
  typeface_ = typeface;
  descriptor_ = descriptor;
  flags_ &= ~(kByFileName | kFontsLoaded);
}

namespace {
constexpr std::uint32_t kBold = 1u << 25, kItalic = 1u << 24, kCharacterSet = 0xff00u,
                        kPitchAndFamily = 0xffu;
}  // namespace

void QvGiTextStyle::setFont(const QvString& typeface, bool bold, bool italic, int characterSet,
                            int pitchAndFamily) {
  // Clearing the old fields first lets the new values be combined with OR. Bold with character set
  // 134 and family 49 gives 0x02008631 when the other bits are 0; the masks keep a larger or
  // negative argument out of the neighbouring bits.
  std::uint32_t word = descriptor_ & ~(kBold | kItalic | kCharacterSet | kPitchAndFamily);
  if (bold) word |= kBold;
  if (italic) word |= kItalic;
  word |= (std::uint32_t(characterSet) & 0xffu) << 8 | (std::uint32_t(pitchAndFamily) & 0xffu);
  setFont(typeface, word);
}

void QvGiTextStyle::font(QvString& typeface, bool& bold, bool& italic, int& characterSet,
                         int& pitchAndFamily) const {
  typeface = typeface_;
  bold = (descriptor_ & kBold) != 0;
  italic = (descriptor_ & kItalic) != 0;
  characterSet = int((descriptor_ & kCharacterSet) >> 8);
  pitchAndFamily = int(descriptor_ & kPitchAndFamily);
}

void QvGiTextStyle::set(const QvString& fileName, const QvString& bigFontFileName,
                        double textSize, double widthFactor, double obliquingAngle,
                        double tracking, bool backward, bool upsideDown, bool vertical,
                        bool overlined, bool underlined) {
  setFileName(fileName);
  setBigFontFileName(bigFontFileName);
  setTextSize(textSize);
  setXScale(widthFactor);
  setObliquingAngle(obliquingAngle);
  setTrackingPercent(tracking);
  setBackward(backward);
  setUpsideDown(upsideDown);
  setVertical(vertical);
  setOverlined(overlined);
  setUnderlined(underlined);
  setFontLoaded(false);
}

void QvGiTextStyle::setObliquingAngle(double radians) {
  constexpr double kFullTurn = 2.0 * std::numbers::pi;
  // A value that is not finite becomes 0, as fmod would give NaN for it. fmod keeps the sign, so
  // -0.2 stays -0.2 and becomes about 6.083 after the full turn is added.
  double angle = std::isfinite(radians) ? std::fmod(radians, kFullTurn) : 0.0;
  if (angle < 0.0) angle += kFullTurn;
  // Adding a full turn to a tiny negative angle can round to exactly 2pi, which lies outside the
  // half-open range.
  if (angle >= kFullTurn) angle = 0.0;
  obliquingAngle_ = angle > kObliqueLow && angle < kObliqueHigh ? 0.0 : angle;
}

// Sizes and angles are compared exactly, without a tolerance. The whole flag word takes part, the
// loaded bit included.
bool QvGiTextStyle::sameValues(const QvGiTextStyle& other) const {
  return descriptor_ == other.descriptor_ && fileName_ == other.fileName_ &&
         typeface_ == other.typeface_ && bigFontFileName_ == other.bigFontFileName_ &&
         textSize_ == other.textSize_ && xScale_ == other.xScale_ &&
         obliquingAngle_ == other.obliquingAngle_ && trackingFactor_ == other.trackingFactor_ &&
         flags_ == other.flags_;
}
