// What linetype and text style records hand over when they are drawn into traits: a
// linetype's pattern elements and cycle length through QvGiLinetypeTraits, a text style through
// QvGiTextStyleTraits. The stage that dashes geometry implements both.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/ge/vector2d.h"
#include "kit/gi/sub_entity_traits.h"
#include "kit/rx/wide_string.h"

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

class QvGiTextStyleTraits : public QvGiDrawableTraits {
 public:
  static QvRxClass* staticClass();
  QvRxClass* runtimeClass() const override;
  QvRxObject* queryProtocol(const QvRxClass* cls) const override;

  virtual void textStyle(QvGiTextStyle& style) const = 0;
  virtual void assignTextStyle(const QvGiTextStyle& style) = 0;
};
