/*
 * Converts a raster image to another size, channel order or depth, picking one source pixel for
 * each result pixel. convertImage returns the source itself when nothing would change; otherwise
 * it settles the palette and depth, sizes the rows and fills them. SourceReader supplies colours
 * or palette indices; colours are adjusted and then matched to a palette or written directly,
 * while carried indices go straight across. The target only describes the wanted size, layout and
 * palette, and its pixels are not read. The adjustment mode is shared by all converters.
 */
#include "kit/gs/raster/raster_convert.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "kit/gs/raster/raster_image_impl.h"
#include "kit/rx/grow_or_raise.h"
#include "kit/rx/raise.h"

namespace {

// Channels run from 0 to 255 and are doubles so that the adjustment formulas can use fractions.
// Alpha passes through adjust untouched.
struct Rgba {
  double red, green, blue;
  std::uint8_t alpha;
};

bool sameLayout(const QvGiPixelLayout& a, const QvGiPixelLayout& b) {
  return a.redShift == b.redShift && a.redBits == b.redBits && a.greenShift == b.greenShift &&
         a.greenBits == b.greenBits && a.blueShift == b.blueShift && a.blueBits == b.blueBits &&
         a.alphaShift == b.alphaShift && a.alphaBits == b.alphaBits && a.bitsPerPixel == b.bitsPerPixel;
}

// Change it only while no conversion runs: adjust reads it for each pixel, and a change midway
// would mix two sets of formulas in one image.
std::int32_t adjustModeInForce = 0;

// Brightness 50, contrast 50 and fade 0 leave a pixel as it is; the tolerance absorbs rounding in
// computed settings.
bool neutral(const QvGiRasterConversion& s) {
  return std::fabs(s.brightness - 50) <= 1e-10 && std::fabs(s.contrast - 50) <= 1e-10 && std::fabs(s.fade) <= 1e-10;
}

// The forms a source pixel is read in.
enum class Form { kIndexed, k555, kBgr, kRgb, kBgra, kRgba };

// Accepts only the layouts SourceReader can decode and raises for the rest. A palette decides
// first: an image with entries must have a depth of 1, 2, 4 or 8, whatever its channel layout
// says.
Form sourceForm(const QvGiRasterImage& image) {
  const QvGiPixelLayout l = image.channelLayout();
  const std::uint32_t depth = image.bitsPerPixel();
  if (image.paletteEntryCount() != 0) {
    if (depth == 1 || depth == 2 || depth == 4 || depth == 8) return Form::kIndexed;
    qvRaise(eQvNotImplementedYet);
  }
  const bool eightBits = l.redBits == 8 && l.greenBits == 8 && l.blueBits == 8;
  if (depth == 16 && l.bitsPerPixel == 16 && l.redShift == 10 && l.greenShift == 5 && l.blueShift == 0 &&
      l.redBits == 5 && l.greenBits == 5 && l.blueBits == 5)
    return Form::k555;
  const bool alpha = l.alphaShift == 24 && l.alphaBits == 8;
  // A 24-bit image may carry a 32-bit layout with alpha; its pixels still take three bytes and are
  // read as opaque.
  if (depth == 24 && eightBits && (l.bitsPerPixel == 24 || (l.bitsPerPixel == 32 && alpha))) {
    if (l.redShift == 16 && l.greenShift == 8 && l.blueShift == 0) return Form::kBgr;
    if (l.redShift == 0 && l.greenShift == 8 && l.blueShift == 16) return Form::kRgb;
  }
  if (depth == 32 && eightBits && l.bitsPerPixel == 32 && alpha) {
    if (l.redShift == 16 && l.greenShift == 8 && l.blueShift == 0) return Form::kBgra;
    if (l.redShift == 0 && l.greenShift == 8 && l.blueShift == 16) return Form::kRgba;
  }
  qvRaise(eQvNotImplementedYet);
}

// Pixels are packed from the high bit down. At depth 4, column 3 starts at bit 12, so byte 1 is
// shifted by 8 - 4 - 4 = 0 and gives its low four bits. The depth must be 1, 2, 4 or 8, so that no
// pixel straddles two bytes.
std::uint32_t indexAt(const std::uint8_t* row, std::uint32_t column, std::uint32_t depth) {
  const std::uint64_t bit = std::uint64_t(column) * depth;
  const std::uint32_t shift = 8 - depth - std::uint32_t(bit % 8);
  return (row[bit / 8] >> shift) & ((1u << depth) - 1);
}

void putIndex(std::uint8_t* row, std::uint32_t column, std::uint32_t depth, std::uint32_t index) {
  const std::uint64_t bit = std::uint64_t(column) * depth;
  const std::uint32_t shift = 8 - depth - std::uint32_t(bit % 8);
  // Covers this pixel's bits only, so its neighbours in the byte survive: depth 2, column 1 gives
  // shift 4 and mask 0x30.
  const std::uint32_t mask = ((1u << depth) - 1) << shift;
  row[bit / 8] = std::uint8_t((row[bit / 8] & ~mask) | ((index << shift) & mask));
}

// Reads the pixels of one source image; the palette is read as blue, green, red, unused.
class SourceReader {
 public:
  // Keeps a reference to the image, which must outlive the reader. An unreadable form raises in
  // the initialisers, before any buffer is allocated.
  explicit SourceReader(const QvGiRasterImage& image)
      : image_(image), form_(sourceForm(image)), depth_(image.bitsPerPixel()) {
    if (form_ == Form::kIndexed) {
      qvGrowOrRaise([&] { palette_.resize(image.paletteByteCount()); });
      image.copyPalette(palette_.data());
    }
    qvGrowOrRaise([&] { row_.resize(image.bytesPerLine()); });
  }
  Form form() const { return form_; }
  void readRow(std::uint32_t r) {
    // Enlarging asks for the same source row several times running, and it is copied once. The
    // starting value of current_ makes the first request load its row.
    if (r != current_ && !row_.empty()) image_.copyLines(row_.data(), r, 1);
    current_ = r;
  }
  const std::uint8_t* row() const { return row_.data(); }
  std::uint32_t index(std::uint32_t column) const { return indexAt(row_.data(), column, depth_); }
  Rgba pixel(std::uint32_t column) const {
    const std::uint8_t* p = row_.data();
    switch (form_) {
      case Form::kIndexed: {
        const std::uint32_t i = index(column);
        const std::int32_t transparent = image_.transparentIndex();
        // An index beyond the palette reads as opaque black. Only three bytes of an entry are
        // used, so the last one may lack its fourth.
        if (std::size_t(i) * 4 + 3 > palette_.size()) return {0, 0, 0, 255};
        const std::uint8_t* e = palette_.data() + std::size_t(i) * 4;
        return {double(e[2]), double(e[1]), double(e[0]), std::uint8_t(std::int32_t(i) == transparent ? 0 : 255)};
      }
      case Form::k555: {
        const std::uint32_t v = std::uint32_t(p[2 * column]) | std::uint32_t(p[2 * column + 1]) << 8;
        // Five bits are scaled by 8, so the brightest value 31 becomes 248, not 255.
        return {double(((v >> 10) & 31) * 8), double(((v >> 5) & 31) * 8), double((v & 31) * 8), 255};
      }
      case Form::kBgr: return {double(p[3 * column + 2]), double(p[3 * column + 1]), double(p[3 * column]), 255};
      case Form::kRgb: return {double(p[3 * column]), double(p[3 * column + 1]), double(p[3 * column + 2]), 255};
      case Form::kBgra:
        return {double(p[4 * column + 2]), double(p[4 * column + 1]), double(p[4 * column]), p[4 * column + 3]};
      default:
        return {double(p[4 * column]), double(p[4 * column + 1]), double(p[4 * column + 2]), p[4 * column + 3]};
    }
  }

