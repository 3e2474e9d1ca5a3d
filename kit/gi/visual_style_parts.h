// The plain implementation of the visual style parts: records behind the interfaces of
// visual_style.h that store what they are given without range checks, and the visual style
// record that holds one of each (the database's visual style object keeps one). The parts do
// not take QvRxObject::assignFrom (code 4): whole parts are copied through qvCopyFaceStyle,
// qvCopyEdgeStyle and qvCopyDisplayStyle.
#pragma once

#include "kit/gi/visual_style.h"

// Holds the settings of a visual style in plain fields: one record for faces, one for edges, one
// for display, and a visual style that contains all three. Simple setters overwrite one field and
// getters read it back, so there is no derived state to keep in step. Flag words are tested with a
// mask, and colours are also handed out by mutable reference, which lets a caller edit them in
// place. The visual style record returns references to its own parts, and its whole-part setters
// copy values into those parts instead of replacing the objects.
class QvGiFaceStyleImpl : public QvGiFaceStyle {
 public:
  void setLightingModel(std::int32_t model) override { lightingModel_ = model; }
  std::int32_t lightingModel() const override { return lightingModel_; }
  void setLightingQuality(std::int32_t quality) override { lightingQuality_ = quality; }
  std::int32_t lightingQuality() const override { return lightingQuality_; }
  void setFaceColorMode(std::int32_t mode) override { colorMode_ = mode; }
  std::int32_t faceColorMode() const override { return colorMode_; }
  // Replaces the whole word, so bits missing from the argument are cleared.
  void setFaceModifiers(std::uint32_t bits) override { modifiers_ = bits; }
  void setFaceModifier(std::uint32_t bits, bool on) override;
  std::uint32_t faceModifiers() const override { return modifiers_; }
  // True when at least one of the asked bits is on, not when all of them are: with modifiers_ at
  // 5, asking for 6 gives 4 and so true, asking for 2 gives false. A mask of 0 gives false.
  bool hasFaceModifier(std::uint32_t bits) const override { return (modifiers_ & bits) != 0; }
  void setOpacity(double value, bool enableModifier) override;
  // Returns the stored number whatever the modifier bits say; a caller that cares whether a bit is
  // on has to ask hasFaceModifier as well.
  double opacity() const override { return opacity_; }
  void setSpecular(double value, bool enableModifier) override;
  double specular() const override { return specular_; }
  void setMonoColor(const QvGiStyleColor& color, bool enableColorMode) override;
  const QvGiStyleColor& monoColor() const override { return monoColor_; }
  // Writing through this reference changes the colour alone: colorMode_ and modifiers_ stay as
  // they were, since no setter runs.
  QvGiStyleColor& monoColor() override { return monoColor_; }
  void setTintColor(const QvGiStyleColor& color, bool enableColorMode) override;
  const QvGiStyleColor& tintColor() const override { return tintColor_; }
  QvGiStyleColor& tintColor() override { return tintColor_; }

 private:
  // Each number has an initial value, so a new part can be read or copied before any setter has
  // run.
  std::uint32_t modifiers_ = 0;
  std::int32_t lightingModel_ = 0;
  std::int32_t lightingQuality_ = 0;
  std::int32_t colorMode_ = 0;
  double opacity_ = 0.0;
  double specular_ = 0.0;
  QvGiStyleColor monoColor_;
  QvGiStyleColor tintColor_;
};

// Edge settings, with two separate flag words: styles_ and modifiers_. A mask meant for one must
// not be tested against the other, as both are plain 32-bit words and the compiler would accept
// the mix.
class QvGiEdgeStyleImpl : public QvGiEdgeStyle {
 public:
  void setEdgeModel(std::int32_t model) override { model_ = model; }
  std::int32_t edgeModel() const override { return model_; }
  void setEdgeStyles(std::uint32_t bits) override { styles_ = bits; }
  void setEdgeStyle(std::uint32_t bits, bool on) override;
  std::uint32_t edgeStyles() const override { return styles_; }
  // An any-of test on styles_, like the one for face modifiers; to require several bits, compare
  // edgeStyles() & bits with bits.
  bool hasEdgeStyle(std::uint32_t bits) const override { return (styles_ & bits) != 0; }
  void setIntersectionColor(const QvGiStyleColor& color) override { intersectionColor_ = color; }
  const QvGiStyleColor& intersectionColor() const override { return intersectionColor_; }
  QvGiStyleColor& intersectionColor() override { return intersectionColor_; }
  void setObscuredColor(const QvGiStyleColor& color) override { obscuredColor_ = color; }
  const QvGiStyleColor& obscuredColor() const override { return obscuredColor_; }
  QvGiStyleColor& obscuredColor() override { return obscuredColor_; }
  void setObscuredLinetype(std::int32_t pattern) override { obscuredLinetype_ = pattern; }
  std::int32_t obscuredLinetype() const override { return obscuredLinetype_; }
  void setIntersectionLinetype(std::int32_t pattern) override { intersectionLinetype_ = pattern; }
  std::int32_t intersectionLinetype() const override { return intersectionLinetype_; }
  // The angle is stored and returned as given, with no conversion of units and no wrapping.
  void setCreaseAngle(double angle) override { creaseAngle_ = angle; }
  double creaseAngle() const override { return creaseAngle_; }
  void setEdgeModifiers(std::uint32_t bits) override { modifiers_ = bits; }
  void setEdgeModifier(std::uint32_t bits, bool on) override;
  std::uint32_t edgeModifiers() const override { return modifiers_; }
  // The same any-of test, on modifiers_ this time.
  bool hasEdgeModifier(std::uint32_t bits) const override { return (modifiers_ & bits) != 0; }
  void setEdgeColor(const QvGiStyleColor& color, bool enableModifier) override;
  const QvGiStyleColor& edgeColor() const override { return edgeColor_; }
  // Gives direct access to the field, so an edit made here leaves modifiers_ untouched.
  QvGiStyleColor& edgeColor() override { return edgeColor_; }
  void setEdgeOpacity(double value, bool enableModifier) override;
  double edgeOpacity() const override { return opacity_; }
  void setEdgeWidth(std::int32_t width, bool enableModifier) override;
  std::int32_t edgeWidth() const override { return width_; }
  void setOverhang(std::int32_t overhang, bool enableModifier) override;
  std::int32_t overhang() const override { return overhang_; }
  void setJitter(std::int32_t jitter, bool enableModifier) override;
  std::int32_t jitter() const override { return jitter_; }
  void setSilhouetteColor(const QvGiStyleColor& color) override { silhouetteColor_ = color; }
  const QvGiStyleColor& silhouetteColor() const override { return silhouetteColor_; }
  QvGiStyleColor& silhouetteColor() override { return silhouetteColor_; }
  // Silhouette width is 16 bits wide while the edge width is 32, so a larger value is narrowed
  // before it gets here: 40000 would arrive as -25536.
  void setSilhouetteWidth(std::int16_t width) override { silhouetteWidth_ = width; }
  std::int16_t silhouetteWidth() const override { return silhouetteWidth_; }
  void setHaloGap(std::int32_t gap, bool enableModifier) override;
  std::int32_t haloGap() const override { return haloGap_; }
  // Also 16 bits wide, with the same narrowing of larger values at the call.
  void setIsolineCount(std::int16_t count) override { isolineCount_ = count; }
  std::int16_t isolineCount() const override { return isolineCount_; }
  void setHidePrecision(bool precise) override { hidePrecision_ = precise; }
  bool hidePrecision() const override { return hidePrecision_; }
  void setEdgeStyleApply(std::int32_t apply) override { apply_ = apply; }
  std::int32_t edgeStyleApply() const override { return apply_; }

