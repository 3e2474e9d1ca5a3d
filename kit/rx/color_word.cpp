#include "kit/rx/color_word.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <utility>

#include "common/colours/colour_index_palette.h"
#include "kit/rx/raise.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The colour index palette, worked out as the program is built.
constexpr std::array<QvRgb, 256> kColorIndexPalette = colourIndexPalette<QvRgb>();

std::uint8_t roundedHalfUp(double channel) { return std::uint8_t(std::floor(channel + 0.5)); }

const std::array<QvRgb, 256>& colorIndexPalette() { return kColorIndexPalette; }

QvDevicePalette toDevice(const std::array<QvRgb, 256>& palette) {
  QvDevicePalette device{};
  for (std::size_t i = 0; i < 256; ++i) device[i] = qvDeviceColor(palette[i]);
  return device;
}

// A device palette: the first ten entries of the colour index palette with some changed, the
// hexcone entries with their own values and rounding, and its own last six entries.
template <class Round>
QvDevicePalette devicePalette(std::initializer_list<std::pair<int, QvRgb>> changes,
                              const double (&values)[5], Round round, const QvRgb (&last)[6]) {
  QvRgb first[10];
  const std::array<QvRgb, 10> named = indexPaletteFirstTen<QvRgb>();
  std::copy(named.begin(), named.end(), first);
  for (const auto& [index, rgb] : changes) first[index] = rgb;
  return toDevice(hexconePalette(first, values, round, last));
}

const QvDevicePalette& lightPalette() {
  static const double values[5] = {255, 165.75, 127.5, 76.5, 38.25};
  static const QvRgb last[6] = {{0, 0, 0},       {45, 45, 45},    {91, 91, 91},
                                {137, 137, 137}, {183, 183, 183}, {179, 179, 179}};
  static const QvDevicePalette palette =
      devicePalette({{0, {255, 255, 255}}, {7, {0, 0, 0}}}, values, truncatedChannel, last);
  return palette;
}

const QvDevicePalette& darkPalette() {
  static const double values[5] = {255, 165.75, 127.5, 76, 38};
  static const QvRgb last[6] = {{84, 84, 84},    {118, 118, 118}, {152, 152, 152},
                                {187, 187, 187}, {221, 221, 221}, {255, 255, 255}};
  static const QvDevicePalette palette =
      devicePalette({{8, {152, 152, 152}}}, values, roundedHalfUp, last);
  return palette;
}

std::uint32_t methodBits(int method) { return std::uint32_t(method) << 24; }

}  // namespace

std::uint8_t QvCmColorWord::setMethodOf(std::uint32_t& word, int method) {
  switch (method) {
    case kQvColorByLayer:
    case kQvColorByBlock:
    case kQvColorByColor:
    case kQvColorNone: word = methodBits(method); break;
    case kQvColorByAci:
    case kQvColorByPen: word = methodBits(method) | (word & 0xFFFF); break;
    case kQvColorForeground: word = methodBits(kQvColorByAci) | kQvIndexForeground; break;
    default: qvRaise(eQvInvalidInput);
  }
  return methodOf(word);
}

int QvCmColorWord::colorIndexOf(std::uint32_t word) {
  switch (methodOf(word)) {
    case kQvColorByLayer: return kQvIndexByLayer;
    case kQvColorByColor: {
      QvRgb rgb = qvRgbOfColorWord(word);
      return qvNearestPaletteIndex(rgb.red, rgb.green, rgb.blue);
    }
    case kQvColorByAci: return int(word & 0xFFFF);
    case kQvColorByPen:
    case kQvColorForeground: return kQvIndexForeground;
    case kQvColorNone: return kQvIndexNone;
    default: return 0;  // by block, the other methods, bytes outside the methods
  }
}