 private:
  const QvGiRasterImage& image_;
  Form form_;
  std::uint32_t depth_;
  std::vector<std::uint8_t> palette_, row_;
  std::uint32_t current_ = std::numeric_limits<std::uint32_t>::max();
};

// Drops the fraction, so 254.7 gives 254; a caller that wants rounding adds 0.5 first, as
// fadeTowards does.
std::uint8_t toByte(double v) { return std::uint8_t(std::clamp(v, 0.0, 255.0)); }

// Moves each channel s.fade percent of the way to s.color, whose low byte is red. A channel of 100
// fading to 200 at 25 becomes 125.
void fadeTowards(double* channels[3], const QvGiRasterConversion& s) {
  const double f = s.fade * 0.01;
  const double fade[3] = {double(s.color & 0xFF), double((s.color >> 8) & 0xFF), double((s.color >> 16) & 0xFF)};
  for (int k = 0; k < 3; ++k) *channels[k] = toByte(std::floor(*channels[k] + (fade[k] - *channels[k]) * f + 0.5));
}

// Brightness, contrast and fade of one pixel, in that order; in mode 1 contrast, brightness
// and fade by the alternative formulas.
void adjust(Rgba& c, const QvGiRasterConversion& s) {
  double* channels[3] = {&c.red, &c.green, &c.blue};
  if (adjustModeInForce == 1) {
    if (s.contrast != 50) {
      // Above 50 the gain is 1 + 127 * ((contrast - 50) / 100)^8, about 1.5 at contrast 100. Below
      // 50 it falls in a straight line to 0, where every channel ends at 127.
      const double k = s.contrast > 50 ? 1 + std::pow(std::pow(127.0, 0.125) * (s.contrast - 50) * 0.01, 8)
                                       : s.contrast * 0.02;
      for (double* v : channels) *v = toByte(k * (*v - 127) + 127);
    }
    // The shift reaches 127 at either end: brightness 100 adds 127 and brightness 0 subtracts it.
    if (s.brightness != 50)
      for (double* v : channels) *v = toByte(*v + (s.brightness - 50) * 2.54);
    fadeTowards(channels, s);
    return;
  }
  // The two directions differ in strength: brightness 75 adds 63.5, taking 100 to 163, while
  // brightness 25 subtracts 100. Between the extremes a channel already at 255 is left alone.
  if (s.brightness != 50) {
    for (double* v : channels) {
      if (s.brightness >= 100) *v = 255;
      else if (s.brightness <= 0) *v = 0;
      else if (*v != 255) {
        *v = s.brightness > 50 ? *v + (s.brightness - 50) * 0.02 * 127 : *v - (1 - s.brightness * 0.02) * 200;
        *v = toByte(*v);
        // Below brightness 100, a channel pushed up to the limit stops at 254, which keeps it
        // distinct from one that was 255 to begin with.
        if (s.brightness > 50 && *v == 255) *v = 254;
      }
    }
  }
  if (s.contrast != 50) {
    const double k = s.contrast * 0.02;
    for (double* v : channels) {
      if (s.contrast > 50) {
        // Pushes channels away from 127. Contrast 75 gives k = 1.5 and a = 31.75, so 150 becomes
        // 181 and 100 becomes 68; 127 itself goes down.
        const double a = s.contrast >= 100 ? 127 : (k - 1) * (k - 1) * 127;
        const double e = *v - 127;
        *v = toByte((e > 0 ? e + a : e - a) + 127);
      } else {
        // Pulls channels towards 127.5. Contrast 25 gives k = 0.5 and a = 31.875, so 200 becomes
        // 168.
        const double a = s.contrast <= 0 ? 127.5 : (1 - k) * (1 - k) * 127.5;
        double e = *v - 127.5;
        // The max and min stop a channel at the middle instead of crossing it. Channels of exactly
        // 0 and 255 lie 127.5 away and stay put until contrast reaches 0.
        if (std::fabs(e) < 127 || s.contrast <= 0) e = e > 0 ? std::max(0.0, e - a) : std::min(0.0, e + a);
        *v = toByte(e + 127.5);
      }
    }
  }
  fadeTowards(channels, s);
}

// The target palette index nearest to the colour: 30, 59 and 11 weigh red, green and blue; the
// first exact or first nearest entry.
std::uint32_t nearestIndex(const std::vector<std::uint32_t>& palette, const Rgba& c) {
  std::uint64_t best = std::numeric_limits<std::uint64_t>::max();
  std::uint32_t found = 0;
  for (std::uint32_t i = 0; i < palette.size(); ++i) {
    const std::int64_t dr = std::int64_t(palette[i] & 0xFF) - toByte(c.red);
    const std::int64_t dg = std::int64_t((palette[i] >> 8) & 0xFF) - toByte(c.green);
    const std::int64_t db = std::int64_t((palette[i] >> 16) & 0xFF) - toByte(c.blue);
    // For the colour (10, 0, 0), the entry (0, 0, 0) scores 3000 and (10, 8, 0) scores 3776, so
    // the first wins. An empty palette yields index 0.
    const std::uint64_t distance = std::uint64_t(30 * dr * dr + 59 * dg * dg + 11 * db * db);
    if (distance == 0) return i;
    if (distance < best) best = distance, found = i;
  }
  return found;
}

// Takes the kind from qvLayoutKind: odd kinds put red first, even kinds blue. Kinds 1 and 2 write
// three bytes at p, kinds 3 and 4 write four.
void putDirect(std::uint8_t* p, int kind, const Rgba& c) {
  const std::uint8_t r = toByte(c.red), g = toByte(c.green), b = toByte(c.blue);
  const bool rgbOrder = kind == 1 || kind == 3;
  p[0] = rgbOrder ? r : b;
  p[1] = g;
  p[2] = rgbOrder ? b : r;
  if (kind >= 3) p[3] = c.alpha;
}

// Rounds up to whole bytes, then to a multiple of alignment, which must not be 0: 10 pixels of 1
// bit need 2 bytes, or 4 at alignment 4.
std::size_t rowBytes(std::uint32_t width, std::uint32_t depth, std::uint32_t alignment) {
  const std::uint64_t bytes = (std::uint64_t(width) * depth + 7) / 8;
  return std::size_t((bytes + alignment - 1) / alignment * alignment);
}

}  // namespace

