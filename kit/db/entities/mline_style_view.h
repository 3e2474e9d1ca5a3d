// What a multiline reads of its style. The multiline style (kit/db/objects) answers it, so the
// multiline needs no more of that class than this.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/db/core/object/object.h"
#include "kit/rx/wide_string.h"

// The flags, in memory and in DXF (the DWG form of the style swaps some of them).
enum QvMlineStyleFlags : std::uint16_t {
  kQvMlineFillOn = 0x1,
  kQvMlineShowJoints = 0x2,
  kQvMlineSquareStartCap = 0x10,
  kQvMlineInnerArcStartCaps = 0x20,
  kQvMlineOuterArcStartCap = 0x40,
  kQvMlineSquareEndCap = 0x100,
  kQvMlineInnerArcEndCaps = 0x200,
  kQvMlineOuterArcEndCap = 0x400,
};

// What drawing a multiline takes of its style: flags, cap angles (radians), the fill colour and
// the elements (offset, colour word, linetype), in list order.
struct QvDbMlineStyleLook {
  struct Element {
    double offset = 0.0;
    std::uint32_t color = 0;
    QvDbObjectId linetype;
  };
  std::uint16_t flags = 0;
  double startAngle = 0.0;
  double endAngle = 0.0;
  std::uint32_t fillColor = 0;
  std::vector<Element> elements;
};

class QvDbMlineStyleView {
 public:
  virtual ~QvDbMlineStyleView() = default;
  virtual QvString styleName() const = 0;
  virtual int styleElementCount() const = 0;
  virtual QvDbMlineStyleLook styleLook() const = 0;
};

// The view of object (open for read); 63 when object is no multiline style.
const QvDbMlineStyleView& qvMlineStyleView(const QvDbObject* object);
