// The drawing text style: the font and the look of a text as the text renderer draws it. Text
// style records keep their values in one and hand it over without conversion; text entities
// fill one from their style. The loaded fonts are counted references kept until the style goes.
#pragma once

#include <cstdint>

#include "kit/rx/rx_object.h"
#include "kit/rx/wide_string.h"

class QvDbDatabase;
class QvFont;

class QvGiTextStyle {
 public:
  // Style flags.
  static constexpr std::uint16_t kShapeFile = 0x01;
  static constexpr std::uint16_t kUpsideDown = 0x02;
  static constexpr std::uint16_t kVertical = 0x04;
  static constexpr std::uint16_t kUnderlined = 0x08;
  static constexpr std::uint16_t kOverlined = 0x10;
  // The primary font is a shape (SHX) font.
  static constexpr std::uint16_t kByFileName = 0x20;
  static constexpr std::uint16_t kFontsLoaded = 0x40;
  static constexpr std::uint16_t kBackward = 0x80;
  // The shape file of a shape-file style was found (or taken from the font table).
  static constexpr std::uint16_t kShapeFileLocated = 0x100;
  // An obliquing angle strictly inside this window (radians) is stored as 0.
  static constexpr double kObliqueLow = 1.4835298641951802;
  static constexpr double kObliqueHigh = 4.799655442984406;

  QvGiTextStyle() = default;
  QvGiTextStyle(const QvGiTextStyle&) = default;
  QvGiTextStyle& operator=(const QvGiTextStyle&) = default;
  virtual ~QvGiTextStyle() = default;

  // Unless the fonts are loaded, has the font services (font_services.h) load the font and
  // big font for database, takes the shape-font flag from the loaded font and marks them
  // loaded. Without font services the style is marked loaded with no font (nothing filed
  // needs one).
  virtual void loadFonts(QvDbDatabase* database);
  // The resolved font file: while the fonts are not loaded, what the font services find now
  // (kept); then the cached path.
  QvString fontFilePath(QvDbDatabase* database);

  // Font descriptor word: bit 25 bold, bit 24 italic, bits 8-15 character set, bits 0-7
  // pitch and family.
  std::uint32_t fontDescriptor() const { return descriptor_; }
  void setFontDescriptor(std::uint32_t word) { descriptor_ = word; }
  const QvString& fileName() const { return fileName_; }
  // Stores the name, empties the typeface, marks the font chosen by file name and not loaded.
  void setFileName(const QvString& name);
  const QvString& bigFontFileName() const { return bigFontFileName_; }
  // Stores the name, marks the font chosen by file name and not loaded.
  void setBigFontFileName(const QvString& name);
  // The font chosen by description: the typeface and the descriptor word; no file name nor
  // big-font file name, no shape font, not loaded.
  void setFont(const QvString& typeface, std::uint32_t descriptor);
  // As above with bold (bit 25), italic (bit 24), the character set (bits 8-15) and the pitch
  // and family (bits 0-7) written into the descriptor word; its other bits stay.
  void setFont(const QvString& typeface, bool bold, bool italic, int characterSet,
               int pitchAndFamily);
  // The typeface and the parts of the descriptor word setFont writes.
  void font(QvString& typeface, bool& bold, bool& italic, int& characterSet,
            int& pitchAndFamily) const;
  // Every look at once, through each setter in turn; the fonts are then not loaded.
  void set(const QvString& fileName, const QvString& bigFontFileName, double textSize,
           double widthFactor, double obliquingAngle, double tracking, bool backward,
           bool upsideDown, bool vertical, bool overlined, bool underlined);
  const QvString& typeface() const { return typeface_; }
  void setTypeface(const QvString& typeface) { typeface_ = typeface; }

  double textSize() const { return textSize_; }
  void setTextSize(double size) { textSize_ = size; }
  double xScale() const { return xScale_; }
  // A width factor not above 0 is stored as 1.0.
  void setXScale(double factor) { xScale_ = factor > 0.0 ? factor : 1.0; }
  double obliquingAngle() const { return obliquingAngle_; }
  // Normalised into [0, 2pi); a value inside the steep window is stored as 0.
  void setObliquingAngle(double radians);
  double trackingFactor() const { return trackingFactor_; }
  // Stored as given (filed values).
  void setTrackingFactor(double factor) { trackingFactor_ = factor; }
  // A factor outside [0.75, 4] is stored as 1.0.
  void setTrackingPercent(double factor) {
    trackingFactor_ = factor >= 0.75 && factor <= 4.0 ? factor : 1.0;
  }