void QvCmColorWord::setColorIndexOf(std::uint32_t& word, int index) {
  if (index < 0 || index > kQvIndexNone) qvRaise(eQvInvalidInput);
  if (index == kQvIndexByBlock)
    word = methodBits(kQvColorByBlock);
  else if (index == kQvIndexByLayer)
    word = methodBits(kQvColorByLayer);
  else if (index == kQvIndexNone)
    word = methodBits(kQvColorNone);
  else
    word = methodBits(kQvColorByAci) | std::uint32_t(index);
}

void QvCmColorWord::setColorOf(std::uint32_t& word, std::uint32_t source) {
  std::uint32_t result = word;
  const int method = methodOf(source);
  setMethodOf(result, method);
  if (method == kQvColorByAci) setColorIndexOf(result, int(source & 0xFFFF));
  if (method == kQvColorByColor) result = methodBits(method) | (source & 0xFFFFFF);
  if (method == kQvColorByPen) result = methodBits(method) | (source & 0xFFFF);
  word = result;
}

QvRgb qvPaletteEntry(int index) { return colorIndexPalette()[std::size_t(index & 0xFF)]; }

std::uint32_t qvPaletteRgb(int index) { return qvColorWordRgb(qvPaletteEntry(index)); }

int qvScanNearestPaletteIndex(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  int best = 1;
  int bestDistance = -1;
  for (int index = 1; index < 256; ++index) {
    const QvRgb& entry = kColorIndexPalette[std::size_t(index)];
    const int dr = int(entry.red) - red, dg = int(entry.green) - green, db = int(entry.blue) - blue;
    const int distance = dr * dr + dg * dg + db * db;
    if (bestDistance < 0 || distance < bestDistance) {
      best = index;
      bestDistance = distance;
      // No later entry is nearer than the colour itself; ties keep the lowest index.
      if (distance == 0) break;
    }
  }
  return best;
}

