/*
 * Compares mapping settings, classifies colour words and implements the record's setters and
 * getters that do more than copy one field. The colour index and the true colour share one stored
 * word, so setting either changes what both getters report.
 */
#include "kit/gi/sub_entity_traits.h"

#include <cmath>

#include "kit/rx/color_word.h"
#include "kit/gi/core_class_members.h"

// The tolerance means equality does not chain: entries 0, 0.8e-10 and 1.6e-10 match their
// neighbours, but the first and last differ.
bool QvGiMappingSettings::operator==(const QvGiMappingSettings& other) const {
  if (projection != other.projection || tiling != other.tiling ||
      autoTransform != other.autoTransform || coordinateSpace != other.coordinateSpace)
    return false;
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 4; ++column)
      if (std::abs(transform(row, column) - other.transform(row, column)) > 1e-10) return false;
  return true;
}

bool qvGiColorIsByLayer(std::uint32_t color) {
  const std::uint8_t method = QvCmColorWord::methodOf(color);
  // Only the low 16 bits hold the index, so 0xC3000100 is by layer while 0xC3000007 is not.
  return method == kQvColorByLayer || (method == kQvColorByAci && (color & 0xFFFF) == 256);
}

bool qvGiColorIsByBlock(std::uint32_t color) {
  const std::uint8_t method = QvCmColorWord::methodOf(color);
  return method == kQvColorByBlock || (method == kQvColorByAci && (color & 0xFFFF) == 0);
}

QV_GI_CORE_CLASS_MEMBERS(QvGiDrawableTraits, QvGiDrawableTraits, QvRxObject)
QV_GI_CORE_CLASS_MEMBERS(QvGiSubEntityTraits, QvGiSubEntityTraits, QvGiDrawableTraits)

void QvGiSubEntityTraitsRecord::setColorIndex(std::uint16_t index) {
  QvCmColorWord::setColorIndexOf(data_.color, index);
}

void QvGiSubEntityTraitsRecord::setPlotStyleName(std::uint32_t kind, QvDbStub* id) {
  data_.plotStyleNameKind = kind;
  data_.plotStyleNameId = id;
}

void QvGiSubEntityTraitsRecord::setMapper(const QvGiMappingSettings* mapper) {
  data_.mapperPresent = mapper != nullptr;
  // The settings are copied, so the caller's object may go away. Null leaves the old copy in
  // place, and only the flag hides it.
  if (mapper != nullptr) data_.mapper = *mapper;
}

std::uint16_t QvGiSubEntityTraitsRecord::colorIndex() const {
  return std::uint16_t(QvCmColorWord::colorIndexOf(data_.color));
}

const QvGiMappingSettings* QvGiSubEntityTraitsRecord::mapper() const {
  // Points into the record itself, so a later setMapper changes what the caller sees through it.
  return data_.mapperPresent ? &data_.mapper : nullptr;
}