 private:
  std::int32_t overhang_ = 0;
  // Starts at 1, unlike the other numbers around it, so a new edge part does not read as all
  // zeros.
  std::int32_t jitter_ = 1;
  std::int16_t silhouetteWidth_ = 0;
  std::int32_t haloGap_ = 0;
  std::int16_t isolineCount_ = 0;
  bool hidePrecision_ = false;
  std::int32_t model_ = 0;
  std::uint32_t styles_ = 0;
  // Both linetypes start at 1 rather than 0; code that compares a part with a fresh one must
  // expect that.
  std::int32_t obscuredLinetype_ = 1;
  std::int32_t intersectionLinetype_ = 1;
  double creaseAngle_ = 0.0;
  std::uint32_t modifiers_ = 0;
  double opacity_ = 0.0;
  std::int32_t width_ = 0;
  QvGiStyleColor edgeColor_;
  QvGiStyleColor silhouetteColor_;
  QvGiStyleColor intersectionColor_;
  QvGiStyleColor obscuredColor_;
  std::int32_t apply_ = 0;
};

// Display settings: one flag word and three independent values. Setting a value does not touch the
// flags, and setting the flags does not touch a value.
class QvGiDisplayStyleImpl : public QvGiDisplayStyle {
 public:
  void setDisplaySettings(std::uint32_t bits) override { settings_ = bits; }
  void setDisplaySetting(std::uint32_t bits, bool on) override;
  std::uint32_t displaySettings() const override { return settings_; }
  // True when any one of the asked bits is on; false for a mask of 0.
  bool hasDisplaySetting(std::uint32_t bits) const override { return (settings_ & bits) != 0; }
  void setDisplayValue(std::int32_t value) override { value_ = value; }
  std::int32_t displayValue() const override { return value_; }
  void setBrightness(double brightness) override { brightness_ = brightness; }
  double brightness() const override { return brightness_; }
  void setShadowType(std::int32_t type) override { shadowType_ = type; }
  std::int32_t shadowType() const override { return shadowType_; }

 private:
  std::uint32_t settings_ = 0;
  std::int32_t value_ = 0;
  std::int32_t shadowType_ = 0;
  double brightness_ = 0.0;
};

// A visual style holding its own three parts.
class QvGiVisualStyleRecord : public QvGiVisualStyle {
 public:
  const QvGiFaceStyle& faceStyle() const override { return face_; }
  // The reference leads to the record's own part, so changes made through it take effect in this
  // style at once, without a call to setFaceStyle.
  QvGiFaceStyle& faceStyle() override { return face_; }
  const QvGiEdgeStyle& edgeStyle() const override { return edge_; }
  QvGiEdgeStyle& edgeStyle() override { return edge_; }
  const QvGiDisplayStyle& displayStyle() const override { return display_; }
  QvGiDisplayStyle& displayStyle() override { return display_; }
  // Copies into the part already held, so a reference taken earlier from faceStyle() stays valid
  // and shows the new values. The other two setters work the same way.
  void setFaceStyle(const QvGiFaceStyle& style) override { qvCopyFaceStyle(face_, style); }
  void setEdgeStyle(const QvGiEdgeStyle& style) override { qvCopyEdgeStyle(edge_, style); }
  void setDisplayStyle(const QvGiDisplayStyle& style) override { qvCopyDisplayStyle(display_, style); }

 private:
  // The parts are members by value and end with the record; a reference to one must not be kept
  // longer than the record lives.
  QvStaticRxObject<QvGiFaceStyleImpl> face_;
  QvStaticRxObject<QvGiEdgeStyleImpl> edge_;
  QvStaticRxObject<QvGiDisplayStyleImpl> display_;
};
