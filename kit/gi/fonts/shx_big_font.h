// A big font: the shapes of a double-byte character set, addressed by lead byte × 256 +
// trail byte, with the ranges of lead bytes that start a double-byte code. Drawing is the
// shape font's; only the file layout differs, and its file image starts at the definitions.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/gi/fonts/shx_font.h"

struct QvShxLeadRange {
  std::uint16_t first = 0;
  std::uint16_t last = 0;
};

class QvShxBigFont : public QvShxFont {
  QV_RX_DECLARE_MEMBERS(QvShxBigFont)

  static QvSmartPtr<QvShxBigFont> createBigFont();

  // A truncated file, or counts and offsets that do not fit it, throw QvError_InvalidIndex.
  QvResultCode load(QvStreamBuf* stream) override;
  bool isBigFont() const override { return true; }
  // True when code lies in one of the lead-byte ranges (both ends included).
  bool isEscapeCode(std::uint32_t code) const override;
  std::uint8_t subShapeHeight() const override { return height_; }

  const std::vector<QvShxLeadRange>& leadRanges() const { return ranges_; }
  std::uint8_t widthByte() const { return width_; }
  // The big-font file name a text style asked for it by.
  const QvString& name() const { return name_; }
  void setName(const QvString& name) { name_ = name; }

 private:
  void readFontInformation();

  std::vector<QvShxLeadRange> ranges_;
  QvString name_;
  std::uint8_t height_ = 0;
  std::uint8_t width_ = 0;
};
