// How a view shows its geometry: a visual style gathers a face part (lighting, face colour,
// opacity, specular), an edge part (which edges are drawn and how) and a display part
// (brightness, shadows, general display bits). The four interfaces are bound to the run time's
// core-class rows "QvGiFaceStyle", "QvGiEdgeStyle", "QvGiDisplayStyle" and "QvGiVisualStyle";
// their one plain implementation is in visual_style_parts.h, and the database's visual style
// object holds one of it.
//
// Setters that take an enable flag store the value and, when the flag is true, switch the
// matching modifier bit on (or select the face colour mode); a false flag leaves the bits and
// the mode alone. A bits setter with a flag ORs the bits in (true) or clears them (false); a
// has-test answers whether any of the given bits is set.
#pragma once

#include <cstdint>

#include "kit/rx/color_word.h"
#include "kit/rx/rx_object.h"
#include "kit/rx/wide_string.h"

// A colour as the parts keep it: the colour word (by layer unless set) and the colour's names.
// Two colours compare by their words.
struct QvGiStyleColor {
  QvCmColorWord word;
  QvString colorName;
  QvString bookName;

  std::uint32_t entityColor() const { return word.word; }
  // The given word's method and what belongs to it.
  void setEntityColor(std::uint32_t value) { QvCmColorWord::setColorOf(word.word, value); }
};

// Face modifier bits.
inline constexpr std::uint32_t kQvGiFaceOpacity = 0x1;
inline constexpr std::uint32_t kQvGiFaceSpecular = 0x2;
// Face colour modes selected by the colour setters.
inline constexpr std::int32_t kQvGiFaceColorMono = 3;
inline constexpr std::int32_t kQvGiFaceColorTint = 4;
// Edge modifier bits.
inline constexpr std::uint32_t kQvGiEdgeOverhang = 0x1;
inline constexpr std::uint32_t kQvGiEdgeJitter = 0x2;
inline constexpr std::uint32_t kQvGiEdgeWidth = 0x4;
inline constexpr std::uint32_t kQvGiEdgeColor = 0x8;
inline constexpr std::uint32_t kQvGiEdgeHaloGap = 0x10;
inline constexpr std::uint32_t kQvGiEdgeOpacity = 0x80;

class QvGiFaceStyle : public QvRxObject {
 public:
  // Null while the kit is stopped.
  static QvRxClass* staticClass();
  QvRxClass* runtimeClass() const override;
  QvRxObject* queryProtocol(const QvRxClass* cls) const override;

  virtual void setLightingModel(std::int32_t model) = 0;
  virtual std::int32_t lightingModel() const = 0;
  virtual void setLightingQuality(std::int32_t quality) = 0;
  virtual std::int32_t lightingQuality() const = 0;
  // 3 the mono colour, 4 the tint colour.
  virtual void setFaceColorMode(std::int32_t mode) = 0;
  virtual std::int32_t faceColorMode() const = 0;
  virtual void setFaceModifiers(std::uint32_t bits) = 0;
  virtual void setFaceModifier(std::uint32_t bits, bool on) = 0;
  virtual std::uint32_t faceModifiers() const = 0;
  virtual bool hasFaceModifier(std::uint32_t bits) const = 0;
  virtual void setOpacity(double value, bool enableModifier) = 0;
  virtual double opacity() const = 0;
  virtual void setSpecular(double value, bool enableModifier) = 0;
  virtual double specular() const = 0;
  // The face colour a visual style object files.
  virtual void setMonoColor(const QvGiStyleColor& color, bool enableColorMode) = 0;
  virtual const QvGiStyleColor& monoColor() const = 0;
  virtual QvGiStyleColor& monoColor() = 0;
  virtual void setTintColor(const QvGiStyleColor& color, bool enableColorMode) = 0;
  virtual const QvGiStyleColor& tintColor() const = 0;
  virtual QvGiStyleColor& tintColor() = 0;

  // Every value equal, colours by word, reals unless one is less or greater than the other.
  bool isEqualTo(const QvGiFaceStyle& other) const;
};

class QvGiEdgeStyle : public QvRxObject {
 public:
  static QvRxClass* staticClass();
  QvRxClass* runtimeClass() const override;
  QvRxObject* queryProtocol(const QvRxClass* cls) const override;

