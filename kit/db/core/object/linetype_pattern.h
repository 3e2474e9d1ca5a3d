// A linetype's pattern as plain data: its elements (dashes, gaps, dots, embedded shapes and
// texts) and the length of one cycle. The linetype record keeps its elements in this form, and
// the linetype export extension fills a pattern of it for a graphics system outside the kit.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/db/core/ids/object_id.h"
#include "kit/ge/vector2d.h"
#include "kit/rx/wide_string.h"

// One pattern element.
struct QvLinetypeDash {
  // Bits of the element type.
  static constexpr std::int16_t kAbsoluteRotation = 1;
  static constexpr std::int16_t kText = 2;
  static constexpr std::int16_t kShape = 4;
  // Drawing files mark the text of a text element with this bit besides kText.
  static constexpr std::int16_t kTextInFile = 8;
  static constexpr std::int16_t kKnownTypeBits = kAbsoluteRotation | kText | kShape;

  // Positive a dash, negative a gap, zero a dot.
  double dashLength = 0.0;
  double shapeScale = 0.0;
  // Radians.
  double rotation = 0.0;
  std::int16_t elementType = 0;
  // The shape's number; DWG files carry a text element's position in its text area here.
  std::int16_t shapeNumber = 0;
  QvGeVector2d offset;
  QvString text;
  // The text's style, or the shape file's style of the shape.
  QvDbObjectId styleId;

  bool isText() const { return (elementType & kText) != 0; }
  bool isShape() const { return (elementType & kShape) != 0; }
  // Whether the type holds no bit but the known ones (kTextInFile only with kText).
  bool hasValidType() const {
    const std::int16_t known = isText() ? std::int16_t(kKnownTypeBits | kTextInFile) : kKnownTypeBits;
    return (elementType & ~known) == 0;
  }
};

// The length of one cycle: the sum of the absolute element lengths.
double qvCycleLengthOf(const std::vector<QvLinetypeDash>& dashes);

// A pattern handed out of the database.
struct QvLinetypePattern {
  static constexpr std::uint32_t kByBlock = 1;
  static constexpr std::uint32_t kByLayer = 2;
  static constexpr std::uint32_t kLengthValid = 4;

  // The stored length while kLengthValid is set, else the cycle length of the dashes (then
  // stored and marked valid).
  double patternLength();

  std::uint32_t flags = 0;
  double storedLength = 0.0;
  std::vector<QvLinetypeDash> dashes;
};
