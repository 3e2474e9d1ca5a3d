// A linetype's pattern as the drawing interfaces carry it, and QvGiLinetypeTraits, through
// which a linetype record hands its pattern over when asked for its drawing traits.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kit/ge/vector2d.h"
#include "kit/gi/sub_entity_traits.h"

class QvDbStub;
class QvGiContext;

// One element of a pattern: length > 0 a dash, 0 a dot, < 0 a gap of the absolute length.
struct QvGiLinetypeElement {
  enum Flags : std::uint16_t { kAbsoluteRotation = 1, kText = 2, kShape = 4 };
  double length = 0.0;
  double symbolScale = 0.0;
  double rotation = 0.0;
  std::uint16_t flags = 0;
  std::uint16_t shapeNumber = 0;
  QvGeVector2d offset;
  std::u16string text;
  QvDbStub* textStyle = nullptr;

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
  // What a linetype record's setDrawTraits answers besides the pattern it writes.
  enum Flags : std::uint32_t { kByBlock = 0x0200, kByLayer = 0x0400, kContinuous = 0x0800 };
  QvGiLinetypePattern pattern;
};

// Opens the linetype record of id through the context and lets it write its pattern into
// traits; answers its flags, kContinuous when nothing opens or the record leaves no elements
// and is neither by block nor by layer.
std::uint32_t qvGiLoadLinetype(QvGiContext& context, QvDbStub* id, QvGiLinetypeTraits& traits);