  virtual void setEdgeModel(std::int32_t model) = 0;
  virtual std::int32_t edgeModel() const = 0;
  // Which edges are drawn.
  virtual void setEdgeStyles(std::uint32_t bits) = 0;
  virtual void setEdgeStyle(std::uint32_t bits, bool on) = 0;
  virtual std::uint32_t edgeStyles() const = 0;
  virtual bool hasEdgeStyle(std::uint32_t bits) const = 0;
  virtual void setIntersectionColor(const QvGiStyleColor& color) = 0;
  virtual const QvGiStyleColor& intersectionColor() const = 0;
  virtual QvGiStyleColor& intersectionColor() = 0;
  virtual void setObscuredColor(const QvGiStyleColor& color) = 0;
  virtual const QvGiStyleColor& obscuredColor() const = 0;
  virtual QvGiStyleColor& obscuredColor() = 0;
  virtual void setObscuredLinetype(std::int32_t pattern) = 0;
  virtual std::int32_t obscuredLinetype() const = 0;
  virtual void setIntersectionLinetype(std::int32_t pattern) = 0;
  virtual std::int32_t intersectionLinetype() const = 0;
  virtual void setCreaseAngle(double angle) = 0;
  virtual double creaseAngle() const = 0;
  virtual void setEdgeModifiers(std::uint32_t bits) = 0;
  virtual void setEdgeModifier(std::uint32_t bits, bool on) = 0;
  virtual std::uint32_t edgeModifiers() const = 0;
  virtual bool hasEdgeModifier(std::uint32_t bits) const = 0;
  virtual void setEdgeColor(const QvGiStyleColor& color, bool enableModifier) = 0;
  virtual const QvGiStyleColor& edgeColor() const = 0;
  virtual QvGiStyleColor& edgeColor() = 0;
  virtual void setEdgeOpacity(double value, bool enableModifier) = 0;
  virtual double edgeOpacity() const = 0;
  virtual void setEdgeWidth(std::int32_t width, bool enableModifier) = 0;
  virtual std::int32_t edgeWidth() const = 0;
  virtual void setOverhang(std::int32_t overhang, bool enableModifier) = 0;
  virtual std::int32_t overhang() const = 0;
  virtual void setJitter(std::int32_t jitter, bool enableModifier) = 0;
  virtual std::int32_t jitter() const = 0;
  virtual void setSilhouetteColor(const QvGiStyleColor& color) = 0;
  virtual const QvGiStyleColor& silhouetteColor() const = 0;
  virtual QvGiStyleColor& silhouetteColor() = 0;
  virtual void setSilhouetteWidth(std::int16_t width) = 0;
  virtual std::int16_t silhouetteWidth() const = 0;
  virtual void setHaloGap(std::int32_t gap, bool enableModifier) = 0;
  virtual std::int32_t haloGap() const = 0;
  virtual void setIsolineCount(std::int16_t count) = 0;
  virtual std::int16_t isolineCount() const = 0;
  virtual void setHidePrecision(bool precise) = 0;
  virtual bool hidePrecision() const = 0;
  virtual void setEdgeStyleApply(std::int32_t apply) = 0;
  virtual std::int32_t edgeStyleApply() const = 0;

  bool isEqualTo(const QvGiEdgeStyle& other) const;
};

class QvGiDisplayStyle : public QvRxObject {
 public:
  static QvRxClass* staticClass();
  QvRxClass* runtimeClass() const override;
  QvRxObject* queryProtocol(const QvRxClass* cls) const override;

  virtual void setDisplaySettings(std::uint32_t bits) = 0;
  virtual void setDisplaySetting(std::uint32_t bits, bool on) = 0;
  virtual std::uint32_t displaySettings() const = 0;
  virtual bool hasDisplaySetting(std::uint32_t bits) const = 0;
  // Kept, copied and compared; no file holds it.
  virtual void setDisplayValue(std::int32_t value) = 0;
  virtual std::int32_t displayValue() const = 0;
  virtual void setBrightness(double brightness) = 0;
  virtual double brightness() const = 0;
  virtual void setShadowType(std::int32_t type) = 0;
  virtual std::int32_t shadowType() const = 0;

  bool isEqualTo(const QvGiDisplayStyle& other) const;
};

class QvGiVisualStyle : public QvRxObject {
 public:
  static QvRxClass* staticClass();
  QvRxClass* runtimeClass() const override;
  QvRxObject* queryProtocol(const QvRxClass* cls) const override;

  virtual const QvGiFaceStyle& faceStyle() const = 0;
  virtual QvGiFaceStyle& faceStyle() = 0;
  virtual const QvGiEdgeStyle& edgeStyle() const = 0;
  virtual QvGiEdgeStyle& edgeStyle() = 0;
  virtual const QvGiDisplayStyle& displayStyle() const = 0;
  virtual QvGiDisplayStyle& displayStyle() = 0;
  // Copy every property of the given part into this style's own.
  virtual void setFaceStyle(const QvGiFaceStyle& style) = 0;
  virtual void setEdgeStyle(const QvGiEdgeStyle& style) = 0;
  virtual void setDisplayStyle(const QvGiDisplayStyle& style) = 0;

  QvGiVisualStyle& copyFrom(const QvGiVisualStyle& other);
  bool isEqualTo(const QvGiVisualStyle& other) const;
  // Loads the preset of a style type into every face, edge and display property: 0 flat,
  // 1 flat with edges, 2 Gouraud, 3 Gouraud with edges, 4 and 5 wireframe, 6 hidden, 7 basic,
  // 8 realistic, 9 conceptual, 11 dim, 12 brighten, 13 thicken, 14 line pattern, 15 face
  // pattern, 16 colour change. Type 10 and any other number change nothing.
  void configureForType(std::int32_t type);
};

// Copies through the interfaces: values with their enable flags false, the modifier bits last,
// so the target ends with exactly the source's bits and colour mode.
void qvCopyFaceStyle(QvGiFaceStyle& target, const QvGiFaceStyle& source);
void qvCopyEdgeStyle(QvGiEdgeStyle& target, const QvGiEdgeStyle& source);
void qvCopyDisplayStyle(QvGiDisplayStyle& target, const QvGiDisplayStyle& source);
