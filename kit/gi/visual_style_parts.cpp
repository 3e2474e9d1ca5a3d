/*
 * Implements the style setters that do more than store a value: those that also switch a modifier
 * bit or pick the face colour mode, and those that turn given bits on or off. Value setters store
 * first and then go through the part's own bit or mode setter, and the bit setters share one
 * helper.
 */
#include "kit/gi/visual_style_parts.h"

namespace {

// Touches only the given bits: from 0x5, switching 0x2 on gives 0x7, and switching 0x4 off gives
// 0x1. With bits of 0 the word is unchanged.
void switchBits(std::uint32_t& word, std::uint32_t bits, bool on) {
  if (on) {
    word |= bits;
  } else {
    word &= ~bits;
  }
}

}  // namespace

void QvGiFaceStyleImpl::setFaceModifier(std::uint32_t bits, bool on) { switchBits(modifiers_, bits, on); }

void QvGiFaceStyleImpl::setOpacity(double value, bool enableModifier) {
  opacity_ = value;
  // A false flag does not clear the bit, so an opacity already switched on stays on with the new
  // value.
  if (enableModifier) setFaceModifier(kQvGiFaceOpacity, true);
}

void QvGiFaceStyleImpl::setSpecular(double value, bool enableModifier) {
  specular_ = value;
  if (enableModifier) setFaceModifier(kQvGiFaceSpecular, true);
}

void QvGiFaceStyleImpl::setMonoColor(const QvGiStyleColor& color, bool enableColorMode) {
  monoColor_ = color;
  // Mono and tint share one mode field, so the last colour set with a true flag is the one
  // selected; the other keeps its stored value.
  if (enableColorMode) setFaceColorMode(kQvGiFaceColorMono);
}

void QvGiFaceStyleImpl::setTintColor(const QvGiStyleColor& color, bool enableColorMode) {
  tintColor_ = color;
  if (enableColorMode) setFaceColorMode(kQvGiFaceColorTint);
}

void QvGiEdgeStyleImpl::setEdgeStyle(std::uint32_t bits, bool on) { switchBits(styles_, bits, on); }

void QvGiEdgeStyleImpl::setEdgeModifier(std::uint32_t bits, bool on) { switchBits(modifiers_, bits, on); }

void QvGiEdgeStyleImpl::setEdgeColor(const QvGiStyleColor& color, bool enableModifier) {
  edgeColor_ = color;
  // Adds 0x8 to whatever is set: a word of 0x4 becomes 0xC, so the width stays on.
  if (enableModifier) setEdgeModifier(kQvGiEdgeColor, true);
}

void QvGiEdgeStyleImpl::setEdgeOpacity(double value, bool enableModifier) {
  opacity_ = value;
  if (enableModifier) setEdgeModifier(kQvGiEdgeOpacity, true);
}

void QvGiEdgeStyleImpl::setEdgeWidth(std::int32_t width, bool enableModifier) {
  width_ = width;
  if (enableModifier) setEdgeModifier(kQvGiEdgeWidth, true);
}

void QvGiEdgeStyleImpl::setOverhang(std::int32_t overhang, bool enableModifier) {
  overhang_ = overhang;
  if (enableModifier) setEdgeModifier(kQvGiEdgeOverhang, true);
}

void QvGiEdgeStyleImpl::setJitter(std::int32_t jitter, bool enableModifier) {
  jitter_ = jitter;
  if (enableModifier) setEdgeModifier(kQvGiEdgeJitter, true);
}

void QvGiEdgeStyleImpl::setHaloGap(std::int32_t gap, bool enableModifier) {
  haloGap_ = gap;
  if (enableModifier) setEdgeModifier(kQvGiEdgeHaloGap, true);
}

void QvGiDisplayStyleImpl::setDisplaySetting(std::uint32_t bits, bool on) { switchBits(settings_, bits, on); }