  std::uint16_t flags() const { return flags_; }
  bool isShapeFile() const { return (flags_ & kShapeFile) != 0; }
  bool isUpsideDown() const { return (flags_ & kUpsideDown) != 0; }
  bool isVertical() const { return (flags_ & kVertical) != 0; }
  bool isBackward() const { return (flags_ & kBackward) != 0; }
  bool isUnderlined() const { return (flags_ & kUnderlined) != 0; }
  bool isOverlined() const { return (flags_ & kOverlined) != 0; }
  bool isFontLoaded() const { return (flags_ & kFontsLoaded) != 0; }
  void setShapeFile(bool on) { setFlag(kShapeFile, on); }
  void setUpsideDown(bool on) { setFlag(kUpsideDown, on); }
  void setVertical(bool on) { setFlag(kVertical, on); }
  void setUnderlined(bool on) { setFlag(kUnderlined, on); }
  void setOverlined(bool on) { setFlag(kOverlined, on); }
  void setBackward(bool on) { setFlag(kBackward, on); }
  void setFontLoaded(bool on) { setFlag(kFontsLoaded, on); }
  bool isShxFont() const { return (flags_ & kByFileName) != 0; }
  void setShxFont(bool on) { setFlag(kByFileName, on); }

  std::int32_t codePage() const { return codePage_; }
  void setCodePage(std::int32_t codePage) { codePage_ = codePage; }
  const QvString& styleName() const { return styleName_; }
  void setStyleName(const QvString& name) { styleName_ = name; }
  const QvSmartPtr<QvRxObject>& font() const { return font_.object; }
  const QvSmartPtr<QvRxObject>& bigFont() const { return bigFont_.object; }
  // The loaded objects as fonts: null for none or for an object that is no font.
  const QvFont* loadedFont() const { return font_.font; }
  const QvFont* loadedBigFont() const { return bigFont_.font; }
  // What the font services found: the loaded fonts and their files.
  void setLoadedFont(const QvSmartPtr<QvRxObject>& font) { font_.set(font); }
  void setLoadedBigFont(const QvSmartPtr<QvRxObject>& font) { bigFont_.set(font); }
  // The same for an object known to be a font (null included), which is not asked again.
  void setLoadedFont(const QvSmartPtr<QvFont>& font) { font_.setFont(font); }
  void setLoadedBigFont(const QvSmartPtr<QvFont>& font) { bigFont_.setFont(font); }
  const QvString& resolvedFontPath() const { return fontPath_; }
  void setResolvedFontPath(const QvString& path) { fontPath_ = path; }
  const QvString& resolvedBigFontPath() const { return secondPath_; }
  void setResolvedBigFontPath(const QvString& path) { secondPath_ = path; }
  bool isShapeFileFound() const { return (flags_ & kShapeFileLocated) != 0; }
  void setShapeFileFound(bool on) { setFlag(kShapeFileLocated, on); }

  // The filed values (names, typeface, descriptor, sizes, angle, tracking and flags) equal;
  // loaded fonts, cached paths and the code page are not compared.
  bool sameValues(const QvGiTextStyle& other) const;

 private:
  void setFlag(std::uint16_t bit, bool on) { flags_ = on ? flags_ | bit : flags_ & ~bit; }

  std::uint32_t descriptor_ = 0;
  QvString fileName_;
  QvString typeface_;
  // A loaded object with the same object as a font, cast once when it is set.
  struct LoadedFont {
    QvSmartPtr<QvRxObject> object;
    const QvFont* font = nullptr;

    void set(const QvSmartPtr<QvRxObject>& loaded);
    void setFont(const QvSmartPtr<QvFont>& loaded);
  };

  LoadedFont font_;
  LoadedFont bigFont_;
  QvString fontPath_;
  QvString secondPath_;
  QvString bigFontFileName_;
  double textSize_ = 0.2;
  double xScale_ = 1.0;
  double obliquingAngle_ = 0.0;
  double trackingFactor_ = 1.0;
  std::uint16_t flags_ = 0;
  std::int32_t codePage_ = 0;
  QvString styleName_;
};