int qvLayoutKind(const QvGiPixelLayout& l) {
  if (l.redBits != 8 || l.greenBits != 8 || l.blueBits != 8 || l.greenShift != 8) qvRaise(eQvNotImplementedYet);
  const bool rgb = l.redShift == 0 && l.blueShift == 16, bgr = l.redShift == 16 && l.blueShift == 0;
  if (l.bitsPerPixel == 24 && (rgb || bgr)) return rgb ? 1 : 2;
  if (l.bitsPerPixel == 32 && l.alphaShift == 24 && l.alphaBits == 8 && (rgb || bgr)) return rgb ? 3 : 4;
  qvRaise(eQvNotImplementedYet);
}

QvSmartPtr<QvGiRasterImage> QvRasterConvertPEImpl::convertImage(const QvGiRasterImage& source,
                                                                const QvGiRasterConversion& settings,
                                                                const QvGiRasterImage& target) {
  const bool direct = (settings.option & kQvGiRasterIndexedAllowed) == 0;
  const bool mirrorColumns = settings.moreOptions[0] != 0, mirrorRows = settings.moreOptions[1] != 0;
  const std::uint32_t width = target.widthInPixels(), height = target.heightInPixels();
  const std::uint32_t alignment = target.lineAlignment();
  if (alignment == 0) qvRaise(eQvInvalidInput);
  const int kind = qvLayoutKind(target.channelLayout());
  // The caller gets the source object itself here, not a copy, so later changes to one are changes
  // to the other.
  if (width == source.widthInPixels() && height == source.heightInPixels() &&
      sameLayout(target.channelLayout(), source.channelLayout()) && target.bitsPerPixel() == source.bitsPerPixel() &&
      alignment == source.lineAlignment() && (source.paletteEntryCount() == 0 || direct) && neutral(settings) &&
      !mirrorColumns && !mirrorRows && settings.moreOptions[2] == 0)
    return QvSmartPtr<QvGiRasterImage>(const_cast<QvGiRasterImage*>(&source));
  if (settings.moreOptions[2] != 0) qvRaise(eQvNotImplementedYet);

  SourceReader reader(source);
  // The result takes one of three forms: indices matched to the target's palette, source indices
  // carried over with their palette, or direct colour. Carrying needs an indexed source and a
  // target without a palette.
  const bool againstTarget = !direct && target.paletteEntryCount() != 0;
  const bool carried = !direct && !againstTarget && reader.form() == Form::kIndexed;
  auto result = QvSmartPtr<QvRasterImageImpl>::adopt(new QvRxObjectImpl<QvRasterImageImpl>());
  std::vector<std::uint32_t> targetPalette;
  if (againstTarget) {
    result->colorCount = target.paletteEntryCount();
    qvGrowOrRaise([&] {
      result->palette.resize(target.paletteByteCount());
      targetPalette.resize(result->colorCount);
    });
    target.copyPalette(result->palette.data());
    for (std::uint32_t i = 0; i < result->colorCount; ++i) targetPalette[i] = target.paletteEntry(i);
  } else if (carried) {
    result->colorCount = source.paletteEntryCount();
    const std::size_t entry = kind <= 2 ? 3 : 4;
    qvGrowOrRaise([&] { result->palette.resize(entry * result->colorCount); });
    for (std::uint32_t i = 0; i < result->colorCount; ++i) {
      const std::uint32_t c = source.paletteEntry(i);
      // Carried entries are rewritten in the target's channel order; a four-byte entry gets 0 as
      // its last byte.
      putDirect(result->palette.data() + entry * i, kind, {double(c & 0xFF), double((c >> 8) & 0xFF), double((c >> 16) & 0xFF), 0});
    }
  }
  const bool indexed = againstTarget || carried;
  std::uint32_t depth = indexed ? (carried ? source.bitsPerPixel() : target.bitsPerPixel()) : target.bitsPerPixel();
  // Direct depth follows the layout kind rather than the target's own depth, so that rows have
  // room for exactly what putDirect writes.
  if (!indexed) depth = kind <= 2 ? 24 : 32;
  if (indexed && depth != 1 && depth != 2 && depth != 4 && depth != 8) qvRaise(eQvNotImplementedYet);
  const std::size_t line = rowBytes(width, depth, alignment);
  // Multiplied in 64 bits and tested before allocation: 30000 by 30000 pixels at 32 bits need 3.6
  // billion bytes, above the int32 maximum, and raise.
  if (std::uint64_t(line) * height > std::uint64_t(std::numeric_limits<std::int32_t>::max()))
    qvRaise(eQvArithmeticOverflow);
  result->width = width;
  result->height = height;
  result->depth = depth;
  result->alignment = alignment;
  result->layout = target.channelLayout();
  result->origin = source.originKind();
  result->auxiliary = source.auxiliaryKind();
  // The zero fill settles the padding bytes and the unused bits of indexed rows; it is the whole
  // result when the source has no pixels.
  qvGrowOrRaise([&] { result->rows.assign(line * height, 0); });

  const std::uint32_t sourceWidth = source.widthInPixels(), sourceHeight = source.heightInPixels();
  const bool adjusting = !neutral(settings);
  for (std::uint32_t i = 0; i < height && sourceHeight > 0 && sourceWidth > 0; ++i) {
    // Rounds down, so r stays below sourceHeight: 100 source rows onto 3 give 0, 33 and 66. The
    // 64-bit product cannot overflow.
    const std::uint32_t r = std::uint32_t(std::uint64_t(sourceHeight) * i / height);
    reader.readRow(mirrorRows ? sourceHeight - r - 1 : r);
    std::uint8_t* out = result->rows.data() + std::size_t(i) * line;
    for (std::uint32_t x = 0; x < width; ++x) {
      const std::uint32_t scaled = std::uint32_t(std::uint64_t(sourceWidth) * x / width);
      // Mirroring is applied after scaling, so it flips the chosen source column: of 100 columns,
      // 0 becomes 99.
      const std::uint32_t c = mirrorColumns ? sourceWidth - scaled - 1 : scaled;
      if (carried) {
        putIndex(out, x, depth, reader.index(c));
        continue;
      }
      Rgba pixel = reader.pixel(c);
      if (adjusting) adjust(pixel, settings);
      if (againstTarget)
        putIndex(out, x, depth, nearestIndex(targetPalette, pixel));
      else
        putDirect(out + std::size_t(x) * (kind <= 2 ? 3 : 4), kind, pixel);
    }
  }
  return QvSmartPtr<QvGiRasterImage>(result.get());
}

// Applies to every converter object; values other than 1 select the same formulas as 0.
void QvRasterConvertPEImpl::setAdjustMode(std::int32_t mode) { adjustModeInForce = mode; }

std::int32_t QvRasterConvertPEImpl::adjustMode() const { return adjustModeInForce; }