namespace {

#if defined(__SSE2__)
// The palette channel by channel, sixteen bits an entry, for the search eight entries at a
// time. Entry 0, which the search never answers, lies farther from every colour than any other
// entry (its squares still add up within 32 bits).
constexpr std::int16_t kFarChannel = 0x4000;
struct PaletteChannels {
  alignas(16) std::array<std::int16_t, 256> red;
  alignas(16) std::array<std::int16_t, 256> green;
  alignas(16) std::array<std::int16_t, 256> blue;
};
constexpr PaletteChannels kSearchChannels = [] {
  PaletteChannels channels{};
  for (std::size_t index = 0; index < 256; ++index) {
    const QvRgb& entry = kColorIndexPalette[index];
    channels.red[index] = index == 0 ? kFarChannel : entry.red;
    channels.green[index] = index == 0 ? kFarChannel : entry.green;
    channels.blue[index] = index == 0 ? kFarChannel : entry.blue;
  }
  return channels;
}();

__m128i channelDifferences(const std::array<std::int16_t, 256>& channel, std::size_t at, __m128i value) {
  return _mm_sub_epi16(_mm_load_si128(reinterpret_cast<const __m128i*>(channel.data() + at)), value);
}

// The squared distances of four entries from their channels' differences (dr, dg, db: the
// entries' lanes interleaved with the next entry's and so on, as unpack makes them).
__m128i squaredDistances(__m128i redGreen, __m128i blueZero) {
  return _mm_add_epi32(_mm_madd_epi16(redGreen, redGreen), _mm_madd_epi16(blueZero, blueZero));
}

// Keeps, lane by lane, the distance and index of an entry nearer than the one kept.
void keepNearer(__m128i& best, __m128i& bestIndex, __m128i distance, __m128i index) {
  const __m128i nearer = _mm_cmplt_epi32(distance, best);
  best = _mm_or_si128(_mm_and_si128(nearer, distance), _mm_andnot_si128(nearer, best));
  bestIndex = _mm_or_si128(_mm_and_si128(nearer, index), _mm_andnot_si128(nearer, bestIndex));
}

// The nearest entry: each of eight lanes keeps the first nearest of the entries it looks at
// (every eighth), and the nearest of the lanes' answers, the lowest index of a tie, is the
// first nearest of all.
int searchNearestPaletteIndex(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  const __m128i r = _mm_set1_epi16(red), g = _mm_set1_epi16(green), b = _mm_set1_epi16(blue);
  const __m128i zero = _mm_setzero_si128();
  __m128i bestLow = _mm_set1_epi32(INT32_MAX), bestHigh = bestLow, indexLow = zero, indexHigh = zero;
  __m128i atLow = _mm_setr_epi32(0, 1, 2, 3), atHigh = _mm_setr_epi32(4, 5, 6, 7);
  for (std::size_t at = 0; at < 256; at += 8) {
    const __m128i dr = channelDifferences(kSearchChannels.red, at, r);
    const __m128i dg = channelDifferences(kSearchChannels.green, at, g);
    const __m128i db = channelDifferences(kSearchChannels.blue, at, b);
    keepNearer(bestLow, indexLow, squaredDistances(_mm_unpacklo_epi16(dr, dg), _mm_unpacklo_epi16(db, zero)), atLow);
    keepNearer(bestHigh, indexHigh, squaredDistances(_mm_unpackhi_epi16(dr, dg), _mm_unpackhi_epi16(db, zero)), atHigh);
    atLow = _mm_add_epi32(atLow, _mm_set1_epi32(8));
    atHigh = _mm_add_epi32(atHigh, _mm_set1_epi32(8));
  }
  alignas(16) std::int32_t distances[8];
  alignas(16) std::int32_t indices[8];
  _mm_store_si128(reinterpret_cast<__m128i*>(distances), bestLow);
  _mm_store_si128(reinterpret_cast<__m128i*>(distances + 4), bestHigh);
  _mm_store_si128(reinterpret_cast<__m128i*>(indices), indexLow);
  _mm_store_si128(reinterpret_cast<__m128i*>(indices + 4), indexHigh);
  int best = 0;
  for (int lane = 1; lane < 8; ++lane)
    if (distances[lane] < distances[best] || (distances[lane] == distances[best] && indices[lane] < indices[best]))
      best = lane;
  return indices[best];
}
#else
int searchNearestPaletteIndex(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  return qvScanNearestPaletteIndex(red, green, blue);
}
#endif

// Searches already made, one a slot chosen by the colour: the colour in bits 8-31 and its
// index (1-255) in bits 0-7; 0 for a slot not yet used. A slot is one word, so threads that
// search at once see either a whole answer or none.
constexpr unsigned kFoundSlotBits = 6;
std::array<std::atomic<std::uint32_t>, std::size_t(1) << kFoundSlotBits> nearestFound{};

std::atomic<std::uint32_t>& foundSlot(std::uint32_t rgb) {
  return nearestFound[std::size_t((rgb * 2654435761u) >> (32 - kFoundSlotBits))];
}

}  // namespace

int qvNearestPaletteIndex(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  const std::uint32_t rgb = qvColorWordRgb({red, green, blue});
  // No entry is black: the nearest, a dark red, would draw a black line red. The foreground
  // entry shows black on white paper, as it shows white on a dark background.
  if (rgb == 0) return kQvIndexForeground;
  std::atomic<std::uint32_t>& slot = foundSlot(rgb);
  const std::uint32_t found = slot.load(std::memory_order_relaxed);
  if (found != 0 && found >> 8 == rgb) return int(found & 0xFF);
  const int index = searchNearestPaletteIndex(red, green, blue);
  slot.store(rgb << 8 | std::uint32_t(index), std::memory_order_relaxed);
  return index;
}

const QvDevicePalette& qvBackgroundDevicePalette(std::uint32_t backgroundDeviceColor) {
  const QvRgb background = qvRgbOfDeviceColor(backgroundDeviceColor);
  const bool light = background.red >= 128 || background.green >= 128 || background.blue >= 128;
  return light ? lightPalette() : darkPalette();
}
