// What linetype and text style records hand over when they are drawn into traits: a
// linetype's pattern elements and cycle length through QvGiLinetypeTraits, a text style through
// QvGiTextStyleTraits. QvGiLinetypePatternTraits keeps what a linetype record hands over as a
// pattern, which the stage that dashes geometry lays.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/ge/vector2d.h"
#include "kit/gi/sub_entity_traits.h"
#include "kit/rx/wide_string.h"

class QvDbStub;
class QvGiContext;
class QvGiTextStyle;

// A linetype's draw flags: it is the continuous, the by-block or the by-layer linetype.
inline constexpr std::uint32_t kQvGiLinetypeByBlock = 0x200;
inline constexpr std::uint32_t kQvGiLinetypeByLayer = 0x400;
inline constexpr std::uint32_t kQvGiLinetypeContinuous = 0x800;

// One element of a pattern.
struct QvGiLinetypeElement {
  // Flags.
  static constexpr std::uint16_t kAbsoluteRotation = 1;  // from the X axis, not the curve
  static constexpr std::uint16_t kText = 2;
  static constexpr std::uint16_t kShape = 4;

  double length = 0.0;  // > 0 a dash, 0 a dot, < 0 a gap
  double symbolScale = 0.0;
  double rotation = 0.0;
  std::uint16_t flags = 0;
  std::uint16_t shapeNumber = 0;
  QvGeVector2d offset;  // along the curve, across it
  QvString text;
  QvDbStub* textStyle = nullptr;  // of the text, or the shape file of the shape

  bool isSymbol() const { return (flags & (kText | kShape)) != 0; }
};

struct QvGiLinetypePattern {
  enum Flags : std::uint32_t { kCycleLengthValid = 4 };
  std::uint32_t flags = kCycleLengthValid;
  double cycleLength = 0.0;
  std::vector<QvGiLinetypeElement> elements;

  // The cycle length, recomputed as the sum of the absolute element lengths when not valid.
  double validCycleLength();
  // Some element is a gap or carries a shape or text: the pattern is not a solid line.
  bool isBroken() const;
};

class QvGiLinetypeTraits : public QvGiDrawableTraits {
 public:
  static QvRxClass* staticClass();
  QvRxClass* runtimeClass() const override;
  QvRxObject* queryProtocol(const QvRxClass* cls) const override;

  virtual double cycleLength() = 0;
  virtual std::vector<QvGiLinetypeElement> elements() const = 0;
  virtual double patternScale() const = 0;
  virtual void assignElements(const std::vector<QvGiLinetypeElement>& elements) = 0;
  virtual void assignPatternScale(double scale) = 0;
  virtual void assignCycleLength(double length) = 0;
};

// Linetype traits kept as a pattern: the elements and cycle length handed over, and the scale.
class QvGiLinetypePatternTraits : public QvGiLinetypeTraits {
 public:
  // The handed cycle length, or the sum of the absolute element lengths when none was handed.
  double cycleLength() override { return pattern.validCycleLength(); }
  std::vector<QvGiLinetypeElement> elements() const override { return pattern.elements; }
  double patternScale() const override { return scale; }
  // New elements leave the cycle length to be recomputed until one is handed over.
  void assignElements(const std::vector<QvGiLinetypeElement>& elements) override {
    pattern.elements = elements;
    pattern.flags &= ~std::uint32_t(QvGiLinetypePattern::kCycleLengthValid);
  }
  void assignPatternScale(double value) override { scale = value; }
  void assignCycleLength(double length) override {
    pattern.cycleLength = length;
    pattern.flags |= QvGiLinetypePattern::kCycleLengthValid;
  }

  QvGiLinetypePattern pattern;
  double scale = 1.0;
};

// Opens the linetype record of id through the context and lets it hand its pattern to traits
// (emptied first); answers its flags, kQvGiLinetypeContinuous when nothing opens or the record
// leaves no elements and is neither by block nor by layer.
std::uint32_t qvGiLoadLinetype(QvGiContext& context, QvDbStub* id, QvGiLinetypePatternTraits& traits);

class QvGiTextStyleTraits : public QvGiDrawableTraits {
 public:
  static QvRxClass* staticClass();
  QvRxClass* runtimeClass() const override;
  QvRxObject* queryProtocol(const QvRxClass* cls) const override;

  virtual void textStyle(QvGiTextStyle& style) const = 0;
  virtual void assignTextStyle(const QvGiTextStyle& style) = 0;
};
