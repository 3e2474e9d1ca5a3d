#include "kit/gi/fonts/builtin_fonts.h"

#include <string_view>
#include <vector>

#include "kit/rx/flat_mem_stream.h"

namespace {

// Glyphs on a grid of 5 columns by 8 rows (3 units apart: 12 wide, 21 high): polylines
// separated by blanks, each a run of points written as two digits, column then row.
struct Glyph {
  std::uint16_t code;
  std::string_view strokes;
};

constexpr Glyph kGlyphs[] = {
    {10, ""}, {32, ""}, {'!', "2122 2327"}, {'"', "1617 3637"}, {'#', "1016 3036 0242 0444"},
    {'$', "4606424000 2027"}, {'%', "0047 0616 3141"}, {'&', "4004173602 40"}, {'\'', "2627"},
    {'(', "372430"}, {')', "173410"}, {'*', "1335 1533 0444"}, {'+', "0343 2125"}, {',', "2110"},
    {'-', "0444"}, {'.', "2021"}, {'/', "0047"}, {'0', "0040474700 0047"}, {'1', "162720 1030"},
    {'2', "0747440040"}, {'3', "07474000 1444"}, {'4', "070444 3730"}, {'5', "470704444000"},
    {'6', "470700404404"}, {'7', "074710"}, {'8', "0040474700 0444"}, {'9', "004047070444"},
    {':', "2122 2425"}, {';', "2110 2425"}, {'<', "452341"}, {'=', "0343 0545"}, {'>', "052301"},
    {'?', "07474422 2021"}, {'@', "3222424646060040"}, {'A', "002740 1333"},
    {'B', "000737453404 3443413000"}, {'C', "47070040"}, {'D', "00072745422000"},
    {'E', "47070040 0434"}, {'F', "470700 0434"}, {'G', "470700404323"}, {'H', "0007 4047 0444"},
    {'I', "1737 2720 1030"}, {'J', "4741301001"}, {'K', "0007 4703 1440"}, {'L', "070040"},
    {'M', "0007244740"}, {'N', "00074047"}, {'O', "0040474700"}, {'P', "0007474404"},
    {'Q', "0040474700 2240"}, {'R', "0007474404 2440"}, {'S', "470704444000"}, {'T', "0747 2720"},
    {'U', "07004047"}, {'V', "072047"}, {'W', "0710243047"}, {'X', "0047 0740"},
    {'Y', "0724 4724 2420"}, {'Z', "07470040"}, {'[', "37272030"}, {'\\', "0740"},
    {']', "17373010"}, {'^', "152635"}, {'_', "0040"}, {'`', "1726"}, {'{', "3727241420 2030"},
    {'|', "2027"}, {'}', "1727243420 2010"}, {'~', "04252443"},
    {256, "1617272616"}, {257, "0343 2125 0040"}, {258, "1040473710 0047"},
};
constexpr Glyph kToleranceGlyphs[] = {{130, "0040474700"}, {131, "002740"}, {132, "0047 0740"}};

constexpr int kUnit = 3;
constexpr std::int8_t kAdvance = 16;
constexpr std::uint8_t kAbove = 21, kBelow = 6, kModes = 2;

// The shape program of a glyph: a pen-up move to each polyline's start, then its points; the
// pen ends at the advance.
std::vector<std::uint8_t> program(std::string_view strokes) {
  std::vector<std::uint8_t> out;
  int x = 0, y = 0;
  const auto moveTo = [&](int nx, int ny) {
    out.insert(out.end(), {8, std::uint8_t(std::int8_t(nx - x)), std::uint8_t(std::int8_t(ny - y))});
    x = nx;
    y = ny;
  };
  for (std::size_t at = 0; at < strokes.size();) {
    const std::size_t end = std::min(strokes.find(' ', at), strokes.size());
    const std::string_view run = strokes.substr(at, end - at);
    out.push_back(2);
    moveTo((run[0] - '0') * kUnit, (run[1] - '0') * kUnit);
    out.push_back(1);
    for (std::size_t p = 2; p + 1 < run.size(); p += 2) moveTo((run[p] - '0') * kUnit, (run[p + 1] - '0') * kUnit);
    at = end + 1;
  }
  out.push_back(2);
  moveTo(kAdvance, 0);
  out.push_back(0);
  return out;
}

// The block loadShapeTable reads: {code, offset} records, then the definitions.
struct Block {
  std::vector<std::uint8_t> records, data;
  std::uint32_t count = 0;

  void add(std::uint16_t code, std::string_view name, const std::vector<std::uint8_t>& body) {
    const auto offset = static_cast<std::uint32_t>(data.size());
    records.insert(records.end(), {std::uint8_t(code), std::uint8_t(code >> 8), std::uint8_t(offset),
                                   std::uint8_t(offset >> 8), std::uint8_t(offset >> 16),
                                   std::uint8_t(offset >> 24)});
    data.insert(data.end(), name.begin(), name.end());
    data.push_back(0);
    data.insert(data.end(), body.begin(), body.end());
    ++count;
  }
  void addGlyphs(const Glyph* first, const Glyph* last) {
    for (const Glyph* glyph = first; glyph != last; ++glyph) {
      add(glyph->code, "", program(glyph->strokes));
      // Small letters are drawn as the capitals.
      if (glyph->code >= 'A' && glyph->code <= 'Z') add(glyph->code + 32, "", program(glyph->strokes));
    }
  }
  QvSmartPtr<QvShxFont> load(std::uint32_t kind) {
    std::vector<std::uint8_t> bytes = records;
    bytes.insert(bytes.end(), data.begin(), data.end());
    QvSmartPtr<QvFlatMemStream> stream = QvFlatMemStream::newStream(bytes.data(), bytes.size());
    QvSmartPtr<QvShxFont> font = QvShxFont::createShxFont();
    font->loadShapeTable(stream.get(), count, static_cast<std::uint32_t>(data.size()), kAbove,
                         kBelow, kModes, kind);
    return font;
  }
};

QvSmartPtr<QvShxFont> strokeFont(std::string_view name, bool tolerance, std::uint32_t kind) {
  Block block;
  block.add(0, name, {kAbove, kBelow, kModes});
  block.addGlyphs(std::begin(kGlyphs), std::end(kGlyphs));
  if (tolerance) block.addGlyphs(std::begin(kToleranceGlyphs), std::end(kToleranceGlyphs));
  return block.load(kind);
}

}  // namespace

QvSmartPtr<QvShxFont> qvBuiltInTextFont() {
  return strokeFont("romansmr font", false, QvFont::kShapesVersion11);
}

QvSmartPtr<QvShxFont> qvBuiltInGdtFont() {
  return strokeFont("tolerance font", true, QvFont::kShapesVersion11 | QvFont::kSymbolsLow);
}

QvSmartPtr<QvShxFont> qvBuiltInOneShapeFont() {
  Block block;
  block.add(32, "", program(""));
  return block.load(QvFont::kShapes11File);
}
